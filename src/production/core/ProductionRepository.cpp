/*
 * Reads and writes the production tables behind order generation: a per-user work list in
 * TEMPENCCLIDET, order slots in ORDFABDET, whole orders in ORDFABRICO, the generated order lines
 * in ORDFABENC, and planned-consumption rows in ORCCONSUMOS. Each method runs its statements on
 * the one connection it was given, so any transaction around several calls belongs to the caller.
 * lockOrderRow reads a slot under a row lock and returns the StoredOrderRow that mergeIntoOrderRow
 * takes. insertOrderRow and createConsumption write a new slot with its consumption, while
 * mergeIntoOrderRow and rewriteConsumption grow an existing one. Dates go in through
 * dateParameter, so an invalid date is stored as null.
 */
#include "production/core/ProductionRepository.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "quotes/reading/QuoteRow.h"

namespace kv::production {

namespace {

// The five-part slot key. Its names match OrderRowWhere, and otherWeekOfSlot reuses them with
// SEMANA excluded instead of matched.
kv::db::Params keyParams(const OrderRowKey& key)
{
    return {{"ANO", key.year},
            {"SEMANA", key.week},
            {"ORDNRO", key.orderNumber},
            {"SUBORC", key.subQuote},
            {"DETAIL", key.slot}};
}

const char* const OrderRowWhere =
    " WHERE ANO = :ANO AND SEMANA = :SEMANA AND ORDNRO = :ORDNRO AND SUBORC = :SUBORC AND DETAIL = :DETAIL";

// A work-list row is keyed by user and order line; the slot ticked on it is not part of the key.
kv::db::Params workListKey(const QString& user, const WorkListRow& row)
{
    return {
        {"UTIL", user}, {"ANO", row.year}, {"SEMANA", row.week}, {"ENCNRO", row.orderNumber}, {"DETAIL", row.detail}};
}

const char* const WorkListWhere =
    " WHERE UTIL = :UTIL AND ANO = :ANO AND SEMANA = :SEMANA AND ENCNRO = :ENCNRO AND DETAIL = :DETAIL";

} // namespace

// A valid date is sent as the local start of that day, and an invalid one as a null value.
QVariant dateParameter(const QDate& date) { return date.isValid() ? QVariant(date.startOfDay()) : QVariant(); }

// Text columns come back trimmed of surrounding spaces, and date columns are read as date-times of
// which only the date part is kept. NamedRows lets the columns be read by name.
OrderLine OrderLine::fromRow(const kv::db::QueryResult& rowsRead, std::size_t row)
{
    const kv::db::NamedRows rows(rowsRead);
    auto text = [&](const char* column) { return rows[row][QLatin1String(column)].toString().trimmed(); };
    auto number = [&](const char* column) { return rows[row][QLatin1String(column)].toDouble(); };
    auto integer = [&](const char* column) { return rows[row][QLatin1String(column)].toInt(); };
    auto date = [&](const char* column) { return rows[row][QLatin1String(column)].toDateTime().date(); };
    OrderLine l;
    l.year = text("ANO");
    l.week = text("SEMANA");
    l.orderNumber = integer("ENCNRO");
    l.detail = integer("DETAIL");
    l.quoteNumber = integer("ORCNRO");
    l.customer = integer("CLINRO");
    l.article = text("ARTIGO");
    l.designation = text("DESIGNACAO");
    l.salesUnit = text("UNVEND");
    l.compri = number("COMPRI");
    l.largur = number("LARGUR");
    l.altura = number("ALTURA");
    l.customerReference = text("VOSREF");
    l.quantity = number("QTDCAR");
    l.issued = date("DATEMI");
    l.delivery = date("DATAENTRG");
    l.production = date("DATAPROD");
    l.productionOrder = integer("ORDFAB");
    return l;
}

// Only a reference is kept, so the connection must outlive the repository.
ProductionRepository::ProductionRepository(kv::db::Connection& connection) : m_db(connection) {}

QString ProductionRepository::workListSql()
{
    // Rows come in year, week and order-number order, and by delivery date within one order.
    return QStringLiteral("SELECT * FROM TEMPENCCLIDET WHERE UTIL = :UTIL ORDER BY ANO, SEMANA, ENCNRO, DATENT");
}

void ProductionRepository::clearWorkList(const QString& user)
{
    // Clears only this user's rows, leaving other users' work lists in place.
    m_db.exec(QStringLiteral("DELETE FROM TEMPENCCLIDET WHERE UTIL = :UTIL"), {{"UTIL", user}});
}

void ProductionRepository::insertWorkListRow(const QString& user, const OrderLine& line)
{
    // Each new row is written with GERAR, FICTEC and OFNRO1 set to S, so it starts out marked for
    // generation with slot 1 ticked. The designation is cut to 40 characters, and the delivery
    // date goes into DATENT.
    m_db.exec(QStringLiteral("INSERT INTO TEMPENCCLIDET (UTIL, ANO, SEMANA, ENCNRO, DETAIL, ARTIGO, DESIGNACAO, "
                             "UNVEND, COMPRI, LARGUR, ALTURA, VOSREF, QTDCAR, DATEMI, DATENT, CLINRO, GERAR, FICTEC, "
                             "OFNRO1) VALUES (:UTIL, :ANO, :SEMANA, :ENCNRO, :DETAIL, :ARTIGO, :DESIGNACAO, :UNVEND, "
                             ":COMPRI, :LARGUR, :ALTURA, :VOSREF, :QTDCAR, :DATEMI, :DATENT, :CLINRO, 'S', 'S', 'S')"),
              {{"UTIL", user},
               {"ANO", line.year},
               {"SEMANA", line.week},
               {"ENCNRO", line.orderNumber},
               {"DETAIL", line.detail},
               {"ARTIGO", line.article},
               {"DESIGNACAO", line.designation.left(40)},
               {"UNVEND", line.salesUnit},
               {"COMPRI", line.compri},
               {"LARGUR", line.largur},
               {"ALTURA", line.altura},
               {"VOSREF", line.customerReference},
               {"QTDCAR", line.quantity},
               {"DATEMI", dateParameter(line.issued)},
               {"DATENT", dateParameter(line.delivery)},
               {"CLINRO", line.customer}});
}

std::vector<WorkListRow> ProductionRepository::workList(const QString& user)
{
    const kv::db::NamedRows r(m_db.query(workListSql(), {{"UTIL", user}}));
    std::vector<WorkListRow> rows;
    for (std::size_t i = 0; i < r.size(); ++i) {
        auto text = [&](const QString& column) { return r[i][column].toString().trimmed(); };
        WorkListRow w;
        w.year = text("ANO");
        w.week = text("SEMANA");
        w.orderNumber = r[i]["ENCNRO"].toInt();
        w.detail = r[i]["DETAIL"].toInt();
        w.article = text("ARTIGO");
        w.designation = text("DESIGNACAO");
        w.salesUnit = text("UNVEND");
        w.compri = r[i]["COMPRI"].toDouble();
        w.largur = r[i]["LARGUR"].toDouble();
        w.quantity = r[i]["QTDCAR"].toDouble();
        w.delivery = r[i]["DATENT"].toDateTime().date();
        w.customer = r[i]["CLINRO"].toInt();
        // Only an exact S marks the row for generation; anything else reads as false.
        w.generate = text("GERAR") == QLatin1String("S");
        // The loop runs while slot is still 0, so the lowest ticked OFNRO column wins. For
        // example, OFNRO3 and OFNRO4 both at S give slot 3; with none ticked slot stays 0.
        for (int slot = 1; slot <= 5 && w.slot == 0; ++slot)
            if (text(QStringLiteral("OFNRO%1").arg(slot)) == QLatin1String("S"))
                w.slot = slot;
        rows.push_back(w);
    }
    return rows;
}

void ProductionRepository::removeWorkListRow(const QString& user, const WorkListRow& row)
{
    // Deletes by the order-line key, whatever slot is ticked on the row.
    m_db.exec(QStringLiteral("DELETE FROM TEMPENCCLIDET") + QLatin1String(WorkListWhere), workListKey(user, row));
}

std::optional<StoredOrderRow> ProductionRepository::lockOrderRow(const OrderRowKey& key)
{
    // The dialect's row-lock clause holds the slot row until the caller's transaction ends.
    const kv::db::NamedRows r(m_db.query(
        QStringLiteral("SELECT ORCNRO, ARTIGO, QUANTIDADE, DATAENT, DATENT2, DATENT3, DATENT4, DATENT5, QTD1, QTD2, "
                       "QTD3, QTD4, QTD5 FROM ORDFABDET")
            + QLatin1String(OrderRowWhere) + kv::db::sql::rowLock(m_db.dialect()),
        keyParams(key)));
    // No row under the five-part key gives nullopt, which tells the caller the slot does not exist
    // yet.
    if (r.isEmpty())
        return std::nullopt;
    StoredOrderRow s;
    s.quoteNumber = r[0]["ORCNRO"].toInt();
    s.article = r[0]["ARTIGO"].toString().trimmed();
    s.quantity = r[0]["QUANTIDADE"].toDouble();
    s.firstDelivery = r[0]["DATAENT"].toDateTime().date();
    // Delivery 1 is DATAENT with QTD1, and delivery k for k from 2 to 5 is DATENTk with QTDk. So
    // index 0 of both arrays repeats the first delivery.
    for (int k = 0; k < 5; ++k) {
        s.deliveryQuantity[k] = r[0][QStringLiteral("QTD%1").arg(k + 1)].toDouble();
        s.deliveryDate[k] =
            r[0][k == 0 ? QStringLiteral("DATAENT") : QStringLiteral("DATENT%1").arg(k + 1)].toDateTime().date();
    }
    return s;
}

QString ProductionRepository::otherWeekOfSlot(const OrderRowKey& key)
{
    // MIN over no rows is NULL, which becomes an empty string. Otherwise the lowest other week
    // holding the same year, order, sub-quote and slot is returned.
    const QVariant week = m_db.scalar(
        QStringLiteral("SELECT MIN(SEMANA) FROM ORDFABDET WHERE ANO = :ANO AND ORDNRO = :ORDNRO AND SUBORC = :SUBORC "
                       "AND DETAIL = :DETAIL AND SEMANA <> :SEMANA"),
        keyParams(key));
    return week.isNull() ? QString() : week.toString();
}

void ProductionRepository::insertOrderRow(const OrderRowKey& key, const OrderLine& line,
                                          const kv::quotes::QuoteRow& quote, const QString& customerShortName,
                                          const QDate& issued, const QDate& delivery, const QString& productionWeek,
                                          double quantity, const ConsumptionPlan& plan)
{
    // The `delivery` argument fills DATAPROD and DATENT, and the line's own delivery date fills
    // DATAENT.
    kv::db::Params p = keyParams(key);
    p.set("ENCNRO", line.orderNumber);
    p.set("ORCNRO", line.quoteNumber);
    p.set("CLINRO", line.customer);
    p.set("CLISIGLA", customerShortName.left(15));
    p.set("ARTIGO", line.article);
    p.set("QUANTIDADE", quantity);
    p.set("DATAEMI", dateParameter(issued));
    p.set("DATAENT", dateParameter(line.delivery));
    p.set("DATAPROD", dateParameter(delivery));
    p.set("SEMANAPROD", productionWeek);
    p.set("UNVEND", line.salesUnit);
    p.set("NPLANOS", plan.sheets);
    p.set("DESIGNACAO", quote.text(QStringLiteral("DESIGN1")).left(40));
    p.set("DATENT", dateParameter(delivery));
    p.set("NROENT", plan.passes);
    // The sheet sizes and dimensions are copied from the quote columns of the same name.
    for (const char* column :
         {"PLNCOMPRIM1", "PLNLARGURA1", "PLNCOMPRIM2", "PLNLARGURA2", "COMPRIM", "LARGURA", "ALTURA"})
        p.set(QLatin1String(column), quote.number(QLatin1String(column)));
    // QUANTFINAL and QTD1 start at the quantity, with QTDPROD 0 and PRODUZ N. DATENT2 to DATENT5
    // take DATENT's date with zero quantities, which makes them free for mergeIntoOrderRow when
    // that date equals DATAENT.
    m_db.exec(
        QStringLiteral(
            "INSERT INTO ORDFABDET (ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ENCNRO, ORCNRO, CLINRO, CLISIGLA, ARTIGO, "
            "QUANTIDADE, DATAEMI, DATAENT, DATAPROD, SEMANAPROD, QTDPROD, UNVEND, PRODUZ, QUANTFINAL, OBSERV1, "
            "OBSERV2, "
            "OBSERV3, OBSERV4, MAQUETA, MODELO, DIAPOSITIVOS, FOTOLITOS, PROVAS, REPETICAO, REPETICAOALTER, "
            "CORTANTESIM, CORTANTENAO, CORTANTESIMALTER, FUNDOAUTO, FUNDOSEMIAUTO, TAMPA, COLAGEMLATERAL, "
            "COLAGEMCANTOS, COLAGEMDUPLA, PLASTICIZAR, IMPR, NPLANOS, DESIGNACAO, DATENT2, DATENT3, DATENT4, DATENT5, "
            "QTD1, QTD2, QTD3, QTD4, QTD5, QTDPLT1A, QTDPLT1B, QTDPLT2A, QTDPLT2B, QTDPLT3A, QTDPLT3B, QTDPLT4A, "
            "QTDPLT4B, QTDEXT1A, QTDEXT1B, QTDEXT2A, QTDEXT2B, QTDEXT3A, QTDEXT3B, QTDEXT4A, QTDEXT4B, FUNDO, CAIXA, "
            "TABULEIRO, AUTO_ARMAVEL, MANGA, PLNCOMPRIM1, PLNLARGURA1, PLNCOMPRIM2, PLNLARGURA2, COMPRIM, LARGURA, "
            "ALTURA, NROENT) VALUES (:ANO, :SEMANA, :ORDNRO, :SUBORC, :DETAIL, :ENCNRO, :ORCNRO, :CLINRO, :CLISIGLA, "
            ":ARTIGO, :QUANTIDADE, :DATAEMI, :DATAENT, :DATAPROD, :SEMANAPROD, 0, :UNVEND, 'N', :QUANTIDADE, '', '', "
            "'', '', '', '', '', '', '', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', :NPLANOS, "
            ":DESIGNACAO, :DATENT, :DATENT, :DATENT, :DATENT, :QUANTIDADE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
            "0, 0, 0, 0, 0, 0, 'N', 'N', 'N', 'N', 'N', :PLNCOMPRIM1, :PLNLARGURA1, :PLNCOMPRIM2, :PLNLARGURA2, "
            ":COMPRIM, :LARGURA, :ALTURA, :NROENT)"),
        p);
}

void ProductionRepository::mergeIntoOrderRow(const OrderRowKey& key, const StoredOrderRow& stored, double added,
                                             double sheets, const QDate& delivery)
{
    kv::db::Params p = keyParams(key);
    p.set("ADDED", added);
    p.set("NPLANOS", sheets);
    QString deliveries;
    // A delivery 2 to 5 dated as the first one is free, unless it holds a
    // quantity: a merged line delivered on the first delivery's date stays
    // apart by its quantity. The merged line takes the first free one; the
    // deliveries after it are left as they are (free ones already read as
    // free; a used one after a gap keeps its date and quantity). With none
    // free only the quantity grows.
    for (int k = 2; k <= 5; ++k) {
        // For example, with DATENT2 at the first date holding QTD2 500 and DATENT3 at the first
        // date holding 0, delivery 3 is taken: DATENT3 gets the new date and QTD3 gets the added
        // quantity.
        if (stored.deliveryDate[k - 1] != stored.firstDelivery || stored.deliveryQuantity[k - 1] != 0.0)
            continue;
        deliveries = QStringLiteral(", DATENT%1 = :DATENT, QTD%1 = :ADDED").arg(k);
        p.set("DATENT", dateParameter(delivery));
        break;
    }
    // QUANTIDADE and QUANTFINAL grow by the same amount, with an empty value counting as 0.
    // NPLANOS is replaced and not added to, so `sheets` must already be the merged slot's whole
    // count.
    m_db.exec(QStringLiteral("UPDATE ORDFABDET SET QUANTIDADE = COALESCE(QUANTIDADE, 0) + :ADDED, "
                             "QUANTFINAL = COALESCE(QUANTFINAL, 0) + :ADDED, NPLANOS = :NPLANOS")
                  + deliveries + QLatin1String(OrderRowWhere),
              p);
}

void ProductionRepository::createConsumption(const OrderRowKey& key, const QDate& delivery, const ConsumptionPlan& plan)
{
    // Rows under the key of a new order item were left by an order that is
    // gone: they make way for the item's own.
    m_db.exec(QStringLiteral("DELETE FROM ORCCONSUMOS WHERE ANO = :ANO AND CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO "
                             "AND ENCDETAIL = :ENCDETAIL"),
              {{"ANO", key.year}, {"CODIGO", key.orderNumber}, {"SUBCODIGO", key.subQuote}, {"ENCDETAIL", key.slot}});
    for (const ConsumptionRow& row : plan.rows) {
        // Each plan row becomes one ORCCONSUMOS row, numbered by its cost line's DETAIL. ENTRADA
        // is always 1, and DESIGN is cut to 40 characters.
        kv::db::Params k{{"ANO", key.year},
                         {"CODIGO", key.orderNumber},
                         {"SUBCODIGO", key.subQuote},
                         {"ENCDETAIL", key.slot},
                         {"DETAIL", row.detail}};
        k.set("TIPOTABELA", row.tableType);
        k.set("CODTAB", row.tableCode);
        k.set("DESIGN", row.designation.left(40));
        k.set("UNIDADE", row.unit);
        k.set("TIPOCUSTO", row.costClass);
        k.set("QTDAPROV", row.quantity);
        k.set("NROPASSAGENS", row.passes);
        k.set("PRDHOR", row.factor);
        k.set("ACERTO", row.makeReady);
        k.set("CONSUMO", row.consumption);
        k.set("SUPIMPRESS", row.printedSurface);
        k.set("DATAENT", dateParameter(delivery));
        k.set("ARTIGO", row.article);
        m_db.exec(QStringLiteral("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, "
                                 "CODTAB, DESIGN, UNIDADE, TIPOCUSTO, QTDAPROV, NROPASSAGENS, PRDHOR, ACERTO, CONSUMO, "
                                 "SUPIMPRESS, DATAENT, ARTIGO, ENTRADA) VALUES (:ANO, :CODIGO, :SUBCODIGO, :ENCDETAIL, "
                                 ":DETAIL, :TIPOTABELA, :CODTAB, :DESIGN, :UNIDADE, :TIPOCUSTO, :QTDAPROV, "
                                 ":NROPASSAGENS, :PRDHOR, :ACERTO, :CONSUMO, :SUPIMPRESS, :DATAENT, :ARTIGO, 1)"),
                  k);
    }
}

void ProductionRepository::rewriteConsumption(const OrderRowKey& key, const ConsumptionPlan& plan)
{
    // Only quantities, passes, productivity, make-ready and consumption are replaced. A plan row
    // whose DETAIL has no stored row is not created, and stored rows missing from the plan are
    // left as they are.
    for (const ConsumptionRow& row : plan.rows)
        m_db.exec(QStringLiteral("UPDATE ORCCONSUMOS SET QTDAPROV = :QTDAPROV, NROPASSAGENS = :NROPASSAGENS, "
                                 "PRDHOR = :PRDHOR, ACERTO = :ACERTO, CONSUMO = :CONSUMO WHERE ANO = :ANO AND "
                                 "CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO AND ENCDETAIL = :ENCDETAIL AND "
                                 "DETAIL = :DETAIL"),
                  {{"ANO", key.year},
                   {"CODIGO", key.orderNumber},
                   {"SUBCODIGO", key.subQuote},
                   {"ENCDETAIL", key.slot},
                   {"DETAIL", row.detail},
                   {"QTDAPROV", row.quantity},
                   {"NROPASSAGENS", row.passes},
                   {"PRDHOR", row.factor},
                   {"ACERTO", row.makeReady},
                   {"CONSUMO", row.consumption}});
}

bool ProductionRepository::lineRecorded(const QString& year, int orderNumber, int lineDetail)
{
    // A found row gives a valid value, so any ORDFABENC row for the order line counts as recorded.
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM ORDFABENC WHERE ANO = :ANO AND ENCNRO = :ENCNRO AND ENCDETAIL = :DETAIL"),
                {{"ANO", year}, {"ENCNRO", orderNumber}, {"DETAIL", lineDetail}})
        .isValid();
}

