/*
 * Builds the quote issue dialog and runs an issue. Range limits for one customer, quote numbers
 * and issue dates, together with the reprint box, make a QuoteIssueSelection whose SQL and
 * parameters fill a read-only ORCMAS grid. Activation reads the user's rights, the copy names and
 * the price decimals, then restoreDefaults shows the default limits and opens the first selection.
 * Printing checks the letter layout, the letterhead and the limits first. Only then does
 * QuoteIssue queue the selection and build the letter pages; the form previews them, empties the
 * queue and returns to its defaults.
 */
#include "quotes/forms/QuoteIssueForm.h"

#include "shell/Letterhead.h"
#include "quotes/core/QuoteHeader.h"
#include "quotes/core/QuoteIssue.h"
#include "quotes/print/QuoteLetterReport.h"

#include "platform/ui/Guarded.h"
#include "platform/report/ReportRegistry.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/install/Installation.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/DocumentCopiesBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/GlyphButton.h"
#include "shell/AccessRights.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::quotes {

const QString QuoteIssueForm::kClassName = QStringLiteral("TORCF022");

namespace {

using kv::text::LimitPair;
using kv::text::RangeLimits;
using kv::ui::GridColumn;
using kv::ui::LimitFields;

// These keys tie each LimitPair in issuePairs to its LimitFields in the constructor and to the
// reads in selection(); all three places must use the same key.
const QString Customer = QStringLiteral("customer");
const QString Numbers = QStringLiteral("numbers");
const QString Dates = QStringLiteral("dates");

// The pairs come in the same order as the LimitFields given to the RangeLimitsBlock: customer,
// numbers, dates. The date pair takes its defaults from the working date.
std::vector<LimitPair> issuePairs(const QDate& workingDate)
{
    LimitPair customer(Customer, kv::text::LimitKind::Integer, qint64(0), qint64(0));
    customer.single = true;
    // An empty customer edit reads as 0, and selection() passes that 0 on unchanged as the
    // customer.
    customer.emptyFrom = LimitPair::EmptyFrom::Zero;
    LimitPair dates = RangeLimits::dates(workingDate);
    dates.checksOnEitherExit = true;
    return {customer, RangeLimits::numbers(), dates};
}

} // namespace

