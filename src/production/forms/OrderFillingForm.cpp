/*
 * The filling form of one production order, in three tabs: operations, packing and the consumption
 * lines page, with every line edit kept in m_edits under its column name. The constructor builds
 * the pages, and attachRules then hooks exit and enter handlers that check each field through
 * OrderFilling and redraw the figures that depend on it. setUpOnActivation reads the quote and the
 * order row, shows them and records the shown texts, so that done can tell whether anything
 * changed. save checks a consumption line being typed first, then passes every text to
 * OrderFilling::save, whose callback stores that line and the recalculation; a refusal brings the
 * user to its field's tab.
 */
#include "production/forms/OrderFillingForm.h"

#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"
#include "production/forms/ConsumptionLinesPage.h"
#include "production/forms/FillingFormParts.h"

#include <QGridLayout>

#include <iterator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv::production {

// Set as the form's object name in the constructor.
const QString OrderFillingForm::kClassName = QStringLiteral("TORCF101A");

namespace {

using kv::ui::messages;

QString fillCaption(const char* utf8) { return QString::fromUtf8(utf8); }

// A null value gives empty text whatever its kind, and so does a column missing from the row.
// Integer values go through a double, just as Number values do; Text, Char and any other kind take
// the variant's plain string.
QString columnText(const QVariant& value, FillKind kind)
{
    if (value.isNull())
        return {};
    switch (kind) {
    case FillKind::Date: return kv::text::date(value.toDate());
    case FillKind::Number:
    case FillKind::Integer: return kv::text::plain(value.toDouble());
    default: return value.toString();
    }
}

} // namespace

// OrderFilling is built from the context's application, its invoicing and the selected order, and
// setUpOnActivation and showOrder read that order back from it.
OrderFillingForm::OrderFillingForm(kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent)
    : kv::ui::Form(parent, 3), m_context(context),
      m_filling(std::make_unique<OrderFilling>(*context.application(), *context.invoicing(), order))
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Preenchimento O.F."));
    auto* layout = new QVBoxLayout(body());
    auto* heading = new QLabel(QStringLiteral("Preenchimento Ordem de Fabrico"));
    heading->setObjectName(QStringLiteral("Panel_Titulo"));
    layout->addWidget(heading);
    m_header = new OrderHeader;
    layout->addWidget(m_header);
    TabControl = new QTabWidget;
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->addTab(buildOperations(), fillCaption("Operações"));
    TabControl->addTab(buildPacking(), fillCaption("Embalagem"));
    // Each call gives the consumption page fresh figures: the sheet area recomputed from both
    // formats, sheets and quantity parsed from their edits (empty or unparsable text reads as 0),
    // the quote's unit, window weight and glue kind, and the delivery date that showOrder keeps.
    m_lines = new ConsumptionLinesPage(*this, context.application(), order, [this] {
        OrderFigures f;
        f.sheetArea = sheetArea();
        f.sheets = kv::text::parseNumber(m_edits[QStringLiteral("NPLANOS")]->text()).value_or(0.0);
        f.quantity = kv::text::parseNumber(m_edits[QStringLiteral("QUANTFINAL")]->text()).value_or(0.0);
        f.quoteUnit = m_quote.unit;
        f.windowWeight = m_quote.windowWeight;
        f.glueKind = m_quote.glueKind;
        f.delivery = m_delivery;
        return f;
    });
    TabControl->addTab(m_lines, fillCaption("Mat.Prima / Máquinas"));
    layout->addWidget(TabControl);
    // save and sayLinePending switch tabs under a QSignalBlocker, so this handler cannot pull
    // focus away from the field they choose. Page 1 redraws its figures before its first count
    // takes focus.
    connect(TabControl, &QTabWidget::currentChanged, this, kv::ui::containedSlot([this](int page) {
                if (page == 1)
                    showPacking();
                if (page == 0)
                    focusField(m_edits[QStringLiteral("DATAPROD")]);
                if (page == 1)
                    focusField(m_edits[QStringLiteral("QTDEXT1A")]);
                if (page == 2)
                    m_lines->focusGrid();
            }));
    // The buttons share m_shownRow with done. The second action passes any refusal that the
    // consumption page has not yet shown to sayLinePending.
    addFillingButtons(
        *this, m_shownRow, [this] { save(); }, [this] { sayLinePending(m_lines->unsaidRefusal()); });
    // Runs only after every page exists, because it finds each field's edit in m_edits by column
    // name, and its fixed handlers index that table directly.
    attachRules();
}

