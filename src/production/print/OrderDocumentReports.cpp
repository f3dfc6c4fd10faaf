/*
 * Lays out four printed documents for production orders (the order sheet, the cut requisition, the
 * inspection record and the label) and renders them from one OrderDocumentData. build makes a
 * fresh Parts holding the data, row sources and the four Report objects, runs the one builder
 * chosen by report class, and hands back a shared pointer that keeps the whole Parts alive. The
 * order sheet walks per-copy rows grouped by REGISTO and, before each copy prints, refills the
 * shared sub-detail sources through fillLines. The other three walk item rows grouped by
 * orderItemKey. render prints all four keys in one job, and registerOrderDocumentReports puts each
 * key into a registry with build as its factory.
 */
#include "production/print/OrderDocumentReports.h"

#include "production/print/DocumentParts.h"

#include "domain/CostClass.h"

#include "platform/report/MemoryRowSource.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/NumberText.h"
#include "platform/text/SizesText.h"

#include <QFileInfo>
#include <QHash>

namespace kv::production {

using kv::domain::CostClass;
using kv::report::Band;
using kv::report::BandContext;
using kv::report::DataBand;
using kv::report::FieldFormat;
using kv::report::MemoryRowSource;
using kv::report::Report;
using namespace documents;

// Shared by the order, cutting and label reports, by preview and by every registry entry added
// below.
const QString OrderDocumentReports::kTitle = QStringLiteral("Emissão de Ordens de Fabrico");

// The position of each class in this list is what build's switch selects on, so reordering it
// changes which builder a key gets.
const QStringList& OrderDocumentReports::reportClasses()
{
    // Built on first call and returned by reference, so callers may hold the reference for the
    // program's lifetime.
    static const QStringList classes{"TORCFPR102MICRO", "TORCFPR102CORTE", "TORCFPR102REGISTO", "TORCFPR102ETIQ"};
    return classes;
}

// One ReportKey per report class, built once, in the same order as reportClasses.
const std::vector<kv::report::ReportKey<OrderDocumentsPrint>>& OrderDocumentReports::keys()
{
    // Filled by an immediately invoked lambda so the static is initialised in a single step on
    // first use.
    static const std::vector<kv::report::ReportKey<OrderDocumentsPrint>> keys = [] {
        std::vector<kv::report::ReportKey<OrderDocumentsPrint>> made;
        for (const QString& reportClass : reportClasses())
            made.emplace_back(reportClass);
        return made;
    }();
    return keys;
}

namespace {

// Light grey fill given to a finishing slot that holds text (see orderPageOne's before-print
// hook).
const QColor slotShade(231, 231, 231);
// Groups thousands with commas and shows no decimals, for the quantity and delivery-plan fields.
const FieldFormat quantityFormat = FieldFormat::pattern(QStringLiteral("###,###,###"));
// Keeps up to three optional decimals for the board grammage on the cut requisition.
const FieldFormat grammageFormat = FieldFormat::pattern(QStringLiteral("#.###"));
// Raw materials are planned in kilograms at the quote's 4 decimals.
const FieldFormat kilogramFormat = FieldFormat::pattern(QStringLiteral("#,##0.0000"));

// The group key of an order item: its key parts, so two items whose joined
// key texts coincide still print apart.
QVariant orderItemKey(const kv::report::RowView& row)
{
    // ANO, SEMANA, ORDNRO, DETAIL and SUBORC joined by '|', so a change in any one part starts a
    // new group and a new page.
    return QStringList{row.value(QStringLiteral("ANO")).toString(), row.value(QStringLiteral("SEMANA")).toString(),
                       row.value(QStringLiteral("ORDNRO")).toString(), row.value(QStringLiteral("DETAIL")).toString(),
                       row.value(QStringLiteral("SUBORC")).toString()}
        .join(QLatin1Char('|'));
}

// Year, week, order number and detail separated by single spaces, shown after "O.F. Nº" on both
// pages of the order sheet.
QString orderNumberText(const kv::report::RowView& row)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(row.value(QStringLiteral("ANO")).toString(), row.value(QStringLiteral("SEMANA")).toString(),
             row.value(QStringLiteral("ORDNRO")).toString(), row.value(QStringLiteral("DETAIL")).toString());
}

// Order number and sub-quote with one space between, used on the cut requisition, inspection
// heading and label.
QString numberAndSubQuote(const kv::report::RowView& row)
{
    return row.value(QStringLiteral("ORDNRO")).toString() + QLatin1Char(' ')
           + row.value(QStringLiteral("SUBORC")).toString();
}

// A line of blanks to write on.
void writeOn(Band& band, double x, double y, double w) { rule(band, x, y + Line - 0.5, w); }

// Draws a ruled form grid: a label column labelWidth wide, then columns cells each cell wide, one
// Line per row. With the defaults, nine columns of 13 plus a 24 label give a 141-wide box.
void checkGrid(Band& band, double x, double y, const QStringList& rows, int columns = 9, double labelWidth = 24,
               double cell = 13)
{
    // The outer box gives the top, bottom and side edges, so the inner loop only adds the rules
    // between rows.
    box(band, x, y, labelWidth + columns * cell, rows.size() * Line);
    for (int r = 0; r < rows.size(); ++r) {
        text(band, rows[r], x + 1, y + r * Line, labelWidth - 1);
        // Row 0 sits on the box's top edge, so rules start from the second row.
        if (r > 0)
            rule(band, x, y + r * Line, labelWidth + columns * cell);
    }
    // columns + 1 vertical lines: one at the end of the label column and one after each cell, the
    // last falling on the box's right edge.
    for (int c = 0; c <= columns; ++c)
        band.addShape(kv::report::ShapeElement::Shape::VerticalLine,
                      QRectF(x + labelWidth + c * cell, y, 0.2, rows.size() * Line));
}

} // namespace

namespace documents {

// The item rows of the documents read where the core left them: in item
// order, or once per queue row (REGISTO order) with the queue's REGISTO and
// the item's index after the item's fields.
class ItemRows : public kv::report::RowSource {
public:
    // Field names are indexed upper-cased so lookups ignore case. In per-copy mode REGISTO and
    // ITEMINDEX take the two indexes after the item fields: with three item fields they are 3 and
    // 4, and fieldCount is 5.
    ItemRows(const OrderDocumentData& data, bool perCopy) : m_data(data), m_perCopy(perCopy)
    {
        const QStringList& fields = m_data.items.fields;
        for (int i = 0; i < fields.size(); ++i)
            m_index.insert(fields[i].toUpper(), i);
        if (m_perCopy) {
            m_index.insert(QStringLiteral("REGISTO"), static_cast<int>(fields.size()));
            m_index.insert(QStringLiteral("ITEMINDEX"), static_cast<int>(fields.size()) + 1);
        }
    }

