/*
 * Maintains the users held in the cached dataset UTIL: a grid of users, edits bound to its
 * columns, and an unbound edit for the user's code. Focus drives the cycle. Leaving the grid puts
 * the current row into edit and disables the commands. Returning to the grid re-enables them,
 * writes through applyPending and reads the rows again. In insert mode ("Inserir") a new row is
 * appended, and checkNewUserNumber accepts the typed code and starts the row again with its code,
 * opening date and 'N' in UPGRADE_LICENSE. applyPending is the one write path used by returning to
 * the grid, inserting, deleting and closing. A conflict with another workstation drops the change
 * and reads the user again. m_insertMode keeps showCurrentUserNumber from overwriting a code being
 * typed.
 */
#include "useradmin/forms/UserFileForm.h"

#include "useradmin/forms/GridFit.h"

#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FormColours.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::useradmin {

const QString UserFileForm::kClassName = QStringLiteral("TKAVFUTIL001");
namespace {

// The user code column: the grid's first column, the value the code edit mirrors, and the key
// rereadAfterConflict locates by.
const QString NRO = QStringLiteral("NRO");

} // namespace

UserFileForm::UserFileForm(AdminSession& session, QWidget* parent)
    // The maker tag alone in its status bar, as in every window of the program.
    : ui::Form(parent, 1), m_session(session), UTIL(QStringLiteral("UTIL"))
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Abertura e Manutenção de Utilizadores"));
    setModal(true);
    UTIL.setSql(UserFile::selectSql());
    // In cached mode post keeps a row's change in the dataset, and applyUpdates writes what is
    // cached with UserFile's update statements.
    UTIL.setMode(db::DatasetMode::Cached);
    UTIL.setUpdateStatements(UserFile::updateStatements());
    // Masked on the form: a conflict over it never quotes what another stored.
    UTIL.setConcealed(QStringLiteral("PASSWOR"));

    // Not bound to UTIL. In browse mode showCurrentUserNumber copies NRO into it. In insert mode
    // it holds the typed code until checkNewUserNumber stores it in the row.
    Edit_UtilNro = new QLineEdit(body());
    Edit_UtilNro->setObjectName(QStringLiteral("Edit_UtilNro"));
    ui::setFieldWidth(Edit_UtilNro, UserFile::CodeLength);
    Edit_Nome = boundEdit("Edit_Nome", QStringLiteral("NOM"), 30);
    auto* morada = boundEdit("Edit_Morada", QStringLiteral("MORADA"), 30);
    auto* morada1 = boundEdit("Edit_Morada1", QStringLiteral("MORADA1"), 30);
    auto* localidade = boundEdit("Edit_Localidade", QStringLiteral("LOCALIDADE"), 30);
    auto* password = boundEdit("Edit_Password", QStringLiteral("PASSWOR"), 15);
    // Password characters are typed in upper case and shown masked.
    password->setCharCase(ui::DbEdit::CharCase::Upper);
    password->setPasswordChar(QChar(0x00A3)); // "£"
    auto* titulo = boundEdit("Edit_Titulo", QStringLiteral("TITULO"), 10);
    auto* supUtil = boundEdit("Edit_SupUtil", QStringLiteral("SUPUTIL"), 1);
    supUtil->setCharCase(ui::DbEdit::CharCase::Upper);
    auto* telefone = boundEdit("Edit_Telefone", QStringLiteral("TELEFONE"), 18);
    auto* fax = boundEdit("Edit_Fax", QStringLiteral("TELFAX"), 18);
    auto* upgrade = boundEdit("Edit_UpgradeLicense", QStringLiteral("UPGRADE_LICENSE"), 1);
    upgrade->setCharCase(ui::DbEdit::CharCase::Upper);

    // Two columns of fields; Enter goes through them in this order.
    const std::pair<const char*, QWidget*> left[] = {{"Utilizador :", Edit_UtilNro},
                                                     {"Nome :", Edit_Nome},
                                                     {"Morada :", morada},
                                                     {"", morada1},
                                                     {"Localidade :", localidade}};
    const std::pair<const char*, QWidget*> right[] = {
        {"Palavra Passe :", password}, {"Título :", titulo}, {"Super Utilizador :", supUtil},
        {"Telefone :", telefone},      {"Fax :", fax},       {"Pode executar Actualizações?", upgrade}};
    auto* fields = new QGridLayout;
    // Column 2 is an empty gap between the two field columns. Column 5 stretches, keeping the
    // fields packed to the left.
    fields->setColumnMinimumWidth(2, 24);
    int row = 0;
    for (const auto& [caption, field] : left) {
        auto* label = new QLabel(QString::fromUtf8(caption), body());
        // The edit's name less its first five characters, so "Edit_Nome" gives "Label_Nome".
        label->setObjectName(QStringLiteral("Label_") + field->objectName().mid(5));
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row++, 1, Qt::AlignLeft);
        // The second address line has an empty caption and gets no caption label; every field on
        // the right has one.
        if (*caption)
            setCaptionLabel(field, label);
    }
    row = 0;
    for (const auto& [caption, field] : right) {
        auto* label = new QLabel(QString::fromUtf8(caption), body());
        label->setObjectName(QStringLiteral("Label_") + field->objectName().mid(5));
        fields->addWidget(label, row, 3);
        fields->addWidget(field, row++, 4, Qt::AlignLeft);
        setCaptionLabel(field, label);
    }
    fields->setColumnStretch(5, 1);
    QWidget* previous = Edit_UtilNro;
    // Tab goes from the code through the left column, then the right, and on to the grid below.
    for (QWidget* field : std::initializer_list<QWidget*>{Edit_Nome, morada, morada1, localidade, password, titulo,
                                                          supUtil, telefone, fax, upgrade}) {
        setTabOrder(previous, field);
        previous = field;
    }

    DBGrid1 = new ui::DbGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ui::GridColumn superUser{QStringLiteral("SUPUTIL"), QStringLiteral("Super Util."), 11, {}};
    superUser.alignment = Qt::AlignHCenter;
    ui::GridColumn mayUpgrade{QStringLiteral("UPGRADE_LICENSE"), QStringLiteral("Exec.Actual.?"), 13, {}};
    mayUpgrade.alignment = Qt::AlignHCenter;
    DBGrid1->setDataset(&UTIL, {{NRO, QStringLiteral("Utilizador"), 15, {}},
                                {QStringLiteral("TITULO"), QStringLiteral("Título"), 10, {}},
                                {QStringLiteral("NOM"), QStringLiteral("Nome do Utilizador"), 30, {}},
                                superUser,
                                mayUpgrade});
    fitGridToColumns(DBGrid1, 12);
    setTabOrder(previous, DBGrid1);

    // The commands at the right, with their Alt letters, as the main program's forms have them.
    ui::ButtonBar bar(*this);
    BotInserir = bar.add(QStringLiteral("BotInserir"), QStringLiteral("&Inserir"), QStringLiteral("Inserir"));
    BotCancelar = bar.add(QStringLiteral("BotCancelar"), QStringLiteral("&Cancelar"), QStringLiteral("Cancelar"));
    BotDelete = bar.add(QStringLiteral("BotDelete"), QStringLiteral("&Eliminar"), QStringLiteral("Eliminar"));
    BitTerminar = bar.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"), QStringLiteral("Terminar"));
    connect(BotInserir, &ui::GlyphButton::clicked, this, &UserFileForm::insertRecord);
    connect(BotCancelar, &ui::GlyphButton::clicked, this, &UserFileForm::cancelEdit);
    connect(BotDelete, &ui::GlyphButton::clicked, this, &UserFileForm::deleteRecord);
    connect(BitTerminar, &ui::GlyphButton::clicked, this, &UserFileForm::finishForm);

    auto* layout = new QVBoxLayout(body());
    layout->addLayout(fields);
    layout->addWidget(DBGrid1, 1, Qt::AlignLeft);

    setEnterHandler(DBGrid1, [this] { saveAndBrowse(); });
    setExitHandler(DBGrid1, [this] { editCurrentRow(); });
    setExitHandler(Edit_UtilNro, [this] { checkNewUserNumber(); });
    // The lambda keeps a pointer to a string literal, which has static storage, so the pointer
    // stays valid for the form's life.
    for (const char* column : {"PASSWOR", "SUPUTIL", "UPGRADE_LICENSE"})
        setExitHandler(fieldOf(QString::fromLatin1(column)),
                       [this, column] { checkTypedField(QString::fromLatin1(column)); });
    // Keeps the code edit in step with the cursor and with each reopening of the dataset.
    connect(&UTIL, &db::Dataset::currentChanged, this, &UserFileForm::showCurrentUserNumber);
    connect(&UTIL, &db::Dataset::reset, this, &UserFileForm::showCurrentUserNumber);
}

