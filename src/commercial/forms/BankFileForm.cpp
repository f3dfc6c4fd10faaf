/*
 * Edits the bank table and, on a second page, the accounts of the bank shown, kept in `m_accounts`
 * apart from the bank row. The postal code fills the locality beside it and the country and phone
 * prefixes. A bank is stored only together with its demand-deposit account: `checkFields` refuses
 * a bank whose account can be neither found nor made, and `applyChanges` starts the missing
 * account and applies both datasets together. Kind buttons (digits 0 to 9, built from the kinds
 * dataset) and the account fields are enabled only while a stored bank is in Edit state; an
 * account is saved on leaving the plafond or on accepting the ledger field. Activation needs the
 * working year, without which the form rejects itself.
 */
#include "commercial/forms/BankFileForm.h"

#include "shell/tableforms/BaseTableRights.h"

#include "commercial/core/WorkingYear.h"
#include "commercial/forms/AccountLinkField.h"
#include "commercial/forms/FieldRefusals.h"
#include "customers/parts/PostalCodes.h"

#include "platform/ui/FieldCaption.h"
#include "platform/ui/Guarded.h"
#include "platform/text/TextLength.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/NumberText.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SideDoor.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/MailLabel.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::commercial {

using kv::tableforms::DescribedTableForm;
using kv::tableforms::TableDescription;

using kv::db::DatasetState;
using kv::db::DbError;

namespace {

// Column names of the bank table and names of the shared datasets the context hands out.
const QString Code = QStringLiteral("CODIGO");
const QString PostalCode = QStringLiteral("CODPOSTAL");
const QString Kinds = QStringLiteral("DTTABELAS.BANCOSTABSALDOS");
const QString BankPostalCodes = QStringLiteral("DTTABELAS.CODPOSTAL");
const QString Countries = QStringLiteral("DTTABELAS.PAISES");

// The balances' display format: money, with thousands and two decimals.
const QString AmountFormat = QStringLiteral("#,##0.00");

// A null balance is shown as zero in the money format rather than as an empty field.
QString amountText(const QVariant& value)
{
    return kv::text::formatted(value.isNull() ? 0.0 : value.toDouble(), AmountFormat);
}

} // namespace

// Builds the accounts page before the tab order is chained and before `rewireDoors`, which
// connects the kinds button that page creates.
BankFileForm::BankFileForm(const TableDescription& member, kv::shell::FormContext& context, QWidget* parent)
    : DescribedTableForm(member, context, parent), m_accounts(context.invoicing())
{
    // Country and phone prefixes are written by `postalCodeAccepted` from the postal code, so they
    // are shown but can be neither typed nor reached.
    for (const char* name : {"Edit_Pais", "Edit_TelCodPais", "Edit_TelCodZona"})
        if (auto* shown = qobject_cast<QLineEdit*>(control(QString::fromUtf8(name)))) {
            shown->setReadOnly(true);
            shown->setFocusPolicy(Qt::NoFocus);
        }
    // Not a table field: only `showLocality` and `postalCodeAccepted` write it.
    m_locality = new QLineEdit(this);
    m_locality->setObjectName(QStringLiteral("Edit_Localidade"));
    m_locality->setReadOnly(true);
    m_locality->setFocusPolicy(Qt::NoFocus);
    kv::ui::setFieldWidth(m_locality, 30);
    placeBeside(QStringLiteral("Edit_CodPostal"), m_locality);
    if (auto* postal = qobject_cast<QLineEdit*>(control(QStringLiteral("Edit_CodPostal"))))
        connect(postal, &QLineEdit::textChanged, this, [this] { showLocality(); });

    // The reconciled balance uses the same money format as the account balances.
    if (auto* reconciled = qobject_cast<kv::ui::DbEdit*>(control(QStringLiteral("Edit_SaldoRecon"))))
        reconciled->setDisplayFormat(AmountFormat);
    pages()->addTab(accountsPage(), QString::fromUtf8("&B - Contas e Plafonds"));
    // Tab order: reconciled balance, then each editable account field in the order `accountEdit`
    // made it, the ledger account, the tab bar and the grid.
    QWidget* previous = control(QStringLiteral("Edit_SaldoRecon"));
    for (QLineEdit* edit : m_accountEdits) {
        QWidget::setTabOrder(previous, edit);
        previous = edit;
    }
    QWidget::setTabOrder(previous, m_ledger->edit());
    QWidget::setTabOrder(m_ledger->edit(), pages()->tabBar());
    QWidget::setTabOrder(pages()->tabBar(), grid());
    rewireDoors();
}

