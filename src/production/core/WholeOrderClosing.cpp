/*
 * Closes work orders in bulk for one user, keeping all working rows in per-user tables keyed by
 * UTIL. rebuild copies matching unproduced orders into WORKORDFAB, where rows are ticked (PRODUZ =
 * 'S') and given a produced quantity. checkTyped and checkMaterials then validate the ticked rows,
 * and checkMaterials writes its findings to ACTUALFECHOOF. orders turns each ticked row into stock
 * movements: one issue per glue or board material with nonzero consumption, then one entry of the
 * finished article. Every later step reads what rebuild wrote, so rebuild has to run first.
 */
#include "production/core/WholeOrderClosing.h"
#include "platform/db/NamedRows.h"

#include "production/core/StockPosting.h"
#include "calculation/CostTables.h"
#include "calculation/SheetCount.h"

#include <QDateTime>
#include <cmath>

namespace kv::production {

using kv::db::Params;

namespace {

// Table-type codes for glue and board; material slots of any other type are skipped by both
// checkMaterials and orders.
constexpr int GlueTable = 4;
constexpr int BoardTable = 8;

// The material slots of an order row in checking order: (code, table type).
std::vector<std::pair<int, int>> wholeOrderSlots(const kv::db::NamedRows& rows, std::size_t row)
{
    // Collects the five coloured slots first, then the two glue columns. A zero code marks an
    // empty slot, and repeated codes are kept.
    std::vector<std::pair<int, int>> found;
    for (int i = 1; i <= 5; ++i) {
        const int code = rows[row][QStringLiteral("CCOL_MAT%1").arg(i)].toInt();
        if (code != 0)
            found.emplace_back(code, rows[row][QStringLiteral("CCOL_TMAT%1").arg(i)].toInt());
    }
    // The glue columns carry no type column of their own, so they are always tagged GlueTable.
    for (const char* glue : {"COL_MAT1", "COL_MAT2"}) {
        const int code = rows[row][QLatin1String(glue)].toInt();
        if (code != 0)
            found.emplace_back(code, GlueTable);
    }
    return found;
}

} // namespace

// Net sheets are produced / unitsPerSheet; the waste band is looked up on that net figure and its
// finishing percentage is added before rounding. Example: 10000 produced at 4 per sheet gives 2500
// net, and a 5% band gives round(2500 + 125) = 2625. There is no result when unitsPerSheet is 0 or
// no band matches.
std::optional<double> grossSheets(double produced, int unitsPerSheet,
                                  const std::vector<kv::calculation::WasteBand>& bands)
{
    if (unitsPerSheet == 0)
        return std::nullopt;
    const double net = produced / unitsPerSheet;
    const kv::calculation::WasteBand* band = kv::calculation::findWasteBand(bands, net);
    if (!band)
        return std::nullopt;
    return std::round(net + net * band->finishingNormal / 100);
}

// The calculation code picks the formula, and grams is scaled by 1/1000 first. Mode 1 uses area ×
// sheets and gives 0 without sheets. Modes 2 and 3 work per thousand produced, with mode 3 also
// multiplying by the percentage. Mode 4 is area-based divided by 100, and any other code gives 0,
// so no movement is made. Example for mode 2: 500 grams and 10000 produced give 0.5 × 10 = 5.
double glueConsumption(const QString& calculation, double grams, double percentage, const SheetFigures& f)
{
    const double g = grams / 1000;
    if (calculation == QLatin1String("1"))
        return f.grossSheets > 0 ? f.area * g * f.grossSheets : 0;
    if (calculation == QLatin1String("2"))
        return g * f.produced / 1000;
    if (calculation == QLatin1String("3"))
        return percentage * g * f.produced / 1000;
    if (calculation == QLatin1String("4"))
        return f.area * g * f.grossSheets / 100;
    return 0;
}

// Mode 2 issues the gross sheet count itself; every other code uses area × grams/1000 × sheets.
// Example: 0.7 × 0.3 × 2625 = 551.25.
double boardConsumption(const QString& calculation, double grams, const SheetFigures& f)
{
    if (calculation == QLatin1String("2"))
        return f.grossSheets;
    return f.area * (grams / 1000) * f.grossSheets;
}

WholeOrderClosing::WholeOrderClosing(kv::db::Connection& application, QString user)
    : m_db(application), m_user(std::move(user))
{
}

// The user's old rows are deleted and the new ones inserted in one transaction, so a rebuild never
// stacks onto an earlier selection. Only orders with PRODUZ = 'N' and a nonzero PLCOMPRI are
// copied, with SEMANA blanked and QTDPROD zeroed. The delivery range ends at midnight after
// deliveryTo and is exclusive, so a deliveryTo of the 10th admits anything before the 11th at
// 00:00.
void WholeOrderClosing::rebuild(const ClosingLimits& limits)
{
    kv::db::Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM WORKORDFAB WHERE UTIL = :WUtil"), {{"WUtil", m_user}});
    m_db.exec(
        QStringLiteral(
            "INSERT INTO WORKORDFAB (UTIL, ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ORCNRO, CLINRO, CLISIGLA, ARTIGO, "
            "DESIGNACAO, QUANTIDADE, UNVEND, DATAEMI, DATAENT, DATAPROD, NPLANOS, PLCOMPRI, PLLARGUR, QTDPROD, "
            "PRODUZ, CCOL_MAT1, CCOL_MAT2, CCOL_MAT3, CCOL_MAT4, CCOL_MAT5, CCOL_TMAT1, CCOL_TMAT2, CCOL_TMAT3, "
            "CCOL_TMAT4, CCOL_TMAT5, COL_MAT1, COL_MAT2) "
            "SELECT :WUtil, ANO, '', ORDNRO, SUBORC, DETAIL, ORCNRO, CLINRO, CLISIGLA, ARTIGO, DESIGNACAO, "
            "QUANTIDADE, UNVEND, DATAEMI, DATAENT, DATAPROD, NPLANOS, PLCOMPRI, PLLARGUR, 0, PRODUZ, CCOL_MAT1, "
            "CCOL_MAT2, CCOL_MAT3, CCOL_MAT4, CCOL_MAT5, CCOL_TMAT1, CCOL_TMAT2, CCOL_TMAT3, CCOL_TMAT4, "
            "CCOL_TMAT5, COL_MAT1, COL_MAT2 FROM ORDFABRICO "
            "WHERE PRODUZ = 'N' AND COALESCE(PLCOMPRI, 0) <> 0 AND CLINRO >= :WCliNro1 AND CLINRO <= :WCliNro2 "
            "AND ORDNRO >= :WDocNro1 AND ORDNRO <= :WDocNro2 AND DATAENT >= :WDatEnt1 AND DATAENT < :WDatEnt2 "
            "AND ARTIGO >= :WArtNro1 AND ARTIGO <= :WArtNro2"),
        {{"WUtil", m_user},
         {"WCliNro1", limits.customerFrom},
         {"WCliNro2", limits.customerTo},
         {"WDocNro1", limits.orderFrom},
         {"WDocNro2", limits.orderTo},
         {"WDatEnt1", QDateTime(limits.deliveryFrom, QTime(0, 0))},
         {"WDatEnt2", QDateTime(limits.deliveryTo.addDays(1), QTime(0, 0))},
         {"WArtNro1", limits.articleFrom},
         {"WArtNro2", limits.articleTo}});
    transaction.commit();
}

void WholeOrderClosing::cancel()
{
    // Clears ticks and quantities but keeps the rows, so the selection from rebuild survives.
    m_db.exec(QStringLiteral("UPDATE WORKORDFAB SET QTDPROD=0, PRODUZ='N' WHERE UTIL=:WUtil"), {{"WUtil", m_user}});
}

// Returns the first failing message, or an empty string when both checks pass. A valid scalar
// means some ticked row matched the fault.
QString WholeOrderClosing::checkTyped()
{
    const Params user{{"WUtil", m_user}};
    if (m_db.scalar(QStringLiteral("SELECT ORDNRO FROM WORKORDFAB WHERE UTIL = :WUtil AND PRODUZ = 'S' "
                                   "AND COALESCE(QTDPROD, 0) = 0"),
                    user)
            .isValid())
        return QStringLiteral("Verifique as confirmações de Produção - Qtd.Produzida = 0");
    // rebuild filters only on PLCOMPRI, so a missing PLLARGUR can only be caught here.
    if (m_db.scalar(QStringLiteral("SELECT ORDNRO FROM WORKORDFAB WHERE UTIL = :WUtil AND PRODUZ = 'S' "
                                   "AND (COALESCE(PLCOMPRI, 0) = 0 OR COALESCE(PLLARGUR, 0) = 0)"),
                    user)
            .isValid())
        return QStringLiteral("O.F. sem formato plano definido ...");
    return {};
}

kv::db::QueryResult WholeOrderClosing::ticked()
{
    // The LEFT JOIN keeps orders whose quote is missing, so their QUOTE comes back null and
    // checkMaterials can report them. Both checkMaterials and orders walk rows in this
    // delivery-date order.
    return m_db.query(QStringLiteral("SELECT W.*, O.CODIGO AS QUOTE, O.UNDPLANO FROM WORKORDFAB W LEFT JOIN ORCMAS O "
                                     "ON O.CODIGO = W.ORCNRO AND O.SUBCODIGO = W.SUBORC "
                                     "WHERE W.UTIL = :WUtil AND W.PRODUZ = 'S' "
                                     "ORDER BY W.DATAENT, W.ANO, W.ORDNRO, W.SUBORC, W.DETAIL"),
                      {{"WUtil", m_user}});
}

std::vector<kv::calculation::WasteBand> WholeOrderClosing::bands()
{
    std::vector<kv::calculation::WasteBand> bands;
    // Rows are read in CODIGO order; which band matches a net count is decided by findWasteBand.
    const kv::db::NamedRows rows(
        m_db.query(QStringLiteral("SELECT CODIGO, QTD1, QTD2, PRCACAB1A FROM TIRAGLIQ ORDER BY CODIGO")));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        kv::calculation::WasteBand band;
        band.code = rows[i][QStringLiteral("CODIGO")].toInt();
        band.from = rows[i][QStringLiteral("QTD1")].toDouble();
        band.to = rows[i][QStringLiteral("QTD2")].toDouble();
        band.finishingNormal = rows[i][QStringLiteral("PRCACAB1A")].toDouble();
        bands.push_back(band);
    }
    return bands;
}

