/*
 * Builds the two-page production order document for model T orders. Parts owns the look, an
 * in-memory copy of the rows and the report. Every row opens a group on REGISTO whose header, on a
 * new page, is page one. The detail band itself, also on a new page, is page two. build returns a
 * pointer to the report that shares ownership of the whole Parts object.
 */
#include "production/print/OrderDocumentReports.h"

#include "production/print/DocumentParts.h"

#include "platform/report/MemoryRowSource.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/NumberText.h"

#include <QFileInfo>

#include <functional>

namespace kv::production {

using kv::report::Band;
using kv::report::DataBand;
using kv::report::MemoryRowSource;
using kv::report::Report;
using namespace documents;

const kv::report::ReportKey<ModelTPrint> ModelTDocumentReport::kKey(QStringLiteral("TORCFPR106CONT"));

namespace {

QString modelTNumber(const kv::report::RowView& r)
{
    // The order number prints as ORDNRO and SUBORC joined by a space.
    return r.value(QStringLiteral("ORDNRO")).toString() + QLatin1Char(' ')
           + r.value(QStringLiteral("SUBORC")).toString();
}

// Four "Inspecção" rows with their ticks, then the signatures.
double controls(Band& b, double x, double y)
{
    // Each inspection line is 4 mm high. It holds the caption, an OK tick box at +19, a NOK box at
    // +30 and a time line at +43. The four lines and then the signature line take 20 mm, so a
    // start at y = 62 returns 82.
    for (int i = 0; i < 4; ++i) {
        text(b, QStringLiteral("Inspecção"), x, y, 18);
        box(b, x + 19, y + 0.5, 3, 3);
        text(b, QStringLiteral("OK"), x + 23, y, 7);
        box(b, x + 30, y + 0.5, 3, 3);
        text(b, QStringLiteral("NOK"), x + 34, y, 8);
        text(b, QStringLiteral("Hora : _________"), x + 43, y, 28);
        y += Line;
    }
    text(b, QStringLiteral("Executado _______________"), x, y, 42);
    text(b, QStringLiteral("Verificado _______________"), x + 44, y, 44);
    return y + Line;
}

// A quantity or a sheet count as the shop reads it: thousands grouped, a
// part of a thousand only where there is one ("1.200", "2,5").
const kv::report::FieldFormat CountFormat = kv::report::FieldFormat::pattern(QStringLiteral("#,##0.##"));

// A value the filling leaves to the shop floor (a production date, the
// plan's sizes not given yet) is written in by hand: its caption keeps a
// line to write on rather than standing over nothing.
void valueOrWriteOn(Band& b, const QString& caption, double x, double y, double captionWidth, double width,
                    std::function<QString(const kv::report::RowView&)> value)
{
    text(b, caption, x, y, captionWidth);
    // The value function is moved into the expression. The expression prints the function's text,
    // or the underscore line when that text is empty.
    b.addExpression(
         [value = std::move(value)](const kv::report::RowView& r) {
             const QString shown = value(r);
             return shown.isEmpty() ? QStringLiteral("_______________") : shown;
         },
         QRectF(x + captionWidth, y, width, Line))
        .setPointSize(8);
}

QString dateOf(const kv::report::RowView& r, const QString& column)
{
    // A default FieldFormat turns the value into text. The text is trimmed, so a value that
    // formats to blanks counts as empty and gets the writing line.
    return kv::report::FieldFormat().text(r.value(column)).trimmed();
}

void heading(Band& b, const QString& logoFile, const QString& pageText, const QString& dateField)
{
    // The logo is drawn only when a file is named and exists on disk; otherwise the heading prints
    // without it.
    if (!logoFile.isEmpty() && QFileInfo::exists(logoFile))
        b.addImage(logoFile, QRectF(0, 0, 40, 16), QStringLiteral("QRImage1")).setKeepAspect(true);
    text(b, QStringLiteral("ORDEM DE FABRICO"), 60, 1, 70, 7).setPointSize(14).setItalic(true).setUnderline(true);
    text(b, QStringLiteral("Página :"), 150, 1, 16);
    text(b, pageText, 166, 1, 10);
    box(b, 60, 9, 130, 7);
    text(b, QStringLiteral("Nº O.F.  : "), 61, 10.5, 18);
    // The order number joins two columns, so it is an expression rather than a field.
    b.addExpression(&modelTNumber, QRectF(79, 10.5, 30, Line)).setPointSize(8).setBold(true);
    field(b, QStringLiteral("ITEMKIND"), 112, 10.5, 30).setBold(true);
    // Both pages head with their date, the production date written in by
    // hand while the order has none.
    valueOrWriteOn(b, QStringLiteral("Data : "), 145, 10.5, 12, 30,
                   [dateField](const kv::report::RowView& r) { return dateOf(r, dateField); });
}

} // namespace

// The members are declared with report last, so report is destroyed before the rows it points to.
struct ModelTDocumentReport::Parts {
    DocumentLook look;
    MemoryRowSource rows;
    Report report{OrderDocumentReports::kTitle};

