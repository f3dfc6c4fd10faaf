/*
 * A modal dialog that lists the quotes falling inside range limits (customer, article, salesman,
 * number, date), filtered by origin and ordered by date, article or salesman, and shows the
 * details of the row the cursor rests on. setUpOnActivation reads the year's parameters and resets
 * the limits; leaving the limit fields calls openList through the RangeLimitsBlock's reopen
 * callback. Moving through the grid starts the rest timer, whose timeout runs showCurrentRow. That
 * method reads the summary row by quote number into m_summary and feeds the information labels,
 * values page, stock, classification, customer figures, chart and picture. showGuidance swaps
 * guidance lines and content by whether the list is open and non-empty and whether m_summary holds
 * a row. The buttons approve the current quote, then rebuild order values and reopen the list, or
 * preview its technical sheet or its customer order.
 */
#include "quotes/forms/ApprovalListForm.h"

#include "customers/core/ArticlePictures.h"
#include "quotes/core/ArticleStock.h"
#include "quotes/reading/ChartRows.h"
#include "quotes/core/CustomerOrderPrint.h"
#include "quotes/core/QuotePrintData.h"
#include "quotes/core/QuoteRepository.h"
#include "quotes/forms/ArticleClassificationView.h"
#include "quotes/forms/QuoteValuesPage.h"
#include "quotes/forms/QuoteViewerSteps.h"
#include "customers/forms/SelectionLookups.h"
#include "quotes/print/ChartRowsPie.h"
#include "quotes/print/CustomerOrderReport.h"
#include "quotes/print/InternalQuotePages.h"

#include "platform/ui/Guarded.h"
#include "platform/report/ReportRegistry.h"

#include "customers/partforms/CustomerViews.h"
#include "customers/parts/CustomerOrderValues.h"
#include "imaging/forms/PictureFrame.h"
#include "imaging/forms/PictureBox.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ListTable.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/GlyphButton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegend>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::quotes {

using kv::ui::gridColumn;

// Set as the form's object name in the constructor.
const QString ApprovalListForm::kClassName = QStringLiteral("TORCF032");

namespace {

// A row of the window with a part shown only over a quote (the customer's
// figures, the chart beside the values): while the part is hidden its room
// still counts in the size the row asks for, so that the window opens as wide
// as it will be once the part appears, and neither grows nor moves then; the
// parts shown meanwhile take that room. Only the size asked for: a screen too
// narrow for it still shows the window whole while the part is hidden.
class RoomKeepingRow : public QWidget {
public:
    // buildFichaPage creates one without a parent; the tab widget that receives it adopts it.
    RoomKeepingRow(QWidget* parent = nullptr) : QWidget(parent) {}

    // Only one part is tracked, and a later call replaces it; the part is not owned here. With no
    // part, sizeHint is the plain one.
    void keepRoomFor(QWidget* part) { m_part = part; }

    // Example: own hint 400x300, part hint 250x180, part minimum hint 200x200, no maximum, spacing
    // 6: the part counts as 250x200, and the row asks for 656x300.
    QSize sizeHint() const override
    {
        const QSize own = QWidget::sizeHint();
        // A visible part is already in the layout's own hint, so adding it again would count it
        // twice.
        if (!m_part || !m_part->isHidden())
            return own;
        // The part counts at least at its minimum hint and at most at its maximum size. For the
        // customer views, showEvent sets that maximum width.
        const QSize part = m_part->sizeHint().expandedTo(m_part->minimumSizeHint()).boundedTo(m_part->maximumSize());
        // A negative layout spacing counts as no gap.
        const int gap = layout() ? std::max(0, layout()->spacing()) : 0;
        return {own.width() + part.width() + gap, std::max(own.height(), part.height())};
    }

private:
    QWidget* m_part = nullptr;
};

} // namespace

