/*
 * A modal screen for the requirements calculation, built in a requisition or a manufacture
 * variant. Typing the limits runs `enterLimit`/`leaveLimit`, which check them into `m_limits`;
 * leaving the article to-limit preselects the open order lines and opens them in the preselection
 * grid. "Processar" writes what was typed and runs `RequirementsCalculation`, then opens the
 * consumption rows and, hanging from them through master links, the supplier lines, the supplier
 * order and its lines. Turning to the documents page fills the supplier proposal. Its "Processar"
 * writes a requisition or purchase orders through `SupplierDocuments`, may print them, then
 * recalculates. `m_processed`, `m_switching` and `m_fixingProposal` gate page changes and
 * re-entry.
 */
#include "production/forms/RequirementsScreen.h"

#include "platform/ui/FieldCaption.h"
#include "platform/ui/Guarded.h"

#include "production/core/RequirementsCalculation.h"
#include "production/core/QuantityText.h"
#include "production/core/RequirementsScreenData.h"
#include "production/core/SupplierDocuments.h"
#include "production/forms/PurchaseOrderReport.h"
#include "production/forms/RequirementListReport.h"
#include "production/forms/RequisitionReport.h"
#include "production/forms/SupplierReportParts.h"

#include "imaging/forms/PictureFrame.h"
#include "imaging/forms/PictureBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/KeptRecord.h"
#include "platform/report/ReportRegistry.h"
#include "shell/print/SessionListFooter.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/GlyphButton.h"
#include "customers/core/ArticlePictures.h"
#include "shell/FormContext.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <type_traits>

