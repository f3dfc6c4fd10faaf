/*
 * Lists production orders within customer, order, delivery-date, production-date and article
 * limits and prints them. One form serves two models: Detail reads ORDFABDET and registers as
 * TORCF102, ModelT reads ORDFABRICO and registers as TORCF106. Confirming a limit, or toggling
 * reprint, reopens the list through OrderIssue::open. Printing queues the listed orders under the
 * session user with the chosen copies, previews the documents read back from that queue and then
 * empties it. The first activation lays out defaults, weeks, the photo tick and the copy names;
 * closing resets that flag so the next opening starts over.
 */
#include "production/forms/OrderIssueForm.h"

#include "production/core/OrderDocuments.h"
#include "production/print/DocumentParts.h"
#include "production/print/OrderDocumentReports.h"
#include "customers/core/ArticlePictures.h"

#include "imaging/forms/PictureFrame.h"
#include "imaging/forms/PictureBox.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/install/Installation.h"
#include "platform/report/ReportRegistry.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/DocumentCopiesBox.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/GlyphButton.h"
#include "shell/AccessRights.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::production {

namespace {

using kv::text::LimitKind;
using kv::text::LimitPair;
using kv::text::LimitSide;
using kv::text::LimitWarning;
using kv::ui::GridColumn;
using kv::ui::LimitFields;

// Pair keys shared by issueLimitPairs, the field rows in buildLimits and the reads in selection();
// they must match.
const QString Customers = QStringLiteral("customers");
const QString Orders = QStringLiteral("orders");
const QString Deliveries = QStringLiteral("deliveries");
const QString Productions = QStringLiteral("productions");
const QString Articles = QStringLiteral("articles");

// Both date pairs default to the working date on both ends. Productions is a copy of deliveries
// under a new name, so it keeps the same range, inverted warning and reopen flag. Articles run
// from empty up to sixteen 'Z' characters, the same length as the article fields.
std::vector<LimitPair> issueLimitPairs(const QDate& workingDate)
{
    LimitPair customers(Customers, LimitKind::Integer, qint64(1), qint64(999999999));
    customers.emptyFromRefused = {QStringLiteral("Cliente Inválido"), false, true};
    customers.emptyTo = {QStringLiteral("Cliente Inválido"), false, false};
    customers.inverted = LimitWarning::box(QStringLiteral("Limite de Clientes Inválido"));
    customers.reopensSelection = true;
    LimitPair orders(Orders, LimitKind::Integer, qint64(1), qint64(999999999));
    // An empty lower order limit is read as zero instead of being refused.
    orders.emptyFrom = LimitPair::EmptyFrom::Zero;
    orders.emptyTo = {QStringLiteral("Limite inválido inválida !!!"), false, false};
    orders.inverted = LimitWarning::box(QStringLiteral("Selecção inválida !!!"));
    orders.reopensSelection = true;
    LimitPair deliveries(Deliveries, LimitKind::Date, workingDate, workingDate);
    deliveries.inverted = LimitWarning::box(QStringLiteral("LIMITE DE DATAS INVÁLIDO"));
    deliveries.reopensSelection = true;
    LimitPair productions = deliveries;
    productions.name = Productions;
    LimitPair articles(Articles, LimitKind::Text, QString(), QStringLiteral("ZZZZZZZZZZZZZZZZ"));
    articles.inverted = LimitWarning::box(QStringLiteral("LIMITE DE ARTIGOS INVÁLIDO"));
    articles.reopensSelection = true;
    return {customers, orders, deliveries, productions, articles};
}

} // namespace

