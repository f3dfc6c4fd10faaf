/*
 * Holds the approval form of one quote. The upper panel shows the quoted quantities, the approved
 * quantity and price, the repeat choice, the delivery address and the customer's earlier orders of
 * the article. The order panel holds the series, order number, customer reference, order date and
 * the delivery rows. Activation finishes pending two-database work, then builds the QuoteApproval,
 * cost tables and earlier-orders dataset, and closes the form when counters or commercial
 * parameters are missing. Field exit handlers check each value as it is left, keeping m_plan in
 * step with the approved and delivery quantities, and m_deliveriesInUse limits which delivery rows
 * are checked. confirm leaves the current field, hands over a missing article or customer, checks
 * the deliveries, then prepares and saves through the two-database work and maps each save status
 * to accept, reject or a new number.
 */
#include "quotes/approval/forms/QuoteApprovalForm.h"
#include "platform/ui/PendingWorkMessages.h"

#include "quotes/approval/core/OrderCalendar.h"
#include "quotes/approval/core/QuoteApproval.h"

#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/GlyphButton.h"
#include "shell/FormContext.h"
#include "shell/ShellDataModules.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::quotes::approval {

namespace {

// This is what a cleared date field holds: the mask's slashes with blanks in every digit place.
// dateFieldEmpty reads that as empty.
const QString EmptyDate = QStringLiteral("  /  /    ");

// In Qt's input-mask notation, the day and month digits are optional (9), the four year digits are
// required (0), and blanks are shown as '_'.
const QString DateMask = QStringLiteral("99/99/0000;_");

// Makes a named line edit sized for `characters` characters. A maxLength of 0 leaves Qt's own
// limit in place.
QLineEdit* edit(QWidget* parent, const QString& name, int characters, int maxLength = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    kv::ui::setFieldWidth(e, characters);
    return e;
}

// Vertical centring is always added to the horizontal alignment given.
QLabel* valueLabel(QWidget* parent, const QString& name, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(alignment | Qt::AlignVCenter);
    return l;
}

QString plainNumber(double value) { return kv::text::plain(value); }

// A date field counts as empty when only spaces remain after its slashes and blank marks are taken
// out. "  /  /    " leaves nothing and is empty; "12/__/____" leaves "12" and is not.
bool dateFieldEmpty(const QLineEdit* field)
{
    QString text = field->text();
    text.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return text.trimmed().isEmpty();
}

// An empty field gives nothing without reaching parseDate, so the callers can tell an empty date
// from a filled one that does not parse.
std::optional<QDate> dateOf(const QLineEdit* field)
{
    if (dateFieldEmpty(field))
        return std::nullopt;
    return kv::text::parseDate(field->text());
}

} // namespace

// Builds both panels into the form body and adds the Terminar button. The tab order is then
// chained from the delivery address, through the approved values and order fields, to each
// delivery's date and quantity. Nothing is read from the databases here.
QuoteApprovalForm::QuoteApprovalForm(kv::shell::FormContext& context, ApprovalHandOver handOver, ApprovalContext quote,
                                     QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_handOver(std::move(handOver)), m_quote(std::move(quote))
{
    setObjectName(QStringLiteral("ORCF032A"));
    setWindowTitle(QStringLiteral("Aprovação de Orçamentos"));
    auto* layout = new QVBoxLayout(body());
    auto* upper = new QWidget(body());
    buildUpperPanel(upper);
    layout->addWidget(upper);
    auto* order = new QGroupBox(QStringLiteral("Criação de Encomendas"), body());
    buildOrderPanel(order);
    layout->addWidget(order);

    // Terminar rejects without writing anything. m_outcome is set only by an approved save in
    // confirm.
    BitTerminar = kv::ui::ButtonBar(*this).add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, &QDialog::reject);

    setTabOrder(Edit_Morada1, Edit_Morada2);
    setTabOrder(Edit_Morada2, Edit_CodPostal);
    setTabOrder(Edit_CodPostal, Edit_Reaprova);
    setTabOrder(Edit_Reaprova, Edit_QtdAdjud);
    setTabOrder(Edit_QtdAdjud, Edit_PrecoAdjud);
    setTabOrder(Edit_PrecoAdjud, RadRepetir);
    setTabOrder(RadRepetir, RadAlterar);
    setTabOrder(RadAlterar, Edit_Serie);
    setTabOrder(Edit_Serie, Edit_EncNro);
    setTabOrder(Edit_EncNro, Edit_VosEnc);
    setTabOrder(Edit_VosEnc, Edit_DatEnc);
    // The delivery rows join the chain after the order date, row by row, each date before its
    // quantity.
    QWidget* previous = Edit_DatEnc;
    for (int i = 0; i < kDeliveries; ++i) {
        setTabOrder(previous, Edit_PrzEnt[i]);
        setTabOrder(Edit_PrzEnt[i], Edit_QtdEnc[i]);
        previous = Edit_QtdEnc[i];
    }
}

QuoteApprovalForm::~QuoteApprovalForm() = default;