namespace kv::production {

using kv::ui::gridColumn;
using kv::ui::notNegative;
using kv::ui::tickColumn;

using kv::db::Dataset;
using kv::ui::GridColumn;
using kv::ui::messages;
namespace Data = RequirementsScreenData;

namespace {

// The article to-limit that takes in every article; sixteen characters, as many as the article
// edits accept.
const QString AllArticles = QStringLiteral("ZZZZZZZZZZZZZZZZ");
// Compared with the date edit's text when nothing is typed in it.
const QString EmptyDate = QStringLiteral("  /  /    ");

// Used for the total ordered from suppliers shown over the supplier lines.
QString threeDecimals(const QVariant& v) { return kv::text::fixed(v.toDouble(), 3); }

// A signal of one of the screen's parts (a page turned, a row made current,
// a cell's editor closed) followed by the screen's work on it, given the
// signal's arguments where it takes them: what that work meets on the
// database (the server lost) is told there and stops, never going out
// through the event loop.
template <class Sender, class Signal, class Work>
void follow(QObject* screen, Sender* sender, Signal signal, Work work)
{
    // The screen is the connection's context object, so the connection ends with the screen. The
    // generic lambda takes whatever the signal sends. When `work` takes no arguments it is called
    // without them: `currentChanged(int)` with a `[this] { ... }` work calls `work()`.
    QObject::connect(sender, signal, screen, [work = std::move(work)](const auto&... args) {
        kv::ui::contained([&] {
            if constexpr (std::is_invocable_v<const Work&, decltype(args)...>)
                work(args...);
            else
                work();
        });
    });
}

// Planned quantities, with the consumptions' decimals.
QString plannedQuantity(const QVariant& v) { return plannedQuantityText(v.toDouble()); }

// Money as the orders and requisitions keep it: a unit price to the 4
// decimals it is reckoned with, an amount to the cent; grouped, every row of
// a column with the same decimals.
QString unitPrice(const QVariant& v) { return v.isNull() ? QString() : kv::text::number(v.toDouble(), 4); }
// A null value shows as an empty cell, not as zero.
QString amount(const QVariant& v) { return v.isNull() ? QString() : kv::text::number(v.toDouble(), 2); }

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

// The requisition variant: its class name, caption, variant, the caption of the first limit pair
// and the documents tab title.
RequirementsScreenVariant RequirementsScreenVariant::requisition()
{
    return {QStringLiteral("TORCF040"), QStringLiteral("Cálculo de Necessidades"), RequirementVariant::Requisition,
            QStringLiteral("Lim.Encomendas : "), QStringLiteral("Requisições Internas")};
}

// The manufacture variant differs in class name, variant, order-limit caption and documents tab
// title.
RequirementsScreenVariant RequirementsScreenVariant::manufacture()
{
    return {QStringLiteral("TORCF041"), QStringLiteral("Cálculo de Necessidades"), RequirementVariant::Manufacture,
            QStringLiteral("Lim.Ordens Fabrico : "), QStringLiteral("Encomendar")};
}

// `m_app` and `m_inv` are the two connections every dataset and the calculation work on. The
// limits start from `WData` and are set again each time the screen is activated.
RequirementsScreen::RequirementsScreen(kv::shell::FormContext& context, RequirementsScreenVariant variant,
                                       QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_variant(std::move(variant)),
      m_app(context.modules().connections().DbKavorime), m_inv(context.modules().connections().DbFacturacao),
      m_calculation(
          std::make_unique<RequirementsCalculation>(*m_app, *m_inv, context.state().WUtil, m_variant.variant)),
      m_limits(RequirementLimits::initial(context.state().WData))
{
    setObjectName(m_variant.className);
    setWindowTitle(m_variant.caption);
    setModal(true);

    // Every dataset is owned by the screen and runs on one of the two connections.
    ENCCLIDET = dataset("ENCCLIDET", m_inv.get(), Data::limitArticles());
    ENCCLIMAS1 = dataset("ENCCLIMAS1", m_inv.get(), Data::openOrders(Data::OrderLookupOrder::Number));
    LOGSELENC1 = dataset("LOGSELENC1", m_app.get(), Data::preselection());
    // The preselection is cached. Only `QUANTIDADE` and `PROCESSAR` are written back to
    // `LOGSELENC`, each row found by user, customer and article.
    LOGSELENC1->setMode(kv::db::DatasetMode::Cached);
    LOGSELENC1->setUpdateStatements(kv::db::UpdateStatements::forTable(
        QStringLiteral("LOGSELENC"), {QStringLiteral("QUANTIDADE"), QStringLiteral("PROCESSAR")},
        {QStringLiteral("UTIL"), QStringLiteral("CLINRO"), QStringLiteral("ARTIGO")}));
    ENCCLIDETCONS = dataset("ENCCLIDETCONS", m_inv.get(), Data::openLines());
    LOGARTIGOS = dataset("LOGARTIGOS", m_app.get(), Data::requirements());
    LOGFRNENC = dataset("LOGFRNENC", m_app.get(), Data::supplierLines());
    LOGFRNENC->setParam(QStringLiteral("WUTIL"), context.state().WUtil);
    // Moving through the consumption rows moves the chain below them: supplier lines by `ARTIGO`,
    // the supplier order by `ENCNRO`, and that order's lines by `ENCNRO`.
    LOGFRNENC->setMaster(LOGARTIGOS, {{QStringLiteral("ARTIGO"), QStringLiteral("ARTIGO")}});
    FRNENCMAS = dataset("FRNENCMAS", m_inv.get(), Data::supplierOrder());
    FRNENCMAS->setMaster(LOGFRNENC, {{QStringLiteral("ENCNRO"), QStringLiteral("ENCNRO")}});
    FRNENCDET = dataset("FRNENCDET", m_inv.get(), Data::supplierOrderLines());
    FRNENCDET->setMaster(FRNENCMAS, {{QStringLiteral("ENCNRO"), QStringLiteral("ENCNRO")}});
    LOGARTGFORN1 = dataset("LOGARTGFORN1", m_app.get(), Data::proposal());
    LOGARTGFORN1->setMode(kv::db::DatasetMode::Cached);
    // The proposal writes back the eight columns the grid and the look-ups change, each row found
    // by user and article.
    LOGARTGFORN1->setUpdateStatements(kv::db::UpdateStatements::forTable(
        QStringLiteral("LOGARTGFORN"),
        {QStringLiteral("QUANTIDADE"), QStringLiteral("FORNECEDOR"), QStringLiteral("NOME"), QStringLiteral("PRECO"),
         QStringLiteral("DESCTO"), QStringLiteral("VOSREF"), QStringLiteral("DATAENTRG"), QStringLiteral("PROCESSAR")},
        {QStringLiteral("UTIL"), QStringLiteral("ARTIGO")}));
    STKARTGFORN = dataset("STKARTGFORN", m_inv.get(), Data::priceList());
    FORNECEDORES = dataset("FORNECEDORES", m_inv.get(), Data::suppliers(false));
    // These three hold one user's work rows, chosen by `WUTIL`.
    for (Dataset* d : {LOGSELENC1, LOGARTIGOS, LOGARTGFORN1})
        d->setParam(QStringLiteral("WUTIL"), context.state().WUtil);

    auto* outer = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    top->addWidget(buildLimits());
    top->addStretch(1);
    auto* pictureColumn = new QVBoxLayout;
    Picture = new kv::imaging::PictureBox(body());
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setFixedSize(160, 120);
    Picture->setStretch(true);
    PictureCaption = new QLabel(body());
    PictureCaption->setObjectName(QStringLiteral("PictureCaption"));
    pictureColumn->addWidget(new kv::imaging::PictureFrame(QStringLiteral("Fotografia"), Picture));
    pictureColumn->addWidget(PictureCaption);
    top->addLayout(pictureColumn);
    outer->addLayout(top);

    PageControl1 = new QTabWidget(body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildPreselectionPage(), QStringLiteral("Pré-Selecção"));
    PageProcessamento = new QTabWidget;
    PageProcessamento->setObjectName(QStringLiteral("PageProcessamento"));
    PageProcessamento->addTab(buildConsumptionPage(), QStringLiteral("Consumos"));
    PageProcessamento->addTab(buildSupplierOrdersPage(), QStringLiteral("Encomendado Forn."));
    auto* documents = new QTabWidget;
    documents->setObjectName(QStringLiteral("PageDocumentos"));
    documents->addTab(buildProposalPage(), QStringLiteral("Escolha do Fornecedor"));
    PageProcessamento->addTab(documents, m_variant.documentsPage);
    PageControl1->addTab(PageProcessamento, QStringLiteral("Processamento"));
    outer->addWidget(PageControl1, 1);
    // A click on a tab takes the focus first, so the page hidden under it
    // never hands the focus on to the limit edits (whose entry empties the
    // work tables).
    for (QTabWidget* notebook : {PageControl1, PageProcessamento, PageEncFornecedores, documents})
        notebook->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // Page changes are handled only through these two handlers, which `m_switching` silences while
    // the code turns pages itself.
    follow(this, PageControl1, &QTabWidget::currentChanged, [this](int index) { mainPageChanged(index); });
    follow(this, PageProcessamento, &QTabWidget::currentChanged, [this](int index) { processingPageChanged(index); });

    // "Terminar" only closes the screen.
    auto* terminar = kv::ui::ButtonBar(*this).add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(terminar, &kv::ui::GlyphButton::clicked, this, [this] { close(); });
}

RequirementsScreen::~RequirementsScreen() = default;

// Any connection other than `m_app` is taken as `m_inv`.
Dataset* RequirementsScreen::dataset(const char* name, kv::db::Connection* connection, const QString& sql)
{
    auto* d = new Dataset(QString::fromLatin1(name), this);
    d->setConnection(connection == m_app.get() ? m_app : m_inv);
    d->setSql(sql);
    return d;
}

// The grid shows the given columns of the dataset.
kv::ui::DbGrid* RequirementsScreen::grid(const char* name, Dataset* rows, std::vector<GridColumn> columns)
{
    auto* g = new kv::ui::DbGrid;
    g->setObjectName(QString::fromLatin1(name));
    g->setDataset(rows, std::move(columns));
    return g;
}

// ------------------------------------------------------------------ layout

QWidget* RequirementsScreen::buildLimits()
{
    // Four rows, each with a caption and two edits. An edit's index is `pair * 2 + side` and is
    // taken as its `Limit`, so pair 2, side 1 gives index 5, the customer to-limit; `names` must
    // follow that order.
    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("PanelLimites"));
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString captions[] = {m_variant.orderCaption, QStringLiteral("Lim.Data Entrega : "),
                                QStringLiteral("Lim.Clientes : "), QStringLiteral("Lim.Artigos : ")};
    const char* names[] = {"Edit_EncNro1", "Edit_EncNro2", "Edit_DatEnt1", "Edit_DatEnt2",
                           "Edit_CliNro1", "Edit_CliNro2", "Edit_ArtNro1", "Edit_ArtNro2"};
    // Numbers and dates get width 10 and the articles get width 16.
    const int widths[] = {10, 10, 16};
    for (int pair = 0; pair < 4; ++pair) {
        m_captions[pair] = new QLabel(captions[pair], panel);
        layout->addWidget(m_captions[pair], pair, 0);
        for (int side = 0; side < 2; ++side) {
            const int index = pair * 2 + side;
            auto* edit = new QLineEdit(panel);
            edit->setObjectName(QString::fromLatin1(names[index]));
            // Only the delivery dates have an input mask.
            if (pair == 1)
                edit->setInputMask(QStringLiteral("99/99/0000;_"));
            if (pair == 3)
                edit->setMaxLength(16);
            // The article to-limit shows "ZZZZ...", wider than sixteen average characters.
            kv::ui::setLimitFieldWidth(edit, pair == 3 ? widths[2] : widths[0],
                                       pair == 3 ? QStringList{AllArticles} : QStringList{});
            layout->addWidget(edit, pair, 1 + side);
            m_edits[index] = edit;
            setCaptionLabel(edit, m_captions[pair]);
            const auto limit = static_cast<Limit>(index);
            // Entering a limit may empty the work tables; leaving it checks it and stores it in
            // `m_limits`.
            setEnterHandler(edit, [this, limit] { enterLimit(limit); });
            setExitHandler(edit, [this, limit] { leaveLimit(limit); });
        }
    }
    // The order look-ups of both order edits, the article look-up of both article edits.
    // A button's or a key's work that the database fails (the server lost) is
    // told and stops there: nothing may be thrown into the event loop.
    struct OrderItem {
        const char* text;
        QKeySequence key;
    };
    // An item's position (0 to 3) is the order the look-up sorts by and picks its column set.
    const OrderItem orderItems[] = {{"Procura Numérica (Encomenda)", QKeySequence(Qt::Key_Insert)},
                                    {"Alfabética ( Cliente )", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                                    {"Data Emissão ( Cód. Cliente )", QKeySequence(Qt::Key_F1)},
                                    {"Data Emissão ( Nome Cliente )", QKeySequence(Qt::Key_F3)}};
    for (QLineEdit* edit : {m_edits[OrderFrom], m_edits[OrderTo]}) {
        edit->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (int i = 0; i < 4; ++i) {
            auto* action = new QAction(QString::fromUtf8(orderItems[i].text), edit);
            action->setShortcut(orderItems[i].key);
            // With a widget shortcut, Insert in an order edit and Insert in an article edit each
            // act only in their own edit.
            action->setShortcutContext(Qt::WidgetShortcut);
            connect(action, &QAction::triggered, this, [this, i] { kv::ui::guarded([&] { orderLookup(i); }); });
            edit->addAction(action);
        }
    }
    for (QLineEdit* edit : {m_edits[ArticleFrom], m_edits[ArticleTo]}) {
        edit->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* action = new QAction(QStringLiteral("Procura Simples"), edit);
        action->setShortcut(QKeySequence(Qt::Key_Insert));
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this] { kv::ui::guarded([this] { articleLookup(); }); });
        edit->addAction(action);
    }
    BotBegin = new kv::ui::GlyphButton(QStringLiteral("&Processar"), panel);
    BotBegin->setObjectName(QStringLiteral("BotBegin"));
    // The button is enabled only once a preselection has succeeded (on leaving the article
    // to-limit) and is disabled again whenever the preselection is cleared.
    BotBegin->setEnabled(false);
    layout->addWidget(BotBegin, 3, 3);
    connect(BotBegin, &kv::ui::GlyphButton::clicked, this, [this] { kv::ui::guarded([this] { startProcessing(); }); });
    return panel;
}

QWidget* RequirementsScreen::buildPreselectionPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Only the quantity to process can be typed here, and it cannot be negative.
    DBGrid1 = grid("DBGrid1", LOGSELENC1,
                   {gridColumn("CLISIGLA", "Nome do Cliente", 15), gridColumn("ARTIGO", "Artigo", 16),
                    gridColumn("DESIGN", "Designação", 30), gridColumn("COMPRIM", "Comp", 6),
                    gridColumn("LARGURA", "Larg.", 6), gridColumn("ALTURA", "Alt.", 6),
                    gridColumn("QTDENC", "Encomendado", 11), gridColumn("EXIQTD", "Existência", 11),
                    notNegative(gridColumn("QUANTIDADE", "A Processar", 11)), tickColumn("PROCESSAR", "S/N", 4)});
    DBGrid1->setEditableFields({QStringLiteral("QUANTIDADE")});
    layout->addWidget(DBGrid1, 2);
    auto* customer = new QHBoxLayout;
    customer->addWidget(new QLabel(QStringLiteral("Cliente : ")));
    Label_CliNro = new QLabel;
    Label_CliNro->setObjectName(QStringLiteral("Label_CliNro"));
    // The customer labels keep room for nine digits and forty wide letters, so the row does not
    // jump as customers change.
    Label_CliNro->setMinimumWidth(Label_CliNro->fontMetrics().horizontalAdvance(QStringLiteral("999999999")));
    Label_CliNome = new QLabel;
    Label_CliNome->setObjectName(QStringLiteral("Label_CliNome"));
    Label_CliNome->setMinimumWidth(Label_CliNome->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('M'))));
    customer->addWidget(Label_CliNro);
    customer->addWidget(Label_CliNome);
    customer->addStretch(1);
    layout->addLayout(customer);
    // The open order lines of the current preselection row's customer and article, within the
    // order and date limits.
    layout->addWidget(grid("DBGrid2", ENCCLIDETCONS,
                           {gridColumn("ORCNRO", "Orcam. Nº", 9), gridColumn("ENCNRO", "Enc.Nº", 9),
                            gridColumn("DATEMI", "Data Emiss.", 10), gridColumn("DATAENTRG", "Data Entrg.", 10),
                            gridColumn("SEMANA", "Sem.", 4), gridColumn("UNVEND", "Und", 4),
                            gridColumn("PRECOVENDA", "Preço", 10, unitPrice), gridColumn("QTDCAR", "Qtd.Cart.", 11),
                            gridColumn("VALLIQCAR", "Valor Cart.", 11, amount)}),
                      1);
    // Entering the grid puts the current row in edit at once, so typing goes straight into it.
    setEnterHandler(DBGrid1, [this] {
        if (LOGSELENC1->isOpen() && !LOGSELENC1->isEmpty())
            LOGSELENC1->edit();
        showPreselectionRow();
    });
    // Leaving the grid writes what was typed; what the database did not take
    // keeps the focus on its row, leaving only by a close that gives it up.
    setExitHandler(DBGrid1, [this] {
        if (!kv::ui::writeTyped(*LOGSELENC1))
            rejectField({}, false);
    });
    // Each row made current shows its customer, picture and order lines.
    follow(this, LOGSELENC1, &Dataset::currentChanged, [this] { showPreselectionRow(); });
    return page;
}