BankFileForm::~BankFileForm() = default;

// Read-only edits (kind, description, opening date) are display only and stay out of
// `m_accountEdits`, so neither the tab order nor `enableAccountFields` ever touches them.
QLineEdit* BankFileForm::accountEdit(const char* name, int characters, bool readOnly)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromUtf8(name));
    kv::ui::setFieldWidth(edit, characters);
    edit->setReadOnly(readOnly);
    if (readOnly)
        edit->setFocusPolicy(Qt::NoFocus);
    else
        m_accountEdits.push_back(edit);
    return edit;
}

QWidget* BankFileForm::accountsPage()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* fields = new QGridLayout;
    columns->addLayout(fields);
    // Each call appends one row: the caption in column 0, the widgets side by side in column 1
    // with a stretch after them.
    const auto add = [&](const char* caption, std::initializer_list<QWidget*> widgets) {
        const int row = fields->rowCount();
        fields->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* widget : widgets)
            line->addWidget(widget);
        line->addStretch(1);
        fields->addLayout(line, row, 1);
    };
    m_kind = accountEdit("Edit_CodSaldo", 2, true);
    m_description = accountEdit("Edit_SaldoDescri", 15, true);
    m_opened = accountEdit("Edit_DatAbe", 10, true);
    m_manager = accountEdit("Edit_GestorConta", 30);
    m_position = accountEdit("Edit_Cargo", 20);
    m_mobile = accountEdit("Edit_Telemovel", 15);
    m_email = accountEdit("Edit_EMail", 30);
    m_nib = accountEdit("Edit_Nib", 25);
    m_swift = accountEdit("Edit_Swift", 15);
    m_initial = accountEdit("Edit_SaldoInicial", 14);
    m_current = accountEdit("Edit_SaldoActual", 14);
    m_plafond = accountEdit("Edit_SaldoPlafond", 14);
    // The ledger field accepts any account, not only posting ones, and shows 20 characters, the
    // length `saveAccount` stores.
    AccountLinkSpec ledger{QStringLiteral("Edit_Contab"), QStringLiteral("Label_Contab"), 30};
    ledger.postingOnly = false;
    ledger.beep = true;
    ledger.notFound = QStringLiteral("Conta Inexistente");
    ledger.labelNotFound.clear();
    ledger.refreshChecksType = false;
    ledger.truncateTo = 20;
    ledger.hint = QStringLiteral("Tecla <Insert>, Procurar");
    ledger.lookupCaption = QStringLiteral("Localizar");
    m_ledger = new AccountLinkField(*this, ledger, page);
    m_ledger->edit()->setDisplayWidth(20);
    m_mail = new kv::ui::MailLabel(page);
    m_mail->setObjectName(QStringLiteral("MailConta"));
    m_mail->SetMailHint(QStringLiteral("Enviar Email"));
    m_mail->ShowAsLink();

    auto* opened = new QLabel(QString::fromUtf8("Abertura : "), page);
    add("Conta : ", {m_kind, m_description, opened, m_opened});
    add("Gestor Conta : ", {m_manager});
    add("Cargo : ", {m_position});
    add("Telemovel : ", {m_mobile});
    add("EMail : ", {m_email, m_mail});
    add("N.I.B. : ", {m_nib});
    add("Swift :", {m_swift});
    auto* initial = new QLabel(QString::fromUtf8("Saldo Inicial"), page);
    auto* current = new QLabel(QString::fromUtf8("Saldo Actual"), page);
    auto* plafond = new QLabel(QString::fromUtf8("Plafond"), page);
    add("Saldos : ", {initial, m_initial, current, m_current, plafond, m_plafond});
    add("Contabilidade : ", {m_ledger});
    fields->setRowStretch(fields->rowCount(), 1);

    auto* side = new QVBoxLayout;
    columns->addLayout(side);
    auto* panel = new QGroupBox(QString::fromUtf8("Painel de Botões"), page);
    panel->setObjectName(QStringLiteral("PainelBotoes"));
    auto* buttons = new QGridLayout(panel);
    // Button `digit` goes to row `digit / 5`, column `digit % 5`: digit 7 lands in row 1, column
    // 2. It is stored at index `digit`, which `rebuildKindButtons` relies on.
    for (int digit = 0; digit < 10; ++digit) {
        auto* button = new kv::ui::GlyphButton(QStringLiteral("&%1").arg(digit), panel);
        button->setObjectName(QStringLiteral("BotSaldo%1").arg(digit));
        connect(button, &kv::ui::GlyphButton::clicked, this, [this, digit] { kindClicked(digit); });
        buttons->addWidget(button, digit / 5, digit % 5);
        m_kindButtons[static_cast<std::size_t>(digit)] = button;
    }
    m_kindsDoor = new kv::ui::GlyphButton(QString::fromUtf8("Tipos de Conta"), panel);
    m_kindsDoor->setObjectName(QStringLiteral("BotTabSaldos"));
    m_kindsDoor->SetHint(QString::fromUtf8("Contas Bancárias"));
    // The kinds button spans the whole third row under the two rows of digits.
    buttons->addWidget(m_kindsDoor, 2, 0, 1, 5);
    side->addWidget(panel);

    auto* listBox = new QGroupBox(QString::fromUtf8("Lista de Contas"), page);
    auto* listLayout = new QVBoxLayout(listBox);
    m_accountList = new kv::ui::DbGrid(listBox);
    m_accountList->setObjectName(QStringLiteral("DBGrid2"));
    // The list shows the rows of `m_accounts`, so moving in it changes the account current in that
    // dataset.
    m_accountList->setDataset(&m_accounts.rows(),
                              {{QStringLiteral("CLASSIF"), QString::fromUtf8("Código"), 6, {}},
                               {QStringLiteral("SALDO_DESCRI"), QString::fromUtf8("Descrição"), 20, {}}});
    m_accountList->setMinimumWidth(m_accountList->sizeHint().width());
    auto* remove = new QAction(QString::fromUtf8("Eliminar Conta"), m_accountList);
    remove->setObjectName(QStringLiteral("EliminarConta"));
    // The Delete key deletes an account only while the list itself has focus.
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, [this] { deleteAccount(); });
    m_accountList->addAction(remove);
    m_accountList->setContextMenuPolicy(Qt::ActionsContextMenu);
    listLayout->addWidget(m_accountList);
    side->addWidget(listBox, 1);

    // Leaving the e-mail field points the mail link at the address as typed, trimmed.
    setExitHandler(m_email, [this] { m_mail->SetMailTo(m_email->text().trimmed()); });
    // With the link off the plafond is the last field the account is typed in:
    // leaving it saves the account, whose details would otherwise be lost.
    setExitHandler(m_plafond, [this] {
        if (!m_linkOn && !givingUp())
            saveAccount();
    });
    // Accepting a ledger account also saves the whole account shown.
    m_ledger->setAccepted([this] { saveAccount(); });
    return page;
}