OrderFillingForm::~OrderFillingForm() = default;

// Puts the label at (row, column) and the edit at column + 1. A positive count limits the length
// and sets the width; zero or less leaves both alone. A name added twice replaces the earlier
// entry in m_edits.
QLineEdit* OrderFillingForm::addField(QGridLayout* grid, int row, int column, const char* caption, const char* name,
                                      int characters)
{
    auto* label = new QLabel(fillCaption(caption));
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("Edit_%1").arg(QLatin1String(name)));
    if (characters > 0) {
        edit->setMaxLength(characters);
        kv::ui::setFieldWidth(edit, characters);
    }
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1, Qt::AlignLeft);
    setCaptionLabel(edit, label);
    m_edits.insert(QLatin1String(name), edit);
    return edit;
}

// Puts several edits on one grid row under a single caption label that all of them share. The
// `between` text goes only between consecutive edits and only when it is not empty, as in COMPRIM
// x LARGURA x ALTURA. `between` must not be null, because it is dereferenced. The result is the
// first edit, or null when no fields are given.
QLineEdit* OrderFillingForm::addLine(QGridLayout* grid, int row, const char* caption,
                                     std::initializer_list<std::pair<const char*, int>> fields, const char* between)
{
    auto* label = new QLabel(fillCaption(caption));
    auto* line = new QHBoxLayout;
    QLineEdit* first = nullptr;
    for (const auto& [name, characters] : fields) {
        if (first && *between)
            line->addWidget(new QLabel(QLatin1String(between)));
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("Edit_%1").arg(QLatin1String(name)));
        edit->setMaxLength(characters);
        kv::ui::setFieldWidth(edit, characters);
        line->addWidget(edit);
        setCaptionLabel(edit, label);
        m_edits.insert(QLatin1String(name), edit);
        if (!first)
            first = edit;
    }
    line->addStretch();
    grid->addWidget(label, row, 0);
    grid->addLayout(line, row, 1);
    return first;
}

