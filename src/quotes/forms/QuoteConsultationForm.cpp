/*
 * A modal consultation of quote summary rows: the filter panel's range limits and two radio groups
 * fill m_selection, and openSelection reopens m_list with it and recounts the matching quotes. The
 * rest timer built over m_list calls showCurrentQuote, which reads the current row's quote by key
 * and fills the information, values and photo pages together. Page changes the user makes go
 * through switchPage, while showPage sets the index with m_switchingPage raised so the
 * currentChanged handler does not run again. From the list the whole selection is previewed as a
 * report, or, on row activation, one quote's internal pages.
 */
#include "quotes/forms/QuoteConsultationForm.h"

#include "quotes/core/QuotePrintData.h"
#include "quotes/core/QuoteRepository.h"
#include "customers/articleforms/ArticlePictureViewer.h"
#include "quotes/forms/QuoteInformationPage.h"
#include "quotes/forms/QuoteValuesPage.h"
#include "quotes/forms/QuoteViewerSteps.h"
#include "customers/forms/SelectionLookups.h"
#include "quotes/print/InternalQuotePages.h"
#include "quotes/print/QuoteListReport.h"

#include "platform/ui/Guarded.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/KeptRecord.h"
#include "platform/report/ReportRegistry.h"
#include "shell/print/SessionListFooter.h"

#include "imaging/forms/PictureBox.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/FieldWidth.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::quotes {

using kv::ui::gridColumn;

// Set as the form's object name in the constructor.
const QString QuoteConsultationForm::kClassName = QStringLiteral("TORCF031");

QuoteConsultationForm::QuoteConsultationForm(kv::shell::FormContext& context, QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_lookups(std::make_unique<kv::customers::SelectionLookups>(context))
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Consulta de Orçamentos"));
    setModal(true);

    // The list and its rest timer exist before any page is built, since the grid and the navigator
    // bind to m_list.
    m_list = QuoteViewerSteps::summaryList(m_context);
    m_rowRest = QuoteViewerSteps::restTimer(*m_list, this);
    // The quote pages are read only when the timer fires, not on each row the cursor passes.
    connect(m_rowRest, &QTimer::timeout, this, &QuoteConsultationForm::showCurrentQuote);

    auto* outer = new QVBoxLayout(body());
    outer->addWidget(buildFilters());

    // The notebook and its tab set are one: a tab chosen shows its page.
    TB = new QTabWidget(body());
    TB->setObjectName(QStringLiteral("TB"));
    const kv::install::Installation& installation = m_context.installation();
    // The viewer's callback uses showPage, not switchPage, so bringing up the photo page this way
    // does not read the quote again.
    m_pictures = new kv::customers::ArticlePictureViewer(installation, [this] { showPage(PhotoPage); });
    m_pictures->setObjectName(QStringLiteral("PageFotos"));
    m_values = new QuoteValuesPage;
    m_values->setObjectName(QStringLiteral("PageOrcamento"));
    TB->addTab(buildListPage(), QStringLiteral("Orçamentos"));
    TB->addTab(buildInformationPage(), QStringLiteral("Informação"));
    TB->addTab(m_values, QStringLiteral("Orçamento"));
    TB->addTab(m_pictures, QStringLiteral("Fotos"));
    // The viewer's small picture sits in the notebook's corner, visible on every page.
    TB->setCornerWidget(m_pictures->smallPicture(), Qt::TopRightCorner);
    outer->addWidget(TB, 1);

    BitTerminar = kv::ui::ButtonBar(*this).add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, [this] { close(); });
    // showPage changes the index itself and so emits currentChanged; without the flag test,
    // switchPage would run again from inside its own showPage call.
    connect(TB, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_switchingPage)
            switchPage(index);
    });
}

QuoteConsultationForm::~QuoteConsultationForm() = default;

// ------------------------------------------------------------------ layout