// Both the postal lookup and the postal side door refresh the locality when they return a code.
void BankFileForm::rewireDoors()
{
    const QString postal = QStringLiteral("Edit_CodPostal");
    addCodeLookup(postal, BankPostalCodes, PostalCode,
                  {{PostalCode, QStringLiteral("COD.POSTAL"), 10, {}},
                   {QStringLiteral("LOCALIDADE"), QStringLiteral("LOCALIDADE"), 30, {}}},
                  [this] { showLocality(); });
    m_postalDoor = addSideDoor(postal, QStringLiteral("BotCodPostal"), QString::fromUtf8("Códigos Postais"),
                               QStringLiteral("TFACF008"), {BankPostalCodes, Countries}, [this] { showLocality(); });
    // After the kinds form closes the buttons are rebuilt, since kinds may have been added or
    // removed, and enabled only if a stored bank is still being edited.
    connect(m_kindsDoor, &kv::ui::GlyphButton::clicked, this, [this] {
        kv::ui::openFromSideDoor(context().forms(), this, QStringLiteral("TFACF023"), {&context().dataset(Kinds)});
        rebuildKindButtons();
        enableKindButtons(editingStoredBank());
    });
}

// ------------------------------------------------------------------ open / close

void BankFileForm::setUpOnActivation()
{
    // A failed read inside `guarded` leaves `yearFound` false, handled as a missing working year.
    const auto& env = context();
    bool yearFound = false;
    kv::ui::guarded([&] {
        yearFound = workingYearExists(*env.invoicing(), env.state().WAno);
        if (yearFound) {
            m_linkOn = accountingLinkOn(*env.invoicing(), env.state().WAno);
            // The lookups depend on the working year and on whether the accounting link is on; the
            // ledger field gets the bank accounts range from them.
            m_lookups = std::make_unique<AccountLookups>(env.accounting(), env.state().WAno, m_linkOn);
            m_ledger->activate(m_lookups->accounts(AccountRange::bankAccounts()));
        }
    });
    if (!yearFound) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QString::fromUtf8("PARÂMETROS GERAIS INEXISTENTES"));
        // Rejected from the event loop, after activation has returned, rather than from inside it.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // The table is opened by the base class only once the year is known; a table still closed
    // after that leaves the rest unset.
    DescribedTableForm::setUpOnActivation();
    if (!table().isOpen())
        return;
    // The bank's own rights row is a file's, not a table's; it changes no edit.
    const kv::shell::FormRights rights = env.rights(kv::shell::RightsVariant::R3, env.state().WModuloBase,
                                                    QStringLiteral("Ficheiros Base"), QStringLiteral("Bancos"));
    BotInserir->setVisible(rights.showInserir);
    BotCancelar->setVisible(rights.showCancelar);
    BotDelete->setVisible(rights.showDelete);
    BotPrint->setVisible(false);
    // Each side door shows only when its form is registered and the base-table rights allow it.
    m_postalDoor->setVisible(env.forms().contains(QStringLiteral("TFACF008"))
                             && kv::tableforms::baseTableSideDoorVisible(env, QStringLiteral("Codigos Postais")));
    m_kindsDoor->setVisible(env.forms().contains(QStringLiteral("TFACF023"))
                            && kv::tableforms::baseTableSideDoorVisible(env, QStringLiteral("Saldos Bancarios")));
    if (!m_linkOn)
        m_ledger->edit()->setReadOnly(true);
    // Kind buttons and account fields start disabled: they open only when a stored bank goes into
    // Edit state.
    rebuildKindButtons();
    enableKindButtons(false);
    enableAccountFields(false);
    pages()->setCurrentIndex(0);
}

