/*
 * A modal dialog for drafting a quote: a header row (series, number, sub-quote, issue date, base
 * quote) above four tabs, which are customer and product, production, cost detail, and totals.
 * Exit handlers on the header fields check the series and number, open or create the sub-quote
 * through QuoteHeader, or copy a base quote into a new one. The opened row lives in the shared
 * worksheet state m_w, and storePages pushes the page edits back into it before a calculation or a
 * page entry. On the totals page a QuoteEngine yields the summary, then commercial percentages and
 * client prices are taken field by field, and the last price leads to closing, an optional
 * internal print, and saving. New quotes started here are queued in m_claimsLeft so their claims
 * end when the quote closes or the form is cleaned up; quotes left unfinished earlier are offered
 * for deletion at activation.
 */
#include "quotes/forms/QuoteWorksheetForm.h"

#include "customers/core/ArticlePictures.h"
#include "quotes/core/NewQuoteHold.h"
#include "quotes/forms/GivenUpQuotes.h"
#include "quotes/core/QuoteLookupList.h"
#include "quotes/core/QuoteRepository.h"
#include "quotes/core/WorksheetReferences.h"
#include "quotes/forms/WorksheetCustomerPage.h"
#include "quotes/forms/WorksheetProductionPage.h"
#include "quotes/print/ChartRowsPie.h"
#include "quotes/print/InternalQuotePages.h"

#include "platform/ui/FieldCaption.h"
#include "platform/ui/Guarded.h"
#include "platform/report/ReportRegistry.h"

#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldLookup.h"
#include "imaging/forms/PictureBox.h"
#include "quotes/core/QuoteTotals.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordClaims.h"
#include "platform/text/DateText.h"
#include "platform/text/Fixed4.h"
#include "platform/text/NumberText.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/PendingWorkMessages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/GlyphButton.h"
#include "shell/AccessRights.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::quotes {

const QString QuoteWorksheetForm::kClassName = QStringLiteral("TORCF021");

namespace {

// Shown in the status bar and as the key hint wherever <Insert> opens a lookup.
const QString SearchHint = QStringLiteral("Tecla <Insert> Procurar");

// Keeps what a core step says: a refusal is shown by the form where its
// focus rule wants it; notices are shown at once.
class StepMessages : public notify::MessageSink {
public:
    // Beeps from core steps are dropped, and only the last error's text is kept, each new one
    // replacing the one before.
    void beep() override {}
    void error(const QString& text) override { refusal = text; }
    void information(const QString& text) override { kv::ui::messages().information(text); }
    QString refusal;
};

QString moneyText(double value, int decimals) { return kv::text::number(value, decimals); }

} // namespace

QuoteWorksheetForm::QuoteWorksheetForm(kv::shell::FormContext& context, std::shared_ptr<GivenUpQuotes> givenUp,
                                       QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_givenUp(std::move(givenUp))
{
    // The object name is the class name constant, and the form is modal.
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Orçamentação"));
    setModal(true);

    auto* outer = new QVBoxLayout(body());
    outer->addWidget(buildHeader());
    Tb = new QTabWidget(body());
    Tb->setObjectName(QStringLiteral("Tb"));
    // Enter moves from the header into the page's fields, never onto the tabs.
    Tb->setFocusPolicy(Qt::NoFocus);
    // Both pages share m_w and reach back to this form; they must exist before the picture list is
    // seeded from them below.
    m_customerPage = new WorksheetCustomerPage(m_w, m_context, *this);
    m_productionPage = new WorksheetProductionPage(m_w, m_context, *this);
    Tb->addTab(m_customerPage, QStringLiteral("Identif.Cliente e Produto"));
    Tb->addTab(m_productionPage, QStringLiteral("Inform.Produção"));
    Tb->addTab(buildDetailPage(), QStringLiteral("Orçamento Detalhado"));
    Tb->addTab(buildTotalsPage(), QStringLiteral("Totais"));
    outer->addWidget(Tb, 1);
    // The two page pictures go in front of the detail and totals pictures pushed while those tabs
    // were built, so m_pictures holds all four boxes in tab order for clearPictures and
    // showPictures.
    m_pictures.insert(m_pictures.begin(), {m_customerPage->picture(), m_productionPage->picture()});

    kv::ui::ButtonBar buttons(*this);
    BotCancelar = buttons.add(QStringLiteral("BotCancelar"), QStringLiteral("&Cancelar"));
    BotDelete = buttons.add(QStringLiteral("BotDelete"), QStringLiteral("&Eliminar"));
    BitTerminar = buttons.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BotCancelar, &kv::ui::GlyphButton::clicked, this, &QuoteWorksheetForm::cancelEdit);
    connect(BotDelete, &kv::ui::GlyphButton::clicked, this, &QuoteWorksheetForm::deleteRecord);
    // Closing goes through the dialog's rejection and so through done, which refuses while a quote
    // is open.
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, [this] { close(); });
    // showPage sets m_switchingPage around its own switches, so only a tab change made by the user
    // runs enterCurrentPage from here.
    connect(Tb, &QTabWidget::currentChanged, this, kv::ui::containedSlot([this] {
                if (!m_switchingPage)
                    enterCurrentPage();
            }));

    // Entering the series starts over: the held quote, the sub-quote and base fields and the
    // pictures are cleared.
    setEnterHandler(Edit_Serie, [this] { clearWorksheet(); });
    // A quote deleted leaves the header as it stands: what was typed there is
    // neither judged nor acted on (a sub-quote opened, a base quote copied)
    // as the focus goes back to the series.
    const auto headerExit = [this](void (QuoteWorksheetForm::*exit)()) {
        return [this, exit] {
            // m_headerGivenUp is set by a delete or a save and cleared only when the series is
            // entered again, so the header exits stay silent in between.
            if (!givingUp() && !m_headerGivenUp)
                (this->*exit)();
        };
    };
    setExitHandler(Edit_Serie, headerExit(&QuoteWorksheetForm::checkSeries));
    setEnterHandler(Edit_Codigo, [this] { beginQuoteNumber(); });
    setExitHandler(Edit_Codigo, headerExit(&QuoteWorksheetForm::checkQuoteNumber));
    setKeyHint(Edit_SubCodigo, SearchHint);
    setExitHandler(Edit_SubCodigo, headerExit(&QuoteWorksheetForm::openTypedSubQuote));
    // Entering the sub-quote field resets the value titles of the detail page.
    setEnterHandler(Edit_SubCodigo, [this] { m_detail->resetValueTitles(); });
    setExitHandler(Edit_DatEmi, headerExit(&QuoteWorksheetForm::offerBaseQuote));
    setExitHandler(Edit_OrcBase, headerExit(&QuoteWorksheetForm::copyBaseQuote));
    // <Insert> on the number or the sub-quote opens the quote lookup; on the base quote <Insert>
    // looks up by number and Ctrl+<Insert> by name.
    for (QLineEdit* field : {Edit_Codigo, Edit_SubCodigo})
        kv::ui::addFieldAction(field, QStringLiteral("Procura"), QKeySequence(Qt::Key_Insert),
                               [this] { lookUpQuote(); });
    kv::ui::addFieldAction(Edit_OrcBase, QStringLiteral("Procurar Num"), QKeySequence(Qt::Key_Insert),
                           [this] { baseQuoteLookup(false); });
    kv::ui::addFieldAction(Edit_OrcBase, QStringLiteral("Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                           [this] { baseQuoteLookup(true); });
    // `k` is 0-based here, while the handlers take 1-based numbers: commercial cost k+1 for the
    // percentages and quantity k+1 for the client prices.
    for (int k = 0; k < 3; ++k) {
        setEnterHandler(Edit_PrcCom[k], [this, k] { startCommercialPercentage(k + 1); });
        setExitHandler(Edit_PrcCom[k], [this, k] { checkCommercialPercentage(k + 1); });
        setExitHandler(Edit_PrcCli[k], [this, k] { checkClientPrice(k + 1); });
    }
}

QuoteWorksheetForm::~QuoteWorksheetForm() = default;

// ------------------------------------------------------------------ layout

QLineEdit* QuoteWorksheetForm::edit(const QString& name, int characters, QLabel* caption)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    // Width is set in characters; a caption label, when given, is tied to the field so refusals
    // can name it.
    kv::ui::setFieldWidth(e, characters);
    if (caption)
        setCaptionLabel(e, caption);
    return e;
}