WholeOrderClosing::Material WholeOrderClosing::material(int tableType, int code)
{
    // Glue comes from COLAS with its own PERC, while board comes from PAPEIS with PERC fixed at 0.
    // An empty lookup returns an empty Material, and a match is marked by the leading true.
    const bool glue = tableType == GlueTable;
    const kv::db::NamedRows row(m_db.query(
        glue ? QStringLiteral("SELECT ARTIGO, DESIGNACAO, GRAMAGEM, PERC, TIPOCALC FROM COLAS WHERE CODIGO = :C")
             : QStringLiteral("SELECT ARTIGO, DESIGNACAO, GRAMAGEM, 0 AS PERC, TIPOCALC FROM PAPEIS WHERE CODIGO = :C"),
        {{"C", code}}));
    if (row.isEmpty())
        return {};
    return {true,
            row[0][QStringLiteral("ARTIGO")].toString(),
            row[0][QStringLiteral("DESIGNACAO")].toString(),
            row[0][QStringLiteral("GRAMAGEM")].toDouble(),
            row[0][QStringLiteral("PERC")].toDouble(),
            row[0][QStringLiteral("TIPOCALC")].toString()};
}

// Each run replaces the user's previous error rows and returns how many it wrote. Setup problems
// are checked first, then each ticked order's quote, sheet count, material slots and finished
// article. working, when set, receives each order number as it is reached.
int WholeOrderClosing::checkMaterials(StockPosting& posting, const std::function<void(int)>& working)
{
    const kv::db::NamedRows rows(ticked());
    const std::vector<kv::calculation::WasteBand> waste = bands();
    const ClosingParameters parameters = ClosingParameters::read(m_db);
    kv::db::Transaction transaction(m_db);
    m_db.exec(QStringLiteral("Delete from ACTUALFECHOOF where Util=:WUtil"), {{"WUtil", m_user}});
    int errors = 0;
    // DETAIL takes ++errors, so error rows are numbered from 1 and the returned count equals the
    // rows inserted. Text is cut to 35 and 50 characters to fit the columns.
    auto insertError = [&](const QVariant& order, int code, const QString& designation, const QString& text) {
        m_db.exec(QStringLiteral("INSERT INTO ACTUALFECHOOF (UTIL, ORDNRO, CODTAB, DETAIL, DESIGNACAO, ERRO) "
                                 "VALUES (:WUtil, :ORDNRO, :CODTAB, :DETAIL, :DESIGNACAO, :ERRO)"),
                  {{"WUtil", m_user},
                   {"ORDNRO", order},
                   {"CODTAB", code},
                   {"DETAIL", ++errors},
                   {"DESIGNACAO", designation.left(35)},
                   {"ERRO", text.left(50)}});
    };
    // The parameter checks run once, only when something is ticked, and are filed under the first
    // order's number.
    if (!rows.isEmpty()) {
        const QVariant first = rows[0][QStringLiteral("ORDNRO")];
        if (!posting.transaction(parameters.issueTransaction))
            insertError(first, 0, {},
                        QStringLiteral("Cod.Movimento de Saida inexistente ...")
                            + QString::number(parameters.issueTransaction));
        if (!posting.warehouseExists(parameters.issueWarehouse))
            insertError(first, 0, {},
                        QStringLiteral("Armazem Matéria Prima Inexistente ")
                            + QString::number(parameters.issueWarehouse));
        if (!posting.transaction(parameters.entryTransaction))
            insertError(first, 0, {}, QStringLiteral("Parametrização de Movimentos Inexistente ..."));
        if (!posting.warehouseExists(parameters.entryWarehouse))
            insertError(first, 0, {}, QStringLiteral("Parametrização de Armazém Produtos Acabados Inexistente ..."));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QVariant order = rows[i][QStringLiteral("ORDNRO")];
        if (working)
            working(order.toInt());
        // Without the quote's units per sheet or a waste band there is no
        // sheet count: posting the order would issue the wrong quantities.
        if (!rows[i][QStringLiteral("QUOTE")].isValid() || rows[i][QStringLiteral("QUOTE")].isNull())
            insertError(order, 0, {}, QStringLiteral("Orçamento Inexistente ..."));
        else if (rows[i][QStringLiteral("UNDPLANO")].toInt() == 0)
            insertError(order, 0, {}, QStringLiteral("Unidades por Plano Inexistentes ..."));
        else if (!grossSheets(rows[i][QStringLiteral("QTDPROD")].toDouble(),
                              rows[i][QStringLiteral("UNDPLANO")].toInt(), waste))
            insertError(order, 0, {}, QStringLiteral("Tiragem fora dos escalões de desperdício ..."));
        // This is the same slot walk orders uses, so every material issued there has been checked
        // here.
        for (const auto& [code, type] : wholeOrderSlots(rows, i)) {
            if (type != GlueTable && type != BoardTable)
                continue;
            const bool glue = type == GlueTable;
            const Material m = material(type, code);
            if (!m.found)
                insertError(order, code, {},
                            glue ? QStringLiteral("Cola Inexistente ...")
                                 : QStringLiteral("Cartolina Inexistente ..."));
            else if (m.grams == 0)
                insertError(order, code, m.designation,
                            glue ? QStringLiteral("Consumo Cola Inexistente ...")
                                 : QStringLiteral("Consumo Cartolina Inexistente ..."));
            else if (!posting.article(m.article))
                insertError(order, code, m.designation, QStringLiteral("Artigo Inexistente : ") + m.article);
        }
        const QString finished = rows[i][QStringLiteral("ARTIGO")].toString();
        if (!posting.article(finished))
            insertError(order, 0, rows[i][QStringLiteral("DESIGNACAO")].toString(),
                        QStringLiteral("Artigo Inexistente : ") + finished);
    }
    transaction.commit();
    return errors;
}