void BankFileForm::cleanUpOnClose()
{
    // The ledger field is given no accounts before the lookups that supplied them are closed.
    m_ledger->activate(nullptr);
    if (m_lookups)
        m_lookups->close();
    m_accounts.close();
    DescribedTableForm::cleanUpOnClose();
}

// ------------------------------------------------------------------ kinds

void BankFileForm::rebuildKindButtons()
{
    // Every button is hidden first, so a kind no longer defined loses its button.
    for (kv::ui::GlyphButton* button : m_kindButtons)
        button->setVisible(false);
    kv::db::Dataset& kinds = context().dataset(Kinds);
    if (!kinds.isOpen())
        return;
    const int kindColumn = kinds.fieldIndex(QStringLiteral("CLASSIF"));
    const int descriptionColumn = kinds.fieldIndex(QStringLiteral("SALDO_DESCRI"));
    const int count = kinds.recordCount();
    for (int row = 0; row < count; ++row) {
        const QString kind = kinds.valueAt(row, kindColumn).toString();
        // Only a one-character digit code has a button: "3" shows button 3 with its description as
        // hint, while "12" or "A" is skipped.
        if (kind.size() != 1 || !kind.front().isDigit())
            continue;
        kv::ui::GlyphButton* button = m_kindButtons[static_cast<std::size_t>(kind.front().digitValue())];
        button->setVisible(true);
        button->SetHint(kinds.valueAt(row, descriptionColumn).toString());
    }
}

