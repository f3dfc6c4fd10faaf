/*
 * Turns open customer order lines of the invoicing database into production order rows of the
 * application database, one line at a time. openLines selects the lines within the user's limits,
 * and buildWorkList copies them into that user's work list, once per line key. generate then walks
 * the list, and generateRow checks each row: a chosen slot, the line still existing and not yet
 * generated, a calendar week, a known customer and a quote. It then runs a two-database work whose
 * first step records the line, plans consumption and inserts or merges order rows, and whose
 * second step, built in kind(), marks the invoicing line with ORDFAB. Quotes are read once per run
 * and cached by number; failures are counted, and lines found generated elsewhere are reported
 * together at the end.
 */
#include "production/core/OrderGeneration.h"

#include "customers/core/CustomerRecord.h"
#include "domain/CompanyCalendar.h"
#include "platform/db/Connection.h"
#include "platform/db/TwoDatabaseWork.h"
#include "platform/notify/MessageSink.h"
#include "production/core/PlannedConsumption.h"
#include "calculation/CostTables.h"
#include "quotes/reading/QuoteReader.h"

#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace kv::production {

namespace {

// A work-list row that cannot be generated as it stands; nothing of it is kept.
class RowRefused : public std::runtime_error {
public:
    // The text is kept as a QString besides the std::string the base class holds, so failRow can
    // report it unchanged.
    explicit RowRefused(const QString& text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

// Another workstation generated the line since it was read.
class AlreadyRecorded : public std::runtime_error {
public:
    // Thrown inside the first step when the line's record appears between the early check and the
    // transaction; the catch then marks the line and drops it from the list.
    AlreadyRecorded() : std::runtime_error("recorded") {}
};

// Sets ORDFAB to the line's own order number (the same :ENCNRO parameter is bound twice), which
// takes the line out of openLinesSql, whose filter is COALESCE(ORDFAB, 0) < 1. It is used both by
// markLine and by the second step of kind().
void writeMark(kv::db::Connection& invoicing, const QString& year, const QString& week, int order, int detail)
{
    invoicing.exec(QStringLiteral("UPDATE ENCCLIDET SET ORDFAB = :ENCNRO WHERE ANO = :ANO AND SEMANA = :SEMANA AND "
                                  "ENCNRO = :ENCNRO AND DETAIL = :DETAIL"),
                   {{"ANO", year}, {"SEMANA", week}, {"ENCNRO", order}, {"DETAIL", detail}});
}

// The sub-quote factor of each row read: its first quantity over the base
// quote's, 1 for the base, for a base of 0 and for a factor of 0.
double subQuoteFactor(const std::vector<kv::quotes::QuoteRow>& rows, const kv::quotes::QuoteRow& row)
{
    if (row.subQuote() == 0)
        return 1.0;
    // When several rows have sub-quote 0, the last one read gives the base. Example: a base
    // QTDORC1 of 500 and a row's 1000 give a factor of 2, so a work-list quantity of 300 becomes
    // 600.
    double base = 0.0;
    for (const kv::quotes::QuoteRow& r : rows)
        if (r.subQuote() == 0)
            base = r.number(QStringLiteral("QTDORC1"));
    if (base == 0.0)
        return 1.0;
    const double factor = row.number(QStringLiteral("QTDORC1")) / base;
    return factor == 0.0 ? 1.0 : factor;
}

// The line's name in the user's language, shared by every failure message and by the list of lines
// generated elsewhere.
QString lineName(int order, int detail) { return QStringLiteral("encomenda %1, linha %2").arg(order).arg(detail); }

// What the planning of a row says, held while its transaction is open (no
// box waits on the user with the tables locked) and told once the row is
// stored; a row rolled back, or tried again, drops what it said.
class HeldMessages : public kv::notify::MessageSink {
public:
    // Each call is only stored in order; nothing reaches the real sink until tellTo.
    void beep() override { m_said.push_back({Said::Beep, {}}); }
    void error(const QString& text) override { m_said.push_back({Said::Error, text}); }
    void information(const QString& text) override { m_said.push_back({Said::Information, text}); }
    void clear() { m_said.clear(); }
    // Replays what was said in the order it was said, once the row's work has returned.
    void tellTo(kv::notify::MessageSink& sink) const
    {
        for (const auto& [kind, text] : m_said)
            switch (kind) {
            case Said::Beep: sink.beep(); break;
            case Said::Error: sink.error(text); break;
            case Said::Information: sink.information(text); break;
            }
    }

private:
    enum class Said { Beep, Error, Information };
    std::vector<std::pair<Said, QString>> m_said;
};

} // namespace

// m_repository works on the application connection outside any row's transaction; the first step
// builds its own repository on the connection it is handed.
OrderGeneration::OrderGeneration(kv::db::Connection& application, kv::db::Connection& invoicing,
                                 kv::db::TwoDatabaseWork& work, kv::notify::MessageSink& messages,
                                 GenerationSettings settings)
    : m_application(application), m_invoicing(invoicing), m_work(work), m_messages(messages),
      m_settings(std::move(settings)), m_repository(application)
{
}

QString OrderGeneration::kindName() { return QStringLiteral("OF.GERACAO"); }

// The first database is the application, the second the invoicing one. The second step takes the
// map the first step returns (ANO, SEMANA, ENCNRO, DETAIL) and writes the mark from it.
kv::db::TwoDatabaseKind OrderGeneration::kind()
{
    kv::db::TwoDatabaseKind kind;
    kind.name = kindName();
    kind.first = kv::db::role::application();
    kind.second = kv::db::role::invoicing();
    kind.secondStep = [](kv::db::Connection& invoicing, const kv::db::TwoDatabaseOperation& operation) {
        const QVariantMap& d = operation.data;
        writeMark(invoicing, d.value(QStringLiteral("ANO")).toString(), d.value(QStringLiteral("SEMANA")).toString(),
                  d.value(QStringLiteral("ENCNRO")).toInt(), d.value(QStringLiteral("DETAIL")).toInt());
    };
    // The mark is never refused: there is nothing to undo.
    kind.compensate = [](kv::db::Connection&, const kv::db::TwoDatabaseOperation&, const QString&) {};
    return kind;
}

// Open lines are those with a quote, not fully delivered, not cancelled and without a production
// order (a null ORDFAB counts as 0), taken by delivery date, then order number.
QString OrderGeneration::openLinesSql()
{
    return QStringLiteral("SELECT * FROM ENCCLIDET WHERE CLINRO BETWEEN :WCliNro1 AND :WCliNro2 AND "
                          "ENCNRO BETWEEN :WDocNro1 AND :WDocNro2 AND ORCNRO <> 0 AND DATEMI BETWEEN :WData1 AND "
                          ":WData2 AND DATAENTRG BETWEEN :WDatEnt1 AND :WDatEnt2 AND TOTENT = 'N' AND ANULA = 'N' AND "
                          "COALESCE(ORDFAB, 0) < 1 ORDER BY DATAENTRG, ENCNRO");
}

kv::db::Params OrderGeneration::openLineParams(const GenerationLimits& limits)
{
    return {{"WCliNro1", limits.customerFrom},
            {"WCliNro2", limits.customerTo},
            {"WDocNro1", limits.orderFrom},
            {"WDocNro2", limits.orderTo},
            {"WData1", dateParameter(limits.issuedFrom)},
            {"WData2", dateParameter(limits.issuedTo)},
            {"WDatEnt1", dateParameter(limits.deliveryFrom)},
            {"WDatEnt2", dateParameter(limits.deliveryTo)}};
}

kv::db::QueryResult OrderGeneration::openLines(const GenerationLimits& limits)
{
    return m_invoicing.query(openLinesSql(), openLineParams(limits));
}

bool OrderGeneration::commercialParametersExist(const QString& year)
{
    // True only when the read yields a value, that is, when a PARGER row exists for that year.
    return m_invoicing.scalar(QStringLiteral("SELECT ANO FROM PARGER WHERE ANO = :ANO"), {{"ANO", year}}).isValid();
}

// Works in one transaction: it clears the user's list, then inserts the lines. It returns how many
// distinct lines were inserted, and reports progress as a percentage; for example, the third of
// four lines gives 75. With no lines the loop never divides by the zero count.
int OrderGeneration::buildWorkList(const kv::db::QueryResult& lines, const GenerationProgress& progress)
{
    kv::db::Transaction transaction(m_application);
    m_repository.clearWorkList(m_settings.user);
    std::set<std::tuple<QString, QString, int, int>> written;
    const std::size_t count = lines.rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        const OrderLine line = OrderLine::fromRow(lines, i);
        // The quote test comes first, so lines without a quote never enter the set. A second line
        // with the same year, week, order and detail fails emplace and is not inserted twice.
        if (line.quoteNumber > 0 && written.emplace(line.year, line.week, line.orderNumber, line.detail).second)
            m_repository.insertWorkListRow(m_settings.user, line);
        if (progress)
            progress(static_cast<int>((i + 1) * 100 / count));
    }
    transaction.commit();
    return static_cast<int>(written.size());
}

// An invalid date and a date absent from the company calendar both give an empty week, which
// generateRow refuses.
QString OrderGeneration::calendarWeek(const QDate& date)
{
    if (!date.isValid())
        return QString();
    const std::optional<kv::domain::CalendarRow> day = kv::domain::calendarDay(m_invoicing, date);
    return day ? day->weekText() : QString();
}

// The line is read again by its key, so each decision rests on the invoicing row as it is now, not
// on the work-list copy.
std::optional<OrderLine> OrderGeneration::line(const WorkListRow& row)
{
    const kv::db::QueryResult r = m_invoicing.query(
        QStringLiteral("SELECT * FROM ENCCLIDET WHERE ANO = :ANO AND SEMANA = :SEMANA AND "
                       "ENCNRO = :ENCNRO AND DETAIL = :DETAIL"),
        {{"ANO", row.year}, {"SEMANA", row.week}, {"ENCNRO", row.orderNumber}, {"DETAIL", row.detail}});
    if (r.isEmpty())
        return std::nullopt;
    return OrderLine::fromRow(r, 0);
}

std::optional<QString> OrderGeneration::customerShortName(int customer)
{
    const std::optional<kv::customers::CustomerRecord> found =
        kv::customers::CustomerRecord::read(m_invoicing, customer);
    if (!found)
        return std::nullopt;
    return found->shortName.toString().trimmed();
}

bool OrderGeneration::markLine(const OrderLine& line)
{
    writeMark(m_invoicing, line.year, line.week, line.orderNumber, line.detail);
    return true;
}

// m_failures counts every refused or failed row of the current generate.
void OrderGeneration::failRow(const QString& text)
{
    ++m_failures;
    m_messages.fail(text);
}

// The cost tables are loaded once and only rows flagged generate are tried. The return counts
// inserted order rows or model T rows, not lines: a merge into an existing row adds nothing.
int OrderGeneration::generate(const GenerationProgress& progress)
{
    m_failures = 0;
    const kv::calculation::CostTables tables = kv::calculation::CostTables::load(m_application);
    const std::vector<WorkListRow> rows = m_repository.workList(m_settings.user);
    // Keyed by quote number and kept for this run only, so several lines of one quote read it
    // once.
    std::map<int, QuoteItems> quotes;
    int created = 0;
    m_generatedElsewhere.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].generate)
            generateRow(rows[i], tables, quotes, created);
        if (progress)
            progress(static_cast<int>((i + 1) * 100 / rows.size()));
    }
    // Lines generated meanwhile by another run (another workstation's, as a
    // rule) left the list: one message names them all.
    if (!m_generatedElsewhere.isEmpty())
        m_messages.information(
            QStringLiteral("Já tinham Ordem de Fabrico (gerada entretanto noutro posto de trabalho, ou numa geração "
                           "anterior) e saíram da lista:\n")
            + m_generatedElsewhere.join(QLatin1Char('\n')));
    return created;
}