// Builds movements without writing to the database.
std::vector<ClosingOrder> WholeOrderClosing::orders(const QDate& movementDate)
{
    const kv::db::NamedRows rows(ticked());
    const std::vector<kv::calculation::WasteBand> waste = bands();
    const ClosingParameters parameters = ClosingParameters::read(m_db);
    std::vector<ClosingOrder> orders;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ClosingOrder order;
        order.year = rows[i][QStringLiteral("ANO")].toString();
        order.orderNumber = rows[i][QStringLiteral("ORDNRO")].toInt();
        order.subQuote = rows[i][QStringLiteral("SUBORC")].toInt();
        order.detail = rows[i][QStringLiteral("DETAIL")].toInt();
        order.ticked = true;
        order.produced = rows[i][QStringLiteral("QTDPROD")].toDouble();
        const int customer = rows[i][QStringLiteral("CLINRO")].toInt();
        SheetFigures figures;
        figures.produced = order.produced;
        // The dimensions are each divided by 100 before multiplying, so 70 by 100 gives an area of
        // 0.7.
        figures.area =
            rows[i][QStringLiteral("PLCOMPRI")].toDouble() / 100 * rows[i][QStringLiteral("PLLARGUR")].toDouble() / 100;
        // With no band or no units per sheet, the sheet count falls back to 0, which zeroes glue
        // mode 1 and every board formula.
        figures.grossSheets =
            grossSheets(order.produced, rows[i][QStringLiteral("UNDPLANO")].toInt(), waste).value_or(0);
        for (const auto& [code, type] : wholeOrderSlots(rows, i)) {
            if (type != GlueTable && type != BoardTable)
                continue;
            const Material m = material(type, code);
            const double quantity = type == GlueTable ? glueConsumption(m.calculation, m.grams, m.percentage, figures)
                                                      : boardConsumption(m.calculation, m.grams, figures);
            // A zero consumption produces no issue line.
            if (quantity != 0)
                order.movements.push_back({m.article, quantity, parameters.issueTransaction, parameters.issueWarehouse,
                                           customer, order.orderNumber, movementDate});
        }
        // The finished article is always entered for the produced quantity, after its material
        // issues.
        order.movements.push_back({rows[i][QStringLiteral("ARTIGO")].toString(), order.produced,
                                   parameters.entryTransaction, parameters.entryWarehouse, customer, order.orderNumber,
                                   movementDate});
        orders.push_back(std::move(order));
    }
    return orders;
}

} // namespace kv::production