// m_lookups is built in the initializer list, because buildLimits uses it. m_list must exist
// before buildListPage binds the grid and navigator to it.
ApprovalListForm::ApprovalListForm(kv::shell::FormContext& context, approval::ApprovalOpener openApproval,
                                   QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_openApproval(std::move(openApproval)),
      m_lookups(std::make_unique<kv::customers::SelectionLookups>(context))
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Aprovação de Orçamentos"));
    setModal(true);

    // The list dataset and its rest timer are made before any widget that binds to them.
    m_list = QuoteViewerSteps::summaryList(m_context);
    m_rowRest = QuoteViewerSteps::restTimer(*m_list, this);
    // Rows are read only once the cursor rests, not for every row it passes on the way.
    connect(m_rowRest, &QTimer::timeout, this, &ApprovalListForm::showCurrentRow);

    auto* outer = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    // buildLimits sets m_limits, which the next line adds.
    buildLimits();
    top->addWidget(m_limits);
    top->addWidget(buildChoices());
    // The quote's own details beside the limits, where the room is; the
    // customer's figures get the height of the list beside it.
    top->addWidget(buildDetailNotebook(), 1);
    // A fixed 160x120 picture box that stretches its image, placed inside a captioned frame.
    ML1 = new kv::imaging::PictureBox;
    ML1->setObjectName(QStringLiteral("ML1"));
    ML1->setStretch(true);
    ML1->setFixedSize(160, 120);
    top->addWidget(new kv::imaging::PictureFrame(QStringLiteral("Fotografia"), ML1));
    outer->addLayout(top);

    auto* middleArea = new RoomKeepingRow(body());
    auto* middle = new QHBoxLayout(middleArea);
    middle->setContentsMargins(0, 0, 0, 0);
    // Tab 0 holds the list and tab 1 the technical sheet page. closeList turns back to tab 0.
    NBOrcam = new QTabWidget(body());
    NBOrcam->setObjectName(QStringLiteral("NBOrcam"));
    NBOrcam->addTab(buildListPage(), QStringLiteral("Orçamentos"));
    NBOrcam->addTab(buildFichaPage(), QStringLiteral("Ficha Técnica"));
    middle->addWidget(NBOrcam, 1);
    // The customer views get the invoicing connection and the login's WUtil.
    m_customerViews = new kv::customers::CustomerViews(kv::customers::CustomerViews::Host::ApprovalList,
                                                       m_context.invoicing(), m_context.state().WUtil);
    // The figures take the width their pages' tabs need; the quotes the rest.
    m_customerViews->setSizePolicy(QSizePolicy::Maximum, m_customerViews->sizePolicy().verticalPolicy());
    middle->addWidget(m_customerViews);
    // While the customer's figures are hidden the quotes' notebook has their
    // room, which the window keeps from its opening.
    middleArea->keepRoomFor(m_customerViews);
    outer->addWidget(middleArea, 1);

    // Each button gets an object name, a caption and optionally a tooltip.
    kv::ui::ButtonBar buttons(*this);
    BotAprova =
        buttons.add(QStringLiteral("BotAprova"), QStringLiteral("&Aprovar"), QStringLiteral("Aprovar Orçamento"));
    BitPrint = buttons.add(QStringLiteral("BitPrint"), QStringLiteral("Imprimir"),
                           QStringLiteral("Imprimir Orçamentos Seleccionados"));
    BitPrintEnc = buttons.add(QStringLiteral("BitPrintEnc"), QStringLiteral("&Encomenda"),
                              QStringLiteral("Emitir Ordem de Fabrico"));
    BitTerminar = buttons.add(QStringLiteral("BitTerminar"), QStringLiteral("Terminar"));
    connect(BotAprova, &kv::ui::GlyphButton::clicked, this, &ApprovalListForm::approveSelectedQuote);
    connect(BitPrint, &kv::ui::GlyphButton::clicked, this, &ApprovalListForm::previewTechnicalSheet);
    connect(BitPrintEnc, &kv::ui::GlyphButton::clicked, this, &ApprovalListForm::previewCustomerOrder);
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, [this] { close(); });
    // Turning the outer notebook reads the current row again and reruns the technical sheet's
    // handler for its current tab. The raw materials and the chart therefore follow the row chosen
    // on the list tab.
    connect(NBOrcam, &QTabWidget::currentChanged, this, [this] {
        showCurrentRow();
        showFichaPage(NBFICTEC->currentIndex());
    });
    // The picture keeps its room while the list is closed, so the limits do
    // not move.
    QSizePolicy picturePolicy = ML1->sizePolicy();
    picturePolicy.setRetainSizeWhenHidden(true);
    ML1->setSizePolicy(picturePolicy);
    // The form starts with the list closed: customer figures and picture hidden, guidance lines
    // shown.
    setListShown(false);
}

ApprovalListForm::~ApprovalListForm() = default;

// The maximum width is taken after polishing, so the style and font the form shows are applied.
// RoomKeepingRow then bounds the reserved room by this width.
void ApprovalListForm::showEvent(QShowEvent* event)
{
    // The figures take the width their pages' tabs need, in the font the
    // form shows; the quotes' list the rest, its columns whole.
    m_customerViews->ensurePolished();
    m_customerViews->setMaximumWidth(m_customerViews->minimumSizeHint().width());
    kv::ui::Form::showEvent(event);
}

// ------------------------------------------------------------------ layout

void ApprovalListForm::buildLimits()
{
    using kv::text::RangeLimits;
    // Each limit block takes a key, a caption, the names of its from and to fields, and a width.
    kv::ui::LimitFields customers(QStringLiteral("customers"), QStringLiteral("Do Cliente nº : "),
                                  QStringLiteral("Edit_CliNro1"), QStringLiteral("Edit_CliNro2"), 9);
    m_lookups->customers(customers);
    // Renames the second column of the customers' alphabetic lookup.
    customers.alphabetic.columns[1].title = QStringLiteral("CODIGO");
    kv::ui::LimitFields articles(QStringLiteral("articles"), QStringLiteral("Do Artigo nº : "),
                                 QStringLiteral("Edit_ArtNro1"), QStringLiteral("Edit_ArtNro2"), 16);
    articles.maxLength = 16;
    m_lookups->articles(articles, 40);
    kv::ui::LimitFields salesmen(QStringLiteral("salesmen"), QStringLiteral("Do Vend. nº : "),
                                 QStringLiteral("Edit_VndNro1"), QStringLiteral("Edit_VndNro2"), 8);
    m_lookups->salesmen(salesmen);
    kv::ui::LimitFields numbers(QStringLiteral("numbers"), QStringLiteral("Do Orçam. nº : "),
                                QStringLiteral("Edit_OrcNro1"), QStringLiteral("Edit_OrcNro2"), 9);
    const kv::ui::LimitFields dates = QuoteViewerSteps::dateFields(QStringLiteral("Limite Datas : "));
    const QDate workingDate = QuoteViewerSteps::workingDate(m_context);
    // Two lists of five entries each, in the same order: customers, articles, salesmen, numbers,
    // dates. The date limits take the working date from the context.
    m_limits =
        new kv::ui::RangeLimitsBlock(*this,
                                     {RangeLimits::approvalCustomers(), RangeLimits::articles(),
                                      RangeLimits::salesmen(), RangeLimits::numbers(), RangeLimits::dates(workingDate)},
                                     {customers, articles, salesmen, numbers, dates}, body());
    m_limits->setObjectName(QStringLiteral("RangeLimits"));
    // The status line shows work in progress while openList runs, and is cleared after it.
    m_limits->setReopen([this] {
        setStatusText(0, QStringLiteral("A processar ..."));
        openList();
        setStatusText(0, {});
    });
    m_limits->setDateLookup(m_lookups->calendar());
    QLineEdit* first = m_limits->fromField(QStringLiteral("customers"));
    // Entering the first customer field closes the list, so no rows of the old limits stay on
    // screen while the limits are edited. The status line then shows the lookup keys.
    setEnterHandler(first, [this] {
        closeList();
        setStatusText(0, QStringLiteral("Tecla ... <INS> Procura Numérica ... <CTRL+INS> Procura Alfabética"));
    });
}

