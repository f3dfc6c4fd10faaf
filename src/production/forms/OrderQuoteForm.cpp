/*
 * Shows the quote behind a production order in a modal dialog with information, values and
 * pictures tabs. The constructor builds the three pages and wires the close button and tab
 * changes. On activation, setUpOnActivation checks the user's access and reads the classification
 * and general parameters, then shows the view. After that, event() reads the quote again on every
 * later window activation. m_switchingPage is raised whenever this code changes the tab itself, so
 * that switchPage runs only for the user's own tab clicks.
 */
#include "production/forms/OrderQuoteForm.h"

#include "platform/ui/Guarded.h"
#include "platform/db/DbError.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"
#include "quotes/reading/ArticleClassification.h"
#include "quotes/reading/QuoteConsultation.h"
#include "quotes/reading/QuoteReader.h"
#include "imaging/forms/PictureBox.h"
#include "customers/articleforms/ArticlePictureViewer.h"
#include "quotes/forms/QuoteInformationPage.h"
#include "quotes/forms/QuoteValuesPage.h"
#include "quotes/forms/QuoteViewerSteps.h"
#include "shell/AccessRights.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv::production {

// The same literal "TORCF101B" is what registerProductionForms registers this form under.
const QString OrderQuoteForm::kClassName = QStringLiteral("TORCF101B");

namespace {

using kv::quotes::QuoteViewerSteps;

// Passed with the user to setChartRows to choose which chart rows the values page shows.
const char* const kViewChartProgram = "ORCP101";
// The money of this view is written with the currency's own decimals.
constexpr int kCurrencyDecimals = 2;
// How much one click of "Zoom +" enlarges the large picture (and "Zoom -" reduces it).
constexpr double kZoomStep = 1.25;

} // namespace

OrderQuoteForm::OrderQuoteForm(kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_quoteNumber(order.quoteNumber)
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Consulta de Orçamentos"));
    setModal(true);
    auto* outer = new QVBoxLayout(body());
    TB = new QTabWidget(body());
    TB->setObjectName(QStringLiteral("TB"));
    m_information = new kv::quotes::QuoteInformationPage({true, "Custo Padrão (€) :"});
    m_information->setObjectName(QStringLiteral("PageInformacao"));
    m_values = new kv::quotes::QuoteValuesPage;
    m_values->setObjectName(QStringLiteral("PageOrcamento"));
    m_values->setVariant(kv::quotes::QuoteValues::Variant::ProductionOrder);
    m_values->setPriceDecimals(kCurrencyDecimals);
    m_information->setPriceDecimals(kCurrencyDecimals);
    const kv::install::Installation& installation = m_context.installation();
    // When the viewer asks for the photo page, the flag keeps that tab change out of switchPage,
    // so neither its folder check nor its large-picture refresh runs.
    m_pictures = new kv::customers::ArticlePictureViewer(installation, [this] {
        m_switchingPage = true;
        TB->setCurrentIndex(PhotoPage);
        m_switchingPage = false;
    });
    m_pictures->setObjectName(QStringLiteral("PageFotos"));
    m_pictures->addZoomButtons(kZoomStep);
    TB->addTab(m_information, QStringLiteral("Informação"));
    TB->addTab(m_values, QStringLiteral("Orçamento"));
    TB->addTab(m_pictures, QStringLiteral("Fotos"));
    // The small picture sits in the tab bar's corner, so it stays visible whichever page is shown.
    TB->setCornerWidget(m_pictures->smallPicture(), Qt::TopRightCorner);
    outer->addWidget(TB, 1);
    auto* terminar = kv::ui::ButtonBar(*this).add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(terminar, &kv::ui::GlyphButton::clicked, this, [this] { close(); });
    connect(TB, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_switchingPage)
            switchPage(index);
    });
}

OrderQuoteForm::~OrderQuoteForm() = default;