QWidget* RequirementsScreen::buildConsumptionPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The consumption rows of the last calculation, every quantity with the planned decimals.
    DBGridConsumos = grid("DBGridConsumos", LOGARTIGOS,
                          {gridColumn("ARTIGO", "Artigo", 16), gridColumn("DESIGN", "Designação", 30),
                           gridColumn("UNIDADE", "Und", 4), gridColumn("QUANTIDADE", "Consumo", 12, plannedQuantity),
                           gridColumn("TOTEXIQTD", "Existência", 12, plannedQuantity),
                           gridColumn("TOTQTDENCFRN", "Encom.Forn.", 12, plannedQuantity),
                           gridColumn("QTDREQINT", "Requisitado", 12, plannedQuantity),
                           gridColumn("TOTCONSUMO", "A Processar", 12, plannedQuantity)});
    layout->addWidget(DBGridConsumos, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    BotRefresh = new kv::ui::GlyphButton(QStringLiteral("&Refrescar"), page);
    BotRefresh->setObjectName(QStringLiteral("BotRefresh"));
    row->addWidget(BotRefresh);
    // Only the manufacture variant prints the requirements list.
    if (manufacture()) {
        auto* print = new kv::ui::GlyphButton(QStringLiteral("&Imprimir"), page);
        print->setObjectName(QStringLiteral("BitPrint"));
        print->setToolTip(QStringLiteral("Imprimir Orçamentos"));
        row->addWidget(print);
        connect(print, &kv::ui::GlyphButton::clicked, this, [this] {
            // The report walks `LOGARTIGOS`, so its current record is kept before the render and
            // restored after it. A restore the database fails is reported and stops there.
            kv::report::KeptRecord kept(*LOGARTIGOS);
            kv::report::DatasetRowSource rows(*LOGARTIGOS);
            previewPrint(
                kv::report::ReportRegistry::program().render(
                    RequirementListReport::kKey, m_limits,
                    kv::report::ReportContext().withRows(rows).withFooter(kv::shell::sessionListFooter(m_context))),
                RequirementListReport::kTitle, this);
            kv::ui::guarded([&] { kept.restore(); });
        });
    }
    layout->addLayout(row);
    // "Refrescar" recalculates with the current limits.
    connect(BotRefresh, &kv::ui::GlyphButton::clicked, this, [this] {
        // The limits are read as the fields last took them: one being typed
        // is left first, and one that refuses stops the calculation.
        if (refusesToLeaveField())
            return;
        // The focus moves to the consumption grid only when the calculation got through.
        if (kv::ui::guarded([this] { calculateRequirements(); }))
            focusField(DBGridConsumos);
    });
    // The picture follows the consumption row made current.
    follow(this, DBGridConsumos->selectionModel(), &QItemSelectionModel::currentRowChanged,
           [this] { showPicture(LOGARTIGOS->value(QStringLiteral("ARTIGO")).toString()); });
    return page;
}