QWidget* ApprovalListForm::buildChoices()
{
    auto* panel = new QWidget(body());
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* kind = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Tipo Orçam. : "), panel);
    kind->addWidget(caption);
    Edit_TipOrc = new QComboBox(panel);
    Edit_TipOrc->setObjectName(QStringLiteral("Edit_TipOrc"));
    Edit_TipOrc->addItems({QStringLiteral("Manual"), QStringLiteral("Automático"), QStringLiteral("Ambos")});
    // Index 2 is the third item. It matches Origin::Both at index 2 of the origins array and the
    // origin setUpOnActivation sets.
    Edit_TipOrc->setCurrentIndex(2);
    setCaptionLabel(Edit_TipOrc, caption);
    kind->addWidget(Edit_TipOrc);
    kind->addStretch(1);
    column->addLayout(kind);
    // QComboBox::activated fires only on a user's choice, so the programmatic setCurrentIndex in
    // setUpOnActivation does not reopen the list.
    connect(Edit_TipOrc, &QComboBox::activated, this, [this](int index) {
        using Origin = ConsultationSelection::Origin;
        // Same order as the items above: 0 Manual, 1 Automatic, 2 Both.
        const Origin origins[] = {Origin::Manual, Origin::Automatic, Origin::Both};
        m_selection.origin = origins[index];
        openList();
    });

    auto* box = new QGroupBox(QStringLiteral("Tipo Ordenação"), panel);
    auto* radios = new QVBoxLayout(box);
    // The button group makes the three radios exclusive.
    auto* group = new QButtonGroup(box);
    RadData = new QRadioButton(QStringLiteral("Data"), box);
    RadArtigo = new QRadioButton(QStringLiteral("Artigo"), box);
    RadVendedor = new QRadioButton(QStringLiteral("Vendedor"), box);
    for (QRadioButton* radio : {RadData, RadArtigo, RadVendedor}) {
        group->addButton(radio);
        radios->addWidget(radio);
    }
    RadData->setObjectName(QStringLiteral("RadData"));
    RadArtigo->setObjectName(QStringLiteral("RadArtigo"));
    RadVendedor->setObjectName(QStringLiteral("RadVendedor"));
    // openList reads the order from these radios, and falls back to date when neither of the other
    // two is checked.
    RadData->setChecked(true);
    // The date order reopens the list at once; the other two wait for the next opening.
    connect(RadData, &QRadioButton::clicked, this, [this] { openList(); });
    column->addWidget(box);
    column->addStretch(1);
    return panel;
}

QWidget* ApprovalListForm::buildListPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    DBGrid1 = new kv::ui::DbGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Click 2 Vezes para Imprimir o Orçamento"));
    // A null margin shows an empty cell rather than zero.
    auto percent = [](const QVariant& v) {
        return v.isNull() ? QString() : kv::text::number(v.toDouble(), kv::text::PercentDecimals);
    };
    // The approved price with the year's price decimals, as the quote shows it.
    auto price = [this](const QVariant& v) {
        return v.isNull() ? QString() : kv::text::number(v.toDouble(), m_priceDecimals);
    };
    auto shortDate = [](const QVariant& v) { return v.isNull() ? QString() : kv::text::date(v.toDate()); };
    DBGrid1->setDataset(
        m_list.get(), {gridColumn("CODIGO", "Orc.Nº", 8), gridColumn("DATEMI", "Data", 12, shortDate),
                       gridColumn("CLINRO", "Cli.Nº", 7), gridColumn("NOME", "", 24), gridColumn("VNDNRO", "Vd", 3),
                       gridColumn("NOSREF", "", 14), gridColumn("DESIGN1", "Designação Artigo", 24),
                       gridColumn("MARGEMPRC", "%Marg.", 6, percent), gridColumn("PRECOADJUD", "Prç. Aprov", 9, price),
                       gridColumn("APROVADO", "Sit", 3), gridColumn("MANUAL_AUTO", "", 3)});
    // Activating a row, by double click as the tooltip says, previews the same pages as the print
    // button.
    connect(DBGrid1, &kv::ui::DbGrid::rowActivated, this, [this] { previewTechnicalSheet(); });
    layout->addWidget(DBGrid1, 1);
    // The navigator moves over the same dataset as the grid, so its moves also start the rest
    // timer.
    BotNavig = new kv::ui::DbNavigator(page);
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    BotNavig->setDataset(m_list.get());
    layout->addWidget(BotNavig, 0, Qt::AlignLeft);
    return page;
}

// The quote's information tab: one line per caption, its value labels registered in m_values under
// their object names for showInformation to fill.
QWidget* ApprovalListForm::buildInformationPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    int row = 0;
    // row is captured by reference, so each call takes the next grid row.
    auto line = [&](const char* caption, std::initializer_list<std::pair<const char*, int>> values) {
        QuoteViewerSteps::addValueLine(*grid, row++, caption, values, m_values);
    };
    line("Orçamento Nº : ", {{"Label_OrcNro", 9}});
    line("Data Emissão : ", {{"Label_DatEmi", 10}});
    line("Artigo Nº : ", {{"Label_NosRef", 16}, {"Label_Design1", 40}});
    line("Medidas (CxLxA) : ", {{"Label_Comprim", 8}, {"Label_Largura", 8}, {"Label_Altura", 8}});
    line("Unidade Venda :", {{"Label_UndVnd", 4}});
    line("Família : ", {{"Label_Familia", 20}});
    line("Preço Venda  :", {{"Label_Preco1", 12}});
    line("Preço Aprovado : ", {{"Label_PrecoAdjud", 12}});
    line("Qtd. Aprovada : ", {{"Label_QtdAdjud", 12}});
    // The stretch row under the last line keeps the lines at the top. Column 2 takes the spare
    // width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

