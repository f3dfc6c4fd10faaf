/*
 * Narrows customers and articles by number ranges and by designation and name patterns, rebuilds a
 * per-user map from them, and shows it as two read-only lists: customers, then the articles tied
 * to the current customer, with the current article's picture beside them. rebuildMap is the one
 * path to fresh rows. It closes both lists, reads the limits, has CustomerStockMap build the rows
 * for the session user (WUtil), and reopens the lists with that user as parameter. It runs on
 * first activation, on leaving either pattern field and when the limits block reopens. Preview and
 * print go through render, which checks the customer range, rebuilds once more and hands the
 * report rows and the limits as typed to the report registry.
 */
#include "production/forms/CustomerStockMapForm.h"

#include "imaging/forms/PictureFrame.h"
#include "imaging/forms/PictureBox.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportRegistry.h"
#include "shell/print/SessionListFooter.h"
#include "platform/report/ReportError.h"
#include "platform/text/NumberText.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/GlyphButton.h"
#include "production/forms/MapButtons.h"
#include "production/forms/StockMapReports.h"
#include "customers/core/ArticlePictures.h"
#include "customers/forms/SelectionLookups.h"
#include "shell/AccessRights.h"
#include "shell/FormContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace kv::production {

using kv::ui::gridColumn;

const QString CustomerStockMapForm::kClassName = QStringLiteral("TORCF110");
namespace {

// The pattern written into an empty designation or name field and sent in its place, so the field
// always shows what the map was built with.
const QString AllText = QStringLiteral("%");

} // namespace

