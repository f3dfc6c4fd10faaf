/*
 * Lists manufacturing orders picked by range limits (customer, order number, delivery date,
 * article and, in the slot model, production date) in a grid that shows only a window of the rows,
 * with the current article's picture beside it. Opening the list reads the limits into m_selection
 * and opens m_list through m_window; each change of current row refreshes the picture and may
 * shift the window. In the slot model, processing stores per-user statistics and then shows three
 * extra tabs with grids, two pie charts and printable lists. Change and deletion act on the
 * current row, then reopen the list and try to land on the same order again.
 */
#include "production/core/OrderRangeLimits.h"
#include "platform/ui/PendingWorkMessages.h"
#include "production/forms/OrderConsultationForm.h"

#include "production/core/CalendarWeek.h"
#include "production/forms/CalendarWeekBoxes.h"
#include "production/forms/StatisticsListReport.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/KeptRecord.h"
#include "platform/report/ReportRegistry.h"
#include "shell/print/SessionListFooter.h"

#include "customers/core/ArticlePictures.h"
#include "quotes/reading/ChartRows.h"
#include "quotes/reading/QuoteConsultation.h"
#include "shell/FormContext.h"
#include "customers/forms/SelectionLookups.h"
#include "quotes/print/ChartRowsPie.h"

#include "imaging/forms/PictureFrame.h"
#include "imaging/forms/PictureBox.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/WindowedList.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/GlyphButton.h"
#include "shell/AccessRights.h"
#include "shell/FormContext.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kv::production {

using kv::ui::gridColumn;

using kv::text::LimitSide;

namespace {

// Names of the limit pairs: each one both names its pair in the limits block and is the key
// readLimits and the handlers use to look that pair's values and fields up again.
const QString Customers = QStringLiteral("customers");
const QString Numbers = QStringLiteral("numbers");
const QString Deliveries = QStringLiteral("deliveries");
const QString Productions = QStringLiteral("productions");
const QString Articles = QStringLiteral("articles");

// A statistics page's column: the grid's title and width in characters,
// and the printed list's width in millimetres. A figure has the decimals
// of its kind on the grid and on paper alike: the quantities and the
// minutes as their charts' legends write them, the consumptions to 4.
constexpr int NotAFigure = -1;
constexpr int ChartDecimals = 2;
constexpr int ConsumptionDecimals = 4;

// A figure's decimals drive both outputs: gridColumns gives it a formatter and printColumns marks
// it as a figure; a field left at NotAFigure gets no formatter and prints as text.
struct StatisticsField {
    const char* field;
    const char* title;
    int characters;
    double millimetres;
    const char* printedTitle = nullptr; // the list's, where the grid's lacks its accents
    int decimals = NotAFigure;
};

// Built once and returned by reference, so gridColumns and printColumns read the same list and the
// grid and the printed list keep the same column order.
const std::vector<StatisticsField>& productionFields()
{
    static const std::vector<StatisticsField> fields{{"ANO", "Ano", 4, 15},
                                                     {"SEMANA", "Sem.", 4, 15},
                                                     {"NROOFS", "Nº", 6, 20},
                                                     {"QUANTID", "Qtd", 14, 35, nullptr, ChartDecimals}};
    return fields;
}

const std::vector<StatisticsField>& timesFields()
{
    static const std::vector<StatisticsField> fields{
        {"ANO", "Ano", 4, 15}, {"SEMANA", "Sem.", 4, 15}, {"QUANTID", "Min.", 12, 30, nullptr, ChartDecimals}};
    return fields;
}

const std::vector<StatisticsField>& consumptionFields()
{
    static const std::vector<StatisticsField> fields{{"ANO", "Ano", 4, 12},
                                                     {"SEMANA", "Sem", 3, 10},
                                                     {"ARTIGO", "Artigo", 16, 35},
                                                     {"DESIGNACAO", "Designacao", 35, 75, "Designação"},
                                                     {"QUANTID", "Qtd", 12, 30, nullptr, ConsumptionDecimals},
                                                     {"UNIDADE", "Und.", 4, 12}};
    return fields;
}

// Turns a page's fields into grid columns; only figures get a formatter, and a null value shows an
// empty cell rather than a zero.
std::vector<kv::ui::GridColumn> gridColumns(const std::vector<StatisticsField>& fields)
{
    std::vector<kv::ui::GridColumn> columns;
    for (const StatisticsField& f : fields) {
        kv::ui::GridColumn c;
        c.field = QString::fromLatin1(f.field);
        c.title = QString::fromUtf8(f.title);
        c.width = f.characters;
        // The decimals are copied into the lambda, so the formatter still works after the loop and
        // its fields are gone; QUANTID on the consumption page, for example, is formatted by
        // kv::text::number with 4 decimals.
        if (const int decimals = f.decimals; decimals != NotAFigure)
            c.format = [decimals](const QVariant& value) {
                return value.isNull() ? QString() : kv::text::number(value.toDouble(), decimals);
            };
        columns.push_back(std::move(c));
    }
    return columns;
}

// Turns the same fields into printed columns: the accented title where one is given, a figure
// flag, and decimals clamped at 0, so text columns get 0 rather than -1 (DESIGNACAO prints as
// "Designação", text, 0 decimals).
std::vector<StatisticsColumn> printColumns(const std::vector<StatisticsField>& fields)
{
    std::vector<StatisticsColumn> columns;
    for (const StatisticsField& f : fields)
        columns.push_back({QString::fromUtf8(f.printedTitle ? f.printedTitle : f.title), QString::fromLatin1(f.field),
                           f.millimetres, f.decimals != NotAFigure, std::max(f.decimals, 0)});
    return columns;
}

// Indexed by month minus one in stepMonth; each name ends in a slash because the year is appended
// straight after it.
const char* const MonthNames[] = {"Janeiro/", "Fevereiro/", "Março/",    "Abril/",   "Maio/",     "Junho/",
                                  "Julho/",   "Agosto/",    "Setembro/", "Outubro/", "Novembro/", "Dezembro/"};

// Each dataset of this form is read-only and set on the connection passed in; the constructor
// passes the application connection to all of them.
std::unique_ptr<kv::db::Dataset> readOnlyDataset(const QString& name, std::shared_ptr<kv::db::Connection> connection)
{
    auto dataset = std::make_unique<kv::db::Dataset>(name);
    dataset->setMode(kv::db::DatasetMode::ReadOnly);
    dataset->setConnection(std::move(connection));
    return dataset;
}

} // namespace