QLabel* QuoteWorksheetForm::value(const QString& name, int characters)
{
    auto* l = new QLabel;
    l->setObjectName(name);
    kv::ui::setValueBox(l, Qt::AlignRight | Qt::AlignVCenter);
    // Same width rule as the viewers' value labels: average character width times `characters`,
    // plus 8 pixels.
    l->setMinimumWidth(l->fontMetrics().averageCharWidth() * characters + 8);
    return l;
}

QWidget* QuoteWorksheetForm::buildHeader()
{
    PanelHeader = new QWidget(body());
    PanelHeader->setObjectName(QStringLiteral("PanelHeader"));
    auto* row = new QHBoxLayout(PanelHeader);
    row->setContentsMargins(0, 0, 0, 0);
    auto* series = new QLabel(QStringLiteral("Série  : "));
    Edit_Serie = edit(QStringLiteral("Edit_Serie"), 2, series);
    auto* number = new QLabel(QStringLiteral("Orc.Nº : "));
    Edit_Codigo = edit(QStringLiteral("Edit_Codigo"), 8, number);
    auto* subQuote = new QLabel(QStringLiteral(" - "));
    Edit_SubCodigo = edit(QStringLiteral("Edit_SubCodigo"), 2, number);
    auto* date = new QLabel(QStringLiteral("Data Emissão : "));
    Edit_DatEmi = edit(QStringLiteral("Edit_DatEmi"), 10, date);
    kv::ui::setValueBox(Edit_DatEmi); // the date is set by "&D", never typed
    BotData = new kv::ui::GlyphButton(QStringLiteral("&D"), PanelHeader);
    BotData->setObjectName(QStringLiteral("BotData"));
    BotData->setToolTip(QStringLiteral("Data do Sistema"));
    connect(BotData, &kv::ui::GlyphButton::clicked, this, &QuoteWorksheetForm::setIssueDateToday);
    auto* base = new QLabel(QStringLiteral("Orcam.Base Nº : "));
    Edit_OrcBase = edit(QStringLiteral("Edit_OrcBase"), 8, base);
    row->addWidget(series);
    row->addWidget(Edit_Serie);
    row->addWidget(new QLabel(QStringLiteral("(1 a 5)")));
    row->addSpacing(12);
    row->addWidget(number);
    row->addWidget(Edit_Codigo);
    row->addWidget(subQuote);
    row->addWidget(Edit_SubCodigo);
    row->addSpacing(12);
    row->addWidget(date);
    row->addWidget(Edit_DatEmi);
    row->addWidget(BotData);
    row->addSpacing(12);
    row->addWidget(base);
    row->addWidget(Edit_OrcBase);
    row->addStretch(1);
    // Only the four whole-number header fields take digits alone; the price and percentage fields
    // get the same filter with the other flag.
    for (QLineEdit* wholeNumber : {Edit_Serie, Edit_Codigo, Edit_SubCodigo, Edit_OrcBase})
        kv::ui::acceptNumbersOnly(*wholeNumber, true);
    return PanelHeader;
}

QWidget* QuoteWorksheetForm::buildDetailPage()
{
    WorksheetDetailCallbacks callbacks;
    // The detail page reaches the form only through these callbacks. engine builds a fresh
    // QuoteEngine on m_messages, tables dereferences m_tables (loaded at activation, before the
    // page's activate), start runs startCalculation, and finish moves to the totals page.
    callbacks.engine = [this] { return engine(m_messages); };
    callbacks.tables = [this]() -> const calculation::CostTables& { return *m_tables; };
    callbacks.start = [this](int procedureCode) { return startCalculation(procedureCode); };
    callbacks.finish = [this] { showTotalsPage(); };
    // The detail page can enable Cancel only for a user with insert rights.
    callbacks.enableQuoteCancel = [this](bool enabled) { BotCancelar->setEnabled(enabled && m_w.mayInsert); };
    m_detail = new WorksheetDetailPage(*this, m_w, m_context, std::move(callbacks));
    m_pictures.push_back(m_detail->picture());
    return m_detail;
}

