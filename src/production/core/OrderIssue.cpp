/*
 * Runs the issue of production orders: open() builds a filter on ORDFABDET or ORDFABRICO from the
 * selection and opens the caller's dataset, and items() copies its rows into IssueItems in list
 * order. queue() hands those items to a PrintQueue on ORDFABIMPR, which writes numbered rows per
 * chosen copy while a per-item callback sets IMPR to 'S' on the item's slot. refusal() and
 * chosenCopies() decide whether a run may start and with which copies. The static readers supply
 * the parameter rows, calendar week, picture folder and look-up lists that the run's form shows.
 * The user's queue rows are removed again through emptyQueue().
 */
#include "production/core/OrderIssue.h"

#include "domain/CompanyCalendar.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <QDateTime>
#include <QTime>

namespace kv::production {

namespace {

// Midnight of the day; an upper bound built from the next day makes the whole last day fall below
// it.
QDateTime issueDayStart(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

} // namespace

// Function-local static, so it is built once and shared by every OrderIssue; it passes the table
// ORDFABIMPR and the columns ORDNRO, UTIL and VIA in the order PrintQueueTable takes them.
const kv::db::PrintQueueTable& OrderIssue::queueTable()
{
    static const kv::db::PrintQueueTable table{QStringLiteral("ORDFABIMPR"), QStringLiteral("ORDNRO"),
                                               QStringLiteral("UTIL"), QStringLiteral("VIA")};
    return table;
}

OrderIssue::OrderIssue(kv::db::Connection& application, QString user, IssueModel model)
    : m_db(application), m_user(std::move(user)), m_model(model)
{
}

// Detail also selects SEMANA and ENCNRO and sorts by week after year. PRODUZ = 'N' is always kept,
// so produced orders are never listed, even on a reprint.
QString OrderIssue::listSql(IssueModel model, const OrderIssueSelection& selection)
{
    const bool detail = model == IssueModel::Detail;
    QString sql = detail
                      ? QStringLiteral("SELECT ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ENCNRO, CLINRO, CLISIGLA, ARTIGO, "
                                       "DESIGNACAO, QUANTIDADE, UNVEND, DATAENT, DATAPROD, PRODUZ, IMPR "
                                       "FROM ORDFABDET WHERE ")
                      : QStringLiteral("SELECT ANO, ORDNRO, SUBORC, DETAIL, CLINRO, CLISIGLA, ARTIGO, DESIGNACAO, "
                                       "QUANTIDADE, UNVEND, DATAENT, DATAPROD, PRODUZ, IMPR FROM ORDFABRICO WHERE ");
    // Dates are whole days: each to-date's day is included.
    sql += QStringLiteral("CLINRO >= :WCliNro1 AND CLINRO <= :WCliNro2 AND ORDNRO >= :WDocNro1 AND ORDNRO <= :WDocNro2 "
                          "AND DATAENT >= :WDatEnt1 AND DATAENT < :WDatEnt2 "
                          "AND DATAPROD >= :WDatProd1 AND DATAPROD < :WDatProd2 "
                          "AND ARTIGO >= :WArtNro1 AND ARTIGO <= :WArtNro2 AND ");
    // On a reprint this condition is left out, so issued and unissued orders are listed together.
    if (!selection.reprint)
        sql += QStringLiteral("IMPR = 'N' AND ");
    sql += QStringLiteral("PRODUZ = 'N' ORDER BY DATAPROD, ");
    return sql
           + (detail ? QStringLiteral("ANO, SEMANA, ORDNRO, DETAIL, SUBORC")
                     : QStringLiteral("ANO, ORDNRO, DETAIL, SUBORC"));
}

// Customer, order and article ends are inclusive; each to-date is moved one day on. For example,
// toDelivery on the 10th gives WDatEnt2 as the 11th at 00:00, so a delivery at 17:30 on the 10th
// still passes the "<" test in listSql.
kv::db::Params OrderIssue::listParams(const OrderIssueSelection& s)
{
    return {{QStringLiteral("WCliNro1"), s.fromCustomer},
            {QStringLiteral("WCliNro2"), s.toCustomer},
            {QStringLiteral("WDocNro1"), s.fromOrder},
            {QStringLiteral("WDocNro2"), s.toOrder},
            {QStringLiteral("WDatEnt1"), issueDayStart(s.fromDelivery)},
            {QStringLiteral("WDatEnt2"), issueDayStart(s.toDelivery.addDays(1))},
            {QStringLiteral("WDatProd1"), issueDayStart(s.fromProduction)},
            {QStringLiteral("WDatProd2"), issueDayStart(s.toProduction.addDays(1))},
            {QStringLiteral("WArtNro1"), s.fromArticle},
            {QStringLiteral("WArtNro2"), s.toArticle}};
}

// Closing first lets the SQL and parameters be replaced on a dataset that is already open.
// Parameters are copied by name from listParams, so they match the placeholders of listSql.
void OrderIssue::open(kv::db::Dataset& list, IssueModel model, const OrderIssueSelection& selection)
{
    list.close();
    list.setSql(listSql(model, selection));
    const kv::db::Params params = listParams(selection);
    for (const QString& name : params.names())
        list.setParam(name, params.value(name));
    list.open();
}

// On an empty list first() fails and the vector comes back empty without next() being called.
// ORDFABRICO has no SEMANA, so week stays empty for ModelT; queue() then takes its week argument
// instead.
std::vector<IssueItem> OrderIssue::items(kv::db::Dataset& list, IssueModel model)
{
    std::vector<IssueItem> items;
    const bool detail = model == IssueModel::Detail;
    if (list.first()) {
        do {
            items.push_back({list.value(QStringLiteral("ANO")).toString(),
                             detail ? list.value(QStringLiteral("SEMANA")).toString() : QString(),
                             list.value(QStringLiteral("ORDNRO")).toLongLong(),
                             list.value(QStringLiteral("DETAIL")).toInt(),
                             list.value(QStringLiteral("SUBORC")).toInt()});
        } while (list.next());
    }
    return items;
}

// The model is checked before the copies. For example, model "X" with no copy chosen gets the
// model message, not the copies one.
std::optional<QString> OrderIssue::refusal(const QStringList& copies, const QString& productionModel)
{
    if (productionModel != QLatin1String("M") && productionModel != QLatin1String("T"))
        return QStringLiteral("Não há documentos de Ordens de Fabrico para o modelo de Ordens de Fabrico \"%1\" dos "
                              "Parâmetros Gerais: nenhuma Ordem de Fabrico foi emitida.")
            .arg(productionModel);
    if (copies.isEmpty())
        return QStringLiteral("Nenhuma Via do Documento seleccionada: nenhuma Ordem de Fabrico foi emitida.");
    return std::nullopt;
}

// The loop stops at the shorter of CopySlots and names, so a short name list simply leaves slots
// unused. A name is cut to 15 characters before the test, and a name of only spaces counts as
// empty even when its slot is ticked.
QStringList OrderIssue::chosenCopies(const QStringList& names,
                                     const std::array<bool, kv::db::PrintQueue::CopySlots>& ticked)
{
    QStringList copies;
    for (int slot = 0; slot < kv::db::PrintQueue::CopySlots && slot < names.size(); ++slot) {
        const QString name = names[slot].left(15);
        if (ticked[slot] && !name.trimmed().isEmpty())
            copies << name;
    }
    return copies;
}

// The numbers are joined with no separator: order 12, detail 3 and sub-quote 45 give "12345".
QString OrderIssue::itemKey(qint64 order, int detail, int subQuote)
{
    return QString::number(order) + QString::number(detail) + QString::number(subQuote);
}

int OrderIssue::queue(const std::vector<IssueItem>& items, const QStringList& copies, const QString& week,
                      const std::function<void(int, int, qint64)>& progress)
{
    // Columns and each row's values are built in the same order. Detail adds the item key as an
    // ORDFABRICO column. ModelT puts the `week` argument in every row, since ORDFABRICO items
    // carry no week.
    const bool detail = m_model == IssueModel::Detail;
    QStringList columns{QStringLiteral("ANO"), QStringLiteral("SEMANA"), QStringLiteral("ORDNRO"),
                        QStringLiteral("DETAIL"), QStringLiteral("SUBORC")};
    if (detail)
        columns << QStringLiteral("ORDFABRICO");
    std::vector<QVariantList> rows;
    rows.reserve(items.size());
    for (const IssueItem& item : items) {
        QVariantList row{item.year, detail ? item.week : week, item.order, item.detail, item.subQuote};
        if (detail)
            row << itemKey(item.order, item.detail, item.subQuote);
        rows.push_back(std::move(row));
    }
    // The mark covers the whole slot (every sub-quote), not only the item.
    // The order number is the customer order's, so the slot is found on the
    // order's key rather than by reading every order for ENCNRO.
    const QString mark = detail ? QStringLiteral("UPDATE ORDFABDET SET IMPR = 'S' WHERE ANO = :A AND SEMANA = :S AND "
                                                 "ORDNRO = :N AND DETAIL = :D")
                                : QStringLiteral("UPDATE ORDFABRICO SET IMPR = 'S' WHERE ANO = :A AND ORDNRO = :N AND "
                                                 "DETAIL = :D");
    // The queue covers only this user's rows of ORDFABIMPR. fillNumbered writes REGISTO and calls
    // the first callback per item with the connection it runs on; the second callback reports
    // progress with the item's order number.
    kv::db::PrintQueue queue(m_db, queueTable(), m_user);
    return queue.fillNumbered(
        QStringLiteral("REGISTO"), columns, rows, copies,
        [&](kv::db::Connection& db, std::size_t i) {
            // S is bound only for Detail, because only the ORDFABDET statement has :S.
            kv::db::Params p{{QStringLiteral("A"), items[i].year},
                             {QStringLiteral("N"), items[i].order},
                             {QStringLiteral("D"), items[i].detail}};
            if (detail)
                p.set(QStringLiteral("S"), items[i].week);
            db.exec(mark, p);
        },
        [&](int done, int total, std::size_t i) {
            if (progress)
                progress(done, total, items[i].order);
        });
}

// A temporary queue on the same table and user, so only this user's rows are emptied.
void OrderIssue::emptyQueue() { kv::db::PrintQueue(m_db, queueTable(), m_user).empty(); }

// Only the first row read is used. Each of the eight names is cut to 15 characters, as
// chosenCopies() cuts them. Empty names are still returned; nothing is returned only when the
// CODIGO 1 row is missing.
std::optional<QStringList> OrderIssue::copyNames(kv::db::Connection& application)
{
    const kv::db::NamedRows row(application.query(
        QStringLiteral("SELECT OFVIA1, OFVIA2, OFVIA3, OFVIA4, OFVIA5, OFVIA6, OFVIA7, OFVIA8 FROM ORCPARGER "
                       "WHERE CODIGO = 1")));
    if (row.isEmpty())
        return std::nullopt;
    QStringList names;
    for (int copy = 1; copy <= 8; ++copy)
        names << row[0][QStringLiteral("OFVIA%1").arg(copy)].toString().left(15);
    return names;
}

std::optional<std::pair<QString, QString>> OrderIssue::calendarWeek(kv::db::Connection& invoicing, const QDate& day)
{
    // The week text and weekday come from the invoicing database's calendar row for the day.
    const std::optional<kv::domain::CalendarRow> row = kv::domain::calendarDay(invoicing, day);
    if (!row)
        return std::nullopt;
    return std::make_pair(row->weekText(), row->weekday);
}

QString OrderIssue::customerListSql(bool byName)
{
    return byName ? QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES ORDER BY NOME")
                  : QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES ORDER BY CODIGO");
}

QString OrderIssue::articleListSql(bool byName)
{
    return byName ? QStringLiteral("SELECT CODIGO, DESIGNACAO, CORDES, TAMDES FROM ARTIGOSCLS ORDER BY DESIGNACAO")
                  : QStringLiteral("SELECT CODIGO, DESIGNACAO, CORDES, TAMDES FROM ARTIGOSCLS ORDER BY CODIGO");
}

bool OrderIssue::customisationParametersExist(kv::db::Connection& invoicing)
{
    // An invalid scalar is taken to mean that the row is missing.
    return invoicing.scalar(QStringLiteral("SELECT CODIGO FROM PARCUSTOM WHERE CODIGO = '1'")).isValid();
}

std::optional<QString> OrderIssue::pictureFolder(kv::db::Connection& invoicing, const QString& year)
{
    // When several rows match, only the first row's PATHFOTO is used.
    const kv::db::NamedRows row(
        invoicing.query(QStringLiteral("SELECT PATHFOTO FROM PARGER WHERE ANO = :A"), {{QStringLiteral("A"), year}}));
    if (row.isEmpty())
        return std::nullopt;
    return row[0][QStringLiteral("PATHFOTO")].toString();
}

} // namespace kv::production
