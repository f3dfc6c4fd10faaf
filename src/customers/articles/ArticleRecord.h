#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace kv::db {
class Connection;
}

namespace kv::customers {

// An article of the article file (ARTIGOSCLS of the invoicing database) as
// the other files read it by its code: every value as stored, a null kept
// null, so a copy into another row stores what the article holds.
struct ArticleRecord {
    QVariant code; // CODIGO
    QVariant designation; // DESIGNACAO
    QVariant type; // TIPOARTIGO
    QVariant family; // FAMILIA
    QVariant vatCode; // CODIVA
    QVariant salesUnit; // UNVENDA
    QVariant customerReference; // VOSREF
    QVariant length; // COMPRIM
    QVariant width; // LARGURA
    QVariant height; // ALTURA
    QVariant weight; // PESO
    QVariant stock; // EXIQTD
    QVariant standardCost; // CUSTOPADRAO
    QVariant price; // PRECO1
    std::array<QVariant, 9> custom; // CUSTOM1..CUSTOM9: the article's classification codes

    // The article whose code is exactly `code`; nothing when there is none.
    // With a `condition` (SQL over the article's columns, without
    // parameters) only an article that also meets it.
    static std::optional<ArticleRecord> read(kv::db::Connection& invoicing, const QString& code,
                                             const QString& condition = {});
    // Whether an article has exactly this code.
    static bool exists(kv::db::Connection& invoicing, const QString& code);
};

} // namespace kv::customers
