/*
 * Builds a CostTables snapshot by reading each cost table whole and turning every row into its
 * struct, keyed by CODIGO. The local helpers map nulls to 0 or empty text, numbers come through
 * NamedRows::Row::number, and "S" columns become booleans. Each table is read in its own block, so
 * its rows are released before the next table is queried. Waste bands go into a vector in read
 * order rather than a map.
 */
#include "calculation/CostTables.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

namespace kv::calculation {

namespace {

// The rows of one cost table; none where the company has no such table.
kv::db::QueryResult tableRows(kv::db::Connection& connection, const QString& table)
{
    // A table the company lacks gives an empty result, so the caller's loop sees no rows and its
    // map stays empty.
    if (!connection.tableExists(table))
        return {};
    // The ORDER BY fixes the order of wasteBands and decides which row a map keeps when two rows
    // share a code.
    return connection.query(QStringLiteral("SELECT * FROM %1 ORDER BY CODIGO").arg(table));
}

// A null reads as 0 or "", as the tables leave a value not filled in.
int integer(const QVariant& value) { return value.isNull() ? 0 : static_cast<int>(value.toLongLong()); }
// Trimming removes padding, so stored codes such as "2", "U" or "S" compare equal to the literals
// the formulas test.
QString text(const QVariant& value) { return value.isNull() ? QString() : value.toString().trimmed(); }
// Only an exact "S" after trimming is true; null, empty, "N" or a lowercase "s" all read as false.
bool flag(const QVariant& value) { return text(value) == QLatin1String("S"); }

// TINTAS, VERNIZES, FILMEPLAS and PVC share one column layout, so a single loader fills any of
// their four maps.
void loadMaterials(kv::db::Connection& connection, const QString& table, std::unordered_map<int, MaterialRow>& into)
{
    const kv::db::NamedRows rows(tableRows(connection, table));
    for (const kv::db::NamedRows::Row r : rows) {
        MaterialRow m;
        m.code = integer(r["CODIGO"]);
        m.designation = text(r["DESIGNACAO"]);
        m.grammage = r.number("GRAMAGEM");
        m.price = r.number("PRECO");
        m.article = text(r["ARTIGO"]);
        // emplace does not overwrite: on a duplicate CODIGO the first row read, the lowest in
        // ORDER BY order, is kept.
        into.emplace(m.code, m);
    }
}

} // namespace

// The tables are independent, so the order of the blocks only sets the order of the queries.
CostTables CostTables::load(kv::db::Connection& connection)
{
    CostTables t;
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("PAPEIS")));
        for (const kv::db::NamedRows::Row r : rows) {
            BoardRow b;
            b.code = integer(r["CODIGO"]);
            b.designation = text(r["DESIGNACAO"]);
            b.grammage = r.number("GRAMAGEM");
            b.price = r.number("PRECO");
            // TIPOCALC is kept as text because the formulas compare it with "1" to "4".
            b.calculation = text(r["TIPOCALC"]);
            b.article = text(r["ARTIGO"]);
            // Same duplicate rule as the materials: the first row of a code wins.
            t.boards.emplace(b.code, b);
        }
    }
    loadMaterials(connection, "TINTAS", t.inks);
    loadMaterials(connection, "VERNIZES", t.varnishes);
    loadMaterials(connection, "FILMEPLAS", t.films);
    loadMaterials(connection, "PVC", t.pvcs);
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("COLAS")));
        for (const kv::db::NamedRows::Row r : rows) {
            GlueRow g;
            g.code = integer(r["CODIGO"]);
            g.designation = text(r["DESIGNACAO"]);
            g.grammage = r.number("GRAMAGEM");
            g.percentage = r.number("PERC");
            g.price = r.number("PRECO");
            g.calculation = text(r["TIPOCALC"]);
            g.article = text(r["ARTIGO"]);
            t.glues.emplace(g.code, g);
        }
    }
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("ACABAMENTO")));
        for (const kv::db::NamedRows::Row r : rows) {
            FinishRow f;
            f.code = integer(r["CODIGO"]);
            f.designation = text(r["DESIGNACAO"]);
            f.fixedCost = r.number("CUSTOFIXO");
            f.percentage = r.number("PERC");
            f.costType = text(r["TIPOCUSTO"]);
            f.unit = text(r["UNIDADE"]);
            t.finishes.emplace(f.code, f);
        }
    }
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("OPERCORTE")));
        for (const kv::db::NamedRows::Row r : rows) {
            CuttingRow c;
            c.code = integer(r["CODIGO"]);
            c.designation = text(r["DESIGNACAO"]);
            c.cost = r.number("CUSTOPPLANO");
            c.unit = text(r["UNIDADE"]);
            t.cuttings.emplace(c.code, c);
        }
    }
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("CUSTFIXOS")));
        for (const kv::db::NamedRows::Row r : rows) {
            FixedCostRow f;
            f.code = integer(r["CODIGO"]);
            f.designation = text(r["DESIGNACAO"]);
            f.price = r.number("PRECO");
            // The struct field takes its value from the LUCROBRUTO column.
            f.excludedInRepeats = flag(r["LUCROBRUTO"]);
            f.rawMaterial = flag(r["MATPRIMA"]);
            f.labour = flag(r["MAOOBRA"]);
            f.packaging = flag(r["EMBALAGEM"]);
            f.subsidiary = flag(r["PRODSUBSID"]);
            t.fixedCosts.emplace(f.code, f);
        }
    }
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("SUBCONTRATO")));
        for (const kv::db::NamedRows::Row r : rows) {
            SubcontractRow s;
            s.code = integer(r["CODIGO"]);
            s.designation = text(r["DESIGNACAO"]);
            s.price = r.number("PRECO");
            s.gramsPerM2 = r.number("GRS_M2");
            s.accessory = flag(r["ACESSORIO"]);
            s.unit = text(r["UNIDADE"]);
            t.subcontracts.emplace(s.code, s);
        }
    }
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("CUSTRANSP")));
        for (const kv::db::NamedRows::Row r : rows) {
            TransportRow tr;
            tr.code = integer(r["CODIGO"]);
            tr.province = text(r["PROVINCIA"]);
            tr.percentage = r.number("PRCORCAM");
            tr.costPerKm = r.number("CUSTOKM");
            t.transports.emplace(tr.code, tr);
        }
    }
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("MAQUINAS")));
        for (const kv::db::NamedRows::Row r : rows) {
            MachineRow m;
            m.code = integer(r["CODIGO"]);
            m.designation = text(r["DESIGNACAO"]);
            m.coloursPerPass = integer(r["NROCORES"]);
            m.costPerHour = r.number("CUSTOHORA");
            m.productionUnit = text(r["UNDPROD"]);
            // Numbered columns are built from k + 1 into zero-based arrays; for example, k = 0
            // reads FACTOR1, ACECORTANTEMIN1 and CONSUMCOLA1 into index 0.
            for (int k = 0; k < 3; ++k) {
                m.factor[k] = r.number(QStringLiteral("FACTOR%1").arg(k + 1));
                m.dieMin[k] = r.number(QStringLiteral("ACECORTANTEMIN%1").arg(k + 1));
                m.glueConsumptionByKind[k] = r.number(QStringLiteral("CONSUMCOLA%1").arg(k + 1));
            }
            // Four make-ready columns per bound; the fourth is used for any pass count outside 1
            // to 3.
            for (int k = 0; k < 4; ++k) {
                m.passMin[k] = r.number(QStringLiteral("ACEPASSMIN%1").arg(k + 1));
                m.passMax[k] = r.number(QStringLiteral("ACEPASSMAX%1").arg(k + 1));
            }
            m.machineType = integer(r["TIPOMAQUINA"]);
            m.machineMin = r.number("ACEMAQMIN");
            m.machineMax = r.number("ACEMAQMAX");
            m.sideSeamMin = r.number("ACECOLLATERALMIN");
            m.autoBottomMin = r.number("ACEFUNDOAUTOMIN");
            m.glueCode = integer(r["CODIGOCOLA"]);
            m.glueConsumption = r.number("CONSUMCOLA");
            t.machines.emplace(m.code, m);
        }
    }
    {
        const kv::db::NamedRows rows(tableRows(connection, QStringLiteral("TIRAGLIQ")));
        for (const kv::db::NamedRows::Row r : rows) {
            // The band limits QTD1 and QTD2 are read as doubles.
            WasteBand b;
            b.code = integer(r["CODIGO"]);
            b.from = r.number("QTD1");
            b.to = r.number("QTD2");
            b.finishingNormal = r.number("PRCACAB1A");
            b.finishingOther = r.number("PRCACAB2A");
            for (int k = 0; k < 4; ++k)
                b.printing[k] = r.number(QStringLiteral("PRCIMPR%1A").arg(k + 1));
            // Unlike the maps, push_back keeps duplicate codes, so every band row is present in
            // CODIGO order.
            t.wasteBands.push_back(b);
        }
    }
    // An empty CostTables comes back when no table exists.
    return t;
}

} // namespace kv::calculation