void ProductionRepository::recordLine(const OrderLine& line, int slot, const QString& user, const QDate& date)
{
    // ORDNRO takes the order number just as ENCNRO does, and DETAIL records the slot the line went
    // into.
    m_db.exec(QStringLiteral("INSERT INTO ORDFABENC (ANO, ENCNRO, ENCDETAIL, SEMANA, ORDNRO, DETAIL, UTIL, DATAGER) "
                             "VALUES (:ANO, :ENCNRO, :ENCDETAIL, :SEMANA, :ENCNRO, :DETAIL, :UTIL, :DATAGER)"),
              {{"ANO", line.year},
               {"ENCNRO", line.orderNumber},
               {"ENCDETAIL", line.detail},
               {"SEMANA", line.week},
               {"DETAIL", slot},
               {"UTIL", user},
               {"DATAGER", dateParameter(date)}});
}

bool ProductionRepository::modelTRowExists(const QString& year, int orderNumber, int subQuote, int lineDetail)
{
    // True when ORDFABRICO already holds this year, order, sub-quote and line; no other column is
    // checked.
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM ORDFABRICO WHERE ANO = :ANO AND ORDNRO = :ORDNRO AND SUBORC = :SUBORC "
                               "AND DETAIL = :DETAIL"),
                {{"ANO", year}, {"ORDNRO", orderNumber}, {"SUBORC", subQuote}, {"DETAIL", lineDetail}})
        .isValid();
}

