/*
 * Builds the code and designation of a new article from its type. The typed type maps, through
 * parameters read on activation, to a customisation group whose tables caption up to nine
 * classification rows, and each value entered shows its designation. Entering the code field asks
 * ArticleCoding to build the code from these values and, in manual mode, from the typed reference
 * number. In automatic mode the grid shows the series the number came from, read a window at a
 * time. Terminar claims the code through ArticleCoding and fills result(); Cancelar clears
 * everything and returns to the type.
 */
#include "customers/coding/forms/ArticleCodingForm.h"

#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/WindowedList.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/GlyphButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

namespace kv::customers {

using kv::ui::gridColumn;

const QString ArticleCodingForm::kClassName = QStringLiteral("TORCF032CODIF");

namespace {

// Indexed by type minus one for types 1 to 11.
const char* const TypeNames[] = {"Produto",
                                 "Mercadoria",
                                 "Serviço",
                                 "Amostra",
                                 "Feitio",
                                 "Matéria Prima",
                                 "Semi-Laborados",
                                 "Matéria Subsidiária",
                                 "Materiais Diversos",
                                 "Embal. Consumo",
                                 "Diversos"};

const QString TypeMessage = QStringLiteral("DIGITE DE [1] A [10] PARA TIPO DE ARTIGO");

} // namespace

// ArticleCoding receives the invoicing connection plus the computer and user from the shared
// state. Handlers are attached only on activation, once the parameters have been read.
ArticleCodingForm::ArticleCodingForm(kv::shell::FormContext& context, QWidget* parent)
    : Form(parent), m_context(context),
      m_coding(context.invoicing(), context.state().WComputador, context.state().WUtil)
{
    setObjectName(QStringLiteral("ORCF032CODIF"));
    setWindowTitle(QStringLiteral("Codificação Automática do Artigo"));
    buildLayout();
}

ArticleCodingForm::~ArticleCodingForm() = default;

void ArticleCodingForm::buildLayout()
{
    auto* grid = new QGridLayout(body());
    int line = 0;
    // Puts the caption in column 0 and the edit across columns 1 to 3, then moves to the next
    // line. The label is returned so the manual-number caption can be hidden and shown later.
    const auto addField = [&](const QString& caption, QLineEdit* edit, int characters, const QString& name) {
        edit->setObjectName(name);
        kv::ui::setFieldWidth(edit, characters);
        auto* label = new QLabel(caption);
        setCaptionLabel(edit, label);
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1, 1, 3, Qt::AlignLeft);
        ++line;
        return label;
    };

    Edit_RefTipArt = new QLineEdit;
    addField(QStringLiteral("Tipo de Artigo : "), Edit_RefTipArt, 3, QStringLiteral("Edit_RefTipArt"));
    m_typeList = new QListWidget;
    m_typeList->setObjectName(QStringLiteral("PanelTipoArtigo"));
    m_typeList->setToolTip(QStringLiteral("Seleccione"));
    m_typeList->setFocusPolicy(Qt::NoFocus);
    for (int type = 1; type <= 11; ++type) {
        auto* item =
            new QListWidgetItem(QStringLiteral("%1 - %2").arg(type).arg(QString::fromUtf8(TypeNames[type - 1])));
        // Eleven types are listed and the field takes the first ten, as it
        // says: the last one is shown greyed.
        if (type > 10)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        m_typeList->addItem(item);
    }
    // Sized to show all eleven types without scrolling: eleven row heights plus a small margin.
    m_typeList->setFixedWidth(m_typeList->sizeHintForColumn(0) + 24);
    m_typeList->setFixedHeight(m_typeList->sizeHintForRow(0) * 11 + 6);
    m_typeList->hide();
    // Spans twelve grid rows in column 4, beside the fields, from the top.
    grid->addWidget(m_typeList, 0, 4, 12, 1, Qt::AlignTop | Qt::AlignLeft);

