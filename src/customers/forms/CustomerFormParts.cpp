/*
 * Holds the parts of the customer form that live beside its row: the contacts block, the notes
 * page, the views and the "Abrir" buttons of the five accounts. The form calls the build methods
 * while laying out, then `readYear` once the year's parameters are read, which needs the views and
 * the buttons already built. After that it calls `showCustomer` for each customer displayed,
 * `numberAccepted`, `newCustomerCancelled` and `customerStored` around a new customer, and
 * `beforeSave` then `store` in a save. `m_openedByButton` and `m_refusedOnPage` carry, for
 * accounts 1 to 5, what the page decided until the save or until another customer is shown. Each
 * account action builds its own `CustomerAccounts`, sharing the one message sink.
 */
#include "customers/forms/CustomerFormParts.h"

#include "customers/forms/CustomerForm.h"
#include "customers/partforms/BulkAccountsRun.h"
#include "customers/partforms/ContactsBlock.h"
#include "customers/partforms/CustomerViews.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/notes/NotesEditor.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/GlyphButton.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTextEdit>
#include <algorithm>

namespace kv::customers {

namespace {

// Looked up by name in the context on each call, so every method here works on the dataset's
// current row.
kv::db::Dataset& customers(kv::shell::FormContext& context)
{
    return context.dataset(QStringLiteral("DTFILES.CLIENTES"));
}

QString shownCode(const CustomerForm& form)
{
    // The code edit is found by object name; without it the code reads as empty.
    const auto* code = form.findChild<QLineEdit*>(QStringLiteral("Edit_Codigo"));
    return code ? code->text().trimmed() : QString();
}

} // namespace

// Parented to the form, so it goes with it; the sink is made once and shared by every
// `CustomerAccounts` built here.
CustomerFormParts::CustomerFormParts(CustomerForm& form, kv::shell::FormContext& context)
    : QObject(&form), m_form(form), m_context(context), m_sink(std::make_unique<kv::ui::MessageServiceSink>())
{
}

CustomerFormParts::~CustomerFormParts() = default;

void CustomerFormParts::setSessionServices(const kv::install::Installation* installation,
                                           std::function<kv::db::TwoDatabaseWork()> work)
{
    // Without a work factory, `beforeSave` hands back no linked save and `runBulkAccounts` returns
    // false.
    m_installation = installation;
    m_work = std::move(work);
    // If the notes page is already built it gets the installation now; if not, `buildNotesPage`
    // passes `m_installation` when it builds the page.
    if (m_notes)
        m_notes->setInstallation(installation);
}

QWidget* CustomerFormParts::buildContactsBlock()
{
    m_contactsBlock = new ContactsBlock(m_contacts);
    m_contactsBlock->setObjectName(QStringLiteral("NBContactos"));
    // Leaving the last department field moves the form on to the classification page.
    connect(m_contactsBlock, &ContactsBlock::lastDepartmentLeft, &m_form,
            kv::ui::containedSlot([this] { m_form.showPage(CustomerForm::Classification); }));
    return m_contactsBlock;
}

QWidget* CustomerFormParts::buildNotesPage()
{
    kv::notes::NotesSettings settings;
    settings.prefix = QStringLiteral("CLI");
    // Both are read when the editor asks, so the folder set later by `readYear` and the code shown
    // at that moment apply.
    settings.folder = [this] { return m_notesFolder; };
    settings.code = [this] { return shownCode(m_form); };
    // A code that converts to zero counts as no record; that covers an empty code, "0" and any
    // text that is not a number.
    settings.hasRecord = [](const QString& code) { return code.toLongLong() != 0; };
    m_notes = new kv::notes::NotesEditor(settings, m_installation, m_form.statusBar());
    m_notes->setObjectName(QStringLiteral("PageInformacoes"));
    // The form runs this as one of its unsaved prompts, so a pending note is offered for saving
    // before the form moves on.
    m_form.addUnsavedPrompt([this] { m_notes->confirmSave(); });
    return m_notes;
}

QWidget* CustomerFormParts::buildViewsPage(QCheckBox* showSales)
{
    m_views = new CustomerViews(m_context.invoicing(), m_context.state().WUtil, false, showSales);
    return m_views;
}

void CustomerFormParts::addAccountButtons(const std::array<QHBoxLayout*, 5>& lines)
{
    // Accounts are numbered 1 to 5 and sit at index n - 1 of the arrays; each button goes second
    // on its line, after the widget at index 0.
    for (int n = 1; n <= 5; ++n) {
        auto* button = new kv::ui::GlyphButton(QStringLiteral("Abrir"));
        button->setObjectName(QStringLiteral("BotConta%1").arg(n));
        button->SetHint(QStringLiteral("Abrir Conta Contabilidade"));
        lines[static_cast<std::size_t>(n - 1)]->insertWidget(1, button);
        connect(button, &kv::ui::GlyphButton::clicked, this, [this, n] { openButton(n); });
        m_open[static_cast<std::size_t>(n - 1)] = button;
        // The page is not yet the form's: the account's edit is found on its line.
        QHBoxLayout* line = lines[static_cast<std::size_t>(n - 1)];
        kv::ui::DbEdit* edit = nullptr;
        // The first `DbEdit` on the line is taken; items that are not widgets give null and the
        // scan goes on.
        for (int i = 0; i < line->count() && !edit; ++i)
            edit = qobject_cast<kv::ui::DbEdit*>(line->itemAt(i)->widget());
        if (edit) {
            auto* find = new QAction(QStringLiteral("Procurar"), edit);
            // Insert opens the lookup only while the account's edit has the focus; the same action
            // is also offered in the edit's context menu.
            find->setShortcut(Qt::Key_Insert);
            find->setShortcutContext(Qt::WidgetShortcut);
            connect(find, &QAction::triggered, this, kv::ui::containedSlot([this, n] { lookupAccount(n); }));
            edit->addAction(find);
            edit->setContextMenuPolicy(Qt::ActionsContextMenu);
        }
    }
}

void CustomerFormParts::readYear(const QVariantMap& year)
{
    m_notesFolder = year.value(QStringLiteral("PATHINFCLIENTES")).toString().trimmed();
    m_switches = {year.value(QStringLiteral("CONTABILIDADE")).toString().trimmed(),
                  year.value(QStringLiteral("CONTABAUTO")).toString().trimmed()};
    // The treasury is on only for exactly "S".
    m_views->setTreasury(year.value(QStringLiteral("TESOURARIA")).toString().trimmed() == QLatin1String("S"));
    for (kv::ui::GlyphButton* button : m_open)
        button->setVisible(!m_switches.manualMode());
}

void CustomerFormParts::showCustomer(int customer, bool views)
{
    // What "Abrir" decided belonged to the customer shown before, saved or given up.
    m_openedByButton.fill(false);
    // Refusals from the accounts page are also cleared, so a save for the next customer is not
    // held to them.
    m_refusedOnPage.fill({});
    m_contactsBlock->setBlocks(m_contacts.read(*m_context.invoicing(), customer));
    m_form.setStatusText(0, {});
    // Without views the views notebook is hidden rather than filled.
    if (views)
        m_views->showCustomer(customer);
    else
        m_views->notebook()->hide();
}

void CustomerFormParts::numberAccepted(int number)
{
    m_refusedOnPage.fill({});
    // The contacts are read for the newly claimed number, starting that customer's blocks.
    m_contactsBlock->setBlocks(m_contacts.read(*m_context.invoicing(), number));
    // Opening the notes creates their file: the customer keeps it only once stored.
    m_notes->startDraft();
}

void CustomerFormParts::newCustomerCancelled()
{
    m_openedByButton.fill(false);
    m_refusedOnPage.fill({});
    // Its invoicing lines go with the number's claim (CustomerFile::releaseNumber).
    m_notes->dropDraft();
    m_contactsBlock->clear();
}

void CustomerFormParts::customerStored() { m_notes->keepDraft(); }

bool CustomerFormParts::enterNotes()
{
    if (!m_notes->open())
        return false;
    m_notes->editor()->setFocus();
    return true;
}

bool CustomerFormParts::notesShown() const { return m_notes && m_notes->isVisible(); }

void CustomerFormParts::store(kv::db::Connection& invoicing, int customer, bool isNew)
{
    // The status text is cleared only once the write returns.
    m_form.setStatusText(0, QStringLiteral("Gravação de Contactos em Curso ..."));
    // A new customer's rows are written whole, the six of them; a stored
    // one's only where something was typed.
    if (isNew)
        m_contacts.write(invoicing, customer, m_contactsBlock->blocks());
    else
        m_contacts.writeChanges(invoicing, customer, m_contactsBlock->shownBlocks(), m_contactsBlock->blocks());
    m_form.setStatusText(0, {});
}

// The number comes from the code shown in the edit and not from the row's `CODIGO`; a code that is
// not a number gives 0.
AccountCustomer CustomerFormParts::accountCustomer() const
{
    kv::db::Dataset& row = customers(m_context);
    const auto text = [&](const char* column) { return row.value(QString::fromLatin1(column)).toString().trimmed(); };
    const QString code = shownCode(m_form);
    return {static_cast<int>(code.toLongLong()),
            code,
            text("NOME"),
            text("MOEDA"),
            text("SIGLANIF"),
            text("NIF"),
            text("MORADA1"),
            text("MORADA2"),
            text("CODPOSTAL")};
}

void CustomerFormParts::setAccountEdits(bool writable)
{
    for (int n = 1; n <= 5; ++n) {
        // Edits not found by their `CONTA` name are skipped.
        if (auto* edit = m_form.findChild<kv::ui::DbEdit*>(QStringLiteral("CONTA%1").arg(n)))
            edit->setReadOnly(!writable);
    }
}

void CustomerFormParts::applyStep(int n, const AccountStep& step)
{
    auto* edit = m_form.findChild<kv::ui::DbEdit*>(QStringLiteral("CONTA%1").arg(n));
    kv::db::Dataset& row = customers(m_context);
    // An account is written only when the step assigns one and the row has data; a browsing row is
    // put into edit first.
    if (step.assign && !row.isEmpty()) {
        if (row.state() == kv::db::DatasetState::Browse)
            row.edit();
        row.setValue(QStringLiteral("CONTA%1").arg(n), step.account);
    }
    if (edit)
        edit->setEnabled(step.editEnabled);
    // The edit and the "Abrir" button of account n take their enabled state from the step.
    m_open[static_cast<std::size_t>(n - 1)]->setEnabled(step.buttonEnabled);
}

bool CustomerFormParts::enterAccounts()
{
    // In the manual mode nothing is built: the edits are opened for typing and the focus goes to
    // the first account.
    if (m_switches.manualMode()) {
        setAccountEdits(true);
        // The accounts are typed (or picked) from the first on.
        m_form.focusField(m_form.findChild<kv::ui::DbEdit*>(QStringLiteral("CONTA1")));
        return true;
    }
    // A year that creates nothing automatically leaves the accounts page as it is.
    if (!m_switches.createsAutomatically())
        return true;
    setAccountEdits(true);
    CustomerAccounts accounts(m_context.invoicing(), m_context.accounting(), m_context.state().WAno, *m_sink,
                              [this](const QString& text) { m_form.setStatusText(0, text); });
    kv::db::Dataset& row = customers(m_context);
    for (int n = 1; n <= 5; ++n) {
        const AccountStep step = accounts.createAutomatically(n, accountCustomer(), m_form.entry().inserting(),
                                                              row.value(QStringLiteral("CONTA%1").arg(n)).toString());
        applyStep(n, step);
        // A refusal is kept so that the save does not ask again for that account.
        m_refusedOnPage[static_cast<std::size_t>(n - 1)] = step.refusal;
        // An error stops at this account: the later accounts are not tried, and the edits go back
        // to read-only.
        if (step.error) {
            setAccountEdits(false);
            return false;
        }
    }
    setAccountEdits(false);
    return true;
}

// Unlike `accountCustomer`, the number is the stored row's `CODIGO`, which is what the linked save
// needs once the customer has been written.
AccountCustomer CustomerFormParts::storedCustomer(const kv::db::Dataset& row)
{
    const auto text = [&](const char* column) { return row.value(QString::fromLatin1(column)).toString().trimmed(); };
    const int code = row.value(QStringLiteral("CODIGO")).toInt();
    return {code,        QString::number(code), text("NOME"),    text("MOEDA"),    text("SIGLANIF"),
            text("NIF"), text("MORADA1"),       text("MORADA2"), text("CODPOSTAL")};
}

LinkedSave CustomerFormParts::beforeSave()
{
    const bool automatic = m_switches.createsAutomatically();
    const bool byButton = std::find(m_openedByButton.begin(), m_openedByButton.end(), true) != m_openedByButton.end();
    // With no automatic creation and no account opened by its button, the save carries nothing
    // linked.
    if (!automatic && !byButton)
        return {};
    setAccountEdits(true);
    CustomerAccounts accounts(m_context.invoicing(), m_context.accounting(), m_context.state().WAno, *m_sink,
                              [this](const QString& text) { m_form.setStatusText(0, text); });
    kv::db::Dataset& row = customers(m_context);
    const bool inserting = m_form.entry().inserting();
    std::vector<BuiltAccount> opened;
    for (int n = 1; n <= 5; ++n) {
        AccountStep step;
        // An account the user opened with "Abrir" is "Abrir"'s, built again
        // from the customer as it is now: the automatic creation, which may
        // have refused it on the page and said why, does not apply to it.
        const bool byItsButton = m_openedByButton[static_cast<std::size_t>(n - 1)];
        // Automatic accounts are built again here, given the refusal noted on the page, so the
        // user is not asked a second time.
        if (automatic && !byItsButton) {
            step = accounts.createAutomatically(n, accountCustomer(), inserting,
                                                row.value(QStringLiteral("CONTA%1").arg(n)).toString(),
                                                m_refusedOnPage[static_cast<std::size_t>(n - 1)]);
            applyStep(n, step);
        }
        if (byItsButton) {
            step = accounts.openButton(n, accountCustomer(), inserting);
            applyStep(n, step);
        }
        if (step.opensAtSave)
            opened.push_back(step.built);
    }
    setAccountEdits(false);
    // Without any account to open, or without a work factory, no linked save is made.
    if (opened.empty() || !m_work)
        return {};
    // The work is kept in a member, fresh for each save, so that `linked.work` still points at
    // live work after this returns.
    m_saveWork.reset();
    m_saveWork.emplace(m_work());
    LinkedSave linked;
    linked.work = &*m_saveWork;
    linked.kind = CustomerAccounts::savedAccountsKind().name;
    linked.description = QStringLiteral("Contas do cliente %1").arg(row.value(QStringLiteral("CODIGO")).toInt());
    linked.user = m_context.state().WUtil;
    // `opened` is copied into the closure; the stored row is read only when the save calls it,
    // giving e.g. customer 1042's accounts as saved.
    linked.data = [this, opened](const kv::db::Dataset& stored) {
        const CustomerAccounts reader(m_context.invoicing(), m_context.accounting(), m_context.state().WAno, *m_sink);
        return reader.savedAccounts(opened, storedCustomer(stored));
    };
    return linked;
}

void CustomerFormParts::openButton(int n)
{
    CustomerAccounts accounts(m_context.invoicing(), m_context.accounting(), m_context.state().WAno, *m_sink,
                              [this](const QString& text) { m_form.setStatusText(0, text); });
    // Nothing is written yet: the account is opened with the customer's save,
    // and goes with the customer's changes when they are given up.
    kv::ui::guarded([&] {
        const AccountStep step = accounts.openButton(n, accountCustomer(), m_form.entry().inserting());
        applyStep(n, step);
        if (step.opensAtSave)
            m_openedByButton[static_cast<std::size_t>(n - 1)] = true;
    });
}

void CustomerFormParts::lookupAccount(int n)
{
    // Only the manual mode picks accounts: the automatic one builds them.
    if (!m_switches.manualMode())
        return;
    auto* edit = m_form.findChild<kv::ui::DbEdit*>(QStringLiteral("CONTA%1").arg(n));
    kv::db::Dataset& row = customers(m_context);
    // The lookup needs the edit to exist and be writable, and needs an open row with data.
    if (!edit || edit->isReadOnly() || !row.isOpen() || row.isEmpty())
        return;
    CustomerAccounts accounts(m_context.invoicing(), m_context.accounting(), m_context.state().WAno, *m_sink);
    kv::db::Dataset list(QStringLiteral("PLANOIDENTALFA"));
    list.setConnection(m_context.accounting());
    list.setSql(CustomerAccounts::postingAccountsSql());
    const kv::db::Params params = accounts.postingAccountsParams();
    for (const QString& name : params.names())
        list.setParam(name, params.value(name));
    const bool done = kv::ui::guarded([&] {
        list.open();
        // The list is positioned on the account already in the row, so the dialog opens on it; if
        // opening fails, nothing more is done.
        list.locate(QStringLiteral("CONTA"), row.value(QStringLiteral("CONTA%1").arg(n)));
    });
    if (!done)
        return;
    kv::ui::LookupDialog dialog(list,
                                {{QStringLiteral("NOME"), QStringLiteral("Nome da Conta"), 35, {}},
                                 {QStringLiteral("CONTA"), QString::fromUtf8("Nº Conta"), 20, {}},
                                 {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 4, {}}},
                                &m_form);
    // Cancel hands nothing back: the account stays as it was.
    if (dialog.exec() != QDialog::Accepted || list.isEmpty())
        return;
    // The chosen account is written into the row, which is put into edit when it was browsing.
    if (row.state() == kv::db::DatasetState::Browse)
        row.edit();
    row.setValue(QStringLiteral("CONTA%1").arg(n), list.value(QStringLiteral("CONTA")));
}

bool CustomerFormParts::runBulkAccounts()
{
    if (!m_work)
        return false;
    CustomerAccounts accounts(m_context.invoicing(), m_context.accounting(), m_context.state().WAno, *m_sink,
                              [this](const QString& text) { m_form.setStatusText(0, text); });
    // The run gets its own work from the factory; its result is returned as it is.
    kv::db::TwoDatabaseWork work = m_work();
    return BulkAccountsRun::run(&m_form, accounts, work, m_context.state().WUtil);
}

} // namespace kv::customers