QWidget* OrderFillingForm::buildOperations()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The week beside the date cannot be typed or focused: the date's exit handler sets it from
    // the production day.
    addLine(grid, 0, "Data Produção : ", {{"DATAPROD", 10}, {"SEMANAPROD", 2}}, "");
    QLineEdit* week = m_edits[QStringLiteral("SEMANAPROD")];
    week->setReadOnly(true);
    week->setFocusPolicy(Qt::NoFocus);
    week->setToolTip(fillCaption("Semana de Produção"));
    addLine(grid, 1, "Quant. a Produzir : ", {{"QUANTFINAL", 12}}, "");
    auto* unit = new QLabel;
    unit->setObjectName(QStringLiteral("Label_UNVEND"));
    // Puts the unit label right after the quantity edit, ahead of the stretch that addLine
    // appended. The cast relies on addLine having placed that row's layout at column 1.
    static_cast<QHBoxLayout*>(grid->itemAtPosition(1, 1)->layout())->insertWidget(1, unit);
    addLine(grid, 2, "Nº de Folhas : ", {{"NPLANOS", 10}}, "");
    addLine(grid, 3, "Nº de Passagens : ", {{"NROENT", 4}}, "");
    addLine(grid, 4, "Medidas (mm) : ", {{"COMPRIM", 8}, {"LARGURA", 8}, {"ALTURA", 8}}, "x");
    addLine(grid, 5, "Format Plano (cm) : ", {{"PLNCOMPRIM1", 8}, {"PLNLARGURA1", 8}}, "x");
    addLine(grid, 6, "", {{"PLNCOMPRIM2", 8}, {"PLNLARGURA2", 8}}, "x");
    addField(grid, 7, 0, "CD : ", "CD", 30);
    const std::pair<const char*, const char*> prepress[] = {{"Maqueta : ", "MAQUETA"},
                                                            {"Modelo : ", "MODELO"},
                                                            {"Diapositivos : ", "DIAPOSITIVOS"},
                                                            {"Fotolitos : ", "FOTOLITOS"},
                                                            {"Provas : ", "PROVAS"}};
    // The prepress fields take rows 8 to 12, under CD on row 7.
    int row = 8;
    for (const auto& [caption, column] : prepress)
        addField(grid, row++, 0, caption, column, 30);
    const std::pair<const char*, const char*> checklist[] = {{"Repetição : ", "REPETICAO"},
                                                             {"Repetição c/ Alteração : ", "REPETICAOALTER"},
                                                             {"Tem Cortante : ", "CORTANTESIM"},
                                                             {" Nº Cortante : ", "CORTANTENRO"},
                                                             {"Tem Cortante c/ Alteração : ", "CORTANTESIMALTER"},
                                                             {" Nº Cortante c/ Alteração : ", "CORTANTESIMALTERNRO"},
                                                             {"Fundo Automático ? ", "FUNDOAUTO"},
                                                             {"Fundo Semi Automático ? ", "FUNDOSEMIAUTO"},
                                                             {"Tampo : ", "TAMPA"},
                                                             {"Fundo : ", "FUNDO"},
                                                             {"Caixa : ", "CAIXA"},
                                                             {"Colagem Lateral : ", "COLAGEMLATERAL"},
                                                             {"Colagem 4/6 Cantos : ", "COLAGEMCANTOS"},
                                                             {"Colagem Dupla Parede : ", "COLAGEMDUPLA"},
                                                             {"Plasticizar : ", "PLASTICIZAR"},
                                                             {"Tabuleiro : ", "TABULEIRO"},
                                                             {"Auto-Armável : ", "AUTO_ARMAVEL"},
                                                             {"Manga : ", "MANGA"}};
    // In two columns beside the fields: one would make the page taller than
    // a desktop leaves the form.
    const int half = static_cast<int>(std::size(checklist) + 1) / 2;
    // With 18 entries, half is (18 + 1) / 2 = 9. Entries 0 to 8 get labels in grid column 2 and
    // edits in column 3; entries 9 to 17 use columns 4 and 5. All of them sit on rows 0 to 8.
    row = 0;
    for (const auto& [caption, column] : checklist) {
        // Only the two cutter numbers end in "NRO"; they take 30 characters, and every other
        // checklist field takes one.
        const bool number = QByteArray(column).endsWith("NRO");
        addField(grid, row % half, row < half ? 2 : 4, caption, column, number ? 30 : 1);
        ++row;
    }
    // The empty column 6 takes up the spare width, so the fields stay packed to the left.
    grid->setColumnStretch(6, 1);
    // Lines kept together at the top when another page is taller.
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget* OrderFillingForm::buildPacking()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    // A product or a total: a figure of the form, in the box of a value, as
    // wide as the largest that a count times its units gives.
    auto figure = [](const QString& name) {
        auto* box = new QLabel;
        box->setObjectName(name);
        kv::ui::setValueBox(box, Qt::AlignRight | Qt::AlignVCenter);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000")) + 8);
        return box;
    };
    auto block = [&](const char* caption, const char* kind, QLabel*& total) {
        // The block's caption stands beside its first row.
        for (int n = 1; n <= 4; ++n) {
            const QString a = QStringLiteral("QTD%1%2A").arg(QLatin1String(kind)).arg(n);
            const QString b = QStringLiteral("QTD%1%2B").arg(QLatin1String(kind)).arg(n);
            addField(grid, row, 0, n == 1 ? caption : "", a.toLatin1().constData(), 8);
            addField(grid, row, 2, " a ", b.toLatin1().constData(), 8);
            grid->addWidget(new QLabel(QStringLiteral("=")), row, 4, Qt::AlignHCenter);
            QLabel* product = figure(QStringLiteral("Label_%1").arg(a));
            grid->addWidget(product, row, 5);
            // Keyed by the count's column name, which is how showPacking finds the product label
            // of each row.
            m_products.insert(a, product);
            ++row;
        }
        // The block's total under its products.
        grid->addWidget(new QLabel(QStringLiteral("Total : ")), row, 3, 1, 2, Qt::AlignRight);
        total = figure(QStringLiteral("Label_Total%1").arg(QLatin1String(kind)));
        grid->addWidget(total, row++, 5);
    };
    block("Quantidade  de Embalagens Exteriores  : ", "EXT", Label_TotalExt);
    block("Quantidade  de Paletes  : ", "PLT", Label_TotalPlt);
    // After both blocks this caption falls on row 10, the four observation lines on rows 11 to 14,
    // and the total to produce on row 15.
    grid->addWidget(new QLabel(fillCaption("OBSERVAÇÕES / INSTRUÇÕES DE EMBALAGEM :")), row++, 0, 1, 6);
    for (const char* obs : {"OBSERV1", "OBSERV2", "OBSERV3", "OBSERV4"}) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("Edit_%1").arg(QLatin1String(obs)));
        edit->setMaxLength(80);
        kv::ui::setFieldWidth(edit, 80);
        // Over the stretching column too: wider than the rows above, they
        // would otherwise spread those rows' columns apart.
        grid->addWidget(edit, row++, 0, 1, 7, Qt::AlignLeft);
        m_edits.insert(QLatin1String(obs), edit);
    }
    grid->addWidget(new QLabel(fillCaption("Total de Unidades a Produzir :")), row, 0, 1, 5);
    Label_TotalProduzir = figure(QStringLiteral("Label_TotalProduzir"));
    grid->addWidget(Label_TotalProduzir, row, 5);
    grid->setColumnStretch(6, 1);
    // Lines kept together at the top when another page is taller.
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// Only the message and the beep are used here; the refusal's focus field is read by the callers
// that move focus themselves.
void OrderFillingForm::refuse(const FillRefusal& refusal) { rejectField(refusal.message, refusal.beep); }

