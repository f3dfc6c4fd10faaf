#include "customers/coding/forms/CustomisationTableForm.h"

#include "customers/coding/forms/CustomisationListDialog.h"
#include "customers/coding/forms/CustomisationListReport.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportRegistry.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/HeadingFont.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UpdateErrorDialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::customers {

using kv::ui::gridColumn;

using kv::tableforms::ApplyOnReturn;
using kv::tableforms::DescribedTableForm;
using kv::tableforms::TableDescription;

namespace {

const QStringList TableColumns{
    QStringLiteral("TABGRUPO"),   QStringLiteral("PAIS"),        QStringLiteral("TABCOD"),     QStringLiteral("CODIGO"),
    QStringLiteral("DESIGNACAO"), QStringLiteral("REDUZCODIGO"), QStringLiteral("REDUZDESIGN")};
const QStringList KeyColumns{QStringLiteral("TABGRUPO"), QStringLiteral("PAIS"), QStringLiteral("TABCOD"),
                             QStringLiteral("CODIGO")};

// Each form reads the part of CUSTARTG it maintains with statements of its
// own, and writes through its own update statements.
std::unique_ptr<kv::db::Dataset> ownRows(kv::shell::FormContext& context)
{
    auto rows = std::make_unique<kv::db::Dataset>(QStringLiteral("CUSTARTG"));
    rows->setConnection(context.invoicing());
    rows->setMode(kv::db::DatasetMode::Cached);
    rows->setUpdateStatements(kv::db::UpdateStatements::forTable(QStringLiteral("CUSTARTG"), TableColumns, KeyColumns));
    return rows;
}

} // namespace

TableDescription CustomisationTableForm::describe(CustomisationOpener opener)
{
    const bool articleForm = opener == CustomisationOpener::ArticleForm;
    TableDescription m;
    m.formClass = articleForm ? QStringLiteral("TORCF032CUSTARTG") : QStringLiteral("TORCF032CUSTCOD");
    // Opened by its class name it maintains no table.
    m.form = [opener](const TableDescription&, kv::shell::FormContext& context, QWidget* parent) -> QDialog* {
        return new CustomisationTableForm(context, opener, QString(), QString(), parent);
    };
    m.caption = QStringLiteral("Tabela de Customização de Artigos");
    m.ownRows = ownRows;
    m.keyColumn = QStringLiteral("CODIGO");
    m.keyEdit = QStringLiteral("Edit_Codigo");
    m.keyCaption = QStringLiteral("Código : ");
    m.numericKey = true;
    // A number no article's classification column can hold is refused as an empty key.
    m.low = CustomisationTables::LowestValue;
    m.high = CustomisationTables::HighestValue;
    m.keyWidth = 6;
    m.duplicateMessage = QStringLiteral("REGISTO JÁ EXISTE ... <ENTER>");
    m.rights = kv::shell::RightsVariant::R3;
    m.labelsLightUp = true;
    m.focusAfterGridExit = QStringLiteral("Edit_Design");
    m.focusAfterNewKey = QStringLiteral("Edit_Design");
    const auto field = [](const char* name, const char* column, const char* caption) {
        kv::tableforms::FieldDescription f;
        f.name = QString::fromLatin1(name);
        f.column = QString::fromLatin1(column);
        f.caption = QString::fromUtf8(caption);
        return f;
    };
    m.fields = {field("Edit_Design", "DESIGNACAO", "Designação : "),
                field("Edit_RedCod", "REDUZCODIGO", "Desc.Red. para Código : "),
                field("Edit_redDescri", "REDUZDESIGN", "Desc.Red. para Design. : ")};
    m.fields[0].rule = kv::text::FieldRule::notEmpty(QString::fromUtf8("Insira a Designação !!!"));
    m.fields[0].rule.quietExit = true;
    m.fields[0].needsInsertRight = true;
    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 8},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 20},
              {QStringLiteral("REDUZCODIGO"), QStringLiteral("Desc.Red.Cod."), 12},
              {QStringLiteral("REDUZDESIGN"), QStringLiteral("Desc.Red.Design."), 30}};
    if (articleForm) {
        // The country's last number + 1; the activation, Cancelar, a refused
        // number and Eliminar write nothing on the return to the grid, which
        // then stands on the key last edited or typed; closing drops what
        // was not written.
        m.proposeKey = true;
        m.applyOnReturn = ApplyOnReturn::UnlessSkipped;
        m.skipsApplyAfterDelete = true;
        m.discardOnClose = true;
        m.report.reportClass = QStringLiteral("TORCFPR032CUSTARTG");
    } else {
        // Every return to the grid writes and starts again at the first row;
        // closing writes what is pending; the list covers every country
        // through its print dialog.
        m.makerTagOnOpen = false;
        m.returnsToFirstRow = true;
        m.print = [](DescribedTableForm& form) { static_cast<CustomisationTableForm&>(form).printThroughDialog(); };
    }
    return m;
}

