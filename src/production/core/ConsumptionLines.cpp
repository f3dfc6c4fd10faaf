/*
 * Reads, checks, calculates and writes the consumption lines of one order item in ORCCONSUMOS,
 * keyed by year, order number, sub-quote and slot plus a DETAIL number for each line. Checking
 * runs through figureRefusal and lineRefusal; insert and update both call it before writing, so a
 * refused line raises a value-range DbError. calculate derives a line's designation, cost class
 * and consumption from the cost tables and the order's figures. recalculated applies it to
 * raw-material lines in DETAIL order, and recalculate writes the changes back line by line through
 * update inside one transaction.
 */
#include "production/core/ConsumptionLines.h"

#include "domain/CostClass.h"
#include "domain/MachineType.h"
#include "domain/TableType.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowRewrite.h"
#include "platform/text/NumberText.h"
#include "calculation/CostTables.h"
#include "calculation/LineFormulas.h"
#include "calculation/MachineFormulas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv::production {

namespace {

using kv::domain::MachineType;
using kv::domain::TableType;

// Turns UTF-8 source literals, which hold accented Portuguese, into QString.
QString consText(const char* utf8) { return QString::fromUtf8(utf8); }

// The item's lines: the order's year, number, sub-quote and slot.
const char* const kItemKey = "ANO = :ANO AND CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO AND ENCDETAIL = :ENCDETAIL";

// Binds the four item key columns that kItemKey names.
kv::db::Params itemParams(const SelectedOrder& o)
{
    return {{"ANO", o.year}, {"CODIGO", o.orderNumber}, {"SUBCODIGO", o.subQuote}, {"ENCDETAIL", o.detail}};
}

// Binds every column that insert writes, the item key included.
kv::db::Params lineParams(const SelectedOrder& o, const ConsumptionLine& l)
{
    kv::db::Params p = itemParams(o);
    p.set(QStringLiteral("DETAIL"), l.detail);
    p.set(QStringLiteral("TIPOTABELA"), l.tableType);
    p.set(QStringLiteral("CODTAB"), l.code);
    // The designation is cut to its first 40 characters, and an empty unit is bound as null.
    p.set(QStringLiteral("DESIGN"), l.designation.left(40));
    p.set(QStringLiteral("UNIDADE"), l.unit.isEmpty() ? QVariant() : QVariant(l.unit));
    p.set(QStringLiteral("TIPOCUSTO"), l.costClass);
    p.set(QStringLiteral("QTDAPROV"), l.approvedQuantity);
    p.set(QStringLiteral("NROPASSAGENS"), l.passes);
    p.set(QStringLiteral("PRDHOR"), l.perHour);
    p.set(QStringLiteral("ACERTO"), l.makeReady);
    p.set(QStringLiteral("CONSUMO"), l.consumption);
    p.set(QStringLiteral("SUPIMPRESS"), l.surface);
    p.set(QStringLiteral("DATAENT"), l.deliveryDate);
    p.set(QStringLiteral("ARTIGO"), l.article);
    p.set(QStringLiteral("ENTRADA"), l.entry);
    return p;
}

// The materials whose consumption follows the order's figures.
bool recomputedMaterial(int tableType)
{
    // True for table-type codes from Ink's up to Board's, except Finish's.
    return tableType >= kv::domain::typeCode(TableType::Ink) && tableType <= kv::domain::typeCode(TableType::Board)
           && tableType != kv::domain::typeCode(TableType::Finish);
}

// The stock article of a material's cost-table row.
QString consArticle(kv::db::Connection& db, int tableType, int code)
{
    // Any other table type has no stock article and runs no query.
    if (!recomputedMaterial(tableType))
        return {};
    // The cost table is chosen by the type's table name, with the code bound as :C.
    return db
        .scalar(QStringLiteral("SELECT ARTIGO FROM %1 WHERE CODIGO = :C")
                    .arg(kv::domain::tableName(static_cast<TableType>(tableType))),
                {{"C", code}})
        .toString();
}

// The figures only a machine line has; each must be typed.
bool machineFigure(LineFigure figure)
{
    return figure == LineFigure::Passes || figure == LineFigure::PerHour || figure == LineFigure::MakeReady
           || figure == LineFigure::Entry;
}

// A line the rules refuse is not written, whichever way it came.
void refuseBadLine(const ConsumptionLine& line)
{
    // The refusal text becomes the message of a ValueRange DbError, so nothing is written.
    if (const auto refusal = ConsumptionLines::lineRefusal(line))
        throw kv::db::DbError(kv::db::DbError::Kind::ValueRange, *refusal);
}

} // namespace