OrderIssueForm::OrderIssueForm(IssueModel model, kv::shell::FormContext& context,
                               const kv::install::Installation* installation, QWidget* parent)
    : kv::ui::Form(parent), m_model(model), m_context(context), m_installation(installation)
{
    // The model decides the object name, the table listed, the grid's columns, whether the count
    // caption shows and the lookup caption.
    const bool detail = m_model == IssueModel::Detail;
    setObjectName(detail ? QStringLiteral("TORCF102") : QStringLiteral("TORCF106"));
    setWindowTitle(QStringLiteral("Emissão de Ordens de Fabrico"));

    auto* body = new QVBoxLayout(this->body());
    auto* top = new QHBoxLayout;
    body->addLayout(top);
    buildLimits(this->body());
    top->addWidget(m_limits);

    auto* options = new QVBoxLayout;
    top->addLayout(options);
    m_copies = new kv::ui::DocumentCopiesBox(QStringLiteral("Vias Documento"), this->body());
    m_copies->setObjectName(QStringLiteral("PanelVias"));
    options->addWidget(m_copies);
    auto* flags = new QHBoxLayout;
    ChkImpress = new QCheckBox(QStringLiteral("Reimpressão ?"), this->body());
    ChkImpress->setObjectName(QStringLiteral("ChkImpress"));
    // Before events are enabled, toggling the box does not query the list.
    connect(ChkImpress, &QCheckBox::toggled, this, [this] {
        if (eventsEnabled())
            openList();
    });
    ChkFoto = new QCheckBox(QStringLiteral("Foto?"), this->body());
    ChkFoto->setObjectName(QStringLiteral("ChkFoto"));
    flags->addWidget(ChkImpress);
    flags->addWidget(ChkFoto);
    flags->addStretch(1);
    options->addLayout(flags);
    options->addStretch(1);
    top->addStretch(1);

    auto* middle = new QHBoxLayout;
    body->addLayout(middle, 1);
    auto* gridColumn = new QVBoxLayout;
    middle->addLayout(gridColumn, 1);
    m_list = std::make_unique<kv::db::Dataset>(detail ? QStringLiteral("ORDFABDET") : QStringLiteral("ORDFABRICO"));
    m_list->setConnection(m_context.application());
    m_list->setMode(kv::db::DatasetMode::ReadOnly);
    DBGrid1 = new kv::ui::DbGrid(this->body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    const GridColumn year{QStringLiteral("ANO"), QStringLiteral("Ano"), 4, {}, false, {}};
    const GridColumn week{QStringLiteral("SEMANA"), QStringLiteral("Sm"), 2, {}, false, {}};
    const GridColumn number{QStringLiteral("ORDNRO"), QStringLiteral("OF Nº"), 7, {}, false, {}};
    const GridColumn customer{QStringLiteral("CLINRO"), QStringLiteral("Cli.Nº"), 6, {}, false, {}};
    const GridColumn sigla{QStringLiteral("CLISIGLA"), QStringLiteral("Cliente"), 12, {}, false, {}};
    const GridColumn article{QStringLiteral("ARTIGO"), QStringLiteral("Artigo"), 14, {}, false, {}};
    const GridColumn designation{QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 26, {}, false, {}};
    const GridColumn quantity{QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 9, {}, false, {}};
    const GridColumn unit{QStringLiteral("UNVEND"), QStringLiteral("Und"), 3, {}, false, {}};
    const GridColumn delivery{QStringLiteral("DATAENT"), QStringLiteral("Dat.Ent."), 10, {}, false, {}};
    const GridColumn production{QStringLiteral("DATAPROD"), QStringLiteral("Dat.Prod."), 10, {}, false, {}};
    const GridColumn printed{QStringLiteral("IMPR"), QStringLiteral("Impr."), 4, {}, false, {}};
    // The Detail grid leads with year and week. The ModelT grid has neither and leads with the
    // order number and its dates.
    if (detail)
        DBGrid1->setDataset(m_list.get(), {year, week, number, customer, sigla, article, designation, quantity, unit,
                                           delivery, production, printed});
    else
        DBGrid1->setDataset(m_list.get(), {number, delivery, production, customer, sigla, article, designation,
                                           quantity, unit, printed});
    gridColumn->addWidget(DBGrid1, 1);
    auto* under = new QHBoxLayout;
    BotNavig = new kv::ui::DbNavigator(this->body());
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    BotNavig->setDataset(m_list.get());
    under->addWidget(BotNavig);
    under->addStretch(1);
    m_countCaption = new QLabel(QStringLiteral("Nº de Ordens de Fabrico : "), this->body());
    m_countCaption->setObjectName(QStringLiteral("Label_NroOfs"));
    m_count = new QLabel(this->body());
    m_count->setObjectName(QStringLiteral("Label_Count"));
    // The count stays hidden until the grid is entered, and closeList hides it again.
    m_countCaption->hide();
    m_count->hide();
    under->addWidget(m_countCaption);
    under->addWidget(m_count);
    gridColumn->addLayout(under);
    M1 = new kv::imaging::PictureBox(this->body());
    M1->setObjectName(QStringLiteral("M1"));
    M1->setToolTip(QStringLiteral("Faça ZOOM arrastando o mouse na imagem"));
    M1->setFixedSize(240, 180);
    middle->addWidget(new kv::imaging::PictureFrame(QStringLiteral("Fotografia"), M1), 0, Qt::AlignTop);
    connect(m_list.get(), &kv::db::Dataset::currentChanged, this, [this] { showPicture(); });
    // Entering the grid shows the count of the open list, or 0 when it is closed. The caption
    // beside it shows only in the Detail model. The picture is redrawn for the current row.
    setEnterHandler(DBGrid1, [this] {
        m_count->setText(QString::number(m_list->isOpen() ? m_list->recordCount() : 0));
        m_count->show();
        if (m_model == IssueModel::Detail)
            m_countCaption->show();
        showPicture();
    });

    kv::ui::ButtonBar buttons(*this);
    Gauge1 = new QProgressBar(buttonBar());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->hide();
    buttons.addAside(Gauge1, 1);
    BitPreview =
        buttons.add(QStringLiteral("BitPreview"), QStringLiteral("&Imprimir"), QStringLiteral("Impressão c/ Preview"));
    BitTerminar = buttons.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BitPreview, &kv::ui::GlyphButton::clicked, this, &OrderIssueForm::print);
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, &QDialog::accept);
}