QuoteIssueForm::QuoteIssueForm(kv::shell::FormContext& context, QWidget* parent)
    : kv::ui::Form(parent), m_context(context)
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Emissão de Orçamentos"));

    LimitFields customer(Customer, QStringLiteral("Cliente Nº : "), QStringLiteral("Edit_CliNro"), {}, 8);
    customer.nameLabel = QStringLiteral("NomeCliente");
    // The name shown beside the customer edit comes from customerName. If its guarded read fails,
    // the name stays empty.
    customer.nameOf = [this](qint64 code) { return customerName(code); };
    customer.simple.caption = QStringLiteral("Localizar");
    customer.simple.list = [this] { return customers(); };
    customer.simple.columns = {{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 8, {}, false, {}},
                               {QStringLiteral("NOME"), QStringLiteral("NOME"), 35, {}, false, {}}};
    customer.simple.keyField = QStringLiteral("CODIGO");
    // The alphabetic lookup starts as a copy of the simple one, so it keeps its caption and key
    // field, and then swaps only its list and columns.
    customer.alphabetic = customer.simple;
    customer.alphabetic.list = [this] { return customersByName(); };
    customer.alphabetic.columns = {{QStringLiteral("NOME"), QStringLiteral("NOME"), 40, {}, false, {}},
                                   {QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 10, {}, false, {}}};
    customer.alphabeticKey = QKeySequence(Qt::SHIFT | Qt::Key_Insert);
    LimitFields numbers(Numbers, QStringLiteral("Do Orçam. nº : "), QStringLiteral("Edit_OrcNro1"),
                        QStringLiteral("Edit_OrcNro2"), 10);
    LimitFields dates(Dates, QStringLiteral("Limite Datas : "), QStringLiteral("Edit_Data1"),
                      QStringLiteral("Edit_Data2"), 10);
    dates.inputMask = QStringLiteral("99/99/0000;_");

    auto* body = new QHBoxLayout(this->body());
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    // The limits' defaults are built from the working date at construction time, not at each
    // activation.
    m_limits = new kv::ui::RangeLimitsBlock(*this, issuePairs(m_context.state().WData), {customer, numbers, dates},
                                            this->body());
    m_limits->setReopen([this] { openSelection(); });
    left->addWidget(m_limits);

    m_copies = new kv::ui::DocumentCopiesBox(QStringLiteral("Seleccione as Vias do Documento"), this->body());
    left->addWidget(m_copies);
    ChkImpress = new QCheckBox(QStringLiteral("Reimpressão ?"), this->body());
    ChkImpress->setObjectName(QStringLiteral("ChkImpress"));
    // A toggle reopens the grid only once events are enabled. restoreDefaults also blocks this
    // signal while it unchecks the box, so defaults never cause a second reopen.
    connect(ChkImpress, &QCheckBox::toggled, this, [this] {
        if (eventsEnabled())
            openSelection();
    });
    left->addWidget(ChkImpress);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    // The SQL and parameters of this read-only dataset are replaced on every openSelection.
    m_orcmas = std::make_unique<kv::db::Dataset>(QStringLiteral("ORCMAS"));
    m_orcmas->setConnection(m_context.application());
    m_orcmas->setMode(kv::db::DatasetMode::ReadOnly);
    DBGrid1 = new kv::ui::DbGrid(this->body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(m_orcmas.get(), {{QStringLiteral("CODIGO"), QStringLiteral("Orçamento"), 9, {}, false, {}},
                                         {QStringLiteral("DATEMI"), QStringLiteral("Data "), 10, {}, false, {}},
                                         {QStringLiteral("NOME"), QStringLiteral("Cliente"), 30, {}, false, {}},
                                         {QStringLiteral("NOSREF"), QStringLiteral("Artigo"), 16, {}, false, {}},
                                         {QStringLiteral("PRINTE"), QStringLiteral("Imp?"), 4, {}, false, {}}});
    right->addWidget(DBGrid1, 1);
    BotNavig = new kv::ui::DbNavigator(this->body());
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    BotNavig->setDataset(m_orcmas.get());
    right->addWidget(BotNavig, 0, Qt::AlignLeft);

    kv::ui::ButtonBar buttons(*this);
    Gauge1 = new QProgressBar(buttonBar());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->hide();
    buttons.addAside(Gauge1, 1);
    BitPrint = buttons.add(QStringLiteral("BitPrint"), QStringLiteral("&Imprimir"));
    BitTerminar = buttons.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BitPrint, &kv::ui::GlyphButton::clicked, this, &QuoteIssueForm::print);
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, &QDialog::accept);
}

QuoteIssueForm::~QuoteIssueForm() = default;

// This is the module's shared customer dataset. It is opened on first use, and cleanUpOnClose
// leaves it open.
kv::db::Dataset* QuoteIssueForm::customers()
{
    kv::db::Dataset& list = m_context.modules().dataset(QStringLiteral("DTFILES.CLIENTES"));
    if (!list.isOpen())
        list.open();
    return &list;
}

// The by-name list is made on first use on the invoicing connection and then kept for the form's
// life. cleanUpOnClose closes it only if it was made.
kv::db::Dataset* QuoteIssueForm::customersByName()
{
    if (!m_customersByName) {
        m_customersByName = std::make_unique<kv::db::Dataset>(QStringLiteral("CLIENTESNOME"));
        m_customersByName->setConnection(m_context.invoicing());
        m_customersByName->setMode(kv::db::DatasetMode::ReadOnly);
        m_customersByName->setSql(QuoteIssue::customersByNameSql());
    }
    if (!m_customersByName->isOpen())
        m_customersByName->open();
    return m_customersByName.get();
}

QString QuoteIssueForm::customerName(qint64 code)
{
    QString name;
    kv::ui::guarded([&] { name = QuoteIssue::customerName(*m_context.invoicing(), code); });
    return name;
}