UserFileForm::~UserFileForm()
{
    // Signals the dataset raises while it is destroyed must not reach this half-destroyed form.
    // The grid is a child widget that outlives the UTIL member, so it is detached from UTIL first.
    disconnect(&UTIL, nullptr, this, nullptr);
    DBGrid1->setDataset(nullptr);
}

ui::DbEdit* UserFileForm::boundEdit(const char* name, const QString& column, int characters)
{
    auto* edit = new ui::DbEdit(body());
    edit->setObjectName(QString::fromLatin1(name));
    edit->setField(&UTIL, column);
    // Never narrower than two characters, so the one-character flags get a width of 2.
    edit->setDisplayWidth(std::max(characters, 2));
    return edit;
}

QWidget* UserFileForm::fieldOf(const QString& column) const
{
    // The first bound edit whose column matches, ignoring case; null when no edit is bound to it.
    for (auto* edit : findChildren<ui::DbEdit*>())
        if (edit->fieldName().compare(column, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

void UserFileForm::setTitleColour(const QColor& colour)
{
    // The grid's header is coloured to show the state: formColour while a row is typed into,
    // editingLabelColour back in the grid.
    QPalette palette = DBGrid1->horizontalHeader()->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Window, colour);
    DBGrid1->horizontalHeader()->setPalette(palette);
}

// ------------------------------------------------------------------ open / close

void UserFileForm::setUpOnActivation()
{
    setMakerTag(AdminSession::makerTag());
    try {
        db::Connection& application = m_session.requireApplication();
        // The form is rejected from the event loop with a zero timer, not during its own
        // activation. The same happens when opening fails.
        if (!UserFile::databaseReady(application)) {
            ui::messages().fail(UserFile::notReadyMessage());
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        UTIL.setConnection(m_session.application());
        UTIL.open();
    } catch (const db::DbError& error) {
        ui::messages().fail(error.fullText());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Reached only once the dataset is open. done() writes pending changes only when
    // eventsEnabled() and the form is activated.
    m_insertMode = false;
    EnableEvents();
    showCurrentUserNumber();
    focusField(DBGrid1);
}

void UserFileForm::done(int result)
{
    // Closing writes what is pending; a refused row keeps the form open.
    if (refusesToLeaveField())
        return;
    // A false from applyPending (a refused row, a conflict, a database error) keeps the form open.
    if (isActivated() && eventsEnabled() && !applyPending())
        return;
    ui::Form::done(result);
}

void UserFileForm::cleanUpOnClose() { UTIL.close(); }

void UserFileForm::finishForm() { accept(); }

// ------------------------------------------------------------------ grid

void UserFileForm::showCurrentUserNumber()
{
    // The code being typed for a new user must not be replaced by the cursor row's NRO.
    if (m_insertMode)
        return;
    // A closed or empty dataset leaves the code edit blank.
    const bool hasRow = UTIL.isOpen() && !UTIL.isEmpty();
    Edit_UtilNro->setText(hasRow ? UTIL.value(NRO).toString() : QString());
}

void UserFileForm::saveAndBrowse()
{
    // The commands are enabled before the write, so they stay usable even when the row is refused
    // and the focus goes back to a field.
    setTitleColour(ui::editingLabelColour());
    for (QWidget* w : std::initializer_list<QWidget*>{BotDelete, BotInserir, BitTerminar, Edit_UtilNro})
        w->setEnabled(true);
    if (!applyPending())
        return;
    // Only after a successful write: insert mode ends and the rows are read again, showing changes
    // from other workstations too.
    m_insertMode = false;
    reopen();
}

void UserFileForm::editCurrentRow()
{
    // Inserting, deleting and finishing are locked while a row is typed into.
    setTitleColour(ui::formColour());
    for (QWidget* w : std::initializer_list<QWidget*>{BotDelete, BotInserir, BitTerminar})
        w->setEnabled(false);
    // In insert mode the appended row is already being typed, and the code edit stays enabled for
    // it.
    if (m_insertMode)
        return;
    // An existing user's code is not changed here.
    Edit_UtilNro->setEnabled(false);
    try {
        // Only a row in Browse is put into edit; a row already in Edit or Insert is left as it
        // stands.
        if (UTIL.isOpen() && !UTIL.isEmpty() && UTIL.state() == db::DatasetState::Browse)
            UTIL.edit();
    } catch (const db::DbError& error) {
        ui::messages().fail(error.text());
    }
}

void UserFileForm::reopen()
{
    try {
        UTIL.close();
        UTIL.open();
    } catch (const db::DbError& error) {
        ui::messages().fail(error.fullText());
    }
    // Runs even after a failed reopen, so the code edit never shows a row that is gone.
    showCurrentUserNumber();
}

bool UserFileForm::rowPending()
{
    // A closed dataset has nothing pending. A row in Insert always counts, even untouched. A row
    // in Edit counts only when one of UserFile::columns() is among its changed fields, ignoring
    // case.
    if (!UTIL.isOpen())
        return false;
    if (UTIL.state() == db::DatasetState::Insert)
        return true;
    if (UTIL.state() != db::DatasetState::Edit)
        return false;
    const QStringList changed = UTIL.changedFields();
    const QStringList& columns = UserFile::columns();
    return std::any_of(columns.begin(), columns.end(),
                       [&](const QString& column) { return changed.contains(column, Qt::CaseInsensitive); });
}

bool UserFileForm::applyPending()
{
    if (!UTIL.isOpen())
        return true;
    try {
        // A row appended by "Inserir" with no accepted code is dropped, not written.
        if (UTIL.state() == db::DatasetState::Insert && UTIL.value(NRO).toString().isEmpty()) {
            UTIL.cancel(); // "Inserir" without an accepted code: nothing to write
        } else if (rowPending()) {
            // checkRow reads each column as text through the lambda. A refusal puts the focus on
            // the refused field and leaves the row in its state, still pending.
            if (auto refusal = UserFile::checkRow([this](const QString& c) { return UTIL.value(c).toString(); })) {
                refuse(*refusal);
                return false;
            }
            UTIL.post();
        } else if (UTIL.state() == db::DatasetState::Edit) {
            // A row put into edit but not changed in any user column goes back to browse, so
            // nothing is written for it.
            UTIL.cancel();
        }
        // Also writes cached changes a previous applyUpdates failed to write.
        if (UTIL.hasPendingChanges())
            UTIL.applyUpdates();
    } catch (const db::DbError& error) {
        if (error.kind() == db::DbError::Kind::Changed || error.kind() == db::DbError::Kind::NotFound) {
            // Another workstation changed (or removed) what was typed over:
            // nothing is written, and the user is shown as it now stands.
            ui::messages().fail(error.text());
            rereadAfterConflict();
            return false;
        }
        // The database's own message; the changes stay pending.
        ui::messages().fail(error.fullText());
        return false;
    }
    return true;
}

void UserFileForm::rereadAfterConflict()
{
    // The code is read before cancelUpdates and reopen move the cursor, so that locate can bring
    // it back to the same user. A null code (no row) skips the locate.
    const QVariant code = UTIL.value(NRO);
    UTIL.cancelUpdates();
    m_insertMode = false;
    BotInserir->setEnabled(true);
    reopen();
    if (!code.isNull() && UTIL.isOpen())
        UTIL.locate(NRO, code);
    showCurrentUserNumber();
}

void UserFileForm::refuse(const FieldRefusal& refusal)
{
    // A refusal can beep, show a message, or both; the focus then goes to its column's edit.
    if (refusal.beep)
        ui::messages().beep();
    if (!refusal.message.isEmpty())
        ui::messages().error(refusal.message);
    focusField(fieldOf(refusal.column));
}

// ------------------------------------------------------------------ insert, cancel, delete

void UserFileForm::insertRecord()
{
    // What is pending is written first: the field being typed is left before.
    if (!UTIL.isOpen() || refusesToLeaveField() || !applyPending())
        return;
    // Insert mode is set before the append, so a cursor change it raises leaves the code edit
    // alone.
    m_insertMode = true;
    BotInserir->setEnabled(false);
    try {
        UTIL.append();
    } catch (const db::DbError& error) {
        ui::messages().fail(error.text());
        // A failed append restores browse mode and the "Inserir" button.
        m_insertMode = false;
        BotInserir->setEnabled(true);
        return;
    }
    // The code edit is enabled and cleared for typing; leaving it runs checkNewUserNumber.
    Edit_UtilNro->setEnabled(true);
    Edit_UtilNro->clear();
    focusField(Edit_UtilNro);
}

void UserFileForm::checkNewUserNumber()
{
    // Leaving the code edit outside insert mode checks nothing.
    if (!m_insertMode)
        return;
    if (BotDelete->isVisible())
        BotDelete->setEnabled(false);
    UserFile::CodeCheck check;
    try {
        // The check reads the database. Its failure keeps the focus in the code edit, and the row
        // stays appended.
        check = UserFile::checkNewCode(m_session.requireApplication(), Edit_UtilNro->text());
    } catch (const db::DbError& error) {
        ui::messages().fail(error.fullText());
        focusField(Edit_UtilNro);
        return;
    }
    if (check == UserFile::CodeCheck::Empty) {
        rejectField();
        return;
    }
    // An existing code: the appended row is dropped and the focus goes back to the grid. Its enter
    // handler, with nothing pending, then ends insert mode.
    if (check == UserFile::CodeCheck::Exists) {
        ui::messages().fail(UserFile::existsMessage());
        UTIL.cancel();
        focusField(DBGrid1);
        return;
    }
    // The typed text in the form it is stored in, also shown back in the code edit.
    const QString code = UserFile::storedCode(Edit_UtilNro->text());
    try {
        // The appended row is dropped and a new one started. It begins with only the code, the
        // opening date (now) and "N" for updates.
        UTIL.cancel();
        UTIL.append();
        UTIL.setValue(NRO, code);
        UTIL.setValue(QStringLiteral("DATABERT"), QDateTime::currentDateTime());
        UTIL.setValue(QStringLiteral("UPGRADE_LICENSE"), QStringLiteral("N"));
    } catch (const db::DbError& error) {
        ui::messages().fail(error.text());
        focusField(Edit_UtilNro);
        return;
    }
    Edit_UtilNro->setText(code);
    focusField(Edit_Nome);
}

void UserFileForm::cancelEdit()
{
    // Ends insert mode and gives up both the row being typed and any cached change that failed to
    // write.
    m_insertMode = false;
    BotInserir->setEnabled(true);
    if (UTIL.isOpen() && UTIL.state() != db::DatasetState::Browse)
        UTIL.cancel();
    // A change the database refused is given up too, not offered again.
    if (UTIL.isOpen() && UTIL.hasPendingChanges())
        UTIL.cancelUpdates();
    Edit_UtilNro->setEnabled(true);
    showCurrentUserNumber();
    focusField(DBGrid1);
}

void UserFileForm::deleteRecord()
{
    // Nothing happens with no row, or when the field being left refuses its value.
    if (!UTIL.isOpen() || UTIL.isEmpty() || refusesToLeaveField())
        return;
    if (!ui::messages().question(UserFile::deleteQuestion()))
        return;
    // Pending changes are written before the delete. If they are refused, the delete does not
    // happen.
    if (!applyPending())
        return;
    try {
        // Deleted straight on the connection by the current row's NRO, not through the dataset.
        // The rows are read again even when the delete fails.
        UserFile::deleteUser(m_session.requireApplication(), UTIL.value(NRO).toString());
    } catch (const db::DbError& error) {
        ui::messages().fail(error.fullText());
    }
    reopen();
    focusField(DBGrid1);
}

// ------------------------------------------------------------------ field checks

void UserFileForm::checkTypedField(const QString& column)
{
    // Only a row being typed into is checked ("Cancelar" leaves its fields too).
    if (!UTIL.isOpen() || UTIL.state() == db::DatasetState::Browse)
        return;
    // The value the dataset now holds for the column, as text.
    const QString value = UTIL.value(column).toString();
    const auto refusal = UserFile::checkField(column, value);
    if (!refusal)
        return;
    // A refusal that beeps goes through rejectField with its message. Otherwise the message is
    // shown and the focus is put back on the field being left.
    if (refusal->beep) {
        rejectField(refusal->message);
    } else {
        ui::messages().error(refusal->message);
        focusField(leavingField());
    }
}

} // namespace kv::useradmin