namespace {

// The rights are the group's; every row of the form belongs to its table.
TableDescription forTable(const TableDescription& member, const QString& group, const QString& table)
{
    TableDescription m = member;
    m.rightsProgram = CustomisationTables::rightsProgram(group);
    m.fixedKey = {{QStringLiteral("TABGRUPO"), group}, {QStringLiteral("TABCOD"), table}};
    return m;
}

} // namespace

const std::vector<TableDescription>& CustomisationTableForm::descriptions()
{
    static const std::vector<TableDescription> members{describe(CustomisationOpener::ArticleForm),
                                                       describe(CustomisationOpener::CodingForm)};
    return members;
}

const TableDescription& CustomisationTableForm::description(CustomisationOpener opener)
{
    return descriptions()[opener == CustomisationOpener::ArticleForm ? 0 : 1];
}

CustomisationTableForm::CustomisationTableForm(kv::shell::FormContext& context, CustomisationOpener opener,
                                               QString group, QString table, QWidget* parent)
    : DescribedTableForm(forTable(description(opener), group, table), context, parent), m_group(std::move(group)),
      m_tableCode(std::move(table)), m_countryClearedOnEntry(opener == CustomisationOpener::ArticleForm),
      m_tables(context.invoicing())
{
    auto* updateError = new kv::ui::UpdateErrorDialog(this);
    this->table().setErrorHandler(updateError->handler());
    buildCountryPanel();
    // Terminar goes back to the country panel of a table kept per country.
    disconnect(BitTerminar, nullptr, this, nullptr);
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, [this] { finish(); });
}

CustomisationTableForm::~CustomisationTableForm() = default;

void CustomisationTableForm::buildCountryPanel()
{
    auto* top = new QWidget(this);
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);

    Panel2 = new QWidget(top);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* panel = new QGridLayout(Panel2);
    auto* countryCaption = new QLabel(QStringLiteral("País :  "), Panel2);
    auto* baseCaption = new QLabel(QStringLiteral("País de Base :  "), Panel2);
    Edit_Pais = new QLineEdit(Panel2);
    Edit_Pais->setObjectName(QStringLiteral("Edit_Pais"));
    Edit_PaisBase = new QLineEdit(Panel2);
    Edit_PaisBase->setObjectName(QStringLiteral("Edit_PaisBase"));
    for (QLineEdit* edit : {Edit_Pais, Edit_PaisBase}) {
        edit->setMaxLength(20);
        kv::ui::setFieldWidth(edit, 20);
        edit->setToolTip(QStringLiteral("Tecla <Ins> Procurar País"));
        setKeyHint(edit, QStringLiteral("Tecla <Ins> Procurar País"));
    }
    // The field being typed in shows by its caption, in both openers' windows.
    setCaptionLabel(Edit_Pais, countryCaption);
    setCaptionLabel(Edit_PaisBase, baseCaption);
    // The panel's own Terminar, which closes the form, stands where the
    // bar's stands while a country is kept: one Terminar shows at a time.
    BitFim = new kv::ui::GlyphButton(QStringLiteral("&Terminar"), buttonBar());
    BitFim->setObjectName(QStringLiteral("BitFim"));
    BitFim->SetHint(QStringLiteral("Fechar a tabela"));
    connect(BitFim, &kv::ui::GlyphButton::clicked, this, &QDialog::accept);
    if (auto* bar = qobject_cast<QBoxLayout*>(buttonBar()->layout()))
        bar->insertWidget(bar->indexOf(BitTerminar) + 1, BitFim);
    BitFim->hide();
    panel->addWidget(countryCaption, 0, 0);
    panel->addWidget(Edit_Pais, 0, 1, Qt::AlignLeft);
    panel->addWidget(baseCaption, 1, 0);
    panel->addWidget(Edit_PaisBase, 1, 1, Qt::AlignLeft);
    panel->setColumnStretch(2, 1);
    layout->addWidget(Panel2);

    m_shown = new QWidget(top);
    auto* shown = new QGridLayout(m_shown);
    shown->setContentsMargins(0, 0, 0, 0);
    m_heading = new QLabel(m_shown);
    m_heading->setObjectName(QStringLiteral("Label_Titulo"));
    kv::ui::makeHeading(m_heading, 1.2);
    shown->addWidget(m_heading, 0, 0, 1, 3);
    Edit_TabPais = new QLineEdit(m_shown);
    Edit_TabPais->setObjectName(QStringLiteral("Edit_TabPais"));
    Edit_TabPais->setFocusPolicy(Qt::NoFocus);
    kv::ui::setFieldWidth(Edit_TabPais, 20);
    kv::ui::setValueBox(Edit_TabPais);
    shown->addWidget(new QLabel(QStringLiteral("País : "), m_shown), 1, 0);
    shown->addWidget(Edit_TabPais, 1, 1, Qt::AlignLeft);
    shown->setColumnStretch(2, 1);
    layout->addWidget(m_shown);
    addAboveFields(top);

    QWidget::setTabOrder(Edit_Pais, Edit_PaisBase);
    setEnterHandler(Edit_Pais, [this] { countryEntered(); });
    setExitHandler(Edit_Pais, [this] { countryLeft(); });
    setEnterHandler(Edit_PaisBase, [this] { m_lookupTarget = Edit_PaisBase; });
    setExitHandler(Edit_PaisBase, [this] { baseLeft(); });
}