    // Rewinds to the first row and reports false when there are no rows (no items, or no copies in
    // per-copy mode).
    bool first() override
    {
        m_at = 0;
        return m_at < count();
    }
    bool next() override
    {
        // At the last row the position is left where it is, so value keeps returning the last row
        // after next has failed.
        if (m_at + 1 >= count())
            return false;
        ++m_at;
        return true;
    }
    // Counts the two extra per-copy columns so it agrees with the indexes given out by the
    // constructor.
    int fieldCount() const override { return static_cast<int>(m_data.items.fields.size()) + (m_perCopy ? 2 : 0); }
    // Unknown names give -1, which value turns into a null QVariant.
    int fieldIndex(const QString& name) const override { return m_index.value(name.toUpper(), -1); }
    QVariant value(int index) const override
    {
        // The empty guard stops the vector lookups below from reading rows that do not exist.
        if (count() == 0 || index < 0)
            return {};
        // Per-copy mode maps the current copy to the item it prints; item mode uses the row
        // position directly.
        const std::size_t item = m_perCopy ? m_data.copies[m_at].item : m_at;
        const auto& row = m_data.items.rows[item];
        // Item fields come straight from the item's row.
        if (static_cast<std::size_t>(index) < row.size())
            return row[static_cast<std::size_t>(index)];
        // Item mode has no extra columns, so indexes past the row give a null value.
        if (!m_perCopy)
            return {};
        // The first extra index gives the copy's REGISTO; any later index gives the item's
        // position, which buildOrder reads as ITEMINDEX. For a copy {item 2, registo R} and three
        // item fields, index 3 gives R and index 4 gives 2.
        return index == m_data.items.fields.size() ? QVariant(m_data.copies[m_at].registo)
                                                   : QVariant(static_cast<qulonglong>(item));
    }
    using RowView::value;

private:
    // The row count depends on the mode: one row per copy or one row per item.
    std::size_t count() const { return m_perCopy ? m_data.copies.size() : m_data.items.rows.size(); }

    // Held by reference: the data must outlive this source.
    const OrderDocumentData& m_data;
    bool m_perCopy;
    QHash<QString, int> m_index;
    // Current row position, valid only while count() is non-zero.
    std::size_t m_at = 0;
};

} // namespace documents

// Everything a built report points at: the data, the row sources and the four Report objects.
// build returns an aliasing pointer into this struct, so these members stay alive as long as the
// returned report does.
struct OrderDocumentReports::Parts {
    // A reference to the caller's print data, not a copy, so the OrderDocumentsPrint passed to
    // build must outlive the returned report.
    const OrderDocumentData& data;
    DocumentLook look;
    // Per-copy rows that drive the order sheet, carrying REGISTO and ITEMINDEX.
    ItemRows copies;
    // One row per item, for the cut requisition, inspection record and label.
    ItemRows items;
    MemoryRowSource current; // the copy being printed, for the bands after its lines
    // The five line sources are refilled by fillLines for each copy and read by the order sheet's
    // sub-detail bands.
    MemoryRowSource materials{{"CODTAB", "DESIGN", "CONSUMO"}};
    MemoryRowSource subsidiary{{"CODTAB", "DESIGN", "CONSUMO"}};
    MemoryRowSource machines{{"CODTAB", "DESIGN", "TEMPO"}};
    MemoryRowSource manual{{"CODTAB", "DESIGN", "CONSUMO"}};
    MemoryRowSource packaging{{"CODTAB", "DESIGN", "CONSUMO"}};
    // Only the report chosen in build is laid out; the other three stay empty.
    Report order{kTitle};
    Report cutting{kTitle};
    Report inspection{QStringLiteral("Emissão de Ordens de Ordens de Fabrico - Registo de Inspecção e Ensaio")};
    Report label{kTitle};

    // The documents are laid out one at a time, each by its own builder.
    Parts(const OrderDocumentData& rows, DocumentLook documentLook)
        : data(rows), look(std::move(documentLook)), copies(rows, true), items(rows, false), current(rows.items.fields)
    {
    }

    // Loads one item into the line sources: current gets the item's own row and each consumption
    // line goes to the source for its cost class. Every source is cleared first, so no line from
    // the previous copy can carry over.
    void fillLines(std::size_t item)
    {
        for (MemoryRowSource* source : {&materials, &subsidiary, &machines, &manual, &packaging})
            source->clear();
        current.clear();
        current.append(data.items.rows[item]);
        // data.consumption is indexed by the same item position as data.items.rows.
        for (const DocumentConsumptionLine& line : data.consumption[item]) {
            switch (kv::domain::costClassFromCode(line.costClass)) {
            case CostClass::RawMaterial: materials.append({line.code, line.designation, line.consumption}); break;
            case CostClass::Subsidiary: subsidiary.append({line.code, line.designation, line.consumption}); break;
            case CostClass::Machines:
                // Machine lines store their consumption as hours and minutes text, to match the
                // "(hh:mm)" columns, not as a number.
                machines.append({line.code, line.designation, kv::text::hoursMinutesText(line.consumption)});
                break;
            case CostClass::Labour: manual.append({line.code, line.designation, line.consumption}); break;
            case CostClass::Packaging: packaging.append({line.code, line.designation, line.consumption}); break;
            case CostClass::None:
            case CostClass::Subcontract:
            case CostClass::Transport: break; // no document lists them
            }
        }
        // Manual operations and packaging print one empty line when there are none.
        if (manual.rowCount() == 0)
            manual.append({QVariant(), QString(), QVariant()});
        // The placeholder row has null code and consumption and an empty designation, so the band
        // prints blank writing lines under its heading instead of nothing.
        if (packaging.rowCount() == 0)
            packaging.append({QVariant(), QString(), QVariant()});
    }