OrderGeneration::RowOutcome OrderGeneration::generateRow(const WorkListRow& row,
                                                         const kv::calculation::CostTables& tables,
                                                         std::map<int, QuoteItems>& quotes, int& created)
{
    const bool modelT = m_settings.modelT;
    // Outside model T a row needs one of the slots OF-1 to OF-5; 0 means none was chosen.
    if (!modelT && row.slot == 0) {
        failRow(QStringLiteral("A %1 não tem O.F. escolhida (OF-1 a OF-5): não foi gerada.")
                    .arg(lineName(row.orderNumber, row.detail)));
        return RowOutcome::Skipped;
    }
    const std::optional<OrderLine> found = line(row);
    if (!found) {
        failRow(QStringLiteral("Encomenda Inexistente ") + QString::number(row.orderNumber));
        return RowOutcome::Skipped;
    }
    const OrderLine& l = *found;
    // A line generated before (by this or another workstation) is not
    // generated again; a record without its mark only gets the mark.
    if (l.productionOrder >= 1 || (!modelT && m_repository.lineRecorded(l.year, l.orderNumber, l.detail))) {
        // A record without its mark gets only the mark, so the invoicing line leaves the open
        // lines.
        if (l.productionOrder < 1)
            markLine(l);
        m_repository.removeWorkListRow(m_settings.user, row);
        m_generatedElsewhere << lineName(l.orderNumber, l.detail);
        return RowOutcome::Skipped;
    }
    QString week;
    if (!modelT) {
        // The calendar week is needed only for the non-T order row that insertOrderRow writes.
        week = calendarWeek(l.production);
        if (week.isEmpty()) {
            failRow(QStringLiteral("Data Inexistente no Ficheiro de Calendário ")
                    + l.production.toString(QStringLiteral("dd-MM-yyyy")));
            return RowOutcome::Skipped;
        }
    }
    const std::optional<QString> shortName = customerShortName(l.customer);
    if (!shortName) {
        failRow(QStringLiteral("Cliente Inexistente ") + QString::number(l.customer));
        return RowOutcome::Skipped;
    }
    auto cached = quotes.find(l.quoteNumber);
    if (cached == quotes.end()) {
        kv::quotes::QuoteReader reader(m_application);
        QuoteItems items;
        items.rows = reader.subQuoteRows(l.quoteNumber);
        // Cost lines are grouped by sub-quote so each quote row finds its own lines.
        for (const kv::calculation::CostLine& costLine : reader.quoteLines(l.quoteNumber))
            items.lines[costLine.subQuote].push_back(costLine);
        cached = quotes.emplace(l.quoteNumber, std::move(items)).first;
    }
    const std::vector<kv::quotes::QuoteRow>& quoteRows = cached->second.rows;
    // An empty result means the quote no longer exists; the row stays in the list.
    if (quoteRows.empty()) {
        failRow(QStringLiteral("O orçamento %1 não existe: a %2 fica por gerar.")
                    .arg(l.quoteNumber)
                    .arg(lineName(l.orderNumber, l.detail)));
        return RowOutcome::Skipped;
    }

    // Both are reset again inside the first step, because a rolled-back attempt runs it anew and
    // must not carry counts or messages over.
    int inserted = 0;
    HeldMessages planning;
    // The first step runs inside the application transaction the two-database work opens; any
    // exception it throws rolls back everything it wrote.
    auto firstStep = [&](kv::db::Connection& application) {
        ProductionRepository repository(application);
        inserted = 0;
        planning.clear();
        if (!modelT) {
            // Checked again inside the transaction: another workstation may have recorded the line
            // since the check above.
            if (repository.lineRecorded(l.year, l.orderNumber, l.detail))
                throw AlreadyRecorded();
            repository.recordLine(l, row.slot, m_settings.user, m_settings.date);
        }
        const PlannedConsumption planner(tables, planning);
        for (const kv::quotes::QuoteRow& quote : quoteRows) {
            const int sub = quote.subQuote();
            const double quantity = row.quantity * subQuoteFactor(quoteRows, quote);
            if (modelT) {
                // An existing model T row is left as it is, so a rerun inserts only the missing
                // sub-quotes.
                if (repository.modelTRowExists(l.year, l.orderNumber, sub, l.detail))
                    continue;
                repository.insertModelTRow(l, sub, quote, *shortName, m_settings.date, row.delivery, quantity);
                ++inserted;
                continue;
            }
            const OrderRowKey key{l.year, l.week, l.orderNumber, sub, row.slot};
            const std::vector<kv::calculation::CostLine>& costLines = cached->second.lines[sub];
            // An existing row for this key, locked by the read, must come from the same quote and
            // article (case-insensitive), or the line is refused. When it does, consumption is
            // planned over the sum: a stored 1000 plus 500 gives 1500.
            if (const std::optional<StoredOrderRow> stored = repository.lockOrderRow(key)) {
                if (stored->quoteNumber != l.quoteNumber
                    || stored->article.compare(l.article, Qt::CaseInsensitive) != 0)
                    throw RowRefused(
                        QStringLiteral("A O.F. %1 (OF-%2) já é do orçamento %3, artigo %4: a %5 fica por gerar.")
                            .arg(l.orderNumber)
                            .arg(row.slot)
                            .arg(stored->quoteNumber)
                            .arg(stored->article, lineName(l.orderNumber, l.detail)));
                const ConsumptionPlan plan = planner.compute(quote, costLines, stored->quantity + quantity);
                repository.rewriteConsumption(key, plan);
                repository.mergeIntoOrderRow(key, *stored, quantity, plan.sheets, row.delivery);
            } else {
                // Planned consumption is keyed without the week: a slot of this
                // number already used in another week of the year is refused, or
                // its consumption would be replaced.
                if (const QString other = repository.otherWeekOfSlot(key); !other.isEmpty())
                    throw RowRefused(QStringLiteral("A O.F. %1 (OF-%2) já existe na semana %3: a %4 fica por gerar.")
                                         .arg(l.orderNumber)
                                         .arg(row.slot)
                                         .arg(other, lineName(l.orderNumber, l.detail)));
                const ConsumptionPlan plan = planner.compute(quote, costLines, quantity);
                repository.createConsumption(key, row.delivery, plan);
                repository.insertOrderRow(key, l, quote, *shortName, m_settings.date, row.delivery, week, quantity,
                                          plan);
                ++inserted;
            }
        }
        // The row leaves the work list in the same transaction, so a rollback puts it back.
        repository.removeWorkListRow(m_settings.user, row);
        return QVariantMap{{QStringLiteral("ANO"), l.year},
                           {QStringLiteral("SEMANA"), l.week},
                           {QStringLiteral("ENCNRO"), l.orderNumber},
                           {QStringLiteral("DETAIL"), l.detail}};
    };
    // A key another workstation wrote meanwhile (its record of the line,
    // the order row or its consumption) rolls the row back; read again, the
    // line is then found generated there, or its order row is merged into.
    constexpr int Attempts = 3;
    // A constraint error means a key written meanwhile; up to three attempts are made, and a third
    // failure gets the general message.
    for (int attempt = 1;; ++attempt) {
        try {
            const kv::db::TwoDatabaseResult result =
                m_work.run(kindName(), QStringLiteral("Geração de O.F. da ") + lineName(l.orderNumber, l.detail),
                           m_settings.user, firstStep);
            // Counts and held messages reach the user only after the work has returned. A status
            // other than Done with a message is also counted as a failure, yet the row is still
            // reported as generated.
            created += inserted;
            planning.tellTo(m_messages);
            if (result.status != kv::db::TwoDatabaseResult::Status::Done && !result.message.isEmpty())
                failRow(result.message);
            return RowOutcome::Generated;
        } catch (const RowRefused& refused) {
            // The transaction was rolled back, so the refused row stays in the work list.
            failRow(refused.message);
        } catch (const AlreadyRecorded&) {
            // These writes go through the outside connections, after the rollback, exactly as the
            // early check above does them.
            markLine(l);
            m_repository.removeWorkListRow(m_settings.user, row);
            m_generatedElsewhere << lineName(l.orderNumber, l.detail);
        } catch (const kv::db::DbError& error) {
            if (error.kind() == kv::db::DbError::Kind::Constraint && attempt < Attempts)
                continue;
            // A busy table leaves the row in the list, to be tried again later.
            if (error.kind() == kv::db::DbError::Kind::Busy)
                failRow(QStringLiteral("A %1 não foi gerada: está em uso noutro posto de trabalho. Fica na "
                                       "lista; tente de novo daqui a pouco.")
                            .arg(lineName(l.orderNumber, l.detail)));
            else
                failRow(QStringLiteral("A %1 não foi gerada; nada dela ficou gravado.\n")
                            .arg(lineName(l.orderNumber, l.detail))
                        + error.text());
        }
        // Every caught error that does not retry ends here.
        return RowOutcome::Skipped;
    }
    return RowOutcome::Skipped;
}

} // namespace kv::production