void BankFileForm::enableKindButtons(bool on)
{
    // Hidden buttons keep their state; only the visible ones follow `on`.
    for (kv::ui::GlyphButton* button : m_kindButtons)
        if (!button->isHidden())
            button->setEnabled(on);
}

void BankFileForm::enableAccountFields(bool on)
{
    // Browsing, the account's values are read, not typed: shown read only
    // in the form's own colours (a disabled field greys them out), out of the
    // Enter order and the mouse's reach.
    const auto open = [on](QLineEdit* edit) {
        edit->setReadOnly(!on);
        edit->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    };
    for (QLineEdit* edit : m_accountEdits)
        open(edit);
    open(m_ledger->edit());
}

// ------------------------------------------------------------------ banks

int BankFileForm::bankToSave() const
{
    // While the row is edited the code typed is the bank; otherwise the remembered code counts
    // only if a row still has it.
    if (editing(table()))
        return table().value(Code).toInt();
    // The bank last typed or edited, when it is still there: never one whose
    // insertion was cancelled.
    const int bank = remembered().toInt();
    const int column = table().fieldIndex(Code);
    const int count = table().recordCount();
    for (int row = 0; row < count; ++row)
        if (table().valueAt(row, column).toInt() == bank)
            return bank;
    // Zero means no bank: no account is read, checked or created for it.
    return 0;
}

bool BankFileForm::editingStoredBank() const
{
    // True only for a stored row being changed, never for a new one still being inserted.
    return !inserting() && table().isOpen() && table().state() == kv::db::DatasetState::Edit;
}

void BankFileForm::showBank(int bank)
{
    // No account is current until one is shown, so `saveAccount` writes nothing meanwhile.
    m_accountKind.clear();
    kv::ui::guarded([&] {
        m_accounts.openFor(bank);
        // A bank whose save was refused is not stored as shown: its
        // account waits for that save.
        if (bank != 0 && !table().hasPendingChanges()) {
            bool kindMissing = false;
            // A demand-deposit account started here is applied at once and the accounts read again
            // so it is listed; an undefined kind is told after the read.
            if (m_accounts.startMissingDemandAccount(QDateTime::currentDateTime(), kindMissing)) {
                m_accounts.rows().applyUpdates();
                m_accounts.openFor(bank);
            }
            if (kindMissing)
                kv::ui::messages().fail(missingKindMessage(DemandDepositKind));
        }
        // The first account, if any, becomes the one shown.
        m_accounts.rows().first();
    });
    showAccount();
}

void BankFileForm::rowShown()
{
    // While a row is inserted or edited its fields are the user's, so neither the locality nor the
    // accounts are reloaded over them.
    DescribedTableForm::rowShown();
    if (inserting() || editing(table()))
        return;
    showLocality();
    // An empty table shows bank 0, which clears the accounts page.
    showBank(table().isEmpty() ? 0 : table().value(Code).toInt());
}

void BankFileForm::insertRecord()
{
    // A new bank has no accounts until it is stored, so the accounts are closed and the page
    // cleared.
    pages()->setCurrentIndex(0);
    DescribedTableForm::insertRecord();
    m_accounts.close();
    clearAccount();
    m_locality->clear();
}

void BankFileForm::cancelEdit()
{
    DescribedTableForm::cancelEdit();
    // Cancelling leaves no bank in Edit state, so the account controls close again.
    enableKindButtons(false);
    enableAccountFields(false);
}

void BankFileForm::editStarted()
{
    // A new bank whose save was refused is edited again as the new row it
    // is: an account made for it would belong to no stored bank.
    enableAccountFields(editingStoredBank());
    enableKindButtons(editingStoredBank());
    DescribedTableForm::editStarted();
}