OrderIssueForm::~OrderIssueForm() = default;

void OrderIssueForm::buildLimits(QWidget* parent)
{
    // The two models caption their lookup buttons differently.
    const QString lookupCaption =
        m_model == IssueModel::Detail ? QStringLiteral("Localizar") : QStringLiteral("Lookup");
    LimitFields customersRow(Customers, QStringLiteral("Cli. Nº : "), QStringLiteral("Edit_CliNro1"),
                             QStringLiteral("Edit_CliNro2"), 10);
    customersRow.simple.caption = lookupCaption;
    // The lookup list is opened only when a lookup first asks for it.
    customersRow.simple.list = [this] { return customers(false); };
    customersRow.simple.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Cliente Nº"), 10, {}, false, {}},
                                   {QStringLiteral("NOME"), QStringLiteral("Nome do Cliente"), 35, {}, false, {}}};
    customersRow.simple.keyField = QStringLiteral("CODIGO");
    // The alphabetic lookup copies the simple one, then swaps in the list sorted by name and puts
    // the name column first.
    customersRow.alphabetic = customersRow.simple;
    customersRow.alphabetic.list = [this] { return customers(true); };
    customersRow.alphabetic.columns = {{QStringLiteral("NOME"), QStringLiteral("Nome do Cliente"), 35, {}, false, {}},
                                       {QStringLiteral("CODIGO"), QStringLiteral("Cliente Nº"), 10, {}, false, {}}};
    LimitFields ordersRow(Orders, QStringLiteral("OF Nº : "), QStringLiteral("Edit_DocNro1"),
                          QStringLiteral("Edit_DocNro2"), 10);
    LimitFields deliveriesRow(Deliveries, QStringLiteral("Dt. Ent. : "), QStringLiteral("Edit_DatEnt1"),
                              QStringLiteral("Edit_DatEnt2"), 10);
    deliveriesRow.inputMask = QStringLiteral("99/99/0000;_");
    LimitFields productionsRow(Productions, QStringLiteral("Dt.Prod. : "), QStringLiteral("Edit_DatProd1"),
                               QStringLiteral("Edit_DatProd2"), 10);
    productionsRow.inputMask = deliveriesRow.inputMask;
    LimitFields articlesRow(Articles, QStringLiteral("Artigos : "), QStringLiteral("Edit_ArtNro1"),
                            QStringLiteral("Edit_ArtNro2"), 16);
    articlesRow.maxLength = 16;
    articlesRow.simple.caption = lookupCaption;
    articlesRow.simple.list = [this] { return articles(false); };
    articlesRow.simple.columns = {{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 16, {}, false, {}},
                                  {QStringLiteral("DESIGNACAO"), QStringLiteral("DESIGNAÇÃO"), 35, {}, false, {}},
                                  {QStringLiteral("CORDES"), QStringLiteral("CÔR"), 10, {}, false, {}},
                                  {QStringLiteral("TAMDES"), QStringLiteral("TAM"), 10, {}, false, {}}};
    articlesRow.simple.keyField = QStringLiteral("CODIGO");
    articlesRow.simple.setsLimit = false;
    articlesRow.alphabetic = articlesRow.simple;
    articlesRow.alphabetic.list = [this] { return articles(true); };
    // Same four columns as the simple lookup, with designation moved first.
    articlesRow.alphabetic.columns = {articlesRow.simple.columns[1], articlesRow.simple.columns[0],
                                      articlesRow.simple.columns[2], articlesRow.simple.columns[3]};

    m_limits =
        new kv::ui::RangeLimitsBlock(*this, issueLimitPairs(m_context.state().WData),
                                     {customersRow, ordersRow, deliveriesRow, productionsRow, articlesRow}, parent);
    // After a confirmed limit the list reopens. When the field left was the last one, the upper
    // article limit, focus moves into the grid.
    m_limits->setReopen([this] {
        openList();
        // The last limit confirmed, the list is next.
        if (leavingField() == m_limits->toField(Articles))
            focusField(DBGrid1);
    });
    for (QLineEdit* field : {m_limits->fromField(Articles), m_limits->toField(Articles)})
        setKeyHint(field, QStringLiteral("Tecla <Insert> e <CTRL Insert> procurar Artigo"));

    // The week and weekday of each date limit beside its pair, shown again
    // as its field's editing finishes.
    for (const QString& pair : {Deliveries, Productions}) {
        const QString dates = pair == Deliveries ? QStringLiteral("Ent") : QStringLiteral("Prod");
        // `dates` is captured by reference; each call is used within the same loop pass, while it
        // is still alive.
        const auto look = [&dates](const char* side) {
            // Sunday's "Dom" is the widest weekday the calendar writes.
            return kv::ui::WeekBoxes::Look{QStringLiteral("Edit_Sem%1%2").arg(dates, QLatin1String(side)),
                                           QStringLiteral("Edit_DiaSem%1%2").arg(dates, QLatin1String(side)), 2, 3,
                                           QStringLiteral("Dom")};
        };
        // Each date limit's week boxes are filled through weekOf, which also records the last week
        // found.
        m_limits->addWeekBoxes(pair, {look("1"), look("2"), true, [this](const QDate& day) { return weekOf(day); }});
    }
    // Entering the first limit closes the list until a limit is confirmed again.
    setEnterHandler(m_limits->fromField(Customers), [this] { closeList(); });
}