// A page of the technical sheet holds its content or, until a quote is
// chosen, the line saying what to do, as the classification's page does.
QWidget* ApprovalListForm::guidedPage(QWidget* content, const char* labelName, const QString& waiting)
{
    auto* page = new QWidget;
    auto* stack = new QStackedLayout(page);
    stack->addWidget(content);
    auto* label = new QLabel(waiting);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setWordWrap(true);
    label->setMargin(6);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stack->addWidget(label);
    m_guides.push_back({stack, label});
    return page;
}

QWidget* ApprovalListForm::buildFichaPage()
{
    // The page reserves the chart's room through RoomKeepingRow while the chart frame is hidden.
    auto* page = new RoomKeepingRow;
    auto* layout = new QHBoxLayout(page);
    NBFICTEC = new QTabWidget(page);
    NBFICTEC->setObjectName(QStringLiteral("NBFICTEC"));
    // The tabs are added in this order: information, classification, raw materials, then the three
    // value tabs. placeValuesPage and showCostChart count the value tabs from BaseCost.
    NBFICTEC->addTab(guidedPage(buildInformationPage(), "Label_IndicacaoInformacao",
                                QStringLiteral("Escolha na lista um orçamento: o seu número, data, artigo, medidas e "
                                               "preços aparecem aqui.")),
                     QStringLiteral("Informação"));
    // The classification view is not wrapped in a guided page. showCurrentRow hands it an empty
    // article when there is nothing to show.
    m_classificationView = new ArticleClassificationView;
    m_classificationView->setObjectName(QStringLiteral("PanelCustom"));
    NBFICTEC->addTab(m_classificationView, QStringLiteral("Classific."));
    m_rawMaterials = new kv::ui::ListTable(QStringLiteral("DBGridFicTec"), {{QStringLiteral("TP"), 3, false},
                                                                            {QStringLiteral("Designação"), 40, false},
                                                                            {QStringLiteral("Consumo"), 12, true},
                                                                            {QStringLiteral("Preço"), 12, true},
                                                                            {QStringLiteral("Valor (I)"), 14, true}});
    m_rawMaterials->setEmptyText(QStringLiteral("Este orçamento não tem linhas de matéria-prima."));
    NBFICTEC->addTab(guidedPage(m_rawMaterials, "Label_IndicacaoFicTecnicas",
                                QStringLiteral("Escolha na lista um orçamento: as matérias-primas dos seus "
                                               "sub-orçamentos aparecem aqui.")),
                     QStringLiteral("Fic.Técnicas"));
    // One values page seen from the three tabs of its figures.
    m_quoteValues = new QuoteValuesPage;
    m_quoteValues->setObjectName(QStringLiteral("PageValores"));
    // The page's own chart is hidden, because DBChart1 beside the notebook shows the chart for the
    // tab in sight.
    m_quoteValues->hideOwnChart();
    const struct {
        const char* caption;
        const char* labelName;
        const char* chart;
    } valuePages[] = {{"Custo Base", "Label_IndicacaoCustoBase", "do custo base"},
                      {"C.Comercial", "Label_IndicacaoCComercial", "do custo comercial"},
                      {"Tot.Encom.", "Label_IndicacaoTotEncom", "do total da encomenda"}};
    for (const auto& valuePage : valuePages) {
        // Each holder is an empty zero-margin column. placeValuesPage moves the single values page
        // into whichever holder is shown.
        auto* holder = new QWidget;
        (new QVBoxLayout(holder))->setContentsMargins(0, 0, 0, 0);
        m_valueHolders.push_back(holder);
        NBFICTEC->addTab(guidedPage(holder, valuePage.labelName,
                                    QStringLiteral("Escolha na lista um orçamento: os seus valores por classe de "
                                                   "custo, nas três quantidades, e o gráfico %1 aparecem aqui.")
                                        .arg(QString::fromUtf8(valuePage.chart))),
                         QString::fromUtf8(valuePage.caption));
    }
    // The values page starts in the first value tab's holder.
    placeValuesPage(BaseCost);
    // Every tab whole, whatever the page shown needs: a quote of one
    // quantity shows one column of figures, and the notebook narrowed to it
    // would cut its last tabs.
    NBFICTEC->setMinimumWidth(NBFICTEC->tabBar()->sizeHint().width()
                              + 2 * NBFICTEC->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    layout->addWidget(NBFICTEC);
    // The pie is filled by showCostChart with the cost slices of the value tab in sight.
    DBChart1 = new ChartRowsPie(page);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    // Up to ten slices: their legend stands under the pie in two columns,
    // each entry whole, so that the pie keeps the chart's width and the
    // percentages of its small slices their room; the values are in the
    // table beside it.
    DBChart1->setLegendUnder(2);
    DBChart1->setLegendValues(false);
    DBChart1->setMinimumSize(220, 200);
    // The frame, not the chart, is what gets shown, hidden and reserved. It starts hidden because
    // no quote is read yet.
    m_chartFrame = DBChart1->inFrame();
    layout->addWidget(m_chartFrame, 1);
    m_chartFrame->hide();
    page->keepRoomFor(m_chartFrame);
    connect(NBFICTEC, &QTabWidget::currentChanged, this, &ApprovalListForm::showFichaPage);
    // The values page and the chart follow the page shown, however it was
    // turned: a value tab never shows empty for want of its handler.
    for (int index = 0; index < NBFICTEC->count(); ++index)
        NBFICTEC->widget(index)->installEventFilter(this);
    return page;
}

QWidget* ApprovalListForm::buildDetailNotebook()
{
    // Tab 0 holds the quote's detail fields; tab 1, the warehouse stock, is the only tab showStock
    // fills.
    NB = new QTabWidget(body());
    NB->setObjectName(QStringLiteral("NB"));
    NB->setUsesScrollButtons(false);
    NB->tabBar()->setElideMode(Qt::ElideNone);
    // The page holds the fields, which the closed list hides.
    auto* detailPage = new QWidget;
    m_detailFields = new QWidget(detailPage);
    // Where the fields stand, until a quote is there to show, a line says
    // what opens the list.
    Label_Indicacao = new QLabel(detailPage);
    Label_Indicacao->setObjectName(QStringLiteral("Label_Indicacao"));
    Label_Indicacao->setWordWrap(true);
    Label_Indicacao->setAlignment(Qt::AlignCenter);
    Label_Indicacao->setMargin(6);
    // showGuidance switches this stack between the fields and Label_Indicacao.
    m_detailPlace = new QStackedLayout(detailPage);
    m_detailPlace->addWidget(m_detailFields);
    m_detailPlace->addWidget(Label_Indicacao);
    auto* grid = new QGridLayout(m_detailFields);
    grid->setVerticalSpacing(2);
    int row = 0;
    auto line = [&](const char* caption, std::initializer_list<std::pair<const char*, int>> values) {
        QuoteViewerSteps::addValueLine(*grid, row++, caption, values, m_values);
    };
    line("Vend. Nº : ", {{"Label_VndNro", 4}, {"Label_VndNome", 28}});
    line("Data Aprov. : ", {{"Label_DatAdjud", 10}});
    line("Val.Aprov. : ", {{"Label_ValorAdjud", 14}});
    line("Observ. : ", {{"Label_Observ1", 34}});
    grid->setRowStretch(row, 1);
    NB->addTab(detailPage, QStringLiteral("Informação Detalhada Orçamento"));

    auto* stock = new QWidget;
    auto* stockLayout = new QVBoxLayout(stock);
    auto* quantity = new QHBoxLayout;
    quantity->addWidget(new QLabel(QStringLiteral("Quantid. : ")));
    // valueLabel registers the quantity label in m_values, as addValueLine does for the other
    // lines.
    quantity->addWidget(QuoteViewerSteps::valueLabel(QStringLiteral("Label_ExiQtd"), 12, m_values));
    // The unit label is registered by hand. showInformation never clears it, and showStock
    // overwrites it with the article's unit.
    auto* unit = new QLabel(QStringLiteral("MLH"));
    unit->setObjectName(QStringLiteral("Label_UnVenda"));
    m_values.insert(unit->objectName(), unit);
    quantity->addWidget(unit);
    quantity->addStretch(1);
    stockLayout->addLayout(quantity);
    auto* panel = new QGroupBox(QStringLiteral("Existência Total do Artigo"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 2, 4, 4);
    m_warehouses = new kv::ui::ListTable(QStringLiteral("DBGridArmazens"), {{QStringLiteral("Arm. Nº"), 4, true},
                                                                            {QStringLiteral("Exist.Qtd."), 14, true},
                                                                            {QStringLiteral("Exist.Valor"), 14, true}});
    // A few warehouses: the notebook stays no taller than the limits beside it.
    m_warehouses->setFixedHeight(m_warehouses->horizontalHeader()->sizeHint().height() * 3);
    panelLayout->addWidget(m_warehouses);
    stockLayout->addWidget(panel, 1);
    NB->addTab(stock, QStringLiteral("Posição em armazens"));
    // Turning to the stock tab reads the stock of m_article. Turning to other tabs does nothing,
    // because showStock returns there.
    connect(NB, &QTabWidget::currentChanged, this, [this] { showStock(); });
    // The notebook does not grow taller than its hint.
    NB->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return NB;
}

// ------------------------------------------------------------------ activation

void ApprovalListForm::setUpOnActivation()
{
    // Nothing is set up when the context refuses activation.
    if (!QuoteViewerSteps::mayActivate(m_context, *this))
        return;
    kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    EnableEvents();
    try {
        bool groupsRead = false;
        // The classification may be empty. showCurrentRow then finds no article and leaves family
        // and sale price blank.
        m_classification = QuoteViewerSteps::readClassification(m_context, groupsRead);
        const auto parameters = QuoteConsultation::viewerParameters(*m_context.invoicing(), state.WAno);
        // Without the year's parameters the form closes at activation, and the rest of the setup
        // does not run.
        if (!parameters)
            return QuoteViewerSteps::closeAtActivation(*this, QStringLiteral("PARAMETROS GERAIS, Inexistentes"));
        // These decimals feed the grid's price column, the labels, the values page and the stock
        // and raw-material tables.
        m_priceDecimals = parameters->priceDecimals;
        m_pictureFolder = parameters->pictureFolder;
        m_quoteValues->setPriceDecimals(m_priceDecimals);
        m_quoteValues->setChartRows(m_context.application(), state.WUtil, QString::fromLatin1(kChartProgram));
        // The selection starts from the login's date defaults, with both origins, matching the
        // combo's third item.
        m_selection = ConsultationSelection::defaults(state.WData);
        m_selection.origin = ConsultationSelection::Origin::Both;
        // The widgets are reset to match m_selection. The combo and the radios are set
        // programmatically, so none of them reopens the list here.
        m_limits->showDefaults();
        // Customers from 0, shown as an empty field.
        m_limits->fromField(QStringLiteral("customers"))->clear();
        Edit_TipOrc->setCurrentIndex(2);
        RadData->setChecked(true);
        // The list opens when the user leaves the second customer or date field.
        focusField(m_limits->fromField(QStringLiteral("customers")));
    } catch (const kv::db::DbError& error) {
        kv::ui::messages().fail(error.fullText());
        // The reject is queued, so it runs after activation has returned rather than inside it.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

void ApprovalListForm::cleanUpOnClose()
{
    // The timer stops first, so no showCurrentRow can run against a closed list.
    m_rowRest->stop();
    m_list->close();
    m_lookups->close();
}

// ------------------------------------------------------------------ the list

void ApprovalListForm::setListShown(bool shown)
{
    m_customerViews->setVisible(shown);
    // The picture's room stays in the layout while it is hidden, because the constructor set
    // retainSizeWhenHidden.
    ML1->setVisible(shown);
    showGuidance();
}

// The detail box says what to do while there is no quote to show: open the
// list, or change limits that hold no quote.
void ApprovalListForm::showGuidance()
{
    // Example: list open with no rows → "no quote within the limits" and the label in the detail
    // box. List closed → the text asking for limits. Open with rows → the fields.
    const bool listed = m_list->isOpen();
    const bool empty = !listed || m_list->isEmpty();
    Label_Indicacao->setText(
        listed ? QStringLiteral("Nenhum orçamento dentro dos limites indicados: altere os limites da selecção.")
               : QStringLiteral("Indique os limites da selecção: a lista de orçamentos abre ao sair do segundo "
                                "campo do cliente ou das datas."));
    m_detailPlace->setCurrentWidget(empty ? static_cast<QWidget*>(Label_Indicacao) : m_detailFields);
    for (const Guide& guide : m_guides)
        guide.stack->setCurrentIndex(m_summary ? 0 : 1);
    showChart();
}

// The chart stands beside the values pages it sums up, and only over a
// quote; elsewhere the page's notebook takes its room.
void ApprovalListForm::showChart()
{
    const int page = NBFICTEC->currentIndex();
    // Shown only while a quote is read and one of the three value tabs is current.
    m_chartFrame->setVisible(m_summary.has_value() && page >= BaseCost && page <= OrderTotal);
}

void ApprovalListForm::closeList()
{
    m_rowRest->stop();
    m_list->close();
    // The summary is reset before setListShown, so showGuidance puts the guidance lines back.
    m_summary.reset();
    setListShown(false);
    // If this changes the tab, currentChanged runs showCurrentRow. With the list closed, the quote
    // number is 0 and nothing is read.
    NBOrcam->setCurrentIndex(0);
}

void ApprovalListForm::openList()
{
    // The limits are copied into m_selection, whose origin the combo handler sets separately.
    QuoteViewerSteps::readLimits(*m_limits, m_selection);
    m_selection.order = RadArtigo->isChecked()     ? ConsultationSelection::Order::Article
                        : RadVendedor->isChecked() ? ConsultationSelection::Order::Salesman
                                                   : ConsultationSelection::Order::Date;
    // The list is shown only when it opened. The call after the block updates the guidance either
    // way, so a failed open still shows the closed-list text.
    kv::ui::guarded([&] {
        QuoteConsultation::open(*m_list, m_selection);
        setListShown(true);
    });
    showGuidance();
}

int ApprovalListForm::currentQuoteNumber() const
{
    // 0 stands for no quote; every caller treats a number of 0 or less as nothing to do.
    if (!m_list->isOpen() || m_list->isEmpty())
        return 0;
    // The code is read as 64-bit and narrowed to int. A null value gives 0.
    return static_cast<int>(m_list->value(QStringLiteral("CODIGO")).toLongLong());
}

// Read by key once the cursor rests: the summary row, the article with its
// classification and stock, and the customer's figures when the customer
// is another. Nothing of the row passed before stays.
void ApprovalListForm::showCurrentRow()
{
    m_rowRest->stop();
    const int number = currentQuoteNumber();
    ClassifiedArticle article;
    const bool done = kv::ui::guarded([&] {
        // No quote gives no summary and no query.
        m_summary = number > 0 ? QuoteRepository(*m_context.application()).row(number, 99) : std::nullopt;
        if (m_summary && m_classification)
            article = m_classification->article(m_summary->text(QStringLiteral("NOSREF")));
        m_article = article.found ? article.code : QString();
        const int customer = m_summary ? static_cast<int>(m_summary->integer(QStringLiteral("CLINRO"))) : 0;
        // The customer figures are read only when the customer changes, so consecutive quotes of
        // one customer do not read them again. No quote counts as customer 0.
        if (customer != m_customer) {
            m_customer = customer;
            m_customerViews->showCustomer(customer);
        }
        showInformation(m_summary, article);
        m_quoteValues->showValues(m_summary);
        showStock();
    });
    if (!done) {
        // The row could not be read (the server lost): the cursor stands on
        // it, so nothing of the quote read before may stay in its place. The
        // customer's figures are read again at the next row that can be read.
        m_summary.reset();
        m_article.clear();
        // -1 differs from every customer number and from 0, so the next row read shows its
        // customer's figures again.
        m_customer = -1;
        m_customerViews->hide();
        showInformation(std::nullopt, {});
        m_quoteValues->showValues(std::nullopt);
        m_classificationView->showArticle({});
        m_warehouses->setRows({});
        // The stock tab's quantity is cleared directly, because showStock would return early when
        // its tab is not current.
        m_values.value(QStringLiteral("Label_ExiQtd"))->clear();
        ML1->setImageName(QString());
        showGuidance();
        return;
    }
    // After a good read, the figures are visible exactly while the list is open.
    m_customerViews->setVisible(m_list->isOpen());
    showGuidance();
    // The pie of a value page in sight is refilled with the row, or it would
    // go on showing the quote read before beside this one's values.
    const int page = NBFICTEC->currentIndex();
    // NBFICTEC's parent is the technical sheet page, so this checks that the outer notebook shows
    // that page. Set = tab − BaseCost + 1, giving 1 to 3.
    if (NBOrcam->currentWidget() == NBFICTEC->parentWidget() && page >= BaseCost && page <= OrderTotal)
        showCostChart(page - BaseCost + 1);
    m_classificationView->showArticle(article);
    const QString picture = m_summary ? kv::customers::articlePicturePath(m_context.installation(), m_pictureFolder,
                                                                          m_summary->text(QStringLiteral("NOSREF")), 1)
                                      : QString();
    // The picture is cleared first, so a quote with no picture path shows an empty box, not the
    // previous article's picture.
    ML1->setImageName(QString());
    if (!picture.isEmpty())
        ML1->setImageName(picture);
}

void ApprovalListForm::showInformation(const std::optional<QuoteRow>& quote, const ClassifiedArticle& article)
{
    // Every registered label is cleared except the unit label, which belongs to the stock tab.
    for (QLabel* label : m_values)
        if (label->objectName() != QLatin1String("Label_UnVenda"))
            label->clear();
    if (!quote)
        return;
    const QuoteRow& q = *quote;
    auto set = [this](const char* name, const QString& text) {
        m_values.value(QString::fromLatin1(name))->setText(text);
    };
    set("Label_OrcNro", QString::number(q.quoteNumber()));
    set("Label_DatEmi", kv::text::date(q.value(QStringLiteral("DATEMI")).toDate()));
    set("Label_NosRef", q.text(QStringLiteral("NOSREF")));
    set("Label_Design1", q.text(QStringLiteral("DESIGN1")));
    set("Label_Comprim", QuoteViewerSteps::plainNumber(q.value(QStringLiteral("COMPRIM"))));
    set("Label_Largura", QuoteViewerSteps::plainNumber(q.value(QStringLiteral("LARGURA"))));
    set("Label_Altura", QuoteViewerSteps::plainNumber(q.value(QStringLiteral("ALTURA"))));
    set("Label_UndVnd", q.text(QStringLiteral("UNDVND")));
    // A null approved price shows empty rather than zero.
    const QVariant approvedPrice = q.value(QStringLiteral("PRECOADJUD"));
    set("Label_PrecoAdjud", approvedPrice.isNull()
                                ? QString()
                                : QuoteViewerSteps::unitPriceText(approvedPrice.toDouble(), m_priceDecimals));
    set("Label_QtdAdjud", QuoteViewerSteps::quantityText(q.value(QStringLiteral("QTDADJUD"))));
    set("Label_VndNro", q.text(QStringLiteral("VNDNRO")));
    set("Label_VndNome", QuoteConsultation::salesmanName(*m_context.invoicing(), q.integer(QStringLiteral("VNDNRO"))));
    // An invalid or null approval date shows empty.
    const QDate approved = q.value(QStringLiteral("DATADJUD")).toDate();
    set("Label_DatAdjud", approved.isValid() ? kv::text::date(approved) : QString());
    // The approved value as every other amount of the approval reads: grouped, to the cent.
    set("Label_ValorAdjud", QuoteViewerSteps::moneyText(q.value(QStringLiteral("VALORADJUD")), m_priceDecimals));
    set("Label_Observ1", q.text(QStringLiteral("OBSERV1")));
    // Family and sale price come from the classified article. With no article found they stay
    // cleared.
    if (article.found) {
        set("Label_Familia", article.family);
        set("Label_Preco1", QuoteViewerSteps::unitPriceText(article.price, m_priceDecimals));
    }
}

// ShowExistQtd: only while its page is shown. An article that is not in the
// file shows no stock, never the previous article's.
void ApprovalListForm::showStock()
{
    // Tab 1 is the warehouse stock tab. NB's handler calls this again when that tab is turned to.
    if (NB->currentIndex() != 1)
        return;
    // Cleared before the read, so an article not found or a failed read leaves the stock empty.
    m_values.value(QStringLiteral("Label_ExiQtd"))->clear();
    m_warehouses->setRows({});
    kv::ui::guarded([&] {
        const ArticleStock stock = ArticleStock::read(*m_context.invoicing(), m_article, m_context.state().WAno);
        if (!stock.found)
            return;
        // Total quantity with 2 decimals, each warehouse's quantity with 4, values with the price
        // decimals.
        m_values.value(QStringLiteral("Label_ExiQtd"))->setText(kv::text::number(stock.quantity, 2));
        m_values.value(QStringLiteral("Label_UnVenda"))->setText(stock.unit);
        QList<QStringList> rows;
        for (const WarehouseStock& w : stock.warehouses)
            rows.push_back({QString::number(w.warehouse), kv::text::number(w.quantity, 4),
                            kv::text::number(w.value, m_priceDecimals)});
        m_warehouses->setRows(rows);
    });
}

void ApprovalListForm::showRawMaterials()
{
    // Cleared first, so with no quote the table shows none of the previous quote's lines.
    m_rawMaterials->setRows({});
    const int number = currentQuoteNumber();
    if (number <= 0)
        return;
    kv::ui::guarded([&] {
        QList<QStringList> rows;
        // Raw-material lines of the current quote: consumption with 4 decimals, price with the
        // price decimals, value as money.
        for (const RawMaterialLine& line : QuoteConsultation::rawMaterialLines(*m_context.application(), number))
            rows.push_back({line.costType, line.designation, kv::text::number(line.consumption, 4),
                            kv::text::number(line.price, m_priceDecimals),
                            kv::text::money(line.value, m_priceDecimals)});
        m_rawMaterials->setRows(rows);
    });
}

void ApprovalListForm::showCostChart(int set)
{
    // No quote leaves the pie as it stands. showChart hides its frame in that case.
    if (!m_summary)
        return;
    kv::ui::guarded([&] {
        ChartRows rows(*m_context.application(), ChartRows::Table::Saldos1, m_context.state().WUtil,
                       QString::fromLatin1(kChartProgram));
        // The chart rows of the login's WUtil and kChartProgram are replaced with the cost slices
        // of the given set, taken from m_summary.
        rows.replace(ChartRows::costSlices(set, *m_summary), 2);
        DBChart1->showRows(rows);
    });
}

// Example: turning to CommercialCost moves the values page into the second holder and fills the
// pie with set CommercialCost − BaseCost + 1 = 2.
void ApprovalListForm::showFichaPage(int index)
{
    switch (index) {
    case TechnicalSheets: showRawMaterials(); break;
    case BaseCost:
    case CommercialCost:
    case OrderTotal:
        placeValuesPage(index);
        showCostChart(index - BaseCost + 1);
        break;
    default: break;
    }
    // Runs for every tab, so the chart frame hides when a non-value tab is turned to.
    showChart();
}

// The three tabs show the one values page.
void ApprovalListForm::placeValuesPage(int index)
{
    // Called only with one of the three value tabs, so index − BaseCost is 0, 1 or 2.
    QWidget* page = m_valueHolders[static_cast<std::size_t>(index - BaseCost)];
    if (m_quoteValues->parentWidget() != page) {
        // At its own width: the figures stay by their captions, the chart beside them.
        static_cast<QBoxLayout*>(page->layout())->addWidget(m_quoteValues, 0, Qt::AlignLeft);
        // The reparented page is made visible in its new holder.
        m_quoteValues->show();
    }
}

bool ApprovalListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // indexOf gives −1 for any widget that is not a page of NBFICTEC, and nothing is done for
        // it.
        const int index = NBFICTEC->indexOf(qobject_cast<QWidget*>(watched));
        if (index >= BaseCost && index <= OrderTotal)
            placeValuesPage(index);
        if (index >= 0)
            showChart();
    }
    // The event is always passed on, so the page still shows.
    return kv::ui::Form::eventFilter(watched, event);
}

// ------------------------------------------------------------------ approval

void ApprovalListForm::approveSelectedQuote()
{
    const int number = currentQuoteNumber();
    // With no quote on the list, nothing happens.
    if (number <= 0)
        return;
    // The cursor is placed on the quote by its code. If it is not found, the user hears a beep and
    // sees the number.
    if (!m_list->locate(QStringLiteral("CODIGO"), number)) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("Orçamento Inexistente ... ") + QString::number(number));
        return;
    }
    std::optional<approval::ApprovalOutcome> outcome;
    // With no opener set, outcome stays empty and the approval has no effect here.
    kv::ui::guarded([&] {
        if (m_openApproval)
            outcome = m_openApproval(approval::ApprovalContext::read(*m_context.application(), number, m_priceDecimals),
                                     this);
    });
    // Only a completed approval rebuilds the monthly order values.
    if (outcome)
        rebuildOrderValues();
    // The list is reopened with the same selection whatever the outcome, so it reflects any
    // changed state. The cursor then goes to its last row.
    openList();
    // A list that could not be read again has said why; there is no row to go to.
    if (m_list->isOpen())
        kv::ui::guarded([&] { m_list->last(); });
    // Focus returns to the grid in every case after the list is reopened.
    focusField(DBGrid1);
}