QWidget* RequirementsScreen::buildSupplierOrdersPage()
{
    // Two tabs: the supplier order lines of the current article, then the order of the current
    // line with its header and lines.
    PageEncFornecedores = new QTabWidget;
    PageEncFornecedores->setObjectName(QStringLiteral("PageEncFornecedores"));

    auto* lines = new QWidget;
    auto* layout = new QVBoxLayout(lines);
    auto* head = new QHBoxLayout;
    Label_Artigo = new QLabel;
    Label_Artigo->setObjectName(QStringLiteral("Label_Artigo"));
    Label_Design = new QLabel;
    Label_Design->setObjectName(QStringLiteral("Label_Design"));
    Label_TotEnc = new QLabel;
    Label_TotEnc->setObjectName(QStringLiteral("Label_TotEnc"));
    // The total label keeps room for nine digits and three decimals, right-aligned.
    Label_TotEnc->setMinimumWidth(Label_TotEnc->fontMetrics().horizontalAdvance(QStringLiteral("999999999.999")));
    Label_TotEnc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(Label_Artigo);
    head->addWidget(Label_Design, 1);
    head->addWidget(new QLabel(QStringLiteral("Tot : ")));
    head->addWidget(Label_TotEnc);
    layout->addLayout(head);
    DBGridFrnEnc = grid("DBGridFrnEnc", LOGFRNENC,
                        {gridColumn("ENCNRO", "N/Enc.Nº", 9), gridColumn("DATEMI", "Emissão", 10),
                         gridColumn("DATAENTRG", "Dat.Entrg", 10), gridColumn("FRNNRO", "Forn.Nº", 7),
                         gridColumn("FRNNOME", "Nome Fornecedor", 30), gridColumn("QTDENC", "Qtd.Enc.", 12),
                         gridColumn("QTDCAR", "Carteira", 12)});
    layout->addWidget(DBGridFrnEnc, 1);
    PageEncFornecedores->addTab(lines, QStringLiteral("Enc.Fornecedores"));

    auto* order = new QWidget;
    auto* orderLayout = new QVBoxLayout(order);
    // The order's header and totals, each caption with the value it shows.
    auto* header = new QGridLayout;
    // There is one title per header label. Four captions go per grid row, each followed by its
    // value: entry 5 lands in row 1, columns 2 and 3. `titles` and `showOrder`'s `texts` must hold
    // as many entries as `m_orderHeader`.
    const char* titles[] = {"Fornecedor Nº :",   "Nome :",        "Morada :",     "Cód.Postal :", "N.I.F. :",
                            "Código Desconto :", "% Desc.Fixo :", "Cond.Pagto :", "Moeda : ",     "Câmbio : ",
                            "N/Encomenda Nº :",  "Mercadoria",    "Desconto",     "Valor Total",  "Quant."};
    for (int i = 0; i < static_cast<int>(m_orderHeader.size()); ++i) {
        header->addWidget(new QLabel(QString::fromUtf8(titles[i])), i / 4, (i % 4) * 2);
        m_orderHeader[static_cast<std::size_t>(i)] = new QLabel;
        m_orderHeader[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Label_Enc%1").arg(i + 1));
        header->addWidget(m_orderHeader[static_cast<std::size_t>(i)], i / 4, (i % 4) * 2 + 1);
    }
    orderLayout->addLayout(header);
    orderLayout->addWidget(
        grid("DBGridFrnEncDet", FRNENCDET,
             {gridColumn("ARTIGO", "Artigo", 16), gridColumn("DESIGNACAO", "Designação", 30),
              gridColumn("COMPRI", "Compr.", 7), gridColumn("LARGUR", "Largura", 7), gridColumn("ALTURA", "Altura", 7),
              gridColumn("DATAENTRG", "Data Entrg.", 10), gridColumn("QUANTID", "Qtd.Enc.", 11),
              gridColumn("UNVEND", "Un.", 4), gridColumn("PRCDESCRI", "Descto", 8),
              gridColumn("PRECOVENDA", "Preço €", 10, unitPrice), gridColumn("VALLIQUIDO", "Valor €", 11, amount)}),
        1);
    PageEncFornecedores->addTab(order, QStringLiteral("N/ Encomenda"));

    // Also run on `closed`, so the labels empty when the consumption rows close rather than keep
    // the last article.
    auto showArticle = [this] {
        const bool has = LOGARTIGOS->isOpen() && !LOGARTIGOS->isEmpty();
        Label_Artigo->setText(has ? LOGARTIGOS->value(QStringLiteral("ARTIGO")).toString() : QString());
        Label_Design->setText(has ? LOGARTIGOS->value(QStringLiteral("DESIGN")).toString() : QString());
        Label_TotEnc->setText(has ? threeDecimals(LOGARTIGOS->value(QStringLiteral("QTDENCFRN"))) : QString());
    };
    follow(this, LOGARTIGOS, &Dataset::closed, showArticle);
    follow(this, LOGARTIGOS, &Dataset::currentChanged, showArticle);
    // Re-read on each order made current. The locality and the payment condition's text are looked
    // up from the connection each time, and money shows its two amounts as "value / value".
    auto showOrder = [this] {
        const bool has = FRNENCMAS->isOpen() && !FRNENCMAS->isEmpty();
        auto v = [this, has](const char* f) {
            return has ? FRNENCMAS->value(QString::fromLatin1(f)).toString() : QString();
        };
        auto money = [this, has](const char* f, const char* foreign) {
            return has ? kv::text::number(FRNENCMAS->value(QString::fromLatin1(f)).toDouble(), 2)
                             + QStringLiteral(" / ")
                             + kv::text::number(FRNENCMAS->value(QString::fromLatin1(foreign)).toDouble(), 2)
                       : QString();
        };
        const QString postalCode = v("CODPOSTAL");
        const QStringList texts{
            v("FRNNRO"),
            v("FRNNOM"),
            (v("MORADA1") + QLatin1Char(' ') + v("MORADA2")).trimmed(),
            has ? (postalCode + QLatin1Char(' ') + Data::locality(*m_inv, postalCode)).trimmed() : QString(),
            (v("SIGLA") + QLatin1Char(' ') + v("NIF")).trimmed(),
            v("CODDES"),
            v("DESFIX"),
            has ? (v("CNDPGT") + QLatin1Char(' ')
                   + Data::paymentConditionText(*m_inv, FRNENCMAS->value(QStringLiteral("CNDPGT")).toInt()))
                      .trimmed()
                : QString(),
            v("MOEDA"),
            v("CAMBIO"),
            has ? v("ENCNRO") + QLatin1Char(' ') + kv::text::date(FRNENCMAS->value(QStringLiteral("DATEMI")).toDate())
                : QString(),
            money("VALMERC", "VALMERC_EST"),
            money("VALDESC", "VALDESC_EST"),
            money("VALTOT", "VALTOT_EST"),
            has ? kv::text::number(FRNENCMAS->value(QStringLiteral("TOTQTD")).toDouble(), 3) : QString()};
        // `texts` is indexed in step with the labels.
        for (std::size_t i = 0; i < m_orderHeader.size(); ++i)
            m_orderHeader[i]->setText(texts[static_cast<int>(i)]);
    };
    follow(this, FRNENCMAS, &Dataset::closed, showOrder);
    follow(this, FRNENCMAS, &Dataset::currentChanged, showOrder);
    // The supplier lines show the picture of `CODIGOMP`.
    follow(this, DBGridFrnEnc->selectionModel(), &QItemSelectionModel::currentRowChanged,
           [this] { showPicture(LOGFRNENC->value(QStringLiteral("CODIGOMP")).toString()); });
    // Turning between the two supplier tabs shows the current supplier line's picture, or none
    // when the lines are closed.
    follow(this, PageEncFornecedores, &QTabWidget::currentChanged, [this] {
        showPicture(LOGFRNENC->isOpen() ? LOGFRNENC->value(QStringLiteral("CODIGOMP")).toString() : QString());
    });
    return PageEncFornecedores;
}

QWidget* RequirementsScreen::buildProposalPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The delivery column shows the date without its time.
    GridColumn delivery = gridColumn("DATAENTRG", "Entrega", 10);
    delivery.format = [](const QVariant& v) { return kv::text::date(v.toDate()); };
    DBGridArtgForn =
        grid("DBGridArtgForn", LOGARTGFORN1,
             {gridColumn("ARTIGO", "Artigo", 16), gridColumn("DESIGN", "Designação", 30),
              notNegative(gridColumn("QUANTIDADE", "Quantidade", 11)),
              notNegative(gridColumn("FORNECEDOR", "Forn.Nº", 7)), gridColumn("NOME", "Nome Fornecedor", 30),
              notNegative(gridColumn("PRECO", "Preço €", 10, unitPrice)), delivery, tickColumn("PROCESSAR", "S/N", 4)});
    // The article, designation, name and tick columns cannot be typed into.
    DBGridArtgForn->setEditableFields({QStringLiteral("QUANTIDADE"), QStringLiteral("FORNECEDOR"),
                                       QStringLiteral("PRECO"), QStringLiteral("DATAENTRG")});
    layout->addWidget(DBGridArtgForn, 1);
    // The supplier pop-up menu of the proposal's editors.
    DBGridArtgForn->setContextMenuPolicy(Qt::ActionsContextMenu);
    // F1 takes a supplier from the article's price list; F2 and F3 take any supplier, ordered by
    // number or by name.
    const std::pair<const char*, int> items[] = {{"Fornecedores do Artigo", Qt::Key_F1},
                                                 {"Outros Fornecedores (Num)", Qt::Key_F2},
                                                 {"Outros Fornecedores ( Alfa )", Qt::Key_F3}};
    for (int i = 0; i < 3; ++i) {
        auto* action = new QAction(QString::fromUtf8(items[i].first), DBGridArtgForn);
        action->setShortcut(QKeySequence(items[i].second));
        // The shortcut reaches the grid's children as well, so it works while a cell editor has
        // the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, i] {
            kv::ui::guarded([&] {
                if (i == 0)
                    priceListLookup();
                else
                    supplierLookup(i == 2);
            });
        });
        DBGridArtgForn->addAction(action);
    }
    // A cell editor closing is leaving that editor: its exit rule runs (a
    // text the grid refused closes nothing and runs none).
    follow(this, DBGridArtgForn, &kv::ui::DbGrid::cellLeft, [this](int column) {
        // The closed editor's column is mapped to its field; a column outside the grid's list runs
        // no rule.
        const auto& columns = DBGridArtgForn->datasetModel()->columns();
        if (column >= 0 && column < static_cast<int>(columns.size()))
            proposalEdited(columns[static_cast<std::size_t>(column)].field);
        // The exit rules post the row; leaving the column still leaves it in edit.
        if (manufacture())
            editProposalRow();
    });
    follow(this, DBGridArtgForn->selectionModel(), &QItemSelectionModel::currentRowChanged,
           [this] { showPicture(LOGARTGFORN1->value(QStringLiteral("ARTIGO")).toString()); });
    // In the requisition variant a row is not kept in edit, and leaving the grid writes nothing.
    if (manufacture()) {
        // The manufacture proposal is typed across the row: entering the grid or
        // moving between its columns keeps the current row in edit.
        setEnterHandler(DBGridArtgForn, [this] { editProposalRow(); });
        follow(this, DBGridArtgForn->selectionModel(), &QItemSelectionModel::currentColumnChanged,
               [this] { editProposalRow(); });
        // A proposal the database refuses keeps the focus in the grid.
        setExitHandler(DBGridArtgForn, [this] {
            if (!applyProposal())
                rejectField({}, false);
        });
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    BotProcessar = new kv::ui::GlyphButton(QStringLiteral("&Processar"), page);
    BotProcessar->setObjectName(QStringLiteral("BotProcessar"));
    row->addWidget(BotProcessar);
    layout->addLayout(row);
    // Writes the documents of the proposal: a requisition or purchase orders, by variant.
    connect(BotProcessar, &kv::ui::GlyphButton::clicked, this,
            [this] { kv::ui::guarded([this] { writeDocuments(); }); });
    return page;
}

