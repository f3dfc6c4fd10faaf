/*
 * Drives the closing of production order rows for one user through two work tables, WORKORDFAB and
 * WORKORDFABDET, whose rows are all keyed by that user's UTIL. rebuild fills them from the open
 * ORDFABDET rows within the given limits. The screen then ticks rows and enters quantities; cancel
 * clears those entries, and checkProduced and checkConsumptions report problems. orders turns the
 * work rows into ClosingOrder values with their stock movements, while setupProblems and
 * ClosingParameters::read check and read the ORCPARGER setup.
 */
#include "production/core/SlotClosing.h"

#include "domain/TableType.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "production/core/StockPosting.h"

#include <QDateTime>

namespace kv::production {

using kv::db::Params;
using kv::domain::TableType;

namespace {

// Midnight at the start of date, so the delivery bounds compare whole days against DATAENT.
QDateTime slotDayStart(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

} // namespace

// Only a reference to the connection is kept, so the connection must outlive this object. m_user
// is the UTIL value that every query filters on.
SlotClosing::SlotClosing(kv::db::Connection& application, QString user) : m_db(application), m_user(std::move(user)) {}

// Replaces this user's work rows: both tables are emptied and refilled inside one transaction,
// which is committed only after both inserts.
void SlotClosing::rebuild(const ClosingLimits& limits)
{
    const Params user{{"WUtil", m_user}};
    Params selection{{"WUtil", m_user},
                     {"WCliNro1", limits.customerFrom},
                     {"WCliNro2", limits.customerTo},
                     {"WDocNro1", limits.orderFrom},
                     {"WDocNro2", limits.orderTo},
                     {"WDatEnt1", slotDayStart(limits.deliveryFrom)},
                     {"WDatEnt2", slotDayStart(limits.deliveryTo.addDays(1))},
                     {"WArtNro1", limits.articleFrom},
                     {"WArtNro2", limits.articleTo}};
    // Both inserts share this filter and the selection parameters, so detail rows exist only for
    // listed order rows. Only rows with PRODUZ 'N' are taken.
    const QString open =
        QStringLiteral("D.PRODUZ = 'N' AND D.CLINRO >= :WCliNro1 AND D.CLINRO <= :WCliNro2 AND D.ORDNRO >= :WDocNro1 "
                       "AND D.ORDNRO <= :WDocNro2 AND D.DATAENT >= :WDatEnt1 AND D.DATAENT < :WDatEnt2 "
                       "AND D.ARTIGO >= :WArtNro1 AND D.ARTIGO <= :WArtNro2");
    kv::db::Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM WORKORDFAB WHERE UTIL = :WUtil"), user);
    m_db.exec(QStringLiteral("DELETE FROM WORKORDFABDET WHERE UTIL = :WUtil"), user);
    // QUANTIDADE holds what is still to be produced and LISTQTDPROD what was already produced when
    // the row was listed, with NULLs counted as 0. For example, 100 ordered with 40 produced gives
    // 60 and 40. QTDPROD starts at 0 for the screen to fill in.
    m_db.exec(QStringLiteral("INSERT INTO WORKORDFAB (UTIL, ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ORCNRO, CLINRO, "
                             "CLISIGLA, ARTIGO, DESIGNACAO, UNVEND, DATAEMI, DATAENT, NPLANOS, DATAPROD, PRODUZ, "
                             "QUANTIDADE, PLCOMPRI, PLLARGUR, PLCOMPRI2, PLLARGUR2, QTDPROD, CCOL_MAT1, CCOL_MAT2, "
                             "CCOL_MAT3, CCOL_TMAT1, CCOL_TMAT2, CCOL_TMAT3, LISTQTDPROD) "
                             "SELECT :WUtil, D.ANO, D.SEMANA, D.ORDNRO, D.SUBORC, D.DETAIL, D.ORCNRO, D.CLINRO, "
                             "D.CLISIGLA, D.ARTIGO, D.DESIGNACAO, D.UNVEND, D.DATAEMI, D.DATAENT, D.NPLANOS, "
                             "D.DATAPROD, D.PRODUZ, COALESCE(D.QUANTIDADE, 0) - COALESCE(D.QTDPROD, 0), "
                             "D.PLNCOMPRIM1, D.PLNLARGURA1, D.PLNCOMPRIM2, D.PLNLARGURA2, 0, O.CARTOLINA, "
                             "O.MICROCANAL, O.PLACA, 8, 8, 8, COALESCE(D.QTDPROD, 0) "
                             "FROM ORDFABDET D JOIN ORCMAS O ON O.CODIGO = D.ORCNRO AND O.SUBCODIGO = D.SUBORC "
                             "WHERE ")
                  + open,
              selection);
    // The ANO match on ORCCONSUMOS is added only when that column exists in the database.
    const bool consumptionYear = m_db.columnExists(QStringLiteral("ORCCONSUMOS"), QStringLiteral("ANO"));
    // Inserts one detail row for each board-type consumption line of each listed order row, with
    // the consumption DETAIL kept in WRK_DETAIL and the quantity starting at 0.
    m_db.exec(QStringLiteral("INSERT INTO WORKORDFABDET (UTIL, ANO, SEMANA, ORDNRO, SUBORC, DETAIL, WRK_DETAIL, "
                             "ARTIGO, DESIGNACAO, QUANTIDADE) "
                             "SELECT :WUtil, D.ANO, D.SEMANA, D.ORDNRO, D.SUBORC, D.DETAIL, C.DETAIL, C.ARTIGO, "
                             "C.DESIGN, 0 FROM ORDFABDET D "
                             "JOIN ORCMAS O ON O.CODIGO = D.ORCNRO AND O.SUBCODIGO = D.SUBORC "
                             "JOIN ORCCONSUMOS C ON C.CODIGO = D.ORDNRO AND C.SUBCODIGO = D.SUBORC "
                             "AND C.ENCDETAIL = D.DETAIL AND C.TIPOTABELA = %1")
                      .arg(typeCode(TableType::Board))
                  + (consumptionYear ? QStringLiteral(" AND C.ANO = D.ANO") : QString()) + QStringLiteral(" WHERE ")
                  + open,
              selection);
    transaction.commit();
}

// Undoes the screen's entries without rereading the orders: in one transaction, ticks are cleared
// and produced and consumed quantities are set to 0.
void SlotClosing::cancel()
{
    const Params user{{"WUtil", m_user}};
    kv::db::Transaction transaction(m_db);
    m_db.exec(QStringLiteral("UPDATE WORKORDFAB SET QTDPROD=0, PRODUZ='N' WHERE UTIL=:WUtil"), user);
    m_db.exec(QStringLiteral("UPDATE WORKORDFABDET SET QUANTIDADE = 0 WHERE UTIL=:WUtil"), user);
    transaction.commit();
}

// Returns the message when a ticked row has QTDPROD 0 or NULL, and an empty string when scalar
// returns no valid value.
QString SlotClosing::checkProduced()
{
    const QVariant unproduced = m_db.scalar(
        QStringLiteral(
            "SELECT ORDNRO FROM WORKORDFAB WHERE UTIL = :WUtil AND PRODUZ = 'S' AND COALESCE(QTDPROD, 0) = 0"),
        {{"WUtil", m_user}});
    return unproduced.isValid() ? QStringLiteral("Verifique as confirmações de Produção - Qtd.Produzida = 0")
                                : QString();
}

// A missing ORCPARGER row with CODIGO 1 yields a default-built value. A found row fills the four
// codes in member order and sets the flag that setupProblems tests.
ClosingParameters ClosingParameters::read(kv::db::Connection& application)
{
    const kv::db::NamedRows row(application.query(
        QStringLiteral("SELECT TRS_ENTRADA, TRS_SAIDA, ARM_ENTRADA, ARM_SAIDA FROM ORCPARGER WHERE CODIGO = 1")));
    if (row.isEmpty())
        return {};
    auto code = [&row](const char* column) { return row[0][QLatin1String(column)].toInt(); };
    return {code("TRS_ENTRADA"), code("TRS_SAIDA"), code("ARM_ENTRADA"), code("ARM_SAIDA"), true};
}

// Checks the user's work lines with a non-zero quantity against the stock setup, replaces the
// user's ACTUALFECHOOF rows with one row per problem, and returns how many were written. The
// transaction and warehouse checks run once and are charged to the first line's order. The article
// check runs per line, so an article missing on two lines writes two rows. With no lines, the
// table is emptied and 0 is returned.
int SlotClosing::checkConsumptions(StockPosting& posting)
{
    const Params user{{"WUtil", m_user}};
    const ClosingParameters issue = ClosingParameters::read(m_db);
    const kv::db::NamedRows lines(m_db.query(
        QStringLiteral("SELECT L.ORDNRO, L.ARTIGO FROM WORKORDFAB W JOIN WORKORDFABDET L ON L.UTIL = W.UTIL "
                       "AND L.ANO = W.ANO AND L.SEMANA = W.SEMANA AND L.ORDNRO = W.ORDNRO AND L.SUBORC = W.SUBORC "
                       "AND L.DETAIL = W.DETAIL WHERE W.UTIL = :WUtil AND COALESCE(L.QUANTIDADE, 0) <> 0 "
                       "ORDER BY W.DATAENT, W.ANO, W.SEMANA, W.ORDNRO, W.SUBORC, W.DETAIL, L.WRK_DETAIL"),
        user));
    kv::db::Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM ACTUALFECHOOF WHERE UTIL = :WUtil"), user);
    int errors = 0;
    // ++errors numbers the rows 1, 2, 3 in DETAIL and keeps the count that is returned; the text
    // is cut to 50 characters.
    auto insertError = [&](const QVariant& order, const QString& text) {
        m_db.exec(QStringLiteral("INSERT INTO ACTUALFECHOOF (UTIL, ORDNRO, CODTAB, DETAIL, DESIGNACAO, ERRO) "
                                 "VALUES (:WUtil, :ORDNRO, 0, :DETAIL, '', :ERRO)"),
                  {{"WUtil", m_user}, {"ORDNRO", order}, {"DETAIL", ++errors}, {"ERRO", text.left(50)}});
    };
    // Without the issue transaction or the raw-material warehouse no
    // consumption could be posted: say so before anything is written.
    if (!lines.isEmpty() && !posting.transaction(issue.issueTransaction))
        insertError(lines[0][QStringLiteral("ORDNRO")],
                    QStringLiteral("Cod.Movimento de Saida inexistente ...") + QString::number(issue.issueTransaction));
    if (!lines.isEmpty() && !posting.warehouseExists(issue.issueWarehouse))
        insertError(lines[0][QStringLiteral("ORDNRO")],
                    QStringLiteral("Armazem Matéria Prima Inexistente ") + QString::number(issue.issueWarehouse));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString article = lines[i][QStringLiteral("ARTIGO")].toString();
        if (!posting.article(article))
            insertError(lines[i][QStringLiteral("ORDNRO")], QStringLiteral("Artigo Inexistente -> ") + article);
    }
    transaction.commit();
    return errors;
}

// Builds one ClosingOrder per work row, in DATAENT order, and attaches each non-zero detail line
// that shares its ANO, SEMANA, ORDNRO, SUBORC and DETAIL. Each such line gives both a consumption
// and a stock movement. The movement carries the issue transaction and warehouse, the row's
// CLINRO, the order number and movementDate.
std::vector<ClosingOrder> SlotClosing::orders(const QDate& movementDate)
{
    const Params user{{"WUtil", m_user}};
    const ClosingParameters issue = ClosingParameters::read(m_db);
    const kv::db::NamedRows listed(m_db.query(
        QStringLiteral("SELECT W.ANO, W.SEMANA, W.ORDNRO, W.SUBORC, W.DETAIL, W.CLINRO, W.PRODUZ, W.QTDPROD, "
                       "W.LISTQTDPROD, COALESCE(D.QUANTFINAL, 0) AS QUANTFINAL FROM WORKORDFAB W "
                       "LEFT JOIN ORDFABDET D ON D.ANO = W.ANO AND D.SEMANA = W.SEMANA AND D.ORDNRO = W.ORDNRO "
                       "AND D.SUBORC = W.SUBORC AND D.DETAIL = W.DETAIL "
                       "WHERE W.UTIL = :WUtil ORDER BY W.DATAENT, W.ANO, W.SEMANA, W.ORDNRO, W.SUBORC, W.DETAIL"),
        user));
    const kv::db::NamedRows lines(m_db.query(
        QStringLiteral("SELECT ANO, SEMANA, ORDNRO, SUBORC, DETAIL, WRK_DETAIL, ARTIGO, QUANTIDADE FROM WORKORDFABDET "
                       "WHERE UTIL = :WUtil AND COALESCE(QUANTIDADE, 0) <> 0 ORDER BY WRK_DETAIL"),
        user));
    std::vector<ClosingOrder> orders;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        auto text = [&](const char* column) { return listed[i][QLatin1String(column)].toString(); };
        auto number = [&](const char* column) { return listed[i][QLatin1String(column)].toInt(); };
        ClosingOrder order;
        order.year = text("ANO");
        order.week = text("SEMANA");
        order.orderNumber = number("ORDNRO");
        order.subQuote = number("SUBORC");
        order.detail = number("DETAIL");
        order.ticked = text("PRODUZ") == QLatin1String("S");
        order.produced = listed[i][QStringLiteral("QTDPROD")].toDouble();
        order.listedProduced = listed[i][QStringLiteral("LISTQTDPROD")].toDouble();
        for (std::size_t j = 0; j < lines.size(); ++j) {
            auto lineText = [&](const char* column) { return lines[j][QLatin1String(column)].toString(); };
            // ANO and SEMANA are compared as text, and the other key parts as integers.
            if (lineText("ANO") != order.year || lineText("SEMANA") != order.week
                || lines[j][QStringLiteral("ORDNRO")].toInt() != order.orderNumber
                || lines[j][QStringLiteral("SUBORC")].toInt() != order.subQuote
                || lines[j][QStringLiteral("DETAIL")].toInt() != order.detail)
                continue;
            const double quantity = lines[j][QStringLiteral("QUANTIDADE")].toDouble();
            order.consumptions.push_back(
                {lines[j][QStringLiteral("WRK_DETAIL")].toInt(), lineText("ARTIGO"), quantity});
            order.movements.push_back({lineText("ARTIGO"), quantity, issue.issueTransaction, issue.issueWarehouse,
                                       number("CLINRO"), order.orderNumber, movementDate});
        }
        // A row left as listed (not ticked, nothing produced or consumed)
        // changes nothing, unless what was made already reaches the final
        // quantity, which closes it: no closing of it is written or journaled.
        const bool untouched = !order.ticked && order.produced == 0 && order.consumptions.empty();
        // An untouched row listed with 40 made against a QUANTFINAL of 100 is skipped, while one
        // listed with 100 of 100 is kept. When no ORDFABDET row matches, QUANTFINAL is 0 and the
        // row is kept.
        if (untouched && order.listedProduced < listed[i][QStringLiteral("QUANTFINAL")].toDouble())
            continue;
        orders.push_back(std::move(order));
    }
    return orders;
}

