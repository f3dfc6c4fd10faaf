/*
 * Builds the procedures list as a portrait report. A detail band over the context's unnamed rows
 * prints each procedure's code and designation. A sub-detail band over the rows named kLines
 * prints that procedure's lines under their own column titles. The title goes on top and the
 * shared list footer at the end. Which lines fall under which procedure comes from how the
 * context's rows follow one another; nothing here checks it.
 */
#include "costing/forms/ProceduresListReport.h"

#include "costing/forms/CodeListReport.h"

#include "platform/report/ListLook.h"
#include "platform/report/ReportRegistry.h"

namespace kv::costing {

const kv::report::ReportKey<kv::report::NoInput> ProceduresListReport::kKey(QStringLiteral("TORCFPR014"));
const QString ProceduresListReport::kTitle = QStringLiteral("Parametrização de Procedimentos");
const QString ProceduresListReport::kLines = QStringLiteral("PROCDET");

std::shared_ptr<kv::report::Report> ProceduresListReport::build(const kv::report::NoInput&,
                                                                const kv::report::ReportContext& context)
{
    auto report = std::make_shared<kv::report::Report>(kTitle);
    kv::report::ListLook::setPage(*report, QPageLayout::Portrait);
    // Every text row is this tall. The procedure band adds 2, making 6.5, so its texts at y 1 keep
    // a gap of 1 above and below.
    const double line = 4.5;
    kv::report::ListLook::addTitle(*report, kTitle);

    kv::report::DataBand& procedure = report->detail();
    procedure.setSource(&context.rows());
    procedure.setHeight(line + 2);
    procedure.addText(QStringLiteral("Proc.Nº"), QRectF(0, 1, 16, line)).setBold(true);
    procedure.addField(QStringLiteral("CODIGO"), QRectF(16, 1, 14, line), {}, QStringLiteral("CODIGO"));
    procedure.addText(QStringLiteral("Procedimento"), QRectF(32, 1, 24, line)).setBold(true);
    procedure.addField(QStringLiteral("DESIGNACAO"), QRectF(56, 1, 80, line), {}, QStringLiteral("DESIGNACAO"));

    kv::report::DataBand& lines = procedure.addSubDetail(&context.rows(kLines), QStringLiteral("Linhas"));
    lines.setHeight(line);
    kv::report::Band& titles = lines.header();
    titles.setHeight(line);
    titles.addText(QStringLiteral("Tabela"), QRectF(10, 0, 50, line)).setBold(true);
    titles.addText(QStringLiteral("Cod.Tab."), QRectF(62, 0, 20, line)).setBold(true);
    titles.addText(QStringLiteral("Designação da Tabela"), QRectF(84, 0, 80, line)).setBold(true);
    lines.addField(QStringLiteral("NOMETABELA"), QRectF(10, 0, 50, line), {}, QStringLiteral("NOMETABELA"));
    // Right-aligned within 18 of its title's 20 width, so the codes line up under that title.
    lines.addField(QStringLiteral("CODTAB"), QRectF(62, 0, 18, line), {}, QStringLiteral("CODTAB"))
        .setAlignment(Qt::AlignRight);
    lines.addField(QStringLiteral("DESTAB"), QRectF(84, 0, 80, line), {}, QStringLiteral("DESTAB"));

    addListFooter(*report, context);
    return report;
}

} // namespace kv::costing
