#pragma once

#include "platform/db/RecordClaims.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>
#include <map>
#include <memory>

namespace kv::db {
class Connection;
}

namespace kv::customers {

class ArticlePictureDraft;

// The texts of a new article's fields as the article form holds them, keyed
// by the `ARTIGOSCLS` column each one is saved to. Columns missing from the
// map are saved empty (texts) or 0 (numbers).
using ArticleTexts = std::map<QString, QString>;

// What a code typed in the code field (or built by the coding form) meets.
enum class ArticleCodeCheck {
    Accepted, // now claimed by this workstation
    Empty,
    Stored, // an article with this code exists
    HeldElsewhere, // another workstation is opening it
};

struct ArticleSaveResult {
    enum class Outcome {
        Saved,
        Stored, // the code belongs to a stored article: nothing written
        Refused, // a field cannot be saved: nothing written
    };
    Outcome outcome = Outcome::Saved;
    QString column; // the refused field's column
    QString message;
};

// What the checks of an article's fields read besides the fields: the
// working year of the cost centres, and whether the company keeps its cost
// centres here (`CONTABILIDADE` "S"; otherwise the cost centre is not
// asked for and not checked).
struct ArticleChecks {
    QString year;
    bool costCentres = false;
};

// The article file's writes on the invoicing database: the codes of new
// articles with their claims, checked by key, and the save of a new article
// with all its columns in one transaction. A stored article is never
// written over.
class ArticleFile {
public:
    static const QString Table; // "ARTIGOSCLS"

    // `accounting` holds the cost centres (may be null where none are read).
    ArticleFile(std::shared_ptr<kv::db::Connection> invoicing, QString workstation, QString user,
                std::shared_ptr<kv::db::Connection> accounting = {});

    std::shared_ptr<kv::db::Connection> invoicing() const { return m_db; }
    std::shared_ptr<kv::db::Connection> accounting() const { return m_accounting; }

    // --- the keyed reads of the form's checks ---
    // The row of an invoicing table found by its key columns; empty when
    // there is none or a key is empty.
    QVariantMap codeRow(const QString& table, const QStringList& keyColumns, const QVariantList& keys);
    // The customisation parameters (`PARCUSTOM` row "1"); empty when missing.
    QVariantMap customisationParameters();
    // The group of an article type "1" .. "10" in those parameters; empty
    // for any other type.
    static QString groupOfType(const QVariantMap& parameters, const QString& type);
    // The names of the group's tables 1 .. 9 (empty where it has none).
    std::array<QString, 9> groupTables(const QString& group);
    // The designation of a customisation value of the group's table `table`
    // (country "PORTUGAL"); empty when there is none.
    QString customisationName(const QString& group, int table, long long value);
    // A posting cost centre (type "L") of the year; empty when there is none.
    QString costCentreName(const QString& year, const QString& code);

    // Leaving the code field: refused when empty, stored, or being opened on
    // another workstation; otherwise claimed for this one (a claim it already
    // holds is kept).
    ArticleCodeCheck acceptCode(const QString& code);
    // The code is given up (another one typed, the form closed unsaved):
    // its claim ends, and the rows per country written for it go, unless an
    // article has it (with the server away, once it is back).
    void releaseCode(const QString& code);
    bool isStored(const QString& code);

    // The check of one field, the same when the field is left and when the
    // article is saved: empty when `typed` may be stored in `column`, else
    // why not, in Portuguese. "DESCONTINUADO" is the flag typed in its field
    // (checked, though the article is always stored as not discontinued).
    QString fieldRefusal(const QString& column, const QString& typed, const ArticleChecks& checks);

    // Stores a new article: the designations cut to 40 characters and every
    // text to its column, empty numbers as 0, the constant columns (grid
    // "N", break "N", discontinued "N", measures "S", grid code 0, 0
    // pictures) and `openingDate`; the code's claim ends in the same
    // transaction. Every field is checked first as its exit checks it, in
    // the form's order: the first refused, a code already stored, or a
    // number that cannot be read or does not fit its column, writes
    // nothing. Database errors reach the caller with nothing written.
    // Once the row is stored, the pictures kept aside for the code become
    // the article's; one that cannot be written is told in the message of
    // a result that is still `Saved`.
    ArticleSaveResult save(const ArticleTexts& fields, const QDate& openingDate, const ArticleChecks& checks = {},
                           ArticlePictureDraft* pictures = nullptr);

    // The look-up lists of the form's code fields: families, the posting
    // cost centres of :ANO, compositions, VAT rates, tariff positions, and
    // the values of the customisation table :T of group :G ("PORTUGAL").
    static QString familyListSql();
    static QString costCentreListSql();
    static QString compositionListSql();
    static QString vatRateListSql();
    static QString tariffPositionListSql();
    static QString customisationValueListSql();

private:
    // A number typed into the field of a number column: empty when the
    // column holds it as it was typed, else why not (the field named by
    // `caption`). An empty text is 0.
    static QString numberRefusal(const QString& column, const QString& typed, const QString& caption);

    std::shared_ptr<kv::db::Connection> m_db;
    std::shared_ptr<kv::db::Connection> m_accounting;
    kv::db::RecordClaims m_claims;
};

} // namespace kv::customers