CustomerStockMapForm::CustomerStockMapForm(kv::shell::FormContext& context, QWidget* parent)
    : Form(parent, 2), m_context(context), m_lookups(std::make_unique<kv::customers::SelectionLookups>(context)),
      m_customers(std::make_unique<kv::db::Dataset>(QStringLiteral("WORKRELCLI"))),
      m_articles(std::make_unique<kv::db::Dataset>(QStringLiteral("WORKRELCXA")))
{
    setObjectName(QStringLiteral("ORCF110"));
    setWindowTitle(QStringLiteral("Mapa de Existências por Cliente"));
    // Both lists only read the rows the build leaves, over the application connection.
    for (kv::db::Dataset* list : {m_customers.get(), m_articles.get()}) {
        list->setMode(kv::db::DatasetMode::ReadOnly);
        list->setConnection(context.application());
    }
    m_customers->setSql(CustomerStockMap::customersSql());
    m_articles->setSql(CustomerStockMap::articlesSql());
    // The articles list takes its CLIENTE from the current customer row, so moving in DBGrid1
    // changes what DBGrid2 holds.
    m_articles->setMaster(m_customers.get(), {{QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE")}});

    kv::text::LimitPair customers{QStringLiteral("customers"), kv::text::LimitKind::Integer, 1, 99999999};
    customers.checksOnEitherExit = true; // either field rebuilds; the order is checked at print
    // Leaving a customer limit fires the reopen set below, which is rebuildMap; the articles pair
    // does the same.
    customers.reopensSelection = true;
    kv::text::LimitPair articles = kv::text::RangeLimits::articles();
    // A reversed article range is refused with a box at once, while customer order waits for
    // render's customerRangeValid check.
    articles.inverted = kv::text::LimitWarning::box(QStringLiteral("Limite de Artigos Inválido"));
    articles.reopensSelection = true;
    kv::ui::LimitFields customerFields(QStringLiteral("customers"), QStringLiteral("Limite Clientes : "),
                                       QStringLiteral("Edit_CliNro1"), QStringLiteral("Edit_CliNro2"), 8);
    // The lookups fill the search setup first; the captions and the extra country column below
    // must come after so they are not overwritten.
    m_lookups->customers(customerFields);
    customerFields.simple.caption = QStringLiteral("Procura Simples");
    customerFields.alphabetic.caption = QStringLiteral("Procura Alfabética");
    customerFields.simple.columns.push_back(gridColumn("PAIS", "PAÍS", 15));
    kv::ui::LimitFields articleFields(QStringLiteral("articles"), QStringLiteral("Limite Artigos : "),
                                      QStringLiteral("Edit_ArtNro1"), QStringLiteral("Edit_ArtNro2"), 16);
    articleFields.maxLength = 16;
    m_lookups->articles(articleFields);
    articleFields.simple.caption = QStringLiteral("Procura Simples");
    articleFields.alphabetic.caption = QStringLiteral("Procura Alfabética");
    m_limits = new kv::ui::RangeLimitsBlock(*this, {customers, articles}, {customerFields, articleFields});
    m_limits->setReopen([this] { rebuildMap(); });

    auto* top = new QGridLayout;
    top->addWidget(m_limits, 0, 0, 1, 4);
    // Each pattern field sits on row 1 with its label at column and the field at column + 1, so
    // the two pairs take columns 0 to 3 under the limits block; column 4 stretches to keep them to
    // the left.
    const auto pattern = [&](const QString& caption, const QString& name, int characters, int column) {
        auto* label = new QLabel(caption);
        auto* e = new QLineEdit;
        e->setObjectName(name);
        kv::ui::setFieldWidth(e, characters);
        setCaptionLabel(e, label);
        top->addWidget(label, 1, column);
        top->addWidget(e, 1, column + 1);
        return e;
    };
    Edit_Design = pattern(QStringLiteral("Design. : "), QStringLiteral("Edit_Design"), 30, 0);
    Edit_NomeCli = pattern(QStringLiteral("Nome Cliente : "), QStringLiteral("Edit_NomeCli"), 30, 2);
    top->setColumnStretch(4, 1);

    const auto grid = [&](const QString& name, std::vector<kv::ui::GridColumn> columns, kv::db::Dataset* list,
                          QVBoxLayout* into) {
        auto* g = new kv::ui::DbGrid;
        g->setObjectName(name);
        g->setDataset(list, std::move(columns));
        auto* navigator = new kv::ui::DbNavigator;
        // Each grid gets its own navigator, named after which grid it serves.
        navigator->setObjectName(name == QLatin1String("DBGrid1") ? QStringLiteral("DBNavigator1")
                                                                  : QStringLiteral("DBNavigator2"));
        navigator->setDataset(list);
        into->addWidget(g, 1);
        into->addWidget(navigator, 0, Qt::AlignLeft);
        return g;
    };
    auto* lists = new QVBoxLayout;
    DBGrid1 = grid(QStringLiteral("DBGrid1"), {gridColumn("CLIENTE", "Cliente Nº", 10), gridColumn("NOME", "Nome", 40)},
                   m_customers.get(), lists);
    DBGrid2 = grid(QStringLiteral("DBGrid2"),
                   {gridColumn("ARTIGO", "Código do Artigo", 16), gridColumn("DESIGNACAO", "Designação", 30),
                    gridColumn("MATPRM", "Mat.Prima", 16), gridColumn("MATDESCRI", "Designação", 30)},
                   m_articles.get(), lists);
    ML1 = new kv::imaging::PictureBox;
    ML1->setObjectName(QStringLiteral("ML1"));
    ML1->setStretch(true);
    // The picture is stretched into a fixed 160 by 120 box, whatever its own size.
    ML1->setFixedSize(160, 120);
    auto* middle = new QHBoxLayout;
    middle->addLayout(lists, 1);
    middle->addWidget(new kv::imaging::PictureFrame(QStringLiteral("Fotografia"), ML1), 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    // Only the printer checkbox is laid out here; the two buttons are placed by addMapButtons.
    const MapButtons buttons = addMapButtons(
        *this, [this] { previewMap(); }, [this] { printMap(); });
    CheckImpressora = buttons.printer;
    BitPreview = buttons.preview;
    BitPrint = buttons.print;
    layout->addWidget(CheckImpressora);

    // The picture follows both a row move and a reset of the article list, so a rebuild shows the
    // first article's picture or clears it.
    connect(m_articles.get(), &kv::db::Dataset::currentChanged, this, [this] { showArticlePicture(); });
    connect(m_articles.get(), &kv::db::Dataset::reset, this, [this] { showArticlePicture(); });
}

CustomerStockMapForm::~CustomerStockMapForm() = default;

// Rights are read on every activation, so the print buttons follow the current rights. The
// defaults, patterns, photo path, first build and exit handlers are set only once per opening;
// cleanUpOnClose clears m_activated so the next opening repeats them.
void CustomerStockMapForm::setUpOnActivation()
{
    const kv::shell::LoginState& state = m_context.state();
    setStatusText(0, {});
    setMakerTag(state.WMarca);
    const kv::shell::FormRights rights =
        m_context.rights(kv::shell::RightsVariant::R6, state.WAplicacao, QStringLiteral("Planeamento"),
                         QStringLiteral("Emissao Ordens de Fabrico"));
    BitPreview->setVisible(rights.showPrint);
    BitPrint->setVisible(rights.showPrint);
    if (!m_activated) {
        m_activated = true;
        m_limits->showDefaults();
        Edit_Design->setText(AllText);
        Edit_NomeCli->setText(AllText);
        kv::ui::guarded([&] {
            // The parameters dataset is shared between forms, so it is opened only when not open
            // already.
            kv::db::Dataset& parameters = m_context.modules().dataset(QStringLiteral("DTTABELAS.FACPARGER"));
            if (!parameters.isOpen())
                parameters.open();
            // The shared parameters stand on the working year's row.
            parameters.locate(QStringLiteral("ANO"), state.WAno);
            // An empty parameters set leaves m_pathFoto empty.
            m_pathFoto = parameters.isEmpty() ? QString() : parameters.value(QStringLiteral("PATHFOTO")).toString();
        });
        rebuildMap();
        setExitHandler(Edit_Design, [this] { applyCustomerPattern(Edit_Design); });
        setExitHandler(Edit_NomeCli, [this] { applyCustomerPattern(Edit_NomeCli); });
    }
    EnableEvents();
    focusField(m_limits->fromField(QStringLiteral("customers")));
}

// The articles list is closed before the customers list it depends on, and the exit handlers are
// dropped so leaving a field no longer rebuilds.
void CustomerStockMapForm::cleanUpOnClose()
{
    m_activated = false;
    setExitHandler(Edit_Design, {});
    setExitHandler(Edit_NomeCli, {});
    m_articles->close();
    m_customers->close();
    m_lookups->close();
}

// An emptied field is refilled with "%" before the rebuild, e.g. clearing "ABC" gives "%".
void CustomerStockMapForm::applyCustomerPattern(QLineEdit* field)
{
    if (field->text().isEmpty())
        field->setText(AllText);
    rebuildMap();
}

// Customer ends are trimmed and parsed as integers. The first that fails, e.g. "12a", is reported
// with its field's caption and nothing is returned. Article ends pass as typed. Empty pattern
// fields become "%" here as well, even if their exit handler has not run.
std::optional<StockMapLimits> CustomerStockMapForm::fieldLimits()
{
    StockMapLimits limits;
    QLineEdit* first = m_limits->fromField(QStringLiteral("customers"));
    for (auto [field, value] : {std::pair{first, &limits.firstCustomer},
                                std::pair{m_limits->toField(QStringLiteral("customers")), &limits.lastCustomer}}) {
        bool ok = false;
        *value = field->text().trimmed().toInt(&ok);
        if (!ok) {
            kv::ui::messages().fail(kv::text::notAnIntegerMessage(field->text(), kv::ui::fieldCaption(field)));
            return std::nullopt;
        }
    }
    limits.firstArticle = m_limits->fromField(QStringLiteral("articles"))->text();
    limits.lastArticle = m_limits->toField(QStringLiteral("articles"))->text();
    limits.designation = Edit_Design->text().isEmpty() ? AllText : Edit_Design->text();
    limits.customerName = Edit_NomeCli->text().isEmpty() ? AllText : Edit_NomeCli->text();
    return limits;
}

// The lists are closed before the limits are read, so limits that do not parse leave both lists
// closed and empty.
void CustomerStockMapForm::rebuildMap()
{
    m_articles->close();
    m_customers->close();
    const std::optional<StockMapLimits> limits = fieldLimits();
    if (!limits)
        return;
    kv::ui::guarded([&] {
        // The rows are built before the lists are given the user and opened, and customers open
        // before the articles list that follows them.
        CustomerStockMap(*m_context.application(), *m_context.invoicing()).build(m_context.state().WUtil, *limits);
        m_customers->setParam(QStringLiteral("WUTIL"), m_context.state().WUtil);
        m_articles->setParam(QStringLiteral("WUTIL"), m_context.state().WUtil);
        m_customers->open();
        m_articles->open();
    });
}

// Picture 1 of the current article is shown with the caption "(01)". A closed or empty list, or a
// path that comes back empty, clears both picture and caption.
void CustomerStockMapForm::showArticlePicture()
{
    const QString article = m_articles->isOpen() && !m_articles->isEmpty()
                                ? m_articles->value(QStringLiteral("ARTIGO")).toString()
                                : QString();
    const QString path = article.isEmpty()
                             ? QString()
                             : kv::customers::articlePicturePath(m_context.installation(), m_pathFoto, article, 1);
    if (path.isEmpty()) {
        ML1->setPicture(nullptr);
        ML1->setText({});
        return;
    }
    ML1->setText(QStringLiteral("(01)"));
    ML1->setImageName(path);
}

// A customer range refused by customerRangeValid beeps, says so and puts focus on the first
// customer field. Otherwise the map is rebuilt, so the report uses the rows of the fields as they
// are now.
std::optional<kv::report::Document> CustomerStockMapForm::render()
{
    std::optional<StockMapLimits> limits = fieldLimits();
    if (!limits)
        return std::nullopt;
    if (!CustomerStockMap::customerRangeValid(*limits)) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("LIMITE DE CLIENTES INVÁLIDO"));
        focusField(m_limits->fromField(QStringLiteral("customers")));
        return std::nullopt;
    }
    rebuildMap();
    StockMapReportInputs inputs;
    inputs.firstArticle = limits->firstArticle;
    inputs.lastArticle = limits->lastArticle;
    // Customer ends reach the report as text, e.g. 1 becomes "1".
    inputs.firstCustomer = QString::number(limits->firstCustomer);
    inputs.lastCustomer = QString::number(limits->lastCustomer);
    inputs.designation = limits->designation;
    inputs.customerName = limits->customerName;
    // Stays empty unless the registry's render returns inside the guarded call, and then the
    // caller shows nothing.
    std::optional<kv::report::Document> rendered;
    kv::ui::guarded([&] {
        CustomerStockMap map(*m_context.application(), *m_context.invoicing());
        const kv::db::QueryResult rows = map.reportRows(m_context.state().WUtil);
        rendered = kv::report::ReportRegistry::program().render(
            StockMapReports::kCustomerStockKey, {rows, inputs},
            kv::report::ReportContext().withFooter(kv::shell::sessionListFooter(m_context)));
    });
    return rendered;
}

void CustomerStockMapForm::previewMap()
{
    // The status line reads "Processamento em Curso" while rendering and is cleared after, whether
    // or not a document came back.
    setStatusText(0, QStringLiteral("Processamento em Curso"));
    if (std::optional<kv::report::Document> document = render()) {
        kv::report::ReportRegistry::preview(std::move(*document), StockMapReports::kCustomerStockTitle, this,
                                            [](const QString& text) { kv::ui::messages().fail(text); });
    }
    setStatusText(0, {});
}

void CustomerStockMapForm::printMap()
{
    std::optional<kv::report::Document> document = render();
    if (!document)
        return;
    // Without the printer checkbox the document goes straight to a high-resolution QPrinter with
    // no dialog; with it, a refused dialog ends the print.
    QPrinter printer(QPrinter::HighResolution);
    if (CheckImpressora->isChecked()) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Imprimir"));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // A ReportError raised while printing is shown as a failure message and does not leave this
    // method.
    try {
        kv::report::PreviewWindow::printDocument(*document, printer);
    } catch (const kv::report::ReportError& error) {
        kv::ui::messages().fail(error.text());
    }
    setStatusText(0, {});
}

} // namespace kv::production