// CreateEncValores: on its own, after the approval's own commit.
void ApprovalListForm::rebuildOrderValues()
{
    // The status line shows while the monthly values of WUtil for the year are rebuilt, and is
    // cleared after.
    setStatusText(0, QStringLiteral("Verificação de valores totais em curso ... Aguarde p/favor ..."));
    kv::ui::guarded([&] {
        kv::customers::CustomerOrderValues::rebuildMonthly(*m_context.invoicing(), m_context.state().WUtil,
                                                           m_context.state().WAno);
    });
    setStatusText(0, {});
}

// ------------------------------------------------------------------ prints

void ApprovalListForm::previewTechnicalSheet()
{
    const int number = currentQuoteNumber();
    if (number <= 0)
        return;
    // The inputs carry the price decimals and the company name to every page previewed.
    InternalPrintInputs inputs;
    inputs.priceDecimals = m_priceDecimals;
    inputs.companyName = m_context.companyName();
    kv::ui::guarded([&] {
        // The print data is loaded once and used for all three pages.
        const QuotePrintData quote =
            QuotePrintData::load(*m_context.application(), m_context.invoicing().get(), number);
        const QString prefix = QStringLiteral("TORCFPR032");
        // Pages are previewed in order: technical sheet, cost lines, then totals.
        InternalQuotePages::preview(prefix, InternalPage::TechnicalSheet, {quote, inputs}, this);
        InternalQuotePages::preview(prefix, InternalPage::CostLines, {quote, inputs}, this);
        // With a summary, the chart rows are replaced with the set 1 cost slices before the totals
        // page is previewed.
        if (quote.summary) {
            ChartRows rows(*m_context.application(), ChartRows::Table::Saldos1, m_context.state().WUtil,
                           QString::fromLatin1(kChartProgram));
            rows.replace(ChartRows::costSlices(1, *quote.summary), 2);
        }
        // Only the totals page is previewed with approved set to true.
        inputs.approved = true;
        InternalQuotePages::preview(prefix, InternalPage::Totals, {quote, inputs}, this);
    });
}