QString ConsumptionLines::figureCaption(LineFigure figure)
{
    switch (figure) {
    case LineFigure::Passes: return consText("Nrº Passagens");
    case LineFigure::PerHour: return consText("Produção Hora");
    case LineFigure::MakeReady: return consText("Acerto");
    case LineFigure::Surface: return consText("Sup.Impressão");
    case LineFigure::Consumption: return consText("Consumo");
    case LineFigure::Entry: return consText("Ordem Entrada");
    }
    return {};
}

// Returns nullopt when the text is accepted, an empty string when it is refused without words, and
// a message otherwise.
std::optional<QString> ConsumptionLines::figureRefusal(LineFigure figure, const QString& text)
{
    const QString caption = figureCaption(figure);
    // A blank field is refused silently for the machine figures and accepted for surface and
    // consumption.
    if (text.trimmed().isEmpty()) {
        if (machineFigure(figure))
            return QString();
        return std::nullopt;
    }
    // The checks run in order: a number, then not negative, then a whole number for passes and
    // entry, so a fractional count of passes is refused as not an integer.
    const auto value = kv::text::parseNumber(text);
    if (!value)
        return kv::text::notANumberMessage(text, caption);
    if (*value < 0)
        return kv::text::negativeNumberMessage(text, caption);
    if ((figure == LineFigure::Passes || figure == LineFigure::Entry) && !kv::text::parseInteger(text.trimmed()))
        return kv::text::notAnIntegerMessage(text, caption);
    // No running time without a production per hour.
    if (figure == LineFigure::PerHour && *value == 0.0)
        return QString();
    return std::nullopt;
}

std::optional<QString> ConsumptionLines::lineRefusal(const ConsumptionLine& line)
{
    // Machine-only figures are checked only on machine lines, and the first refused figure in this
    // array's order is returned.
    const bool machine = kv::domain::isTableType(line.tableType, TableType::Machine);
    const std::pair<LineFigure, double> figures[] = {
        {LineFigure::Passes, line.passes},       {LineFigure::PerHour, line.perHour},
        {LineFigure::MakeReady, line.makeReady}, {LineFigure::Entry, line.entry},
        {LineFigure::Surface, line.surface},     {LineFigure::Consumption, line.consumption}};
    for (const auto& [figure, value] : figures) {
        if (machineFigure(figure) && !machine)
            continue;
        // Each stored number is turned back into text, so the field rules apply to it unchanged.
        const QString text = kv::text::plain(value);
        const auto refusal = figureRefusal(figure, text);
        if (!refusal)
            continue;
        // What a field only beeps at is said in words here: no field shows it.
        if (refusal->isEmpty())
            return consText("O valor «%1» não é aceite em \"%2\": uma máquina sem produção por hora não tem "
                            "tempo de produção.")
                .arg(text, figureCaption(figure));
        return refusal;
    }
    return std::nullopt;
}

ConsumptionLines::ConsumptionLines(kv::db::Connection& application, SelectedOrder order)
    : m_application(application), m_order(std::move(order))
{
}

std::vector<ConsumptionLine> ConsumptionLines::read() const
{
    // Lines come back ordered by table type, then entry order, then DETAIL.
    const kv::db::NamedRows r(
        m_application.query(QStringLiteral("SELECT * FROM ORCCONSUMOS WHERE %1 ORDER BY TIPOTABELA, ENTRADA, DETAIL")
                                .arg(QLatin1String(kItemKey)),
                            itemParams(m_order)));
    std::vector<ConsumptionLine> lines;
    lines.reserve(r.size());
    for (std::size_t n = 0; n < r.size(); ++n) {
        auto v = [&](const char* c) { return r[n][QLatin1String(c)]; };
        ConsumptionLine l;
        l.detail = v("DETAIL").toInt();
        l.tableType = v("TIPOTABELA").toInt();
        l.code = v("CODTAB").toInt();
        l.designation = v("DESIGN").toString();
        l.unit = v("UNIDADE").toString();
        l.costClass = v("TIPOCUSTO").toString();
        // Approved quantity and delivery date stay QVariants, so a null in the row stays null.
        l.approvedQuantity = v("QTDAPROV");
        l.passes = v("NROPASSAGENS").toInt();
        l.perHour = v("PRDHOR").toDouble();
        l.makeReady = v("ACERTO").toDouble();
        l.consumption = v("CONSUMO").toDouble();
        l.surface = v("SUPIMPRESS").toDouble();
        l.deliveryDate = v("DATAENT");
        l.article = v("ARTIGO").toString();
        l.entry = v("ENTRADA").toInt();
        lines.push_back(l);
    }
    return lines;
}

