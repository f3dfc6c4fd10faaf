/*
 * Opens, creates, copies, saves and deletes quotes at the header level on the application
 * connection, reporting every refusal through the message sink. openSubQuote decides what the
 * worksheet gets for a number and sub-quote: a refusal, a new quote row with defaults and
 * commissions from ORCPARGER, a sub-quote built from the summary row (sub-quote 99) by
 * createSubQuote, or the stored row with the summary's shared header laid over it. copy duplicates
 * every row and cost line of a base quote under a claimed number in one transaction. save raises
 * the series counter, and remove deletes a quote that is neither approved nor ordered. The helpers
 * in the anonymous namespace fix which columns are shared, which are not copied and which are
 * rounded through the 4-decimal fixed point.
 */
#include "quotes/core/QuoteHeader.h"
#include "quotes/core/NewQuoteHold.h"

#include "quotes/core/QuoteRepository.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedRows.h"
#include "platform/text/Fixed4.h"

#include <QSet>
#include <QTime>

namespace kv::quotes {

namespace {

// Sub-quote number of the summary row; the sub-quotes a worksheet may open run from 0 to 9.
const int kSummary = 99;

// The quote's number named as such: bare at the end of the text it read as
// a stray figure.
QString approvedRefusal(int quoteNumber, const QString& refusal = QStringLiteral("Não pode alterar! "))
{
    return QStringLiteral("Orçamento já foi aprovado !!") + refusal
           + QStringLiteral("(Orçamento nº %1)").arg(quoteNumber);
}

// Given when a sub-quote 1-9 finds no summary row, whether it is opened or being created.
QString incomplete() { return QStringLiteral("ERRO FATAL !!! Orçamento Incompleto !!!"); }

// The header a sub-quote 1-9 shares with its summary row: the quote's
// header, its commercial percentages and its unit.
const QStringList& sharedHeader()
{
    // Built once, on the first call: the quote header columns, then PRCCOM for quantities 1 to 3,
    // then UNIDADE.
    static const QStringList columns = [] {
        QStringList c = QuoteHeader::quoteHeaderColumns();
        for (int n = 1; n <= 3; ++n)
            c << quantityColumn("PRCCOM", n);
        c << QStringLiteral("UNIDADE");
        return c;
    }();
    return columns;
}

// Columns a copied quote does not take from its base: its own approval,
// order, margins and sheet counts come later.
const QSet<QString>& notCopied()
{
    // CODIGO and DATEMI are listed only so that the base's values are skipped; copiedRow sets
    // them, and QTDADJUD, PRECOADJUD, PRINTE and APROVADO, itself.
    static const QSet<QString> columns = [] {
        QSet<QString> c{"CODIGO",     "ORCBASE",    "DATEMI",      "MANUAL_AUTO", "DATADJUD", "QTDADJUD",
                        "PRECOADJUD", "VALORADJUD", "PLANOSAPROV", "PRINTE",      "ANO",      "SEMANA",
                        "ENCNRO",     "APROVADO",   "MARGEMVALOR", "MARGEMPRC"};
        for (int n = 1; n <= 3; ++n)
            for (const char* p : {"NPLANOS", "MARGEMPRC", "MARGEMLIQ"})
                c << quantityColumn(p, n);
        return c;
    }();
    return columns;
}

// Amounts that are summed later pass through the 4-decimal fixed point.
bool isSummedAmount(const QString& column)
{
    // Matched by prefix, so any column whose name starts with one of these counts, whatever
    // follows.
    static const QStringList prefixes{"VALORCLI", "VALMP", "VALMO",  "VALPS", "VALCM",
                                      "VALEM",    "VALTR", "VALCOM", "VALSUB"};
    for (const QString& p : prefixes)
        if (column.startsWith(p))
            return true;
    return false;
}

// Walks the row layout's columns, so the copy takes every layout column not in notCopied, then
// overwrites the number, issue date, awarded quantity and price, and the print and approval flags.
QuoteRow copiedRow(const QuoteRow& base, int quoteNumber, const QDate& workingDate)
{
    QuoteRow row;
    for (const RecordColumn& c : quoteRowLayout().columns()) {
        if (notCopied().contains(c.name))
            continue;
        QVariant v = base.value(c.name);
        if (!v.isNull() && isSummedAmount(c.name))
            v = kv::text::Fixed4::fromDouble(v.toDouble()).toDouble();
        row.set(c.name, v);
    }
    row.set(QStringLiteral("CODIGO"), quoteNumber);
    // The copy is issued on the working date at midnight, not on the base's date.
    row.set(QStringLiteral("DATEMI"), QDateTime(workingDate, QTime(0, 0)));
    row.set(QStringLiteral("QTDADJUD"), 0.0);
    row.set(QStringLiteral("PRECOADJUD"), 0.0);
    row.set(QStringLiteral("PRINTE"), QStringLiteral("N"));
    row.set(QStringLiteral("APROVADO"), QStringLiteral("N"));
    // The second sheet format is never left null: a base with a null one gets 0, while a base with
    // a value keeps it.
    for (const char* c : {"PLNCOMPRIM2", "PLNLARGURA2"})
        if (row.isNull(QString::fromLatin1(c)))
            row.set(QString::fromLatin1(c), 0.0);
    return row;
}

// The columns of a cost line a copy takes; the planned times are the
// production's, not the quote's.
const QStringList& copiedLineColumns()
{
    // The planned-time columns are absent from this list, so copied lines do not carry them.
    static const QStringList columns{"CODIGO",    "SUBCODIGO", "DETAIL",   "TIPOTABELA", "CODTAB",  "DESIGN",
                                     "TIPOCUSTO", "PRECO",     "VALQTD1",  "VALQTD2",    "VALQTD3", "NROPASSAGENS",
                                     "PRDHOR",    "ACERTO",    "PERC",     "CONSUM1",    "CONSUM2", "CONSUM3",
                                     "QUANTID",   "CODPRDHOR", "CODACERTO"};
    return columns;
}

// Reads every line of the base quote ordered by sub-quote and detail, and inserts each one under
// the new number with its SUBCODIGO and DETAIL unchanged. It runs inside the caller's transaction.
void copyLines(kv::db::Connection& db, int baseQuote, int quoteNumber,
               const std::function<void(const QString&)>& status)
{
    const QStringList& columns = copiedLineColumns();
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    // Each column gets a named parameter of the same name, for example CODIGO and :CODIGO.
    const QString insert = QStringLiteral("INSERT INTO ORCDET (%1) VALUES (%2)")
                               .arg(columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    const auto lines = db.query(QStringLiteral("SELECT %1 FROM ORCDET WHERE CODIGO = :WOrcBase "
                                               "ORDER BY CODIGO, SUBCODIGO, DETAIL")
                                    .arg(columns.join(QLatin1Char(','))),
                                {{"WOrcBase", baseQuote}});
    const kv::db::NamedRows rows(lines);
    // Column handles are looked up by name once, so the loop reads each row by handle only.
    std::vector<kv::db::Column> copied;
    for (const QString& c : columns)
        copied.push_back(rows.column(c));
    const kv::db::Column subQuote = rows.column(QStringLiteral("SUBCODIGO"));
    const kv::db::Column designation = rows.column(QStringLiteral("DESIGN"));
    for (const kv::db::NamedRows::Row values : rows) {
        kv::db::Params p;
        for (int i = 0; i < columns.size(); ++i)
            p.set(columns[i], values[copied[static_cast<std::size_t>(i)]]);
        // The quote number is the one value a copied line does not take from its base line.
        p.set(QStringLiteral("CODIGO"), quoteNumber);
        if (status)
            status(QStringLiteral("DETAIL - Orçamento nº : %1 %2 %3")
                       .arg(quoteNumber)
                       .arg(values[subQuote].toLongLong())
                       .arg(values[designation].toString()));
        // Status is only reported when a callback was given; the insert runs either way.
        db.exec(insert, p);
    }
}

} // namespace

// Built once: the customer, reference and size columns, then DESIGN1-6 and OBSERV1-3.
const QStringList& QuoteHeader::quoteHeaderColumns()
{
    static const QStringList columns = [] {
        QStringList c{"CLINRO", "NOME",   "MORADA1", "MORADA2", "CODPOSTAL", "CNDPGT",  "VNDNRO",
                      "NOSREF", "CODIVA", "UNDVND",  "VOSREF",  "COMPRIM",   "LARGURA", "ALTURA"};
        for (int i = 1; i <= 6; ++i)
            c << QStringLiteral("DESIGN%1").arg(i);
        for (int i = 1; i <= 3; ++i)
            c << QStringLiteral("OBSERV%1").arg(i);
        return c;
    }();
    return columns;
}

QuoteHeader::QuoteHeader(kv::db::Connection& application, notify::MessageSink& messages)
    : m_db(application), m_messages(messages)
{
}

// Only a single character from 1 to 5 is a series; "0", "12" or " 3" give empty.
std::optional<int> QuoteHeader::series(const QString& text)
{
    if (text.size() == 1 && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('5'))
        return text[0].digitValue();
    return std::nullopt;
}

std::optional<int> QuoteHeader::wholeNumber(const QString& text)
{
    bool ok = false;
    // Surrounding whitespace is ignored; text that is not an int, or that overflows it, gives
    // empty.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool QuoteHeader::isApproved(const QuoteRow& row)
{
    // Approved only for "S" in either case once spaces are trimmed; an empty or any other value is
    // not.
    return row.text(QStringLiteral("APROVADO")).trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

std::optional<int> QuoteHeader::proposedNumber(int series)
{
    QuoteRepository repo(m_db);
    // Empty when the series has no counter; otherwise the counter plus one, so a counter at 41
    // proposes 42.
    const auto counter = repo.seriesCounter(series);
    if (!counter)
        return std::nullopt;
    return static_cast<int>(*counter + 1);
}

void QuoteHeader::applyNewRowDefaults(QuoteRow& row)
{
    row.set(QStringLiteral("UNDPLANO"), 1);
    row.set(QStringLiteral("RELEVO"), QStringLiteral("N"));
    row.set(QStringLiteral("ACABNORMAL"), QStringLiteral("S"));
    for (const char* c : {"PRDHORACV", "PRDHORAIMP", "PRDHORACOL", "PRDHORAC_COL", "ACERTOCV", "ACERTOIMP", "ACERTOCOL",
                          "ACERTOC_COL", "C_COLTIPO"})
        row.set(QString::fromLatin1(c), 1);
    for (int n = 1; n <= 3; ++n)
        row.set(quantityColumn("VALORORC", n), 0.0);
    row.set(QStringLiteral("MANUAL_AUTO"), QStringLiteral("M"));
    // The second sheet format is optional; stored as 0, never null.
    row.set(QStringLiteral("PLNCOMPRIM2"), 0.0);
    row.set(QStringLiteral("PLNLARGURA2"), 0.0);
}

void QuoteHeader::refuse(SubQuoteOpening& opening, const QString& text, HeaderFocus focus)
{
    // The opening is marked refused and the focus is set before the message goes out.
    opening.kind = SubQuoteOpening::Kind::Refused;
    opening.focus = focus;
    m_messages.fail(text);
}

SubQuoteOpening QuoteHeader::openSubQuote(int quoteNumber, int subQuote, const QDate& workingDate, bool mayInsert)
{
    // Checks run in this order: sub-quote range, insert privilege, snapshot, sub-quote 0 present,
    // approval, then the stored, new or created case.
    SubQuoteOpening opening;
    if (subQuote < 0 || subQuote > 9) {
        refuse(opening, QStringLiteral("Tipo de Orçamento Inválido"), HeaderFocus::Stay);
        return opening;
    }
    if (!mayInsert) {
        refuse(opening, QStringLiteral("Não tem privilégios para inserir Orçamentos"), HeaderFocus::Number);
        return opening;
    }
    // Read before the rows the worksheet works on: a change stored between
    // the two reads is then one the worksheet's first write refuses, never
    // one it writes over.
    opening.seen = QuoteSnapshot::read(m_db, quoteNumber);
    QuoteRepository repo(m_db);
    // A sub-quote 1-9 cannot exist without the quote's sub-quote 0.
    if (subQuote > 0 && !repo.rowExists(quoteNumber, 0)) {
        refuse(opening, QStringLiteral("Orçamento da Caixa Inexistente !!!"), HeaderFocus::Stay);
        return opening;
    }
    const auto stored = repo.row(quoteNumber, subQuote);
    // Of the summary row only its approval and the header a sub-quote takes again.
    static const QStringList summaryColumns = QStringList(sharedHeader()) << QStringLiteral("APROVADO");
    // Only the shared header and APROVADO are read from the summary row.
    const auto summary = repo.row(quoteNumber, kSummary, summaryColumns);
    // The approval marks the summary row; its sub-quotes are no longer to be changed either.
    const bool quoteApproved = summary && isApproved(*summary);
    if (quoteApproved || (stored && isApproved(*stored))) {
        // An approved quote refuses every sub-quote, so only another number
        // gets on: the number takes the focus, where staying would refuse
        // every way out of the sub-quote field.
        refuse(opening, approvedRefusal(quoteNumber), quoteApproved ? HeaderFocus::Number : HeaderFocus::Stay);
        return opening;
    }
    // A missing sub-quote 1-9 is created at once; a false return means there was no summary row.
    if (!stored && subQuote > 0) {
        if (!createSubQuote(opening, quoteNumber, subQuote))
            refuse(opening, incomplete(), HeaderFocus::Series);
        return opening;
    }
    // With neither the row nor the sub-quote above 0, this is a new quote's sub-quote 0, not
    // stored yet.
    if (!stored) {
        opening.kind = SubQuoteOpening::Kind::NewQuote;
        opening.mode = WorksheetMode::Settled;
        QuoteRow& row = opening.row;
        row.set(QStringLiteral("CODIGO"), quoteNumber);
        row.set(QStringLiteral("SUBCODIGO"), 0);
        row.set(QStringLiteral("DATEMI"), QDateTime(workingDate, QTime(0, 0)));
        applyNewRowDefaults(row);
        const kv::db::NamedRows result(
            m_db.query(QStringLiteral("SELECT COMISSAO1, COMISSAO2, COMISSAO3 FROM ORCPARGER "
                                      "WHERE CODIGO = 1")));
        // Commissions come from the ORCPARGER row with CODIGO 1; when there is none, all three are
        // 0.
        for (int n = 1; n <= 3; ++n)
            row.set(quantityColumn("PRCCOM", n),
                    result.isEmpty() ? 0.0 : result[0][QStringLiteral("COMISSAO%1").arg(n)].toDouble());
        return opening;
    }
    opening.row = *stored;
    if (subQuote > 0) {
        if (!summary) {
            refuse(opening, incomplete(), HeaderFocus::Stay);
            return opening;
        }
        // A stored sub-quote 1-9 takes the summary's shared header over its own, and is reset to
        // no order, not approved and manual mode.
        opening.row.setFrom(*summary, sharedHeader());
        opening.row.set(QStringLiteral("ENCNRO"), 0);
        opening.row.set(QStringLiteral("APROVADO"), QStringLiteral("N"));
        opening.row.set(QStringLiteral("MANUAL_AUTO"), QStringLiteral("M"));
    }
    opening.kind = SubQuoteOpening::Kind::StoredSubQuote;
    opening.mode = WorksheetMode::Recalculate;
    return opening;
}

bool QuoteHeader::createSubQuote(SubQuoteOpening& opening, int quoteNumber, int subQuote)
{
    QuoteRepository repo(m_db);
    // The summary row is read inside the transaction, so the sub-quote is built from the header as
    // stored at insert time. Without it nothing is inserted and false is returned.
    kv::db::Transaction transaction(m_db);
    const auto summary = repo.row(quoteNumber, kSummary);
    if (!summary)
        return false;
    // Another workstation may have created it since it was looked for: then it is opened as stored.
    if (repo.row(quoteNumber, subQuote)) {
        // The working date is passed empty because the stored-row path never reads it; mayInsert
        // is true since the caller already passed that check.
        transaction.rollback();
        opening = openSubQuote(quoteNumber, subQuote, {}, true);
        return true;
    }
    QuoteRow row;
    row.set(QStringLiteral("CODIGO"), quoteNumber);
    row.set(QStringLiteral("SUBCODIGO"), subQuote);
    // The issue date and the quantities QTDORC 1-3 come from the summary row, before the new-row
    // defaults are applied.
    row.set(QStringLiteral("DATEMI"), summary->value(QStringLiteral("DATEMI")));
    row.setFrom(*summary, sharedHeader());
    for (int n = 1; n <= 3; ++n)
        row.set(quantityColumn("QTDORC", n), summary->value(quantityColumn("QTDORC", n)));
    applyNewRowDefaults(row);
    row.set(QStringLiteral("ENCNRO"), 0);
    row.set(QStringLiteral("APROVADO"), QStringLiteral("N"));
    repo.insertRow(row);
    // Read after the insert and inside the transaction, so the snapshot already includes the row
    // just inserted.
    opening.seen = QuoteSnapshot::read(m_db, quoteNumber);
    transaction.commit();
    opening.kind = SubQuoteOpening::Kind::CreatedSubQuote;
    opening.mode = WorksheetMode::CreatedSubQuote;
    opening.row = row;
    return true;
}

std::optional<int> QuoteHeader::copy(int wanted, int baseQuote, int series, const QDate& workingDate,
                                     const std::function<void(const QString&)>& status)
{
    if (status)
        status(QStringLiteral("GERAÇÃO DE ORÇAMENTO EM CURSO !!!"));
    QuoteRepository repo(m_db);
    kv::db::Transaction transaction(m_db);
    // Every row of the base quote is read in the transaction; none at all rolls back and returns
    // empty, claiming no number.
    const std::vector<QuoteRow> base = repo.quoteRows(baseQuote);
    if (base.empty()) {
        transaction.rollback();
        m_messages.fail(QStringLiteral("Orçamento Base Inexistente !!!"));
        return std::nullopt;
    }
    // The number actually used may differ from the one wanted; rows and lines are all stored under
    // the returned one.
    const int number = repo.claimQuoteNumber(series, wanted);
    for (const QuoteRow& from : base) {
        if (status)
            status(QStringLiteral("MASTER - Orçamento nº : %1 %2").arg(number).arg(from.subQuote()));
        repo.insertRow(copiedRow(from, number, workingDate));
    }
    copyLines(m_db, baseQuote, number, status);
    transaction.commit();
    // Told only after the commit, and only when the number differs from the one asked for.
    if (number != wanted)
        m_messages.information(QStringLiteral("Nº de Orçamento já utilizado !!! O orçamento fica com o nº ")
                               + QString::number(number));
    return number;
}

bool QuoteHeader::save(int quoteNumber, int series)
{
    kv::db::Transaction transaction(m_db);
    // When the counter cannot be raised, the error is shown and nothing is committed.
    if (!QuoteRepository(m_db).raiseSeriesCounter(series, quoteNumber)) {
        m_messages.error(QStringLiteral("PARÂMETROS GERAIS NÃO ESTÃO DEFINIDOS !!!"));
        return false;
    }
    transaction.commit();
    return true;
}

bool QuoteHeader::remove(int quoteNumber, const QuoteSnapshot* seen, int priceDecimals)
{
    QuoteRepository repo(m_db);
    kv::db::Transaction transaction(m_db);
    // With a snapshot of this very quote, the delete goes through only if the stored quote still
    // matches it.
    if (seen && seen->quoteNumber == quoteNumber)
        checkUnchanged(m_db, *seen, priceDecimals);
    else
        QuoteSnapshot::readForWrite(m_db, quoteNumber); // an approval under way is waited for
    // A quote without a summary row is deleted with no approval check; one approved or with an
    // order number other than 0 is refused.
    if (const auto summary = repo.row(quoteNumber, kSummary)) {
        if (isApproved(*summary) || summary->integer(QStringLiteral("ENCNRO")) != 0) {
            transaction.rollback();
            m_messages.fail(approvedRefusal(quoteNumber, QStringLiteral("Não pode eliminar! ")));
            return false;
        }
    }
    repo.deleteQuote(quoteNumber);
    // The hold on a new quote's number is released in the same transaction as the delete.
    NewQuoteHold::release(m_db, quoteNumber);
    transaction.commit();
    return true;
}

std::optional<int> QuoteHeader::priceDecimals(kv::db::Connection& invoicing, const QString& year)
{
    // Read from the invoicing database's PARGER row for the given year; when there is no such row,
    // empty.
    const kv::db::NamedRows result(
        invoicing.query(QStringLiteral("SELECT PRC_DECIMAIS FROM PARGER WHERE ANO = :WAno"), {{"WAno", year}}));
    if (result.isEmpty())
        return std::nullopt;
    return static_cast<int>(result[0][QStringLiteral("PRC_DECIMAIS")].toLongLong());
}

} // namespace kv::quotes