// The reject is posted through a zero timer, so the dialog closes after activation has returned
// rather than in the middle of it.
void QuoteIssueForm::closeAtActivation(const QString& message)
{
    kv::ui::messages().beep();
    kv::ui::messages().error(message);
    QTimer::singleShot(0, this, &QDialog::reject);
}

void QuoteIssueForm::setUpOnActivation()
{
    const kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    kv::shell::AccessRights rights(m_context.modules().dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")),
                                   m_context.state());
    const kv::shell::FormRights form =
        rights.readForm(kv::shell::RightsVariant::R4, state.WAplicacao, QStringLiteral("Orcamentos"),
                        QStringLiteral("Emissao Orc.Cliente"));
    BitPrint->setVisible(form.showPrint);
    // Missing copy names are reported but do not stop the form, which goes on with an empty list.
    // Missing price decimals close the form, and so does any database error in these reads.
    try {
        const auto names = QuoteIssue::copyNames(*m_context.application());
        if (!names) {
            kv::ui::messages().beep();
            kv::ui::messages().error(QStringLiteral("ERRO NA PARAMETRIZAÇÃO DA VIAS DO DOCUMENTO"));
        }
        m_copyNameTexts = names.value_or(QStringList());
        const auto decimals = QuoteHeader::priceDecimals(*m_context.invoicing(), state.WAno);
        if (!decimals)
            return closeAtActivation(QStringLiteral("PARÂMETROS GERAIS DE BASE INEXISTENTES !!!"));
        m_priceDecimals = *decimals;
    } catch (const kv::db::DbError& error) {
        kv::ui::messages().fail(error.fullText());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Defaults and the first selection come before events are enabled, so the reprint toggle
    // cannot trigger a reopen while they are set.
    restoreDefaults();
    EnableEvents();
    focusField(m_limits->fromField(Customer));
}

void QuoteIssueForm::cleanUpOnClose()
{
    m_orcmas->close();
    if (m_customersByName)
        m_customersByName->close();
}

void QuoteIssueForm::restoreDefaults()
{
    m_limits->showDefaults();
    m_copies->showNames(m_copyNameTexts);
    const QSignalBlocker blocker(ChkImpress);
    ChkImpress->setChecked(false);
    openSelection();
}

// Customer reads only the from side, because its pair is single.
QuoteIssueSelection QuoteIssueForm::selection() const
{
    const kv::text::RangeLimits& limits = m_limits->limits();
    QuoteIssueSelection s;
    s.customer = limits.fromInteger(Customer);
    s.fromNumber = limits.fromInteger(Numbers);
    s.toNumber = limits.toInteger(Numbers);
    s.fromDate = limits.fromDate(Dates);
    s.toDate = limits.toDate(Dates);
    s.reprint = ChkImpress->isChecked();
    return s;
}

// Matches the ticked boxes against the copy names read at activation.
QStringList QuoteIssueForm::chosenCopies() const
{
    return kv::db::PrintQueue::chosenCopies(m_copyNameTexts, m_copies->ticked());
}

// The dataset is closed before the new SQL and parameters are set. If the open fails inside the
// guard, the grid is left closed.
void QuoteIssueForm::openSelection()
{
    const QuoteIssueSelection s = selection();
    kv::ui::guarded([&] {
        m_orcmas->close();
        m_orcmas->setSql(QuoteIssue::selectionSql(s));
        const kv::db::Params params = QuoteIssue::selectionParams(s);
        for (const QString& name : params.names())
            m_orcmas->setParam(name, params.value(name));
        m_orcmas->open();
    });
}

void QuoteIssueForm::print()
{
    const kv::shell::LoginState& state = m_context.state();
    // Refused before anything is queued or marked: a run that cannot reach
    // its preview must leave the quotes as they were.
    const auto layout = letterLayout(state.WTipoOrcam);
    if (!layout) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("TIPO DE ORÇAMENTO INVÁLIDO NOS PARÂMETROS GERAIS !!!"));
        return;
    }
    std::optional<kv::shell::Letterhead> letterhead;
    std::optional<LetterTexts> texts;
    // Both reads share one guard; if either fails, the run stops with nothing queued. Missing
    // texts are not an error: later, LetterTexts with empty parts and the form's decimals are
    // used.
    const bool read = kv::ui::guarded([&] {
        letterhead = kv::shell::Letterhead::read(*m_context.invoicing(), state.WAno);
        texts = QuoteIssue::readTexts(*m_context.application(), m_priceDecimals);
    });
    if (!read)
        return;
    if (!letterhead) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("CABEÇALHO DOS DOCUMENTOS DO ANO %1 INEXISTENTE !!!").arg(state.WAno));
        return;
    }
    // Nothing is issued over a limit the user was told is wrong.
    if (!m_limits->readAll())
        return;
    // The selection is read after readAll, so it reflects the limits that were just checked.
    const QuoteIssueSelection s = selection();
    const QStringList copies = chosenCopies();

    setStatusText(0, {});
    QuoteIssue issue(*m_context.application(), state.WUtil);
    LetterPages pages;
    // The quotes the grid shows, to tell those another workstation took since.
    std::vector<qint64> shown;
    // The first column of each shown row is taken as a quote number. A closed grid gives an empty
    // list.
    if (m_orcmas->isOpen())
        for (int row = 0, rows = m_orcmas->recordCount(); row < rows; ++row)
            shown.push_back(m_orcmas->valueAt(row, 0).toLongLong());
    std::vector<qint64> queued;
    Gauge1->setValue(0);
    Gauge1->show();
    try {
        // Progress is done * 100 / total in whole percent; for example, 3 of 8 quotes gives 37.
        queued = issue.queue(s, copies, [this](int done, int total, qint64 quote) {
            Gauge1->setValue(done * 100 / total);
            setStatusText(0, QStringLiteral("Orçamento Nº : %1").arg(quote));
        });
        pages = issue.pages(s, copies, texts.value_or(LetterTexts{{}, {}, {}, {}, m_priceDecimals}), *layout,
                            *m_context.invoicing());
    } catch (const kv::db::DbError& error) {
        Gauge1->hide();
        setStatusText(0, {});
        kv::ui::messages().fail(error.fullText());
        return;
    }
    Gauge1->hide();
    // The grid is closed here and reopened by restoreDefaults after the preview.
    m_orcmas->close();
    // Any difference QuoteIssue reports between the shown and queued quotes is only shown as a
    // message; the run goes on to the preview.
    if (const QString leftOut = QuoteIssue::leftOutMessage(shown, queued); !leftOut.isEmpty())
        kv::ui::messages().fail(leftOut);

    QString logo;
    // Only the carton layout carries a logo. The stored path gets a .Bmp suffix and is then mapped
    // through the installation's Windows path mapping.
    if (*layout == LetterLayout::Carton && !state.WPathFotosLogo.isEmpty()) {
        const QString stored = state.WPathFotosLogo + QStringLiteral(".Bmp");
        logo = m_context.installation().mapWindowsPath(stored);
    }
    // The letter's preview opens even when the queue gave no page.
    const LetterLogo logoFile{logo};
    // logoFile is a local passed by address, so the render must finish with it within this call.
    const kv::report::ReportRegistry& reports = kv::report::ReportRegistry::program();
    kv::report::ReportRegistry::preview(
        reports.render(QuoteLetterReport::key(*layout), LetterPrint{pages, *letterhead, &logoFile}),
        QuoteLetterReport::kTitle, this, [](const QString& text) { kv::ui::messages().fail(text); });

    // The queue is emptied once preview() has returned. A failure here is only guarded and does
    // not stop the reset that follows.
    kv::ui::guarded([&] { issue.emptyQueue(); });
    setStatusText(0, {});
    // restoreDefaults also unchecks reprint and reopens the selection, so the grid reflects the
    // quotes as they are after this run.
    restoreDefaults();
    focusField(m_limits->fromField(Customer));
}

} // namespace kv::quotes