    Edit_ReferNum = new QLineEdit;
    m_manualCaption = addField(QStringLiteral("Referenciação : "), Edit_ReferNum, ArticleCoding::CodeLength,
                               QStringLiteral("Edit_ReferNum"));
    Edit_RefCodigo = new QLineEdit;
    addField(QStringLiteral("Código de Artigo : "), Edit_RefCodigo, ArticleCoding::CodeLength + 4,
             QStringLiteral("Edit_RefCodigo"));
    Edit_Design = new QLineEdit;
    Edit_Design->setMaxLength(ArticleCoding::DesignationLength);
    Edit_Design->setToolTip(QStringLiteral("Tecla <Ins> Para Confirmar"));
    addField(QStringLiteral("Designação : "), Edit_Design, ArticleCoding::DesignationLength,
             QStringLiteral("Edit_Design"));

    // Until a type names its group's tables, a line says what to do first
    // where their rows will stand.
    Label_Indicacao = new QLabel;
    Label_Indicacao->setObjectName(QStringLiteral("Label_Indicacao"));
    Label_Indicacao->setWordWrap(true);
    grid->addWidget(Label_Indicacao, line, 0, 1, 4);
    ++line;
    // Row n serves table n ("1" to "9") and sits at index n - 1.
    for (int n = 1; n <= 9; ++n) {
        Row& row = m_rows[static_cast<std::size_t>(n - 1)];
        row.caption = new QLabel;
        row.caption->setObjectName(QStringLiteral("Label_RefTab%1").arg(n));
        row.field = new QLineEdit;
        row.field->setObjectName(QStringLiteral("Edit_RefCustom%1").arg(n));
        // Accepts whole numbers from 0 to MaxValue.
        kv::ui::acceptWholeNumbers(*row.field, 0, ArticleCoding::MaxValue);
        kv::ui::setFieldWidth(row.field, 6);
        setCaptionLabel(row.field, row.caption);
        setKeyHint(row.field, QStringLiteral("Tecla <Ins> Procurar"));
        row.valueName = new QLineEdit;
        row.valueName->setObjectName(QStringLiteral("Edit_RefTab%1").arg(n));
        row.valueName->setFocusPolicy(Qt::NoFocus);
        kv::ui::setFieldWidth(row.valueName, 20);
        kv::ui::setValueBox(row.valueName);
        row.button =
            kv::ui::lookupButton(QStringLiteral("BotRefCustom%1").arg(n), QStringLiteral("Tabela de Customização"));
        row.button->hide();
        // n is captured by value, so each button opens its own table.
        connect(row.button, &kv::ui::GlyphButton::clicked, this, [this, n] { openTable(n); });
        grid->addWidget(row.caption, line, 0);
        grid->addWidget(row.field, line, 1, Qt::AlignLeft);
        grid->addWidget(row.valueName, line, 2, Qt::AlignLeft);
        grid->addWidget(row.button, line, 3, Qt::AlignLeft);
        ++line;
    }
    grid->setColumnStretch(5, 1);
    // No caption is set yet, so every row is hidden and the indicator asks for the type.
    showRows(false);