QWidget* QuoteWorksheetForm::buildTotalsPage()
{
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    outer->addLayout(grid);
    const int Money = 14;
    // Grid rows top to bottom: quantities, cost, three commercial costs, proposed price, client
    // price, client value and net margin. Columns 2 to 4 are quantities 1 to 3, and column 1 holds
    // the percentage fields.
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("Quantidades")), r, 0);
    for (int n = 0; n < 3; ++n) {
        Label_Quant[n] = value(QStringLiteral("Label_Quant%1").arg(n + 1), Money);
        grid->addWidget(Label_Quant[n], r, 2 + n);
    }
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Custo : ")), r, 0);
    for (int n = 0; n < 3; ++n) {
        Label_Custo[n] = value(QStringLiteral("Label_Custo%1").arg(n + 1), Money);
        grid->addWidget(Label_Custo[n], r, 2 + n);
    }
    ++r;
    // `k` and `r` advance together, so the three commercial cost rows sit right after the cost
    // row.
    for (int k = 0; k < 3; ++k, ++r) {
        Label_Comiss[k] = new QLabel;
        Label_Comiss[k]->setObjectName(QStringLiteral("Label_Comiss%1").arg(k + 1));
        // This label is both the row's caption and the percentage field's caption; it carries the
        // commercial cost's name, set at activation and again on entering the totals.
        Label_Comiss[k]->setMinimumWidth(Label_Comiss[k]->fontMetrics().averageCharWidth() * 20);
        Edit_PrcCom[k] = edit(QStringLiteral("Edit_PrcCom%1").arg(k + 1), 6, Label_Comiss[k]);
        Edit_PrcCom[k]->setMaxLength(kv::text::MaxNumberTextLength);
        kv::ui::acceptNumbersOnly(*Edit_PrcCom[k], false);
        Edit_PrcCom[k]->setAlignment(Qt::AlignRight);
        grid->addWidget(Label_Comiss[k], r, 0);
        grid->addWidget(Edit_PrcCom[k], r, 1);
        for (int n = 0; n < 3; ++n) {
            Label_ValCom[k][n] = value(QStringLiteral("Label_ValCom%1%2").arg(k + 1).arg(n + 1), Money);
            grid->addWidget(Label_ValCom[k][n], r, 2 + n);
        }
    }
    grid->addWidget(new QLabel(QStringLiteral("Preço Proposto : ")), r, 0);
    for (int n = 0; n < 3; ++n) {
        Label_PrcOrc[n] = value(QStringLiteral("Label_PrcOrc%1").arg(n + 1), Money);
        grid->addWidget(Label_PrcOrc[n], r, 2 + n);
    }
    ++r;
    auto* clientPrice = new QLabel(QStringLiteral("Preço Cliente : "));
    grid->addWidget(clientPrice, r, 0);
    for (int n = 0; n < 3; ++n) {
        Edit_PrcCli[n] = edit(QStringLiteral("Edit_PrcCli%1").arg(n + 1), Money, clientPrice);
        Edit_PrcCli[n]->setMaxLength(kv::text::MaxNumberTextLength);
        kv::ui::acceptNumbersOnly(*Edit_PrcCli[n], false);
        Edit_PrcCli[n]->setAlignment(Qt::AlignRight);
        // The price of a quantity not quoted stays shut, a box of the row's values.
        kv::ui::setValueBoxWhileDisabled(Edit_PrcCli[n]);
        grid->addWidget(Edit_PrcCli[n], r, 2 + n, Qt::AlignRight);
    }
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Valor Cliente : ")), r, 0);
    for (int n = 0; n < 3; ++n) {
        Label_ValCli[n] = value(QStringLiteral("Label_ValCli%1").arg(n + 1), Money);
        grid->addWidget(Label_ValCli[n], r, 2 + n);
    }
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Margem Líquida ( % ) : ")), r, 0);
    for (int n = 0; n < 3; ++n) {
        LabelMargLiq[n] = value(QStringLiteral("LabelMargLiq%1").arg(n + 1), Money);
        grid->addWidget(LabelMargLiq[n], r, 2 + n);
    }
    // The stretch below the last row keeps the rows packed at the top.
    grid->setRowStretch(r + 1, 1);
    ChartTotais = new ChartRowsPie(page);
    ChartTotais->setObjectName(QStringLiteral("ChartTotais"));
    // The photograph where every page has it, top right; the chart under it.
    auto* side = new QVBoxLayout;
    kv::imaging::PictureBox* picture = nullptr;
    // photoBox hands back the box it builds through `picture`, which is then added to the form's
    // picture list.
    side->addWidget(WorksheetPageFields::photoBox(picture, QStringLiteral("ML4")), 0, Qt::AlignRight);
    m_pictures.push_back(picture);
    side->addWidget(ChartTotais->inFrame(), 1);
    outer->addLayout(side, 1);
    return page;
}

// -------------------------------------------------------------- activation

QuoteHeader QuoteWorksheetForm::header() { return QuoteHeader(*m_context.application(), m_messages); }

QuoteEngine QuoteWorksheetForm::engine(notify::MessageSink& messages)
{
    // A new engine is built on every call from the current state: the cost tables and record
    // claims go in by pointer, so they must have been set at activation, and `seen` points at the
    // worksheet's own copy.
    QuoteSession session;
    session.application = m_context.application().get();
    session.tables = &*m_tables;
    session.messages = &messages;
    session.user = m_context.state().WUtil;
    session.claims = m_claims.get();
    session.priceDecimals = m_w.priceDecimals;
    // A calculation runs to its end inside the button's handler: the panel is
    // painted at once, or the user would only see it once the work is over.
    session.status = [this](const QString& text) {
        setStatusText(0, text);
        statusBar()->panel(0)->repaint();
    };
    session.seen = &m_w.seen;
    // A change found to be made elsewhere reopens the quote as stored, after the current step is
    // over.
    session.changedElsewhere = [this] { reopenLater(); };
    return QuoteEngine(session);
}

// A new quote is stored by its first calculation and takes its number then
// (the next free one when another workstation took it meanwhile).
std::optional<SubQuote> QuoteWorksheetForm::startCalculation(int procedureCode)
{
    // Page edits go into m_w.row first, so the calculation starts from what is on screen.
    storePages();
    QuoteEngine engine = this->engine(m_messages);
    if (!m_w.newQuote)
        return engine.start(*m_w.row, procedureCode);
    // A copy is passed so startNew can write the number it assigned into it; that number is read
    // even when the lines could not be calculated.
    QuoteRow row = *m_w.row;
    std::optional<SubQuote> calculated = engine.startNew(row, m_w.series, procedureCode);
    // The row is stored even when its lines could not be calculated.
    m_w.newQuote = false;
    // startedNew marks the quote for cancelEdit to give up and for closeQuote to queue its claim's
    // end.
    m_w.startedNew = true;
    m_w.quoteNumber = row.quoteNumber();
    // The calculated row replaces the held row when there is one; otherwise the stored copy, with
    // its new number, is held.
    m_w.row = calculated ? calculated->row : row;
    // The number shown can differ from the one proposed when another workstation took it first.
    Edit_Codigo->setText(QString::number(m_w.quoteNumber));
    return calculated;
}

void QuoteWorksheetForm::closeAtActivation(const QString& message)
{
    kv::ui::messages().error(message);
    // Queued so the dialog rejects only after the activation has returned.
    QTimer::singleShot(0, this, &QDialog::reject);
}