// Builds the limits first, because the top row lays out m_limits, and calls hideStatistics last,
// because it needs the tab set and its pages to exist.
OrderConsultationForm::OrderConsultationForm(OrderModel model, kv::shell::FormContext& context,
                                             OrderFormOpeners openers, QWidget* parent)
    : kv::ui::Form(parent), m_model(model), m_context(context), m_openers(std::move(openers))
{
    // The model picks the form's identity: slot model TORCF101, the other TORCF105.
    setObjectName(bySlots() ? QStringLiteral("TORCF101") : QStringLiteral("TORCF105"));
    setWindowTitle(QStringLiteral("Consulta e Alteração de Ordens de Fabrico"));
    setModal(true);
    m_lookups = std::make_unique<kv::customers::SelectionLookups>(context);
    const auto application = context.modules().connections().DbKavorime;
    m_list = readOnlyDataset(OrderConsultation::tableOf(model), application);
    // The grid shows m_list through this windowed list, so opening, repositioning and following
    // the list go through m_window rather than the dataset.
    m_window = std::make_unique<kv::db::WindowedList>(*m_list, kv::db::WindowedList::Shape{});
    m_production = readOnlyDataset(QStringLiteral("OFESTAT"), application);
    m_times = readOnlyDataset(QStringLiteral("OFTRANSFORM"), application);
    m_consumption = readOnlyDataset(QStringLiteral("OFCONSUMOS"), application);

    auto* outer = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    buildLimits();
    top->addWidget(m_limits);
    // Only the slot model has the selection radios and the month calendar in the top row.
    if (bySlots()) {
        auto* group = new QGroupBox(QStringLiteral("Seleccione"), body());
        group->setObjectName(QStringLiteral("RadioGroupSeleccao"));
        auto* column = new QVBoxLayout(group);
        auto* buttons = new QButtonGroup(group);
        // Ids run 0 to 2 in caption order, and the first ("Por Executar") starts checked.
        int id = 0;
        for (const char* caption : {"Por Executar", "Executado", "Ambos"}) {
            auto* radio = new QRadioButton(QString::fromUtf8(caption), group);
            radio->setObjectName(QStringLiteral("RadioSeleccao%1").arg(id + 1));
            radio->setChecked(id == 0);
            buttons->addButton(radio, id++);
            column->addWidget(radio);
        }
        top->addWidget(group, 0, Qt::AlignTop);
        top->addWidget(buildCalendar(), 0, Qt::AlignTop);
    }
    top->addStretch(1);
    outer->addLayout(top);

    TB = new QTabWidget(body());
    TB->setObjectName(QStringLiteral("TB"));
    auto* listPage = new QWidget;
    auto* listLayout = new QHBoxLayout(listPage);
    DBGrid1 = new kv::ui::DbGrid(listPage);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Click 2 vezes para visualizar Orçamento"));
    std::vector<kv::ui::GridColumn> columns;
    // The slot model's grid adds year, week, production date and production week, which the other
    // model has no use for.
    if (bySlots())
        columns = {gridColumn("ANO", "Ano", 4),
                   gridColumn("SEMANA", "Sm", 2),
                   gridColumn("ORDNRO", "OF Nº", 7),
                   gridColumn("SUBORC", "T", 2),
                   gridColumn("CLINRO", "Cli.Nº", 6),
                   gridColumn("CLISIGLA", "Cliente", 15),
                   gridColumn("ARTIGO", "Artigo", 16),
                   gridColumn("DESIGNACAO", "Designação", 30),
                   gridColumn("QUANTIDADE", "Qtd.Enc.", 10),
                   gridColumn("UNVEND", "Und", 3),
                   gridColumn("DATAENT", "Dat.Ent.", 10),
                   gridColumn("DATAPROD", "Dat.Prod.", 10),
                   gridColumn("SEMANAPROD", "Smp", 3)};
    else
        columns = {gridColumn("ORDNRO", "OF Nº", 7),
                   gridColumn("SUBORC", "T", 2),
                   gridColumn("DATAENT", "Dat.Ent.", 10),
                   gridColumn("CLINRO", "Cli.Nº", 6),
                   gridColumn("CLISIGLA", "Cliente", 15),
                   gridColumn("ARTIGO", "Artigo", 16),
                   gridColumn("DESIGNACAO", "Designação", 30),
                   gridColumn("QUANTIDADE", "Qtd.Enc.", 10),
                   gridColumn("UNVEND", "Und", 3)};
    DBGrid1->setDataset(m_list.get(), columns);
    listLayout->addWidget(DBGrid1, 1);
    auto* side = new QVBoxLayout;
    auto* counterCaption = new QLabel(QStringLiteral("Nº OF(s) :"), listPage);
    Label_NroOF = new QLabel(QStringLiteral("0"), listPage);
    Label_NroOF->setObjectName(QStringLiteral("Label_NroOF"));
    kv::ui::setValueBox(Label_NroOF, Qt::AlignRight | Qt::AlignVCenter);
    Label_NroOF->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Wide enough for seven digits plus a margin, so large counts are not clipped.
    Label_NroOF->setMinimumWidth(Label_NroOF->fontMetrics().horizontalAdvance(QStringLiteral("9999999")) + 8);
    side->addWidget(counterCaption);
    side->addWidget(Label_NroOF);
    Foto = new kv::imaging::PictureBox;
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(140, 110);
    Foto->setStretch(true);
    side->addWidget(new kv::imaging::PictureFrame(QStringLiteral("Fotografia"), Foto));
    side->addStretch(1);
    listLayout->addLayout(side);
    TB->addTab(listPage, QStringLiteral("Ordens de Fabrico"));
    // Activating a row asks for the order's quote; viewOrderQuote does nothing outside the slot
    // model.
    connect(DBGrid1, &kv::ui::DbGrid::rowActivated, this, [this] { viewOrderQuote(); });
    // Every change of current row refreshes the picture and lets followList shift the window when
    // the row reaches its edge.
    connect(m_list.get(), &kv::db::Dataset::currentChanged, this, [this] {
        showCurrentPicture();
        followList();
    });
    // The scroll bar taken to an end of the window moves the list there.
    connect(DBGrid1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        // Queued because, when actionTriggered is raised, the slider has not yet taken its new
        // value; checking once the event loop returns reads the moved position.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QScrollBar* bar = DBGrid1->verticalScrollBar();
                if (!m_list->isOpen() || m_list->isEmpty() || !DBGrid1->hasFocus())
                    return;
                // Moving the dataset to its last or first row raises currentChanged, which runs
                // followList with the row now at the window's edge.
                if (bar->value() == bar->maximum() && m_window->moreAfter())
                    m_list->last();
                else if (bar->value() == bar->minimum() && m_window->moreBefore())
                    m_list->first();
            },
            Qt::QueuedConnection);
    });

    // Tabs are added in the order Produção, Tempos, Consumos after the list tab, the order that
    // ProductionPage and the tab loops count from.
    if (bySlots()) {
        ChartProducao = new kv::quotes::ChartRowsPie;
        ChartProducao->setObjectName(QStringLiteral("ChartProducao"));
        ChartTempos = new kv::quotes::ChartRowsPie;
        ChartTempos->setObjectName(QStringLiteral("ChartTempos"));
        TB->addTab(buildStatisticsPage("DBGridProducao", *m_production, gridColumns(productionFields()), ChartProducao,
                                       "BotImprimirProducao", "Imprimir Produção", QStringLiteral("Produção"),
                                       printColumns(productionFields())),
                   QStringLiteral(" Produção "));
        TB->addTab(buildStatisticsPage("DBGridTempos", *m_times, gridColumns(timesFields()), ChartTempos,
                                       "BotImprimirTempos", "Imprimir Tempos", QStringLiteral("Tempos"),
                                       printColumns(timesFields())),
                   QStringLiteral(" Tempos "));
        // The consumption page has no chart, so buildStatisticsPage gives its grid the page's
        // whole stretch.
        TB->addTab(buildStatisticsPage("DBGridConsumos", *m_consumption, gridColumns(consumptionFields()), nullptr,
                                       "BotImprimirConsumos", "Imprimir Consumos", QStringLiteral("Consumos"),
                                       printColumns(consumptionFields())),
                   QStringLiteral(" Consumos "));
    }
    outer->addWidget(TB, 1);

    kv::ui::ButtonBar buttons(*this);
    auto button = [&buttons](const char* name, const char* caption, const char* hint) {
        return buttons.add(QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromUtf8(hint));
    };
    connect(button("BotAlterar", "&Alterar", "Alterar OF"), &kv::ui::GlyphButton::clicked, this,
            &OrderConsultationForm::fillSelectedOrder);
    connect(button("BotEliminar", "&Eliminar", "Eliminar OF"), &kv::ui::GlyphButton::clicked, this,
            &OrderConsultationForm::deleteSelectedOrder);
    // Processing builds the statistics, so the button exists only where the statistics pages do.
    if (bySlots())
        connect(button("BotProcessar", "&Processar", "Iniciar Processamento"), &kv::ui::GlyphButton::clicked, this,
                &OrderConsultationForm::processSelection);
    connect(button("BitTerminar", "&Terminar", ""), &kv::ui::GlyphButton::clicked, this, [this] { close(); });
    // The statistics tabs stay hidden until a processing run fills them.
    hideStatistics();
}