int ConsumptionLines::nextDetail() const
{
    return m_application
               .scalar(QStringLiteral("SELECT MAX(DETAIL) FROM ORCCONSUMOS WHERE %1").arg(QLatin1String(kItemKey)),
                       itemParams(m_order))
               .toInt()
           + 1;
}

LineCalculation ConsumptionLines::calculate(const kv::calculation::CostTables& tables, int tableType, int code,
                                            double surface, const OrderFigures& order, std::pair<int, int> before)
{
    using kv::domain::CostClass;
    using kv::domain::costClassCode;
    namespace calc = kv::calculation;
    // The formulas take three quantities; only the first slot is filled, and only consumption[0]
    // is read back.
    const calc::Triple sheets{order.sheets, 0, 0};
    const calc::Triple quantities{order.quantity, 0, 0};
    const double area = order.sheetArea;
    const QString rawMaterial = costClassCode(CostClass::RawMaterial);
    LineCalculation c;
    // Marks the cost-table row as missing with the given message and returns the result as it
    // stands.
    auto missing = [&c](const char* message) {
        c.found = false;
        c.message = consText(message);
        return c;
    };
    // Shared path of the cost-table materials: on a missing row it reports the message, otherwise
    // it sets the designation, the raw-material class and the formula's consumption.
    auto material = [&](const calc::MaterialRow* row, const char* message, auto formula) {
        if (!row)
            return missing(message);
        c.designation = row->designation;
        c.costClass = rawMaterial;
        c.consumption = formula(*row);
        return c;
    };
    // An unknown table-type code is treated as Transport, which falls to the default and returns
    // the result untouched.
    switch (kv::domain::tableTypeFromCode(tableType).value_or(TableType::Transport)) {
    case TableType::Ink:
        return material(tables.ink(code), "Erro Grave, Referência da Tinta Inexistente !!!",
                        [&](const calc::MaterialRow& r) {
                            // Grammage is divided by 1000 before it enters the formula.
                            return calc::inkValues(surface, r.grammage / 1000.0, 1.0, area, sheets).consumption[0];
                        });
    case TableType::Varnish:
        return material(tables.varnish(code), "Erro Grave, Referência do Verniz Inexistente !!!",
                        [&](const calc::MaterialRow& r) {
                            return calc::areaWeightValues(r.grammage / 1000.0, 1.0, area, sheets).consumption[0];
                        });
    case TableType::LaminatingFilm:
        return material(tables.film(code), "Erro Grave, Referência do Filme de Plasticizar Inexistente !!!",
                        [&](const calc::MaterialRow& r) {
                            return calc::areaWeightValues(r.grammage / 1000.0, 1.0, area, sheets).consumption[0];
                        });
    case TableType::WindowPvc:
        return material(tables.pvc(code), "Erro Grave, Referência do PVC Inexistente !!!",
                        [&](const calc::MaterialRow&) {
                            // PVC uses the order's window weight and quantity, not the sheet area.
                            return calc::pvcValues(order.windowWeight, 1.0, quantities).consumption[0];
                        });
    case TableType::Glue: {
        const calc::GlueRow* glue = tables.glue(code);
        if (!glue)
            return missing("Erro Grave, Referência de Cola Inexistente !!!");
        c.designation = glue->designation;
        c.costClass = rawMaterial;
        // The gluing machine is looked up from the table type and code of the line before this
        // one.
        const calc::MachineRow* machine = calc::gluingMachineOf(tables, before.first, before.second, code);
        c.consumption = calc::glueValues(*glue, calc::glueLineRate(*glue, machine, order.glueKind), 1.0, area, sheets,
                                         quantities, order.quoteUnit)
                            .consumption[0];
        return c;
    }
    case TableType::Board: {
        const calc::BoardRow* board = tables.board(code);
        if (!board)
            return missing("Erro Grave, Tipo de Papel Inexistente !!!");
        c.designation = board->designation;
        c.costClass = rawMaterial;
        // Here "1" alone means by weight; every other rule counts sheets.
        const QString rule = board->calculation == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
        c.consumption = calc::boardValues(rule, board->grammage / 1000.0, 1.0, area, sheets).consumption[0];
        return c;
    }
    case TableType::Finish: {
        const calc::FinishRow* finish = tables.finish(code);
        // A missing finish gives an empty message, which recalculated does not collect.
        if (!finish)
            return missing("");
        c.designation = finish->designation;
        // A finish takes its cost class from its cost type and sets no consumption.
        c.costClass = costClassCode(kv::domain::finishCostClass(finish->costType));
        return c;
    }
    case TableType::FixedCost: {
        const calc::FixedCostRow* fixed = tables.fixedCost(code);
        if (!fixed)
            return missing("Erro Grave, Referência do Custo Fixo Inexistente !!!");
        c.designation = fixed->designation;
        // A fixed cost takes its class from calc::fixedCostClass and sets no consumption either.
        c.costClass = costClassCode(calc::fixedCostClass(*fixed));
        return c;
    }
    default: return c;
    }
}

