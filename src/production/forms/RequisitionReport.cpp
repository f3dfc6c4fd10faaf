#include "production/forms/RequisitionReport.h"

#include "production/forms/SupplierReportParts.h"

#include "production/core/QuantityText.h"

#include "shell/print/LetterheadPrint.h"

#include "platform/report/MemoryRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/DateText.h"
#include "platform/text/DecimalDigits.h"
#include "platform/text/NumberText.h"
#include "platform/ui/MessageService.h"

#include <algorithm>
#include <memory>

namespace kv::production {

using kv::report::Band;
using kv::report::BandContext;
using kv::report::ShapeElement;
using kv::report::TextElement;

const kv::report::ReportKey<RequisitionReport::Input>
    RequisitionReport::kColoursAndSizes(QStringLiteral("TORCFPR040REQ"));
const kv::report::ReportKey<RequisitionReport::Input>
    RequisitionReport::kDimensions(QStringLiteral("TORCFPR040REQMedidas"));
const QString RequisitionReport::kCaption = QStringLiteral("Emissão de Requisição Interna");

namespace {

constexpr double LineHeight = 4.5;

// The columns of a line, left to right, in millimetres.
struct ReqColumn {
    const char* field;
    double left;
    double width;
    bool right;
};

// A dimension shown only when it is not 0, as a plain number.
QString dimension(double value) { return value == 0 ? QString() : kv::text::plain(value); }

QString amount(double value, const QString& currency, int decimals)
{
    return kv::text::number(value, currency.isEmpty() ? decimals : 2);
}

// A price with every decimal it is kept and reckoned with (up to six), and
// at least as many as an amount of its line: 0,215 is never printed as 0,21
// beside a value worked out with 0,215.
QString priceText(double value, const QString& currency, int decimals)
{
    const auto digits = kv::text::DecimalDigits::expand(value, kv::text::MaxSignificantDigits);
    const int own = std::clamp(static_cast<int>(digits.digits().size()) - digits.point(), 0, 6);
    return kv::text::number(value, std::max(currency.isEmpty() ? decimals : 2, own));
}

} // namespace

std::vector<std::shared_ptr<kv::report::Report>> RequisitionReport::runs(bool coloursAndSizes, const Input& input)
{
    const RequisitionPrint& print = input.print;
    const kv::shell::Letterhead* letterhead = input.letterhead;
    const MissingArticle* missing = input.missing;
    const std::function<void(const QString&)> missingArticle = missing ? missing->tell : nullptr;
    // Each value under its heading's box, none running into the next.
    const std::vector<ReqColumn> columns =
        coloursAndSizes ? std::vector<ReqColumn>{{"ARTIGO", 1, 22, false},      {"DESIGNACAO", 25, 43, false},
                                                 {"CELL1", 70, 13, false},      {"CELL2", 84, 12, false},
                                                 {"QUANTID", 98, 15, true},     {"UNVEND", 114, 6, false},
                                                 {"PRECO", 122, 16, true},      {"MOEDA", 139, 6, false},
                                                 {"PRCDESCRI", 147, 10, false}, {"VALOR", 159, 17, true},
                                                 {"DATAENTRG", 178, 14, false}, {"SEMANA", 193, 4, true}}
                        : std::vector<ReqColumn>{
                            {"ARTIGO", 1, 22, false},      {"DESIGNACAO", 25, 31, false}, {"CELL1", 58, 12, true},
                            {"CELL2", 71, 12, true},       {"CELL3", 84, 13, true},       {"QUANTID", 98, 15, true},
                            {"UNVEND", 114, 6, false},     {"PRECO", 122, 16, true},      {"MOEDA", 139, 6, false},
                            {"PRCDESCRI", 147, 10, false}, {"VALOR", 159, 17, true},      {"DATAENTRG", 178, 14, false},
                            {"SEMANA", 193, 4, true}};
    QStringList fields;
    for (const ReqColumn& c : columns)
        fields << QString::fromLatin1(c.field);

    // One run per copy (a copy's pages numbered from 1); nothing queued
    // prints the heading alone.
    QStringList copies = print.copies;
    const bool empty = copies.isEmpty();
    if (empty)
        copies << QString();
    std::vector<std::shared_ptr<kv::report::Report>> reports;
    auto pageCounter = std::make_shared<int>(0);
    for (const QString& copy : copies) {
        auto source = std::make_unique<kv::report::MemoryRowSource>(fields);
        if (!empty)
            for (const RequisitionPrint::Line& l : print.lines) {
                QString cell1, cell2, cell3, price, value;
                if (!l.article.isEmpty()) {
                    price = priceText(l.price, l.currency, print.priceDecimals);
                    value = amount(l.net, l.currency, print.priceDecimals);
                    if (coloursAndSizes) {
                        cell1 = l.colour;
                        cell2 = l.size;
                    } else {
                        cell1 = dimension(l.length);
                        cell2 = dimension(l.width);
                        cell3 = dimension(l.height);
                    }
                    if (!l.articleKnown)
                        cell1 = cell2 = cell3 = QString();
                }
                std::vector<QVariant> row{l.article, l.designation, cell1, cell2};
                if (!coloursAndSizes)
                    row.push_back(cell3);
                row.insert(row.end(), {plannedQuantityText(l.quantity), l.unit, price, l.currency, l.discountText,
                                       value, kv::text::date(l.delivery), l.week});
                source->append(std::move(row));
            }
        auto held = std::make_shared<kv::report::ReportWithRows>(QStringLiteral("Requisição Interna"));
        kv::report::Report* report = &held->report();
        report->page().setMargins(6, 10, 6, 10);
        report->setPrintIfEmpty(true);

        Band& header = report->pageHeader();
        header.setHeight(72);
        addLetterheadLines(header);
        boxedText(header, copy, QRectF(127, 0, 71, 7), QStringLiteral("QRVia"), true);
        boxedText(header, QStringLiteral("Requisição Nº "), QRectF(127, 9, 30, 6));
        boxedText(header, QStringLiteral("Data Emissão "), QRectF(157, 9, 26, 6));
        boxedText(header, QStringLiteral("Pág"), QRectF(183, 9, 15, 6));
        boxedText(header, QString::number(print.number), QRectF(127, 15, 30, 6), QStringLiteral("QRReqNro"));
        boxedText(header, kv::text::date(print.issued), QRectF(157, 15, 26, 6));
        boxedText(header, QString(), QRectF(183, 15, 15, 6), QStringLiteral("QRPagina"));
        header.addText(QStringLiteral("Utilizador : ") + print.user, QRectF(0, 46, 100, 5));
        header.addText(QStringLiteral("Departamento : ") + print.department, QRectF(0, 52, 100, 5));
        const QStringList titles = coloursAndSizes ? QStringList{QStringLiteral("N/Referência"),
                                                                 QStringLiteral("Designação"),
                                                                 QStringLiteral("Côr              Tamanho"),
                                                                 QStringLiteral("Quantidade"),
                                                                 QStringLiteral("Preço     Moe"),
                                                                 QStringLiteral("Descto."),
                                                                 QStringLiteral("Valor Líquido"),
                                                                 QStringLiteral("Entrega")}
                                                   : QStringList{QStringLiteral("N/Referência"),
                                                                 QStringLiteral("Designação"),
                                                                 QStringLiteral(" Comp.   x   Largura   x  Altura   "),
                                                                 QStringLiteral("Quantidade"),
                                                                 QStringLiteral("Preço      Moe"),
                                                                 QStringLiteral("Descto."),
                                                                 QStringLiteral("Valor Líquido"),
                                                                 QStringLiteral("Entrega")};
        const double designationRight = coloursAndSizes ? 69.0 : 57.0;
        const double titleLeft[] = {0, 24, designationRight, 98, 121, 146, 158, 177};
        const double titleRight[] = {24, designationRight, 98, 121, 146, 158, 177, 198};
        // The headings in the lines' type, so that each fits its box.
        for (int i = 0; i < titles.size(); ++i) {
            const QString name = QStringLiteral("QRTitulo%1").arg(i + 1);
            boxedText(header, titles[i], QRectF(titleLeft[i], 62, titleRight[i] - titleLeft[i], 7), name);
            report->find<TextElement>(name)->setPointSize(8);
        }
        header.setBeforePrint([pageCounter](BandContext& context) {
            ++*pageCounter;
            if (auto* page = context.report.find<TextElement>(QStringLiteral("QRPagina")))
                page->setText(QString::number(*pageCounter));
        });
        report->setBeforePrint([pageCounter](kv::report::Report&) { *pageCounter = 0; });

        kv::report::DataBand& detail = report->detail();
        detail.setSource(source.get());
        detail.setHeight(LineHeight);
        for (const ReqColumn& c : columns) {
            auto& item = detail.addField(QString::fromLatin1(c.field), QRectF(c.left, 0, c.width, LineHeight));
            item.setPointSize(8);
            // On one baseline: a value beside its unit or currency.
            item.setAlignment((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
            if (QLatin1String(c.field) == QLatin1String("ARTIGO"))
                item.setBold(true);
        }
        if (missingArticle) {
            detail.setBeforePrint([lines = print.lines, missingArticle](BandContext& context) {
                const QString article = context.value(QStringLiteral("ARTIGO")).toString();
                if (article.isEmpty())
                    return;
                for (const RequisitionPrint::Line& l : lines)
                    if (l.article == article && !l.articleKnown) {
                        missingArticle(article);
                        return;
                    }
            });
        }
        if (!coloursAndSizes) {
            Band& footer = report->pageFooter();
            footer.setHeight(6);
            footer.addShape(ShapeElement::Shape::HorizontalLine, QRectF(0, 0, 198, 0.3));
            footer.addText(QStringLiteral("Processado por Computador"), QRectF(0, 1, 80, 4)).setPointSize(6);
        }
        if (letterhead)
            kv::shell::dressLetterhead(*report, *letterhead);
        held->keep(std::move(source));
        reports.push_back(kv::report::ReportWithRows::share(held));
    }
    return reports;
}

} // namespace kv::production