OrderConsultationForm::~OrderConsultationForm() = default;

// ------------------------------------------------------------------ layout

void OrderConsultationForm::buildLimits()
{
    using kv::text::LimitPair;
    // The default delivery and production ranges are worked out from the session's working date,
    // not from the clock.
    const QDate today = m_context.state().WData;
    const OrderSelection defaults = OrderSelection::defaults(today);

    const LimitPair customers = customerLimits(Customers);
    const LimitPair numbers = orderNumberLimits(Numbers);
    // Kept as a callable so each date pair gets its own defaults when it is built below.
    const auto dates = orderDateLimits;
    const LimitPair articles = articleLimits(Articles);

    kv::ui::LimitFields customerFields(Customers,
                                       bySlots() ? QStringLiteral("Cli. Nº : ") : QStringLiteral("Limite Clientes : "),
                                       QStringLiteral("Edit_CliNro1"), QStringLiteral("Edit_CliNro2"), 8);
    m_lookups->customers(customerFields);
    kv::ui::LimitFields numberFields(Numbers,
                                     bySlots() ? QStringLiteral("OF Nº : ") : QStringLiteral("Lim.Ord.Fabrico : "),
                                     QStringLiteral("Edit_OfNro1"), QStringLiteral("Edit_OfNro2"), 9);
    // Date fields are 10 characters wide, entered through a dd/mm/yyyy mask and given the date
    // lookup.
    auto dateFields = [](const QString& pair, const QString& caption, const char* from, const char* to) {
        kv::ui::LimitFields fields(pair, caption, QString::fromLatin1(from), QString::fromLatin1(to), 10);
        fields.inputMask = QStringLiteral("!99/99/0000;_");
        fields.dateLookup = true;
        return fields;
    };
    kv::ui::LimitFields articleFields(Articles, QStringLiteral("Lim.Artigos : "), QStringLiteral("Edit_ArtNro1"),
                                      QStringLiteral("Edit_ArtNro2"), 16);
    articleFields.maxLength = 16;
    m_lookups->articles(articleFields);
    articleFields.simple.columns = {gridColumn("CODIGO", "CÓDIGO", 16), gridColumn("DESIGNACAO", "DESIGNAÇÃO", 35),
                                    gridColumn("CORDES", "CÔR", 15), gridColumn("TAMDES", "TAM", 7)};

    // Pairs and fields are pushed in the same order (customers, numbers, deliveries, productions
    // only in the slot model, articles), so the nth pair goes with the nth set of fields.
    std::vector<LimitPair> pairs{customers, numbers, dates(Deliveries, defaults.deliveryFrom, defaults.deliveryTo)};
    std::vector<kv::ui::LimitFields> fields{
        customerFields, numberFields,
        dateFields(Deliveries, bySlots() ? QStringLiteral("Dt. Ent. : ") : QStringLiteral("Dt. Entrega : "),
                   "Edit_DatEnt1", "Edit_DatEnt2")};
    if (bySlots()) {
        pairs.push_back(dates(Productions, defaults.productionFrom, defaults.productionTo));
        fields.push_back(dateFields(Productions, QStringLiteral("Dt.Prod. : "), "Edit_DatProd1", "Edit_DatProd2"));
    }
    pairs.push_back(articles);
    fields.push_back(articleFields);

    m_limits = new kv::ui::RangeLimitsBlock(*this, std::move(pairs), std::move(fields), body());
    m_limits->setObjectName(QStringLiteral("RangeLimits"));
    // Whenever the limits ask for a reopen, the whole list is read again from the current limits.
    m_limits->setReopen([this] { openList(); });
    m_limits->setDateLookup(m_lookups->calendar());
    // Leaving the last field (article "to") moves the focus to the order grid, ending the tab run
    // through the limits.
    m_limits->setAfterLeave([this](const QString& pair, LimitSide side) {
        if (pair == Articles && side == LimitSide::To)
            focusField(DBGrid1);
    });
    m_limits->addWeekBoxes(Deliveries, calendarWeekBoxes(QStringLiteral("Ent"), m_context));
    if (bySlots())
        m_limits->addWeekBoxes(Productions, calendarWeekBoxes(QStringLiteral("Prod"), m_context));
    // Entering the first customer field closes the list and clears the statistics, so a new
    // selection always starts from an empty screen.
    setEnterHandler(m_limits->fromField(Customers), [this] { enterCustomerFrom(); });
}