QWidget* QuoteConsultationForm::buildFilters()
{
    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("PanelSeleccao"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // buildLimits creates m_limits, so it must run before the block is added to the row.
    buildLimits();
    row->addWidget(m_limits);
    auto* count = new QVBoxLayout;
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Nº de Orçamentos :")));
    Label_NroOrc = new QLabel(QStringLiteral("0"));
    Label_NroOrc->setObjectName(QStringLiteral("Label_NroOrc"));
    kv::ui::setValueBox(Label_NroOrc, Qt::AlignRight | Qt::AlignVCenter);
    Label_NroOrc->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Wide enough for seven digits plus 8 pixels for the box's frame.
    Label_NroOrc->setMinimumWidth(Label_NroOrc->fontMetrics().horizontalAdvance(QStringLiteral("9999999")) + 8);
    countRow->addWidget(Label_NroOrc);
    count->addLayout(countRow);
    BotConsultar = new kv::ui::GlyphButton(QStringLiteral("&Consultar"), panel);
    BotConsultar->setObjectName(QStringLiteral("BotConsultar"));
    count->addWidget(BotConsultar);
    connect(BotConsultar, &kv::ui::GlyphButton::clicked, this, [this] {
        openSelection();
        // After a new consultation, focus moves to the grid of its results.
        focusField(DBGrid1);
    });
    row->addLayout(count);

    // Each group has three buttons with ids 0 to 2 and object names ending in 1 to 3; a click
    // stores the choice and then reopens the selection with it.
    auto radioGroup = [this, panel](const char* name, const std::array<const char*, 3>& captions,
                                    QRadioButton*(&buttons)[3], std::function<void(int)> choose) {
        auto* box = new QGroupBox(QStringLiteral("Seleccione"), panel);
        box->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
            buttons[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i + 1));
            group->addButton(buttons[i], i);
            layout->addWidget(buttons[i]);
        }
        connect(group, &QButtonGroup::idClicked, this, [this, choose](int id) {
            choose(id);
            openSelection();
        });
        return box;
    };
    row->addWidget(radioGroup("RadioManual", {"Manuais", "Automáticos", "Ambos"}, RadioManual,
                              [this](int id) { m_selection.origin = static_cast<ConsultationSelection::Origin>(id); }));
    row->addWidget(radioGroup("RadioAprovado", {"Aprovados", "Não Aprovados", "Ambos"}, RadioAprovado, [this](int id) {
        // The id is shifted by one: Aprovados 0 gives Approval 1 and Ambos 2 gives 3, so Approval
        // 0 is never chosen here.
        m_selection.approval = static_cast<ConsultationSelection::Approval>(id + 1);
    }));
    // setChecked does not emit idClicked, so these initial choices open no selection while the
    // form is being built.
    RadioManual[0]->setChecked(true);
    RadioAprovado[2]->setChecked(true);
    row->addStretch(1);
    return panel;
}

void QuoteConsultationForm::buildLimits()
{
    using kv::text::RangeLimits;
    kv::ui::LimitFields customers(QStringLiteral("customers"), QStringLiteral("Lim.Clientes : "),
                                  QStringLiteral("Edit_CliNro1"), QStringLiteral("Edit_CliNro2"), 8);
    m_lookups->customers(customers);
    kv::ui::LimitFields salesmen(QStringLiteral("salesmen"), QStringLiteral("Lim.Vended. : "),
                                 QStringLiteral("Edit_VndNro1"), QStringLiteral("Edit_VndNro2"), 8);
    m_lookups->salesmen(salesmen);
    kv::ui::LimitFields articles(QStringLiteral("articles"), QStringLiteral("Lim.Artigos  : "),
                                 QStringLiteral("Edit_ArtNro1"), QStringLiteral("Edit_ArtNro2"), 16);
    // The article limits also cap what may be typed at 16 characters.
    articles.maxLength = 16;
    m_lookups->articles(articles);
    kv::ui::LimitFields numbers(QStringLiteral("numbers"), QStringLiteral("Lim.Orçam. : "),
                                QStringLiteral("Edit_OrcNro1"), QStringLiteral("Edit_OrcNro2"), 9);
    const kv::ui::LimitFields dates = QuoteViewerSteps::dateFields(QStringLiteral("Lim.Datas : "));
    // The working date gives the date limits their defaults.
    const QDate workingDate = QuoteViewerSteps::workingDate(m_context);
    // The five range kinds and the five field sets are paired by position, so both lists must keep
    // the same order.
    m_limits = new kv::ui::RangeLimitsBlock(*this,
                                            {RangeLimits::customers(), RangeLimits::salesmen(), RangeLimits::articles(),
                                             RangeLimits::numbers(), RangeLimits::dates(workingDate)},
                                            {customers, salesmen, articles, numbers, dates}, body());
    m_limits->setObjectName(QStringLiteral("RangeLimits"));
    // A change made in the limit block reopens the selection, as a radio click does.
    m_limits->setReopen([this] { openSelection(); });
    m_limits->setDateLookup(m_lookups->calendar());
}