// Keeps one dataset per order, by code and by name. Each is created on first call and reopened
// whenever closed, for example after cleanUpOnClose.
kv::db::Dataset* OrderIssueForm::customers(bool byName)
{
    auto& list = byName ? m_customersByName : m_customers;
    if (!list) {
        list = std::make_unique<kv::db::Dataset>(byName ? QStringLiteral("CLIENTESALFA") : QStringLiteral("CLIENTES"));
        list->setConnection(m_context.invoicing());
        list->setMode(kv::db::DatasetMode::ReadOnly);
        list->setSql(OrderIssue::customerListSql(byName));
    }
    if (!list->isOpen())
        list->open();
    return list.get();
}

// A single dataset serves both orders. Its SQL is swapped on each call, so it is closed and
// reopened every time, and the same pointer comes back either way.
kv::db::Dataset* OrderIssueForm::articles(bool byName)
{
    // The form's own ordered list: the shared article dataset keeps its order.
    if (!m_articles) {
        m_articles = std::make_unique<kv::db::Dataset>(QStringLiteral("ARTIGOSCLS"));
        m_articles->setConnection(m_context.invoicing());
        m_articles->setMode(kv::db::DatasetMode::ReadOnly);
    }
    m_articles->close();
    m_articles->setSql(OrderIssue::articleListSql(byName));
    m_articles->open();
    return m_articles.get();
}