    m_series = std::make_unique<kv::db::Dataset>(QStringLiteral("ARTIGOSCLS"));
    m_series->setConnection(m_context.invoicing());
    // Reads ARTIGOSCLS rows matching ArticleCoding's condition, ordered by CODIGO, one window at a
    // time.
    m_seriesList = std::make_unique<kv::db::WindowedList>(
        *m_series, kv::db::WindowedList::Shape{QStringLiteral("CODIGO, DESIGNACAO"),
                                               QStringLiteral("ARTIGOSCLS"),
                                               ArticleCoding::matchingCondition(),
                                               {QStringLiteral("CODIGO")}});
    DBGrid1 = new kv::ui::DbGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFocusPolicy(Qt::NoFocus);
    DBGrid1->setDataset(m_series.get(), {gridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 16),
                                         gridColumn(QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40)});
    grid->addWidget(DBGrid1, line, 0, 1, 6);
    // A series may be longer than a window: a row chosen at an edge of the
    // rows read, or the scroll bar taken to an end, reads on past it.
    connect(m_series.get(), &kv::db::Dataset::currentChanged, this, [this](int) { followSeries(); });
    // The check is queued so it runs after the scroll bar has applied the triggered move. At the
    // bottom with more rows after, moving to the last row fires currentChanged, and followSeries
    // reads the next window; the top works the same way.
    connect(DBGrid1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QScrollBar* bar = DBGrid1->verticalScrollBar();
                if (m_followingSeries || !m_series->isOpen() || m_series->isEmpty())
                    return;
                if (bar->value() == bar->maximum() && m_seriesList->moreAfter())
                    m_series->last();
                else if (bar->value() == bar->minimum() && m_seriesList->moreBefore())
                    m_series->first();
            },
            Qt::QueuedConnection);
    });

    kv::ui::ButtonBar buttons(*this);
    BotCancelar = buttons.add(QStringLiteral("BotCancelar"), QStringLiteral("&Cancelar"));
    BitTerminar = buttons.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BotCancelar, &kv::ui::GlyphButton::clicked, this, [this] { cancel(); });
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, [this] { confirm(); });
}

