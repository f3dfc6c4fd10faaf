/*
 * Adds to the described agents form: read-only companions showing the locality, commission
 * percentage and bank name of the codes entered; a contacts block on the Office page; and a notes
 * page. showAgent brings the contacts, companions and notes back in step whenever the current
 * agent changes. Field exits (fieldPassed) and checkFields validate the postal code, bank and
 * commission. applyChanges stores the row with its contacts through m_file and only then keeps the
 * notes draft. A delete removes the agent and then its notes under the code it had. Side doors
 * open the related forms, and on return refresh what those forms affect.
 */
#include "commercial/forms/AgentFileForm.h"

#include "commercial/forms/FieldRefusals.h"

#include "customers/partforms/ContactsBlock.h"
#include "customers/parts/PostalCodes.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/notes/NotesEditor.h"
#include "platform/text/NumberText.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/GlyphButton.h"

#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace kv::commercial {

using kv::ui::gridColumn;

using kv::tableforms::DescribedTableForm;
using kv::tableforms::FieldDescription;
using kv::tableforms::TableDescription;

using kv::db::DbError;

namespace {

const QString AgentKey = QStringLiteral("CODIGO");
const QString AgentPostalCodes = QStringLiteral("DTTABELAS.CODPOSTAL");
const QString AgentCountries = QStringLiteral("DTTABELAS.PAISES");
const QString Commissions = QStringLiteral("DTTABELAS.COMISSOES");
const QString Banks = QStringLiteral("DTFILES.BANCOS");

} // namespace