// ------------------------------------------------------------------ activation

void RequirementsScreen::setUpOnActivation()
{
    // Runs each time the screen is shown. When the document parameters are incomplete, the problem
    // is shown and the close is queued, so it runs after activation has returned. `m_closing` is
    // set for the close.
    const auto& state = m_context.state();
    setMakerTag(state.WMarca);
    kv::ui::MessageServiceSink sink;
    const QString problem = SupplierDocuments(*m_app, *m_inv, sink, documentContext()).parametersProblem();
    if (!problem.isEmpty()) {
        // Only the missing commercial parameters beep.
        if (problem.startsWith(QLatin1String("Parâmetros Gestão")))
            messages().beep();
        messages().error(problem);
        m_closing = true;
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // Every activation starts again from the `WData` limits with the screen unprocessed, on the
    // preselection page, in the first order edit.
    m_pictureFolder = Data::pictureFolder(*m_inv, state.WAno);
    m_limits = RequirementLimits::initial(state.WData);
    showLimits();
    openOrderLines();
    m_processed = false;
    EnableEvents();
    PageControl1->setCurrentIndex(0);
    focusField(m_edits[OrderFrom]);
}

void RequirementsScreen::cleanUpOnClose()
{
    // Every dataset the screen opened is closed with it.
    for (Dataset* d : {ENCCLIDET, ENCCLIMAS1, LOGSELENC1, ENCCLIDETCONS, FRNENCDET, FRNENCMAS, LOGFRNENC, LOGARTIGOS,
                       LOGARTGFORN1, STKARTGFORN, FORNECEDORES})
        d->close();
}

void RequirementsScreen::EnableEvents() { kv::ui::Form::EnableEvents(); }

void RequirementsScreen::DisableEvents() { kv::ui::Form::DisableEvents(); }

// `m_limits` is written back into the eight edits.
void RequirementsScreen::showLimits()
{
    m_edits[OrderFrom]->setText(QString::number(m_limits.orderFrom));
    m_edits[OrderTo]->setText(QString::number(m_limits.orderTo));
    m_edits[DateFrom]->setText(kv::text::date(m_limits.deliveryFrom));
    m_edits[DateTo]->setText(kv::text::date(m_limits.deliveryTo));
    m_edits[CustomerFrom]->setText(QString::number(m_limits.customerFrom));
    m_edits[CustomerTo]->setText(QString::number(m_limits.customerTo));
    m_edits[ArticleFrom]->setText(m_limits.articleFrom);
    m_edits[ArticleTo]->setText(m_limits.articleTo);
    // A limit wider than its field ("ZZZZ...") is read from its start.
    for (QLineEdit* edit : m_edits)
        if (edit && !edit->hasFocus())
            edit->setCursorPosition(0);
}

// ------------------------------------------------------------------ limits

void RequirementsScreen::enterLimit(Limit limit)
{
    // The look-ups write into whichever order edit or article edit was entered last.
    if (limit == OrderFrom || limit == OrderTo)
        m_lastOrderEdit = limit;
    if (limit == ArticleFrom || limit == ArticleTo)
        m_lastArticleEdit = limit;
    // Entering the order from-limit starts a new selection. It drops the preselection and the
    // customer's order lines, and resets the article limits to every article.
    if (limit == OrderFrom) {
        clearPreselection();
        ENCCLIDETCONS->close();
        Label_CliNro->clear();
        Label_CliNome->clear();
        m_limits.articleFrom.clear();
        m_limits.articleTo = AllArticles;
        m_edits[ArticleFrom]->clear();
        m_edits[ArticleTo]->setText(AllArticles);
        m_edits[ArticleTo]->setCursorPosition(0);
    } else if (limit == ArticleFrom || limit == ArticleTo) {
        openOrderLines();
        clearPreselection();
        if (limit == ArticleTo)
            m_limits.articleTo = AllArticles;
    }
}

void RequirementsScreen::leaveLimit(Limit limit)
{
    const QString text = m_edits[limit]->text();
    // A text that is not an integer is refused with the field's caption; `target` is written only
    // when parsing succeeds.
    auto integer = [this, &text, limit](int& target) {
        const auto value = kv::text::parseInteger(text);
        if (!value) {
            rejectField(kv::text::notAnIntegerMessage(text, kv::ui::fieldCaption(m_edits[limit])));
            return false;
        }
        target = static_cast<int>(*value);
        return true;
    };
    auto resetArticleValues = [this] {
        m_limits.articleFrom.clear();
        m_limits.articleTo = AllArticles;
    };
    switch (limit) {
    case OrderFrom:
        // An empty order from-limit is refused.
        if (blank(text))
            return rejectField(QStringLiteral("LIMITE DE ENCOMENDAS INVÁLIDO!!!"));
        if (!integer(m_limits.orderFrom))
            return;
        resetArticleValues();
        openOrderLines();
        return;
    // An empty or lower to-limit clears both order limits and restarts at the from-limit: from 120
    // and to 100 leaves both edits empty and both values at 0.
    case OrderTo: {
        int to = 0;
        if (!blank(text) && !integer(to))
            return;
        if (blank(text) || to < m_limits.orderFrom) {
            messages().beep();
            messages().error(QStringLiteral("LIMITE DE ENCOMENDAS INVÁLIDO!!!"));
            m_limits.orderFrom = 0;
            m_limits.orderTo = 0;
            m_edits[OrderFrom]->clear();
            m_edits[OrderTo]->clear();
            focusField(m_edits[OrderFrom]);
            return;
        }
        m_limits.orderTo = to;
        resetArticleValues();
        openOrderLines();
        return;
    }
    case DateFrom:
    case DateTo: {
        // A date edit with no digits typed is refused before parsing.
        if (text == EmptyDate || blank(QString(text).remove(QLatin1Char('/'))))
            return rejectField(QStringLiteral("Data Inválida ..."));
        const auto date = kv::text::parseDate(text);
        if (!date)
            return rejectField(kv::text::notADateMessage(text, kv::ui::fieldCaption(m_edits[limit])));
        (limit == DateFrom ? m_limits.deliveryFrom : m_limits.deliveryTo) = *date;
        // The to-date is stored even when it precedes the from-date; only the field is refused.
        if (limit == DateTo && m_limits.deliveryTo < m_limits.deliveryFrom)
            rejectField(QStringLiteral("Limite de Datas Inválido ..."));
        return;
    }
    // An empty customer from-limit means 0. A text that is not an integer is refused by `integer`,
    // which leaves the old value.
    case CustomerFrom:
        if (blank(text))
            m_limits.customerFrom = 0;
        else
            integer(m_limits.customerFrom);
        return;
    case CustomerTo: {
        int to = 0;
        if (!blank(text) && !integer(to))
            return;
        // The customer to-limit must be filled in and not below the from-limit.
        if (blank(text) || to < m_limits.customerFrom)
            return rejectField(QStringLiteral("Limite de Clientes Inválido ..."));
        m_limits.customerTo = to;
        return;
    }
    // The from-article is taken as typed, with no check.
    case ArticleFrom: m_limits.articleFrom = text; return;
    // An empty to-article is refused, and so is one below the from-article in character order:
    // from "B100" and to "A200" are refused.
    case ArticleTo:
        // Character codes, not the collation of the database.
        if (text.isEmpty() || text < m_limits.articleFrom)
            return rejectField(QStringLiteral("LIMITE DE ARTIGOS INVÁLIDO!!!"));
        m_limits.articleTo = text;
        openOrderLines();
        // With no order lines inside the limits, the selection restarts at the order from-limit.
        if (!m_calculation->preselect(m_limits)) {
            messages().beep();
            messages().error(QStringLiteral("NÃO EXISTEM ENCOMENDAS DENTRO DOS LIMITES SELECCIONADOS !!!"));
            EnableEvents();
            focusField(m_edits[OrderFrom]);
            return;
        }
        // The grid is reopened to show the new preselection, and its last row is made current.
        LOGSELENC1->close();
        LOGSELENC1->open();
        BotBegin->setEnabled(true);
        LOGSELENC1->last();
        focusField(DBGrid1);
        return;
    }
}

// The limit order lines are read again for the current order and article limits.
void RequirementsScreen::openOrderLines()
{
    ENCCLIDET->close();
    ENCCLIDET->setParam(QStringLiteral("E1"), m_limits.orderFrom);
    ENCCLIDET->setParam(QStringLiteral("E2"), m_limits.orderTo);
    ENCCLIDET->setParam(QStringLiteral("A1"), m_limits.articleFrom);
    ENCCLIDET->setParam(QStringLiteral("A2"), m_limits.articleTo);
    ENCCLIDET->open();
}

// Emptying the selection also returns to the preselection page and disables processing.
void RequirementsScreen::clearPreselection()
{
    m_calculation->clearSelection();
    LOGSELENC1->close();
    showPages(0, -1);
    BotBegin->setEnabled(false);
}

// `order` (0 to 3) chooses both the look-up's SQL ordering and its column order, the same index as
// the menu item. The chosen order's number goes into the order edit entered last.
void RequirementsScreen::orderLookup(int order)
{
    ENCCLIMAS1->close();
    ENCCLIMAS1->setSql(Data::openOrders(static_cast<Data::OrderLookupOrder>(order)));
    ENCCLIMAS1->open();
    const GridColumn number = gridColumn("ENCNRO", "Enc.Nº", 9), date = gridColumn("DATEMI", "Data Emissão", 10),
                     customer = gridColumn("CLINRO", "Cliente Nº", 9),
                     name = gridColumn("CLINOM", "Nome de Cliente", 30);
    const std::vector<GridColumn> columns[] = {
        {number, date, customer, name}, {name, number, date}, {date, customer, name, number}, {date, name, number}};
    kv::ui::LookupDialog dialog(*ENCCLIMAS1, columns[order], this, QStringLiteral("Localizar"));
    // Cancel in a look-up changes nothing.
    if (dialog.exec() == QDialog::Accepted && !ENCCLIMAS1->isEmpty())
        m_edits[m_lastOrderEdit]->setText(ENCCLIMAS1->value(QStringLiteral("ENCNRO")).toString());
}

// The order lines are opened first when they are closed; the chosen article goes into the article
// edit entered last.
void RequirementsScreen::articleLookup()
{
    if (!ENCCLIDET->isOpen())
        openOrderLines();
    kv::ui::LookupDialog dialog(*ENCCLIDET,
                                {gridColumn("ARTIGO", "Artigo", 16), gridColumn("DESIGNACAO", "Designação", 30)}, this);
    if (dialog.exec() == QDialog::Accepted && !ENCCLIDET->isEmpty())
        m_edits[m_lastArticleEdit]->setText(ENCCLIDET->value(QStringLiteral("ARTIGO")).toString());
}

// ------------------------------------------------------------------ pages

void RequirementsScreen::showPreselectionRow()
{
    // With no current preselection row, only the picture is cleared.
    if (!LOGSELENC1->isOpen() || LOGSELENC1->isEmpty()) {
        showPicture({});
        return;
    }
    const int customer = LOGSELENC1->value(QStringLiteral("CLINRO")).toInt();
    const QString article = LOGSELENC1->value(QStringLiteral("ARTIGO")).toString();
    Label_CliNro->setText(QString::number(customer));
    // A customer number not found shows "CLIENTE INEXISTENTE ..." in place of a name.
    Label_CliNome->setText(Data::customerName(*m_inv, customer).value_or(QStringLiteral("CLIENTE INEXISTENTE ...")));
    showPicture(article);
    ENCCLIDETCONS->close();
    ENCCLIDETCONS->setParam(QStringLiteral("CLINRO"), customer);
    ENCCLIDETCONS->setParam(QStringLiteral("ARTIGO"), article);
    ENCCLIDETCONS->setParam(QStringLiteral("E1"), m_limits.orderFrom);
    ENCCLIDETCONS->setParam(QStringLiteral("E2"), m_limits.orderTo);
    // The upper bound is midnight after `deliveryTo`, so any time on the last delivery day falls
    // before it.
    ENCCLIDETCONS->setParam(QStringLiteral("D1"), QDateTime(m_limits.deliveryFrom, QTime()));
    ENCCLIDETCONS->setParam(QStringLiteral("D2"), QDateTime(m_limits.deliveryTo.addDays(1), QTime()));
    ENCCLIDETCONS->open();
}

void RequirementsScreen::showPicture(const QString& article)
{
    // The first picture of the article is shown, captioned "(01)". An empty article or an empty
    // path shows none.
    const QString path = article.isEmpty()
                             ? QString()
                             : kv::customers::articlePicturePath(m_context.installation(), m_pictureFolder, article, 1);
    if (path.isEmpty()) {
        Picture->setPicture(nullptr);
        PictureCaption->clear();
        return;
    }
    Picture->setImageName(path);
    PictureCaption->setText(QStringLiteral("(01)"));
}

// `processing` -1 leaves the inner notebook's page as it is. `m_switching` keeps the page handlers
// from treating these changes as the user's.
void RequirementsScreen::showPages(int main, int processing)
{
    // A page hidden under the focus would hand it on to the next control, the
    // limit edits among them, whose entry empties the work tables.
    QWidget* focus = QApplication::focusWidget();
    if (focus && PageControl1->isAncestorOf(focus))
        PageControl1->tabBar()->setFocus();
    m_switching = true;
    PageControl1->setCurrentIndex(main);
    if (processing >= 0)
        PageProcessamento->setCurrentIndex(processing);
    m_switching = false;
}

// The processing page stays closed until a calculation has run; before that a click on it returns
// to the preselection.
void RequirementsScreen::mainPageChanged(int index)
{
    if (m_switching)
        return;
    if (index == 1 && !m_processed) {
        showPages(0, -1);
        focusField(DBGrid1);
        return;
    }
    // Entering the processing page always starts at its consumptions.
    if (index == 1) {
        showPages(1, 0);
        focusField(DBGridConsumos);
    }
}

// Opening the supplier orders shows their lines first; opening the documents page builds the
// proposal.
void RequirementsScreen::processingPageChanged(int index)
{
    if (m_switching)
        return;
    if (index == 1)
        PageEncFornecedores->setCurrentIndex(0);
    if (index == 2)
        showProposal();
}

// Without a series for the user, the proposal is not built and the consumptions are shown.
void RequirementsScreen::showProposal()
{
    kv::ui::MessageServiceSink sink;
    if (!SupplierDocuments(*m_app, *m_inv, sink, documentContext())
             .userSeries(m_variant.variant == RequirementVariant::Manufacture)) {
        messages().error(QStringLiteral("UTILIZADOR INEXISTENTE !!!"));
        showPages(1, 0);
        return;
    }
    LOGARTGFORN1->close();
    // The proposal table is refilled with the dataset closed, then reopened to show it.
    m_calculation->propose(m_context.state().WData);
    LOGARTGFORN1->open();
    showPages(1, 2);
    focusField(DBGridArtgForn);
}

// The supplier chain is closed before the calculation rewrites the work tables. Events are
// processed while user input is excluded, so the status text and progress repaint but no click can
// reach the screen mid-calculation. `m_processed` becomes true only once the calculation has
// returned.
void RequirementsScreen::calculateRequirements()
{
    setStatusText(0, QStringLiteral("Necessidades  ..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (Dataset* d : {FRNENCDET, FRNENCMAS, LOGFRNENC, LOGARTIGOS})
        d->close();
    m_calculation->calculate(m_limits,
                             [](int, int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    LOGSELENC1->close();
    LOGSELENC1->open();
    m_processed = true;
    LOGARTIGOS->open();
    for (Dataset* detail : {LOGFRNENC, FRNENCMAS, FRNENCDET})
        detail->open();
    setStatusText(0, {});
}

// `m_processed` is cleared before the calculation, so one that throws leaves the processing page
// locked.
void RequirementsScreen::startProcessing()
{
    // A limit being typed counts once it is left; one it refuses leaves the
    // work tables as they were rather than calculating on the last limits.
    if (refusesToLeaveField())
        return;
    // Quantities typed into the preselection that the database does not take stop the processing.
    if (!kv::ui::writeTyped(*LOGSELENC1))
        return;
    m_processed = false;
    calculateRequirements();
    showPages(1, 0);
    focusField(DBGridConsumos);
}

// ------------------------------------------------------------------ proposal

namespace {

// The editable part of the current proposal row, and back.
ProposalChoice proposalRow(const Dataset& d)
{
    // A row counts as ticked only when `PROCESSAR` is "S".
    return {d.value(QStringLiteral("FORNECEDOR")).toInt(), d.value(QStringLiteral("NOME")).toString(),
            d.value(QStringLiteral("PRECO")).toDouble(),
            d.value(QStringLiteral("PROCESSAR")).toString() == QLatin1String("S")};
}

// The row is put in edit only when it is not already, and is always posted.
void storeProposalRow(Dataset& d, const ProposalChoice& row)
{
    if (d.state() != kv::db::DatasetState::Edit)
        d.edit();
    d.setValue(QStringLiteral("FORNECEDOR"), row.supplier);
    d.setValue(QStringLiteral("NOME"), row.name);
    d.setValue(QStringLiteral("PRECO"), row.price);
    d.setValue(QStringLiteral("PROCESSAR"), row.ticked ? QStringLiteral("S") : QStringLiteral("N"));
    d.post();
}

} // namespace

// The user, the year and the date the supplier documents work with.
DocumentContext RequirementsScreen::documentContext() const
{
    const auto& state = m_context.state();
    return {state.WUtil, state.WAno, state.WData};
}

// `m_fixingProposal` stops the posts below, and the look-ups that call this, from running the
// rules again. The supplier number is looked up only when it is positive. When a rule has a
// message, the focus goes back to the field's column, and to the supplier's when the price was
// refused.
void RequirementsScreen::proposalEdited(const QString& field)
{
    if (m_fixingProposal || !LOGARTGFORN1->isOpen() || LOGARTGFORN1->isEmpty())
        return;
    m_fixingProposal = true;
    ProposalChoice row = proposalRow(*LOGARTGFORN1);
    QString message;
    if (field == QLatin1String("FORNECEDOR")) {
        message = leaveSupplier(row, row.supplier > 0 ? Data::supplierName(*m_inv, row.supplier) : std::nullopt);
        storeProposalRow(*LOGARTGFORN1, row);
    } else if (field == QLatin1String("PRECO")) {
        message = leavePrice(row);
        storeProposalRow(*LOGARTGFORN1, row);
    } else if (field == QLatin1String("DATAENTRG")) {
        kv::ui::MessageServiceSink sink;
        message = SupplierDocuments(*m_app, *m_inv, sink, documentContext())
                      .deliveryDateProblem(LOGARTGFORN1->value(QStringLiteral("DATAENTRG")));
    }
    m_fixingProposal = false;
    if (message.isEmpty())
        return;
    messages().beep();
    messages().error(message);
    // A supplier without a price goes back to the supplier.
    const QString back = field == QLatin1String("PRECO") ? QStringLiteral("FORNECEDOR") : field;
    const auto& columns = DBGridArtgForn->datasetModel()->columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].field == back)
            DBGridArtgForn->setCurrentIndex(
                DBGridArtgForn->model()->index(LOGARTGFORN1->currentRow(), static_cast<int>(c)));
    focusField(DBGridArtgForn);
}

// The chosen price-list entry fills in the supplier, name, price and reference. The discount is
// the tier that matches the row's quantity. A non-zero price is then checked as if it had been
// typed.
void RequirementsScreen::priceListLookup()
{
    if (!LOGARTGFORN1->isOpen() || LOGARTGFORN1->isEmpty())
        return;
    STKARTGFORN->close();
    STKARTGFORN->setParam(QStringLiteral("CODARTG"), LOGARTGFORN1->value(QStringLiteral("ARTIGO")));
    STKARTGFORN->open();
    kv::ui::LookupDialog dialog(*STKARTGFORN,
                                {gridColumn("CODFORN", "Fornecedor Nº", 9), gridColumn("NOME", "Nome", 30)}, this);
    if (dialog.exec() != QDialog::Accepted || STKARTGFORN->isEmpty())
        return;
    auto v = [this](const QString& f) { return STKARTGFORN->value(f).toDouble(); };
    // The base discount and four quantity tiers come from the chosen price-list entry, each tier a
    // quantity with its discount.
    DiscountTiers tiers;
    tiers.baseDiscount = v(QStringLiteral("PRCDESC"));
    for (int i = 0; i < 4; ++i) {
        tiers.quantity[static_cast<std::size_t>(i)] = v(QStringLiteral("DESCQTD%1").arg(i + 1));
        tiers.discount[static_cast<std::size_t>(i)] = v(QStringLiteral("DESCPRCDESC%1").arg(i + 1));
    }
    m_fixingProposal = true;
    ProposalChoice row = proposalRow(*LOGARTGFORN1);
    row.supplier = STKARTGFORN->value(QStringLiteral("CODFORN")).toInt();
    row.name = STKARTGFORN->value(QStringLiteral("NOME")).toString();
    row.price = v(QStringLiteral("PRECO"));
    storeProposalRow(*LOGARTGFORN1, row);
    LOGARTGFORN1->edit();
    LOGARTGFORN1->setValue(QStringLiteral("VOSREF"), STKARTGFORN->value(QStringLiteral("VOSREF")));
    LOGARTGFORN1->setValue(QStringLiteral("DESCTO"),
                           tierDiscount(tiers, LOGARTGFORN1->value(QStringLiteral("QUANTIDADE")).toDouble()));
    LOGARTGFORN1->post();
    m_fixingProposal = false;
    if (row.price != 0)
        proposalEdited(QStringLiteral("PRECO"));
}

// A supplier chosen from the full list changes only the number and the name; the price stays as it
// was.
void RequirementsScreen::supplierLookup(bool byName)
{
    if (!LOGARTGFORN1->isOpen() || LOGARTGFORN1->isEmpty())
        return;
    FORNECEDORES->close();
    FORNECEDORES->setSql(Data::suppliers(byName));
    FORNECEDORES->open();
    const GridColumn code = gridColumn("CODIGO", "Fornecedor", 9), name = gridColumn("NOME", "Nome", 30);
    kv::ui::LookupDialog dialog(
        *FORNECEDORES, byName ? std::vector<GridColumn>{name, code} : std::vector<GridColumn>{code, name}, this);
    if (dialog.exec() != QDialog::Accepted || FORNECEDORES->isEmpty())
        return;
    m_fixingProposal = true;
    ProposalChoice row = proposalRow(*LOGARTGFORN1);
    row.supplier = FORNECEDORES->value(QStringLiteral("CODIGO")).toInt();
    row.name = FORNECEDORES->value(QStringLiteral("NOME")).toString();
    storeProposalRow(*LOGARTGFORN1, row);
    m_fixingProposal = false;
}

// ------------------------------------------------------------------ the document

void RequirementsScreen::editProposalRow()
{
    // The row is put in edit only from browsing, so a row already in edit keeps what was typed.
    if (LOGARTGFORN1->isOpen() && !LOGARTGFORN1->isEmpty() && LOGARTGFORN1->state() == kv::db::DatasetState::Browse)
        LOGARTGFORN1->edit();
}

bool RequirementsScreen::applyProposal() { return kv::ui::writeTyped(*LOGARTGFORN1); }

// Enter steps right across the proposal's columns and wraps from the last to the first: with 8
// columns, column 7 goes to column 0.
bool RequirementsScreen::handleFormKey(QKeyEvent* event)
{
    // In the manufacture variant Enter moves between the proposal's columns.
    if (manufacture() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (QApplication::focusWidget() == DBGridArtgForn
            || DBGridArtgForn->isAncestorOf(QApplication::focusWidget()))) {
        const QModelIndex current = DBGridArtgForn->currentIndex();
        const int next = current.column() + 1 < DBGridArtgForn->model()->columnCount() ? current.column() + 1 : 0;
        DBGridArtgForn->setCurrentIndex(DBGridArtgForn->model()->index(current.row(), next));
        return true;
    }
    return kv::ui::Form::handleFormKey(event);
}

void RequirementsScreen::writeDocuments()
{
    // A field that refuses to be left, or a proposal the database refuses, stops the writing.
    if (refusesToLeaveField() || !applyProposal())
        return;
    if (manufacture()) {
        writeOrders();
        return;
    }
    kv::ui::MessageServiceSink sink;
    SupplierDocuments documents(*m_app, *m_inv, sink, documentContext());
    // When no requisition is written, nothing is printed.
    const std::optional<int> number = documents.writeRequisition();
    if (!number)
        return;
    if (!messages().question(QStringLiteral("Deseja Imprimir ?")))
        return;
    print(*number);
}

// The print queue is emptied before and after, so it holds only this requisition while the report
// renders. The report with colours and sizes or the one with dimensions is chosen by the year's
// setting, and each missing article beeps and is named.
void RequirementsScreen::print(int number)
{
    kv::ui::MessageServiceSink sink;
    SupplierDocuments documents(*m_app, *m_inv, sink, documentContext());
    const QString year = m_context.state().WAno;
    documents.emptyQueue();
    documents.queueRequisition(number);
    setStatusText(0, QStringLiteral("Requisição nº : ") + QString::number(number));
    const RequisitionPrint requisition = RequisitionPrint::read(*m_inv, m_context.state().WUtil, number, year);
    const std::optional<kv::shell::Letterhead> letterhead = kv::shell::Letterhead::read(*m_inv, year);
    const bool coloursAndSizes = Data::printsColoursAndSizes(*m_inv, year);
    const MissingArticle missing{[](const QString& article) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("Artigo Inexistente : ") + article);
    }};
    previewPrint(kv::report::ReportRegistry::program().render(
                     coloursAndSizes ? RequisitionReport::kColoursAndSizes : RequisitionReport::kDimensions,
                     {requisition, letterhead ? &*letterhead : nullptr, &missing}),
                 RequisitionReport::kCaption, this);
    documents.emptyQueue();
    setStatusText(0, {});
    // Back from the print: the new requisition counts as requested.
    calculateRequirements();
    showProposal();
}

// The screen returns to the preselection page as soon as the orders are written. Declining the
// print leaves it there without recalculating. An empty run prints nothing but still recalculates.
void RequirementsScreen::writeOrders()
{
    kv::ui::MessageServiceSink sink;
    SupplierDocuments documents(*m_app, *m_inv, sink, documentContext());
    const PurchaseOrderRun run = documents.writePurchaseOrders();
    showPages(0, -1);
    if (!messages().question(QStringLiteral("Deseja Imprimir ?")))
        return;
    const auto& state = m_context.state();
    documents.emptyQueue();
    if (!run.empty()) {
        documents.queuePurchaseOrders(run);
        setStatusText(0, QStringLiteral("Encomenda nº : ") + QString::number(run.last()));
        const PurchaseOrderPrint orders =
            PurchaseOrderPrint::read(*m_inv, state.WUtil, run.first(), run.last(), state.WAno);
        const std::optional<kv::shell::Letterhead> letterhead = kv::shell::Letterhead::read(*m_inv, state.WAno);
        // The company counts as a training one when `WFicTec` is "F".
        const TrainingCompany company{state.WFicTec == QLatin1String("F")};
        // The preview opens only when there are documents to print.
        if (!orders.documents.empty()) {
            previewPrint(kv::report::ReportRegistry::program().render(
                             PurchaseOrderReport::kKey, {orders, letterhead ? &*letterhead : nullptr, &company}),
                         PurchaseOrderReport::kCaption, this);
        }
        documents.emptyQueue();
        setStatusText(0, {});
    }
    // Back from the print: the new orders count as undelivered supplier quantity.
    calculateRequirements();
    showProposal();
}

} // namespace kv::production
