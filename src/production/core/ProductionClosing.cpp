/*
 * Closes production orders as two-database operations. Step 1 runs on the application database: it
 * rewrites the order row only if the row is still as the list read it, then raises the
 * planned-consumption lines. Step 2 posts the order's stock movements into one document on the
 * invoicing database, and step 3 marks a whole order's stock posted. encode packs each order into
 * a QVariantMap that every later step reads back through orderKey, orderCondition and
 * decodeMovement, including undo and recovery in another process. run first finishes what was left
 * pending and checks the user, then closes the orders one after another. An order met changed
 * elsewhere or busy is reported and skipped; any other unfinished result stops the run.
 */
#include "production/core/ProductionClosing.h"

#include "platform/db/NamedRows.h"
#include "platform/db/DbError.h"
#include "platform/db/RowRewrite.h"
#include "platform/db/SqlDialect.h"
#include "platform/text/NumberText.h"

#include <stdexcept>

namespace kv::production {
namespace {

using kv::db::Connection;
using kv::db::DbError;
using kv::db::TwoDatabaseOperation;

// Step 1 found the order other than the list showed it: another
// workstation closed it, or registered a partial closing of it, first.
class ClosedElsewhere : public std::runtime_error {
public:
    ClosedElsewhere(bool isClosed, double madeNow)
        : std::runtime_error("closed elsewhere"), closed(isClosed), produced(madeNow)
    {
    }
    bool closed; // closed (or gone); otherwise still open with `produced` made
    // The QTDPROD read back when the order is still open; 0 when it is closed or gone.
    double produced;
};

// postMovements makes at most this many attempts when it meets a constraint clash; the clash on
// the fifth attempt is rethrown.
constexpr int ClashRetries = 5;

// The map is the pending record, so its keys tie together every step that reads it back. "model"
// is "T" only for WholeOrders, which is what wholeOrders tests. "document" is the run's document
// so far, and 0 makes postMovements take a new one. Movement dates go in as ISO text so that
// decodeMovement can parse them.
QVariantMap encode(const ClosingOrder& order, const ClosingSettings& settings, bool consumptionYear, int document)
{
    QVariantList consumptions;
    for (const ClosingConsumption& c : order.consumptions)
        consumptions << QVariantMap{{"line", c.line}, {"article", c.article}, {"quantity", c.quantity}};
    QVariantList movements;
    for (const StockMovement& m : order.movements)
        movements << QVariantMap{{"article", m.article},
                                 {"quantity", m.quantity},
                                 {"transaction", m.transaction},
                                 {"warehouse", m.warehouse},
                                 {"customer", m.customer},
                                 {"order", m.order},
                                 {"date", m.date.toString(Qt::ISODate)}};
    return {{"model", settings.model == ClosingModel::WholeOrders ? "T" : "D"},
            {"user", settings.user},
            {"workingYear", settings.workingYear},
            {"year", order.year},
            {"week", order.week},
            {"order", order.orderNumber},
            {"subQuote", order.subQuote},
            {"detail", order.detail},
            {"produced", order.produced},
            {"consumptionYear", consumptionYear},
            {"consumptions", consumptions},
            {"movements", movements},
            {"document", document}};
}

bool wholeOrders(const QVariantMap& data) { return data.value("model").toString() == QLatin1String("T"); }

// The parameter names match orderCondition. SEMANA is set only for slots, because the ORDFABRICO
// condition does not name it.
kv::db::Params orderKey(const QVariantMap& data)
{
    kv::db::Params key{{"ANO", data.value("year").toString()},
                       {"ORDNRO", data.value("order").toInt()},
                       {"SUBORC", data.value("subQuote").toInt()},
                       {"DETAIL", data.value("detail").toInt()}};
    if (!wholeOrders(data))
        key.set(QStringLiteral("SEMANA"), data.value("week").toString());
    return key;
}

QString orderCondition(const QVariantMap& data)
{
    return wholeOrders(data)
               ? QStringLiteral("ANO = :ANO AND ORDNRO = :ORDNRO AND SUBORC = :SUBORC AND DETAIL = :DETAIL")
               : QStringLiteral("ANO = :ANO AND SEMANA = :SEMANA AND ORDNRO = :ORDNRO AND SUBORC = :SUBORC AND "
                                "DETAIL = :DETAIL");
}

// Raises (sign 1) or lowers (sign -1) the planned-consumption lines.
void changeConsumed(Connection& app, const QVariantMap& data, double sign)
{
    // ORCCONSUMOS lines are keyed by year only when the constructor found an ANO column there.
    const QString year = data.value("consumptionYear").toBool() ? QStringLiteral(" AND ANO = :ANO") : QString();
    for (const QVariant& item : data.value("consumptions").toList()) {
        const QVariantMap c = item.toMap();
        kv::db::Params params{
            {"Q", sign * c.value("quantity").toDouble()},  {"CODIGO", data.value("order").toInt()},
            {"SUBCODIGO", data.value("subQuote").toInt()}, {"ENCDETAIL", data.value("detail").toInt()},
            {"DETAIL", c.value("line").toInt()},           {"ARTIGO", c.value("article").toString()}};
        if (!year.isEmpty())
            params.set(QStringLiteral("ANO"), data.value("year").toString());
        // COALESCE makes an empty CONSUMIDO count as 0. With sign -1 the same quantity is taken
        // off, so undo exactly reverses a close: for example, quantity 12 gives :Q = -12. A
        // consumption whose line or article matches no row changes nothing.
        app.exec(QStringLiteral("UPDATE ORCCONSUMOS SET CONSUMIDO = COALESCE(CONSUMIDO, 0) + :Q WHERE CODIGO = :CODIGO "
                                "AND SUBCODIGO = :SUBCODIGO AND ENCDETAIL = :ENCDETAIL AND DETAIL = :DETAIL AND "
                                "ARTIGO = :ARTIGO")
                     + year,
                 params);
    }
}

// The order's changes, written over the order row only as the list read it
// (still open, and of a slot still with what the list found produced): only
// the first workstation to close it meets that.
void closeOrder(Connection& app, const ClosingOrder& order, const QVariantMap& data)
{
    const kv::db::Params key = orderKey(data);
    kv::db::RowRewrite rewrite;
    const bool whole = wholeOrders(data);
    // Whole orders are closed in ORDFABRICO, and slots are closed in ORDFABDET, whose key also
    // carries SEMANA.
    rewrite.table = whole ? QStringLiteral("ORDFABRICO") : QStringLiteral("ORDFABDET");
    for (const QString& column : key.names())
        rewrite.key.emplace_back(column, key.value(column));
    // No quantity produced yet reads as 0.
    rewrite.rule = kv::db::StoredRule::AsUserReadsMissingZero;
    if (whole) {
        rewrite.readAndWrite(QStringLiteral("PRODUZ"), QStringLiteral("N"), QStringLiteral("S"));
    } else {
        // Held with the row on PostgreSQL (SQLite's write transaction holds the database already).
        const double quantity = app.scalar(QStringLiteral("SELECT QUANTFINAL FROM ORDFABDET WHERE ")
                                               + orderCondition(data) + kv::db::sql::rowLock(app.dialect()),
                                           key)
                                    .toDouble();
        // For example, with 400 listed and 600 typed against a QUANTFINAL of 1000, QTDPROD becomes
        // 1000 and PRODUZ becomes S. With 300 typed, QTDPROD becomes 700 and PRODUZ stays N unless
        // the order was ticked.
        const double produced = order.listedProduced + order.produced;
        rewrite.readAndWrite(QStringLiteral("QTDPROD"), order.listedProduced, produced);
        rewrite.readAndWrite(QStringLiteral("PRODUZ"), QStringLiteral("N"),
                             order.ticked || produced >= quantity ? QStringLiteral("S") : QStringLiteral("N"));
    }
    try {
        kv::db::rewriteRow(app, rewrite);
    } catch (const DbError& error) {
        // Only a Changed or NotFound error means the guard failed. Any other database error goes
        // up unchanged.
        if (error.kind() != DbError::Kind::Changed && error.kind() != DbError::Kind::NotFound)
            throw;
        // ORDFABRICO rows carry no produced count here, so whole orders report 0.
        const QString produced = whole ? QStringLiteral("0") : QStringLiteral("COALESCE(QTDPROD, 0)");
        const kv::db::NamedRows now(
            app.query(QStringLiteral("SELECT PRODUZ, %1 AS FEITO FROM %2 WHERE ").arg(produced, rewrite.table)
                          + orderCondition(data),
                      key));
        // A vanished row and a PRODUZ other than N both count as closed. Otherwise the order is
        // still open and FEITO is what the other workstation registered.
        const bool closed = now.isEmpty() || now[0]["PRODUZ"].toString() != QLatin1String("N");
        throw ClosedElsewhere(closed, closed ? 0.0 : now[0]["FEITO"].toDouble());
    }
    // Consumption is raised only after the rewrite succeeded, so an order skipped by
    // ClosedElsewhere leaves ORCCONSUMOS untouched.
    changeConsumed(app, data, 1);
}

StockMovement decodeMovement(const QVariantMap& m)
{
    // The fields are listed in StockMovement's member order, and an unreadable date string gives
    // an invalid QDate.
    return {m.value("article").toString(),
            m.value("quantity").toDouble(),
            m.value("transaction").toInt(),
            m.value("warehouse").toInt(),
            m.value("customer").toInt(),
            m.value("order").toInt(),
            QDate::fromString(m.value("date").toString(), Qt::ISODate)};
}

// Step 2: the order's movements in one document. A key clash with another
// workstation writing the same document rolls the order's movements back to
// the savepoint and takes the line numbers again.
int postMovements(Connection& inv, const TwoDatabaseOperation& operation)
{
    const QVariantMap& data = operation.data;
    const QVariantList movements = data.value("movements").toList();
    // With no movements no document is taken and 0 is returned, so the caller keeps the run's
    // current document.
    if (movements.isEmpty())
        return 0;
    const QString year = data.value("workingYear").toString();
    // The cost method is read once and used by every attempt.
    StockPosting posting(inv, data.value("user").toString(), year, StockPosting::costMethodOf(inv, year));
    for (int attempt = 1;; ++attempt) {
        try {
            kv::db::Transaction savepoint(inv);
            int document = data.value("document").toInt();
            // A document of 0 is seen only before the run has written any movement. The user is
            // checked and a document number is taken inside the savepoint, so a clash also gives
            // that number back.
            if (document == 0) {
                if (!posting.userExists())
                    throw kv::db::TwoDatabaseRefusal(posting.unknownUserText());
                document = posting.takeDocument();
            }
            // Line numbers are read again on each attempt, so a retry continues after whatever the
            // other workstation wrote.
            int line = posting.nextLine(document);
            for (const QVariant& m : movements)
                posting.post(document, line++, decodeMovement(m.toMap()));
            savepoint.commit();
            return document;
        } catch (const DbError& error) {
            // A NotFound during posting becomes a refusal carrying the error's text. Every other
            // kind except a constraint clash is rethrown at once.
            if (error.kind() == DbError::Kind::NotFound)
                throw kv::db::TwoDatabaseRefusal(error.text());
            if (error.kind() != DbError::Kind::Constraint || attempt == ClashRetries)
                throw;
        }
    }
}

// Reverses step 1. A whole order is set back to PRODUZ N. A slot loses the quantity typed and is
// reopened, even when the close had left it at N. The consumption is then lowered by what
// closeOrder added.
void undoClosing(Connection& app, const TwoDatabaseOperation& operation, const QString&)
{
    const QVariantMap& data = operation.data;
    kv::db::Params key = orderKey(data);
    if (wholeOrders(data)) {
        app.exec(QStringLiteral("UPDATE ORDFABRICO SET PRODUZ = 'N' WHERE ") + orderCondition(data), key);
    } else {
        key.set(QStringLiteral("P"), data.value("produced").toDouble());
        app.exec(QStringLiteral("UPDATE ORDFABDET SET QTDPROD = COALESCE(QTDPROD, 0) - :P, PRODUZ = 'N' WHERE ")
                     + orderCondition(data),
                 key);
    }
    changeConsumed(app, data, -1);
}

// Only ORDFABRICO has the ACTSTK marker, so step 3 does nothing for slots.
void markStockPosted(Connection& app, const TwoDatabaseOperation& operation)
{
    if (wholeOrders(operation.data))
        app.exec(QStringLiteral("UPDATE ORDFABRICO SET ACTSTK = 'S' WHERE ") + orderCondition(operation.data),
                 orderKey(operation.data));
}

} // namespace

// The name under which pending operations are stored and later matched to this kind on recovery.
QString ProductionClosing::kindName() { return QStringLiteral("PRODUCAO.FECHO"); }

kv::db::TwoDatabaseKind ProductionClosing::kind()
{
    return {kindName(),
            kv::db::role::application(),
            kv::db::role::invoicing(),
            [](Connection& inv, const TwoDatabaseOperation& operation) { postMovements(inv, operation); },
            undoClosing,
            markStockPosted};
}

ProductionClosing::ProductionClosing(const kv::db::TwoDatabaseKinds& known,
                                     std::shared_ptr<kv::db::Connection> application,
                                     std::shared_ptr<kv::db::Connection> invoicing, ClosingSettings settings,
                                     kv::notify::MessageSink& messages)
    : m_kinds(known), m_application(std::move(application)), m_invoicing(std::move(invoicing)),
      m_settings(std::move(settings)), m_messages(messages)
{
    // The class's own copy of the kind differs only in its second step, which records the document
    // in m_lastDocument for run to read.
    kv::db::TwoDatabaseKind own = kind();
    // The run's own closings tell it the document their movements went into.
    own.secondStep = [this](Connection& inv, const TwoDatabaseOperation& operation) {
        if (const int document = postMovements(inv, operation))
            m_lastDocument = document;
    };
    m_kinds.add(std::move(own));
    // Checked once per instance, then passed to every order through encode.
    m_consumptionYear = m_application->columnExists(QStringLiteral("ORCCONSUMOS"), QStringLiteral("ANO"));
}

kv::db::TwoDatabaseWork ProductionClosing::work()
{
    // Each call builds a new work over this instance's kinds, with each connection bound to its
    // role.
    return kv::db::TwoDatabaseWork(
        m_kinds, {{kv::db::role::application(), m_application}, {kv::db::role::invoicing(), m_invoicing}});
}

bool ProductionClosing::finishPending()
{
    bool finished = true;
    for (const kv::db::TwoDatabaseResult& result : work().recover()) {
        // Every result is still looked at after a pending one, so all of their messages are shown.
        finished = finished && result.status != kv::db::TwoDatabaseResult::Status::Pending;
        if (result.message.isEmpty())
            continue;
        // A closing left pending earlier and finished now is told as it was promised.
        if (result.status == kv::db::TwoDatabaseResult::Status::Done)
            m_messages.information(result.message);
        else
            m_messages.error(result.message);
    }
    return finished;
}

ClosingOutcome ProductionClosing::run(const std::vector<ClosingOrder>& orders, const std::function<void(int)>& progress,
                                      const std::function<void(int)>& working)
{
    ClosingOutcome outcome;
    // Stays true until the loop ends, so every early return reports a stopped run.
    outcome.stopped = true;
    if (!finishPending())
        return outcome;
    // Built only to check that the user exists, so it gets no cost method.
    StockPosting posting(*m_invoicing, m_settings.user, m_settings.workingYear, {});
    if (!posting.userExists()) {
        m_messages.fail(posting.unknownUserText());
        return outcome;
    }
    kv::db::TwoDatabaseWork twoDatabases = work();
    int done = 0;
    for (const ClosingOrder& order : orders) {
        if (working)
            working(order.orderNumber);
        // Passing outcome.document makes every order after the first one with movements post into
        // the same document.
        const QVariantMap data = encode(order, m_settings, m_consumptionYear, outcome.document);
        // Reset so that an order without movements leaves outcome.document as it was.
        m_lastDocument = 0;
        kv::db::TwoDatabaseResult result;
        try {
            result = twoDatabases.run(kindName(), QStringLiteral("Fecho da O.F. %1").arg(order.orderNumber),
                                      m_settings.user, [&](Connection& app) {
                                          closeOrder(app, order, data);
                                          return data;
                                      });
        } catch (const ClosedElsewhere& elsewhere) {
            if (elsewhere.closed)
                m_messages.information(
                    QStringLiteral("A O.F. %1 já foi fechada noutro posto de trabalho.").arg(order.orderNumber));
            else
                m_messages.information(
                    QStringLiteral("A O.F. %1 continua aberta, mas foi registada produção nela noutro posto de "
                                   "trabalho (produzida agora: %2): nada foi lançado aqui para esta O.F.. Veja na "
                                   "lista o que falta produzir e confirme de novo.")
                        .arg(order.orderNumber)
                        .arg(kv::text::plain(elsewhere.produced)));
            ++outcome.skipped;
            // Marking the skipped order Done lets the loop go on. The result's id is not set from
            // a run here, so the order counts as skipped and not as closed.
            result.status = kv::db::TwoDatabaseResult::Status::Done;
        } catch (const DbError& error) {
            // Only Busy, meaning the order was held past the allowed wait, is reported and
            // skipped. Every other database error leaves run.
            if (error.kind() != DbError::Kind::Busy)
                throw;
            // Another workstation holds the order past the wait allowed.
            m_messages.information(QStringLiteral("A O.F. %1 está em uso noutro posto de trabalho: nada foi lançado "
                                                  "para ela. Tente de novo daqui a pouco.")
                                       .arg(order.orderNumber));
            ++outcome.skipped;
            result.status = kv::db::TwoDatabaseResult::Status::Done;
        }
        // Any other unfinished result ends the run with its message, with the orders closed so far
        // counted.
        if (result.status != kv::db::TwoDatabaseResult::Status::Done) {
            m_messages.fail(result.message);
            return outcome;
        }
        if (!result.id.isEmpty())
            ++outcome.closed;
        if (m_lastDocument != 0)
            outcome.document = m_lastDocument;
        ++done;
        if (progress)
            progress(done * 100 / static_cast<int>(orders.size()));
    }
    outcome.stopped = false;
    return outcome;
}

} // namespace kv::production