    // Page one of the order sheet, laid out as the REGISTO group header so it prints at the top of
    // each copy. It is 144 high, ending just under the raw-materials heading row at 137–143, which
    // the material lines then continue.
    void orderPageOne(Band& h)
    {
        h.setHeight(144);
        box(h, 0, 0, 190, 7);
        text(h, QStringLiteral("O.F. Nº : "), 1, 1.5, 16).setBold(true);
        h.addExpression([](const kv::report::RowView& r) { return orderNumberText(r); }, QRectF(17, 1.5, 50, Line), {},
                        QStringLiteral("OFNUMERO"))
            .setPointSize(8)
            .setBold(true);
        field(h, QStringLiteral("ITEMKIND"), 70, 1.5, 30).setBold(true);
        pair(h, QStringLiteral("DATA    : "), QStringLiteral("DATAEMI"), 140, 1.5, 16, 30);

        box(h, 0, 8, 190, 14);
        pair(h, QStringLiteral("CLIENTE : "), QStringLiteral("ORC_NOME"), 1, 9, 30, 85);
        pair(h, QStringLiteral("ENC. CLIENTE :"), QStringLiteral("ENC_VOSENC"), 120, 9, 28, 40);
        text(h, QStringLiteral("MORADA : "), 1, 13, 30);
        field(h, QStringLiteral("MORADA"), 31, 13, 85);
        pair(h, QStringLiteral("DATA ENCOM . :"), QStringLiteral("ENC_DATEMI"), 120, 13, 28, 40);
        pair(h, QStringLiteral("LOCAL DE ENTREGA : "), QStringLiteral("ENC_LOCALIDADE"), 1, 17, 30, 85);
        pair(h, QStringLiteral("ORÇAMENTO Nº : "), QStringLiteral("ORC_CODIGO"), 120, 17, 28, 40);

        text(h, QStringLiteral("DESIGNAÇÃO DO TRABALHO "), 1, 24, 80).setBold(true);
        // Six designation lines ORC_DESIGN1 to ORC_DESIGN6, one Line apart below the heading at
        // 24.
        for (int i = 1; i <= 6; ++i)
            field(h, QStringLiteral("ORC_DESIGN%1").arg(i), 1, 24 + i * Line, 95);
        const double rx = 100;
        pair(h, QStringLiteral("N/REFERÊNCIA : "), QStringLiteral("ORC_NOSREF"), rx, 24, 36, 50).setBold(true);
        pair(h, QStringLiteral("Nº DE CORES  : "), QStringLiteral("ORC_NROCORES"), rx, 28, 36, 50);
        pair(h, QStringLiteral("V/ REFERÊNCIA :"), QStringLiteral("ORC_VOSREF"), rx, 32, 36, 50);
        pair(h, QStringLiteral("Nº DE PASSAGENS: "), QStringLiteral("NROENT"), rx, 36, 36, 50).setBold(true);
        text(h, QStringLiteral("MEDIDAS (CxLxA) : "), rx, 40, 36);
        h.addExpression(
             [](const kv::report::RowView& r) {
                 return sizesOf(r, {"COMPRIM", "LARGURA", "ALTURA"}, QStringLiteral("x"));
             },
             QRectF(rx + 36, 40, 50, Line))
            .setPointSize(8);
        pair(h, QStringLiteral("UNIDADES P/PLANO : "), QStringLiteral("ORC_UNDPLANO"), rx, 44, 36, 50);
        text(h, QStringLiteral("FORMATO PLANO (CxL)  : "), rx, 48, 36);
        // Two sheet formats, each a length by width pair from PLNCOMPRIM<n> and PLNLARGURA<n>, the
        // second one Line below the first.
        for (int n = 1; n <= 2; ++n)
            h.addExpression(
                 [n](const kv::report::RowView& r) {
                     return kv::text::sizes({r.value(QStringLiteral("PLNCOMPRIM%1").arg(n)).toDouble(),
                                             r.value(QStringLiteral("PLNLARGURA%1").arg(n)).toDouble()},
                                            QStringLiteral("x"));
                 },
                 QRectF(rx + 36, 48 + (n - 1) * Line, 50, Line))
                .setPointSize(8);
        pair(h, QStringLiteral("Nº DE FOLHAS : "), QStringLiteral("NPLANOS"), rx, 56, 36, 50);

        // Quantity and delivery plan.
        box(h, 0, 62, 95, 34);
        pair(h, QStringLiteral("QUANTIDADE TOTAL "), QStringLiteral("QUANTIDADE"), 1, 63, 32, 30).setBold(true);
        text(h, QStringLiteral("PLANO DE ENTREGAS"), 1, 67, 60).setBold(true).setUnderline(true);
        text(h, QStringLiteral("QUANTIDADE"), 1, 71, 30);
        text(h, QStringLiteral("PRAZO ENT."), 40, 71, 30);
        // Five delivery rows at 75, 75 + Line, and so on. The first date field is DATAENT; the
        // others are named DATENT<k>T, for example DATENT2T.
        for (int k = 1; k <= 5; ++k) {
            const double y = 75 + (k - 1) * Line;
            field(h, QStringLiteral("QTD%1").arg(k), 1, y, 30, Line, quantityFormat)
                .setAlignment(Qt::AlignRight | Qt::AlignTop);
            field(h, k == 1 ? QStringLiteral("DATAENT") : QStringLiteral("DATENT%1T").arg(k), 40, y, 30);
        }

        box(h, 96, 62, 94, 34);
        pair(h, QStringLiteral(" NOVO ?  :"), QStringLiteral("NOVO"), 97, 63, 20, 15).setBold(true);
        pair(h, QStringLiteral("CORTANTE Nº :"), QStringLiteral("CORTANTENRO"), 97, 67, 24, 60);
        pair(h, QStringLiteral("REPETIÇÃO : "), QStringLiteral("REPETICAO"), 97, 71, 24, 10);
        pair(h, QStringLiteral("ALTERAÇÃO : "), QStringLiteral("REPETICAOALTER"), 97, 75, 24, 10);
        field(h, QStringLiteral("CORTANTESIMALTERNRO"), 133, 75, 55);

        // Pre-press items and the eleven finishing slots.
        box(h, 0, 97, 190, 38);
        pair(h, QStringLiteral("CD : "), QStringLiteral("CD"), 1, 98, 20, 70);
        pair(h, QStringLiteral("MODELO :"), QStringLiteral("MODELO"), 96, 98, 20, 70);
        pair(h, QStringLiteral("FOTOLITO : "), QStringLiteral("FOTOLITOS"), 1, 102, 20, 70);
        pair(h, QStringLiteral("PROVAS : "), QStringLiteral("PROVAS"), 96, 102, 20, 70);
        // Slot order: first column rows 1-2, second column rows 1-3, first
        // column row 5, first column rows 3-4, third column rows 1-3.
        struct Place {
            int column;
            int row;
        };
        // Slot s+1 uses places[s]: columns are 62 apart from x = 2 and rows 5.5 apart from y =
        // 106.5. SLOT6 at column 0, row 5 lands at x 2, y 128.5.
        const Place places[11] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}, {0, 5},
                                  {0, 3}, {0, 4}, {2, 1}, {2, 2}, {2, 3}};
        for (int s = 0; s < 11; ++s) {
            const double x = 2 + places[s].column * 62;
            const double y = 106.5 + (places[s].row - 1) * 5.5;
            field(h, QStringLiteral("SLOT%1").arg(s + 1), x, y, 58, 5).setAlignment(Qt::AlignCenter);
        }

        // The heading row of the raw materials.
        box(h, 0, 137, 190, 6);
        // The seven headings line up with the material line columns laid out in buildOrder, with
        // heads[i] placed at xs[i] and given width ws[i].
        const QStringList heads{"CÓD.",         "MATÉRIAS PRIMAS ", "LOTE", "PREV. (Kgs)", "REALIZADO (Kgs)",
                                "TOTAL FOLHAS", "RÚBRICA"};
        const double xs[] = {1, 12, 76, 96, 117, 145, 170};
        const double ws[] = {10, 62, 18, 20, 27, 24, 20};
        for (int i = 0; i < heads.size(); ++i)
            text(h, heads[i], xs[i], 138, ws[i]).setBold(true);

        // Runs per copy before the header prints: each slot is shaded grey when its value has text
        // and set back to white otherwise, so shading from a previous copy never remains.
        h.setBeforePrint([](BandContext& context) {
            for (int s = 1; s <= 11; ++s) {
                auto* slot = dynamic_cast<kv::report::TextElement*>(context.band.find(QStringLiteral("SLOT%1").arg(s)));
                const bool filled = !context.value(QStringLiteral("SLOT%1").arg(s)).toString().isEmpty();
                slot->setBackground(filled ? slotShade : QColor(Qt::white));
            }
        });
    }

    // Page two of the order sheet, built on a sub-detail over current. That source has exactly one
    // row per copy, so it prints once per copy, always on a fresh page, and repeats the order's
    // identity before the manual-operations heading.
    void orderPageTwo(Band& h)
    {
        h.setHeight(30).setNewPage(true);
        pair(h, QStringLiteral("DATA    : "), QStringLiteral("DATAEMI"), 140, 0, 16, 30);
        text(h, QStringLiteral("O.F. Nº : "), 1, 0, 16).setBold(true);
        h.addExpression([](const kv::report::RowView& r) { return orderNumberText(r); }, QRectF(17, 0, 50, Line))
            .setPointSize(8)
            .setBold(true);
        field(h, QStringLiteral("ITEMKIND"), 70, 0, 30).setBold(true);
        pair(h, QStringLiteral("ENC. CLIENTE :"), QStringLiteral("ENC_VOSENC"), 1, 5, 28, 60);
        pair(h, QStringLiteral("CLIENTE : "), QStringLiteral("ORC_NOME"), 96, 5, 20, 74);
        pair(h, QStringLiteral("DATA ENCOM . :"), QStringLiteral("ENC_DATEMI"), 1, 9, 28, 60);
        pair(h, QStringLiteral("N/ REFER. : "), QStringLiteral("ORC_NOSREF"), 96, 9, 20, 74);
        pair(h, QStringLiteral("V/ REFERÊNCIA :"), QStringLiteral("ORC_VOSREF"), 1, 13, 28, 60);
        pair(h, QStringLiteral("ARTIGO : "), QStringLiteral("ORC_DESIGN1"), 96, 13, 20, 74);
        box(h, 0, 20, 190, 9);
        text(h, QStringLiteral("OPERAÇÕES MANUAIS"), 1, 22, 70).setBold(true);
        text(h, QStringLiteral("QTD"), 74, 22, 14).setBold(true);
        text(h, QStringLiteral("TMP.PREV"), 90, 20.5, 22).setBold(true);
        text(h, QStringLiteral("(hh:mm)"), 90, 24.5, 22);
        text(h, QStringLiteral("TMP.REAL"), 114, 20.5, 22).setBold(true);
        text(h, QStringLiteral("(hh:mm)"), 114, 24.5, 22);
        text(h, QStringLiteral("DATA"), 138, 22, 22).setBold(true);
        text(h, QStringLiteral("RÚBRICA"), 162, 22, 26).setBold(true);
    }

    // Packing counts and the closing panel of the order sheet, printed once per copy because it
    // too reads current. The child band carries production, delivery, instructions and the warning
    // text below the counts.
    void orderPacking(Band& p)
    {
        p.setHeight(30);
        box(p, 0, 1, 94, 27);
        box(p, 96, 1, 94, 27);
        text(p, QStringLiteral("QUANTIDADE DE EMBALAGENS EXTERIORES "), 1, 2, 90).setBold(true);
        text(p, QStringLiteral("QUANTIDADE DE PALETES "), 97, 2, 90).setBold(true);
        // Four count rows per side at y = 2 + 5n (7, 12, 17, 22). Each row has fields named kind,
        // row and A, B or T: for example EXT1A " a " EXT1B " = " EXT1T on the left, PLT1A… on the
        // right.
        for (int n = 1; n <= 4; ++n) {
            const double y = 2 + n * 5;
            for (const auto& [kind, x] : {std::pair<const char*, double>{"EXT", 1}, {"PLT", 97}}) {
                const QString base = QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(n);
                field(p, base + QLatin1Char('A'), x, y, 18).setAlignment(Qt::AlignRight | Qt::AlignTop);
                text(p, QStringLiteral(" a "), x + 19, y, 6);
                field(p, base + QLatin1Char('B'), x + 25, y, 18).setAlignment(Qt::AlignRight | Qt::AlignTop);
                text(p, QStringLiteral(" = "), x + 44, y, 6);
                field(p, base + QLatin1Char('T'), x + 50, y, 22).setAlignment(Qt::AlignRight | Qt::AlignTop);
            }
        }

        // The child is a second band attached below the packing counts.
        Band& c = p.child();
        c.setHeight(78);
        text(c, QStringLiteral("QUANTIDADE"), 1, 1, 40).setBold(true).setItalic(true).setUnderline(true);
        text(c, QStringLiteral("A PRODUZIR "), 1, 6, 22);
        field(c, QStringLiteral("QUANTIDADE"), 23, 6, 28, Line, quantityFormat);
        field(c, QStringLiteral("UNVEND"), 52, 6, 12);
        text(c, QStringLiteral("PRODUZIDA"), 70, 6, 22);
        writeOn(c, 92, 6, 40);
        text(c, QStringLiteral("SEMANA /DATA"), 1, 11, 40).setBold(true);
        text(c, QStringLiteral("PRODUÇÃO : "), 1, 15, 34);
        field(c, QStringLiteral("SEMANAPROD"), 35, 15, 8);
        field(c, QStringLiteral("DATAPROD"), 44, 15, 22);
        text(c, QStringLiteral("PRAZO DE ENTREGA : "), 1, 19, 34);
        field(c, QStringLiteral("SEMANA"), 35, 19, 8);
        field(c, QStringLiteral("DATAENT"), 44, 19, 22);
        // The four later delivery dates sit 24 apart to the right of DATAENT, over the matching
        // QTD columns on the next line.
        for (int k = 2; k <= 5; ++k)
            field(c, QStringLiteral("DATENT%1T").arg(k), 44 + (k - 1) * 24, 19, 22);
        text(c, QStringLiteral("QUANTIDADES : "), 1, 23, 34);
        for (int k = 1; k <= 5; ++k)
            field(c, QStringLiteral("QTD%1").arg(k), 44 + (k - 1) * 24, 23, 22, Line, quantityFormat);
        box(c, 0, 28, 190, 16);
        text(c, QStringLiteral("E N T R E G A S "), 1, 28.5, 60).setBold(true);
        const QStringList deliveryRows{"QUANTIDADE :", "GUIA REMESSA Nº :", "DATA :"};
        // Three write-in rows with five 22-wide blanks each, under the same x positions as the
        // dates and quantities above.
        for (int r = 0; r < deliveryRows.size(); ++r) {
            text(c, deliveryRows[r], 1, 32 + r * Line, 34);
            for (int k = 0; k < 5; ++k)
                writeOn(c, 44 + k * 24, 32 + r * Line, 22);
        }
        text(c, QStringLiteral("INSTRUÇÕES : "), 1, 46, 30).setBold(true);
        for (int i = 1; i <= 4; ++i)
            field(c, QStringLiteral("OBSERV%1").arg(i), 31, 46 + (i - 1) * Line, 158);
        box(c, 0, 63, 190, 15);
        text(c, QStringLiteral("AVISO :"), 1, 63.5, 20).setBold(true).setUnderline(true);
        const QStringList warning{
            "EXIGE-SE O RIGOROSO PREENCHIMENTO DESTA FICHA QUE DEVE ANDAR SEMPRE JUNTA AO ORIGINAL, PROVAS E PEDIDOS, "
            "DEVENDO",
            "O IMPRESSOR JUNTAR UM EXE. DA TIRAGEM DEPOIS DO TRABALHO EXECUTADO À FOLHA DE IMPRESSÃO DA 1ª APROVAÇÃO.",
            "O CHEFE DE PRODUÇÃO DEVE JUNTAR UM EXEMPLAR COM ACABAMENTO FINAL À O.F.."};
        // The warning lines are stacked 3.3 apart in 6-point type so all three fit inside the
        // 15-high box at 63.
        for (int i = 0; i < warning.size(); ++i)
            text(c, warning[i], 1, 67.5 + i * 3.3, 188, 3.3).setPointSize(6);
    }

    // Lays out the order sheet: one printout per copy, grouped by REGISTO with a new page per
    // group. The detail row has no height of its own and only triggers fillLines; the sub-detail
    // bands added after it carry the visible lines, in the sequence materials, subsidiary
    // products, machines, page two, manual operations, packaging and packing.
    void buildOrder()
    {
        setUpDocument(order);
        DataBand& detail = order.detail();
        // Zero height: the detail row prints nothing itself.
        detail.setSource(&copies).setHeight(0);
        detail.addGroup(QStringLiteral("REGISTO"), QStringLiteral("QRGroup1")).setNewPage(true);
        orderPageOne(detail.groups().front()->header());
        // ITEMINDEX is the per-copy column ItemRows appends, so this refills the line sources with
        // the items that belong to this copy before its sub-details print.
        detail.setBeforePrint([this](BandContext& context) {
            fillLines(static_cast<std::size_t>(context.value(QStringLiteral("ITEMINDEX")).toULongLong()));
        });

        // Raw-material lines show code, designation and planned kilograms; lot, realised, total
        // sheets and signature are blanks to fill in by hand.
        DataBand& lines = detail.addSubDetail(&materials, QStringLiteral("MateriasPrimas"));
        lines.setHeight(5);
        field(lines, QStringLiteral("CODTAB"), 1, 0.5, 10);
        field(lines, QStringLiteral("DESIGN"), 12, 0.5, 64);
        writeOn(lines, 78, 0.5, 20);
        field(lines, QStringLiteral("CONSUMO"), 100, 0.5, 20)
            .setFormat(kilogramFormat)
            .setAlignment(Qt::AlignRight | Qt::AlignTop);
        writeOn(lines, 122, 0.5, 22);
        writeOn(lines, 146, 0.5, 22);
        writeOn(lines, 170, 0.5, 20);

        // Subsidiary products print code, designation and blanks for date and signature; their
        // consumption is not shown.
        DataBand& subs = detail.addSubDetail(&subsidiary, QStringLiteral("ProdutosSubsidiarios"));
        Band& subsHead = subs.header();
        subsHead.setHeight(7);
        box(subsHead, 0, 1, 190, 6);
        text(subsHead, QStringLiteral("CÓDIGO"), 1, 2, 12).setBold(true);
        text(subsHead, QStringLiteral("PRODUTOS SUBSIDIÁRIOS "), 14, 2, 90).setBold(true);
        text(subsHead, QStringLiteral("DATA"), 122, 2, 22).setBold(true);
        text(subsHead, QStringLiteral("RÚBRICA"), 150, 2, 30).setBold(true);
        subs.setHeight(5);
        field(subs, QStringLiteral("CODTAB"), 1, 0.5, 12);
        field(subs, QStringLiteral("DESIGN"), 14, 0.5, 100);
        text(subs, QStringLiteral("___/___/___"), 122, 0.5, 22);
        writeOn(subs, 150, 0.5, 38);

        // Nine-high rows so the designation can wrap onto two lines, with two rows of date and
        // actual-time blanks beside it and the planned time shown once at the top.
        DataBand& times = detail.addSubDetail(&machines, QStringLiteral("Maquinas"));
        Band& timesHead = times.header();
        timesHead.setHeight(10);
        box(timesHead, 0, 1, 190, 9);
        text(timesHead, QStringLiteral("MÁQUINAS"), 1, 3.5, 60).setBold(true);
        text(timesHead, QStringLiteral("QTD."), 64, 3.5, 14).setBold(true);
        text(timesHead, QStringLiteral("DATA"), 80, 3.5, 22).setBold(true);
        text(timesHead, QStringLiteral("TMP.PREV"), 104, 1.5, 22).setBold(true);
        text(timesHead, QStringLiteral("(hh:mm)"), 104, 5.5, 22);
        text(timesHead, QStringLiteral("TMP.REAL"), 128, 1.5, 22).setBold(true);
        text(timesHead, QStringLiteral("(hh:mm)"), 128, 5.5, 22);
        text(timesHead, QStringLiteral("RÚBRICA"), 160, 3.5, 28).setBold(true);
        times.setHeight(9);
        field(times, QStringLiteral("DESIGN"), 1, 0.5, 60, 8).setWordWrap(true);
        writeOn(times, 64, 0.5, 14);
        text(times, QStringLiteral("___/___/___"), 80, 0.5, 22);
        text(times, QStringLiteral("___/___/___"), 80, 4.5, 22);
        field(times, QStringLiteral("TEMPO"), 104, 0.5, 20, Line).setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text(times, QStringLiteral("____:____"), 128, 0.5, 22);
        text(times, QStringLiteral("____:____"), 128, 4.5, 22);
        writeOn(times, 160, 0.5, 28);

        // Reads current so page two prints exactly once per copy, between the machine lines and
        // the manual operations.
        DataBand& pageTwo = detail.addSubDetail(&current, QStringLiteral("Pagina2"));
        orderPageTwo(pageTwo);

        // Manual operations always print at least one row, because fillLines adds a blank one when
        // there are none.
        DataBand& operations = detail.addSubDetail(&manual, QStringLiteral("OperacoesManuais"));
        operations.setHeight(5);
        field(operations, QStringLiteral("DESIGN"), 1, 0.5, 70);
        writeOn(operations, 74, 0.5, 14);
        writeOn(operations, 114, 0.5, 22);
        text(operations, QStringLiteral("___/___/___"), 138, 0.5, 22);
        writeOn(operations, 162, 0.5, 26);

        // Same rule as manual operations: an empty packaging list prints one blank row.
        DataBand& packs = detail.addSubDetail(&packaging, QStringLiteral("Embalagem"));
        Band& packsHead = packs.header();
        packsHead.setHeight(8);
        box(packsHead, 0, 1, 190, 6);
        text(packsHead, QStringLiteral("TIPO DE EMBALAGEM"), 1, 2, 70).setBold(true);
        text(packsHead, QStringLiteral("Qtd"), 74, 2, 14).setBold(true);
        text(packsHead, QStringLiteral("(hh:mm)"), 90, 2, 22).setBold(true);
        text(packsHead, QStringLiteral("DATA"), 138, 2, 22).setBold(true);
        text(packsHead, QStringLiteral("RÚBRICA"), 162, 2, 26).setBold(true);
        packs.setHeight(5);
        field(packs, QStringLiteral("DESIGN"), 1, 0.5, 70);
        writeOn(packs, 74, 0.5, 14);
        text(packs, QStringLiteral("___/___/___"), 138, 0.5, 22);
        writeOn(packs, 162, 0.5, 26);

        // Reads current again so the packing panel and its child print once per copy, after the
        // packaging lines.
        DataBand& packing = detail.addSubDetail(&current, QStringLiteral("QRBand5"));
        orderPacking(packing);

        // The order sheet is the only document whose footer call passes true.
        addFooter(order, look.company, look.makerLine, QStringLiteral("Mod.033/1"), true);
    }

    // Lays out the cut requisition: one page per item, all drawn in the group header, with the
    // detail row at zero height.
    void buildCutting()
    {
        setUpDocument(cutting);
        DataBand& detail = cutting.detail();
        detail.setSource(&items).setHeight(0);
        // Grouping by orderItemKey starts a new page whenever any of ANO, SEMANA, ORDNRO, DETAIL
        // or SUBORC changes.
        Band& p = detail.addGroup(&orderItemKey, QStringLiteral("QRGroup1")).setNewPage(true).header();
        p.setHeight(157);
        text(p, look.company, 0, 0, 190, 7).setPointSize(15);
        text(p, QStringLiteral("Requisição Para Corte de Matéria Prima    nº _____________"), 0, 7, 190, 7)
            .setPointSize(15);
        box(p, 0, 16, 190, 10);
        text(p, QStringLiteral("Nº O.F.  : "), 1, 17, 20);
        p.addExpression([](const kv::report::RowView& r) { return numberAndSubQuote(r); }, QRectF(21, 17, 40, Line))
            .setPointSize(8);
        pair(p, QStringLiteral("Requisição nº : "), QStringLiteral("ENC_VOSENC"), 96, 17, 26, 60);
        pair(p, QStringLiteral("Data : "), QStringLiteral("DATAEMI"), 1, 21, 20, 40);
        text(p, QStringLiteral("Cliente : "), 96, 21, 26);
        field(p, QStringLiteral("CLINRO"), 122, 21, 14);
        field(p, QStringLiteral("CLISIGLA"), 137, 21, 50);
        box(p, 0, 28, 190, 10);
        pair(p, QStringLiteral("Designação do Trabalho : "), QStringLiteral("DESIGNACAO"), 1, 29, 40, 100);
        pair(p, QStringLiteral("N.Cod.: "), QStringLiteral("ARTIGO"), 1, 33, 40, 50);
        pair(p, QStringLiteral("Data  Entrega : "), QStringLiteral("DATAENT"), 96, 33, 26, 40);
        const QStringList ticks{"Micro Branco ", "Micro Castanho", "Micro Especial",   "Mini-Micro",
                                "Cartolina ",    "Outro",          "Canal B Castanho", "Canal B Branco"};
        // Eight tick boxes in columns of three, 63 apart, with rows 5 apart: item 7 (Canal B
        // Branco) sits in column 2, row 1, at x 127, y 46.
        for (int i = 0; i < ticks.size(); ++i) {
            const double x = 1 + (i / 3) * 63;
            const double y = 41 + (i % 3) * 5;
            box(p, x, y, 3.5, 3.5);
            text(p, ticks[i], x + 5, y, 55);
        }
        rule(p, 0, 57, 190);
        double y = 60;
        pair(p, QStringLiteral("Gramagem da Cartolina : "), QStringLiteral("GRAMAGEM"), 1, y, 45, 30)
            .setFormat(grammageFormat);
        y += 6;
        text(p, QStringLiteral("Fornecedor : "), 1, y, 45);
        writeOn(p, 46, y, 100);
        y += 6;
        text(p, QStringLiteral("Pedido nº : "), 1, y, 45);
        writeOn(p, 46, y, 40);
        text(p, QStringLiteral("Bobine nº : "), 96, y, 30);
        writeOn(p, 126, y, 40);
        y += 6;
        pair(p, QStringLiteral("Bobine de: "), QStringLiteral("PLNCOMPRIM1"), 1, y, 45, 30);
        y += 6;
        text(p, QStringLiteral("Lote Interno nº : "), 1, y, 45);
        writeOn(p, 46, y, 50);
        text(p, QStringLiteral("( a preencher pelo operador )"), 100, y, 60);
        y += 6;
        pair(p, QStringLiteral("Quantidade Total de Folhas : "), QStringLiteral("NPLANOS"), 1, y, 45, 30);
        y += 6;
        text(p, QStringLiteral("Medida a Aparar ( guilhotina )  : "), 1, y, 50);
        p.addExpression(
             [](const kv::report::RowView& r) {
                 return sizesOf(r, {"PLNCOMPRIM1", "PLNLARGURA1"});
             },
             QRectF(51, y, 50, Line))
            .setPointSize(8);
        y += 6;
        text(p, QStringLiteral("Cortadeira / Guilhotina : "), 1, y, 45);
        text(p, QStringLiteral("____:____ Hrs"), 46, y, 40);
        y += 8;
        box(p, 0, y, 190, 10);
        text(p, QStringLiteral("Operador  __________________________________"), 1, y + 3, 90);
        text(p, QStringLiteral("Data  ____/_____/______"), 110, y + 3, 70);
        // The cut requisition has no detail content, so the footer is the only thing after the
        // group header.
        addFooter(cutting, look.company, look.makerLine, QStringLiteral("Mod.003/4"), false);
    }

    // Shared top of both inspection pages: company, document title, order number, and seven tick
    // boxes for the item kind, placed 27 apart.
    void inspectionHeading(Band& b)
    {
        box(b, 0, 0, 70, 8);
        text(b, look.company, 1, 2, 68).setBold(true);
        box(b, 71, 0, 70, 8);
        text(b, QStringLiteral("REGISTO DE INSPECÇÃO E ENSAIO"), 72, 2, 68).setBold(true);
        box(b, 142, 0, 48, 8);
        text(b, QStringLiteral("O.F.Nº  : "), 143, 2, 16);
        b.addExpression([](const kv::report::RowView& r) { return numberAndSubQuote(r); }, QRectF(159, 2, 30, Line))
            .setPointSize(8);
        const QStringList kinds{"CAIXA", "INTERIOR", "TAMPO", "FUNDO", "PLANO", "TABULEIRO", "MANGA"};
        for (int i = 0; i < kinds.size(); ++i) {
            box(b, 1 + i * 27, 10, 3.5, 3.5);
            text(b, kinds[i], 6 + i * 27, 10, 21);
        }
    }

    // Lays out the inspection record: two pages per item. Page one is the group header, page two
    // is the detail band itself, both 230 high and each beginning with inspectionHeading.
    void buildInspection()
    {
        setUpDocument(inspection);
        DataBand& detail = inspection.detail();
        detail.setSource(&items);
        // A new group page for every change of order item key, so page one is printed for each
        // item.
        Band& p1 = detail.addGroup(&orderItemKey, QStringLiteral("QRGroup1")).setNewPage(true).header();
        p1.setHeight(230);
        inspectionHeading(p1);
        double y = 17;
        // Prints a bold underlined title at the running y and moves y down 5. Because it captures
        // y by reference, the grids after it start below the title: from y 17 the first grid
        // starts at 22.
        const auto section = [&](Band& b, const QString& title) {
            text(b, title, 0, y, 100).setBold(true).setUnderline(true);
            y += 5;
        };
        section(p1, QStringLiteral("PRÉ-IMPRESSÃO"));
        // Three 30-wide cells after a 50-wide label column; the empty first row holds the Data,
        // Hora and Rubrica headings written over it.
        checkGrid(p1, 0, y, {"", "Aprovação - Prova de Côr", "Prints e Chapas"}, 3, 50, 30);
        text(p1, QStringLiteral("Data"), 51, y, 28);
        text(p1, QStringLiteral("Hora"), 81, y, 28);
        text(p1, QStringLiteral("Rubrica / Observação"), 111, y, 28);
        // Three rows of Line plus room for the next section title.
        y += 14;
        section(p1, QStringLiteral("SUBCONTRATO"));
        checkGrid(p1, 0, y, {"", ""}, 3, 50, 30);
        text(p1, QStringLiteral("Data"), 51, y, 28);
        text(p1, QStringLiteral("Hora"), 81, y, 28);
        text(p1, QStringLiteral("Rubrica / Observação"), 111, y, 28);
        y += 10;
        section(p1, QStringLiteral("IMPRESSÃO"));
        // Eleven rows with five 20-wide cells, the first row empty for the heading texts written
        // over it.
        checkGrid(p1, 0, y,
                  {"", "Preparação - ", "Colocação de chapas + Acerto", "Lav. Máquina", "Aprovação Inicial - ",
                   "Côr / Verniz", "Verniz", "Paragem - ", "Acerto Trabalho  -", "Avaria mecânica / eléctrica,",
                   "Mud.cautchu, chapa estragada, etc"},
                  5, 50, 20);
        const QStringList printHeads{"Data", "Início", "Término", "Rubrica ", "Parada"};
        for (int i = 0; i < printHeads.size(); ++i)
            text(p1, printHeads[i], 51 + i * 20, y, 19);
        // Clears the eleven-row grid before the three six-row check grids that follow, each
        // followed by a 26 step.
        y += 46;
        for (int g = 0; g < 3; ++g) {
            checkGrid(p1, 0, y, {"Hora", "Côr/Verniz", "Verniz", "Acerto", "Rubrica", "Data"});
            y += 26;
        }
        section(p1, QStringLiteral("CONTRACOLAGEM"));
        text(p1, QStringLiteral("FINAL IMPRESSÃO : HORA ______________    DATA ____________"), 0, y, 150);
        y += 5;
        text(p1,
             QStringLiteral("APROVAÇÃO INICIAL : _____________________                                        HORA "
                            "______________    DATA ____________"),
             0, y, 190);
        y += 6;
        for (int g = 0; g < 2; ++g) {
            checkGrid(p1, 0, y, {"Hora", "Resultado", "Rubrica", "Data"});
            y += 18;
        }

        // Page two is the detail band itself, so it prints once per item row after the group
        // header page.
        Band& p2 = detail;
        // setNewPage makes the detail row start on its own page after page one.
        p2.setNewPage(true).setHeight(230);
        inspectionHeading(p2);
        y = 17;
        section(p2, QStringLiteral("CORTE E VINCO"));
        box(p2, 0, y, 190, 9);
        text(p2, QStringLiteral("MONTAGEM DE CORTANTE        E DESCASQUE"), 1, y + 0.5, 70).setBold(true);
        const QStringList cutRow{"Data", "Hora Início", "Hora Fim"};
        const QStringList cutBlank{"___/___/_____", "_____:_____", "_____:_____"};
        for (int i = 0; i < 3; ++i) {
            text(p2, cutRow[i], 72 + i * 24, y + 0.5, 22);
            text(p2, cutBlank[i], 72 + i * 24, y + 4.5, 22);
        }
        text(p2, QStringLiteral("Rúbrica : _________________________________"), 1, y + 4.5, 70);
        y += 11;
        // Two four-row cut-and-crease check grids, each followed by an 18 step.
        for (int g = 0; g < 2; ++g) {
            checkGrid(p2, 0, y, {"Hora", "Corte/Vinco", "Rubrica", "Data"});
            y += 18;
        }
        section(p2, QStringLiteral("COLAGEM AUTOMÁTICA"));
        text(p2, QStringLiteral("APROVAÇÃO INICIAL : _____________________"), 0, y, 90);
        text(p2, QStringLiteral("HORA ______________    DATA ____________"), 100, y, 90);
        y += 6;
        section(p2, QStringLiteral("COLAGEM MANUAL"));
        box(p2, 0, y, 190, 5);
        text(p2, QStringLiteral("ACERTO DE COLAGEM"), 1, y + 0.5, 80).setBold(true);
        y += 6;
        checkGrid(p2, 0, y, {"Hora", "Colagem", "Alinhamento", "Janela", "Rubrica", "Data"});
        y += 26;
        // Each PVC window section gets the same approval line at the running y, 6 apart.
        for (const QString& title :
             {QStringLiteral("COLAGEM JANELA PVC"), QStringLiteral("COLAGEM AUTOMÁTICA JANELA PVC")}) {
            section(p2, title);
            text(p2, QStringLiteral("APROVAÇÃO INICIAL : _____________________"), 0, y, 90);
            text(p2, QStringLiteral("HORA ______________    DATA ____________"), 100, y, 90);
            y += 6;
        }
        section(p2, QStringLiteral("ACERTO DE COLAGEM"));
        for (int g = 0; g < 2; ++g) {
            checkGrid(p2, 0, y, {"Hora", "Colagem", "Rubrica", "Data"});
            y += 18;
        }
        // The footer is the last element added to the inspection record.
        addFooter(inspection, look.company, look.makerLine, QStringLiteral("Mod.012/5"), false);
    }

    // Lays out the label: one page per item in the group header, with an optional logo, the
    // customer name, a packing date blank and eight framed cells.
    void buildLabel()
    {
        setUpDocument(label);
        DataBand& detail = label.detail();
        detail.setSource(&items).setHeight(0);
        Band& p = detail.addGroup(&orderItemKey, QStringLiteral("QRGroup1")).setNewPage(true).header();
        p.setHeight(200);
        // The logo is added only when a path is set and the file exists, so a missing file leaves
        // the top 30 of the page empty instead of adding an image element.
        if (!look.logoFile.isEmpty() && QFileInfo::exists(look.logoFile))
            p.addImage(look.logoFile, QRectF(0, 0, 190, 30), QStringLiteral("QRImage1"));
        box(p, 0, 32, 130, 12);
        // The caption on the customer's name's baseline: both at the foot of
        // their frames, the caption's raised by what the name's larger type
        // reaches further below it.
        text(p, QStringLiteral("CLIENTE :"), 1, 33, 20, 7.6)
            .setBold(true)
            .setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        field(p, QStringLiteral("ENC_CLINOM"), 22, 33, 106, 8)
            .setPointSize(13)
            .setBold(true)
            .setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        box(p, 131, 32, 59, 12);
        text(p, QStringLiteral("DATA EMB.: "), 132, 33, 20).setBold(true);
        text(p, QStringLiteral("___/___/____"), 152, 37, 36);
        struct Cell {
            const char* title;
            const char* caption;
            std::function<QVariant(const kv::report::RowView&)> value;
        };
        // Returns a getter for one named column, so several cells can share the same shape of
        // value function.
        const auto column = [](const char* name) {
            return [name](const kv::report::RowView& r) { return r.value(QLatin1String(name)); };
        };
        // Cells with a null value function print only their title and leave the frame blank for a
        // hand-written entry.
        const Cell cells[8] = {
            {"CÓDIGO DE MATERIAL : ", "", column("DESIGNACAO")},
            {"REFERÊNCIA : ", "Nº : ", column("ARTIGO")},
            {"ORDEM DE FABRICO / LOTE : ", "", [](const kv::report::RowView& r) { return numberAndSubQuote(r); }},
            {"MEDIDAS : ", "",
             [](const kv::report::RowView& r) {
                 return sizesOf(r, {"COMPRIM", "LARGURA", "ALTURA"});
             }},
            {"QUANTIDADE ATADO : ", "", nullptr},
            {"ORDEM DE COMPRA : ", "", column("ENC_VOSENC")},
            {"QUANTIDADE : ", "", nullptr},
            {"GUIA DE REMESSA : ", "", nullptr}};
        // Two columns 96 apart and four rows 30 apart from y 46: cell 5 (ORDEM DE COMPRA) sits at
        // x 96, y 106.
        for (int i = 0; i < 8; ++i) {
            const double x = (i % 2) * 96;
            const double y = 46 + (i / 2) * 30;
            box(p, x, y, 94, 28);
            box(p, x, y, 94, 6);
            text(p, QString::fromUtf8(cells[i].title), x + 1, y + 1, 90).setBold(true);
            const QString caption = QString::fromUtf8(cells[i].caption);
            // Only REFERÊNCIA has a caption; its value then starts 10 further right, after the
            // caption.
            if (!caption.isEmpty())
                text(p, caption, x + 1, y + 10, 10, 10).setPointSize(12);
            if (cells[i].value)
                p.addExpression(cells[i].value, QRectF(x + 1 + (caption.isEmpty() ? 0 : 10), y + 10, 90, 10))
                    .setPointSize(12)
                    .setBold(true);
        }
        // The label's form code sits in its own small box, since this document gets no addFooter
        // call.
        box(p, 168, 168, 22, 6);
        text(p, QStringLiteral("Mod.005/4"), 169, 169, 20).setPointSize(7);
    }
};