QWidget* QuoteConsultationForm::buildListPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    DBGrid1 = new kv::ui::DbGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Click 2 Vezes para Imprimir o Orçamento"));
    // A null value leaves the cell empty rather than showing zero.
    auto percent = [](const QVariant& v) {
        return v.isNull() ? QString() : kv::text::number(v.toDouble(), kv::text::PercentDecimals);
    };
    // The approved price with the year's price decimals, as the quote shows it.
    auto price = [this](const QVariant& v) {
        return v.isNull() ? QString() : kv::text::number(v.toDouble(), m_priceDecimals);
    };
    auto shortDate = [](const QVariant& v) { return v.isNull() ? QString() : kv::text::date(v.toDate()); };
    DBGrid1->setDataset(
        m_list.get(), {gridColumn("CODIGO", "Orc.Nº", 8), gridColumn("DATEMI", "Data", 10, shortDate),
                       gridColumn("CLINRO", "Cli.Nº", 8), gridColumn("NOME", "", 30), gridColumn("VNDNRO", "Vd", 4),
                       gridColumn("NOSREF", "", 16), gridColumn("DESIGN1", "Designação Artigo", 30),
                       gridColumn("MARGEMPRC", "%Marg.", 6, percent), gridColumn("PRECOADJUD", "Prç. Aprov", 10, price),
                       gridColumn("APROVADO", "Sit", 3), gridColumn("MANUAL_AUTO", "", 3)});
    // Row activation is the double click the tooltip announces: it previews that quote's internal
    // print.
    connect(DBGrid1, &kv::ui::DbGrid::rowActivated, this, [this] { previewSelectedQuote(); });
    layout->addWidget(DBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new kv::ui::DbNavigator(page);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataset(m_list.get());
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    BotImprimir = new kv::ui::GlyphButton(QStringLiteral("&Imprimir"), page);
    BotImprimir->setObjectName(QStringLiteral("BotImprimir"));
    connect(BotImprimir, &kv::ui::GlyphButton::clicked, this, &QuoteConsultationForm::previewQuoteList);
    bottom->addWidget(BotImprimir);
    layout->addLayout(bottom);
    return page;
}

QWidget* QuoteConsultationForm::buildInformationPage()
{
    m_information = new QuoteInformationPage({});
    return m_information;
}

// ------------------------------------------------------------------ activation