void OrderFillingForm::attachRules()
{
    // Numeric columns get a number-only filter before the kind is checked, so they keep it
    // whichever handler follows. Text and Char columns, and columns that have no edit, get no exit
    // handler. Dates are checked as production days, pack counts go to leavePackCount, and every
    // other column gets the general fieldRefusal check.
    for (const FilledColumn& f : filledColumns()) {
        const QString column = QLatin1String(f.column);
        QLineEdit* edit = m_edits.value(column);
        if (edit && (f.kind == FillKind::Integer || f.kind == FillKind::Number))
            kv::ui::acceptNumbersOnly(*edit, f.kind == FillKind::Integer);
        if (!edit || f.kind == FillKind::Text || f.kind == FillKind::Char)
            continue;
        if (f.kind == FillKind::Date) {
            setExitHandler(edit, [this, edit] {
                const ProductionDay day = m_filling->productionDay(edit->text());
                if (day.refusal)
                    return refuse(*day.refusal);
                m_edits[QStringLiteral("SEMANAPROD")]->setText(day.week);
            });
            continue;
        }
        // QTDEXT1A and QTDPLT3A are counts. QTDEXT1B ends in B, so it falls through to the general
        // handler, whose refusal may send focus back to QTDEXT1A.
        const bool packCount = column.startsWith(QLatin1String("QTD")) && column.endsWith(QLatin1Char('A'));
        if (packCount) {
            setExitHandler(edit, [this, column] { leavePackCount(column); });
            continue;
        }
        setExitHandler(edit, [this, column, edit] {
            if (auto r = OrderFilling::fieldRefusal(column, edit->text(), kv::ui::fieldCaption(edit))) {
                if (r->focus != column) { // a packing row's units send the user back to its count
                    messages().beep();
                    messages().error(r->message);
                    return focusField(m_edits[r->focus]);
                }
                return refuse(*r);
            }
            // Any QTD column that gets this far (the units) redraws the packing products and
            // totals once it passes.
            if (column.startsWith(QLatin1String("QTD")))
                showPacking();
            // A filled second-format width makes the consumption page recalculate, and that
            // recalculation reads the sheet area through the figures lambda.
            if (column == QLatin1String("PLNLARGURA2") && !edit->text().trimmed().isEmpty())
                m_lines->recalculate();
            // MANGA is the last checklist field. Leaving it opens the packing tab, whose tab
            // handler redraws the figures and focuses QTDEXT1A.
            if (column == QLatin1String("MANGA")) {
                TabControl->setCurrentIndex(1);
            }
        });
    }
    // COMPRIM's exit rechecks PLNCOMPRIM1 against that field's own text, so a sheet-length refusal
    // shows up before the user reaches that field.
    setExitHandler(m_edits[QStringLiteral("COMPRIM")], [this] {
        QLineEdit* sheet = m_edits[QStringLiteral("PLNCOMPRIM1")];
        if (auto r =
                OrderFilling::fieldRefusal(QStringLiteral("PLNCOMPRIM1"), sheet->text(), kv::ui::fieldCaption(sheet)))
            refuse(*r);
    });
    // Reached after both packing blocks. The figures are redrawn first, then the packed total is
    // checked against the quote's unit. A refusal goes to the field it names, not to OBSERV1.
    setEnterHandler(m_edits[QStringLiteral("OBSERV1")], [this] {
        showPacking();
        if (auto r = OrderFilling::packedTotalRefusal(texts(), m_quote.unit)) {
            messages().beep();
            messages().error(r->message);
            focusField(m_edits[r->focus]);
        }
    });
    // Leaving the last observation line opens the consumption tab, whose handler focuses its grid.
    setExitHandler(m_edits[QStringLiteral("OBSERV4")], [this] { TabControl->setCurrentIndex(2); });
}