// Month navigation is done by the two buttons and the label; the calendar's own navigation bar is
// hidden and nothing can be selected, so it only displays a month.
QWidget* OrderConsultationForm::buildCalendar()
{
    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("PanelCalendario"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* steps = new QHBoxLayout;
    auto* back = new kv::ui::GlyphButton(QStringLiteral("Mês Anterior"), panel);
    back->setObjectName(QStringLiteral("BotMesAnterior"));
    LabelMes = new QLabel(panel);
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    LabelMes->setAlignment(Qt::AlignCenter);
    LabelMes->setMinimumWidth(LabelMes->fontMetrics().horizontalAdvance(QStringLiteral("Fevereiro/0000")) + 8);
    auto* forward = new kv::ui::GlyphButton(QStringLiteral("Mês Seguinte"), panel);
    forward->setObjectName(QStringLiteral("BotMesSeguinte"));
    steps->addWidget(back);
    steps->addWidget(LabelMes, 1);
    steps->addWidget(forward);
    layout->addLayout(steps);
    Calendario = new QCalendarWidget(panel);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    Calendario->setNavigationBarVisible(false);
    Calendario->setSelectionMode(QCalendarWidget::NoSelection);
    kv::ui::setUpMonthCalendar(*Calendario);
    // The session's working date is marked, not today's date.
    kv::ui::markWorkingDate(*Calendario, m_context.state().WData);
    Calendario->setMaximumHeight(150);
    layout->addWidget(Calendario);
    connect(back, &kv::ui::GlyphButton::clicked, this, [this] { stepMonth(-1); });
    connect(forward, &kv::ui::GlyphButton::clicked, this, [this] { stepMonth(1); });
    // A step of 0 only writes the label for the month the calendar already shows.
    stepMonth(0);
    return panel;
}

// The print lambda keeps a reference to rows, which works because the datasets passed in are
// members that live as long as the form.
QWidget* OrderConsultationForm::buildStatisticsPage(const char* name, kv::db::Dataset& rows,
                                                    std::vector<kv::ui::GridColumn> columns,
                                                    kv::quotes::ChartRowsPie* pie, const char* printName,
                                                    const char* printHint, const QString& title,
                                                    std::vector<StatisticsColumn> printed)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* grid = new kv::ui::DbGrid(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataset(&rows, columns);
    left->addWidget(grid, 1);
    auto* print = new kv::ui::GlyphButton(QStringLiteral("Imprimir"), page);
    print->setObjectName(QString::fromLatin1(printName));
    print->setToolTip(QString::fromUtf8(printHint));
    left->addWidget(print, 0, Qt::AlignLeft);
    // Kept so setUpOnActivation can show or hide every print button from the user's rights at
    // once.
    m_printButtons.push_back(print);
    // With a chart the grid column takes no stretch and the chart takes it all; without one the
    // grid fills the page.
    layout->addLayout(left, pie ? 0 : 1);
    if (pie) {
        pie->setMinimumSize(300, 200);
        layout->addWidget(pie->inFrame(title), 1);
    }
    connect(print, &kv::ui::GlyphButton::clicked, this,
            [this, &rows, title, printed] { printPage(rows, title, printed); });
    return page;
}

// ------------------------------------------------------------------ activation

void OrderConsultationForm::setUpOnActivation()
{
    kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    // An order deletion a workstation left half-written is finished before another starts.
    kv::ui::MessageServiceSink sink;
    kv::ui::tellPendingWork(m_context.twoDatabaseWork().finishPending(), sink);
    EnableEvents();
    // The slot model asks for the R6 rights variant, the other for R4, both under the same
    // planning entry.
    const kv::shell::FormRights formRights =
        m_context.rights(bySlots() ? kv::shell::RightsVariant::R6 : kv::shell::RightsVariant::R4, state.WAplicacao,
                         QStringLiteral("Planeamento"), QStringLiteral("Consulta/Alteracao OF(s)"));
    for (kv::ui::GlyphButton* print : m_printButtons)
        print->setVisible(formRights.showPrint);
    hideStatistics();
    m_limits->showDefaults();
    // Production dates exist only in the slot model, so the other model checks only the delivery
    // pair.
    for (const QString& pair : {Deliveries, Productions}) {
        if (pair == Productions && !bySlots())
            continue;
        // The dates are clamped to the calendar before their week boxes are filled, so the weeks
        // shown match the dates kept.
        keepWithinCalendar(pair);
        m_limits->showWeek(pair, LimitSide::From);
        m_limits->showWeek(pair, LimitSide::To);
    }
    try {
        const auto parameters = kv::quotes::QuoteConsultation::viewerParameters(
            *m_context.modules().connections().DbFacturacao, state.WAno);
        // Without general parameters there is no picture folder; the form reports it and is
        // rejected on the next event-loop pass, after activation has returned.
        if (!parameters) {
            kv::ui::messages().error(QStringLiteral("PARAMETROS GERAIS, Inexistentes"));
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        // Used by showCurrentPicture to build each article's picture path.
        m_pictureFolder = parameters->pictureFolder;
    } catch (const kv::db::DbError& error) {
        kv::ui::messages().fail(error.fullText());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Starts the session as if the user had just entered the first limit: list closed, counter and
    // picture cleared.
    enterCustomerFrom();
    focusField(m_limits->fromField(Customers));
}

// Closes every dataset and the lookups so a later activation reopens them from scratch.
void OrderConsultationForm::cleanUpOnClose()
{
    m_list->close();
    m_production->close();
    m_times->close();
    m_consumption->close();
    m_lookups->close();
}

// ------------------------------------------------------------------ limits

// A year ahead may lie beyond the calendar the company keeps: the opening
// takes its last day then, so that it never greets the user with a missing
// day of its own choosing.
void OrderConsultationForm::keepWithinCalendar(const QString& pair)
{
    // Errors from the invoicing connection are caught by guarded, leaving the dates as typed.
    kv::ui::guarded([&] {
        kv::db::Connection& invoicing = *m_context.modules().connections().DbFacturacao;
        for (const LimitSide side : {LimitSide::From, LimitSide::To}) {
            const bool from = side == LimitSide::From;
            const QDate wanted = from ? m_limits->limits().fromDate(pair) : m_limits->limits().toDate(pair);
            // The from flag tells dateWithinCalendar which end of the range is being kept.
            const QDate kept = dateWithinCalendar(invoicing, wanted, from);
            if (kept == wanted)
                continue;
            // The stored limit and the field's text are set together, so what the user sees is
            // what readLimits later reads.
            m_limits->limits().set(pair, side, kept);
            (from ? m_limits->fromField(pair) : m_limits->toField(pair))->setText(kv::text::date(kept));
        }
    });
}

// Copies the limits into m_selection; outside the slot model the production dates are left as they
// were.
void OrderConsultationForm::readLimits()
{
    const kv::text::RangeLimits& limits = m_limits->limits();
    m_selection.customerFrom = limits.fromInteger(Customers);
    m_selection.customerTo = limits.toInteger(Customers);
    m_selection.numberFrom = limits.fromInteger(Numbers);
    m_selection.numberTo = limits.toInteger(Numbers);
    m_selection.deliveryFrom = limits.fromDate(Deliveries);
    m_selection.deliveryTo = limits.toDate(Deliveries);
    if (bySlots()) {
        m_selection.productionFrom = limits.fromDate(Productions);
        m_selection.productionTo = limits.toDate(Productions);
    }
    // Article codes are taken as typed in the fields, not through the parsed limits.
    m_selection.articleFrom = m_limits->fromField(Articles)->text();
    m_selection.articleTo = m_limits->toField(Articles)->text();
}

void OrderConsultationForm::enterCustomerFrom()
{
    m_list->close();
    Label_NroOF->setVisible(false);
    Foto->setImageName(QString());
    // The other model has no statistics, so there is nothing more to clear.
    if (!bySlots())
        return;
    hideStatistics();
    kv::ui::guarded([&] {
        // Stored statistics rows are per user, keyed by the session's WUtil.
        OrderConsultation::clearStatistics(*m_context.modules().connections().DbKavorime, m_context.state().WUtil);
    });
}

// The count is a separate query over the same selection, shown only once the list has opened
// without error.
void OrderConsultationForm::openList()
{
    readLimits();
    kv::ui::guarded([&] {
        OrderConsultation::open(*m_window, m_model, m_selection);
        Label_NroOF->setText(QString::number(OrderConsultation::count(*m_window, m_model, m_selection)));
        Label_NroOF->setVisible(true);
    });
    showCurrentPicture();
}

void OrderConsultationForm::showCurrentPicture()
{
    QString path;
    if (m_list->isOpen() && !m_list->isEmpty())
        path = kv::customers::articlePicturePath(m_context.installation(), m_pictureFolder,
                                                 m_list->value(QStringLiteral("ARTIGO")).toString(), 1);
    // The picture is shown only when the path names an existing file; any other case clears the
    // box.
    Foto->setImageName(!path.isEmpty() && QFileInfo(path).isFile() ? path : QString());
}

// ------------------------------------------------------------------ statistics

void OrderConsultationForm::hideStatistics()
{
    // Away from a statistics page before its tab goes: a hidden current tab
    // leaves a clipped piece of its caption over the tab set.
    TB->setCurrentIndex(ListPage);
    // Pages from ProductionPage on are the statistics tabs; the list tab stays visible.
    for (int page = ProductionPage; page < TB->count(); ++page)
        TB->setTabVisible(page, false);
}

void OrderConsultationForm::showStatistics()
{
    // Each statistics dataset is closed and reopened, so it reads the rows the last processing
    // stored for this user.
    m_production->close();
    m_times->close();
    m_consumption->close();
    const QString user = m_context.state().WUtil;
    auto open = [&user](kv::db::Dataset& rows, OrderConsultation::Statistics page) {
        rows.setSql(OrderConsultation::statisticsSql(page));
        rows.setParam(QStringLiteral("WUtil"), user);
        rows.open();
    };
    open(*m_production, OrderConsultation::Statistics::Production);
    open(*m_times, OrderConsultation::Statistics::Times);
    open(*m_consumption, OrderConsultation::Statistics::Consumption);
    using kv::quotes::ChartRows;
    auto& application = *m_context.modules().connections().DbKavorime;
    // The two charts read the per-user balances, production from Saldos and times from Saldos1.
    ChartRows production(application, ChartRows::Table::Saldos, user, OrderConsultation::chartProgram());
    ChartRows times(application, ChartRows::Table::Saldos1, user, OrderConsultation::chartProgram());
    ChartProducao->showRows(production);
    ChartTempos->showRows(times);
    for (int page = ProductionPage; page < TB->count(); ++page)
        TB->setTabVisible(page, true);
    // The production page is made current only after all tabs are visible again.
    TB->setCurrentIndex(ProductionPage);
}

// Processing uses m_selection as last set by readLimits, that is the limits of the last list
// opening, not the fields as they stand now.
void OrderConsultationForm::processSelection()
{
    if (!bySlots())
        return;
    hideStatistics();
    kv::ui::guarded([&] {
        OrderConsultation::process(*m_context.modules().connections().DbKavorime, m_context.state().WUtil, m_selection);
        // The list is reopened at its last rows only if it was already open, so processing never
        // opens a list the user has not asked for.
        if (m_list->isOpen())
            m_window->openLast();
        showStatistics();
    });
    setStatusText(0, {});
}

void OrderConsultationForm::printPage(kv::db::Dataset& rows, const QString& title,
                                      const std::vector<StatisticsColumn>& columns)
{
    try {
        const StatisticsListInputs inputs{title, columns};
        // Saves the dataset's current row, since the report walks through rows; it is put back
        // once rendering is done.
        kv::report::KeptRecord kept(rows);
        kv::report::DatasetRowSource source(rows);
        const kv::report::ReportRegistry& reports = kv::report::ReportRegistry::program();
        kv::report::Document document = reports.render(
            StatisticsListReport::kKey, inputs,
            kv::report::ReportContext().withFooter(kv::shell::sessionListFooter(m_context)).withRows(source));
        // Nothing printed: no preview.
        if (!document.isEmpty())
            kv::report::ReportRegistry::preview(std::move(document), title, this,
                                                [](const QString& text) { kv::ui::messages().fail(text); });
        kept.restore();
    } catch (const kv::db::DbError& error) {
        kv::ui::messages().fail(error.fullText());
    } catch (const kv::report::ReportError& error) {
        kv::ui::messages().fail(error.text());
    }
}

// ------------------------------------------------------------------ change, deletion, quote view

OrderKey OrderConsultationForm::currentKey() const
{
    // The week is filled only in the slot model; otherwise it stays empty on both sides of every
    // comparison.
    OrderKey key;
    key.year = m_list->value(QStringLiteral("ANO")).toString();
    if (bySlots())
        key.week = m_list->value(QStringLiteral("SEMANA")).toString();
    key.number = static_cast<int>(m_list->value(QStringLiteral("ORDNRO")).toLongLong());
    // The DETAIL column is the order's slot.
    key.slot = static_cast<int>(m_list->value(QStringLiteral("DETAIL")).toLongLong());
    return key;
}

// The list opened again on the row, by its whole key: the slot's other
// sub-quotes share the order's year, week, number and slot. A row gone
// leaves the list on the row after it.
bool OrderConsultationForm::relocate(const OrderKey& key, int subQuote)
{
    if (!m_list->isOpen())
        return false;
    bool moved = false;
    kv::ui::guarded([&] {
        const QVariantList at =
            OrderConsultation::listKey(*m_context.modules().connections().DbKavorime, m_model, key, subQuote);
        // A key the database no longer finds leaves the list where it is and returns false.
        if (at.isEmpty())
            return;
        m_window->openAt(at);
        moved = true;
    });
    if (!moved)
        return false;
    // True only if the row reached carries the same year, week, number, slot and sub-quote;
    // landing on the next row returns false.
    return !m_list->isEmpty() && currentKey().number == key.number && currentKey().year == key.year
           && currentKey().slot == key.slot && currentKey().week == key.week
           && m_list->value(QStringLiteral("SUBORC")).toInt() == subQuote;
}

void OrderConsultationForm::followList()
{
    // Only a list the user is scrolling in the grid follows, and only when the current row sits at
    // the window's edge.
    if (!m_list->isOpen() || !DBGrid1->hasFocus() || !m_window->atEdge())
        return;
    m_window->follow();
}

SelectedOrder OrderConsultationForm::selectedOrder() const
{
    const OrderKey key = currentKey();
    SelectedOrder selected;
    selected.year = key.year;
    selected.week = key.week;
    selected.orderNumber = key.number;
    selected.detail = key.slot;
    selected.quoteNumber = static_cast<int>(m_list->value(QStringLiteral("ORCNRO")).toLongLong());
    selected.subQuote = static_cast<int>(m_list->value(QStringLiteral("SUBORC")).toLongLong());
    return selected;
}

bool OrderConsultationForm::runChild(const OrderFormOpener& opener, const SelectedOrder& order)
{
    // No opener for this action means nothing was run, so callers skip reopening the list.
    if (!opener)
        return false;
    opener(order, this);
    return true;
}

// Before the change form opens, the row's article and customer must still exist in the invoicing
// database; either missing is reported with its code.
void OrderConsultationForm::fillSelectedOrder()
{
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    const QString article = m_list->value(QStringLiteral("ARTIGO")).toString();
    const qint64 customer = m_list->value(QStringLiteral("CLINRO")).toLongLong();
    auto& invoicing = *m_context.modules().connections().DbFacturacao;
    bool bothExist = false;
    kv::ui::guarded([&] {
        if (!OrderConsultation::articleExists(invoicing, article)) {
            kv::ui::messages().beep();
            kv::ui::messages().error(QStringLiteral("Artigo Inexistente ") + article);
            return;
        }
        if (!OrderConsultation::customerExists(invoicing, customer)) {
            kv::ui::messages().beep();
            kv::ui::messages().error(QStringLiteral("Cliente Inexistente ") + QString::number(customer));
            return;
        }
        bothExist = true;
    });
    if (!bothExist)
        return;
    // Key and sub-quote are read before the child runs, because reopening the list afterwards
    // moves the current row.
    const OrderKey key = currentKey();
    const int subQuote = static_cast<int>(m_list->value(QStringLiteral("SUBORC")).toLongLong());
    if (!runChild(m_openers.fill, selectedOrder()))
        return;
    // After the change the list is reopened, the statistics are rebuilt in the slot model, and the
    // list tries to land on the changed row.
    openList();
    if (bySlots())
        processSelection();
    relocate(key, subQuote);
    TB->setCurrentIndex(ListPage);
    focusField(DBGrid1);
}

void OrderConsultationForm::deleteSelectedOrder()
{
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    const OrderKey key = currentKey();
    const int subQuote = static_cast<int>(m_list->value(QStringLiteral("SUBORC")).toLongLong());
    kv::ui::MessageService& messages = kv::ui::messages();
    messages.information(OrderConsultation::deletionNotice(key.number));
    if (!messages.question(OrderConsultation::deletionQuestion()))
        return;
    // An order already printed (IMPR is "S") needs a second confirmation.
    if (m_list->value(QStringLiteral("IMPR")).toString() == QLatin1String("S")
        && !messages.question(OrderConsultation::issuedQuestion()))
        return;
    try {
        kv::db::TwoDatabaseWork work = m_context.twoDatabaseWork();
        const OrderDeletion deletion = OrderConsultation::deleteOrder(work, m_model, key, m_context.state().WUtil);
        // A refused or failed deletion comes back as a status and message rather than an
        // exception.
        if (deletion.status != OrderDeletion::Status::Deleted) {
            messages.beep();
            messages.error(deletion.message);
        }
    } catch (const std::exception& error) {
        // Database errors show their full text; any other exception shows its what() text.
        const auto* db = dynamic_cast<const kv::db::DbError*>(&error);
        messages.fail(db ? db->fullText() : QString::fromUtf8(error.what()));
    }
    // The list stands where the order stood (on the row after it, once gone).
    QVariantList at;
    // The list-order values are read from the still-open dataset before it is reopened, so the
    // reopened list is placed where the order stood.
    for (const QString& column : OrderConsultation::listOrder(m_model))
        at << m_list->value(column);
    openList();
    if (!m_list->isOpen())
        return;
    if (!kv::ui::guarded([&] { m_window->openAt(at); }))
        return;
    // The grid gets the focus only when the row reached is still the same order, that is when the
    // deletion did not remove it.
    if (!m_list->isEmpty() && m_list->value(QStringLiteral("ORDNRO")).toInt() == key.number
        && m_list->value(QStringLiteral("ANO")).toString() == key.year
        && m_list->value(QStringLiteral("SUBORC")).toInt() == subQuote)
        focusField(DBGrid1);
}

void OrderConsultationForm::viewOrderQuote()
{
    if (!bySlots() || !m_list->isOpen() || m_list->isEmpty())
        return;
    // The quote of the order row itself: another line of the customer order
    // may come from another quote.
    const SelectedOrder selected = selectedOrder();
    // A row with no quote number (0) opens nothing; after the quote viewer has run, the statistics
    // are rebuilt.
    const bool shown = selected.quoteNumber != 0 && runChild(m_openers.viewQuote, selected);
    if (shown)
        processSelection();
}

// ------------------------------------------------------------------ month calendar

void OrderConsultationForm::stepMonth(int months)
{
    // Steps from the first of the month shown, so adding months never lands on a missing day;
    // shown March with a step of -1 gives February, and the label reads "Fevereiro/" followed by
    // the year.
    QDate shown(Calendario->yearShown(), Calendario->monthShown(), 1);
    shown = shown.addMonths(months);
    Calendario->setCurrentPage(shown.year(), shown.month());
    LabelMes->setText(QString::fromUtf8(MonthNames[shown.month() - 1]) + QString::number(shown.year()));
}

} // namespace kv::production