// When the calendar has no row for the day, the user is told and nothing is returned. Otherwise
// the week found is kept in m_lastWeek, which print passes to the queue, so the last date looked
// up decides it.
std::optional<std::pair<QString, QString>> OrderIssueForm::weekOf(const QDate& day)
{
    const auto found = OrderIssue::calendarWeek(*m_context.invoicing(), day);
    if (!found) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("Data Inexistente no Ficheiro de Calendário"));
        return std::nullopt;
    }
    m_lastWeek = found->first;
    return found;
}

// Rights are read on every activation and show or hide the print button. Missing customisation
// tables only warn. A missing picture folder, or any database error, rejects the form through a
// zero timer, so activation returns first. Events are enabled only after all of this succeeds.
void OrderIssueForm::setUpOnActivation()
{
    kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    const kv::shell::FormRights rights =
        m_context.rights(kv::shell::RightsVariant::R6, state.WAplicacao, QStringLiteral("Planeamento"),
                         QStringLiteral("Emissao Ordens de Fabrico"));
    BitPreview->setVisible(rights.showPrint);
    try {
        if (m_firstActivation) {
            m_firstActivation = false;
            m_limits->showDefaults();
            // Fills the week boxes for the four default dates just shown.
            for (auto [pair, side] : {std::pair{Deliveries, LimitSide::From}, std::pair{Deliveries, LimitSide::To},
                                      std::pair{Productions, LimitSide::From}, std::pair{Productions, LimitSide::To}})
                m_limits->showWeek(pair, side);
            ChkFoto->setChecked(true);
            // Copies 1 to 5 start ticked when named; 6 to 8 unticked.
            m_copies->showNames(OrderIssue::copyNames(*m_context.application()).value_or(QStringList()), 5);
        }
        if (!OrderIssue::customisationParametersExist(*m_context.invoicing())) {
            kv::ui::messages().beep();
            kv::ui::messages().error(QStringLiteral("Problemas c/ leitura Tabelas Customizadas"));
        }
        const auto folder = OrderIssue::pictureFolder(*m_context.invoicing(), state.WAno);
        if (!folder) {
            kv::ui::messages().error(QStringLiteral("PARAMETROS GERAIS, Inexistentes"));
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        m_pictureFolder = *folder;
    } catch (const kv::db::DbError& error) {
        kv::ui::messages().fail(error.fullText());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    EnableEvents();
    focusField(m_limits->fromField(Customers));
}

// Closes every list the form opened. Setting the first-activation flag makes the next opening lay
// out the defaults again.
void OrderIssueForm::cleanUpOnClose()
{
    m_list->close();
    for (auto* list : {m_customers.get(), m_customersByName.get(), m_articles.get()})
        if (list)
            list->close();
    m_firstActivation = true;
}

// Reads the confirmed limits and the reprint tick into the selection OrderIssue::open and the
// queue work from.
OrderIssueSelection OrderIssueForm::selection() const
{
    const kv::text::RangeLimits& limits = m_limits->limits();
    OrderIssueSelection s;
    s.fromCustomer = limits.fromInteger(Customers);
    s.toCustomer = limits.toInteger(Customers);
    s.fromOrder = limits.fromInteger(Orders);
    s.toOrder = limits.toInteger(Orders);
    s.fromDelivery = limits.fromDate(Deliveries);
    s.toDelivery = limits.toDate(Deliveries);
    s.fromProduction = limits.fromDate(Productions);
    s.toProduction = limits.toDate(Productions);
    s.fromArticle = limits.fromText(Articles);
    s.toArticle = limits.toText(Articles);
    s.reprint = ChkImpress->isChecked();
    return s;
}

void OrderIssueForm::closeList()
{
    m_list->close();
    m_countCaption->hide();
    m_count->hide();
}

// The selection is read before the list closes. Any database error is shown by guarded and leaves
// the list closed.
void OrderIssueForm::openList()
{
    const OrderIssueSelection s = selection();
    closeList();
    kv::ui::guarded([&] { OrderIssue::open(*m_list, m_model, s); });
}

// The box is cleared before the new path is tried, so an article without a picture file leaves it
// empty rather than showing the previous one.
void OrderIssueForm::showPicture()
{
    // The box shows the current order's article: a closed or emptied list
    // (a print run, the first limit entered) leaves no order to show.
    if (!m_list->isOpen() || m_list->isEmpty()) {
        M1->setImageName(QString());
        return;
    }
    if (!ChkFoto->isChecked() || !m_installation)
        return;
    M1->setImageName(QString());
    const QString file = kv::customers::articlePicturePath(*m_installation, m_pictureFolder,
                                                           m_list->value(QStringLiteral("ARTIGO")).toString(), 1);
    if (!file.isEmpty())
        M1->setImageName(file);
}

// Refuses with no open list. Otherwise it checks the chosen copies against the document model,
// takes the items from the list, queues them with progress in Gauge1 and the status line,
// previews, then empties the queue. Focus goes back to the first customer limit.
void OrderIssueForm::print()
{
    // A run works on the list open now; without one nothing changes.
    if (!m_list->isOpen()) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("Não há Ordens de Fabrico listadas: confirme os limites antes de "
                                                "imprimir."));
        focusField(m_limits->fromField(Customers));
        return;
    }
    kv::shell::LoginState& state = m_context.state();
    const QStringList copies = OrderIssue::chosenCopies(m_copies->names(), m_copies->ticked());
    // Nothing is queued or marked when no document could show it.
    const QString documentModel = m_model == IssueModel::ModelT ? QStringLiteral("T") : state.WTipoOrdFab;
    if (const auto refusal = OrderIssue::refusal(copies, documentModel)) {
        kv::ui::messages().beep();
        kv::ui::messages().error(*refusal);
        return;
    }

    const std::vector<IssueItem> items = OrderIssue::items(*m_list, m_model);

    setStatusText(0, {});
    OrderIssue issue(*m_context.application(), state.WUtil, m_model);
    Gauge1->setValue(0);
    Gauge1->show();
    try {
        // Percent is done*100/total in integer division; for example 3 of 12 orders gives 25.
        issue.queue(items, copies, m_lastWeek, [this](int done, int total, qint64 order) {
            Gauge1->setValue(done * 100 / total);
            setStatusText(0, QStringLiteral("Ordem de Fabrico Nº : %1").arg(order));
        });
    } catch (const kv::db::DbError& error) {
        Gauge1->hide();
        setStatusText(0, {});
        kv::ui::messages().fail(error.fullText());
        return;
    }
    Gauge1->hide();
    // Preview and emptying are guarded separately, so the queue is still emptied when the preview
    // fails.
    kv::ui::guarded([&] { previewDocuments(); });
    kv::ui::guarded([&] { issue.emptyQueue(); });
    setStatusText(0, {});
    focusField(m_limits->fromField(Customers));
}

// The logo is the session's logo path with ".Bmp" appended, mapped through the installation when
// there is one. Detail previews the documents read from the queue. ModelT renders its registered
// report over the queued rows.
void OrderIssueForm::previewDocuments()
{
    kv::shell::LoginState& state = m_context.state();
    DocumentLook look{m_context.companyName(), state.WRodape, {}};
    if (!state.WPathFotosLogo.isEmpty()) {
        const QString stored = state.WPathFotosLogo + QStringLiteral(".Bmp");
        look.logoFile = m_installation ? m_installation->mapWindowsPath(stored) : stored;
    }
    if (m_model == IssueModel::Detail) {
        const OrderDocumentData queued =
            readOrderDocuments(*m_context.application(), *m_context.invoicing(), state.WUtil);
        OrderDocumentReports::preview({queued, look}, this);
    } else {
        const DocumentRows rows = readModelTDocuments(*m_context.application(), state.WUtil);
        documents::showDocuments(
            kv::report::ReportRegistry::program().render(ModelTDocumentReport::kKey, ModelTPrint{rows, look}),
            OrderDocumentReports::kTitle, this);
    }
}

} // namespace kv::production