// ------------------------------------------------------------------ activation

void CustomisationTableForm::setUpOnActivation()
{
    // The key the grid returns to is this table's: one remembered from
    // another group's table is no place to return to.
    remember(QVariant());
    try {
        m_table = m_tables.read(m_group, m_tableCode);
        if (m_table)
            openRows(nullptr);
    } catch (const kv::db::DbError& error) {
        kv::ui::messages().fail(error.fullText());
        m_table.reset();
    }
    if (!m_table) {
        kv::ui::messages().error(QStringLiteral("PARAMETROS GERAIS INEXISTENTES"));
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    DescribedTableForm::setUpOnActivation();
}

void CustomisationTableForm::opened()
{
    if (m_table->perCountry)
        showCountryPanel();
    else
        maintain(CustomisationTables::Portugal);
}

void CustomisationTableForm::openRows(const QString* country)
{
    kv::db::Dataset& rows = table();
    rows.close();
    rows.setSql(CustomisationTables::valuesSql(country ? CustomisationTables::Rows::OneCountry
                                                       : CustomisationTables::Rows::EveryCountry));
    rows.setParam(QStringLiteral("WTabGrupo"), m_group);
    rows.setParam(QStringLiteral("WTabCod"), m_tableCode);
    if (country)
        rows.setParam(QStringLiteral("TabPais"), *country);
    rows.open();
}

// The grid first: the focus it gives up must not land in a field.
void CustomisationTableForm::enableRows(bool on)
{
    if (!on && m_rowsEnabled.empty()) {
        m_rowsEnabled.emplace_back(grid(), true);
        m_rowsEnabled.emplace_back(keyEdit(), keyEdit()->isEnabled());
        for (const kv::ui::TableField& field : fields())
            m_rowsEnabled.emplace_back(field.widget, field.widget->isEnabled());
    }
    for (const auto& [widget, enabled] : m_rowsEnabled)
        widget->setEnabled(on && enabled);
    // What the rows' bar does waits for a country as the rows do; its
    // Terminar closes the form meanwhile.
    setGridMode(on);
    BotCancelar->setEnabled(on);
    BitTerminar->setVisible(on);
    BitFim->setVisible(!on);
}

void CustomisationTableForm::showCountryPanel()
{
    m_country.clear();
    enableRows(false);
    // The table's name over its rows whatever is being chosen; no country yet.
    m_heading->setText(CustomisationTables::title(m_table->name));
    Edit_TabPais->clear();
    Panel2->show();
    Panel2->setEnabled(true);
    Edit_PaisBase->setText(m_table->baseCountry);
    focusField(Edit_Pais);
}

// ------------------------------------------------------------------ country panel

void CustomisationTableForm::countryEntered()
{
    m_lookupTarget = Edit_Pais;
    if (m_countryClearedOnEntry)
        Edit_Pais->clear();
}

void CustomisationTableForm::countryLeft()
{
    const QString typed = Edit_Pais->text().trimmed();
    if (typed.isEmpty()) {
        rejectField(QStringLiteral("TEM QUE INDICAR O PAÍS !!!"), false);
        return;
    }
    kv::ui::guarded([&] {
        switch (m_tables.choose(*m_table, typed)) {
        case CustomisationTables::CountryChoice::Maintain: maintain(typed); return;
        // The first rows of a table are "PORTUGAL"'s whatever was typed.
        case CustomisationTables::CountryChoice::FirstUse: maintain(CustomisationTables::Portugal); return;
        case CustomisationTables::CountryChoice::NeedsBase: focusField(Edit_PaisBase); return;
        }
    });
}

void CustomisationTableForm::baseLeft()
{
    const QString country = Edit_Pais->text().trimmed();
    if (country.isEmpty())
        return;
    // Back to the country to change it: the new country is not taken yet,
    // so nothing is copied into it and the panel stays for the change.
    if (QApplication::focusWidget() == Edit_Pais && focusChangeReason() != Qt::TabFocusReason)
        return;
    kv::ui::guarded([&] {
        if (m_tables.seed(*m_table, country, Edit_PaisBase->text().trimmed())
            == CustomisationTables::Seeding::MissingBase) {
            rejectField(QStringLiteral("PAIS DE BASE INEXISTENTE NA TABELA !!!"), false);
            return;
        }
        maintain(country);
    });
}

void CustomisationTableForm::lookupCountry()
{
    if (!m_lookupTarget)
        return;
    kv::db::Dataset& countries = context().dataset(QStringLiteral("DTTABELAS.PAISES"));
    const bool done = kv::ui::guarded([&] {
        if (!countries.isOpen())
            countries.open();
    });
    if (!done)
        return;
    kv::ui::LookupDialog lookup(countries, {gridColumn(QStringLiteral("PAIS"), QStringLiteral("PAÍS"), 20)}, this);
    // Cancel hands nothing back.
    if (lookup.exec() == QDialog::Accepted && !countries.isEmpty())
        m_lookupTarget->setText(countries.value(QStringLiteral("PAIS")).toString());
}

bool CustomisationTableForm::handleFormKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert && (Edit_Pais->hasFocus() || Edit_PaisBase->hasFocus())) {
        lookupCountry();
        return true;
    }
    return DescribedTableForm::handleFormKey(event);
}

