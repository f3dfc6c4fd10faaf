/*
 * Describes the net print-run waste bands table TIRAGLIQ for the shared table form. Before the
 * form opens, createBands creates any missing bands. The two quantity fields are checked as they
 * are left: checkBandFrom and checkBandTo give a verdict, which answer turns into a beep, a
 * message, a refusal or a move back to the first quantity. Each field's caption turns red on
 * entry, and the list print swaps the standard columns for layoutReport's two-row layout of the
 * twelve percentages.
 */
#include "costing/forms/WasteBandsMember.h"

#include "costing/forms/CodeListReport.h"
#include "costing/forms/ListPrintDialog.h"
#include "costing/forms/members/MemberParts.h"

#include "shell/tableforms/DescribedTableForm.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "platform/report/Report.h"
#include "platform/text/NumberText.h"
#include "costing/core/WasteBands.h"

#include <QLabel>
#include <QLineEdit>

namespace kv::costing {

namespace {

// Gives the named control's text, or empty when there is no such control or it is not a line edit,
// so the checks then see an empty field.
QString text(DescribedTableForm& form, const char* field)
{
    auto* edit = qobject_cast<QLineEdit*>(form.control(QString::fromLatin1(field)));
    return edit ? edit->text() : QString();
}

// Does nothing when the control or its caption label is missing. The background is filled by hand,
// because a label paints its palette's window colour only when auto-fill is on.
void paintRed(DescribedTableForm& form, const QString& name)
{
    QWidget* field = form.control(name);
    QLabel* label = field ? form.captionLabel(field) : nullptr;
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

bool createBands(DescribedTableForm& form)
{
    // The status text shows while the bands are created and is cleared on both the failing and the
    // succeeding path.
    form.setStatusText(0, QStringLiteral("Inicialização da Tabela"));
    try {
        createMissingWasteBands(*form.context().application());
    } catch (const kv::db::DbError& error) {
        form.setStatusText(0, {});
        kv::ui::messages().fail(error.fullText());
        // False goes back to the beforeOpen hook once the database error has been shown.
        return false;
    }
    form.setStatusText(0, {});
    return true;
}

// Answers a quantity check: true lets the focus move on.
bool answer(DescribedTableForm& form, BandQuantity verdict)
{
    switch (verdict) {
    case BandQuantity::Accepted: return true;
    case BandQuantity::BeepOnly:
        // Only a warning as the field is left; a save does not repeat it.
        if (!form.checkingBeforeSave())
            kv::ui::messages().beep();
        return true;
    case BandQuantity::BackToFrom:
        // A band without its end: the user starts it again from its beginning,
        // told why only when a save is what refused it.
        kv::ui::messages().beep();
        if (form.checkingBeforeSave())
            kv::ui::messages().error(invalidQuantityMessage());
        form.moveFocus(QStringLiteral("Edit_Qtd1"));
        return false;
    // A refusal goes through the form with the message, and false keeps the focus in the field.
    case BandQuantity::Refused: form.refuse(invalidQuantityMessage()); return false;
    }
    // Reached only with a value outside the enumerators, which then counts as a refusal.
    return false;
}

FieldDescription field(const QString& name, const QString& column, const QString& caption)
{
    FieldDescription f;
    f.name = name;
    f.column = column;
    f.caption = caption;
    // Every field built here gets the red caption on entry. The name is captured by value because
    // the lambda outlives this call.
    f.onEnter = [name](DescribedTableForm& form) { paintRed(form, name); };
    return f;
}

void layoutReport(kv::report::Report& report)
{
    using kv::report::FieldFormat;
    kv::report::Band& titles = report.columnHeader();
    // Two rows of titles, each 4.5 tall: the group headings sit at y 0, and the code, quantity and
    // numbered titles at y 5, ending at 9.5, within 11.
    titles.setHeight(11);
    constexpr double line = 4.5;
    auto title = [&titles](const QString& text, double x, double y, double w) {
        titles.addText(text, QRectF(x, y, w, line)).setBold(true).setPointSize(ListPointSize).shrinkToFit();
    };
    title(QStringLiteral("Código"), 0, 5, 14);
    title(QStringLiteral("Quantidade de :"), 14, 5, 26);
    title(QStringLiteral("Quantidade Até :"), 40, 5, 28);
    title(QStringLiteral("Acabamento ( % ) "), 96, 0, 36);
    title(QStringLiteral("Impressão  ( Entradas )  ( % )"), 132, 0, 66);
    // Finishing uses the first two labels, at x 96 and 112. Printing uses all four, at x 132, 148,
    // 164 and 180. Each is 16 wide over a 14-wide value.
    const char* const numbers[] = {"( 1 )", "( 2 )", "( 3 )", "( 4 )"};
    for (int i = 0; i < 2; ++i)
        title(QString::fromLatin1(numbers[i]), 96 + i * 16, 5, 16);
    for (int i = 0; i < 4; ++i)
        title(QString::fromLatin1(numbers[i]), 132 + i * 16, 5, 16);

    kv::report::DataBand& detail = report.detail();
    // Two value rows plus a gap: 2 × 4.5 + 1 = 10.
    detail.setHeight(2 * line + 1);
    auto value = [&detail](const QString& column, double x, double y, double w,
                           const FieldFormat& format = FieldFormat()) {
        detail.addField(column, QRectF(x, y, w, line), format, column)
            .setAlignment(Qt::AlignRight)
            .setPointSize(ListPointSize);
    };
    value(QStringLiteral("CODIGO"), 0, 0, 10);
    value(QStringLiteral("QTD1"), 14, 0, 22);
    value(QStringLiteral("QTD2"), 40, 0, 22);
    const std::pair<QString, QString> rows[] = {{QStringLiteral("Cartolinas : "), QStringLiteral("A")},
                                                {QStringLiteral("Micro-Canelado : "), QStringLiteral("B")}};
    // The percentages to the hundredth, "2,50" beside "10,00", as every percentage.
    const FieldFormat percent = FieldFormat::number(kv::text::PercentDecimals);
    // Row r holds one board at y r × 4.5, and its columns carry the board's letter. For r 1 and i
    // 0 the field is PRCACAB1B, at x 96, y 4.5.
    for (int r = 0; r < 2; ++r) {
        const double y = r * line;
        detail.addText(rows[r].first, QRectF(66, y, 30, line)).setPointSize(ListPointSize);
        for (int i = 0; i < 2; ++i)
            value(QStringLiteral("PRCACAB%1").arg(i + 1) + rows[r].second, 96 + i * 16, y, 14, percent);
        for (int i = 0; i < 4; ++i)
            value(QStringLiteral("PRCIMPR%1").arg(i + 1) + rows[r].second, 132 + i * 16, y, 14, percent);
    }
}

} // namespace

TableDescription wasteBandsMember()
{
    const QString table = QStringLiteral("TIRAGLIQ");
    TableDescription m = costingTable(QStringLiteral("TORCF010"), QStringLiteral("Tiragem Líquida"), table,
                                      QStringLiteral("Tiragem Liquida"));
    m.dataset = QStringLiteral("ZURIVAVEZA.TIRAGLIQ"); // as costingTable names it; the dataset's one reader
    setKeyHigh(m, 999);

    FieldDescription from =
        field(QStringLiteral("Edit_Qtd1"), QStringLiteral("QTD1"), QStringLiteral("Quantidade de : "));
    from.onExit = [](DescribedTableForm& form) { return answer(form, checkBandFrom(text(form, "Edit_Qtd1"))); };
    FieldDescription to = field(QStringLiteral("Edit_Qtd2"), QStringLiteral("QTD2"), QStringLiteral("Até : "));
    to.onExit = [](DescribedTableForm& form) {
        // The end is checked against the start read as a whole number. An empty or non-numeric
        // start reads as 0 through toLongLong.
        return answer(form, checkBandTo(text(form, "Edit_Qtd2"), text(form, "Edit_Qtd1").trimmed().toLongLong()));
    };
    m.fields = {from, to};
    m.focusAfterGridExit = from.name;
    // The percentages: the cardstock row, then the micro-flute row.
    for (const QString& board : {QStringLiteral("a"), QStringLiteral("b")}) {
        // Control names end in the lower-case letter and columns in the upper-case one, so
        // Edit_PrcAcab1a holds PRCACAB1A. Six fields per board give twelve after the two
        // quantities.
        const QString row = board == QLatin1String("a") ? QStringLiteral("Cartolina") : QStringLiteral("MicroCanelado");
        for (int i = 1; i <= 2; ++i)
            m.fields.push_back(field(QStringLiteral("Edit_PrcAcab%1").arg(i) + board,
                                     QStringLiteral("PRCACAB%1").arg(i) + board.toUpper(),
                                     QStringLiteral("%1 : Acabamento ( % ) ( %2 ) ").arg(row).arg(i)));
        for (int i = 1; i <= 4; ++i)
            m.fields.push_back(field(QStringLiteral("Edit_PrcImpr%1").arg(i) + board,
                                     QStringLiteral("PRCIMPR%1").arg(i) + board.toUpper(),
                                     QStringLiteral("%1 : Impressão ( Entradas ) - ( % ) ( %2 ) ").arg(row).arg(i)));
    }

    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código Nº"), 6},
              {QStringLiteral("QTD1"), QStringLiteral("Quantidade de"), 12},
              {QStringLiteral("QTD2"), QStringLiteral("Quantidade Até"), 12}};
    // Runs before the form opens, and returns false when creating the bands failed.
    m.hooks.beforeOpen = createBands;

    // The caption serves as both report and page title. The columns stay empty because
    // layoutReport draws its own.
    m.report = {QStringLiteral("TORCFPR010"), m.caption, m.caption, {}};
    ListPrintOptions print = orderOnlyOptions(QStringLiteral("010"), table);
    // The bands have no designation: both orders list them by code.
    print.alphabeticOrder = {QStringLiteral("CODIGO")};
    print.orientation = QPageLayout::Landscape;
    print.customise = [](kv::report::Report& report, const CodeListInputs&) { layoutReport(report); };
    setListPrint(m, std::move(print));
    return m;
}

} // namespace kv::costing