// Checks run in order: access, then classification and parameters. Any failure closes the form
// before m_viewReady is set, so event() never shows a view the form could not prepare.
void OrderQuoteForm::setUpOnActivation()
{
    kv::shell::LoginState& state = m_context.state();
    // Only a user whose row lets him in ("S") sees the quote.
    kv::shell::AccessRights rights(m_context.modules().dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")), state);
    const kv::shell::FormRights formRights =
        rights.readForm(kv::shell::RightsVariant::R6, state.WAplicacao, QStringLiteral("Orcamentos"),
                        QStringLiteral("Consulta de Orcamentos"));
    if (formRights.rights.ACEDER != QLatin1String("S")) {
        kv::ui::messages().beep();
        return QuoteViewerSteps::closeAtActivation(*this, QStringLiteral("Não pode aceder a este Programa"));
    }
    setMakerTag(state.WMarca);
    try {
        bool groupsRead = false;
        m_classification = QuoteViewerSteps::readClassification(m_context, groupsRead);
        const auto parameters = kv::quotes::QuoteConsultation::viewerParameters(*m_context.invoicing(), state.WAno);
        // Without general parameters for the login's year there is no picture folder, and the form
        // closes.
        if (!parameters)
            return QuoteViewerSteps::closeAtActivation(*this, QStringLiteral("PARAMETROS GERAIS, Inexistentes"));
        m_pictures->setFolder(parameters->pictureFolder);
        m_values->setChartRows(m_context.application(), state.WUtil, QString::fromLatin1(kViewChartProgram));
    } catch (const kv::db::DbError& error) {
        // A database error shows its full text here, so the close passes no message of its own.
        kv::ui::messages().fail(error.fullText());
        return QuoteViewerSteps::closeAtActivation(*this, QString());
    }
    EnableEvents();
    // Set only after everything above succeeded. From here on each activation refreshes the view.
    m_viewReady = true;
    showView();
}

bool OrderQuoteForm::event(QEvent* e)
{
    // The base form handles the event first. The refresh below adds to that handling and leaves
    // its result unchanged.
    const bool handled = kv::ui::Form::event(e);
    // Every later activation shows the quote as it stands now.
    if (e->type() == QEvent::WindowActivate && m_viewReady && isActivated())
        showView();
    return handled;
}

void OrderQuoteForm::showView()
{
    std::optional<kv::quotes::QuoteRow> quote;
    kv::quotes::ClassifiedArticle article;
    QString salesman;
    // When guarded reports the work as not done, the picture page keeps what it showed before.
    const bool done = kv::ui::guarded([&] {
        // When no row is found, quote stays empty and both pages receive that empty optional,
        // while article and salesman keep their defaults.
        quote = kv::quotes::QuoteReader(*m_context.application()).row(m_quoteNumber, 99);
        if (quote) {
            // The article is looked up only when the classification was read at activation.
            if (m_classification)
                article = m_classification->article(quote->text(QStringLiteral("NOSREF")));
            salesman = kv::quotes::QuoteConsultation::salesmanName(*m_context.invoicing(),
                                                                   quote->integer(QStringLiteral("VNDNRO")));
        }
        m_information->showQuote(quote, article, salesman);
        m_values->showValues(quote);
    });
    if (!done)
        return;
    // An article that was not found passes an empty code, so no article's pictures are shown.
    m_pictures->showPictures(article.found ? article.code : QString());
    if (TB->currentIndex() == PhotoPage)
        m_pictures->showLarge(1);
}

void OrderQuoteForm::switchPage(int index)
{
    // Without a picture folder there is nothing to see on the photo page.
    if (index == PhotoPage && !m_pictures->hasFolder()) {
        // Raised so that the tab change back to the information page does not re-enter switchPage.
        m_switchingPage = true;
        TB->setCurrentIndex(InformationPage);
        m_switchingPage = false;
        return;
    }
    if (index == PhotoPage)
        m_pictures->showLarge(1);
}

} // namespace kv::production