AgentFileForm::AgentFileForm(const TableDescription& member, kv::shell::FormContext& context, QWidget* parent)
    : DescribedTableForm(member, context, parent)
{
    // These are filled by code (prefixes from the postal code, the opening date at insertion), so
    // they are shown but can be neither typed into nor focused. A control missing from the form is
    // skipped.
    for (const char* name : {"Edit_TelCodPais", "Edit_TelCodZona", "Edit_SiglaNif", "Edit_DataAbertura"})
        if (auto* shown = qobject_cast<QLineEdit*>(control(QString::fromUtf8(name)))) {
            shown->setReadOnly(true);
            shown->setFocusPolicy(Qt::NoFocus);
        }
    // The last argument is the companion's width in characters.
    m_locality = companion(QStringLiteral("Edit_CodPostal"), QStringLiteral("Edit_Localidade"), 30);
    m_rate = companion(QStringLiteral("Edit_Comissao"), QStringLiteral("Edit_PrcCom"), 8);
    placeBeside(QStringLiteral("Edit_Comissao"), new QLabel(QStringLiteral("%"), this));
    m_bankName = companion(QStringLiteral("Edit_Banco"), QStringLiteral("Edit_NomeBanco"), 30);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label_NumAgentes"));
    placeBeside(QStringLiteral("Edit_DataAbertura"), m_count);
    // A field missing from the form is skipped without a word, because the cast yields null.
    const auto follow = [this](const char* field, void (AgentFileForm::*refresh)()) {
        if (auto* edit = qobject_cast<QLineEdit*>(control(QString::fromUtf8(field))))
            connect(edit, &QLineEdit::textChanged, this, refresh);
    };
    follow("Edit_CodPostal", &AgentFileForm::showLocality);
    follow("Edit_Comissao", &AgentFileForm::showCommission);
    follow("Edit_Banco", &AgentFileForm::showBank);

    m_contacts = new kv::customers::ContactsBlock(m_file.contacts());
    m_contacts->setObjectName(QStringLiteral("NBContactos"));
    // Beside the telephones, from the top of the page: below them the form
    // would be taller than a desktop leaves it.
    auto* office = static_cast<QGridLayout*>(pages()->widget(Office)->layout());
    // The block takes a new column to the right, spanning every existing row of the grid.
    const int rows = office->rowCount();
    office->addWidget(m_contacts, 0, office->columnCount(), rows, 1, Qt::AlignLeft | Qt::AlignTop);
    connect(m_contacts, &kv::customers::ContactsBlock::lastDepartmentLeft, this,
            [this] { pages()->setCurrentIndex(Business); });

    kv::notes::NotesSettings notes;
    notes.prefix = QStringLiteral("AGT");
    // The folder is read when the notes need it, from the value readNotesFolder last stored.
    notes.folder = [this] { return m_notesFolder; };
    // During a delete the key edit already shows another agent, so the removed agent's code is
    // taken from m_deletedCode.
    notes.code = [this] { return m_deletedCode.isEmpty() ? keyEdit()->text().trimmed() : m_deletedCode; };
    // A code of 0, or one that is not a number (toLongLong gives 0), counts as no agent.
    notes.hasRecord = [](const QString& code) { return code.toLongLong() != 0; };
    notes.liveToolbar = true;
    m_notes = new kv::notes::NotesEditor(notes, &context.installation(), statusBar());
    m_notes->setObjectName(QStringLiteral("PageInformacoes"));
    pages()->addTab(m_notes, QString::fromUtf8(" Informações "));
    connect(pages(), &QTabWidget::currentChanged, this, &AgentFileForm::tabChanged);

    addCodeLookup(QStringLiteral("Edit_CodPostal"), AgentPostalCodes, QStringLiteral("CODPOSTAL"),
                  {gridColumn("CODPOSTAL", "COD.POSTAL", 10), gridColumn("LOCALIDADE", "LOCALIDADE", 30)},
                  [this] { showLocality(); });
    addCodeLookup(QStringLiteral("Edit_Comissao"), Commissions, AgentKey,
                  {gridColumn("CODIGO", "CÓDIGO", 8), gridColumn("PRCCOM", "% COMISSÃO", 10)},
                  [this] { showCommission(); });
    addCodeLookup(QStringLiteral("Edit_Banco"), Banks, AgentKey,
                  {gridColumn("CODIGO", "CÓD.BANCO", 8), gridColumn("NOME", "NOME BANCO", 30),
                   gridColumn("AGENCIA", "AGÊNCIA", 20)},
                  [this] { showBank(); });
    // The order here must match the doors table in setUpOnActivation, which is indexed in step:
    // postal codes, banks, commissions.
    m_doors = {addSideDoor(QStringLiteral("Edit_CodPostal"), QStringLiteral("BotCodPostal"),
                           QString::fromUtf8("Códigos Postais"), QStringLiteral("TFACF008"),
                           {AgentPostalCodes, AgentCountries}, [this] { showLocality(); }),
               addSideDoor(QStringLiteral("Edit_Banco"), QStringLiteral("BotBanco"), QStringLiteral("Bancos"),
                           QStringLiteral("TFACF030A"), {AgentPostalCodes, AgentCountries, Commissions, Banks},
                           [this] {
                               // Returning from the banks form rereads the notes folder and
                               // redisplays the whole agent, not just the bank name.
                               readNotesFolder();
                               showAgent();
                           }),
               addSideDoor(QStringLiteral("Edit_Comissao"), QStringLiteral("BotComissao"),
                           QString::fromUtf8("Comissões"), QStringLiteral("TFACF004"), {Commissions},
                           [this] { showCommission(); })};
}

AgentFileForm::~AgentFileForm() = default;

// Read-only and out of the focus chain, placed next to the field it names.
QLineEdit* AgentFileForm::companion(const QString& field, const QString& name, int characters)
{
    auto* shown = new QLineEdit(this);
    shown->setObjectName(name);
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
    kv::ui::setFieldWidth(shown, characters);
    placeBeside(field, shown);
    return shown;
}

// ------------------------------------------------------------------ open / close

void AgentFileForm::readNotesFolder()
{
    // A failed read leaves no folder and shows the error, instead of stopping activation.
    try {
        m_notesFolder = AgentFile::notesFolder(*context().invoicing(), context().state().WAno);
    } catch (const DbError& error) {
        m_notesFolder.clear();
        showError(error);
    }
}