// Builds one of the four documents by report class. Throws ReportError for any class not in
// reportClasses, where indexOf gives -1 and falls to the default case.
std::shared_ptr<Report> OrderDocumentReports::build(const QString& reportClass, const OrderDocumentsPrint& print)
{
    // A fresh Parts per call, so each returned report has its own sources and no state is shared
    // between builds.
    auto parts = std::make_shared<Parts>(print.data, print.look);
    const int which = static_cast<int>(reportClasses().indexOf(reportClass));
    switch (which) {
    // The aliasing constructor returns a pointer to the chosen Report that owns the whole Parts,
    // keeping its row sources alive while the report is used.
    case 0: parts->buildOrder(); return std::shared_ptr<Report>(parts, &parts->order);
    case 1: parts->buildCutting(); return std::shared_ptr<Report>(parts, &parts->cutting);
    case 2: parts->buildInspection(); return std::shared_ptr<Report>(parts, &parts->inspection);
    case 3: parts->buildLabel(); return std::shared_ptr<Report>(parts, &parts->label);
    default: break;
    }
    throw kv::report::ReportError(
        QStringLiteral("O relatório %1 não é um documento da ordem de fabrico.").arg(reportClass));
}

// Renders all four documents in one job through the program-wide registry, with page numbers
// running through the job.
kv::report::Document OrderDocumentReports::render(const OrderDocumentsPrint& print)
{
    // The keys go in reportClasses order, so the documents are requested in that order.
    return kv::report::ReportRegistry::program().render(keys(), print, {},
                                                        kv::report::ReportEngine::PageNumbers::ThroughJob);
}

// Shows the four rendered documents under the shared title.
void OrderDocumentReports::preview(const OrderDocumentsPrint& print, QWidget* parent)
{
    showDocuments(render(print), kTitle, parent);
}

// Registers one factory per order document key, each forwarding to build with its own report
// class, plus the Model T document under the same title.
void registerOrderDocumentReports(kv::report::ReportRegistry& reports)
{
    for (const auto& key : OrderDocumentReports::keys())
        reports.add(
            key, OrderDocumentReports::kTitle,
            [reportClass = key.reportClass()](const OrderDocumentsPrint& print, const kv::report::ReportContext&) {
                return OrderDocumentReports::build(reportClass, print);
            });
    reports.add(ModelTDocumentReport::kKey, OrderDocumentReports::kTitle, ModelTDocumentReport::build);
}

} // namespace kv::production
