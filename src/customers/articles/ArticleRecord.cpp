/*
 * Reads one ARTIGOSCLS row, found by exact code, into an ArticleRecord of raw QVariants, and tests
 * whether a code is stored. Both bind the code as the :CODIGO parameter.
 */
#include "customers/articles/ArticleRecord.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"

namespace kv::customers {

std::optional<ArticleRecord> ArticleRecord::read(kv::db::Connection& invoicing, const QString& code,
                                                 const QString& condition)
{
    QString sql = QStringLiteral("SELECT CODIGO, DESIGNACAO, TIPOARTIGO, FAMILIA, CODIVA, UNVENDA, VOSREF, COMPRIM, "
                                 "LARGURA, ALTURA, PESO, EXIQTD, CUSTOPADRAO, PRECO1, CUSTOM1, CUSTOM2, CUSTOM3, "
                                 "CUSTOM4, CUSTOM5, CUSTOM6, CUSTOM7, CUSTOM8, CUSTOM9 FROM ARTIGOSCLS "
                                 "WHERE CODIGO = :CODIGO");
    // The condition is appended as raw SQL after AND, so a condition that uses OR needs its own
    // parentheses to stay tied to the code test.
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    const kv::db::NamedRows rows(invoicing.query(sql, {{QStringLiteral("CODIGO"), code}}));
    if (rows.isEmpty())
        return std::nullopt;
    // Only the first row is read; any further rows with the same code are ignored.
    const auto value = [&rows](const QString& column) { return rows[0][column]; };
    ArticleRecord article;
    article.code = value(QStringLiteral("CODIGO"));
    article.designation = value(QStringLiteral("DESIGNACAO"));
    article.type = value(QStringLiteral("TIPOARTIGO"));
    article.family = value(QStringLiteral("FAMILIA"));
    article.vatCode = value(QStringLiteral("CODIVA"));
    article.salesUnit = value(QStringLiteral("UNVENDA"));
    article.customerReference = value(QStringLiteral("VOSREF"));
    article.length = value(QStringLiteral("COMPRIM"));
    article.width = value(QStringLiteral("LARGURA"));
    article.height = value(QStringLiteral("ALTURA"));
    article.weight = value(QStringLiteral("PESO"));
    article.stock = value(QStringLiteral("EXIQTD"));
    article.standardCost = value(QStringLiteral("CUSTOPADRAO"));
    article.price = value(QStringLiteral("PRECO1"));
    // custom holds 9 values; index n reads column CUSTOM(n+1), so index 0 reads CUSTOM1 and index
    // 8 reads CUSTOM9.
    for (std::size_t n = 0; n < article.custom.size(); ++n)
        article.custom[n] = value(QStringLiteral("CUSTOM%1").arg(n + 1));
    return article;
}

bool ArticleRecord::exists(kv::db::Connection& invoicing, const QString& code)
{
    // SELECT 1 only tests whether a row is present: an empty result means no article has this
    // code.
    return !invoicing.query(QStringLiteral("SELECT 1 FROM ARTIGOSCLS WHERE CODIGO = :CODIGO"), {{"CODIGO", code}})
                .isEmpty();
}

} // namespace kv::customers