void ApprovalListForm::previewCustomerOrder()
{
    const int number = currentQuoteNumber();
    if (number <= 0)
        return;
    kv::ui::guarded([&] {
        const std::optional<QuoteRow> summary = QuoteRepository(*m_context.application()).row(number, 99);
        // The quote's order number; a quote without one, or a null summary, prints nothing.
        const qint64 order = summary ? summary->integer(QStringLiteral("ENCNRO")) : 0;
        if (order == 0)
            return;
        setStatusText(0, {});
        kv::db::Connection& invoicing = *m_context.invoicing();
        const kv::shell::LoginState& state = m_context.state();
        // Without the year's parameters nothing is printed, and nothing said.
        if (!QuoteConsultation::viewerParameters(invoicing, state.WAno))
            return;
        // An order that cannot be loaded for the year prints nothing.
        const std::optional<CustomerOrderPrint> printed = CustomerOrderPrint::load(invoicing, order, state.WAno);
        if (!printed)
            return;
        // The print run is prepared for WUtil before the queue is read.
        CustomerOrderPrint::prepareRun(invoicing, state.WUtil, *printed, state.WAno,
                                       QString::fromLatin1(kChartProgram));
        // The report runs over the queue, which holds this one order.
        for (const qint64 queued : CustomerOrderPrint::queued(invoicing, state.WUtil))
            if (queued == printed->number)
                kv::report::ReportRegistry::program().preview(
                    CustomerOrderReport::kKey, *printed,
                    kv::report::ReportContext().withText(QStringLiteral("empresa"), m_context.companyName()), this,
                    [](const QString& text) { kv::ui::messages().fail(text); });
        setStatusText(0, {});
    });
}

} // namespace kv::quotes