// Runs the checks in a fixed order and returns at the first problem, sometimes adding a second
// line asking to check the general parameters. An empty list means closing can proceed. The year
// must exist in both STKPARGER and PARGER, the ORCPARGER row must exist, and its two transactions
// and two warehouses must be known to posting.
QStringList SlotClosing::setupProblems(kv::db::Connection& application, kv::db::Connection& invoicing,
                                       StockPosting& posting, const QString& workingYear)
{
    const Params year{{"ANO", workingYear}};
    if (!invoicing.scalar(QStringLiteral("SELECT ANO FROM STKPARGER WHERE ANO = :ANO"), year).isValid())
        return {QStringLiteral("<PARAMETROS GERAIS> ... INEXISTENTES")};
    const QString check = QStringLiteral("Verifique Parâmetros Gerais ...");
    const ClosingParameters parameters = ClosingParameters::read(application);
    if (!parameters.found)
        return {check};
    if (!posting.transaction(parameters.entryTransaction) || !posting.transaction(parameters.issueTransaction))
        return {QStringLiteral("Parametrização de Movimentos Inexistente ..."), check};
    if (!posting.warehouseExists(parameters.entryWarehouse))
        return {QStringLiteral("Parametrização de Armazém Produtos Acabados Inexistente ..."), check};
    if (!posting.warehouseExists(parameters.issueWarehouse))
        return {QStringLiteral("Parametrização de Armazém Matéria Prima Inexistente ..."), check};
    if (!invoicing.scalar(QStringLiteral("SELECT ANO FROM PARGER WHERE ANO = :ANO"), year).isValid())
        return {QStringLiteral("PARAMETROS GERAIS, Inexistentes")};
    // The stock document is numbered by the user's row: told before a
    // closing is typed, never after "Sim" has been answered to it.
    if (!posting.userExists())
        return {posting.unknownUserText()};
    return {};
}

// Lists this user's problem rows written by checkConsumptions, in ORDNRO and DETAIL order; the
// caller binds :WUtil.
QString SlotClosing::errorListSql()
{
    return QStringLiteral("SELECT * FROM ACTUALFECHOOF WHERE UTIL = :WUtil ORDER BY ORDNRO, DETAIL");
}

// Lists only rows not yet ticked, in the same order that orders() uses.
QString SlotClosing::workOrdersSql()
{
    return QStringLiteral("SELECT * FROM WORKORDFAB WHERE UTIL = :WUtil AND PRODUZ = 'N' "
                          "ORDER BY DATAENT, ANO, SEMANA, ORDNRO, SUBORC, DETAIL");
}

// All six key parts of one work row must be bound to list its consumption lines.
QString SlotClosing::workLinesSql()
{
    return QStringLiteral("SELECT * FROM WORKORDFABDET WHERE UTIL = :WUtil AND ANO = :ANO AND SEMANA = :SEMANA "
                          "AND ORDNRO = :ORDNRO AND SUBORC = :SUBORC AND DETAIL = :DETAIL ORDER BY WRK_DETAIL");
}

} // namespace kv::production