bool BankFileForm::checkFields()
{
    // The base checks run first; a row only browsed needs nothing more.
    if (!DescribedTableForm::checkFields())
        return false;
    if (!editing(table()))
        return true;
    // Called with `refuseHere` false: a bad postal code returns to the first page with its message
    // and focus.
    if (!postalCodeAccepted(false))
        return false;
    // A bank is stored with its demand-deposit account or not at all: while
    // the kind it is made from is undefined, a bank without one is refused,
    // kept as typed, rather than stored after the message.
    const int bank = bankToSave();
    if (bank == 0)
        return true;
    m_accounts.openFor(bank);
    // Accepted when the account exists, or its kind has a description so `applyChanges` can create
    // it.
    if (m_accounts.has(DemandDepositKind) || m_accounts.kindDescription(DemandDepositKind))
        return true;
    refuseBeforeApply(control(QStringLiteral("Edit_Nome")), missingKindMessage(DemandDepositKind));
    return false;
}

bool BankFileForm::applyChanges()
{
    // The account controls close before the save, whether it succeeds or not.
    enableKindButtons(false);
    enableAccountFields(false);
    const int bank = bankToSave();
    bool kindMissing = false;
    const bool done = kv::ui::guarded([&] {
        // A null reconciled balance is stored as zero.
        if (editing(table()) && table().value(QStringLiteral("SALDO_RECON")).isNull())
            table().setValue(QStringLiteral("SALDO_RECON"), 0.0);
        // The bank and the demand-deposit account it lacks: both or neither.
        m_accounts.openFor(bank);
        if (bank != 0 && !m_accounts.has(DemandDepositKind))
            m_accounts.startMissingDemandAccount(QDateTime::currentDateTime(), kindMissing);
    });
    if (kindMissing) // undefined since the save's checks: nothing stored
        kv::ui::messages().fail(missingKindMessage(DemandDepositKind));
    if (!done || kindMissing)
        return false;
    // Bank and account rows are applied together; on failure the started account is dropped so it
    // is not left pending for an unsaved bank.
    if (applyWithCompanions({&table(), &m_accounts.rows()}))
        return true;
    m_accounts.rows().cancelUpdates();
    return false;
}

void BankFileForm::deleteCurrent()
{
    try {
        // The bank is deleted with its accounts by `deleteBank`; the table is reopened to read the
        // rows left.
        BankAccounts::deleteBank(table());
        table().close();
        table().open();
    } catch (const DbError& error) {
        // An error already shown to the user is not shown twice; either way focus returns to the
        // grid.
        if (!error.shownToUser())
            showError(error);
    }
    focusField(grid());
}

// ------------------------------------------------------------------ postal code

void BankFileForm::showLocality()
{
    // As the agents' form: a read the database does not answer leaves the
    // locality blank, told, and the keystroke or the row shown goes on.
    QString locality;
    // A closed table leaves the locality blank; a code with no locality also gives an empty
    // string.
    if (table().isOpen())
        kv::ui::guarded([&] {
            locality = kv::customers::postalLocality(*context().invoicing(), table().value(PostalCode).toString())
                           .value_or(QString());
        });
    m_locality->setText(locality);
}

// `refuseHere` is true as the field is left (`fieldPassed`) and false during a save
// (`checkFields`).
bool BankFileForm::postalCodeAccepted(bool refuseHere)
{
    // Leaving the field says only what its country lacks; a save says why, whatever it is.
    const auto refused = [&](const QString& message, bool saidOnExit = false) {
        // Each branch ends in false, so every check below can return the call's result.
        if (refuseHere && saidOnExit) {
            refuse(message);
        } else if (refuseHere) {
            refuseQuietly(message);
        } else {
            pages()->setCurrentIndex(0);
            kv::ui::messages().beep();
            kv::ui::messages().error(message);
            moveFocus(QStringLiteral("Edit_CodPostal"));
        }
        return false;
    };
    const kv::customers::PostalPlace place =
        kv::customers::postalPlace(*context().invoicing(), table().value(PostalCode).toString());
    // The locality found, or none, is shown before any check.
    m_locality->setText(place.locality);
    if (!place.found) {
        // Leaving the field erases an unknown code; a save keeps it as typed, for the user to
        // correct.
        if (refuseHere)
            table().setValue(PostalCode, QVariant());
        return refused(unknownPostalCodeMessage());
    }
    if (!place.countryFound) {
        // The country is cleared but the code kept: only the country is missing.
        table().setValue(QStringLiteral("PAIS"), QVariant());
        return refused(QString::fromUtf8("PAÍS INEXISTENTE"), true);
    }
    // As the agents': the country and prefixes follow the code as left or
    // typed, never a bank whose code and prefixes are as read.
    if (asRead({PostalCode, QStringLiteral("PAIS"), QStringLiteral("TELCODPAIS"), QStringLiteral("TELCODZONA")}))
        return true;
    // A prefix the postal code or its country leaves empty is stored null, as an empty field is.
    const auto storedOrNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    // PAIS, TELCODPAIS and TELCODZONA are written from the postal place, replacing whatever was
    // there.
    table().setValue(QStringLiteral("PAIS"), place.country);
    table().setValue(QStringLiteral("TELCODPAIS"), storedOrNull(place.countryPrefix));
    table().setValue(QStringLiteral("TELCODZONA"), storedOrNull(place.zonePrefix));
    return true;
}