void AgentFileForm::setUpOnActivation()
{
    // Read before the base activation, so the notes have their folder by the time showAgent runs
    // below.
    readNotesFolder();
    pages()->setCurrentIndex(Office);
    DescribedTableForm::setUpOnActivation();
    // With the table not open, buttons, doors and the agent are all left as they are.
    if (!table().isOpen())
        return;
    const auto& env = context();
    const QString files = QStringLiteral("Ficheiros Base");
    // The agent's own rights row is a file's, not a table's; it changes no edit.
    const kv::shell::FormRights rights =
        env.rights(kv::shell::RightsVariant::R3, env.state().WModuloBase, files, QStringLiteral("Agentes"));
    BotInserir->setVisible(rights.showInserir);
    BotCancelar->setVisible(rights.showCancelar);
    BotDelete->setVisible(rights.showDelete);
    // Printing is hidden whatever the rights say.
    BotPrint->setVisible(false);
    // Each door shows once its form is in the program and the user may reach it.
    const QString doors[][3] = {
        {QStringLiteral("TFACF008"), QStringLiteral("Tabelas"), QStringLiteral("Codigos Postais")},
        {QStringLiteral("TFACF030A"), files, QStringLiteral("Bancos")},
        {QStringLiteral("TFACF004"), QStringLiteral("Tabelas"), QStringLiteral("Comissoes")}};
    // A door shows only when its form code is registered and the user's rights allow that side
    // door.
    for (std::size_t i = 0; i < m_doors.size(); ++i)
        m_doors[i]->setVisible(env.forms().contains(doors[i][0])
                               && env.sideDoorVisible(env.state().WModuloBase, doors[i][1], doors[i][2]));
    setMakerTag(env.state().WMarca);
    showAgent();
}

void AgentFileForm::done(int result)
{
    // Only an activated form asks about pending notes before closing.
    if (isActivated() && m_notes->isModified())
        m_notes->confirmSave();
    DescribedTableForm::done(result);
}