// One country's rows, the panel put away.
void CustomisationTableForm::maintain(const QString& country)
{
    m_country = country;
    const bool done = kv::ui::guarded([&] { openRows(&m_country); });
    if (!done)
        return;
    Panel2->hide();
    Panel2->setEnabled(false);
    enableRows(true);
    m_title = CustomisationTables::title(m_table->name);
    m_heading->setText(m_title);
    // A form whose list is previewed over its rows gives the title to the
    // list; the other names its window after the table.
    if (member().print)
        setWindowTitle(m_title);
    Edit_TabPais->setText(m_country);
    showCurrentKey();
    focusField(grid());
}

void CustomisationTableForm::finish()
{
    if (!m_table || !m_table->perCountry) {
        accept();
        return;
    }
    kv::ui::guarded([&] { openRows(nullptr); });
    showCountryPanel();
}

// ------------------------------------------------------------------ rows

void CustomisationTableForm::insertRecord()
{
    // No row is begun before a country is chosen.
    if (m_country.isEmpty())
        return;
    DescribedTableForm::insertRecord();
}

void CustomisationTableForm::rowStarted() { table().setValue(QStringLiteral("PAIS"), m_country); }

// ------------------------------------------------------------------ list

void CustomisationTableForm::printReport()
{
    if (member().print) {
        DescribedTableForm::printReport();
        return;
    }
    const CustomisationListReport::Options list = CustomisationListReport::articleFormList(m_title);
    previewList(CustomisationListReport::key(list), list, list.title);
}

void CustomisationTableForm::printThroughDialog()
{
    CustomisationListDialog dialog(context(), m_group, m_tableCode, m_title, this);
    dialog.exec();
}

} // namespace kv::customers