bool BankFileForm::fieldPassed(std::size_t index)
{
    // The postal code is checked on leaving, with the quiet refusal of the field.
    const QString& name = member().fields[index].name;
    if (name == QLatin1String("Edit_CodPostal"))
        return postalCodeAccepted(true);
    // Leaving the reconciled balance of a stored bank goes to the accounts page and its tab bar; a
    // new bank stays on the first page.
    if (name == QLatin1String("Edit_SaldoRecon") && !inserting()) {
        pages()->setCurrentIndex(1);
        focusField(pages()->tabBar());
    }
    return DescribedTableForm::fieldPassed(index);
}

// ------------------------------------------------------------------ accounts

void BankFileForm::clearAccount()
{
    // Clearing the kind makes `saveAccount` a no-op until another account is shown.
    m_accountKind.clear();
    for (QLineEdit* edit : {m_kind, m_description, m_opened, m_manager, m_position, m_mobile, m_email, m_nib, m_swift,
                            m_initial, m_current, m_plafond})
        edit->clear();
    m_ledger->edit()->setText({});
    if (m_ledger->nameLabel())
        m_ledger->nameLabel()->clear();
    m_mail->SetMailTo({});
}

void BankFileForm::showAccount()
{
    kv::db::Dataset& rows = m_accounts.rows();
    // A closed or empty account list clears every field.
    if (!rows.isOpen() || rows.isEmpty()) {
        clearAccount();
        return;
    }
    const auto text = [&](const char* column) { return rows.value(QString::fromLatin1(column)).toString(); };
    // The kind shown is what `saveAccount` and the account lookups use to find this row again.
    m_accountKind = text("CLASSIF");
    m_kind->setText(m_accountKind);
    // Shown as a date only: the stored moment of opening is never read back from it.
    m_opened->setText(rows.value(QStringLiteral("DATABE")).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    m_description->setText(text("SALDO_DESCRI"));
    m_manager->setText(text("GESTORCONTA"));
    m_position->setText(text("CARGO"));
    m_mobile->setText(text("TELEMOVEL"));
    m_email->setText(text("EMAIL"));
    m_mail->SetMailTo(text("EMAIL").trimmed());
    m_nib->setText(text("NIB"));
    m_swift->setText(text("SWIFT"));
    m_initial->setText(amountText(rows.value(QStringLiteral("SALDO_INICIAL"))));
    m_current->setText(amountText(rows.value(QStringLiteral("SALDO_ACTUAL"))));
    m_plafond->setText(amountText(rows.value(QStringLiteral("SALDO_PLAFOND"))));
    m_ledger->edit()->setText(text("CONTAB"));
    // The ledger account's name label is refreshed from the code just set.
    m_ledger->refresh();
}

void BankFileForm::kindClicked(int digit)
{
    // The button takes no focus: the field being typed is left first, and
    // one that refuses keeps the user there, no account made behind it.
    if (!editingStoredBank() || refusesToLeaveField() || !editingStoredBank())
        return;
    const int bank = table().value(Code).toInt();
    const QString kind = QString::number(digit);
    bool located = false;
    kv::ui::guarded([&] {
        m_accounts.openFor(bank);
        enableAccountFields(true);
        const std::optional<QString> description = m_accounts.kindDescription(kind);
        // An undefined kind is told and nothing is created or shown.
        if (!description) {
            kv::ui::messages().fail(missingKindMessage(kind));
            return;
        }
        // Created at once, before anything is typed in it.
        if (!m_accounts.has(kind)) {
            // The new account is applied and the accounts read again, so `locate` finds it: digit
            // 3 with no account yet makes account 3 at once.
            m_accounts.start(kind, *description, QDateTime::currentDateTime());
            m_accounts.rows().applyUpdates();
            m_accounts.openFor(bank);
        }
        m_accounts.locate(kind);
        located = true;
    });
    if (!located)
        return;
    // The account shown opens on the accounts page with the manager field focused.
    showAccount();
    pages()->setCurrentIndex(1);
    focusField(m_manager);
}

void BankFileForm::saveAccount()
{
    if (m_accountKind.isEmpty() || !m_accounts.rows().isOpen())
        return;
    std::vector<std::pair<QLineEdit*, double>> amounts;
    // All three amounts are parsed before anything is written: one that is not a number is told,
    // focused, and nothing is saved.
    for (QLineEdit* amount : {m_initial, m_current, m_plafond}) {
        const std::optional<double> value = kv::text::parseNumber(amount->text());
        if (!value) {
            kv::ui::messages().beep();
            kv::ui::messages().error(kv::text::notANumberMessage(amount->text(), kv::ui::fieldCaption(amount)));
            focusField(amount);
            return;
        }
        amounts.emplace_back(amount, *value);
    }
    kv::db::Dataset& rows = m_accounts.rows();
    try {
        // If the shown kind can no longer be found, nothing is saved and nothing is told.
        if (!m_accounts.locate(m_accountKind))
            return;
        rows.edit();
        const auto put = [&](const char* column, const QVariant& value) {
            rows.setValue(QString::fromLatin1(column), value);
        };
        put("GESTORCONTA", m_manager->text());
        put("CARGO", m_position->text());
        put("TELEMOVEL", m_mobile->text());
        put("EMAIL", m_email->text());
        put("NIB", m_nib->text());
        put("SWIFT", m_swift->text());
        // The amounts are stored in the order parsed: initial, current, then plafond.
        put("SALDO_INICIAL", amounts[0].second);
        put("SALDO_ACTUAL", amounts[1].second);
        put("SALDO_PLAFOND", amounts[2].second);
        // The ledger code is stored trimmed and cut to 20 characters, the width the field shows.
        put("CONTAB", kv::text::leftCharacters(m_ledger->edit()->text().trimmed(), 20));
        rows.post();
        rows.applyUpdates();
        // After applying, the accounts are read again and the same account made current, so the
        // list shows what was stored.
        m_accounts.openFor(m_accounts.bank());
        m_accounts.locate(m_accountKind);
    } catch (const DbError& error) {
        // A failed write abandons the pending edit of the row before the error is shown.
        rows.cancel();
        showError(error);
        return;
    }
    // After a save focus goes to the tab bar, leaving the account fields.
    pages()->setCurrentIndex(1);
    focusField(pages()->tabBar());
}

void BankFileForm::deleteAccount()
{
    kv::db::Dataset& rows = m_accounts.rows();
    if (!rows.isOpen() || rows.isEmpty())
        return;
    // The account fields close before the question, whatever the answer.
    enableAccountFields(false);
    if (!kv::ui::messages().question(QString::fromUtf8("Eliminar Conta !!! Confirma ?")))
        return;
    // The demand-deposit account cannot be deleted: a stored bank must keep it, as `checkFields`
    // and `applyChanges` require.
    if (rows.value(QStringLiteral("CLASSIF")).toString() == DemandDepositKind) {
        kv::ui::messages().fail(QString::fromUtf8("Não pode eliminar a Conta de Depósitos à Ordem"));
    } else {
        try {
            rows.deleteRecord();
            rows.applyUpdates();
            // After a deletion the accounts are read again and the first one shown; a failure
            // drops the pending deletion.
            m_accounts.openFor(m_accounts.bank());
            rows.first();
        } catch (const DbError& error) {
            rows.cancelUpdates();
            showError(error);
        }
        showAccount();
    }
    // Focus returns to the bank grid in every case that reaches here.
    focusField(grid());
}

} // namespace kv::commercial
