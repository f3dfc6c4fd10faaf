#include "costing/forms/ListPrintDialog.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldLookup.h"
#include "costing/forms/CodeListReport.h"

#include "platform/report/DatasetRowSource.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include "platform/ui/FieldWidth.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "shell/print/SessionListFooter.h"
#include "shell/tableforms/DescribedTableForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::costing {

namespace {

// The print dialogs read every article above type 5, whatever the table
// form's own condition, with the sizes as well.
ArticleListSpec dialogArticles()
{
    ArticleListSpec spec;
    spec.numericColumns << QStringLiteral("COMPRIM") << QStringLiteral("LARGURA");
    return spec;
}

const QString CodeColumn = QStringLiteral("CODIGO");

} // namespace

ListPrintDialog::ListPrintDialog(const kv::tableforms::TableDescription& member, ListPrintOptions options,
                                 kv::shell::FormContext& context, CodeListInputs handOver, QWidget* parent)
    : kv::ui::Form(parent, 1), m_member(member), m_options(std::move(options)), m_context(context),
      m_handOver(std::move(handOver))
{
    setObjectName(m_options.dialogClass);
    setWindowTitle(m_member.caption);
    setModal(true);

    auto* layout = new QVBoxLayout(body());
    auto* order = new QGroupBox(QStringLiteral("Ordenação"), body());
    auto* orderLayout = new QHBoxLayout(order);
    RadNumerica = new QRadioButton(QStringLiteral("Numérica"), order);
    RadNumerica->setObjectName(QStringLiteral("RadNumerica"));
    RadNumerica->setChecked(true);
    RadAlfabetica = new QRadioButton(QStringLiteral("Alfabética"), order);
    RadAlfabetica->setObjectName(QStringLiteral("RadAlfabetica"));
    orderLayout->addWidget(RadNumerica);
    orderLayout->addWidget(RadAlfabetica);
    layout->addWidget(order);
    order->setVisible(m_options.orderChoice);

    if (m_options.articleRange) {
        m_articles = std::make_unique<ArticleLists>(m_context.invoicing(), dialogArticles());
        auto* range = new QGridLayout;
        range->addWidget(new QLabel(QStringLiteral("Do Artigo Nº : "), body()), 0, 0);
        Edit_Artigo1 = addRangeField(QStringLiteral("Edit_Artigo1"), &Label_Designacao1);
        range->addWidget(Edit_Artigo1, 0, 1);
        range->addWidget(Label_Designacao1, 1, 1);
        range->addWidget(new QLabel(QStringLiteral("Ao Artigo Nº : "), body()), 2, 0);
        Edit_Artigo2 = addRangeField(QStringLiteral("Edit_Artigo2"), &Label_Designacao2);
        range->addWidget(Edit_Artigo2, 2, 1);
        range->addWidget(Label_Designacao2, 3, 1);
        // Room for an article's designation, so that showing one does not widen the dialog.
        for (QLabel* designation : {Label_Designacao1, Label_Designacao2})
            designation->setMinimumWidth(designation->fontMetrics().averageCharWidth() * 40);
        range->setColumnStretch(2, 1);
        layout->addLayout(range);
    }

    kv::ui::ButtonBar buttons(*this);
    BitPrint = buttons.add(QStringLiteral("BitPrint"), QStringLiteral("&Imprimir"));
    BitTerminar = buttons.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BitPrint, &kv::ui::GlyphButton::clicked, this, &ListPrintDialog::printList);
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, [this] { accept(); });

    if (m_options.articleRange) {
        setExitHandler(Edit_Artigo1, [this] { showFirstArticle(); });
        setExitHandler(Edit_Artigo2, [this] { checkLastArticle(); });
    }
}

ListPrintDialog::~ListPrintDialog() = default;

void ListPrintDialog::run(const ListPrintOptions& options, kv::tableforms::DescribedTableForm& form)
{
    kv::shell::FormContext& context = form.context();
    // The dialog reopens the table in the order it prints: the record the
    // user stood on is found again once the whole table is back.
    kv::db::Dataset& table = form.table();
    const QString key = form.member().keyColumn;
    const QVariant current = table.isOpen() && !table.isEmpty() ? table.value(key) : QVariant();
    form.showMakerTag();
    {
        CodeListInputs handOver;
        if (options.handOver)
            options.handOver(form, handOver);
        ListPrintDialog dialog(form.member(), options, context, handOver, &form);
        dialog.setMakerTag(context.state().WMarca);
        dialog.exec();
    }
    kv::ui::guarded([&] {
        table.close();
        table.setSql(form.member().statement);
        table.open();
        if (current.isValid())
            table.locate(key, current);
    });
}

void setListPrint(kv::tableforms::TableDescription& member, ListPrintOptions options)
{
    member.report.registerList = [options](const kv::tableforms::ListReportSpec& spec,
                                           kv::report::ReportRegistry& reports) {
        reports.add(CodeListReport::key(spec), spec.reportTitle,
                    [spec, options](const CodeListInputs& inputs, const kv::report::ReportContext& context) {
                        return CodeListReport::build(spec, options, inputs, context);
                    });
    };
    member.print = [options = std::move(options)](kv::tableforms::DescribedTableForm& form) {
        ListPrintDialog::run(options, form);
    };
}