// When the parameters cannot be read, the reject is queued with a zero-delay timer, so the dialog
// closes after activation returns rather than inside it.
void ArticleCodingForm::setUpOnActivation()
{
    setMakerTag(m_context.state().WMarca);
    kv::ui::guarded([&] { m_parameters = m_coding.readParameters(); });
    if (!m_parameters) {
        kv::ui::messages().error(QStringLiteral("VERIFIQUE A PARAMETRIZAÇÃO!!"));
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    attachHandlers();
    EnableEvents();
    // Type 1 is offered at the start.
    Edit_RefTipArt->setText(QStringLiteral("1"));
    focusField(Edit_RefTipArt);
}

void ArticleCodingForm::attachHandlers()
{
    setEnterHandler(Edit_RefTipArt, [this] { typeEntered(); });
    // A coding given up ("&Cancelar", a code found taken) leaves the field
    // being typed as it stands: nothing of it is judged, nor a code built
    // from it, as the focus goes back to the type.
    const auto unlessGivenUp = [this](std::function<void()> rule) {
        return [this, rule = std::move(rule)] {
            if (!givingUp())
                rule();
        };
    };
    setExitHandler(Edit_RefTipArt, unlessGivenUp([this] { typeLeft(); }));
    setExitHandler(Edit_ReferNum, unlessGivenUp([this] { manualNumberLeft(); }));
    setEnterHandler(Edit_RefCodigo, [this] { buildCode(); });
    setEnterHandler(Edit_Design,
                    [this] { setStatusText(0, QStringLiteral("Tecla <Ins> para confirmar codificação")); });
    setExitHandler(Edit_Design, [this] { setStatusText(0, {}); });
    for (int n = 1; n <= 9; ++n) {
        const Row& row = m_rows[static_cast<std::size_t>(n - 1)];
        // Records the table of the field entered, which the Ins lookup uses.
        setEnterHandler(row.field, [this, n] { m_tableCode = QString::number(n); });
        setExitHandler(row.field, unlessGivenUp([this, n] { fieldLeft(n); }));
        // cancel disables events while clearing, so emptying the fields triggers no lookups.
        connect(row.field, &QLineEdit::textChanged, this, [this, n] {
            if (eventsEnabled())
                refreshField(n);
        });
    }
}

// ------------------------------------------------------------------ type

void ArticleCodingForm::typeEntered()
{
    // The manual reference number stays hidden while a type is chosen; showGroup shows it again
    // only in manual mode.
    m_typeList->show();
    m_manualCaption->hide();
    Edit_ReferNum->hide();
    Edit_ReferNum->setEnabled(false);
}

void ArticleCodingForm::typeLeft()
{
    m_typeList->hide();
    // A type with no group in the parameters keeps focus in the field with TypeMessage.
    const auto found = ArticleCoding::groupOfType(*m_parameters, Edit_RefTipArt->text());
    if (!found) {
        rejectField(TypeMessage);
        return;
    }
    m_group = *found;
    showGroup();
}

// ShowRefCustom
void ArticleCodingForm::showGroup()
{
    // Terminar stays disabled until buildCode has run.
    BitTerminar->setEnabled(false);
    m_tableCode = QStringLiteral("1");
    // Clearing the captions first keeps the previous group's tables from lingering.
    for (Row& row : m_rows) {
        row.caption->clear();
        row.button->hide();
    }
    std::vector<CodingTable> tables;
    kv::ui::guarded([&] { tables = m_coding.tables(group()); });
    for (const CodingTable& table : tables)
        m_rows[static_cast<std::size_t>(table.table - 1)].caption->setText(table.name);
    showRows(true);
    for (int n = 1; n <= 9; ++n) {
        Row& row = m_rows[static_cast<std::size_t>(n - 1)];
        const bool captioned = !row.caption->text().isEmpty();
        row.field->setEnabled(captioned);
        // A lookup button shows only on a captioned row and only when customisationButtonShown
        // allows it for the group and table.
        row.button->setVisible(captioned && customisationButtonShown(m_context, group(), QString::number(n)));
    }
    // A group without sequence settings places no number.
    m_sequence = m_parameters->sequence(group());
    // In manual mode the reference number is typed first, and manualNumberLeft later refreshes the
    // rows and moves on.
    if (m_sequence.mode != NumberMode::Manual) {
        refreshFields();
        focusField(firstCaptionedField());
        return;
    }
    m_manualCaption->show();
    Edit_ReferNum->show();
    Edit_ReferNum->setEnabled(true);
    focusField(Edit_ReferNum);
}

// Only the rows of the group's tables show, each under its table's name; a
// form with none says what the user is to do.
void ArticleCodingForm::showRows(bool groupChosen)
{
    // The indicator shows only when no row is captioned. Its text depends on whether a group has
    // been chosen.
    bool any = false;
    for (Row& row : m_rows) {
        const bool captioned = !row.caption->text().isEmpty();
        any = any || captioned;
        for (QWidget* part : {static_cast<QWidget*>(row.caption), static_cast<QWidget*>(row.field),
                              static_cast<QWidget*>(row.valueName)})
            part->setVisible(captioned);
        if (!captioned)
            row.button->hide();
    }
    Label_Indicacao->setText(
        groupChosen ? QStringLiteral("O grupo deste tipo de artigo não tem tabelas de classificação.")
                    : QStringLiteral("Indique primeiro o tipo de artigo (1 a 10): aparecem então as tabelas de "
                                     "classificação do seu grupo."));
    Label_Indicacao->setVisible(!any);
}

// With no captioned row, focus lands on the code field, and entering it builds the code.
QWidget* ArticleCodingForm::firstCaptionedField() const
{
    for (const Row& row : m_rows)
        if (!row.caption->text().isEmpty())
            return row.field;
    return Edit_RefCodigo;
}

// ------------------------------------------------------------------ classification fields

void ArticleCodingForm::refreshField(int n)
{
    // Example: "12" in row 3 stores 12 in m_result.custom[2] and shows the designation of value 12
    // in table 3. Empty or non-numeric text leaves the stored value untouched and shows no
    // designation.
    m_tableCode = QString::number(n);
    const Row& row = m_rows[static_cast<std::size_t>(n - 1)];
    row.valueName->clear();
    bool number = false;
    const int value = row.field->text().toInt(&number);
    if (!number)
        return;
    m_result.custom[static_cast<std::size_t>(n - 1)] = value;
    kv::ui::guarded([&] {
        if (const auto found = m_coding.value(group(), n, value))
            row.valueName->setText(found->designation);
    });
}

void ArticleCodingForm::refreshFields()
{
    for (int n = 1; n <= 9; ++n)
        refreshField(n);
}

// Focus moves on to the code field only after the last captioned row. Leaving an earlier row lets
// focus move normally.
void ArticleCodingForm::fieldLeft(int n)
{
    refreshField(n);
    for (int later = n + 1; later <= 9; ++later)
        if (!m_rows[static_cast<std::size_t>(later - 1)].caption->text().isEmpty())
            return;
    focusField(Edit_RefCodigo);
}

// The table of the field entered last.
void ArticleCodingForm::lookupValue()
{
    // With no field entered yet, m_tableCode is empty, toInt gives 0 and nothing opens.
    const int n = m_tableCode.toInt();
    if (n < 1 || n > 9)
        return;
    kv::db::Dataset values(QStringLiteral("CUSTARTG1"));
    values.setConnection(m_context.invoicing());
    values.setSql(ArticleCoding::valueListSql());
    values.setParam(QStringLiteral("WtabGrupo"), group());
    values.setParam(QStringLiteral("WTabCod"), QString::number(n));
    values.setDisplayLabel(QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"));
    values.setDisplayLabel(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    // guarded returns false when opening failed, and the lookup is then skipped.
    const bool done = kv::ui::guarded([&] { values.open(); });
    if (!done)
        return;
    kv::ui::LookupDialog lookup(
        values, {gridColumn(QStringLiteral("DESIGNACAO"), {}, 20), gridColumn(QStringLiteral("CODIGO"), {}, 10)}, this);
    // Cancel hands nothing back: the field keeps what it had.
    if (lookup.exec() != QDialog::Accepted || values.isEmpty())
        return;
    // The code copied is the dataset's current row, the one chosen in the dialog.
    QLineEdit* field = m_rows[static_cast<std::size_t>(n - 1)].field;
    field->setText(values.value(QStringLiteral("CODIGO")).toString());
    refreshField(n);
}

// The table for maintenance; the field is not refreshed.
void ArticleCodingForm::openTable(int n)
{
    m_tableCode = QString::number(n);
    runCustomisationTable(m_context, this, CustomisationOpener::CodingForm, group(), QString::number(n));
    // The parameters are read again after maintenance. If the read yields nothing, the earlier
    // ones are kept.
    kv::ui::guarded([&] { m_parameters = m_coding.readParameters().value_or(*m_parameters); });
}

void ArticleCodingForm::manualNumberLeft()
{
    // The length must equal the sequence width exactly: with width 4, "0042" passes and "42" is
    // rejected.
    if (Edit_ReferNum->text().isEmpty()) {
        rejectField(QStringLiteral("Referenciação Inválida !!!"), false);
        return;
    }
    if (Edit_ReferNum->text().size() != m_sequence.width) {
        rejectField(QStringLiteral("Nº de Dígitos Inválido !!!"), false);
        return;
    }
    refreshFields();
    focusField(firstCaptionedField());
}

// Rows with empty or non-numeric text stay unset here, so ArticleCoding can tell them apart from
// 0.
CodingFields ArticleCodingForm::fieldValues() const
{
    CodingFields fields;
    for (std::size_t n = 0; n < 9; ++n) {
        bool number = false;
        const int value = m_rows[n].field->text().toInt(&number);
        if (number)
            fields[n] = value;
    }
    return fields;
}

// ------------------------------------------------------------------ code

// The code is built each time its field is entered.
void ArticleCodingForm::buildCode()
{
    // Both fields are cleared before the build, so a failed build leaves them empty. Terminar is
    // enabled either way.
    Edit_Design->clear();
    Edit_RefCodigo->clear();
    kv::ui::guarded([&] {
        const BuiltCode built = m_coding.build(group(), m_sequence, fieldValues(), Edit_ReferNum->text());
        Edit_RefCodigo->setText(built.code);
        Edit_Design->setText(built.designation);
        showSeries(built);
        if (built.badlyParameterised)
            kv::ui::messages().error(QStringLiteral("CODIFICAÇÃO DE ARTIGO MAL PARAMETRIZADA!!!"));
    });
    BitTerminar->setEnabled(true);
}

// The articles of the series the automatic number was taken from, a window at a time.
void ArticleCodingForm::showSeries(const BuiltCode& built)
{
    // Closing first keeps the grid from showing an earlier series. Only an automatic number that
    // was placed has a series to show.
    m_series->close();
    if (!built.numberPlaced || m_sequence.mode != NumberMode::Automatic)
        return;
    const kv::db::Params params = ArticleCoding::matchingParameters(built.bounds);
    for (const QString& name : params.names())
        m_series->setParam(name, params.value(name));
    // The flag stops the currentChanged signals fired while opening from triggering followSeries.
    m_followingSeries = true;
    m_seriesList->openFirst();
    m_followingSeries = false;
}

void ArticleCodingForm::followSeries()
{
    // Reading the window again moves the rows too; those moves read nothing.
    if (m_followingSeries)
        return;
    m_followingSeries = true;
    m_seriesList->follow();
    m_followingSeries = false;
}

void ArticleCodingForm::confirm()
{
    // The button takes no focus: the field being typed is left first. A
    // classification that is not a number is never taken for 0.
    if (refusesToLeaveField() || !kv::ui::figuresHold(*this))
        return;
    const QString code = Edit_RefCodigo->text();
    // An empty code skips the claim, so generated stays false. TooLong keeps the form open for
    // correction, while Taken reports it and starts over through cancel.
    if (!code.isEmpty()) {
        ArticleCoding::Confirmation outcome = ArticleCoding::Confirmation::Taken;
        const bool done = kv::ui::guarded([&] { outcome = m_coding.confirm(code); });
        if (!done)
            return;
        if (outcome == ArticleCoding::Confirmation::TooLong) {
            kv::ui::messages().fail(
                QStringLiteral("O CÓDIGO DO ARTIGO TEM MAIS DE %1 CARACTERES !!!").arg(ArticleCoding::CodeLength));
            return;
        }
        if (outcome == ArticleCoding::Confirmation::Taken) {
            kv::ui::messages().fail(QStringLiteral("ARTIGO JÁ FOI ABERTO ... <ENTER>"));
            cancel();
            return;
        }
        m_result.generated = true;
    }
    m_result.code = code;
    // The designation is cut to DesignationLength, and the label designation repeats it.
    m_result.designation = Edit_Design->text().left(ArticleCoding::DesignationLength);
    m_result.labelDesignation = m_result.designation;
    m_result.articleType = Edit_RefTipArt->text();
    // Custom values are rebuilt from the fields as they stand now, and rows left empty become 0.
    m_result.custom = {};
    const CodingFields fields = fieldValues();
    for (std::size_t n = 0; n < 9; ++n)
        m_result.custom[n] = fields[n].value_or(0);
    accept();
}

// Terminar is enabled again, and events are disabled while fields and captions are cleared, so
// textChanged runs no lookups. showRows(false) then hides every row and asks for the type again.
void ArticleCodingForm::cancel()
{
    setStatusText(0, {});
    m_series->close();
    BitTerminar->setEnabled(true);
    DisableEvents();
    Edit_RefCodigo->clear();
    Edit_Design->clear();
    for (Row& row : m_rows) {
        row.field->clear();
        row.valueName->clear();
        row.caption->clear();
    }
    showRows(false);
    EnableEvents();
    m_result = CodingResult{};
    // The focus goes back to the type while the exit rules are skipped, so the field being left is
    // not judged.
    giveUpWhile([this] { focusField(Edit_RefTipArt); });
}

// Ins in the designation confirms, and Ins in any classification field opens the lookup for the
// table entered last. Every other key goes to Form.
bool ArticleCodingForm::handleFormKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert) {
        if (Edit_Design->hasFocus()) {
            confirm();
            return true;
        }
        for (const Row& row : m_rows)
            if (row.field->hasFocus()) {
                lookupValue();
                return true;
            }
    }
    return Form::handleFormKey(event);
}

} // namespace kv::customers