    // The source takes data.fields as its columns and every row of data is appended to it.
    Parts(const DocumentRows& data, DocumentLook documentLook) : look(std::move(documentLook)), rows(data.fields)
    {
        for (const auto& row : data.rows)
            rows.append(row);
        setUpDocument(report);
        DataBand& detail = report.detail();
        detail.setSource(&rows);
        // The REGISTO group starts a new page, and its header is page one's 255 mm band.
        Band& p1 = detail.addGroup(QStringLiteral("REGISTO"), QStringLiteral("QRGroup1")).setNewPage(true).header();
        pageOne(p1);
        // The detail band also starts a new page, so page two follows each page one.
        detail.setNewPage(true);
        pageTwo(detail);
        // The footer is built without the page number; each heading prints its own fixed " 1 " or
        // " 2".
        addFooter(report, look.company, look.makerLine, QStringLiteral("CC.039/DQ.0"), false);
    }

    void pageOne(Band& b)
    {
        b.setHeight(255);
        // Page one heads with DATAPROD, which gets a line to write on while it formats to nothing.
        heading(b, look.logoFile, QStringLiteral(" 1 "), QStringLiteral("DATAPROD"));
        box(b, 0, 18, 62, 10);
        pair(b, QStringLiteral("Nº Encomenda :"), QStringLiteral("ORDNRO"), 1, 19, 26, 34);
        pair(b, QStringLiteral("Data  Entrega : "), QStringLiteral("DATAENT"), 1, 23, 26, 34);
        box(b, 64, 18, 62, 10);
        pair(b, QStringLiteral("Nº Orçamento : "), QStringLiteral("ORCNRO"), 65, 19, 26, 34);
        pair(b, QStringLiteral("Data : "), QStringLiteral("ORC_DATEMI"), 65, 23, 26, 34);
        box(b, 128, 18, 62, 10);
        text(b, QStringLiteral("Cliente : "), 129, 19, 16);
        field(b, QStringLiteral("CLINRO"), 145, 19, 14);
        field(b, QStringLiteral("CLISIGLA"), 129, 23, 60);

        text(b, QStringLiteral("Identificação do trabalho"), 0, 30, 80).setBold(true).setUnderline(true);
        pair(b, QStringLiteral("Código : "), QStringLiteral("ARTIGO"), 1, 35, 30, 60);
        pair(b, QStringLiteral("Artigo : "), QStringLiteral("DESIGNACAO"), 1, 39, 30, 120);
        pair(b, QStringLiteral("Quantidade : "), QStringLiteral("QUANTIDADE"), 1, 43, 30, 40).setFormat(CountFormat);
        text(b, QStringLiteral("Medidas (CxLxA) : "), 1, 47, 30);
        b.addExpression(
             [](const kv::report::RowView& r) {
                 return sizesOf(r, {"ORC_COMPRIM", "ORC_LARGURA", "ORC_ALTURA"});
             },
             QRectF(31, 47, 60, Line))
            .setPointSize(8);
        pair(b, QStringLiteral("Observações : "), QStringLiteral("OBSERV"), 1, 51, 30, 158);

        double y = 57;
        // Each section box starts at the running y and shows its title, with its controls from x =
        // 102. It returns where its own content starts (y + 5) and moves y past the box plus 1 mm.
        // The first section, 40 mm tall at y = 57, returns 62 and leaves y at 98.
        const auto section = [&](const QString& title, double height) {
            box(b, 0, y, 190, height);
            text(b, title, 1, y + 0.5, 60).setBold(true);
            text(b, QStringLiteral("Controlos a efectuar ( * )"), 102, y + 0.5, 60).setBold(true);
            controls(b, 102, y + 5);
            const double top = y + 5;
            y += height + 1;
            return top;
        };
        double top = section(QStringLiteral("Contracolagem "), 40);
        // The plan's length and width are printed, or a writing line when sizesOf gives nothing.
        valueOrWriteOn(b, QStringLiteral("Medidas do Plano : "), 1, top, 30, 40, [](const kv::report::RowView& r) {
            return sizesOf(r, {"PLCOMPRI", "PLLARGUR"});
        });
        text(b, QStringLiteral("Matérias Primas : "), 1, top + 4, 30);
        // Material lines MAT1 to MAT5 run from top + 4 in steps of 4 mm. The last is at top + 20,
        // just above the sheet count at top + 24.
        for (int i = 1; i <= 5; ++i)
            field(b, QStringLiteral("MAT%1").arg(i), 31, top + 4 + (i - 1) * Line, 68);
        pair(b, QStringLiteral("Nº Planos"), QStringLiteral("NPLANOS"), 1, top + 24, 30, 30).setFormat(CountFormat);
        pair(b, QStringLiteral("Observações : "), QStringLiteral("CCOL_OBS"), 1, top + 28, 22, 77);
        // Each of the four 26 mm sections starts 27 mm after the one before: at y = 98, 125, 152
        // and 179.
        top = section(QStringLiteral("Corte e Vinco"), 26);
        pair(b, QStringLiteral("Nº do Cortante : "), QStringLiteral("CORTANTE"), 1, top, 30, 40);
        pair(b, QStringLiteral("Observações "), QStringLiteral("CVINCO_OBS"), 1, top + 4, 22, 77);
        top = section(QStringLiteral("Colagem"), 26);
        text(b, QStringLiteral("Matérias Primas : "), 1, top, 30);
        field(b, QStringLiteral("COLA1"), 31, top, 68);
        field(b, QStringLiteral("COLA2"), 31, top + 4, 68);
        pair(b, QStringLiteral("Observações "), QStringLiteral("COL_OBS"), 1, top + 8, 22, 77);
        top = section(QStringLiteral("Fecho de Caixas"), 26);
        pair(b, QStringLiteral("Observações "), QStringLiteral("FECHO_OBS"), 1, top, 22, 77);
        top = section(QStringLiteral("Acabamentos e Embalamento"), 26);
        pair(b, QStringLiteral("Tipo de Acabamento "), QStringLiteral("ACAB_OBS"), 1, top, 32, 67);
        pair(b, QStringLiteral("Paletização"), QStringLiteral("PLT_OBS"), 1, top + 4, 32, 67);
        // The note goes below the last section, at y = 206, which is 57 + 41 + 4 × 27.
        text(b, QStringLiteral("( * ) - no caso de NOK preencher tabela de PNC"), 0, y, 120);
    }