void ProductionRepository::insertModelTRow(const OrderLine& line, int subQuote, const kv::quotes::QuoteRow& quote,
                                           const QString& customerShortName, const QDate& issued, const QDate& delivery,
                                           double quantity)
{
    // The row starts with QTDPROD 0 and PRODUZ and ACTSTK at N. ProductionClosing later sets
    // PRODUZ to S on closing and ACTSTK to S once the stock is posted. DESIGNACAO comes from the
    // quote's DESIGN1, cut to 40 characters.
    m_db.exec(QStringLiteral("INSERT INTO ORDFABRICO (ANO, ORDNRO, SUBORC, DETAIL, ORCNRO, CLINRO, CLISIGLA, ARTIGO, "
                             "DESIGNACAO, QUANTIDADE, UNVEND, DATAEMI, DATAENT, QTDPROD, PRODUZ, ACTSTK, IMPR) VALUES "
                             "(:ANO, :ORDNRO, :SUBORC, :DETAIL, :ORCNRO, :CLINRO, :CLISIGLA, :ARTIGO, :DESIGNACAO, "
                             ":QUANTIDADE, :UNVEND, :DATAEMI, :DATAENT, 0, 'N', 'N', 'N')"),
              {{"ANO", line.year},
               {"ORDNRO", line.orderNumber},
               {"SUBORC", subQuote},
               {"DETAIL", line.detail},
               {"ORCNRO", line.quoteNumber},
               {"CLINRO", line.customer},
               {"CLISIGLA", customerShortName.left(15)},
               {"ARTIGO", line.article},
               {"DESIGNACAO", quote.text(QStringLiteral("DESIGN1")).left(40)},
               {"QUANTIDADE", quantity},
               {"UNVEND", line.salesUnit},
               {"DATAEMI", dateParameter(issued)},
               {"DATAENT", dateParameter(delivery)}});
}

} // namespace kv::production