// A non-empty, unparsable count is refused. Any non-zero count, negative ones included, is left as
// typed. An empty or zero count closes its block. For example, leaving QTDEXT2A empty gives kind
// "EXT" from mid(3, 3) and n = 2 from mid(6, 1); QTDEXT2A through QTDEXT4B are set to 0, and focus
// goes to QTDPLT1A. A PLT block sends focus to OBSERV1 instead.
void OrderFillingForm::leavePackCount(const QString& column)
{
    QLineEdit* edit = m_edits[column];
    const double count = kv::text::parseNumber(edit->text()).value_or(0.0);
    if (!edit->text().trimmed().isEmpty() && !kv::text::parseNumber(edit->text()))
        return refuse(FillRefusal{kv::text::notANumberMessage(edit->text(), kv::ui::fieldCaption(edit)), column});
    if (count != 0.0)
        return;
    // An empty count ends its block: it and every later row of the block pack nothing.
    const QString kind = column.mid(3, 3);
    for (int n = column.mid(6, 1).toInt(); n <= 4; ++n)
        for (char side : {'A', 'B'})
            m_edits[QStringLiteral("QTD%1%2%3").arg(kind).arg(n).arg(QLatin1Char(side))]->setText(QStringLiteral("0"));
    showPacking();
    focusField(m_edits[kind == QLatin1String("EXT") ? QStringLiteral("QTDPLT1A") : QStringLiteral("OBSERV1")]);
}

// Works from a texts() snapshot, where empty or invalid numbers read as 0. Each row's product is
// count × units, so QTDEXT1A = 10 and QTDEXT1B = 24 give 240, and each block's total adds up its
// four products. The units to produce come from QUANTFINAL and the quote's unit.
void OrderFillingForm::showPacking()
{
    const QHash<QString, QString> t = texts();
    const double quantity = kv::text::parseNumber(t.value(QStringLiteral("QUANTFINAL"))).value_or(0.0);
    Label_TotalProduzir->setText(kv::text::formatted(OrderFilling::unitsToProduce(quantity, m_quote.unit), "#,##0"));
    for (const char* kind : {"EXT", "PLT"}) {
        double total = 0;
        for (int n = 1; n <= 4; ++n) {
            const QString a = QStringLiteral("QTD%1%2A").arg(QLatin1String(kind)).arg(n);
            QString b = a;
            b.back() = QLatin1Char('B');
            const double product =
                kv::text::parseNumber(t.value(a)).value_or(0.0) * kv::text::parseNumber(t.value(b)).value_or(0.0);
            total += product;
            m_products[a]->setText(kv::text::formatted(product, "#,##0"));
        }
        (QLatin1String(kind) == QLatin1String("EXT") ? Label_TotalExt : Label_TotalPlt)
            ->setText(kv::text::formatted(total, "#,##0"));
    }
}

// An empty or unparsable dimension reads as 0 before OrderFilling combines both formats.
double OrderFillingForm::sheetArea() const
{
    // Both formats as they stand now, each time: never an area added to an earlier one.
    auto value = [this](const char* column) {
        return kv::text::parseNumber(m_edits[QLatin1String(column)]->text()).value_or(0.0);
    };
    return OrderFilling::sheetArea(value("PLNCOMPRIM1"), value("PLNLARGURA1"), value("PLNCOMPRIM2"),
                                   value("PLNLARGURA2"));
}

// A snapshot of every registered edit, keyed by column name, read-only SEMANAPROD and the
// observation lines included. save, the packing figures and the unsaved-change check all use it.
QHash<QString, QString> OrderFillingForm::texts() const
{
    QHash<QString, QString> t;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        t.insert(it.key(), it.value()->text());
    return t;
}

