/*
 * Lays out the detail band of the machines list, so that each machine row prints as one block of
 * captions and bound fields placed by a running vertical offset `y`. Each section advances `y` by
 * the shared line height. The cost centre and glue lines are computed per row: a code is joined to
 * the name that the `MachineNames` lookups return. A fixed text stands in when a lookup is missing
 * or returns nothing. The band's height comes from the final offset, so each block ends just under
 * its horizontal rule.
 */
#include "costing/forms/MachinesReport.h"

#include "costing/forms/CodeListReport.h"

#include "costing/core/MachineRules.h"

#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/RowSource.h"
#include "platform/text/NumberText.h"

#include <functional>
#include <tuple>

namespace kv::costing {

namespace {

using kv::report::RowView;

// Gives the cost centre code, a space and its name. When `names.costCentre` is empty or finds
// nothing, `unknownCostCentreMessage()` takes the name's place, so the code still prints.
QString costCentreLine(const MachineNames& names, const RowView& row)
{
    const auto name =
        names.costCentre ? names.costCentre(row.value(QStringLiteral("CCUSTO")).toString()) : std::nullopt;
    return row.value(QStringLiteral("CCUSTO")).toString() + QLatin1Char(' ')
           + name.value_or(unknownCostCentreMessage());
}

// The glue lookup gets the raw `QVariant` of CODIGOCOLA, not its text. An empty lookup or an
// unknown code prints the code followed by "Cola Inexistente".
QString glueLine(const MachineNames& names, const RowView& row)
{
    const QVariant code = row.value(QStringLiteral("CODIGOCOLA"));
    const auto name = names.glue ? names.glue(code) : std::nullopt;
    return code.toString() + QLatin1Char(' ') + name.value_or(QStringLiteral("Cola Inexistente"));
}

} // namespace

void layoutMachinesReport(kv::report::Report& report, const CodeListInputs& inputs)
{
    // The names are copied because the computed fields' lambdas capture them by value and keep
    // them with each expression instead of referring to this function's local. With no
    // `machineNames`, both lookups are empty, so both lines take their fallback text.
    const MachineNames names = inputs.machineNames ? *inputs.machineNames : MachineNames();
    kv::report::DataBand& detail = report.detail();
    // Every element sits at `y`, and each row of elements moves `y` down by `line`; the extra `+
    // 1` steps put gaps between sections.
    double y = 1;
    constexpr double line = 4.5;
    auto label = [&detail](const QString& caption, double x, double top, double w = 30) {
        detail.addText(caption, QRectF(x, top, w, line));
    };
    // The column name serves as both the bound field and the element's name.
    auto value = [&detail](const char* column, double x, double top, double w = 22,
                           const kv::report::FieldFormat& format = {}) {
        detail.addField(QString::fromLatin1(column), QRectF(x, top, w, line), format, QString::fromLatin1(column));
    };
    // Wraps a row-to-text function as an expression field without a format. The `name` identifies
    // the element in the band.
    auto computed = [&detail](std::function<QString(const RowView&)> text, double x, double top, double w,
                              const char* name) {
        detail.addExpression([text](const RowView& row) { return QVariant(text(row)); }, QRectF(x, top, w, line), {},
                             QString::fromLatin1(name));
    };
    label(QStringLiteral("Máquina : "), 0, y, 20);
    value("CODIGO", 20, y, 12);
    value("DESIGNACAO", 32, y, 80);
    y += line;
    label(QStringLiteral("C.Custo : "), 0, y, 20);
    computed([names](const RowView& row) { return costCentreLine(names, row); }, 20, y, 90, "Label_CCusto");
    label(QStringLiteral("Nº de Côres : "), 112, y, 24);
    value("NROCORES", 136, y, 10);
    y += line;
    label(QStringLiteral("Formato (CxL) : "), 0, y, 28);
    value("COMPRIM", 28, y, 18);
    label(QStringLiteral("x"), 47, y, 4);
    value("LARGURA", 51, y, 18);
    // An extra unit of space separates the header rows from the production section.
    y += line + 1;

    label(QStringLiteral("Produção : "), 0, y, 24);
    const std::pair<const char*, const char*> production[] = {
        {"Factor I : ", "FACTOR1"},  {"Factor II : ", "FACTOR2"},   {"Factor III : ", "FACTOR3"},
        {"Unid.Prod.: ", "UNDPROD"}, {"(%) Desp.: ", "PERCDESPER"}, {"Custo Hora : ", "CUSTOHORA"}};
    // Six production figures in three columns of two rows: the column is `i % 3` and the row is `i
    // / 3`. For example, i = 4 (PERCDESPER) gives x = 24 + 55 = 79, one line below the section
    // caption.
    for (std::size_t i = 0; i < std::size(production); ++i) {
        const double x = 24 + (i % 3) * 55;
        const double row = y + (i / 3) * line;
        label(QString::fromUtf8(production[i].first), x, row, 24);
        // The rate per hour is money, as the machines' grid shows it; the
        // waste a percentage, to the hundredth as every percentage.
        const QLatin1String column(production[i].second);
        const kv::report::FieldFormat format = column == QLatin1String("CUSTOHORA") ? kv::report::FieldFormat::money(2)
                                               : column == QLatin1String("PERCDESPER")
                                                   ? kv::report::FieldFormat::number(kv::text::PercentDecimals)
                                                   : kv::report::FieldFormat();
        // The value starts 24 after its caption and is 28 wide, so each pair spans 52 of its
        // 55-unit cell.
        value(production[i].second, x + 24, row, 28, format);
    }
    // Moves past both production rows, plus a gap.
    y += 2 * line + 1;

    // Each figure with the decimals its column keeps, on every machine alike:
    // a glue's consumption to the thousandth, a make-ready time to the hundredth.
    const kv::report::FieldFormat glueConsumption = kv::report::FieldFormat::number(3);
    const kv::report::FieldFormat setupTime = kv::report::FieldFormat::number(2);
    label(QStringLiteral("Consumo de Colas"), 0, y, 40);
    y += line;
    const std::pair<const char*, const char*> glue[] = {{"Normal : ", "CONSUMCOLA"},
                                                        {"c/Micro : ", "CONSUMCOLA1"},
                                                        {"c/Canal B : ", "CONSUMCOLA2"},
                                                        {"c/Pla.Cartão : ", "CONSUMCOLA3"}};
    // Four glue consumptions side by side, 48 apart. The last one (i = 3) has its caption at 144
    // and its value from 168 to 190, the width of the closing rule.
    for (std::size_t i = 0; i < std::size(glue); ++i) {
        label(QString::fromUtf8(glue[i].first), i * 48, y, 24);
        value(glue[i].second, i * 48 + 24, y, 22, glueConsumption);
    }
    y += line;
    label(QStringLiteral("Cód. Cola : "), 0, y, 24);
    computed([names](const RowView& row) { return glueLine(names, row); }, 24, y, 100, "Label_Cola");
    y += line + 1;

    label(QStringLiteral("Tempos de Acerto"), 0, y, 40);
    label(QStringLiteral("Min."), 48, y, 20);
    label(QStringLiteral("Max."), 72, y, 20);
    y += line;
    const std::tuple<const char*, const char*, const char*> setup[] = {
        {"Ace.Máq. : ", "ACEMAQMIN", "ACEMAQMAX"},
        {"Ace.c/ 1 Passagem : ", "ACEPASSMIN1", "ACEPASSMAX1"},
        {"Ace.c/ 2 Passagens : ", "ACEPASSMIN2", "ACEPASSMAX2"},
        {"Ace.c/ 3 Passagens : ", "ACEPASSMIN3", "ACEPASSMAX3"},
        {"Ace.c/ 4 Passagens : ", "ACEPASSMIN4", "ACEPASSMAX4"},
        {"Ace.c/ Fundo Autom. : ", "ACEFUNDOAUTOMIN", "ACEFUNDOAUTOMAX"},
        {"Ace.c/ Col.Lateral : ", "ACECOLLATERALMIN", "ACECOLLATERALMAX"},
        {"Ace.c/ Cortante I : ", "ACECORTANTEMIN1", "ACECORTANTEMAX1"},
        {"Ace.c/ Cortante II : ", "ACECORTANTEMIN2", "ACECORTANTEMAX2"},
        {"Ace.c/ Cortante III : ", "ACECORTANTEMIN3", "ACECORTANTEMAX3"}};
    // Each make-ready step gets its own line, with the minimum at 48 and the maximum at 72, under
    // the "Min." and "Max." captions.
    for (const auto& [caption, low, high] : setup) {
        label(QString::fromUtf8(caption), 0, y, 46);
        value(low, 48, y, 20, setupTime);
        value(high, 72, y, 20, setupTime);
        y += line;
    }
    // The rule sits one unit below the last setup row, and the band height leaves two more units
    // under it before the next machine's block.
    detail.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(0, y + 1, 190, 0));
    detail.setHeight(y + 3);
}

} // namespace kv::costing