void QuoteConsultationForm::setUpOnActivation()
{
    // When activation is refused, nothing below runs and the pages stay as built.
    if (!QuoteViewerSteps::mayActivate(m_context, *this))
        return;
    kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    EnableEvents();
    // The count is cleared before reading, so a failure below does not leave a count from an
    // earlier selection.
    Label_NroOrc->setText(QStringLiteral("0"));
    try {
        m_classification = QuoteViewerSteps::readClassification(m_context, m_classificationRead);
        const auto parameters = QuoteConsultation::viewerParameters(*m_context.invoicing(), state.WAno);
        if (!parameters)
            return QuoteViewerSteps::closeAtActivation(*this, QStringLiteral("PARAMETROS GERAIS, Inexistentes"));
        m_priceDecimals = parameters->priceDecimals;
        m_pictures->setFolder(parameters->pictureFolder);
        // Both the values page and the information page format prices with the year's decimals, as
        // the grid does.
        m_values->setPriceDecimals(m_priceDecimals);
        m_information->setPriceDecimals(m_priceDecimals);
        m_values->setChartRows(m_context.application(), state.WUtil, QString::fromLatin1(kChartProgram));
        // The selection, the limit fields and the radio buttons are all reset to their defaults
        // before the first open, so the three agree.
        m_selection = ConsultationSelection::defaults(state.WData);
        m_limits->showDefaults();
        RadioManual[0]->setChecked(true);
        RadioAprovado[2]->setChecked(true);
        openSelection();
        focusField(m_limits->fromField(QStringLiteral("customers")));
    } catch (const kv::db::DbError& error) {
        kv::ui::messages().fail(error.fullText());
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

void QuoteConsultationForm::cleanUpOnClose()
{
    // The timer is stopped first so that no pending rest reads from the list being closed.
    m_rowRest->stop();
    m_list->close();
    m_lookups->close();
}

// ------------------------------------------------------------------ selection

void QuoteConsultationForm::openSelection()
{
    // Only the limits are read here; the radio choices are already stored in m_selection when
    // their buttons are clicked.
    QuoteViewerSteps::readLimits(*m_limits, m_selection);
    kv::ui::guarded([&] {
        QuoteConsultation::open(*m_list, m_selection);
        // The count comes from its own query on the application database with the same selection.
        Label_NroOrc->setText(QString::number(QuoteConsultation::count(*m_context.application(), m_selection)));
    });
}

// Read by key once the cursor rests: the quote's summary row, its article
// and the article's classification. Nothing of the quote passed before
// stays on the pages.
void QuoteConsultationForm::showCurrentQuote()
{
    // Stopping the timer limits the read to one per rest, even when this is called from
    // switchPage.
    m_rowRest->stop();
    std::optional<QuoteRow> quote;
    ClassifiedArticle article;
    const bool done = kv::ui::guarded([&] {
        // A closed or empty list leaves quote empty and article default, so the pages below are
        // cleared.
        if (m_list->isOpen() && !m_list->isEmpty()) {
            quote = QuoteRepository(*m_context.application())
                        .row(static_cast<int>(m_list->value(QStringLiteral("CODIGO")).toLongLong()), 99);
            // The article is looked up only when the classification was read at activation.
            if (quote && m_classification)
                article = m_classification->article(quote->text(QStringLiteral("NOSREF")));
        }
        showInformation(quote, article);
        m_values->showValues(quote);
    });
    if (!done) {
        // The row could not be read (the server lost): the cursor stands on
        // it, so nothing of the quote read before may stay in its place.
        showInformation(std::nullopt, {});
        m_values->showValues(std::nullopt);
        m_pictures->showPictures(QString());
        return;
    }
    // Pictures are shown only for an article found in the file; otherwise the viewer gets an empty
    // code.
    m_pictures->showPictures(article.found ? article.code : QString());
    // With the photo page open, the first picture is also shown large.
    if (currentPage() == PhotoPage)
        m_pictures->showLarge(1);
}

void QuoteConsultationForm::showInformation(const std::optional<QuoteRow>& quote, const ClassifiedArticle& article)
{
    // The salesman's name is looked up only when there is a quote to show.
    const QString salesman =
        quote ? QuoteConsultation::salesmanName(*m_context.invoicing(), quote->integer(QStringLiteral("VNDNRO")))
              : QString();
    m_information->showQuote(quote, article, salesman);
}

// ------------------------------------------------------------------ pages

int QuoteConsultationForm::currentPage() const { return TB->currentIndex(); }

void QuoteConsultationForm::showPage(int index)
{
    // The flag is raised only around setCurrentIndex, the one place where currentChanged is
    // emitted here.
    m_switchingPage = true;
    TB->setCurrentIndex(index);
    m_switchingPage = false;
}

void QuoteConsultationForm::switchPage(int index)
{
    // Without a picture folder there is nothing to see on the photo page.
    if (index == PhotoPage && !m_pictures->hasFolder())
        index = ListPage;
    showPage(index);
    // Every page change rereads the current quote, so the newly shown page matches the row under
    // the cursor.
    showCurrentQuote();
}

// ------------------------------------------------------------------ prints

void QuoteConsultationForm::previewQuoteList()
{
    QuoteListInputs inputs;
    inputs.selection = m_selection;
    inputs.priceDecimals = m_priceDecimals;
    kv::ui::guarded([&] {
        // The list's current record is kept while the report walks its rows, and restored once the
        // preview returns.
        kv::report::KeptRecord kept(*m_list);
        kv::report::DatasetRowSource rows(*m_list);
        kv::report::ReportRegistry::program().preview(
            QuoteListReport::kKey, inputs,
            kv::report::ReportContext().withFooter(kv::shell::sessionListFooter(m_context)).withRows(rows), this,
            [](const QString& text) { kv::ui::messages().fail(text); });
        kept.restore();
    });
}

void QuoteConsultationForm::previewSelectedQuote()
{
    // A closed or empty list, or a row whose number is not positive, previews nothing.
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    const int number = static_cast<int>(m_list->value(QStringLiteral("CODIGO")).toLongLong());
    if (number <= 0)
        return;
    InternalPrintInputs inputs;
    inputs.priceDecimals = m_priceDecimals;
    inputs.companyName = m_context.companyName();
    kv::ui::guarded([&] {
        // The print data is loaded by the quote number, using both the application and the
        // invoicing databases.
        const QuotePrintData quote =
            QuotePrintData::load(*m_context.application(), m_context.invoicing().get(), number);
        InternalQuotePages::previewAll(QStringLiteral("TORCFPR031"), {quote, inputs}, this);
    });
}

} // namespace kv::quotes
