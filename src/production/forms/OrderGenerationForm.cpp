/*
 * Lists open customer-order lines within range limits, builds the user's work list from them and
 * generates production orders from the ticks in it. Activation first finishes half-written
 * two-database work and checks the commercial parameters. "Iniciar" validates the limits, lists
 * the lines read-only from the invoicing connection, has the generation core build the work list
 * and opens it as a cached dataset on the application connection. Each tick is written back at
 * once. "Criar" writes any pending tick, generates and reads both lists again. Entering the first
 * customer field closes both lists and hides the work area again.
 */
#include "production/forms/OrderGenerationForm.h"
#include "platform/ui/PendingWorkMessages.h"

#include "customers/core/CustomerRecord.h"
#include "production/core/OrderIssue.h"

#include "imaging/forms/PictureFrame.h"
#include "imaging/forms/PictureBox.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/GlyphButton.h"
#include "production/core/ProductionRepository.h"
#include "customers/core/ArticlePictures.h"
#include "customers/forms/SelectionLookups.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::production {

using kv::ui::gridColumn;
using kv::ui::tickColumn;

// Also set as the object name in the constructor.
const QString OrderGenerationForm::kClassName = QStringLiteral("TORCF100");

namespace {

using kv::text::LimitPair;
using kv::text::LimitWarning;
using kv::ui::LimitFields;

// These keys tie each LimitPair to its LimitFields row and to the reads in limits(); all three
// must use the same string.
const QString GenCustomers = QStringLiteral("customers");
const QString GenOrders = QStringLiteral("orders");
const QString GenIssued = QStringLiteral("issued");
const QString GenDeliveries = QStringLiteral("deliveries");

// The defaults hang on the working date D: issue dates run from D−30 to D and delivery dates from
// D to D+365. Every pair reopens the selection, so confirming any limit relists the lines through
// the handler set in the constructor.
std::vector<LimitPair> generationPairs(const QDate& today)
{
    LimitPair customers(GenCustomers, kv::text::LimitKind::Integer, qint64(1), qint64(99999999));
    customers.emptyTo = LimitWarning::box(QStringLiteral("Cliente Inválido"));
    customers.emptyFromRefused = LimitWarning::box(QStringLiteral("Cliente Inválido"));
    customers.inverted = LimitWarning::box(QStringLiteral("Limite de Clientes Inválido"));
    LimitPair orders(GenOrders, kv::text::LimitKind::Integer, qint64(1), qint64(999999999));
    // An empty lower order limit is read as zero instead of being refused.
    orders.emptyFrom = LimitPair::EmptyFrom::Zero;
    orders.emptyTo = LimitWarning::box(QStringLiteral("Limite inválido inválida !!!"));
    orders.inverted = LimitWarning::box(QStringLiteral("Selecção inválida !!!"));
    LimitPair issued(GenIssued, kv::text::LimitKind::Date, today.addDays(-30), today);
    issued.inverted = LimitWarning::box(QStringLiteral("LIMITE DE DATAS INVÁLIDO"));
    LimitPair deliveries(GenDeliveries, kv::text::LimitKind::Date, today, today.addDays(365));
    deliveries.inverted = LimitWarning::box(QStringLiteral("LIMITE DE DatEntS INVÁLIDO"));
    std::vector<LimitPair> pairs{customers, orders, issued, deliveries};
    for (LimitPair& pair : pairs)
        pair.reopensSelection = true;
    return pairs;
}

// Both grids are empty when the window opens at its natural size: the
// designation is declared as long as the work list keeps it, so that the
// window opens wide enough for it beside the work list's five slots.
constexpr int DesignationWidth = 40;

// The order dates are days: no time shown.
QString dayText(const QVariant& value)
{
    // A null date gives empty text rather than a date from an invalid value.
    return value.isNull() ? QString() : value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// m_sink is made here because generation() hands it to the core. The lookups exist before the
// limits block because they fill the customer row's lookups.
OrderGenerationForm::OrderGenerationForm(kv::shell::FormContext& context, kv::db::TwoDatabaseWork work, QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_work(std::move(work)),
      m_lookups(std::make_unique<kv::customers::SelectionLookups>(context)),
      m_sink(std::make_unique<kv::ui::MessageServiceSink>())
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Geração de Ordens de Fabrico"));

    LimitFields customers(GenCustomers, QStringLiteral("Cliente : "), QStringLiteral("Edit_CliNro1"),
                          QStringLiteral("Edit_CliNro2"), 8);
    // The lookups fill the customer row first; the captions set after it replace whatever captions
    // that call left.
    m_lookups->customers(customers);
    customers.simple.caption = QStringLiteral("Procura Simples");
    customers.alphabetic.caption = QStringLiteral("Procura Alfabética");
    LimitFields orders(GenOrders, QStringLiteral("Encomenda Nº : "), QStringLiteral("Edit_EncNro1"),
                       QStringLiteral("Edit_EncNro2"), 9);
    LimitFields issued(GenIssued, QStringLiteral("Data Encomenda : "), QStringLiteral("Edit_Data1"),
                       QStringLiteral("Edit_Data2"), 10);
    issued.dateLookup = true;
    LimitFields deliveries(GenDeliveries, QStringLiteral("Data Entrega : "), QStringLiteral("Edit_DatEnt1"),
                           QStringLiteral("Edit_DatEnt2"), 10);
    deliveries.dateLookup = true;

    auto* body = new QVBoxLayout(this->body());
    auto* top = new QHBoxLayout;
    body->addLayout(top);
    // The defaults come from the session's working date as it stands when the form is built.
    m_limits = new kv::ui::RangeLimitsBlock(*this, generationPairs(m_context.state().WData),
                                            {customers, orders, issued, deliveries}, this->body());
    kv::ui::DateLookup calendar = m_lookups->calendar();
    calendar.caption = QStringLiteral("Seleccione a Data");
    m_limits->setDateLookup(calendar);
    // Confirming a limit relists only the ENCCLIDET lines; the work list is rebuilt only by
    // "Iniciar".
    m_limits->setReopen([this] { listLines(); });
    top->addWidget(m_limits);
    auto* customerBox = new QVBoxLayout;
    top->addLayout(customerBox, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Cliente :"), this->body()));
    NomeCliente = new QLabel(this->body());
    NomeCliente->setObjectName(QStringLiteral("NomeCliente"));
    // Reserves room for about 40 average characters of customer name.
    NomeCliente->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    nameRow->addWidget(NomeCliente, 1);
    ChkFoto = new QCheckBox(QStringLiteral("Foto?"), this->body());
    ChkFoto->setObjectName(QStringLiteral("ChkFoto"));
    nameRow->addWidget(ChkFoto);
    customerBox->addLayout(nameRow);
    Foto = new kv::imaging::PictureBox(this->body());
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setMinimumSize(160, 100);
    Foto->setStretch(true);
    customerBox->addWidget(new kv::imaging::PictureFrame(QStringLiteral("Fotografia"), Foto), 1);

    // The lines come read-only from the invoicing connection. The work list further on is cached
    // on the application connection, so the two grids read different databases.
    m_lines = std::make_unique<kv::db::Dataset>(QStringLiteral("ENCCLIDET"));
    m_lines->setConnection(m_context.invoicing());
    m_lines->setMode(kv::db::DatasetMode::ReadOnly);
    m_lines->setSql(OrderGeneration::openLinesSql());
    DBGrid1 = new kv::ui::DbGrid(this->body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(m_lines.get(),
                        {gridColumn("CLINRO", "Cli. Nº", 6), gridColumn("ENCNRO", "Enc.Nº", 7),
                         gridColumn("DATEMI", "Data Emi.", 12, dayText), gridColumn("ARTIGO", "Artigo Nº", 16),
                         gridColumn("DESIGNACAO", "Designação", DesignationWidth), gridColumn("QUANTID", "Qtd.Enc.", 9),
                         gridColumn("QTDCAR", "Qtd.Cart.", 9), gridColumn("UNVEND", "Und", 4),
                         gridColumn("SEMANA", "Sem", 4), gridColumn("DATAENTRG", "Dat.Ent.", 12, dayText)});
    body->addWidget(DBGrid1, 1);
    LabelEncomendas = new QLabel(QStringLiteral("Nº Encomendas : 0"), this->body());
    LabelEncomendas->setObjectName(QStringLiteral("LabelEncomendas"));
    body->addWidget(LabelEncomendas);

    m_workArea = new QWidget(this->body());
    auto* workLayout = new QVBoxLayout(m_workArea);
    workLayout->setContentsMargins(0, 0, 0, 0);
    m_workList = std::make_unique<kv::db::Dataset>(QStringLiteral("TEMPENCCLIDET"));
    m_workList->setConnection(m_context.application());
    m_workList->setMode(kv::db::DatasetMode::Cached);
    m_workList->setSql(ProductionRepository::workListSql());
    // Only GERAR and the five OFNRO slots are written back. UTIL, ANO, SEMANA, ENCNRO and DETAIL
    // identify the row being updated.
    m_workList->setUpdateStatements(kv::db::UpdateStatements::forTable(
        QStringLiteral("TEMPENCCLIDET"),
        {QStringLiteral("GERAR"), QStringLiteral("OFNRO1"), QStringLiteral("OFNRO2"), QStringLiteral("OFNRO3"),
         QStringLiteral("OFNRO4"), QStringLiteral("OFNRO5")},
        {QStringLiteral("UTIL"), QStringLiteral("ANO"), QStringLiteral("SEMANA"), QStringLiteral("ENCNRO"),
         QStringLiteral("DETAIL")}));
    DBGrid2 = new kv::ui::DbGrid(m_workArea);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    std::vector<kv::ui::GridColumn> workColumns = {
        gridColumn("ENCNRO", "Enc. Nº", 7), gridColumn("DATENT", "Dat.Ent.", 12, dayText),
        gridColumn("ARTIGO", "Artigo", 16), gridColumn("DESIGNACAO", "Designação", DesignationWidth),
        gridColumn("QTDCAR", "Quant.", 9),  gridColumn("UNVEND", "Und.", 4),
        gridColumn("COMPRI", "Comp.", 6),   gridColumn("LARGUR", "Larg.", 6),
        tickColumn("GERAR", "GERAR", 6)};
    // Adds five tick columns, OFNRO1 to OFNRO5, titled OF-1 to OF-5, after the GERAR tick.
    for (int slot = 1; slot <= 5; ++slot) {
        kv::ui::GridColumn c = tickColumn("", "", 5);
        c.field = QStringLiteral("OFNRO%1").arg(slot);
        c.title = QStringLiteral("OF-%1").arg(slot);
        workColumns.push_back(c);
    }
    DBGrid2->setDataset(m_workList.get(), workColumns);
    workLayout->addWidget(DBGrid2, 1);
    auto* workBar = new QHBoxLayout;
    LabelOfs = new QLabel(m_workArea);
    LabelOfs->setObjectName(QStringLiteral("LabelOfs"));
    workBar->addWidget(LabelOfs);
    BotNavig = new kv::ui::DbNavigator(m_workArea);
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    BotNavig->setDataset(m_workList.get());
    workBar->addWidget(BotNavig);
    workBar->addStretch(1);
    workLayout->addLayout(workBar);
    body->addWidget(m_workArea, 1);
    // The window opens with the work list's room, so that "Iniciar" does not
    // make it grow under the planner's hand; once it is open, the lines' grid
    // takes that room while the work list is hidden (event).
    QSizePolicy workPolicy = m_workArea->sizePolicy();
    // Keeps the hidden work area's room while the window first sizes itself; event() turns this
    // off after the first activation.
    workPolicy.setRetainSizeWhenHidden(true);
    m_workArea->setSizePolicy(workPolicy);
    // A tick is written at once, so that generation reads what the grid shows.
    connect(m_workList.get(), &kv::db::Dataset::rowChanged, this, [this] {
        QTimer::singleShot(0, this, [this] {
            kv::ui::guarded([&] {
                if (m_workList->isOpen())
                    m_workList->applyUpdates();
            });
        });
    });
    connect(m_lines.get(), &kv::db::Dataset::currentChanged, this, [this] { showCurrent(m_lines.get()); });
    connect(m_workList.get(), &kv::db::Dataset::currentChanged, this, [this] { showCurrent(m_workList.get()); });
    // Ticking Foto redraws from whichever grid is on show: the work list when its area is visible,
    // otherwise the lines.
    connect(ChkFoto, &QCheckBox::toggled, this,
            [this] { showCurrent(m_workArea->isVisible() ? m_workList.get() : m_lines.get()); });

    kv::ui::ButtonBar buttons(*this);
    Gauge1 = new QProgressBar(buttonBar());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->hide();
    Gauge2 = new QProgressBar(buttonBar());
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    Gauge2->hide();
    buttons.addAside(Gauge1, 1);
    buttons.addAside(Gauge2, 1);
    BitIniciar =
        buttons.add(QStringLiteral("BitIniciar"), QStringLiteral("&Iniciar"), QStringLiteral("Processar Encomendas"));
    BitCriar = buttons.add(QStringLiteral("BitCriar"), QStringLiteral("&Criar OF(s)"),
                           QStringLiteral("Criação de Ordens de Fabrico"));
    BitTerminar = buttons.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BitIniciar, &kv::ui::GlyphButton::clicked, this, &OrderGenerationForm::prepareWorkList);
    connect(BitCriar, &kv::ui::GlyphButton::clicked, this, &OrderGenerationForm::createOrders);
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, &QDialog::accept);
    // Entering the first customer field closes both lists, as at activation.
    setEnterHandler(m_limits->fromField(GenCustomers), [this] { closeLines(); });
}

OrderGenerationForm::~OrderGenerationForm() = default;

// The core is made on first use and then shared by the build and the generation. Its settings
// (user, working date, model-T flag) are read from the session state once, at that first call.
OrderGeneration& OrderGenerationForm::generation()
{
    if (!m_generation)
        m_generation = std::make_unique<OrderGeneration>(
            *m_context.application(), *m_context.invoicing(), m_work, *m_sink,
            GenerationSettings{m_context.state().WUtil, m_context.state().WData, m_context.state().productionModelT()});
    return *m_generation;
}

// Limits and the hidden work list are set once, when the form opens: a
// return from another window keeps what the planner was doing.
void OrderGenerationForm::setUpOnActivation()
{
    const kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    // Generations a workstation left half-written are finished before new ones start.
    kv::ui::MessageServiceSink sink;
    // Pending work is finished before parameters are read or any list is built.
    kv::ui::tellPendingWork(m_work.finishPending(), sink);
    m_limits->showDefaults();
    bool parameters = false;
    // A database error here leaves `parameters` false, so the form is then rejected as if the
    // parameters were missing.
    kv::ui::guarded([&] {
        parameters = generation().commercialParametersExist(state.WAno);
        m_pictureFolder = OrderIssue::pictureFolder(*m_context.invoicing(), state.WAno).value_or(QString());
    });
    if (!parameters) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("PARAMETROS GERAIS, Inexistentes"));
        // The reject is deferred so activation returns before the dialog closes.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // The form starts with both lists closed and the work area hidden, as when the first customer
    // field is entered.
    closeLines();
    EnableEvents();
    focusField(m_limits->fromField(GenCustomers));
}

// Closes every dataset the form opened, so a later opening reads fresh data.
void OrderGenerationForm::cleanUpOnClose()
{
    m_lines->close();
    m_workList->close();
    m_lookups->close();
}

// Converts the block's limits into the core's GenerationLimits. The integer limits are narrowed to
// int; the largest bounds set above, 99999999 and 999999999, fit in an int.
GenerationLimits OrderGenerationForm::limits() const
{
    const kv::text::RangeLimits& l = m_limits->limits();
    GenerationLimits g;
    g.customerFrom = static_cast<int>(l.fromInteger(GenCustomers));
    g.customerTo = static_cast<int>(l.toInteger(GenCustomers));
    g.orderFrom = static_cast<int>(l.fromInteger(GenOrders));
    g.orderTo = static_cast<int>(l.toInteger(GenOrders));
    g.issuedFrom = l.fromDate(GenIssued);
    g.issuedTo = l.toDate(GenIssued);
    g.deliveryFrom = l.fromDate(GenDeliveries);
    g.deliveryTo = l.toDate(GenDeliveries);
    return g;
}

// The dataset is closed before its parameters change. The parameter names and values come from the
// core, so this form does not depend on the query text. A failure is shown by guarded and leaves
// the count label as it was.
void OrderGenerationForm::listLines()
{
    kv::ui::guarded([&] {
        m_lines->close();
        const kv::db::Params params = OrderGeneration::openLineParams(limits());
        for (const QString& name : params.names())
            m_lines->setParam(name, params.value(name));
        m_lines->open();
        LabelEncomendas->setText(QStringLiteral("Nº Encomendas : %1").arg(m_lines->recordCount()));
    });
}

// Clears everything derived from the last selection: both lists, the work area, the order count,
// the customer name and the picture.
void OrderGenerationForm::closeLines()
{
    m_lines->close();
    m_workList->close();
    showWorkArea(false);
    LabelEncomendas->setText(QStringLiteral("Nº Encomendas : 0"));
    NomeCliente->clear();
    Foto->setImageName({});
}

// The base class handles the event first, so by the time WindowActivate is seen here the
// activation has already sized the window. From then on the hidden work area gives up its room to
// the lines' grid.
bool OrderGenerationForm::event(QEvent* event)
{
    const bool handled = Form::event(event);
    // The activation has sized the window with the work list's room by now.
    if (event->type() == QEvent::WindowActivate && isActivated()) {
        QSizePolicy workPolicy = m_workArea->sizePolicy();
        workPolicy.setRetainSizeWhenHidden(false);
        m_workArea->setSizePolicy(workPolicy);
    }
    return handled;
}

// "Iniciar" and "Criar" swap places: exactly one of them is visible, and "Criar" shows only
// alongside the work list.
void OrderGenerationForm::showWorkArea(bool shown)
{
    m_workArea->setVisible(shown);
    BitCriar->setVisible(shown);
    BitIniciar->setVisible(!shown);
}

// The user must confirm, and every limit must pass, before anything is listed. The work list is
// closed before the core rewrites its rows. It is then opened with UTIL set to the session user.
// On a database error the gauge is hidden and the message shown, and the work area keeps whatever
// visibility it had.
void OrderGenerationForm::prepareWorkList()
{
    if (!kv::ui::messages().question(QStringLiteral("Processamento de Encomendas !!! Confirma ?")))
        return;
    // A limit refused is told and keeps the focus: nothing is listed or
    // built over a selection the user was told is wrong.
    if (!m_limits->readAll())
        return;
    // listLines guards itself, so a failure listing the lines does not stop the work list from
    // being built.
    listLines();
    try {
        Gauge1->setValue(0);
        Gauge1->show();
        m_workList->close();
        kv::db::QueryResult lines = generation().openLines(limits());
        generation().buildWorkList(lines, [this](int percent) { Gauge1->setValue(percent); });
        Gauge1->hide();
        m_workList->setParam(QStringLiteral("UTIL"), m_context.state().WUtil);
        m_workList->open();
        LabelOfs->setText(QStringLiteral("Ordens de Fabrico a Processar : %1").arg(m_workList->recordCount()));
        showWorkArea(true);
        DBGrid2->setFocus();
    } catch (const kv::db::DbError& error) {
        Gauge1->hide();
        kv::ui::messages().fail(error.fullText());
    }
}

// Any tick not yet written is applied first, so generation reads exactly what the grid shows.
// Gauge2 follows the progress. When the run stops on a database error, guarded shows it and the
// form returns without reading the lists again.
void OrderGenerationForm::createOrders()
{
    if (!kv::ui::messages().question(QStringLiteral("Criação de Ordens de Fabrico !!! Confirma ?")))
        return;
    int created = 0;
    const bool ran = kv::ui::guarded([&] {
        if (m_workList->isOpen())
            m_workList->applyUpdates();
        Gauge2->setValue(0);
        Gauge2->show();
        created = generation().generate([this](int percent) { Gauge2->setValue(percent); });
    });
    Gauge2->hide();
    // A run the database stopped was told in the box that says why; the
    // lists read again would only say it again.
    if (!ran)
        return;
    // So was a row that failed, saying that nothing of it was stored: when
    // none was generated, a box more saying so is noise.
    if (created > 0)
        kv::ui::messages().information(QStringLiteral("Foram Criadas %1 Ordens de Fabrico").arg(created));
    else if (generation().failures() == 0)
        kv::ui::messages().information(QStringLiteral("Não foram geradas Ordens de Fabrico"));
    // Both lists are read again so they show what the generation left, and the work-list count is
    // updated.
    kv::ui::guarded([&] {
        m_workList->refresh();
        LabelOfs->setText(QStringLiteral("Ordens de Fabrico a Processar : %1").arg(m_workList->recordCount()));
        listLines();
    });
}

// Shows the customer name and article picture of the current row of `rows`. A closed, empty or
// null dataset clears both. The name is cleared when no customer record is found. The path stays
// empty, and so clears the picture, unless Foto is ticked. The article code is trimmed before the
// path is built.
void OrderGenerationForm::showCurrent(kv::db::Dataset* rows)
{
    if (!rows || !rows->isOpen() || rows->isEmpty()) {
        NomeCliente->clear();
        Foto->setImageName({});
        return;
    }
    kv::ui::guarded([&] {
        const auto customer = kv::customers::CustomerRecord::read(*m_context.invoicing(),
                                                                  rows->value(QStringLiteral("CLINRO")).toLongLong());
        NomeCliente->setText(customer ? customer->name.toString() : QString());
    });
    QString path;
    if (ChkFoto->isChecked())
        path = kv::customers::articlePicturePath(m_context.installation(), m_pictureFolder,
                                                 rows->value(QStringLiteral("ARTIGO")).toString().trimmed(), 1);
    Foto->setImageName(path);
}

} // namespace kv::production