    void pageTwo(Band& b)
    {
        b.setHeight(255);
        // Page two heads with DATAEMI instead of the production date.
        heading(b, look.logoFile, QStringLiteral(" 2"), QStringLiteral("DATAEMI"));
        text(b, QStringLiteral("Controlos a efectuar"), 0, 19, 50).setBold(true).setItalic(true).setUnderline(true);
        text(b, QStringLiteral(" (no caso de NOK preencher tabela de PNC )"), 50, 19, 100);
        double y = 25;
        // There are five 30 mm boxes from y = 25, 31 mm apart. Each has two columns of controls,
        // at x = 1 and x = 96, and the last box ends at y = 179.
        for (const QString& title :
             {QStringLiteral("Contracolagem "), QStringLiteral("Corte e Vinco"), QStringLiteral("Colagem"),
              QStringLiteral("Fecho de Caixas"), QStringLiteral("Acabamentos e Embalamento")}) {
            box(b, 0, y, 190, 30);
            text(b, title, 1, y + 0.5, 80).setBold(true);
            controls(b, 1, y + 5);
            controls(b, 96, y + 5);
            y += 31;
        }
    }
};

std::shared_ptr<Report> ModelTDocumentReport::build(const ModelTPrint& print, const kv::report::ReportContext&)
{
    auto parts = std::make_shared<Parts>(print.rows, print.look);
    // This is the aliasing constructor. The pointer points at the report but shares ownership of
    // Parts, so the rows and look live as long as any copy of it is held.
    return std::shared_ptr<Report>(parts, &parts->report);
}

} // namespace kv::production