void QuoteApprovalForm::buildUpperPanel(QWidget* panel)
{
    auto* upper = new QVBoxLayout(panel);
    upper->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    upper->addLayout(top);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    const auto caption = [panel](const QString& text) { return new QLabel(text, panel); };
    LabelOrcNro = valueLabel(panel, QStringLiteral("LabelOrcNro"));
    LabelDatEmi = valueLabel(panel, QStringLiteral("LabelDatEmi"));
    LabelCliNro = valueLabel(panel, QStringLiteral("LabelCliNro"));
    LabelCliNome = valueLabel(panel, QStringLiteral("LabelCliNome"));
    LabelArtNro = valueLabel(panel, QStringLiteral("LabelArtNro"));
    LabelArtDes = valueLabel(panel, QStringLiteral("LabelArtDes"));
    grid->addWidget(caption(QStringLiteral("Orçamento Nº : ")), 0, 0);
    grid->addWidget(LabelOrcNro, 0, 1);
    grid->addWidget(caption(QStringLiteral("Data Emissão : ")), 0, 2);
    grid->addWidget(LabelDatEmi, 0, 3, 1, 2);
    grid->addWidget(caption(QStringLiteral("Cliente Nº : ")), 1, 0);
    grid->addWidget(LabelCliNro, 1, 1);
    grid->addWidget(LabelCliNome, 1, 2, 1, 4);
    grid->addWidget(caption(QStringLiteral("Artigo Nº : ")), 2, 0);
    grid->addWidget(LabelArtNro, 2, 1);
    grid->addWidget(LabelArtDes, 2, 2, 1, 4);

    // The three quoted quantities above the approved one.
    const QStringList titles = {QStringLiteral("Qtd"), QStringLiteral("Preço Cli."), QStringLiteral("Marg.Valor"),
                                QStringLiteral("Mrg%")};
    for (int c = 0; c < titles.size(); ++c)
        grid->addWidget(caption(titles[c]), 3, c + 1, Qt::AlignRight);
    const QStringList rows = {QStringLiteral("Qtd I : "), QStringLiteral("Qtd II : "), QStringLiteral("Qtd III : ")};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        Label_QtdCaption[i] = caption(rows[i]);
        Label_QtdCaption[i]->setObjectName(QStringLiteral("Label_QtdCaption") + n);
        grid->addWidget(Label_QtdCaption[i], i + 4, 0);
        Label_Qtd[i] = valueLabel(panel, QStringLiteral("Label_Qtd") + n, Qt::AlignRight);
        Label_Preco[i] = valueLabel(panel, QStringLiteral("Label_Preco") + n, Qt::AlignRight);
        Label_MargemValor[i] = valueLabel(panel, QStringLiteral("Label_MargemValor") + n, Qt::AlignRight);
        Label_MargemPrc[i] = valueLabel(panel, QStringLiteral("Label_MargemPrc") + n, Qt::AlignRight);
        grid->addWidget(Label_Qtd[i], i + 4, 1);
        grid->addWidget(Label_Preco[i], i + 4, 2);
        grid->addWidget(Label_MargemValor[i], i + 4, 3);
        grid->addWidget(Label_MargemPrc[i], i + 4, 4);
    }
    auto* approvedCaption = caption(QStringLiteral("Aprovado : "));
    Edit_QtdAdjud = edit(panel, QStringLiteral("Edit_QtdAdjud"), 12);
    Edit_PrecoAdjud = edit(panel, QStringLiteral("Edit_PrecoAdjud"), 12);
    // The approval's margin % in a box under the quoted ones, its "%" right
    // after it: empty until the price is left, it is still seen as a value.
    Label_MargemFinal = valueLabel(panel, QStringLiteral("Label_MargemFinal"), Qt::AlignRight);
    kv::ui::setValueBox(Label_MargemFinal, Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "-100,0" plus the frame on both sides and a small margin, so the box keeps
    // its size while it is still empty.
    Label_MargemFinal->setMinimumWidth(Label_MargemFinal->fontMetrics().horizontalAdvance(QStringLiteral("-100,0"))
                                       + 2 * Label_MargemFinal->frameWidth() + 6);
    grid->addWidget(approvedCaption, 7, 0);
    grid->addWidget(Edit_QtdAdjud, 7, 1, Qt::AlignRight);
    grid->addWidget(Edit_PrecoAdjud, 7, 2, Qt::AlignRight);
    grid->addWidget(Label_MargemFinal, 7, 4);
    grid->addWidget(caption(QStringLiteral("%")), 7, 5, Qt::AlignLeft);
    setCaptionLabel(Edit_QtdAdjud, approvedCaption);
    setCaptionLabel(Edit_PrecoAdjud, approvedCaption);

    auto* side = new QVBoxLayout;
    top->addSpacing(12);
    top->addLayout(side);
    auto* repeatRow = new QHBoxLayout;
    auto* repeatCaption = caption(QStringLiteral("Reaprov. (S/N) : "));
    // Takes one character. It is checked on leaving, and findPreviousOrders presets it from
    // whether earlier orders exist.
    Edit_Reaprova = edit(panel, QStringLiteral("Edit_Reaprova"), 2, 1);
    setCaptionLabel(Edit_Reaprova, repeatCaption);
    repeatRow->addWidget(repeatCaption);
    repeatRow->addWidget(Edit_Reaprova);
    repeatRow->addStretch(1);
    side->addLayout(repeatRow);
    auto* repeats = new QGroupBox(QStringLiteral("Repetições "), panel);
    auto* repeatsLayout = new QHBoxLayout(repeats);
    RadRepetir = new QRadioButton(QStringLiteral("S/ Alteração "), repeats);
    RadRepetir->setObjectName(QStringLiteral("RadRepetir"));
    RadAlterar = new QRadioButton(QStringLiteral("C/ Alteração "), repeats);
    RadAlterar->setObjectName(QStringLiteral("RadAlterar"));
    // An unchanged repeat is the default. input() passes this choice on as unchangedRepeat,
    // whatever the S/N field says.
    RadRepetir->setChecked(true);
    repeatsLayout->addWidget(RadRepetir);
    repeatsLayout->addWidget(RadAlterar);
    side->addWidget(repeats);

    auto* delivery = new QGroupBox(QStringLiteral("Local de Entrega"), panel);
    auto* deliveryGrid = new QGridLayout(delivery);
    auto* addressCaption = new QLabel(QStringLiteral("Morada : "), delivery);
    Edit_Morada1 = edit(delivery, QStringLiteral("Edit_Morada1"), 30, 30);
    Edit_Morada2 = edit(delivery, QStringLiteral("Edit_Morada2"), 30, 30);
    auto* postalCaption = new QLabel(QStringLiteral("Cód.Postal :"), delivery);
    Edit_CodPostal = edit(delivery, QStringLiteral("Edit_CodPostal"), 8, 8);
    Edit_LDLocalidade = edit(delivery, QStringLiteral("Edit_LDLocalidade"), 30, 30);
    // The locality is only filled from the postal code, either on leaving the code or through the
    // lookup. That is why it is read-only and out of the tab chain.
    Edit_LDLocalidade->setReadOnly(true);
    Edit_LDLocalidade->setFocusPolicy(Qt::NoFocus);
    setCaptionLabel(Edit_Morada1, addressCaption);
    setCaptionLabel(Edit_Morada2, addressCaption);
    setCaptionLabel(Edit_CodPostal, postalCaption);
    setKeyHint(Edit_CodPostal, QStringLiteral("Ins - Procurar"));
    // Insert, or the field's context menu, opens the postal code lookup. WidgetShortcut keeps the
    // key bound to this field alone.
    auto* find = new QAction(QStringLiteral("&Procurar"), Edit_CodPostal);
    find->setShortcut(QKeySequence(Qt::Key_Insert));
    find->setShortcutContext(Qt::WidgetShortcut);
    Edit_CodPostal->addAction(find);
    Edit_CodPostal->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(find, &QAction::triggered, this, &QuoteApprovalForm::findPostalCode);
    deliveryGrid->addWidget(addressCaption, 0, 0);
    deliveryGrid->addWidget(Edit_Morada1, 0, 1, 1, 2, Qt::AlignLeft);
    deliveryGrid->addWidget(Edit_Morada2, 1, 1, 1, 2, Qt::AlignLeft);
    deliveryGrid->addWidget(postalCaption, 2, 0);
    deliveryGrid->addWidget(Edit_CodPostal, 2, 1, Qt::AlignLeft);
    deliveryGrid->addWidget(Edit_LDLocalidade, 3, 1, 1, 2, Qt::AlignLeft);
    side->addWidget(delivery);
    side->addStretch(1);

    // The customer's earlier orders of the article.
    auto* earlier = new QGroupBox(QStringLiteral("Encomendas Anteriores do artigo"), panel);
    earlier->setObjectName(QStringLiteral("LabelEncome"));
    LabelEncome = earlier;
    auto* earlierLayout = new QHBoxLayout(earlier);
    DBGrid1 = new kv::ui::DbGrid(earlier);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // At most eight text lines high, so a long order history does not grow the panel.
    DBGrid1->setMaximumHeight(DBGrid1->fontMetrics().height() * 8);
    BotNavig = new kv::ui::DbNavigator(earlier);
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    earlierLayout->addWidget(DBGrid1, 1);
    earlierLayout->addWidget(BotNavig, 0, Qt::AlignBottom);
    upper->addWidget(earlier);

    // Only an upper-case S or N is accepted. Any other text, empty text included, is rejected with
    // the message.
    setExitHandler(Edit_Reaprova, [this] {
        const QString text = Edit_Reaprova->text();
        if (text != QLatin1String("S") && text != QLatin1String("N"))
            rejectField(QStringLiteral("Digite <S> ou <N> !!"));
    });
    // A quantity above 0 becomes the plan's approved total and is copied, as typed, into the first
    // delivery's quantity. One delivery then takes all of it until the user splits it. A quantity
    // of 0 or below is rejected and the plan is not touched.
    setExitHandler(Edit_QtdAdjud, [this] {
        const double quantity = fieldNumber(Edit_QtdAdjud->text());
        if (quantity <= 0) {
            rejectField(QStringLiteral("É obrigatório inserir a Qtd. aprovada ..."));
            return;
        }
        m_plan.setApproved(quantity);
        Edit_QtdEnc[0]->setText(Edit_QtdAdjud->text().trimmed());
    });
    // Leaving the price works the margin out again; see recalculate.
    setExitHandler(Edit_PrecoAdjud, [this] { recalculate(); });
    setExitHandler(Edit_CodPostal, [this] { postalCodeLeft(); });
}

