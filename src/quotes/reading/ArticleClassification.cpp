/*
 * Reads one article's figures and names its nine customisation codes. `readGroups` caches the ten
 * group names of `PARCUSTOM` row "1" in `m_groups`. `article` then maps the article's type, 1 to
 * 10, to one of them, and reads that group's table names and "PORTUGAL" values. If `readGroups`
 * has not succeeded, `article` returns figures without a group or names. Each call fills a fresh
 * `ClassifiedArticle`.
 */
#include "quotes/reading/ArticleClassification.h"

#include "customers/articles/ArticleRecord.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

namespace kv::quotes {

ArticleClassification::ArticleClassification(kv::db::Connection& invoicing) : m_db(invoicing) {}

bool ArticleClassification::readGroups()
{
    QString columns;
    // Builds the column list GRUPOTIPO1, GRUPOTIPO2, up to GRUPOTIPO10.
    for (int type = 1; type <= 10; ++type)
        columns += (type > 1 ? QStringLiteral(", GRUPOTIPO") : QStringLiteral("GRUPOTIPO")) + QString::number(type);
    const kv::db::NamedRows result(
        m_db.query(QStringLiteral("SELECT %1 FROM PARCUSTOM WHERE CODIGO = :Codigo").arg(columns), {{"Codigo", "1"}}));
    if (result.isEmpty()) {
        // Clears any groups from an earlier read, so a failed read leaves article() without names.
        m_groups.reset();
        return false;
    }
    std::array<QString, 10> groups;
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i] = result[0][QStringLiteral("GRUPOTIPO%1").arg(i + 1)].toString();
    m_groups = groups;
    return true;
}

ClassifiedArticle ArticleClassification::article(const QString& code)
{
    ClassifiedArticle a;
    a.code = code;
    // An empty code returns found = false without querying the database.
    if (code.isEmpty())
        return a;
    const std::optional<kv::customers::ArticleRecord> stored = kv::customers::ArticleRecord::read(m_db, code);
    if (!stored)
        return a;
    a.found = true;
    a.standardCost = stored->standardCost.toDouble();
    a.price = stored->price.toDouble();
    a.weight = stored->weight.toDouble();
    a.family = stored->family.toString();
    for (std::size_t n = 0; n < 9; ++n)
        a.codes[n] = stored->custom[n].toInt();

    bool typeOk = false;
    // The type is read as trimmed text. For example, " 3" selects group 3, while "A", "0" or "11"
    // give no group.
    const int type = stored->type.toString().trimmed().toInt(&typeOk);
    if (!typeOk || type < 1 || type > 10 || !m_groups)
        return a;
    a.group = (*m_groups)[type - 1];

    const auto tables = m_db.query(QStringLiteral("SELECT TABCOD, TABNOM FROM PARGRUPOS WHERE TABGRUPO = :WtabGrupo "
                                                  "ORDER BY TABGRUPO, TABCOD"),
                                   {{"WtabGrupo", a.group}});
    const kv::db::NamedRows tableRows(tables);
    const kv::db::Column tableNumber = tableRows.column(QStringLiteral("TABCOD"));
    const kv::db::Column tableName = tableRows.column(QStringLiteral("TABNOM"));
    for (const auto t : tableRows) {
        bool digit = false;
        const int n = t[tableNumber].toString().toInt(&digit);
        // Only one-character table codes 1 to 9 count. "01" parses to 1 but fails the size check.
        if (digit && n >= 1 && n <= 9 && t[tableNumber].toString().size() == 1)
            a.tableNames[n - 1] = t[tableName].toString();
    }
    const auto values =
        m_db.query(QStringLiteral("SELECT TABCOD, CODIGO, DESIGNACAO FROM CUSTARTG WHERE TABGRUPO = :WtabGrupo "
                                  "AND PAIS = :Pais ORDER BY TABGRUPO, TABCOD, CODIGO"),
                   {{"WtabGrupo", a.group}, {"Pais", QStringLiteral("PORTUGAL")}});
    const kv::db::NamedRows valueRows(values);
    const kv::db::Column valueTable = valueRows.column(QStringLiteral("TABCOD"));
    const kv::db::Column valueCode = valueRows.column(QStringLiteral("CODIGO"));
    const kv::db::Column valueName = valueRows.column(QStringLiteral("DESIGNACAO"));
    // For each nonzero code, this scans the values for the matching table number and code, and the
    // first match wins. With no match, the name stays empty.
    for (int n = 1; n <= 9; ++n) {
        const int wanted = a.codes[n - 1];
        if (wanted == 0)
            continue;
        for (const auto v : valueRows)
            if (v[valueTable].toString() == QString::number(n) && v[valueCode].toInt() == wanted) {
                a.valueNames[n - 1] = v[valueName].toString();
                break;
            }
    }
    return a;
}

} // namespace kv::quotes
