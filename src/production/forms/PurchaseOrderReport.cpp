/*
 * Builds the purchase-order print as one report per entry in the input's document list. Each
 * report is built the same way. Its order's lines go into an in-memory row source, which feeds the
 * detail band. The page header carries the numbered boxes, the supplier's address, the delivery
 * place and the column headings, and the summary band carries the order's totals and closing
 * texts. A small `OrderRun`, shared by the band callbacks of one report, counts pages and records
 * whether the totals have printed. The footer reads it to hide the carried net total once the
 * totals are out.
 */
#include "production/forms/PurchaseOrderReport.h"

#include "production/forms/SupplierReportParts.h"
#include "shell/print/LetterheadPrint.h"

#include "platform/report/MemoryRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

#include <memory>

namespace kv::production {

using kv::report::Band;
using kv::report::BandContext;
using kv::report::TextElement;

// The key the program's report registry renders this report under; `kCaption` is the title each
// run is built with.
const kv::report::ReportKey<PurchaseOrderReport::Input> PurchaseOrderReport::kKey(QStringLiteral("TORCFPR041MICRO"));
const QString PurchaseOrderReport::kCaption = QStringLiteral("Emissão Nota de Encomenda");

namespace {

// Every money value of the order is shown to the cent, lines and totals alike.
QString orderMoney(double value) { return kv::text::money(value, 2); }

// The state of one document while it prints.
struct OrderRun {
    int page = 0;
    bool totalsPrinted = false;
};

} // namespace

// Each document's `order` indexes `print.orders`, and nothing checks it, so it must lie in range.
// Several documents may point at one order. Each run owns its row source through `held->keep`, so
// the pointer handed to the detail band lives as long as the report.
std::vector<std::shared_ptr<kv::report::Report>> PurchaseOrderReport::runs(const Input& input,
                                                                           const kv::report::ReportContext&)
{
    const PurchaseOrderPrint& print = input.print;
    const kv::shell::Letterhead* letterhead = input.letterhead;
    const TrainingCompany* company = input.company;
    // No company given counts as not a training one.
    const bool training = company && company->training;
    // The first nine names are the detail band's columns in print order. `NET` is the raw net
    // value, which only the footer's running total reads.
    const QStringList fields{QStringLiteral("VOSREF"),  QStringLiteral("ARTIGO"),  QStringLiteral("DESIGNACAO"),
                             QStringLiteral("QUANTID"), QStringLiteral("PRECO"),   QStringLiteral("PRCDESCRI"),
                             QStringLiteral("VALOR"),   QStringLiteral("ENTREGA"), QStringLiteral("SEMANA"),
                             QStringLiteral("NET")};
    std::vector<std::shared_ptr<kv::report::Report>> reports;
    for (const PurchaseOrderPrint::Document& document : print.documents) {
        const PurchaseOrderPrint::Order& order = print.orders[static_cast<std::size_t>(document.order)];
        auto source = std::make_unique<kv::report::MemoryRowSource>(fields);
        for (const PurchaseOrderPrint::Line& l : order.lines) {
            // A line whose article is unknown still prints its references, designation, quantity,
            // price and discount, but its net value, delivery date and week stay blank. Its `NET`
            // field still carries `l.net`, so the carried total counts it.
            const bool known = l.articleKnown;
            QString designation = l.designation;
            // The composition goes on its own line under the designation; the designation column
            // word-wraps and the band stretches to hold it.
            if (known && !l.composition.isEmpty())
                designation += QLatin1Char('\n') + l.composition;
            // The quantity shows three decimals, a space and the unit: 2.5 in "m" gives the number
            // to three places followed by " m". The price shows four decimals and the net value
            // two.
            source->append({l.supplierReference, l.article, designation,
                            kv::text::number(l.quantity, 3) + QLatin1Char(' ') + l.unit, kv::text::money(l.price, 4),
                            l.discountText, known ? orderMoney(l.net) : QString(),
                            known ? kv::text::date(l.delivery) : QString(), known ? l.week : QString(), l.net});
        }
        auto run = std::make_shared<OrderRun>();
        // `source.get()` is handed to the detail band before `source` is moved into `held`. Moving
        // the `unique_ptr` keeps the row source where it is, so that pointer stays valid.
        auto held = std::make_shared<kv::report::ReportWithRows>(kCaption);
        kv::report::Report* report = &held->report();
        report->page().setMargins(6, 10, 6, 10);
        // The footer prints on the last page as well; the footer's callback hides the carried
        // total there because the summary has printed by then.
        report->setPageFooterOnLastPage(true);
        // Resetting at every print makes a second print of the same report number its pages from 1
        // again.
        report->setBeforePrint([run](kv::report::Report&) { *run = OrderRun{}; });

        Band& header = report->pageHeader();
        header.setHeight(100);
        addLetterheadLines(header);
        boxedText(header, document.copy, QRectF(121, 0, 77, 7), QStringLiteral("QRVia"), true);
        // Each heading clear of its box's sides by a millimetre or more: the
        // page's number needs the least room.
        boxedText(header, QStringLiteral("N/ENCOMENDA Nº "), QRectF(121, 9, 40, 6));
        boxedText(header, QStringLiteral("Data Emissão "), QRectF(161, 9, 25, 6));
        boxedText(header, QStringLiteral("Pág"), QRectF(186, 9, 12, 6));
        boxedText(header, QString::number(order.number), QRectF(121, 15, 40, 6));
        boxedText(header, kv::text::date(order.issued), QRectF(161, 15, 25, 6));
        // An empty box named so the header's callback can find it and write the page number into
        // it.
        boxedText(header, QString(), QRectF(186, 15, 12, 6), QStringLiteral("QRPagina"));
        // A non-training company still gets this element, with empty text.
        header
            .addText(training ? QStringLiteral("DOCUMENTO EMITIDO PARA FINS DE FORMAÇÃO") : QString(),
                     QRectF(110, 23, 88, 5))
            .setBold(true);
        // The five address lines stack 5 mm apart from y = 30, down to y = 50.
        const QStringList to{QStringLiteral("Exmo(s) Sr(s)."), order.supplierName, order.address1, order.address2,
                             order.locality};
        for (int i = 0; i < to.size(); ++i)
            header.addText(to[i], QRectF(110, 30 + i * 5.0, 88, 5));
        header.addText(QStringLiteral("Fornecedor Nº : ") + QString::number(order.supplier), QRectF(0, 45, 100, 5));
        header.addText(QStringLiteral("Condições de Pagamento : Habituais"), QRectF(0, 50, 100, 5));
        header.addText(QStringLiteral("Local de Entrega da Mercadoria "), QRectF(0, 57, 100, 5)).setBold(true);
        // The postal code and the locality are joined and trimmed, so a missing one leaves no
        // stray space.
        const QStringList place{order.deliveryAddress1, order.deliveryAddress2,
                                (order.deliveryPostalCode + QLatin1Char(' ') + order.deliveryLocality).trimmed()};
        for (int i = 0; i < place.size(); ++i)
            header.addText(place[i], QRectF(0, 62 + i * 5.0, 100, 5));
        const QStringList titles{QStringLiteral("V/REFERENCIA"), QStringLiteral("N/REFERÊNCIA"),
                                 QStringLiteral("DESIGNAÇÃO"),   QStringLiteral("QUANTIDADE"),
                                 QStringLiteral("PREÇO"),        QStringLiteral("DESCONTO"),
                                 QStringLiteral("VAL.LÍQUIDO"),  QStringLiteral("ENTREGA")};
        // Nine edges bound eight columns: column i runs from `lefts[i]` to `lefts[i + 1]`, so
        // "DESIGNAÇÃO" runs from 44 to 95 and "ENTREGA" from 176 to 198.
        const double lefts[] = {0, 22, 44, 95, 120, 138, 155, 176, 198};
        // The headings a point smaller than the lines, clear of their boxes' sides.
        for (int i = 0; i < titles.size(); ++i) {
            // The headings are named "QRTitulo1" to "QRTitulo8" so that `find` can reach each one
            // and make it smaller.
            const QString name = QStringLiteral("QRTitulo%1").arg(i + 1);
            boxedText(header, titles[i], QRectF(lefts[i], 92, lefts[i + 1] - lefts[i], 7), name);
            report->find<TextElement>(name)->setPointSize(7);
        }
        // Runs once per page, so `run->page` is the number of the page being printed.
        header.setBeforePrint([run](BandContext& context) {
            ++run->page;
            if (auto* page = context.report.find<TextElement>(QStringLiteral("QRPagina")))
                page->setText(QString::number(run->page));
        });

        kv::report::DataBand& detail = report->detail();
        detail.setSource(source.get());
        detail.setHeight(4.5);
        detail.setStretch(true);
        // Each value inside its heading's column, a millimetre from either side;
        // the week at the right of the delivery date.
        for (int i = 0; i < 8; ++i) {
            // For "ENTREGA" the right edge moves 6 mm in (to 192) to leave room for the week. For
            // the others it is 1 mm in; designation, for example, spans 45 to 94, 49 mm wide.
            const double right = i == 7 ? lefts[i + 1] - 6 : lefts[i + 1] - 1;
            auto& item = detail.addField(fields[i], QRectF(lefts[i] + 1, 0, right - lefts[i] - 1, 4.5));
            item.setPointSize(8);
            if (i == 2)
                item.setWordWrap(true);
            // Quantity, price and net value are right-aligned.
            if (i == 3 || i == 4 || i == 6)
                item.setAlignment(Qt::AlignRight | Qt::AlignTop);
        }
        // The week sits between 193 and 197, inside the delivery column, right of the date.
        detail.addField(fields[8], QRectF(lefts[8] - 5, 0, 4, 4.5))
            .setPointSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignTop);

        Band& totals = report->summary();
        totals.setHeight(30);
        // Three 27 mm boxes from x = 117, at 117, 144 and 171, end at the 198 mm edge of the
        // columns.
        const std::pair<QString, double> sums[] = {{QStringLiteral("ÍLIQUIDO"), order.merchandise},
                                                   {QStringLiteral("DESCONTOS"), order.discounts},
                                                   {QStringLiteral("TOTAL ( € )"), order.total}};
        for (int i = 0; i < 3; ++i) {
            boxedText(totals, sums[i].first, QRectF(117 + i * 27.0, 2, 27, 6));
            boxedText(totals, orderMoney(sums[i].second), QRectF(117 + i * 27.0, 8, 27, 6));
        }
        totals.addText(order.observation1, QRectF(0, 2, 115, 5));
        totals.addText(order.observation2, QRectF(0, 8, 115, 5));
        totals.addText(print.closing1, QRectF(0, 18, 198, 5));
        totals.addText(print.closing2, QRectF(0, 23, 198, 5));
        // Set before the summary prints, so each footer printed after it, on the last page, sees
        // the totals as printed.
        totals.setBeforePrint([run](BandContext&) { run->totalsPrinted = true; });

        Band& footer = report->pageFooter();
        footer.setHeight(6);
        footer.addText(QStringLiteral("Processado por Computador"), QRectF(0, 1, 80, 4)).setPointSize(6);
        // The net values of the lines printed so far, counted once each line's page is known.
        footer.addText(QStringLiteral("A TRANSPORTAR ... "), QRectF(107, 1, 60, 4), QStringLiteral("QRTransportar"))
            .setAlignment(Qt::AlignRight);
        auto& carried = footer.add(std::make_unique<kv::report::TotalElement>(
            QStringLiteral("NET"), QRectF(167, 1, 31, 4), kv::report::FieldFormat::money(2),
            QStringLiteral("QRTransportado")));
        // Keeps the running sum across pages, so each footer shows the net of all lines so far and
        // not only its own page's.
        carried.setResetAfterPrint(false);
        carried.setAlignment(Qt::AlignRight);
        // Hides both the label and the running sum once the totals have printed.
        footer.setBeforePrint([run](BandContext& context) {
            for (const char* name : {"QRTransportar", "QRTransportado"})
                if (auto* item = context.report.find<TextElement>(QString::fromLatin1(name)))
                    item->setVisible(!run->totalsPrinted);
        });
        // The letterhead is applied only when there is one for the year and the order asks for it.
        if (letterhead && order.dressedLetterhead)
            kv::shell::dressLetterhead(*report, *letterhead);
        held->keep(std::move(source));
        reports.push_back(kv::report::ReportWithRows::share(held));
    }
    return reports;
}

} // namespace kv::production