std::optional<QString> ConsumptionLines::tableTypeName(kv::db::Connection& application, qint64 tableType)
{
    const QVariant name = application.scalar(QStringLiteral("SELECT DESIGNACAO FROM TIPOTAB WHERE CODIGO = :C"),
                                             {{QStringLiteral("C"), tableType}});
    // An invalid QVariant from the read gives nullopt; otherwise the designation comes back as
    // text.
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

QString ConsumptionLines::tableTypesSql()
{
    return QStringLiteral("SELECT CODIGO, DESIGNACAO FROM TIPOTAB ORDER BY CODIGO");
}

double ConsumptionLines::machineTime(const kv::calculation::MachineRow& machine, const OrderFigures& order, int passes,
                                     double perHour, double makeReady)
{
    double running = 0;
    // With no positive production per hour, only make-ready time counts.
    if (perHour > 0) {
        // Gluing runs by the pieces, every other machine by the sheets.
        const std::optional<MachineType> type = kv::domain::machineTypeFromCode(machine.machineType);
        // A machine-type code that maps to no known type adds no running time.
        if (type == MachineType::Gluing)
            running = order.quantity / perHour * 60.0;
        else if (type)
            running = order.sheets / perHour * 60.0;
    }
    // Example: 6000 sheets at 3000 per hour run 120 minutes; with 0.5 hours of make-ready and 2
    // passes that is (120 + 30) × 2 = 300 minutes, and 5 hours go to makeReadyHoursMinutes. Zero
    // passes count as one.
    const double minutes = (running + makeReady * 60.0) * (passes == 0 ? 1 : passes);
    return kv::calculation::makeReadyHoursMinutes(minutes / 60.0);
}

int ConsumptionLines::insert(ConsumptionLine line, const OrderFigures& order)
{
    // The line is refused before the transaction opens, so a bad line leaves the table untouched.
    refuseBadLine(line);
    kv::db::Transaction work(m_application);
    // The number is taken inside the same transaction that inserts the row.
    line.detail = nextDetail();
    // Quantity, delivery date and stock article come from the order and the cost tables, not from
    // the caller's line.
    line.approvedQuantity = order.quantity;
    line.deliveryDate = order.delivery.isValid() ? QVariant(order.delivery) : QVariant();
    line.article = consArticle(m_application, line.tableType, line.code);
    m_application.exec(
        QStringLiteral(
            "INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, CODTAB, DESIGN, "
            "UNIDADE, TIPOCUSTO, QTDAPROV, NROPASSAGENS, PRDHOR, ACERTO, CONSUMO, SUPIMPRESS, DATAENT, ARTIGO, "
            "ENTRADA) VALUES (:ANO, :CODIGO, :SUBCODIGO, :ENCDETAIL, :DETAIL, :TIPOTABELA, :CODTAB, :DESIGN, "
            ":UNIDADE, :TIPOCUSTO, :QTDAPROV, :NROPASSAGENS, :PRDHOR, :ACERTO, :CONSUMO, :SUPIMPRESS, "
            ":DATAENT, :ARTIGO, :ENTRADA)"),
        lineParams(m_order, line));
    work.commit();
    // The caller gets back the DETAIL the line was stored under.
    return line.detail;
}

void ConsumptionLines::update(const ConsumptionLine& read, const ConsumptionLine& line)
{
    refuseBadLine(line);
    // The line as read and the line as it is now are bound the same way, so each column can be
    // compared.
    const kv::db::Params before = lineParams(m_order, read);
    const kv::db::Params after = lineParams(m_order, line);
    kv::db::RowRewrite rewrite;
    rewrite.table = QStringLiteral("ORCCONSUMOS");
    // A number read as 0 where the row holds none is the same number.
    rewrite.rule = kv::db::StoredRule::AsUserReadsMissingZero;
    // The key takes the item columns plus the DETAIL as read.
    for (const char* column : {"ANO", "CODIGO", "SUBCODIGO", "ENCDETAIL"})
        rewrite.key.emplace_back(QLatin1String(column), after.value(QLatin1String(column)));
    rewrite.key.emplace_back(QStringLiteral("DETAIL"), read.detail);
    // Only these columns are rewritten; unit, approved quantity and delivery date keep their
    // stored values.
    for (const char* column : {"TIPOTABELA", "CODTAB", "DESIGN", "TIPOCUSTO", "NROPASSAGENS", "PRDHOR", "ACERTO",
                               "CONSUMO", "SUPIMPRESS", "ARTIGO", "ENTRADA"})
        rewrite.readAndWrite(QLatin1String(column), before.value(QLatin1String(column)),
                             after.value(QLatin1String(column)));
    // These texts go to rewriteRow and name the line by its DETAIL.
    rewrite.heading = QStringLiteral("A LINHA %1 DOS CONSUMOS FOI ALTERADA NOUTRO POSTO !!!").arg(read.detail);
    rewrite.nextStep = QStringLiteral("Cancele a linha para a ler como está gravada.");
    rewrite.gone =
        QStringLiteral("A linha %1 dos consumos já não existe: foi eliminada noutro posto.").arg(read.detail);
    kv::db::rewriteRow(m_application, rewrite);
}

void ConsumptionLines::remove(int detail)
{
    // Deletes the one line of this item that has this DETAIL.
    kv::db::Params p = itemParams(m_order);
    p.set(QStringLiteral("DETAIL"), detail);
    kv::db::Transaction work(m_application);
    m_application.exec(
        QStringLiteral("DELETE FROM ORCCONSUMOS WHERE %1 AND DETAIL = :DETAIL").arg(QLatin1String(kItemKey)), p);
    work.commit();
}

std::vector<ConsumptionLine> ConsumptionLines::recalculated(std::vector<ConsumptionLine> lines,
                                                            const kv::calculation::CostTables& tables,
                                                            const OrderFigures& order, QStringList* messages) const
{
    const QString rawMaterial = kv::domain::costClassCode(kv::domain::CostClass::RawMaterial);
    // In the quote's order: a machine's glue follows its machine.
    std::vector<std::size_t> byDetail(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        byDetail[i] = i;
    std::stable_sort(byDetail.begin(), byDetail.end(),
                     [&lines](std::size_t a, std::size_t b) { return lines[a].detail < lines[b].detail; });
    std::pair<int, int> before{0, 0};
    for (const std::size_t i : byDetail) {
        ConsumptionLine& line = lines[i];
        // Every line, whatever its cost class, becomes the previous line for the next one, while
        // this line gets the one before it.
        const std::pair<int, int> previous = std::exchange(before, std::pair{line.tableType, line.code});
        // Only raw-material lines are recalculated; the rest pass through unchanged.
        if (line.costClass != rawMaterial)
            continue;
        const LineCalculation c = calculate(tables, line.tableType, line.code, line.surface, order, previous);
        // Consumption restarts at 0 and stays 0 when the cost-table row is missing or the type is
        // not a recomputed material.
        line.consumption = 0;
        if (!c.found) {
            // messages may be null, and empty messages, as from a missing finish, are not
            // collected.
            if (messages && !c.message.isEmpty())
                *messages << c.message;
        } else if (recomputedMaterial(line.tableType)) {
            line.designation = c.designation;
            line.costClass = c.costClass;
            // The article is read from the material's cost-table row each time.
            line.article = consArticle(m_application, line.tableType, line.code);
            line.consumption = c.consumption;
        }
    }
    return lines;
}

QStringList ConsumptionLines::recalculate(const kv::calculation::CostTables& tables, const OrderFigures& order)
{
    const QString rawMaterial = kv::domain::costClassCode(kv::domain::CostClass::RawMaterial);
    QStringList messages;
    kv::db::Transaction work(m_application);
    // The read, the recalculation and every update share this one transaction.
    const std::vector<ConsumptionLine> stored = read();
    const std::vector<ConsumptionLine> now = recalculated(stored, tables, order, &messages);
    // Both vectors keep the same order, so stored[i] and now[i] are the same line; only
    // raw-material lines are written.
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (stored[i].costClass == rawMaterial)
            update(stored[i], now[i]);
    work.commit();
    // The messages name the cost-table rows the recalculation could not find.
    return messages;
}

} // namespace kv::production