bool AgentFileForm::handleFormKey(QKeyEvent* event)
{
    // On the notes page Enter makes a new paragraph.
    if (m_tab == Notes && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return false;
    return DescribedTableForm::handleFormKey(event);
}

void AgentFileForm::tabChanged(int index)
{
    // exchange returns the page just left, so leaving Notes asks about unsaved notes.
    const int left = std::exchange(m_tab, index);
    if (left == Notes && index != Notes)
        m_notes->confirmSave();
    if (index == Office) {
        moveFocus(QStringLiteral("Edit_Nome"));
    } else if (index == Business) {
        moveFocus(QStringLiteral("Edit_Nif"));
    } else if (index == Notes) {
        // If the notes cannot open, the form goes back to Office, which calls tabChanged again
        // with Office.
        if (m_notes->open())
            focusField(m_notes->editor());
        else
            pages()->setCurrentIndex(Office);
    }
}

// ------------------------------------------------------------------ the agent shown

void AgentFileForm::showAgent()
{
    // With the table closed or empty the agent is 0.
    const int agent = table().isOpen() && !table().isEmpty() ? table().value(AgentKey).toInt() : 0;
    if (agent != m_agentShown && m_tab == Notes) {
        // No agent is shown with another's notes: the changes are asked about first.
        m_notes->confirmSave();
    }
    m_agentShown = agent;
    // A failed contacts read is reported but does not stop the companions below from refreshing.
    kv::ui::guarded([&] { m_contacts->setBlocks(m_file.contacts().read(*context().invoicing(), agent)); });
    showLocality();
    showCommission();
    showBank();
    if (m_tab == Notes && !m_notes->open())
        pages()->setCurrentIndex(Office);
}

void AgentFileForm::rowShown()
{
    DescribedTableForm::rowShown();
    // Only while browsing: during an insert or edit, rereading contacts would overwrite what is
    // being typed.
    if (!inserting() && !editing(table()))
        showAgent();
}

void AgentFileForm::returned(bool applied)
{
    DescribedTableForm::returned(applied);
    // 0 is shown when the table is closed.
    m_count->setText(QString::fromUtf8("Nº Agentes : %1").arg(table().isOpen() ? table().recordCount() : 0));
}

void AgentFileForm::insertRecord()
{
    // Leaving Notes first makes tabChanged ask about the previous agent's notes before the new row
    // appears.
    if (m_tab == Notes)
        pages()->setCurrentIndex(Office);
    DescribedTableForm::insertRecord();
    m_contacts->clear();
    for (QLineEdit* shown : {m_locality, m_rate, m_bankName})
        shown->clear();
}

void AgentFileForm::checkKey()
{
    DescribedTableForm::checkKey();
    // An accepted code opens the agent: the moment of its insertion is its opening date.
    if (table().state() == kv::db::DatasetState::Insert && !table().value(AgentKey).isNull()) {
        // Set only in Insert state and only once the key holds a value.
        table().setValue(QStringLiteral("DATAABERTURA"), QDateTime::currentDateTime());
        // Opening the notes creates their file: the agent keeps it only once stored.
        m_notes->startDraft();
    }
}

void AgentFileForm::cancelEdit()
{
    DescribedTableForm::cancelEdit();
    // Notes started for an agent never stored are dropped together with the row.
    m_notes->dropDraft();
}

void AgentFileForm::cleanUpOnClose()
{
    // A new agent never stored leaves no notes for the next one given its code.
    m_notes->dropDraft();
    DescribedTableForm::cleanUpOnClose();
}

// ------------------------------------------------------------------ saves

bool AgentFileForm::checkFields()
{
    // The extra checks run only while editing, in order: postal code, bank, commission. && stops
    // at the first refusal, which then focuses its own field.
    if (!DescribedTableForm::checkFields())
        return false;
    if (!editing(table()))
        return true;
    return postalCodeAccepted(false) && codeAccepted(QStringLiteral("Edit_Banco"), Banks, false)
           && codeAccepted(QStringLiteral("Edit_Comissao"), Commissions, false);
}

bool AgentFileForm::applyChanges()
{
    if (!editing(table()))
        return DescribedTableForm::applyChanges();
    const int agent = table().value(AgentKey).toInt();
    // The status text is cleared on both paths.
    setStatusText(0, QString::fromUtf8("Gravação de Contactos em Curso ..."));
    try {
        m_file.store(table(), agent, m_contacts->shownBlocks(), m_contacts->blocks());
    } catch (const DbError& error) {
        setStatusText(0, {});
        // An error already shown to the user is not shown again.
        if (!error.shownToUser())
            showError(error);
        return false;
    }
    setStatusText(0, {});
    // The notes draft is kept only after the row and its contacts are stored.
    m_notes->keepDraft();
    return true;
}

void AgentFileForm::deleteCurrent()
{
    // The code is taken before the removal, because afterwards the key edit shows another agent.
    const QString code = keyEdit()->text().trimmed();
    try {
        m_file.remove(table());
        // The notes go only once the agent is gone for good; by then the key
        // edit shows the agent that became current.
        m_deletedCode = code;
        m_notes->deleteNotes();
        m_deletedCode.clear();
        // Closing and reopening the table rereads it without the removed row.
        table().close();
        table().open();
    } catch (const DbError& error) {
        if (!error.shownToUser())
            showError(error);
    }
    // This runs whether or not the removal succeeded. A failed removal leaves the notes untouched.
    showAgent();
    focusField(grid());
}

// ------------------------------------------------------------------ fields

void AgentFileForm::showLocality()
{
    // Read as the code is typed and as a row is shown: a read the database
    // does not answer is told and leaves the locality blank, rather than
    // stopping the keystroke or the return to the list half-way.
    QString locality;
    // With the table closed the locality stays blank.
    if (table().isOpen())
        kv::ui::guarded([&] {
            locality = kv::customers::postalLocality(*context().invoicing(),
                                                     table().value(QStringLiteral("CODPOSTAL")).toString())
                           .value_or(QString());
        });
    m_locality->setText(locality);
}

void AgentFileForm::showCommission()
{
    kv::db::Dataset& rates = context().dataset(Commissions);
    const QVariant code = table().isOpen() ? table().value(QStringLiteral("COMISSAO")) : QVariant();
    // locate moves the current row of the dataset the context returns, and the percentage is
    // formatted to PercentDecimals.
    if (!code.isNull() && rates.isOpen() && rates.locate(AgentKey, code.toInt()))
        m_rate->setText(kv::text::number(rates.value(QStringLiteral("PRCCOM")).toDouble(), kv::text::PercentDecimals));
    else
        m_rate->clear();
}

void AgentFileForm::showBank()
{
    kv::db::Dataset& banks = context().dataset(Banks);
    const QVariant code = table().isOpen() ? table().value(QStringLiteral("BANCO")) : QVariant();
    if (!code.isNull() && banks.isOpen() && banks.locate(AgentKey, code.toInt()))
        m_bankName->setText(banks.value(QStringLiteral("NOME")).toString());
    else
        m_bankName->clear();
}

void AgentFileForm::refused(const QString& field, const QString& message, bool refuseHere, bool saidOnExit)
{
    // During a field exit the refusal stays on the field; saidOnExit chooses between refuse and
    // refuseQuietly.
    if (refuseHere) {
        if (saidOnExit)
            refuse(message);
        else
            refuseQuietly(message);
        return;
    }
    // When refused from checkFields, the postal code keeps the current page, while bank and
    // commission switch to Business before the beep, the message and the focus move.
    pages()->setCurrentIndex(field == QLatin1String("Edit_CodPostal") ? m_tab : Business);
    kv::ui::messages().beep();
    kv::ui::messages().error(message);
    moveFocus(field);
}

bool AgentFileForm::postalCodeAccepted(bool refuseHere)
{
    const QString field = QStringLiteral("Edit_CodPostal");
    // The locality is shown whatever the outcome, so an unknown code shows what place.locality
    // holds.
    const kv::customers::PostalPlace place =
        kv::customers::postalPlace(*context().invoicing(), table().value(QStringLiteral("CODPOSTAL")).toString());
    m_locality->setText(place.locality);
    if (!place.found) {
        // Only on a field exit is the unknown code emptied; a refused save leaves it in place.
        if (refuseHere)
            table().setValue(QStringLiteral("CODPOSTAL"), QVariant());
        refused(field, unknownPostalCodeMessage(), refuseHere);
        return false;
    }
    if (!place.countryFound) {
        refused(field, QString::fromUtf8("PAÍS INEXISTENTE"), refuseHere, true);
        return false;
    }
    // The prefixes follow the code as it is left, or typed and saved unleft
    // (the close box); an agent whose code and prefixes are as read keeps
    // what it shows, or a move with nothing typed would write them.
    if (asRead({QStringLiteral("CODPOSTAL"), QStringLiteral("SIGLANIF"), QStringLiteral("TELCODPAIS"),
                QStringLiteral("TELCODZONA")}))
        return true;
    // A prefix the postal code or its country leaves empty is stored null, as an empty field is.
    const auto storedOrNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    // Reached only when the code or a prefix differs from what was read; all three prefixes are
    // then rewritten from the code's place.
    table().setValue(QStringLiteral("SIGLANIF"), storedOrNull(place.taxPrefix));
    table().setValue(QStringLiteral("TELCODPAIS"), storedOrNull(place.countryPrefix));
    table().setValue(QStringLiteral("TELCODZONA"), storedOrNull(place.zonePrefix));
    return true;
}

// A code of another table (bank, commission rate): empty or existing.
bool AgentFileForm::codeAccepted(const QString& field, const QString& dataset, bool refuseHere)
{
    // spec is used without a null check, so field must be described in member().
    const FieldDescription* spec = member().field(field);
    const QVariant code = table().value(spec->column);
    kv::db::Dataset& rows = context().dataset(dataset);
    // An empty or blank code passes. With the dataset closed, any non-empty code is refused,
    // because locate is never tried. For example, bank "7" missing from the banks dataset gives
    // unknownBankMessage.
    if (code.isNull() || code.toString().trimmed().isEmpty() || (rows.isOpen() && rows.locate(AgentKey, code.toInt())))
        return true;
    // The code refused stays as typed: emptied, it would pass the next
    // check and be stored over the agent's bank without a word.
    refused(field, dataset == Banks ? unknownBankMessage() : unknownCommissionMessage(), refuseHere);
    return false;
}

bool AgentFileForm::fieldPassed(std::size_t index)
{
    const QString& name = member().fields[index].name;
    if (name == QLatin1String("Edit_CodPostal")) {
        if (!postalCodeAccepted(true))
            return false;
        // An accepted postal code returns to Office and moves on to the telephone.
        pages()->setCurrentIndex(Office);
        moveFocus(QStringLiteral("Edit_Telefone"));
        return true;
    }
    if (name == QLatin1String("Edit_Banco")) {
        const bool accepted = codeAccepted(name, Banks, true);
        // The bank name is refreshed even when the code is refused.
        showBank();
        return accepted;
    }
    if (name == QLatin1String("Edit_Comissao")) {
        const bool accepted = codeAccepted(name, Commissions, true);
        showCommission();
        // Only an accepted commission brings the Office page back.
        if (accepted)
            pages()->setCurrentIndex(Office);
        return accepted;
    }
    // Other fields go through the base form's check.
    return DescribedTableForm::fieldPassed(index);
}

} // namespace kv::commercial