void QuoteApprovalForm::buildOrderPanel(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    const auto captioned = [this, panel, grid](const QString& text, QLineEdit* field, int row, int column) {
        auto* label = new QLabel(text, panel);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
        setCaptionLabel(field, label);
    };
    Edit_Serie = edit(panel, QStringLiteral("Edit_Serie"), 2, 1);
    Edit_EncNro = edit(panel, QStringLiteral("Edit_EncNro"), 9);
    Edit_VosEnc = edit(panel, QStringLiteral("Edit_VosEnc"), 15, 15);
    Edit_DatEnc = edit(panel, QStringLiteral("Edit_DatEnc"), 10);
    Edit_DatEnc->setInputMask(DateMask);
    captioned(QStringLiteral("Série Nº : "), Edit_Serie, 0, 0);
    captioned(QStringLiteral("N/Encom.nº : "), Edit_EncNro, 1, 0);
    captioned(QStringLiteral("V/Encom. Nº : "), Edit_VosEnc, 2, 0);
    captioned(QStringLiteral("Data : "), Edit_DatEnc, 3, 0);
    BotData = new kv::ui::GlyphButton(QStringLiteral("&D"), panel);
    BotData->setObjectName(QStringLiteral("BotData"));
    grid->addWidget(BotData, 3, 2, Qt::AlignLeft);
    // D puts the login's working date (WData) in the order date field. The date is only checked
    // when the field is left.
    connect(BotData, &kv::ui::GlyphButton::clicked, this,
            [this] { Edit_DatEnc->setText(kv::text::date(m_context.state().WData)); });

    grid->addWidget(new QLabel(QStringLiteral("Entrega"), panel), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Quantidades"), panel), 0, 5);
    for (int i = 0; i < kDeliveries; ++i) {
        const QString n = QString::number(i + 1);
        Edit_PrzEnt[i] = edit(panel, QStringLiteral("Edit_PrzEnt") + n, 10);
        Edit_PrzEnt[i]->setInputMask(DateMask);
        Edit_QtdEnc[i] = edit(panel, QStringLiteral("Edit_QtdEnc") + n, 12);
        grid->addWidget(new QLabel(n + QStringLiteral(" : "), panel), i + 1, 3);
        grid->addWidget(Edit_PrzEnt[i], i + 1, 4);
        grid->addWidget(Edit_QtdEnc[i], i + 1, 5);
        setExitHandler(Edit_PrzEnt[i], [this, i] { deliveryDateLeft(i); });
        // Quantities past m_deliveriesInUse are not checked. Rows after a complete plan, or rows
        // passed while the deliveries are being cancelled, can therefore be left empty.
        setExitHandler(Edit_QtdEnc[i], [this, i] {
            if (i < m_deliveriesInUse)
                deliveryQuantityLeft(i);
        });
    }
    BotCancelar = new kv::ui::GlyphButton(QStringLiteral("Canc"), panel);
    BotCancelar->setObjectName(QStringLiteral("BotCancelar"));
    BotCancelar->SetHint(QStringLiteral("Cancelar e regressar ao Inicio"));
    BotGravar = new kv::ui::GlyphButton(QStringLiteral("Confir"), panel);
    BotGravar->setObjectName(QStringLiteral("BotGravar"));
    BotGravar->SetHint(QStringLiteral("Confirmar Encomendas"));
    auto* orderButtons = new QVBoxLayout;
    orderButtons->addWidget(BotCancelar);
    orderButtons->addWidget(BotGravar);
    orderButtons->addStretch(1);
    // The Canc and Confir buttons span the delivery rows. Column 7 takes the spare width.
    grid->addLayout(orderButtons, 1, 6, kDeliveries, 1);
    grid->setColumnStretch(7, 1);
    // Canc clears only the deliveries, while Confir runs the whole approval.
    connect(BotCancelar, &kv::ui::GlyphButton::clicked, this, &QuoteApprovalForm::cancelDeliveries);
    connect(BotGravar, &kv::ui::GlyphButton::clicked, this, &QuoteApprovalForm::confirm);

    // The series is checked by asking for its proposal, which is 0 for anything but "1" to "5";
    // with no QuoteApproval yet, every series is refused. An accepted series gets its number
    // proposed again, which replaces any number typed, so the counter is read twice.
    setExitHandler(Edit_Serie, [this] {
        if (!m_approval || m_approval->proposeNumber(Edit_Serie->text()) == 0) {
            rejectField(QStringLiteral("ESCOLHA A SÉRIE DE NUMERAÇÃO DE [1] A [5]"));
            return;
        }
        proposeNumber();
    });
    // A number that is missing, does not parse or is 0 or below is refused. The focus goes back to
    // the series, so leaving the series proposes a fresh number.
    setExitHandler(Edit_EncNro, [this] {
        if (kv::text::parseInteger(Edit_EncNro->text()).value_or(0) <= 0) {
            kv::ui::messages().fail(QStringLiteral("INSIRA O Nº DA ENCOMENDA !!!"));
            focusField(Edit_Serie);
        }
    });
    setExitHandler(Edit_DatEnc, [this] { orderDateLeft(); });
}

// Besides turning the base form's events on, every delivery row is made subject to its checks
// again.
void QuoteApprovalForm::EnableEvents()
{
    kv::ui::Form::EnableEvents();
    m_deliveriesInUse = kDeliveries;
}

// The message is shown at once, but the reject waits for the event loop. The form closes only
// after the activation code that called this has returned.
void QuoteApprovalForm::closeAtActivation(const QString& message)
{
    kv::ui::messages().fail(message);
    QTimer::singleShot(0, this, &QDialog::reject);
}

// Pending two-database work is finished before anything is read. The approval, cost tables and
// earlier-orders dataset are then set up under one DbError catch, and only after that are the
// counters and commercial parameters checked. Any failure closes the form with its message, before
// the fields are filled or events are enabled.
void QuoteApprovalForm::setUpOnActivation()
{
    const kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    kv::ui::MessageServiceSink sink;
    // An approval a workstation left half-written is finished before another starts.
    kv::ui::tellPendingWork(m_context.twoDatabaseWork().finishPending(), sink);
    const auto connections = m_context.modules().connections();
    try {
        m_approval = std::make_unique<QuoteApproval>(
            *connections.DbKavorime, *connections.DbFacturacao, sink,
            ApprovalSettings{state.WUtil, state.WData, state.WAno, m_quote.moneyDecimals});
        // The cost tables are loaded once here. Every price recalculation and the prepare step in
        // confirm reuse them.
        m_tables = std::make_unique<calculation::CostTables>(calculation::CostTables::load(*connections.DbKavorime));
        // The earlier orders are read only, from the invoicing database, for the quote's customer
        // and article as they stood when the form opened.
        m_previousOrders = std::make_unique<kv::db::Dataset>(QStringLiteral("ENCCLIDETLAST"));
        m_previousOrders->setConnection(connections.DbFacturacao);
        m_previousOrders->setMode(kv::db::DatasetMode::ReadOnly);
        m_previousOrders->setSql(previousOrdersSql());
        m_previousOrders->setParam(QStringLiteral("WCLINRO"), m_quote.summary.customer);
        m_previousOrders->setParam(QStringLiteral("WARTNRO"), m_quote.summary.article);
        m_previousOrders->open();
        // The query lists the latest order last, so this puts the grid on the most recent order.
        m_previousOrders->last();
        // Prices in the grid use the quote's money decimals, not a fixed count.
        const auto money = [this](const QVariant& v) { return kv::text::money(v.toDouble(), m_quote.moneyDecimals); };
        DBGrid1->setDataset(
            m_previousOrders.get(),
            {{QStringLiteral("ANO"), QStringLiteral("Ano"), 5, {}, false, {}},
             {QStringLiteral("SEMANA"), QStringLiteral("Sem"), 3, {}, false, {}},
             {QStringLiteral("ENCNRO"), QStringLiteral("Enc.Nº"), 7, {}, false, {}},
             {QStringLiteral("DATAENTRG"), QStringLiteral("Data Ent."), 10, {}, false, {}},
             {QStringLiteral("QUANTID"), QStringLiteral("Quantid."), 10, {}, false, {}},
             {QStringLiteral("UNVEND"), QStringLiteral("Und."), 4, {}, false, {}},
             {QStringLiteral("PRECOVENDA"), QStringLiteral("Preço"), 12, money, false, {}},
             {QStringLiteral("MARGEMPRC"),
              QStringLiteral("%Marg."),
              6,
              [](const QVariant& v) { return kv::text::formatted(v.toDouble(), QStringLiteral("#.##")); },
              false,
              {}},
             {QStringLiteral("ORCNRO"), QStringLiteral("Orc.Nº"), 7, {}, false, {}}});
        BotNavig->setDataset(m_previousOrders.get());
        findPreviousOrders();
        // Without the working year's order counters, or its commercial parameters, no order can be
        // numbered or written, so the form closes here.
        if (!m_approval->countersExist()) {
            closeAtActivation(QStringLiteral("NÃO ESTÃO DEFINIDOS PARÂMETROS GERAIS DE ENCOMENDAS"));
            return;
        }
        if (!m_approval->commercialParametersExist()) {
            closeAtActivation(QStringLiteral("<PARAMETROS GERAIS GESTÃO COMERCIAL> INEXISTENTES"));
            return;
        }
    } catch (const kv::db::DbError& error) {
        closeAtActivation(error.fullText());
        return;
    }
    clearOrderPage();
    Edit_Morada1->clear();
    Edit_Morada2->clear();
    Edit_CodPostal->clear();
    Edit_LDLocalidade->clear();
    // Series 1 is set, and its number read, at once, so the user can accept both as they are.
    Edit_Serie->setText(QStringLiteral("1"));
    proposeNumber();
    showFields();
    EnableEvents();
    focusField(Edit_Morada1);
}

// The dataset exists only when activation got that far.
void QuoteApprovalForm::cleanUpOnClose()
{
    if (m_previousOrders)
        m_previousOrders->close();
}

// Earlier orders of the customer for the article make this a repeat. The field shows S, the latest
// order's sale price is proposed as the approved price, and the grid is shown. With no earlier
// orders, or no dataset, the field shows N, the price is left as it was and the grid is hidden.
void QuoteApprovalForm::findPreviousOrders()
{
    Edit_Reaprova->setText(QStringLiteral("N"));
    const bool earlier = m_previousOrders && !m_previousOrders->isEmpty();
    if (earlier) {
        Edit_Reaprova->setText(QStringLiteral("S"));
        m_previousOrders->last();
        Edit_PrecoAdjud->setText(plainNumber(m_previousOrders->value(QStringLiteral("PRECOVENDA")).toDouble()));
    }
    LabelEncome->setVisible(earlier);
}

void QuoteApprovalForm::showFields()
{
    const ApprovalSummary& s = m_quote.summary;
    const int decimals = m_quote.moneyDecimals;
    Label_MargemFinal->clear();
    LabelOrcNro->setText(QString::number(m_quote.quoteNumber));
    LabelDatEmi->setText(kv::text::date(s.issued));
    LabelCliNro->setText(QString::number(s.customer));
    LabelCliNome->setText(s.customerName);
    LabelArtNro->setText(s.article);
    LabelArtDes->setText(s.articleDesignation);
    for (std::size_t i = 0; i < 3; ++i) {
        // A quantity the quote was not worked out for (0) has no row: no
        // price, no margin of its own to show.
        const bool quoted = s.quantities[i] != 0;
        for (QLabel* part :
             {Label_QtdCaption[i], Label_Qtd[i], Label_Preco[i], Label_MargemValor[i], Label_MargemPrc[i]})
            part->setVisible(quoted);
        Label_Qtd[i]->setText(kv::text::number(s.quantities[i], 2));
        Label_Preco[i]->setText(kv::text::money(s.clientPrices[i], decimals));
        Label_MargemValor[i]->setText(kv::text::money(s.marginValues[i], decimals));
        Label_MargemPrc[i]->setText(kv::text::number(s.marginPercents[i], 1));
    }
    clearOrderPage();
}

// Empties every delivery and the order date and clears the plan, so the plan does not keep
// quantities that the fields no longer show.
void QuoteApprovalForm::clearOrderPage()
{
    for (int i = 0; i < kDeliveries; ++i) {
        Edit_PrzEnt[i]->setText(EmptyDate);
        Edit_QtdEnc[i]->clear();
    }
    Edit_DatEnc->setText(EmptyDate);
    m_plan.clear();
}

// If the proposal throws, setText is not reached and the field keeps its previous number.
void QuoteApprovalForm::proposeNumber()
{
    kv::ui::guarded([&] { Edit_EncNro->setText(QString::number(m_approval->proposeNumber(Edit_Serie->text()))); });
}

// Reads the approval values straight from the fields. The repeat flag is set only by an exact
// upper-case S.
ApprovalInput QuoteApprovalForm::input() const
{
    ApprovalInput in;
    in.quantity = fieldNumber(Edit_QtdAdjud->text());
    in.price = fieldNumber(Edit_PrecoAdjud->text());
    in.repeatOrder = Edit_Reaprova->text() == QLatin1String("S");
    in.unchangedRepeat = RadRepetir->isChecked();
    return in;
}

// The quote is read again from the database and worked out with the current fields, so a change
// stored elsewhere is counted. A price of 0 or below is rejected before any read. A calculation
// that gives nothing, having told its message through the sink, empties the margin box and rejects
// the price. A result shows its margin % to one decimal and moves on to the series.
void QuoteApprovalForm::recalculate()
{
    setStatusText(0, QStringLiteral("Cálculo da Margem em Curso ..."));
    const ApprovalInput in = input();
    if (in.price <= 0) {
        rejectField(QStringLiteral("Insira o preço por Favor ..."));
        return;
    }
    kv::ui::MessageServiceSink sink;
    std::optional<ApprovalResult> result;
    kv::ui::guarded([&] {
        result =
            ApprovalCalculator(*m_tables, sink, m_quote.moneyDecimals)
                .calculate(ApprovalQuote::read(*m_context.modules().connections().DbKavorime, m_quote.quoteNumber), in);
    });
    setStatusText(0, {});
    if (!result) {
        Label_MargemFinal->clear();
        rejectField({}, false);
        return;
    }
    Label_MargemFinal->setText(kv::text::number(result->marginPercent, 1));
    focusField(Edit_Serie);
}

// An empty code is allowed and leaves the locality empty, and a known code fills the locality. An
// unknown code, or a failed read, clears the code and rejects the field.
void QuoteApprovalForm::postalCodeLeft()
{
    Edit_LDLocalidade->clear();
    const QString code = Edit_CodPostal->text().trimmed();
    if (code.isEmpty())
        return;
    std::optional<QString> place;
    kv::ui::guarded([&] { place = m_approval->locality(code); });
    if (place) {
        Edit_LDLocalidade->setText(*place);
        return;
    }
    Edit_CodPostal->clear();
    rejectField();
}

// The lookup works on the data modules' shared postal code dataset, which is opened on first use
// and not closed here. The chosen code and locality are read from the dataset's current row after
// the dialog is accepted.
void QuoteApprovalForm::findPostalCode()
{
    kv::db::Dataset& list = m_context.modules().dataset(QStringLiteral("DTTABELAS.CODPOSTAL"));
    const bool done = kv::ui::guarded([&] {
        if (!list.isOpen())
            list.open();
    });
    if (!done)
        return;
    kv::ui::LookupDialog lookup(list,
                                {{QStringLiteral("CODPOSTAL"), QStringLiteral("Cod.Postal"), 10, {}, false, {}},
                                 {QStringLiteral("LOCALIDADE"), QStringLiteral("Localidade"), 30, {}, false, {}}},
                                this);
    // Cancel leaves the field as it was.
    if (lookup.exec() != QDialog::Accepted || list.isEmpty())
        return;
    Edit_CodPostal->setText(list.value(QStringLiteral("CODPOSTAL")).toString());
    Edit_LDLocalidade->setText(list.value(QStringLiteral("LOCALIDADE")).toString());
}

// An order date is taken only when it parses, is a working day in the invoicing calendar, and the
// typed order number is not already an order. A calendar or lookup failure leaves it not taken.
void QuoteApprovalForm::orderDateLeft()
{
    const std::optional<QDate> date = dateOf(Edit_DatEnc);
    if (!date) {
        rejectField(QStringLiteral("Data Inválida !!!"));
        return;
    }
    bool accepted = false;
    kv::ui::guarded([&] {
        const CalendarDay day = readCalendar(*m_context.modules().connections().DbFacturacao, *date);
        if (!day.workingDay()) {
            setStatusText(0, day.statusText);
            rejectField();
            return;
        }
        setStatusText(0, {});
        // An order number that does not parse is looked up as 0.
        if (m_approval->orderExists(static_cast<int>(kv::text::parseInteger(Edit_EncNro->text()).value_or(0)))) {
            kv::ui::messages().fail(QStringLiteral("ESTA ENCOMENDA JÁ EXISTE !!!"));
            // A number taken is never proposed again: the next free one is.
            proposeNumber();
            focusField(Edit_Serie);
            return;
        }
        accepted = true;
    });
    if (!accepted)
        return;
    // The order date becomes the first delivery's date. The plan's first quantity is shown only
    // when it is above 0, and the later quantities are always emptied, so a new order date
    // restarts the split.
    Edit_PrzEnt[0]->setText(kv::text::date(*date));
    const double first = m_plan.takeOrderDate();
    Edit_QtdEnc[0]->setText(first > 0 ? plainNumber(first) : QString());
    for (int i = 1; i < kDeliveries; ++i)
        Edit_QtdEnc[i]->clear();
}

// A delivery is produced and delivered on its date: the date goes through
// the calendar as the order date does.
void QuoteApprovalForm::deliveryDateLeft(int index)
{
    // Rows past m_deliveriesInUse pass unchecked.
    if (index >= m_deliveriesInUse)
        return;
    const std::optional<QDate> date = dateOf(Edit_PrzEnt[index]);
    if (!date) {
        rejectField(DeliveryPlan::invalidDateMessage(index));
        return;
    }
    kv::ui::guarded([&] {
        const CalendarDay day = readCalendar(*m_context.modules().connections().DbFacturacao, *date);
        // The calendar's text is shown whatever the day is. Only a non-working day rejects the
        // field.
        setStatusText(0, day.statusText);
        if (!day.workingDay())
            rejectField();
    });
}

// The approved quantity is read again first, because it may have changed since the field was left.
// A refused quantity is rejected with the plan's message, and a remainder is proposed in the next
// row. A complete spread before the last row shortens the rows in use and puts the focus on this
// row's date.
void QuoteApprovalForm::deliveryQuantityLeft(int index)
{
    m_plan.setApproved(fieldNumber(Edit_QtdAdjud->text()));
    const DeliveryPlan::Step step = m_plan.enterQuantity(index, Edit_QtdEnc[index]->text());
    if (!step.accepted) {
        rejectField(step.message);
        return;
    }
    if (step.proposeNext) {
        Edit_QtdEnc[index + 1]->setText(plainNumber(*step.proposeNext));
        return;
    }
    if (step.complete && index < kDeliveries - 1) {
        // All of it is spread: the later deliveries may be passed empty.
        m_deliveriesInUse = index + 1;
        focusField(Edit_PrzEnt[index]);
    }
}

void QuoteApprovalForm::cancelDeliveries()
{
    for (int i = 0; i < kDeliveries; ++i) {
        Edit_PrzEnt[i]->setText(EmptyDate);
        Edit_QtdEnc[i]->clear();
    }
    m_plan.clear();
    // The delivery being left is not checked on the way back to the quantity.
    m_deliveriesInUse = 0;
    focusField(Edit_QtdAdjud);
    // Once the focus has moved, every row is checked again.
    m_deliveriesInUse = kDeliveries;
}

// The deliveries come from the fields as they stand, every row included, not from m_plan.
// DeliveryPlan::check in confirm judges them.
Deliveries QuoteApprovalForm::deliveries() const
{
    Deliveries d;
    for (int i = 0; i < kDeliveries; ++i) {
        d[static_cast<std::size_t>(i)].date = dateOf(Edit_PrzEnt[i]);
        d[static_cast<std::size_t>(i)].quantity = fieldNumber(Edit_QtdEnc[i]->text());
    }
    return d;
}

// The article and customer forms of the invoicing files code what the quote
// lacks, one after the other: the first that codes nothing stops the
// approval before the next one opens. An article coded is the quote's at
// once, whatever the approval does next.
bool QuoteApprovalForm::handOver(QString& article, std::optional<kv::customers::ChosenCustomer>& chosen)
{
    const bool needsArticle = article.trimmed().isEmpty();
    const bool needsCustomer = m_quote.summary.customer == 0;
    // Both forms fill what they create (the article, the new customer) from
    // the quote's summary row.
    if (needsArticle && m_handOver.openArticle)
        article = m_handOver.openArticle(articleRequest(m_quote.summary, input().price), this).value_or(QString());
    article = article.trimmed();
    if (article.isEmpty()) {
        kv::ui::messages().fail(
            QStringLiteral("Aprovação de Orçamento não viável p/falta de codificação de Artigo!!!"));
        return false;
    }
    // A failed write stops the approval with the database's message. The summary takes the article
    // only once it is stored.
    if (needsArticle) {
        try {
            keepCodedArticle(*m_context.modules().connections().DbKavorime, m_quote.quoteNumber, article);
        } catch (const kv::db::DbError& error) {
            kv::ui::messages().fail(error.fullText());
            return false;
        }
        m_quote.summary.article = article;
    }
    if (needsCustomer && m_handOver.openCustomer)
        chosen = m_handOver.openCustomer(customerRequest(m_quote.summary), this);
    // A customer is missing when no customer opener is set, the file returns nothing, or it
    // returns number 0.
    if (needsCustomer && (!chosen || chosen->number == 0)) {
        kv::ui::messages().fail(
            QStringLiteral("Aprovação de Orçamento não viável p/falta de codificação de Cliente!!!"));
        return false;
    }
    return true;
}

// The steps run in order: leave the field, hand over what is missing, check the deliveries against
// the approved quantity and then against the calendar, and finally prepare and save. A failed
// hand-over closes the form. A refused delivery keeps the form open at the faulty field.
void QuoteApprovalForm::confirm()
{
    // The button takes no focus: the field being typed is left first.
    if (refusesToLeaveField())
        return;
    QString article = m_quote.summary.article;
    std::optional<kv::customers::ChosenCustomer> chosen;
    if (!handOver(article, chosen)) {
        reject();
        return;
    }
    // What the hand-over coded belongs to the quote from now on. A customer
    // chosen is taken whole: its number and its name are the one row's.
    m_quote.summary.article = article;
    if (chosen) {
        m_quote.summary.customer = chosen->number;
        m_quote.summary.customerName = chosen->name;
        LabelCliNome->setText(chosen->name);
    }
    const int customer = m_quote.summary.customer;
    LabelArtNro->setText(article);
    LabelCliNro->setText(QString::number(customer));

    // The deliveries are read after the hand-over, because the article and customer forms open in
    // between.
    const Deliveries planned = deliveries();
    if (const auto refusal = DeliveryPlan::check(planned, fieldNumber(Edit_QtdAdjud->text()))) {
        kv::ui::messages().fail(refusal->message);
        focusField(refusal->dateField ? Edit_PrzEnt[refusal->index] : Edit_QtdEnc[refusal->index]);
        return;
    }
    std::optional<RefusedDelivery> refused;
    // A calendar read that fails stops here, and nothing is written.
    if (!kv::ui::guarded(
            [&] { refused = deliveryOutsideCalendar(*m_context.modules().connections().DbFacturacao, planned); }))
        return;
    if (refused) {
        kv::ui::messages().beep();
        setStatusText(0, refused->day.statusText);
        focusField(Edit_PrzEnt[refused->index]);
        return;
    }
    OrderRequest request;
    request.quoteNumber = m_quote.quoteNumber;
    request.customer = customer;
    request.article = article;
    request.series = Edit_Serie->text();
    request.orderNumber = static_cast<int>(kv::text::parseInteger(Edit_EncNro->text()).value_or(0));
    request.customerReference = Edit_VosEnc->text();
    request.orderDate = dateOf(Edit_DatEnc).value_or(QDate());
    request.deliveries = planned;
    request.address = {Edit_Morada1->text(), Edit_Morada2->text(), Edit_CodPostal->text().trimmed(),
                       Edit_LDLocalidade->text()};
    request.input = input();
    // These are the marks the form opened with, so a quote changed elsewhere since then is
    // refused.
    request.seen = m_quote.marks;

    kv::ui::MessageServiceSink sink;
    const auto connections = m_context.modules().connections();
    // A QuoteApproval of its own is made for this confirmation, with the current login values and
    // the quote's money decimals.
    QuoteApproval approval(*connections.DbKavorime, *connections.DbFacturacao, sink,
                           ApprovalSettings{m_context.state().WUtil, m_context.state().WData, m_context.state().WAno,
                                            m_quote.moneyDecimals});
    kv::ui::guarded([&] {
        const std::optional<PreparedApproval> prepared = approval.prepare(request, *m_tables);
        if (!prepared) {
            // Approved elsewhere since the form opened: nothing more to do here.
            if (QuoteApprovalMarks::read(*connections.DbKavorime, request.quoteNumber) != m_quote.marks) {
                reject();
            } else if (approval.orderExists(request.orderNumber)) {
                proposeNumber();
                focusField(Edit_Serie);
            }
            return;
        }
        kv::db::TwoDatabaseWork work = m_context.twoDatabaseWork();
        const ApprovalSave saved = approval.save(work, *prepared);
        switch (saved.status) {
        case ApprovalSave::Status::Approved:
            // This is the only place m_outcome is set: the order number, customer, article and
            // margin that the approval list receives.
            m_outcome = ApprovalOutcome{request.orderNumber, customer, article, prepared->result.marginPercent};
            accept();
            return;
        case ApprovalSave::Status::NumberTaken:
            kv::ui::messages().fail(saved.message);
            // The number proposed after another workstation took this one. The focus goes to the
            // series so the user can accept it or choose again.
            Edit_EncNro->setText(QString::number(saved.nextNumber));
            focusField(Edit_Serie);
            return;
        // The form stays open with the values typed, so they can be corrected and confirmed again.
        case ApprovalSave::Status::Refused: kv::ui::messages().fail(saved.message); return;
        // The order is not written yet and a later recovery finishes it, such as the one at the
        // next activation. The form closes without an outcome.
        case ApprovalSave::Status::Pending:
            kv::ui::messages().fail(saved.message);
            reject();
            return;
        case ApprovalSave::Status::ApprovedElsewhere:
            // Nothing of this approval was written; the list shows the quote as it stands now.
            kv::ui::messages().fail(saved.message);
            reject();
            return;
        }
    });
}

} // namespace kv::quotes::approval
