/*
 * Checks and saves what the user types into the filling screen of one order item, a row of
 * ORDFABDET keyed by year, week, number, sub-quote and slot. readOrder reads that row and
 * remembers it. firstRefusal walks filledColumns in order and returns the first refusal from the
 * calendar, type and per-column rules, followed by the packed-total check. save repeats those
 * checks, converts each text to its stored type and passes the values with the remembered row to
 * writeOrderRow, which rewrites the row inside a transaction and turns a concurrent change or a
 * vanished row into a refusal. Static helpers read the quote, article, customer and calendar for
 * the screen.
 */
#include "production/core/OrderFilling.h"

#include "customers/articles/ArticleRecord.h"
#include "customers/core/CustomerRecord.h"
#include "domain/CompanyCalendar.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowRewrite.h"
#include "platform/db/StoredValue.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

#include <cmath>

namespace kv::production {

namespace {

QString fillText(const char* utf8) { return QString::fromUtf8(utf8); }

// A number typed into a field: empty reads as 0, a text that is no number as nothing.
std::optional<double> fillNumber(const QString& text)
{
    // Blank text means 0, so an empty number field passes the type check and is saved as 0; text
    // such as "abc" gives nullopt.
    if (text.trimmed().isEmpty())
        return 0.0;
    return kv::text::parseNumber(text);
}

std::optional<FillRefusal> fillRefuse(const char* message, const QString& focus, bool beep = true)
{
    return FillRefusal{fillText(message), focus, beep};
}

// packColumn("EXT", 2, 'B') yields "QTDEXT2B".
QString packColumn(const char* block, int row, char side)
{
    return QStringLiteral("QTD%1%2%3").arg(QLatin1String(block)).arg(row).arg(QLatin1Char(side));
}

// Index 0 is the outer boxes and index 1 the pallets, matching PackingBlock::Outer and
// PackingBlock::Pallets in the lookups below.
constexpr const char* kPackBlocks[] = {"EXT", "PLT"};

} // namespace

// The order matters: firstRefusal reports the first failing column in this order, and save writes
// the columns in it. The sixteen packing columns are integers and the four observation lines are
// free text.
const std::vector<FilledColumn>& filledColumns()
{
    static const std::vector<FilledColumn> columns = [] {
        std::vector<FilledColumn> c = {
            {"DATAPROD", FillKind::Date},
            {"QUANTFINAL", FillKind::Number},
            {"NPLANOS", FillKind::Number},
            {"NROENT", FillKind::Integer},
            {"COMPRIM", FillKind::Number},
            {"LARGURA", FillKind::Number},
            {"ALTURA", FillKind::Number},
            {"PLNCOMPRIM1", FillKind::Number},
            {"PLNLARGURA1", FillKind::Number},
            {"PLNCOMPRIM2", FillKind::Number},
            {"PLNLARGURA2", FillKind::Number},
            {"CD", FillKind::Text},
            {"MAQUETA", FillKind::Text},
            {"MODELO", FillKind::Text},
            {"DIAPOSITIVOS", FillKind::Text},
            {"FOTOLITOS", FillKind::Text},
            {"PROVAS", FillKind::Text},
            {"REPETICAO", FillKind::Flag},
            {"REPETICAOALTER", FillKind::Flag},
            {"CORTANTESIM", FillKind::Flag},
            {"CORTANTENRO", FillKind::Text},
            {"CORTANTESIMALTER", FillKind::Flag},
            {"CORTANTESIMALTERNRO", FillKind::Text},
            {"FUNDOAUTO", FillKind::Flag},
            {"FUNDOSEMIAUTO", FillKind::Flag},
            {"TAMPA", FillKind::Flag},
            {"FUNDO", FillKind::Char},
            {"CAIXA", FillKind::Char},
            {"COLAGEMLATERAL", FillKind::Flag},
            {"COLAGEMCANTOS", FillKind::Flag},
            {"COLAGEMDUPLA", FillKind::Flag},
            {"PLASTICIZAR", FillKind::Flag},
            {"TABULEIRO", FillKind::Flag},
            {"AUTO_ARMAVEL", FillKind::Flag},
            {"MANGA", FillKind::Flag},
        };
        for (const char* packing :
             {"QTDEXT1A", "QTDEXT1B", "QTDEXT2A", "QTDEXT2B", "QTDEXT3A", "QTDEXT3B", "QTDEXT4A", "QTDEXT4B",
              "QTDPLT1A", "QTDPLT1B", "QTDPLT2A", "QTDPLT2B", "QTDPLT3A", "QTDPLT3B", "QTDPLT4A", "QTDPLT4B"})
            c.push_back({packing, FillKind::Integer});
        for (const char* obs : {"OBSERV1", "OBSERV2", "OBSERV3", "OBSERV4"})
            c.push_back({obs, FillKind::Text});
        return c;
    }();
    return columns;
}

OrderFilling::OrderFilling(kv::db::Connection& application, kv::db::Connection& invoicing, SelectedOrder order)
    : m_application(application), m_invoicing(invoicing), m_order(std::move(order))
{
}

namespace {

// Serves both as the rewrite key and, through orderKeyParams, as the parameters of kOrderKey, so
// the names here must match that text.
ColumnValues orderKey(const SelectedOrder& o)
{
    return {{QStringLiteral("ANO"), o.year},
            {QStringLiteral("SEMANA"), o.week},
            {QStringLiteral("ORDNRO"), o.orderNumber},
            {QStringLiteral("SUBORC"), o.subQuote},
            {QStringLiteral("DETAIL"), o.detail}};
}

kv::db::Params orderKeyParams(const SelectedOrder& o)
{
    kv::db::Params params;
    for (const auto& [column, value] : orderKey(o))
        params.set(column, value);
    return params;
}

const char* const kOrderKey =
    "ANO = :ANO AND SEMANA = :SEMANA AND ORDNRO = :ORDNRO AND SUBORC = :SUBORC AND DETAIL = :DETAIL";

} // namespace

// Only the first row is kept. Column names are upper-cased so that lookups such as
// seen->value(column.toUpper()) find them whatever case the driver reports.
std::optional<QHash<QString, QVariant>> firstRowOf(const kv::db::QueryResult& result)
{
    const kv::db::NamedRows rows(result);
    if (rows.isEmpty())
        return std::nullopt;
    QHash<QString, QVariant> row;
    for (const QString& column : rows.columnNames())
        row.insert(column.toUpper(), rows.front()[column]);
    return row;
}

std::optional<QHash<QString, QVariant>> OrderFilling::readOrder()
{
    // The row is remembered in m_seen for save's comparison, so readOrder should come before save;
    // calling it again replaces the remembered row, and a missing row leaves nullopt.
    return m_seen = firstRowOf(
               m_application.query(QStringLiteral("SELECT * FROM ORDFABDET WHERE %1").arg(QLatin1String(kOrderKey)),
                                   orderKeyParams(m_order)));
}

std::optional<FillingQuote> OrderFilling::readQuote() const
{
    return quoteRow(m_application, m_order.quoteNumber, m_order.subQuote);
}

// nullopt when the quote and sub-quote pair has no ORCMAS row, the case quoteDeletedMessage
// reports.
std::optional<FillingQuote> OrderFilling::quoteRow(kv::db::Connection& application, int quote, int subQuote)
{
    const kv::db::NamedRows r(application.query(
        QStringLiteral("SELECT UNIDADE, PESOJANELAS, C_COLTIPO FROM ORCMAS WHERE CODIGO = :C AND SUBCODIGO = :S"),
        {{"C", quote}, {"S", subQuote}}));
    if (r.isEmpty())
        return std::nullopt;
    return FillingQuote{r[0][QStringLiteral("UNIDADE")].toString(), r[0][QStringLiteral("PESOJANELAS")].toDouble(),
                        r[0][QStringLiteral("C_COLTIPO")].toInt()};
}

QString OrderFilling::quoteDeletedMessage(int quote, int subQuote)
{
    return QStringLiteral("ERRO FATAL !!! Orçamento Eliminado : %1 %2").arg(quote).arg(subQuote);
}

// An article or customer that cannot be found gives an empty text instead of a refusal.
QString OrderFilling::articleDesignation(kv::db::Connection& invoicing, const QString& article)
{
    const std::optional<kv::customers::ArticleRecord> found = kv::customers::ArticleRecord::read(invoicing, article);
    return found ? found->designation.toString() : QString();
}

QString OrderFilling::customerName(kv::db::Connection& invoicing, int customer)
{
    const std::optional<kv::customers::CustomerRecord> found = kv::customers::CustomerRecord::read(invoicing, customer);
    return found ? found->name.toString() : QString();
}

ProductionDay OrderFilling::productionDay(const QString& text) const
{
    return calendarDay(m_invoicing, text, m_captions.value(QStringLiteral("DATAPROD")));
}

// Every refusal focuses DATAPROD. A week text is returned only for a parseable date whose calendar
// row is a working day ("TB").
ProductionDay OrderFilling::calendarDay(kv::db::Connection& invoicing, const QString& text, const QString& caption)
{
    const QString focus = QStringLiteral("DATAPROD");
    const auto date = kv::text::parseDate(text);
    if (!date)
        return {FillRefusal{kv::text::notADateMessage(text, caption), focus}, {}};
    const std::optional<kv::domain::CalendarRow> day = kv::domain::calendarDay(invoicing, *date);
    if (!day)
        return {fillRefuse("Data Inexistente no Ficheiro de Calendário", focus), {}};
    if (day->dayType != QLatin1String("TB"))
        return {fillRefuse("Escolheu um dia de PAUSA para a Empresa", focus), {}};
    return {std::nullopt, day->weekText()};
}

std::optional<FillRefusal> OrderFilling::fieldRefusal(const QString& column, const QString& text,
                                                      const QString& caption)
{
    const QString t = text.trimmed();
    // Type checks apply only to columns listed in filledColumns; any other column goes straight to
    // the per-column rules below.
    for (const FilledColumn& f : filledColumns()) {
        if (column != QLatin1String(f.column))
            continue;
        if (f.kind == FillKind::Flag && t != QLatin1String("S") && t != QLatin1String("N"))
            return fillRefuse("Digite [S]/[N] ", column);
        // Blank passes here because fillNumber reads it as 0; only non-numeric text is refused.
        if ((f.kind == FillKind::Number || f.kind == FillKind::Integer) && !fillNumber(t))
            return FillRefusal{kv::text::notANumberMessage(text, caption), column};
        // Runs only when the text is a number, so a decimal such as "2,5" is refused here as not
        // an integer.
        if (f.kind == FillKind::Integer && t.isEmpty() == false && !kv::text::parseInteger(t))
            return FillRefusal{kv::text::notAnIntegerMessage(text, caption), column};
        break;
    }
    // Text that is no number counts as 0 in the rules below; listed number columns have already
    // been refused above.
    const double value = fillNumber(t).value_or(0.0);
    if (column == QLatin1String("QUANTFINAL") && (t.isEmpty() || value == 0.0))
        return fillRefuse("Quantidade Inexistente", column);
    // Compared as text, so only a blank entry or the exact text "0" is refused.
    if (column == QLatin1String("NPLANOS") && (t.isEmpty() || t == QLatin1String("0")))
        return fillRefuse("TEM QUE INSERIR O Nº DE FOLHAS!!!", column);
    // This refusal is the only one here raised without a beep.
    if (column == QLatin1String("NROENT") && (t.isEmpty() || value == 0.0))
        return fillRefuse("INDIQUE O Nº DE PASSAGENS!!", column, false);
    if (column == QLatin1String("PLNCOMPRIM1") && t.isEmpty())
        return fillRefuse("Insira o comprimento do plano !!!", column);
    if (column == QLatin1String("PLNLARGURA1") && t.isEmpty())
        return fillRefuse("Insira a Largura do plano !!!", column);
    // A packing line whose units are 0 is refused with the focus on its count: QTDEXT2B = 0
    // focuses QTDEXT2A.
    if (column.startsWith(QLatin1String("QTD")) && column.endsWith(QLatin1Char('B')) && value == 0.0) {
        QString count = column;
        count.back() = QLatin1Char('A');
        return fillRefuse("A Quantidade Não Pode Ser ZERO!!!", count);
    }
    return std::nullopt;
}

// Sums count times units over rows 1 to 4 of one block; a blank or non-numeric cell counts as 0.
// Counts 2 and 2500 on row 1 with the other rows blank give 5000.
double OrderFilling::packedUnits(const QHash<QString, QString>& texts, PackingBlock block)
{
    const char* kind = kPackBlocks[block == PackingBlock::Pallets ? 1 : 0];
    double total = 0;
    for (int row = 1; row <= 4; ++row)
        total += fillNumber(texts.value(packColumn(kind, row, 'A'))).value_or(0.0)
                 * fillNumber(texts.value(packColumn(kind, row, 'B'))).value_or(0.0);
    return total;
}

double OrderFilling::unitsToProduce(double quantity, const QString& quoteUnit)
{
    // Quote unit "M" counts in thousands: quantity 5 means 5000 units. Any other unit is taken as
    // a plain count.
    return quoteUnit == QLatin1String("M") ? quantity * 1000.0 : quantity;
}

std::optional<FillRefusal> OrderFilling::packedTotalRefusal(const QHash<QString, QString>& texts,
                                                            const QString& quoteUnit)
{
    const double units = unitsToProduce(fillNumber(texts.value(QStringLiteral("QUANTFINAL"))).value_or(0.0), quoteUnit);
    // Boxes and pallets pack the same units, the pallets carrying the boxes:
    // each plan given must hold the whole quantity, never the two together.
    for (const PackingBlock block : {PackingBlock::Outer, PackingBlock::Pallets}) {
        const double packed = packedUnits(texts, block);
        // A block that packs nothing is not checked. With 5000 units, boxes 2 × 2500 pass, while
        // pallets packing 4000 are refused with the focus on that block's first count.
        if (packed > 0 && std::abs(packed - units) > 1e-6)
            return fillRefuse("QUANTIDADES A EMBALAR DIFERENTES DA QTD. A PRODUZIR !!!",
                              packColumn(kPackBlocks[block == PackingBlock::Pallets ? 1 : 0], 1, 'A'));
    }
    return std::nullopt;
}

double OrderFilling::sheetArea(double length1, double width1, double length2, double width2)
{
    // Each dimension is divided by 100 before multiplying: 120 by 80 gives 0.96. The second plane
    // counts only when its length is not 0, whatever its width.
    double area = length1 / 100.0 * width1 / 100.0;
    if (length2 != 0.0)
        area += length2 / 100.0 * width2 / 100.0;
    return area;
}

std::optional<FillRefusal> OrderFilling::firstRefusal(const QHash<QString, QString>& texts,
                                                      const QString& quoteUnit) const
{
    for (const FilledColumn& f : filledColumns()) {
        const QString column = QLatin1String(f.column);
        const QString text = texts.value(column);
        if (f.kind == FillKind::Date) {
            // A bad production date stops the walk at once; the date column has no other rules.
            if (auto day = productionDay(text); day.refusal)
                return day.refusal;
            continue;
        }
        // A packing row whose count is 0 packs nothing: its units are not asked for.
        if (column.startsWith(QLatin1String("QTD")) && column.endsWith(QLatin1Char('B'))) {
            QString count = column;
            count.back() = QLatin1Char('A');
            if (fillNumber(texts.value(count)).value_or(0.0) == 0.0)
                continue;
        }
        // PLNCOMPRIM1 is checked here, ahead of its own turn, so a missing sheet length is
        // reported when the walk reaches COMPRIM.
        if (column == QLatin1String("COMPRIM")) // leaving the length asks for the sheet length too
            if (auto r = fieldRefusal(QStringLiteral("PLNCOMPRIM1"), texts.value(QStringLiteral("PLNCOMPRIM1")),
                                      m_captions.value(QStringLiteral("PLNCOMPRIM1"))))
                return r;
        if (auto r = fieldRefusal(column, text, m_captions.value(column)))
            return r;
    }
    // The packed totals are checked only once every single field has passed.
    return packedTotalRefusal(texts, quoteUnit);
}

std::optional<FillRefusal> OrderFilling::save(const QHash<QString, QString>& texts, const QString& quoteUnit,
                                              const std::function<void()>& withTheRow)
{
    if (auto refusal = firstRefusal(texts, quoteUnit))
        return refusal;
    // Read again to get the week text. firstRefusal has already accepted this date, so day.week is
    // set.
    const ProductionDay day = productionDay(texts.value(QStringLiteral("DATAPROD")));
    ColumnValues written{{QStringLiteral("SEMANAPROD"), day.week}};
    for (const FilledColumn& f : filledColumns()) {
        const QString column = QLatin1String(f.column);
        const QString text = texts.value(column).trimmed();
        QVariant value;
        switch (f.kind) {
        // firstRefusal has already checked the date, so parseDate has a value here.
        case FillKind::Date: value = *kv::text::parseDate(text); break;
        case FillKind::Number: value = fillNumber(text).value_or(0.0); break;
        // Integer columns are truncated toward zero; firstRefusal has already refused decimals in
        // them.
        case FillKind::Integer: value = static_cast<int>(fillNumber(text).value_or(0.0)); break;
        // Text, flag and char columns keep the text as typed, without the trimming applied above.
        default: value = texts.value(column);
        }
        written.emplace_back(column, value);
    }
    return writeOrderRow(m_application, QStringLiteral("ORDFABDET"), orderKey(m_order), written, m_order.orderNumber,
                         m_seen, withTheRow);
}

std::optional<FillRefusal> writeOrderRow(kv::db::Connection& application, const QString& table, const ColumnValues& key,
                                         const ColumnValues& written, int orderNumber,
                                         const std::optional<OrderRow>& seen, const std::function<void()>& withTheRow)
{
    kv::db::RowRewrite rewrite;
    rewrite.table = table;
    rewrite.key = key;
    // A number field left empty is stored as 0 (fillNumber).
    rewrite.rule = kv::db::StoredRule::AsUserReadsMissingZero;
    for (const auto& [column, value] : written) {
        // With a remembered row, each column goes in with the value first read, so rewriteRow can
        // spot a change made elsewhere; without one, the values are written with no comparison.
        if (seen)
            rewrite.readAndWrite(column, seen->value(column.toUpper()), value);
        else
            rewrite.written.emplace_back(column, value);
    }
    rewrite.heading = QStringLiteral("A ORDEM DE FABRICO %1 FOI ALTERADA NOUTRO POSTO !!!").arg(orderNumber);
    rewrite.nextStep = QStringLiteral("Feche a ordem e abra-a de novo para a ler como está gravada.");
    rewrite.gone = QStringLiteral("A Ordem de Fabrico %1 já não existe: nada foi gravado.").arg(orderNumber);
    // The rewrite and withTheRow share this transaction, which is committed only on the success
    // path at the end.
    kv::db::Transaction work(application);
    try {
        kv::db::rewriteRow(application, rewrite);
    } catch (const kv::db::DbError& error) {
        // Only a changed or vanished row becomes a refusal; any other database error goes on to
        // the caller.
        if (error.kind() != kv::db::DbError::Kind::Changed && error.kind() != kv::db::DbError::Kind::NotFound)
            throw;
        // A refusal returns before commit, so withTheRow does not run.
        return FillRefusal{error.text(), QStringLiteral("DATAPROD")};
    }
    // Runs after the row is rewritten and before commit, so its own work belongs to the same
    // transaction; if it throws, commit is never reached.
    if (withTheRow)
        withTheRow();
    work.commit();
    return std::nullopt;
}

} // namespace kv::production