void QuoteWorksheetForm::setUpOnActivation()
{
    const kv::shell::LoginState& state = m_context.state();
    kv::shell::AccessRights rights(m_context.modules().dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")),
                                   m_context.state());
    const kv::shell::FormRights form =
        rights.readForm(kv::shell::RightsVariant::R1, state.WAplicacao, QStringLiteral("Orcamentos"),
                        QStringLiteral("Elaboracao de Orcamentos"));
    // Insert rights are taken from the Cancel button's flag and delete rights from the Delete
    // button's flag; the same flags decide which buttons are shown.
    m_w.mayInsert = form.showCancelar;
    m_w.mayDelete = form.showDelete;
    setMakerTag(state.WMarca);
    BotCancelar->setVisible(m_w.mayInsert);
    BotDelete->setVisible(m_w.mayDelete);
    m_customerPage->showSideDoors();
    showPage(CustomerPage);
    // Activation always starts on a new quote, on the customer page.
    m_w.newQuote = true;
    {
        kv::ui::MessageServiceSink sink;
        // Work still pending across the two databases is finished first, and what it reports goes
        // through a message-service sink.
        kv::ui::tellPendingWork(m_context.twoDatabaseWork().finishPending(), sink);
    }
    try {
        kv::db::Connection& application = *m_context.application();
        // Claims are made on the invoicing connection for this computer and user, before
        // askAboutLeftQuotes and any engine use them.
        m_claims = std::make_unique<kv::db::RecordClaims>(*m_context.invoicing(), state.WComputador, state.WUtil);
        askAboutLeftQuotes();
        // The proposal for series 1 also checks that the general parameters exist; without it the
        // form closes.
        const auto proposal = header().proposedNumber(1);
        // closeAtActivation returns nothing, so this return ends the activation right after
        // queuing the rejection.
        if (!proposal)
            return closeAtActivation(QStringLiteral("PARÂMETROS GERAIS NÃO ESTÃO DEFINIDOS !!!"));
        // The price decimals come from the commercial management parameters for the login's year;
        // without them the form closes too.
        const auto decimals = QuoteHeader::priceDecimals(*m_context.invoicing(), state.WAno);
        if (!decimals)
            return closeAtActivation(QStringLiteral("PARÂMETROS GERAIS - GESTÃO COMERCIAL - NÃO ESTÃO DEFINIDOS !!!"));
        m_w.priceDecimals = *decimals;
        m_pictureFolder = WorksheetReferences(*m_context.invoicing(), application).pictureFolder(state.WAno);
        m_w.commercial = *QuoteRepository(application).commercialParameters();
        // The commercial costs' captions from the start, the names the totals give them.
        for (int k = 0; k < 3; ++k)
            Label_Comiss[k]->setText(m_w.commercial.name[k]);
        // The cost tables are loaded before the detail page's activate and before any engine is
        // built on them.
        m_tables = calculation::CostTables::load(application);
        // The user's chosen procedures are cleared here and again each time the quote number field
        // is entered.
        QuoteRepository(application).clearChosenProcedures(state.WUtil);
        m_detail->activate();
        m_w.series = 1;
        m_w.quoteNumber = *proposal;
    } catch (const kv::db::DbError& error) {
        kv::ui::messages().fail(error.fullText());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Reached only when every read succeeded: series 1 and the proposed number are shown, the
    // header is enabled and focus goes to the series.
    Edit_Serie->setText(QStringLiteral("1"));
    Edit_Codigo->setText(QString::number(m_w.quoteNumber));
    m_w.headerReset = false;
    enableHeader(true);
    BotCancelar->setEnabled(false);
    clearPictures();
    EnableEvents();
    focusField(Edit_Serie);
}

// The new quotes this user started and left neither closed nor given up
// (the program stopped with one open, or "&Cancelar" with the server away)
// may hold work never given up: each is removed only when the user says so,
// and kept stored otherwise. One another workstation has open is left alone.
void QuoteWorksheetForm::askAboutLeftQuotes()
{
    kv::db::Connection& application = *m_context.application();
    const int company = m_context.state().WEmpNro;
    // Each left quote gets its own yes or no question. The wording depends on whether the number
    // is in the given-up list for this company, which is where cancelEdit puts a quote it could
    // not delete.
    for (const NewQuoteHold::Left& quote : NewQuoteHold::left(application, *m_claims, m_context.state().WUtil)) {
        const QString number = QString::number(quote.quoteNumber);
        const QString started = quote.started.isValid()
                                    ? QStringLiteral(", iniciado em %1,").arg(kv::text::dateTime(quote.started))
                                    : QString();
        const QString what =
            m_givenUp->contains(company, quote.quoteNumber)
                ? QStringLiteral("O orçamento nº %1%2 foi cancelado quando o servidor não respondia e ficou por "
                                 "eliminar.")
                : QStringLiteral("O orçamento nº %1%2 ficou por fechar: não foi fechado nem eliminado (o programa "
                                 "pode ter sido interrompido com ele aberto).");
        const bool remove = kv::ui::messages().question(
            what.arg(number, started)
            + QStringLiteral("\n\nEliminar o orçamento nº %1 e tudo o que nele foi calculado ?\n(Não: o orçamento "
                             "fica gravado, para o abrir e continuar.)")
                  .arg(number));
        // The number leaves the given-up list whatever the answer, before either branch runs.
        m_givenUp->remove(company, quote.quoteNumber);
        if (!remove) {
            NewQuoteHold::keep(application, quote.quoteNumber);
            continue;
        }
        // giveUp returning false means the quote was no longer left open, so nothing was deleted.
        kv::ui::messages().information(
            NewQuoteHold::giveUp(application, quote.quoteNumber)
                ? QStringLiteral("O orçamento nº %1 foi eliminado.").arg(number)
                : QStringLiteral("O orçamento nº %1 já não estava por fechar: nada foi eliminado.").arg(number));
    }
}

// A quote closed here is open here no more: another workstation may ask
// its user about it once it is left.
void QuoteWorksheetForm::endClaims()
{
    if (!m_claims)
        return;
    // erase_if drops each number whose claim endClaim reports as ended; the ones that fail stay in
    // m_claimsLeft and are tried again at the next close or at cleanup.
    std::erase_if(m_claimsLeft, [this](int quoteNumber) { return NewQuoteHold::endClaim(*m_claims, quoteNumber); });
}

void QuoteWorksheetForm::cleanUpOnClose()
{
    // Claims end first, then the detail page closes and the held row, summary and totals are
    // dropped.
    endClaims();
    m_detail->close();
    m_w.row.reset();
    m_w.summary.reset();
    m_w.totals.reset();
}

void QuoteWorksheetForm::done(int result)
{
    // quoteOpen is set by openQuote and cleared by closeQuote or a failed save; while it is set,
    // every way of ending the dialog is refused.
    if (m_w.quoteOpen) {
        kv::ui::messages().fail(QStringLiteral("Não pode desligar o Programa sem Fechar ou Cancelar o Orçamento !!!"));
        return;
    }
    kv::ui::Form::done(result);
}

// ------------------------------------------------------------------ header

void QuoteWorksheetForm::enableHeader(bool enabled)
{
    for (QWidget* w :
         {static_cast<QWidget*>(Edit_Serie), static_cast<QWidget*>(Edit_Codigo), static_cast<QWidget*>(Edit_SubCodigo),
          static_cast<QWidget*>(Edit_DatEmi), static_cast<QWidget*>(Edit_OrcBase), static_cast<QWidget*>(BotData)})
        w->setEnabled(enabled);
    // Finish follows the header, so the form cannot be left from the button bar while a quote is
    // open.
    BitTerminar->setEnabled(enabled);
}

void QuoteWorksheetForm::clearWorksheet()
{
    // Clears the given-up, cancelled and header-reset marks, then showRow with no row empties
    // every page.
    m_headerGivenUp = false;
    m_w.cancelled = false;
    m_w.headerReset = false;
    BotCancelar->setEnabled(false);
    showPage(CustomerPage);
    Edit_OrcBase->clear();
    Edit_SubCodigo->clear();
    m_w.row.reset();
    m_w.summary.reset();
    m_w.totals.reset();
    showRow();
    clearPictures();
}

void QuoteWorksheetForm::checkSeries()
{
    // A text that is not a valid series sets headerReset, which sends the customer page's focus
    // back to the series.
    const auto series = QuoteHeader::series(Edit_Serie->text());
    if (!series) {
        m_w.headerReset = true;
        rejectField(QStringLiteral("INSIRA O Nº DA SÉRIE DE ORÇAMENTOS DE 1 A 5 !!!"));
        return;
    }
    // Each series proposes its own next number, which replaces the one in the number field.
    const auto proposal = header().proposedNumber(*series);
    if (!proposal) {
        rejectField(QStringLiteral("PARÂMETROS GERAIS NÃO ESTÃO DEFINIDOS !!!"));
        return;
    }
    m_w.series = *series;
    m_w.quoteNumber = *proposal;
    Edit_Codigo->setText(QString::number(m_w.quoteNumber));
}

void QuoteWorksheetForm::beginQuoteNumber()
{
    setStatusText(0, SearchHint);
    QuoteRepository(*m_context.application()).clearChosenProcedures(m_context.state().WUtil);
    m_detail->activate();
}

void QuoteWorksheetForm::checkQuoteNumber()
{
    // Zero, negative or non-numeric numbers are refused, and so is any number typed by a user
    // without insert rights.
    const auto number = QuoteHeader::wholeNumber(Edit_Codigo->text());
    if (!number || *number <= 0) {
        rejectField(QStringLiteral("Nº de Orçamento Inválido"));
        return;
    }
    if (!m_w.mayInsert) {
        rejectField(QStringLiteral("Não tem privilégios para inserir Orçamentos"));
        return;
    }
    m_w.quoteNumber = *number;
}

void QuoteWorksheetForm::openTypedSubQuote()
{
    // The commercial pricing of the previous quote and the production labels are cleared before
    // anything is opened.
    m_w.pricing.reset();
    m_productionPage->clearLabels();
    setStatusText(0, {});
    // A blank sub-quote means 0: number 1234 with an empty sub-quote opens 1234-0.
    if (Edit_SubCodigo->text().trimmed().isEmpty())
        Edit_SubCodigo->setText(QStringLiteral("0"));
    const auto subQuote = QuoteHeader::wholeNumber(Edit_SubCodigo->text());
    // Sub-quotes run from 0 to 9.
    if (!subQuote || *subQuote < 0 || *subQuote > 9) {
        rejectField(QStringLiteral("Tipo de Orçamento Inválido"));
        return;
    }
    m_w.subQuote = *subQuote;
    // The typed number replaces the held one only when it parses as a whole number.
    if (const auto number = QuoteHeader::wholeNumber(Edit_Codigo->text()))
        m_w.quoteNumber = *number;
    // The sink keeps the refusal text so the form can choose where to show it and where to put the
    // focus.
    StepMessages sink;
    QuoteHeader steps(*m_context.application(), sink);
    const SubQuoteOpening opening =
        steps.openSubQuote(m_w.quoteNumber, m_w.subQuote, m_context.state().WData, m_w.mayInsert);
    // A refusal drops the held row; its focus either keeps the user on the sub-quote or sends them
    // back to the number or to the series, and the series case also sets headerReset.
    if (opening.kind == SubQuoteOpening::Kind::Refused) {
        m_w.row.reset();
        switch (opening.focus) {
        case HeaderFocus::Stay: rejectField(sink.refusal); return;
        case HeaderFocus::Number:
            kv::ui::messages().fail(sink.refusal);
            focusField(Edit_Codigo);
            return;
        case HeaderFocus::Series:
            m_w.headerReset = true;
            kv::ui::messages().fail(sink.refusal);
            focusField(Edit_Serie);
            return;
        }
    }
    openRow(opening);
}

void QuoteWorksheetForm::openRow(const SubQuoteOpening& opening)
{
    m_w.row = opening.row;
    m_w.seen = opening.seen;
    m_w.mode = opening.mode;
    // newQuote is true only for an opening that created a new quote.
    m_w.newQuote = opening.kind == SubQuoteOpening::Kind::NewQuote;
    showPage(CustomerPage);
    // The net margins come only from a closing, so an opened row starts without them.
    for (QLabel* margin : LabelMargLiq)
        margin->clear();
    showRow();
    BotCancelar->setEnabled(m_w.mayInsert);
}

// PutOrcamValues: the pages show the open row and the worksheet state takes
// its values; a row with an article shows the article's pictures.
void QuoteWorksheetForm::showRow()
{
    // With no row an empty QuoteRow is used, so the date is blank and the production page is still
    // loaded before its labels are cleared.
    const QuoteRow row = m_w.row ? *m_w.row : QuoteRow();
    Edit_DatEmi->setText(m_w.row ? kv::text::date(row.value(QStringLiteral("DATEMI")).toDate()) : QString());
    m_productionPage->load(row);
    if (!m_w.row) {
        m_customerPage->clear();
        m_productionPage->clearLabels();
        m_detail->clear();
        return;
    }
    m_customerPage->load(row);
    m_detail->load(row);
    // NOSREF holds the article code whose pictures are shown; a blank one leaves the pictures as
    // they were.
    const QString article = row.text(QStringLiteral("NOSREF")).trimmed();
    if (!article.isEmpty())
        showPictures(article);
}

void QuoteWorksheetForm::storePages()
{
    // No open row means nothing to store; the customer page stores before the production page.
    if (!m_w.row)
        return;
    m_customerPage->store(*m_w.row);
    m_productionPage->store(*m_w.row);
}

void QuoteWorksheetForm::clearPictures()
{
    for (kv::imaging::PictureBox* box : m_pictures) {
        box->setText({});
        box->setImageName({});
    }
}

void QuoteWorksheetForm::showPictures(const QString& articleCode)
{
    clearPictures();
    // Only the article's first picture is looked up; an empty path leaves every box cleared.
    const QString path = kv::customers::articlePicturePath(m_context.installation(), m_pictureFolder, articleCode, 1);
    if (path.isEmpty())
        return;
    for (kv::imaging::PictureBox* box : m_pictures) {
        // All four boxes show the same image with the caption "(01)".
        box->setText(QStringLiteral("(01)"));
        box->setImageName(path);
    }
}

void QuoteWorksheetForm::offerBaseQuote()
{
    // Only a new quote may be based on another: for it the base field is enabled, otherwise it is
    // disabled and focus skips to the customer page.
    if (!m_w.row)
        return;
    if (m_w.newQuote) {
        Edit_OrcBase->setEnabled(true);
        return;
    }
    Edit_OrcBase->setEnabled(false);
    focusField(m_customerPage->firstField());
}

void QuoteWorksheetForm::setIssueDateToday()
{
    // "Today" is the login's working date, not the clock; an open row's DATEMI takes it at
    // midnight.
    const QDate today = m_context.state().WData;
    Edit_DatEmi->setText(kv::text::date(today));
    if (m_w.row)
        m_w.row->set(QStringLiteral("DATEMI"), QDateTime(today, QTime(0, 0)));
}

void QuoteWorksheetForm::copyBaseQuote()
{
    // The base is reset on every exit, so a blank field means no base quote.
    m_w.baseQuote = 0;
    const QString text = Edit_OrcBase->text().trimmed();
    if (text.isEmpty())
        return;
    const auto base = QuoteHeader::wholeNumber(text);
    if (!base || *base <= 0) {
        rejectField(QStringLiteral("Orçamento Base Inexistente !!!"));
        return;
    }
    m_w.baseQuote = *base;
    StepMessages sink;
    QuoteHeader steps(*m_context.application(), sink);
    std::optional<int> number;
    // copy may throw any std::exception; its text becomes the field's refusal, and the status line
    // is cleared on both paths.
    try {
        number = steps.copy(m_w.quoteNumber, m_w.baseQuote, m_w.series, m_context.state().WData,
                            [this](const QString& status) { setStatusText(0, status); });
    } catch (const std::exception& error) {
        setStatusText(0, {});
        rejectField(QString::fromUtf8(error.what()));
        return;
    }
    setStatusText(0, {});
    // No number without an exception means a refusal the sink kept.
    if (!number) {
        rejectField(sink.refusal);
        return;
    }
    m_w.quoteNumber = *number;
    m_w.subQuote = 0;
    Edit_Codigo->setText(QString::number(*number));
    Edit_SubCodigo->setText(QStringLiteral("0"));
    // The copy opens as sub-quote 0 with insert allowed, is marked Copied, and counts as stored
    // (newQuote false), so the base field closes behind it.
    SubQuoteOpening opening = steps.openSubQuote(*number, 0, m_context.state().WData, true);
    opening.mode = WorksheetMode::Copied;
    openRow(opening);
    m_w.newQuote = false;
    Edit_OrcBase->setEnabled(false);
    focusField(m_customerPage->firstField());
}

bool QuoteWorksheetForm::lookup(QuoteLookupList& list, std::vector<kv::ui::GridColumn> columns)
{
    list.open();
    kv::ui::LookupDialog dialog(list.dataset(), std::move(columns), this);
    dialog.setSearchQuery(
        [&list](const QString& field, const QString& text) { return field == list.keyField() && list.position(text); });
    // A lookup counts only when accepted on a non-empty list, which leaves the dataset on the
    // chosen row.
    return dialog.exec() == QDialog::Accepted && !list.dataset().isEmpty();
}

void QuoteWorksheetForm::lookUpQuote()
{
    QuoteLookupList list(m_context.application(), QuoteLookupList::Kind::Quotes);
    if (!lookup(list, {{QStringLiteral("CODIGO"), QStringLiteral("Orcam.Nº"), 8, {}},
                       {QStringLiteral("SUBCODIGO"), QStringLiteral("Tipo OrÇam."), 6, {}},
                       {QStringLiteral("CLINRO"), QStringLiteral("Cliente Nº"), 8, {}},
                       {QStringLiteral("NOME"), QStringLiteral("Nome Cliente"), 30, {}},
                       {QStringLiteral("NOSREF"), QStringLiteral("N/ Referª"), 16, {}}}))
        return;
    m_w.quoteNumber = static_cast<int>(list.dataset().value(QStringLiteral("CODIGO")).toLongLong());
    m_w.subQuote = static_cast<int>(list.dataset().value(QStringLiteral("SUBCODIGO")).toLongLong());
    Edit_Codigo->setText(QString::number(m_w.quoteNumber));
    Edit_SubCodigo->setText(QString::number(m_w.subQuote));
    // Only the fields are filled; focus goes back to the number so its exit and the sub-quote's
    // exit check and open the quote.
    focusField(Edit_Codigo);
}

void QuoteWorksheetForm::baseQuoteLookup(bool byName)
{
    QuoteLookupList list(m_context.application(),
                         byName ? QuoteLookupList::Kind::BaseByName : QuoteLookupList::Kind::BaseByNumber);
    std::vector<kv::ui::GridColumn> columns{{QStringLiteral("CODIGO"), QStringLiteral("Orc.Nrº"), 8, {}},
                                            {QStringLiteral("NOME"), QStringLiteral("Cliente"), 30, {}},
                                            {QStringLiteral("DESIGN1"), QStringLiteral("Artigo"), 30, {}}};
    // When searching by name, the client name column comes first.
    if (byName)
        std::swap(columns[0], columns[1]);
    if (!lookup(list, std::move(columns)))
        return;
    // Only the field is filled; copyBaseQuote runs when the user leaves it.
    Edit_OrcBase->setText(QString::number(list.dataset().value(QStringLiteral("CODIGO")).toLongLong()));
}

void QuoteWorksheetForm::closeQuote()
{
    // A quote this session started new is queued so its claim ends; endClaims then tries every
    // queued number.
    if (m_w.startedNew)
        m_claimsLeft.push_back(m_w.quoteNumber);
    endClaims();
    m_w.row.reset();
    m_w.summary.reset();
    m_w.totals.reset();
    m_w.quoteOpen = false;
    m_w.startedNew = false;
    // headerReset sends the customer page's focus to the series, and showRow with no row empties
    // the pages.
    m_w.headerReset = true;
    enableHeader(true);
    BotCancelar->setEnabled(false);
    showPage(CustomerPage);
    showRow();
    setStatusText(0, {});
    focusField(Edit_Serie);
}

// The rows already stored (by the copy, a created sub-quote or "&Iniciar" of
// a stored quote) stay stored. A new quote that "&Iniciar" stored and that
// was never saved is given up with them: removed now, or, where the server
// cannot be reached, once it can and the user confirms it (the form is
// cleared all the same).
void QuoteWorksheetForm::cancelEdit()
{
    if (m_w.startedNew) {
        const int number = m_w.quoteNumber;
        try {
            // The unsaved new quote is deleted first; on a database error its number goes into
            // this company's given-up list, so a later activation asks about it in the server-lost
            // wording.
            NewQuoteHold::giveUp(*m_context.application(), number);
        } catch (const kv::db::DbError&) {
            m_givenUp->add(m_context.state().WEmpNro, number);
            kv::ui::messages().information(
                QStringLiteral("O orçamento nº %1 não foi gravado e não foi possível eliminá-lo agora: quando abrir de "
                               "novo esta janela com o servidor disponível, ser-lhe-á perguntado se o elimina.")
                    .arg(number));
        }
    }
    // What the field being left holds goes with the quote, unjudged: a
    // letter in a price is no reason to keep the focus on a quote given up.
    giveUpWhile([this] { leaveQuote(); });
}

// The form cleared of the quote, which is given up by no one: a new quote
// "&Iniciar" stored stays as stored, and its user is asked about it later.
void QuoteWorksheetForm::leaveQuote()
{
    // The quote is marked cancelled and no longer new before the form closes it.
    m_w.cancelled = true;
    m_w.newQuote = false;
    closeQuote();
}

void QuoteWorksheetForm::deleteRecord()
{
    if (!kv::ui::messages().question(QStringLiteral("ELIMINAÇÃO !!! Confirma ?")))
        return;
    // A new quote not stored yet has nothing to delete: its number may be
    // another workstation's quote by now, and the server need not answer.
    if (m_w.row && m_w.newQuote) {
        // Header exits stay silent while the focus returns to the series, so nothing typed there
        // is acted on.
        m_headerGivenUp = true;
        giveUpWhile([this] { closeQuote(); });
        return;
    }
    StepMessages sink;
    bool removed = false;
    // A false result from guarded ends the delete without touching the form; a Changed error also
    // schedules reopening the quote as stored before it is rethrown.
    const bool ran = kv::ui::guarded([&] {
        try {
            removed = QuoteHeader(*m_context.application(), sink)
                          .remove(m_w.quoteNumber, m_w.row ? &m_w.seen : nullptr, m_w.priceDecimals);
        } catch (const kv::db::DbError& error) {
            if (error.kind() == kv::db::DbError::Kind::Changed)
                reopenLater();
            throw;
        }
    });
    if (!ran)
        return;
    // A removal the header step declined shows the refusal it kept, and the quote stays open.
    if (!removed) {
        kv::ui::messages().fail(sink.refusal);
        return;
    }
    // After a delete, as after a save, the form returns to a new-quote state with the header exits
    // silenced.
    m_w.newQuote = true;
    m_headerGivenUp = true;
    giveUpWhile([this] { closeQuote(); });
}

// Once the refusal is told and the step that met it is over, its own move
// of the focus (queued by the form) included: the quote opened again has
// the last word.
void QuoteWorksheetForm::reopenLater()
{
    // Two nested zero-delay posts: the first runs after the current handler, and the second after
    // whatever that pass queued, such as the form's own move of the focus, so reopenAsStored runs
    // last.
    QTimer::singleShot(0, this,
                       [this] { QTimer::singleShot(0, this, kv::ui::containedSlot([this] { reopenAsStored(); })); });
}

// Another workstation stored the quote since this one read it, and nothing
// of this one's was written: what the pages and the totals held is let go
// and the sub-quote is opened again as now stored, or the quote closed when
// it is stored no more or approved since.
void QuoteWorksheetForm::reopenAsStored()
{
    // Nothing to reopen once the row has already been let go.
    if (!m_w.row)
        return;
    m_w.totals.reset();
    m_w.summary.reset();
    m_w.pricing.reset();
    StepMessages sink;
    SubQuoteOpening opening;
    const bool read = kv::ui::guarded([&] {
        // The sub-quote is opened again only while its row still exists in the database.
        if (QuoteRepository(*m_context.application()).rowExists(m_w.quoteNumber, m_w.subQuote))
            opening = QuoteHeader(*m_context.application(), sink)
                          .openSubQuote(m_w.quoteNumber, m_w.subQuote, m_context.state().WData, m_w.mayInsert);
    });
    // The quote is not given up: it may be approved there, or only out of reach now.
    if (!read || opening.kind != SubQuoteOpening::Kind::StoredSubQuote) {
        leaveQuote();
        return;
    }
    openRow(opening);
    m_w.newQuote = false;
    focusField(m_customerPage->firstField());
}

void QuoteWorksheetForm::saveRecord()
{
    StepMessages sink;
    if (!QuoteHeader(*m_context.application(), sink).save(m_w.quoteNumber, m_w.series)) {
        // quoteOpen is cleared before the refusal is shown, so done lets the queued reject close
        // the form.
        m_w.quoteOpen = false;
        kv::ui::messages().error(sink.refusal);
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // A saved quote leaves the form in a new-quote state with the header exits silenced until the
    // series is entered again.
    m_w.newQuote = true;
    m_headerGivenUp = true;
    giveUpWhile([this] { closeQuote(); });
}

// ------------------------------------------------------------------- pages

void QuoteWorksheetForm::showPage(int index)
{
    // Qt emits currentChanged during setCurrentIndex, and the flag keeps that handler from
    // entering the page during these switches.
    m_switchingPage = true;
    Tb->setCurrentIndex(index);
    m_switchingPage = false;
}

void QuoteWorksheetForm::focusSeries() { focusField(Edit_Serie); }

void QuoteWorksheetForm::openQuote()
{
    // Locks the header, and through quoteOpen makes done refuse until the quote closes.
    m_w.quoteOpen = true;
    enableHeader(false);
}

void QuoteWorksheetForm::changePage(WorksheetPage page)
{
    // Unlike showPage, this also enters the page.
    showPage(page);
    enterCurrentPage();
}

void QuoteWorksheetForm::showTotalsPage()
{
    setStatusText(0, {});
    m_w.mode = WorksheetMode::BackFromTotals;
    showPage(TotalsPage);
    enterCurrentPage();
}

void QuoteWorksheetForm::enterCurrentPage()
{
    // Until a quote is open the pages after the first have nothing to show.
    if (!m_w.row) {
        showPage(CustomerPage);
        focusField(Edit_Serie);
        return;
    }
    // The pages are stored on every entry, so the page entered and the totals read the current
    // values.
    storePages();
    switch (Tb->currentIndex()) {
    case CustomerPage:
        // After a series refusal or a closing (headerReset), the customer page hands the focus to
        // the series instead of its first field.
        focusField(m_w.headerReset ? static_cast<QWidget*>(Edit_Serie) : m_customerPage->firstField());
        break;
    case ProductionPage:
        m_w.headerReset = false;
        focusField(m_productionPage->firstField());
        break;
    case DetailPage: m_detail->enter(); break;
    case TotalsPage:
        // The closing there would leave a cost line being typed unstored.
        if (m_detail->lineInProgress()) {
            // The user goes back to the detail page with the message resumeEntry returns.
            showPage(DetailPage);
            kv::ui::messages().fail(m_detail->resumeEntry());
            break;
        }
        m_w.headerReset = false;
        enterTotals();
        break;
    }
}

// ------------------------------------------------------------------ totals

void QuoteWorksheetForm::enterTotals()
{
    setStatusText(0, QStringLiteral("ACTUALIZAÇÃO DE TOTAIS EM CURSO !!!"));
    QuoteEngine engine = this->engine(m_messages);
    // The row as the pages hold it (stored by enterCurrentPage into m_w.row)
    // is what the totals take; what they work out is held until the closing.
    m_w.totals = engine.totals(*m_w.row);
    // The summary is held on its own, so later steps change it without touching the totals kept
    // for the closing.
    m_w.summary = m_w.totals->summary;
    setStatusText(0, {});
    // Page 3 shows the sub-quote's value and unit price as the totals worked them out.
    if (m_w.totals->row)
        m_detail->showMoney(*m_w.totals->row);
    // No summary means the totals could not be worked out, and the user is sent to the detail
    // page.
    if (!m_w.summary) {
        kv::ui::messages().fail(QStringLiteral("ERRO FATAL !!! Orçamento Incompleto !!!"));
        showPage(DetailPage);
        return;
    }
    // With the pricing reset, the first showTotals shows each commercial cost as zero and the cost
    // as the full value, until the costs are calculated.
    m_w.pricing.reset();
    engine.showChart(*m_w.summary);
    drawChart();
    const QString unit = m_w.summary->text(QStringLiteral("UNIDADE"));
    for (int n = 0; n < 3; ++n) {
        Label_Quant[n]->setText(quantityCaption(m_w.summary->quantity(n + 1), unit));
        LabelMargLiq[n]->clear();
        // A quantity not quoted has no price.
        Edit_PrcCli[n]->setEnabled(n == 0 || m_w.summary->quantity(n + 1) != 0);
    }
    for (int k = 0; k < 3; ++k) {
        Label_Comiss[k]->setText(m_w.commercial.name[k]);
        Edit_PrcCom[k]->setEnabled(true);
    }
    // Unnamed commercial costs are cleared in the summary before it is shown, and their percentage
    // fields are then disabled.
    CommercialPricing::clearUnnamed(*m_w.summary, m_w.commercial);
    showTotals();
    for (int k = 0; k < 3; ++k)
        if (m_w.commercial.name[k].isEmpty()) {
            Edit_PrcCom[k]->setEnabled(false);
        }
    // Focus goes to the first enabled percentage; when all three are unnamed, the commercial costs
    // are calculated at once.
    for (QLineEdit* field : Edit_PrcCom)
        if (field->isEnabled()) {
            focusField(field);
            return;
        }
    calculateCommercialCosts();
}

void QuoteWorksheetForm::showTotals()
{
    if (!m_w.summary)
        return;
    const QuoteRow& s = *m_w.summary;
    const int d = m_w.priceDecimals;
    for (int n = 1; n <= 3; ++n) {
        // Quantity 1 is always quoted, and quantities 2 and 3 only when nonzero; a quantity not
        // quoted shows empty texts.
        const bool quoted = n == 1 || s.quantity(n) != 0;
        auto show = [quoted, d](QLabel* label, double v) { label->setText(quoted ? moneyText(v, d) : QString()); };
        // The cost is the sale value less the commercial costs in the fixed
        // point they were added in, so that the column adds up to the value;
        // each commercial cost is shown as the summary row stores it.
        kv::text::Fixed4 cost = kv::text::Fixed4::fromDouble(s.number(quantityColumn("VALORORC", n)));
        for (int k = 1; k <= 3; ++k) {
            // For example, value 1000 with costs 50.1234 and 20 leaves a cost of 929.8766, and the
            // three shown amounts add back to 1000 exactly.
            const kv::text::Fixed4 c = m_w.pricing.included()
                                           ? kv::text::Fixed4::fromDouble(s.number(commercialCostColumn(k, n)))
                                           : kv::text::Fixed4();
            cost -= c;
            show(Label_ValCom[k - 1][n - 1], c.toDouble());
        }
        show(Label_Custo[n - 1], cost.toDouble());
        show(Label_PrcOrc[n - 1], s.number(quantityColumn("PRECOORC", n)));
        show(Label_ValCli[n - 1], s.number(quantityColumn("VALORCLI", n)));
        // The client price is editable text with exactly the price decimals.
        Edit_PrcCli[n - 1]->setText(quoted ? kv::text::fixed(s.number(quantityColumn("PRECOCLI", n)), d) : QString());
    }
    // Percentages are shown plain, and PRCCOM is indexed by commercial cost k, not by quantity.
    for (int k = 1; k <= 3; ++k)
        Edit_PrcCom[k - 1]->setText(kv::text::plain(s.number(quantityColumn("PRCCOM", k))));
}

void QuoteWorksheetForm::startCommercialPercentage(int k)
{
    if (!m_w.summary)
        return;
    // Entering any percentage calls restoreCost on the summary before the totals are redrawn, and
    // the first percentage also resets the three captions to the commercial names.
    m_w.pricing.restoreCost(*m_w.summary);
    if (k == 1)
        for (int i = 0; i < 3; ++i)
            Label_Comiss[i]->setText(m_w.commercial.name[i]);
    showTotals();
}

bool QuoteWorksheetForm::readPercentage(int k)
{
    const auto percentage = kv::text::parseNumber(Edit_PrcCom[k - 1]->text());
    if (!percentage) {
        // A text that does not parse is refused with a message naming the field's caption, and the
        // summary keeps its old percentage.
        rejectField(kv::text::notANumberMessage(Edit_PrcCom[k - 1]->text(), kv::ui::fieldCaption(Edit_PrcCom[k - 1])));
        return false;
    }
    m_w.summary->set(quantityColumn("PRCCOM", k), *percentage);
    return true;
}

void QuoteWorksheetForm::checkCommercialPercentage(int k)
{
    if (!m_w.summary || !readPercentage(k))
        return;
    // The commercial costs are computed on leaving the last percentage the user can reach.
    for (int later = k + 1; later <= 3; ++later)
        if (Edit_PrcCom[later - 1]->isEnabled())
            return;
    calculateCommercialCosts();
}

void QuoteWorksheetForm::calculateCommercialCosts()
{
    // The costs are worked out, the chart rows written and drawn, and the totals shown, in that
    // order; focus then goes to the first client price.
    m_w.pricing.calculate(*m_w.summary, m_w.commercial, m_w.priceDecimals);
    engine(m_messages).showChart(*m_w.summary);
    drawChart();
    showTotals();
    focusField(Edit_PrcCli[0]);
}

void QuoteWorksheetForm::checkClientPrice(int n)
{
    if (!m_w.summary)
        return;
    // A price that does not parse is refused and the summary is left unchanged.
    const auto price = kv::text::parseNumber(Edit_PrcCli[n - 1]->text());
    if (!price) {
        rejectField(kv::text::notANumberMessage(Edit_PrcCli[n - 1]->text(), kv::ui::fieldCaption(Edit_PrcCli[n - 1])));
        return;
    }
    CommercialPricing::setClientPrice(*m_w.summary, n, *price, m_w.priceDecimals);
    showTotals();
    const QuoteRow& s = *m_w.summary;
    // The last quoted price ends the entry: with quantities 500, 1000 and 0, leaving price 2
    // closes; with only quantity 1 quoted, leaving price 1 does.
    const bool last = n == 3 || (n == 2 && s.quantity(3) == 0) || (n == 1 && s.quantity(2) == 0 && s.quantity(3) == 0);
    if (last)
        finishQuote();
}

void QuoteWorksheetForm::backToPercentages()
{
    // When no percentage is enabled, the focus stays where it is.
    for (QLineEdit* field : Edit_PrcCom)
        if (field->isEnabled()) {
            focusField(field);
            return;
        }
}

void QuoteWorksheetForm::finishQuote()
{
    if (!kv::ui::messages().question(QStringLiteral("FECHO DO ORÇAMENTO !!! Confirma ?"))) {
        backToPercentages();
        return;
    }
    // A closing the database did not take (the server lost, the quote's rows
    // held by another workstation) is said and leaves the totals as they
    // were: the quote stays open, to be closed again or cancelled.
    std::optional<QuoteRow> closed;
    if (!kv::ui::guarded([&] { closed = engine(m_messages).close(*m_w.summary, *m_w.totals); })) {
        backToPercentages();
        return;
    }
    // The closed row replaces the summary, and the pie is drawn again from the stored chart rows.
    m_w.summary = std::move(closed);
    drawChart();
    // The net margin percent with the price decimals it was rounded to, trailing zeros kept.
    for (int n = 1; n <= 3; ++n) {
        const double percent = m_w.summary->number(quantityColumn("MARGEMPRC", n));
        const bool quoted = n == 1 || m_w.summary->quantity(n) != 0;
        LabelMargLiq[n - 1]->setText(quoted ? kv::text::fixed(percent, m_w.priceDecimals) : QString());
    }
    // Printing is optional, and the quote is saved whether or not it was printed.
    if (kv::ui::messages().question(QStringLiteral("EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?")))
        printInternalQuote();
    setStatusText(0, {});
    saveRecord();
}

void QuoteWorksheetForm::drawChart()
{
    // The pie reads the chart rows stored under this user and the engine's chart program in the
    // Saldos table, not the summary in memory.
    ChartRows rows(*m_context.application(), ChartRows::Table::Saldos, m_context.state().WUtil,
                   QuoteEngine::kChartProgram);
    // A failure while drawing is contained here and leaves the rest of the step to go on.
    kv::ui::guarded([&] { ChartTotais->showRows(rows); });
}

// The internal print's three pages in turn, read by key from the stored
// quote; the caller's datasets stay as they are.
void QuoteWorksheetForm::printInternalQuote()
{
    InternalPrintInputs inputs;
    inputs.priceDecimals = m_w.priceDecimals;
    inputs.companyName = m_context.companyName();
    kv::ui::guarded([&] {
        // The print data is read by quote number from the stored quote, then all pages are
        // previewed with this form as their parent.
        const QuotePrintData quote =
            QuotePrintData::load(*m_context.application(), m_context.invoicing().get(), m_w.quoteNumber);
        InternalQuotePages::previewAll(QStringLiteral("TORCFPR021"), {quote, inputs}, this);
    });
}

} // namespace kv::quotes