QLineEdit* ListPrintDialog::addRangeField(const QString& name, QLabel** designation)
{
    auto* field = new QLineEdit(body());
    field->setObjectName(name);
    field->setMaxLength(16);
    kv::ui::setLimitFieldWidth(field, 16, {lastArticleCode()});
    *designation = new QLabel(body());
    (*designation)
        ->setObjectName(name == QLatin1String("Edit_Artigo1") ? QStringLiteral("Label_Designacao1")
                                                              : QStringLiteral("Label_Designacao2"));
    kv::ui::addFieldAction(field, QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                           [this, field] { lookup(field, false); });
    kv::ui::addFieldAction(field, QStringLiteral("Procura Alfabética"),
                           QKeySequence(Qt::ControlModifier | Qt::Key_Insert), [this, field] { lookup(field, true); });
    return field;
}

void ListPrintDialog::setUpOnActivation()
{
    if (m_articles) {
        kv::ui::guarded([&] { m_articles->open(); });
        Edit_Artigo1->clear();
        Edit_Artigo2->setText(lastArticleCode());
        Edit_Artigo2->setCursorPosition(0);
    }
    EnableEvents();
}

void ListPrintDialog::cleanUpOnClose()
{
    if (m_articles)
        m_articles->close();
}

void ListPrintDialog::showFirstArticle()
{
    Label_Designacao1->clear();
    const QString from = Edit_Artigo1->text().left(16);
    if (m_articles->locate(from))
        Label_Designacao1->setText(m_articles->numeric().value(QStringLiteral("DESIGNACAO")).toString());
}

void ListPrintDialog::checkLastArticle()
{
    Label_Designacao2->clear();
    const QString to = Edit_Artigo2->text().left(16);
    if (!m_articles->locate(to))
        return;
    if (to < Edit_Artigo1->text().left(16)) {
        focusField(Edit_Artigo1);
        return;
    }
    Label_Designacao2->setText(m_articles->numeric().value(QStringLiteral("DESIGNACAO")).toString());
}

void ListPrintDialog::lookup(QLineEdit* field, bool alphabetic)
{
    using kv::ui::GridColumn;
    kv::db::Dataset& list = alphabetic ? m_articles->alphabetic() : m_articles->numeric();
    if (!list.isOpen())
        return;
    const std::vector<GridColumn> columns =
        alphabetic ? std::vector<GridColumn>{{QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}},
                                             {QStringLiteral("TIPOARTIGO"), QStringLiteral("T.A."), 2, {}},
                                             {CodeColumn, QStringLiteral("Artigo Nº"), 18, {}}}
                   : std::vector<GridColumn>{{CodeColumn, QStringLiteral("Artigo Nº"), 18, {}},
                                             {QStringLiteral("TIPOARTIGO"), QStringLiteral("T.A."), 2, {}},
                                             {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}}};
    if (!kv::ui::runLookup(list, columns, this))
        return;
    field->setText(list.value(CodeColumn).toString());
}

void ListPrintDialog::printList() { openList(RadNumerica->isChecked() ? ListOrder::Numeric : ListOrder::Alphabetic); }

void ListPrintDialog::openList(ListOrder order)
{
    if (!m_options.orderChoice) {
        // The table as the form lists it, its statement untouched.
        preview(m_context.dataset(m_member.dataset), order, {}, {});
        return;
    }
    // The report's header shows the range this statement selects, whatever
    // the fields held when they were last left.
    const QString from = m_options.articleRange ? Edit_Artigo1->text() : QString();
    const QString to = m_options.articleRange ? Edit_Artigo2->text() : QString();
    const ListQuery query = m_options.articleRange ? articleRangeStatement(m_options.table, order, from, to)
                                                   : orderStatement(m_options.table, order, m_options.numericOrder,
                                                                    m_options.alphabeticOrder);
    kv::db::Dataset& table = m_context.dataset(m_member.dataset);
    const bool done = kv::ui::guarded([&] {
        table.close();
        table.setSql(query.sql);
        for (const QString& name : query.params.names())
            table.setParam(name, query.params.value(name));
        table.open();
    });
    if (!done)
        return;
    preview(table, order, from, to);
}

void ListPrintDialog::preview(kv::db::Dataset& table, ListOrder order, const QString& from, const QString& to)
{
    CodeListInputs inputs = m_handOver;
    inputs.order = order;
    inputs.from = from;
    inputs.to = to;
    const kv::report::ListFooter footer = kv::shell::sessionListFooter(m_context);
    kv::report::DatasetRowSource rows(table);
    try {
        kv::report::ReportRegistry::program().previewAlways(
            CodeListReport::key(m_member.report), inputs, kv::report::ReportContext().withFooter(footer).withRows(rows),
            this, [](const QString& text) { kv::ui::messages().fail(text); });
    } catch (const kv::report::ReportError& error) {
        kv::ui::messages().fail(error.text());
    }
}

} // namespace kv::costing
