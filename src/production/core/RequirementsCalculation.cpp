/*
 * Computes raw-material requirements for one user across two databases: the application one,
 * holding production orders, their consumption and the per-user LOG* work tables, and the
 * invoicing one, holding customer and supplier orders, stock and articles. preselect fills
 * LOGSELENC with open customer-order quantities per customer and article. calculate moves the
 * selected order lines to the application side, sums their planned consumption per article, and
 * nets that on the invoicing side against stock, supplier orders and requisitions into LOGARTIGOS
 * and LOGFRNENC. propose reads LOGARTIGOS back and writes supplier proposals to LOGARTGFORN. The
 * KV_REQ* work tables carry rows between the two connections, and the free functions apply a
 * user's edits to one proposal row.
 */
#include "production/core/RequirementsCalculation.h"

#include "production/core/RequirementsSql.h"

#include "platform/db/BulkTransfer.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/text/DecimalRounding.h"

#include <QHash>
#include <vector>

namespace kv::production {

using kv::db::Connection;
using kv::db::FieldType;
using kv::db::Params;
using kv::db::Transaction;
using kv::text::roundDecimal;

namespace {

// The consumption of the selected order lines summed per raw-material
// article, on the invoicing side for the netting.
const QString ConsumptionTable = QStringLiteral("KV_REQCONSUMO");
// The selected customer-order lines, on the application side for the
// consumption.
const QString LinesTable = QStringLiteral("KV_REQLINHAS");
// The requirement articles to propose, on the invoicing side.
const QString ProposalTable = QStringLiteral("KV_REQPROPOSTA");

// Null reads as zero so that sums and differences over LEFT JOINed or absent values stay numeric.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The parameter names match the placeholders of LineLimits. D2 is midnight after deliveryTo and is
// compared with a strict "<", so any time on the last day still counts.
Params limitParams(const RequirementLimits& limits)
{
    return {{QStringLiteral("E1"), limits.orderFrom},
            {QStringLiteral("E2"), limits.orderTo},
            {QStringLiteral("C1"), limits.customerFrom},
            {QStringLiteral("C2"), limits.customerTo},
            {QStringLiteral("A1"), limits.articleFrom},
            {QStringLiteral("A2"), limits.articleTo},
            {QStringLiteral("D1"), limits.deliveryFrom.startOfDay()},
            // both ends included: the whole last day
            {QStringLiteral("D2"), limits.deliveryTo.addDays(1).startOfDay()}};
}

// The order lines inside the limits (the header's customer).
const char* const LineLimits = "D.ENCNRO >= :E1 AND D.ENCNRO <= :E2 AND D.ARTIGO >= :A1 AND D.ARTIGO <= :A2 "
                               "AND M.CLINRO >= :C1 AND M.CLINRO <= :C2 "
                               "AND D.DATAENTRG >= :D1 AND D.DATAENTRG < :D2";

} // namespace

RequirementsCalculation::RequirementsCalculation(Connection& application, Connection& invoicing, QString user,
                                                 RequirementVariant variant)
    : m_app(application), m_inv(invoicing), m_user(std::move(user)), m_variant(variant)
{
}

// Both deletes touch only this user's rows and are committed together.
void RequirementsCalculation::clearSelection()
{
    Transaction transaction(m_app);
    const Params user{{QStringLiteral("UTIL"), m_user}};
    m_app.exec(QStringLiteral("DELETE FROM LOGSELENC WHERE UTIL = :UTIL"), user);
    m_app.exec(QStringLiteral("DELETE FROM LOGARTIGOS WHERE UTIL = :UTIL"), user);
    transaction.commit();
}

// Rebuilds the user's LOGSELENC rows, one per customer and article of open order lines (TOTENT not
// 'S', QTDCAR above 0) inside the limits. QUANTIDADE is the ordered quantity minus the article's
// stock, floored at 0, and PROCESSAR is 'N' only when stock exceeds the order: 10 ordered with 4
// in stock give 6 and 'S', while 3 ordered with 5 in stock give 0 and 'N'. The result tells
// whether any row for the user is present after the commit.
bool RequirementsCalculation::preselect(const RequirementLimits& limits)
{
    Params params = limitParams(limits);
    params.set(QStringLiteral("UTIL"), m_user);
    const QString select =
        QStringLiteral(
            "SELECT CAST(:UTIL AS VARCHAR(15)) AS UTIL, G.CLINRO, G.ARTIGO, G.CLISIGLA, G.DESIGN, G.QTDENC, G.EXIQTD, "
            "CASE WHEN G.QTDENC - G.EXIQTD < 0 THEN 0 ELSE G.QTDENC - G.EXIQTD END AS QUANTIDADE, "
            "CASE WHEN G.QTDENC - G.EXIQTD < 0 THEN 'N' ELSE 'S' END AS PROCESSAR, "
            "G.COMPRIM, G.LARGURA, G.ALTURA, '' AS FICTEC "
            "FROM (SELECT M.CLINRO, D.ARTIGO, MAX(C.SIGLA) AS CLISIGLA, MAX(A.DESIGNACAO) AS DESIGN, "
            "SUM(D.QTDCAR) AS QTDENC, COALESCE(MAX(A.EXIQTD), 0) AS EXIQTD, MAX(A.COMPRIM) AS COMPRIM, "
            "MAX(A.LARGURA) AS LARGURA, MAX(A.ALTURA) AS ALTURA "
            "FROM ENCCLIDET D JOIN ENCCLIMAS M ON M.ENCNRO = D.ENCNRO "
            "LEFT JOIN ARTIGOSCLS A ON A.CODIGO = D.ARTIGO LEFT JOIN CLIENTES C ON C.CODIGO = M.CLINRO "
            "WHERE COALESCE(D.TOTENT, 'N') <> 'S' AND D.QTDCAR > 0 AND %1 "
            "GROUP BY M.CLINRO, D.ARTIGO) G")
            .arg(QLatin1String(LineLimits));
    Transaction transaction(m_app);
    m_app.exec(QStringLiteral("DELETE FROM LOGSELENC WHERE UTIL = :UTIL"), {{QStringLiteral("UTIL"), m_user}});
    kv::db::transferRows(m_inv, select, params, m_app, QStringLiteral("LOGSELENC"));
    transaction.commit();
    return m_app
        .scalar(QStringLiteral("SELECT 1 FROM LOGSELENC WHERE UTIL = :UTIL"), {{QStringLiteral("UTIL"), m_user}})
        .isValid();
}

// progress receives (done, 5) after each stage, the last one only after the commit. Both work
// tables are prepared before the transaction opens.
void RequirementsCalculation::calculate(const RequirementLimits& limits, const std::function<void(int, int)>& progress)
{
    constexpr int Steps = 5;
    const auto step = [&progress](int done) {
        if (progress)
            progress(done, Steps);
    };
    const bool manufacture = m_variant == RequirementVariant::Manufacture;
    const Params user{{QStringLiteral("UTIL"), m_user}};
    Params params = limitParams(limits);
    params.set(QStringLiteral("UTIL"), m_user);

    kv::db::prepareWorkTable(m_app, LinesTable,
                             {{QStringLiteral("ENCNRO"), FieldType::Int32},
                              {QStringLiteral("DETAIL"), FieldType::Int32},
                              {QStringLiteral("CLINRO"), FieldType::Int32},
                              {QStringLiteral("ARTIGO"), FieldType::Text, 16}});
    kv::db::prepareWorkTable(
        m_inv, ConsumptionTable,
        {{QStringLiteral("ARTIGO"), FieldType::Text, 16}, {QStringLiteral("QUANTIDADE"), FieldType::Float}});

    Transaction transaction(m_app);
    // Drops the pre-selection rows that are unticked and have nothing left to make, the kind
    // preselect writes when stock covers the order.
    m_app.exec(QStringLiteral("DELETE FROM LOGSELENC WHERE UTIL = :UTIL AND PROCESSAR = 'N' AND QUANTIDADE = 0"), user);

    // The open order lines inside the limits, moved to the application
    // database where the production orders and their consumption are.
    kv::db::transferRows(m_inv,
                         QStringLiteral("SELECT D.ENCNRO, D.DETAIL, M.CLINRO, D.ARTIGO FROM ENCCLIDET D "
                                        "JOIN ENCCLIMAS M ON M.ENCNRO = D.ENCNRO WHERE D.TOTENT = 'N' AND %1")
                             .arg(QLatin1String(LineLimits)),
                         params, m_app, LinesTable);
    step(1);

    // Each consumption row once, reached through the order rows generation
    // recorded for the selected lines of ticked pre-selection rows.
    const kv::db::QueryResult consumption = m_app.query(requirementConsumptionSql(manufacture, LinesTable), user);
    // articleAt maps the upper-cased article code to its row in sums, so codes that differ only in
    // case add into one row that keeps the first spelling seen.
    QHash<QString, int> articleAt;
    std::vector<std::vector<QVariant>> sums;
    const kv::db::NamedRows consumptionRows(consumption);
    const kv::db::Column consumptionArticle = consumptionRows.column(QStringLiteral("ARTIGO"));
    const kv::db::Column planned = consumptionRows.column(QStringLiteral("CONSUMO"));
    // Only the manufacture's statement reads how far each order has come.
    kv::db::Column consumed, approvedQuantity, finalQuantity, produced;
    if (manufacture) {
        consumed = consumptionRows.column(QStringLiteral("CONSUMIDO"));
        approvedQuantity = consumptionRows.column(QStringLiteral("QTDAPROV"));
        finalQuantity = consumptionRows.column(QStringLiteral("QUANTFINAL"));
        produced = consumptionRows.column(QStringLiteral("QTDPROD"));
    }
    for (const auto row : consumptionRows) {
        const QString article = row[consumptionArticle].toString();
        double quantity = 0;
        if (manufacture) {
            // Manufacture counts what is left to consume, scaled to what is left to produce. With
            // planned 100, consumed 40, approved 20, final 25 and produced 10, the result is 60 /
            // 20 × 15 = 45, rounded to 3 decimals.
            const double remaining = num(row[planned]) - num(row[consumed]);
            const double approved = num(row[approvedQuantity]);
            // A row without an approved quantity (a line added by hand) counts
            // what it still has to consume whole.
            quantity = approved == 0.0
                           ? roundDecimal(remaining, 3)
                           : roundDecimal(remaining / approved * (num(row[finalQuantity]) - num(row[produced])), 3);
        } else {
            // The other variant counts the whole planned consumption, with no rounding.
            quantity = num(row[planned]);
        }
        const QString key = article.toUpper();
        auto it = articleAt.find(key);
        if (it == articleAt.end()) {
            articleAt.insert(key, static_cast<int>(sums.size()));
            sums.push_back({article, quantity});
        } else {
            auto& total = sums[static_cast<std::size_t>(*it)][1];
            total = total.toDouble() + quantity;
        }
    }
    // The sums go to the invoicing side so that the netting statement can join them against stock
    // and supplier orders there.
    kv::db::insertRows(m_inv, ConsumptionTable, {QStringLiteral("ARTIGO"), QStringLiteral("QUANTIDADE")}, sums);
    step(2);

    // The netting, on the invoicing side: stock, undelivered supplier-order
    // lines and unapproved requisitions of every user; articles missing from
    // the article file are left out.
    const kv::db::QueryResult netting = m_inv.query(requirementNettingSql(ConsumptionTable), params);
    std::vector<std::vector<QVariant>> rows;
    std::vector<std::vector<QVariant>> kept;
    rows.reserve(netting.rows.size());
    const kv::db::NamedRows nettingRows(netting);
    const kv::db::Column article = nettingRows.column(QStringLiteral("ARTIGO"));
    const kv::db::Column designation = nettingRows.column(QStringLiteral("DESIGNACAO"));
    const kv::db::Column unit = nettingRows.column(QStringLiteral("UNCOMPRA"));
    const kv::db::Column required = nettingRows.column(QStringLiteral("QUANTIDADE"));
    const kv::db::Column inStock = nettingRows.column(QStringLiteral("EXIQTD"));
    const kv::db::Column onOrder = nettingRows.column(QStringLiteral("ENCOMENDADO"));
    const kv::db::Column onRequisition = nettingRows.column(QStringLiteral("REQUISITADO"));
    const kv::db::Column onOrderForLimits = nettingRows.column(QStringLiteral("ENCOMENDADOLIMITES"));
    const kv::db::Column onReserve = nettingRows.column(QStringLiteral("RESERVADO"));
    const kv::db::Column length = nettingRows.column(QStringLiteral("COMPRIM"));
    const kv::db::Column width = nettingRows.column(QStringLiteral("LARGURA"));
    const kv::db::Column height = nettingRows.column(QStringLiteral("ALTURA"));
    for (const auto r : nettingRows) {
        const double quantity = num(r[required]);
        const double stock = num(r[inStock]);
        const double ordered = num(r[onOrder]);
        const double requested = num(r[onRequisition]);
        const double orderedForLimits = num(r[onOrderForLimits]);
        const double reserved = num(r[onReserve]);
        // Two shortfalls are kept. toProcess nets the requirement against total stock, all open
        // supplier orders and requisitions; toOrder nets it against reserved stock, supplier
        // orders within the limits and requisitions. With required 50, stock 20, ordered 10 and
        // requested 5, toProcess is 15; with reserved 30 and nothing ordered within the limits,
        // toOrder is 15.
        double toOrder = quantity - (reserved + orderedForLimits + requested);
        double toProcess = quantity - (stock + ordered + requested);
        if (manufacture) {
            toOrder = roundDecimal(toOrder, 3);
            toProcess = roundDecimal(toProcess, 3);
        }
        toOrder = std::max(0.0, toOrder);
        toProcess = std::max(0.0, toProcess);
        // Only manufacture drops articles with nothing to process; the other variant lists them
        // with a zero.
        if (manufacture && toProcess == 0.0)
            continue;
        // The values must follow the column list below. toProcess is stored as TOTCONSUMO, which
        // propose later reads as the quantity; stock goes to TOTEXIQTD and reserved to EXIQTD.
        rows.push_back({m_user, r[article], r[designation], r[unit], quantity, stock, ordered, requested, toProcess,
                        orderedForLimits, reserved, toOrder, r[length], r[width], r[height]});
        // kept holds only the articles actually listed, to narrow the supplier-order lines read
        // below.
        kept.push_back({r[article], quantity});
    }
    m_app.exec(QStringLiteral("DELETE FROM LOGARTIGOS WHERE UTIL = :UTIL"), user);
    kv::db::insertRows(m_app, QStringLiteral("LOGARTIGOS"),
                       {QStringLiteral("UTIL"), QStringLiteral("ARTIGO"), QStringLiteral("DESIGN"),
                        QStringLiteral("UNIDADE"), QStringLiteral("QUANTIDADE"), QStringLiteral("TOTEXIQTD"),
                        QStringLiteral("TOTQTDENCFRN"), QStringLiteral("QTDREQINT"), QStringLiteral("TOTCONSUMO"),
                        QStringLiteral("QTDENCFRN"), QStringLiteral("EXIQTD"), QStringLiteral("QTDAENC"),
                        QStringLiteral("COMPRIM"), QStringLiteral("LARGURA"), QStringLiteral("ALTURA")},
                       rows);
    step(3);

    // The open supplier-order lines of the requirement articles only (the
    // only ones the screen shows).
    m_inv.exec(QStringLiteral("DELETE FROM %1").arg(ConsumptionTable));
    kv::db::insertRows(m_inv, ConsumptionTable, {QStringLiteral("ARTIGO"), QStringLiteral("QUANTIDADE")}, kept);
    m_app.exec(QStringLiteral("DELETE FROM LOGFRNENC WHERE UTIL = :UTIL"), user);
    // Only open ('N') article-type ('A') supplier lines are copied, with NRDIAS starting at 0.
    kv::db::transferRows(m_inv,
                         QStringLiteral("SELECT CAST(:UTIL AS VARCHAR(15)) AS UTIL, D.ARTIGO AS CODIGOMP, D.ENCNRO, "
                                        "D.DETAIL AS ENCDETAIL, M.DATEMI, D.DATAENTRG, M.FRNNRO, M.FRNNOM AS FRNNOME, "
                                        "D.QUANTID AS QTDENC, D.QTDCAR, 0 AS NRDIAS, D.ENCCLINRO "
                                        "FROM FRNENCDET D JOIN FRNENCMAS M ON M.ENCNRO = D.ENCNRO "
                                        "JOIN %1 K ON K.ARTIGO = D.ARTIGO WHERE D.TIPOREG = 'A' AND D.TOTENT = 'N'")
                             .arg(ConsumptionTable),
                         user, m_app, QStringLiteral("LOGFRNENC"));
    step(4);
    transaction.commit();
    step(5);
}

// Copies the user's LOGARTIGOS quantities to the invoicing side and joins each article to one
// supplier and to its costs. It then replaces the user's LOGARTGFORN rows, all dated today for
// delivery.
void RequirementsCalculation::propose(const QDate& today)
{
    kv::db::prepareWorkTable(m_inv, ProposalTable,
                             {{QStringLiteral("ARTIGO"), FieldType::Text, 16},
                              {QStringLiteral("DESIGN"), FieldType::Text, 40},
                              {QStringLiteral("QUANTIDADE"), FieldType::Float}});
    const Params user{{QStringLiteral("UTIL"), m_user}};
    // Manufacture skips articles with a zero TOTCONSUMO. The other variant keeps them, and they
    // come out unticked because their quantity is 0.
    kv::db::transferRows(
        m_app,
        QStringLiteral("SELECT ARTIGO, DESIGN, TOTCONSUMO AS QUANTIDADE FROM LOGARTIGOS "
                       "WHERE UTIL = :UTIL%1")
            .arg(m_variant == RequirementVariant::Manufacture ? QStringLiteral(" AND TOTCONSUMO <> 0") : QString()),
        user, m_inv, ProposalTable);
    // The subquery picks, among the suppliers listing the article, the one with the smallest code.
    // An article no supplier lists keeps null supplier columns and gets supplier 0.
    const kv::db::QueryResult read = m_inv.query(
        QStringLiteral("SELECT P.ARTIGO, P.DESIGN, P.QUANTIDADE, S.CODFORN, S.NOME, S.PRECO, S.PRCDESC, S.VOSREF, "
                       "A.CUSTOPADRAO, A.PMCUSTO FROM %1 P "
                       "LEFT JOIN STKARTGFORN S ON S.CODARTG = P.ARTIGO AND S.CODFORN = "
                       "(SELECT MIN(S2.CODFORN) FROM STKARTGFORN S2 WHERE S2.CODARTG = P.ARTIGO) "
                       "LEFT JOIN ARTIGOSCLS A ON A.CODIGO = P.ARTIGO")
            .arg(ProposalTable));
    const QDateTime delivery = today.startOfDay();
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(read.rows.size());
    const kv::db::NamedRows proposal(read);
    const kv::db::Column article = proposal.column(QStringLiteral("ARTIGO"));
    const kv::db::Column designation = proposal.column(QStringLiteral("DESIGN"));
    const kv::db::Column required = proposal.column(QStringLiteral("QUANTIDADE"));
    const kv::db::Column supplierCode = proposal.column(QStringLiteral("CODFORN"));
    const kv::db::Column supplierName = proposal.column(QStringLiteral("NOME"));
    const kv::db::Column supplierPrice = proposal.column(QStringLiteral("PRECO"));
    const kv::db::Column discount = proposal.column(QStringLiteral("PRCDESC"));
    const kv::db::Column reference = proposal.column(QStringLiteral("VOSREF"));
    const kv::db::Column standardCost = proposal.column(QStringLiteral("CUSTOPADRAO"));
    const kv::db::Column averageCost = proposal.column(QStringLiteral("PMCUSTO"));
    for (const auto r : proposal) {
        const double quantity = num(r[required]);
        const int supplier = r[supplierCode].isNull() ? 0 : r[supplierCode].toInt();
        const QString name = r[supplierName].toString();
        // The price falls back from the supplier's price to the standard cost and then to the
        // average cost, each rounded to 4 decimals. A null supplier price with a standard cost of
        // 2.34567 gives 2.3457.
        double price = roundDecimal(num(r[supplierPrice]), 4);
        if (price == 0.0)
            price = roundDecimal(num(r[standardCost]), 4);
        if (price == 0.0)
            price = roundDecimal(num(r[averageCost]), 4);
        // A row is ticked ('S') only when price, supplier, name and quantity are all present.
        const bool ticked = price != 0.0 && supplier > 0 && !name.isEmpty() && quantity != 0.0;
        rows.push_back({m_user, r[article], r[designation], quantity, supplier, name, price, num(r[discount]),
                        r[reference], delivery, ticked ? QStringLiteral("S") : QStringLiteral("N"),
                        QStringLiteral("A")});
    }
    // Only the replacement of the user's proposal rows is grouped in the transaction; the transfer
    // and the read happen before it.
    Transaction transaction(m_app);
    m_app.exec(QStringLiteral("DELETE FROM LOGARTGFORN WHERE UTIL = :UTIL"), user);
    kv::db::insertRows(m_app, QStringLiteral("LOGARTGFORN"),
                       {QStringLiteral("UTIL"), QStringLiteral("ARTIGO"), QStringLiteral("DESIGN"),
                        QStringLiteral("QUANTIDADE"), QStringLiteral("FORNECEDOR"), QStringLiteral("NOME"),
                        QStringLiteral("PRECO"), QStringLiteral("DESCTO"), QStringLiteral("VOSREF"),
                        QStringLiteral("DATAENTRG"), QStringLiteral("PROCESSAR"), QStringLiteral("TIPOREG")},
                       rows);
    transaction.commit();
}

// Starts from the base discount, and every tier whose quantity threshold is at least the given
// quantity overrides it with the discount at the same index, so the last such tier wins.
// Thresholds {10, 50, 100} with discounts {2, 5, 8} and a quantity of 40 give 8.
double tierDiscount(const DiscountTiers& tiers, double quantity)
{
    double discount = tiers.baseDiscount;
    for (std::size_t i = 0; i < tiers.quantity.size(); ++i)
        if (tiers.quantity[i] >= quantity)
            discount = tiers.discount[i];
    return discount;
}

// A nonzero supplier whose name was found takes that name and ticks the row. Otherwise supplier,
// name and price are cleared and the row unticked; a message comes back only when a nonzero code
// had no name, and a zero code yields an empty string.
QString leaveSupplier(ProposalChoice& row, const std::optional<QString>& name)
{
    if (row.supplier != 0 && name) {
        row.name = *name;
        row.ticked = true;
        return {};
    }
    const bool unknown = row.supplier != 0;
    row.supplier = 0;
    row.name.clear();
    row.price = 0;
    row.ticked = false;
    return unknown ? QStringLiteral("FORNECEDOR INEXISTENTE !!!") : QString();
}

// A row with a supplier but a zero price is refused with a message and left unchanged. Every other
// row is ticked, including one without a supplier.
QString leavePrice(ProposalChoice& row)
{
    if (row.supplier != 0 && row.price == 0.0)
        return QStringLiteral("INSIRA O PREÇO PARA ESTE ARTIGO !!!");
    row.ticked = true;
    return {};
}

} // namespace kv::production