// Each filled column is formatted by its kind through columnText. DATAENT is kept in m_delivery
// for the consumption page's figures.
void OrderFillingForm::showOrder(const QHash<QString, QVariant>& row)
{
    for (const FilledColumn& f : filledColumns())
        m_edits[QLatin1String(f.column)]->setText(columnText(row.value(QLatin1String(f.column)), f.kind));
    m_edits[QStringLiteral("SEMANAPROD")]->setText(row.value(QStringLiteral("SEMANAPROD")).toString());
    findChild<QLabel*>(QStringLiteral("Label_UNVEND"))->setText(row.value(QStringLiteral("UNVEND")).toString());
    m_header->showOrder(m_filling->order(), row, *m_context.invoicing());
    m_delivery = row.value(QStringLiteral("DATAENT")).toDate();
}

// The order row is read only when a quote exists. The code after fillingMayOpen dereferences both,
// so it relies on that call returning false whenever either one is absent.
void OrderFillingForm::setUpOnActivation()
{
    setMakerTag(m_context.state().WMarca);
    const SelectedOrder& o = m_filling->order();
    const auto quote = m_filling->readQuote();
    const auto row = quote ? m_filling->readOrder() : std::nullopt;
    if (!fillingMayOpen(*this, o, quote.has_value(), row.has_value()))
        return;
    m_quote = *quote;
    // The captions come from each edit's label and are handed to OrderFilling for use in its
    // messages.
    m_filling->setCaptions(fieldCaptions(m_edits));
    showOrder(*row);
    // The packing page's figures stand from the start, whichever way the
    // page is reached.
    showPacking();
    // Recorded after the packing figures are drawn and before the lines open; done compares the
    // current texts against this record.
    m_shownRow.shown(texts());
    m_lines->open();
    TabControl->setCurrentIndex(0);
    EnableEvents();
    focusField(m_edits[QStringLiteral("DATAPROD")]);
}

// Closes only when m_shownRow.mayClose allows it, given the current texts and whether a
// consumption line is in progress.
void OrderFillingForm::done(int result)
{
    // A consumption line being typed is as much unsaved as the row.
    if (m_shownRow.mayClose(result, texts(), m_lines->lineInProgress()))
        kv::ui::Form::done(result);
}

// An empty value does nothing. A field and a message can each come alone. The tab is switched with
// signals blocked, so the tab handler does not move focus to the grid instead of the named field.
void OrderFillingForm::sayLinePending(const std::optional<LinePending>& pending)
{
    if (!pending)
        return;
    if (pending->field) {
        const QSignalBlocker quiet(TabControl);
        TabControl->setCurrentWidget(m_lines);
        focusField(pending->field);
    }
    if (!pending->message.isEmpty()) {
        messages().beep();
        messages().error(pending->message);
    }
}

void OrderFillingForm::save()
{
    // A consumption line being typed is checked first, as leaving its
    // fields would; one that cannot be stored is said, on its page, and
    // nothing is saved. It is written with the row, in the row's
    // transaction and after the row's own checks: a refused row stores
    // neither.
    if (const auto pending = m_lines->readyLine()) {
        sayLinePending(*pending);
        return;
    }
    // OrderFilling::save runs this callback itself; the lambda only stores the consumption page's
    // ready line and its recalculation.
    const auto refusal = m_filling->save(texts(), m_quote.unit, [this] {
        m_lines->storeReadyLine();
        m_lines->storeRecalculation();
    });
    // On success the lines page learns that its line was stored, and the form is then accepted.
    if (!refusal) {
        m_lines->lineStored();
        accept();
        return;
    }
    // The tab is found from the field's parent widget, which is the page that built its grid. A
    // focus name not in m_edits gives null, indexOf returns -1, and the tab stays where it is.
    // Signals are blocked so the tab handler does not refocus.
    QLineEdit* field = m_edits.value(refusal->focus);
    const int page = TabControl->indexOf(field ? field->parentWidget() : nullptr);
    if (page >= 0 && page != TabControl->currentIndex()) {
        const QSignalBlocker quiet(TabControl);
        TabControl->setCurrentIndex(page);
    }
    showSaveRefusal(*this, *refusal, field);
}

} // namespace kv::production
