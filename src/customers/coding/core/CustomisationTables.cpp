/*
 * Reads a customisation table's definition and the default base country, works out how a form
 * should treat one country's values in CUSTARTG, and copies a base country's rows into a new
 * country. The usual order is read, then choose, then seed when the choice is NeedsBase. choose
 * and seed both rest on hasRows, an existence check that can be narrowed to one country. The
 * static helpers only build SQL and caption text and touch no connection.
 */
#include "customers/coding/core/CustomisationTables.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"

namespace kv::customers {

CustomisationTables::CustomisationTables(std::shared_ptr<kv::db::Connection> invoicing) : m_db(std::move(invoicing)) {}

// Both queries run before either result is checked, and only the first row of each is used. A
// table whose PAIS trims to anything but exactly "N", empty included, counts as per country.
std::optional<CustomisationTable> CustomisationTables::read(const QString& group, const QString& table)
{
    const kv::db::NamedRows tables(
        m_db->query(QStringLiteral("SELECT TABNOM, PAIS FROM PARGRUPOS WHERE TABGRUPO = :WTabGrupo "
                                   "AND TABCOD = :WTabCod"),
                    {{QStringLiteral("WTabGrupo"), group}, {QStringLiteral("WTabCod"), table}}));
    const kv::db::NamedRows parameters(m_db->query(QStringLiteral("SELECT * FROM PARCUSTOM WHERE CODIGO = :Codigo"),
                                                   {{QStringLiteral("Codigo"), QStringLiteral("1")}}));
    if (tables.isEmpty() || parameters.isEmpty())
        return std::nullopt;
    CustomisationTable found{group,
                             table,
                             tables[0][QStringLiteral("TABNOM")].toString().trimmed(),
                             tables[0][QStringLiteral("PAIS")].toString().trimmed() != QLatin1String("N"),
                             {}};
    // When PARCUSTOM has no PAISBASE column, baseCountry stays empty rather than failing the read.
    if (const auto baseCountry = parameters.findColumn(QStringLiteral("PAISBASE")))
        found.baseCountry = parameters[0][*baseCountry].toString().trimmed();
    return found;
}

// A null country asks whether the table has rows in any country, and LIMIT 1 stops at the first
// row found.
bool CustomisationTables::hasRows(const CustomisationTable& table, const QString* country)
{
    kv::db::Params params{{QStringLiteral("WTabGrupo"), table.group}, {QStringLiteral("WTabCod"), table.table}};
    QString sql = QStringLiteral("SELECT 1 FROM CUSTARTG WHERE TABGRUPO = :WTabGrupo AND TABCOD = :WTabCod");
    if (country) {
        sql += QStringLiteral(" AND PAIS = :TabPais");
        params.set(QStringLiteral("TabPais"), *country);
    }
    return !m_db->query(sql + QStringLiteral(" LIMIT 1"), params).isEmpty();
}

CustomisationTables::CountryChoice CustomisationTables::choose(const CustomisationTable& table, const QString& country)
{
    // Example: rows only under "SPAIN" and country "FRANCE" give NeedsBase; rows under "FRANCE"
    // give Maintain; no rows anywhere give FirstUse.
    if (hasRows(table, &country))
        return CountryChoice::Maintain;
    return hasRows(table, nullptr) ? CountryChoice::NeedsBase : CountryChoice::FirstUse;
}

CustomisationTables::Seeding CustomisationTables::seed(const CustomisationTable& table, const QString& country,
                                                       const QString& base)
{
    {
        // The inner block ends the transaction before hasRows queries again.
        kv::db::Transaction transaction(*m_db);
        // NOT EXISTS skips codes the new country already holds, so a repeated seed adds only the
        // missing codes. The CAST gives the bound country a type inside the select list.
        m_db->exec(
            QStringLiteral(
                "INSERT INTO CUSTARTG (TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO, REDUZCODIGO, "
                "REDUZDESIGN) SELECT B.TABGRUPO, CAST(:TabPaisPais AS VARCHAR(20)), B.TABCOD, B.CODIGO, B.DESIGNACAO, "
                "B.REDUZCODIGO, B.REDUZDESIGN FROM CUSTARTG B WHERE B.TABGRUPO = :WTabGrupo AND "
                "B.TABCOD = :WTabCod AND B.PAIS = :PaisBase AND NOT EXISTS (SELECT 1 FROM CUSTARTG "
                "N WHERE N.TABGRUPO = B.TABGRUPO AND N.TABCOD = B.TABCOD AND N.PAIS = :TabPaisPais "
                "AND N.CODIGO = B.CODIGO)"),
            {{QStringLiteral("TabPaisPais"), country},
             {QStringLiteral("WTabGrupo"), table.group},
             {QStringLiteral("WTabCod"), table.table},
             {QStringLiteral("PaisBase"), base}});
        transaction.commit();
    }
    // After the copy, any row in the table means Maintain. An empty table is still Maintain when
    // base and country match ignoring case, as with "portugal" and "PORTUGAL".
    if (hasRows(table, nullptr) || base.compare(country, Qt::CaseInsensitive) == 0)
        return Seeding::Maintain;
    return Seeding::MissingBase;
}

QString CustomisationTables::valuesSql(Rows rows)
{
    const QString select = QStringLiteral("SELECT TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO, REDUZCODIGO, REDUZDESIGN "
                                          "FROM CUSTARTG WHERE TABGRUPO = :WTabGrupo AND TABCOD = :WTabCod");
    // EveryCountryByCountry, and any value the switch does not list, fall through to the
    // whole-table ordering below.
    switch (rows) {
    case Rows::OneCountry: return select + QStringLiteral(" AND PAIS = :TabPais ORDER BY CODIGO");
    case Rows::EveryCountry: return select + QStringLiteral(" ORDER BY CODIGO, PAIS");
    case Rows::EveryCountryByCountry: break;
    }
    return select + QStringLiteral(" ORDER BY TABGRUPO, PAIS, TABCOD, CODIGO");
}

QString CustomisationTables::title(const QString& name)
{
    // Example: "cores" gives "TABELA DE CORES (ARTIGOS)".
    return QStringLiteral("TABELA DE ") + name.toUpper() + QStringLiteral(" (ARTIGOS)");
}

QString CustomisationTables::rightsProgram(const QString& digit) { return QStringLiteral("Custom. Artigos ") + digit; }

} // namespace kv::customers
