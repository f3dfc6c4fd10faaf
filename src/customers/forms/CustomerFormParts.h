#pragma once

#include "customers/core/CustomerFile.h"
#include "customers/core/CustomerSaveStep.h"
#include "customers/parts/CustomerAccounts.h"
#include "customers/parts/DepartmentContacts.h"
#include "shell/FormContext.h"

#include <QObject>
#include <array>
#include <optional>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QWidget;

namespace kv::install {
class Installation;
}
namespace kv::notes {
class NotesEditor;
}
namespace kv::ui {
class Form;
class GlyphButton;
} // namespace kv::ui

namespace kv::customers {

class ContactsBlock;
class CustomerViews;
class CustomerForm;

// The customer form's contacts block, notes page, views and accounts: built
// into the form's slots and called at its steps. The contacts are stored
// with the customer row (a save step).
class CustomerFormParts : public QObject, public CustomerSaveStep {
    Q_OBJECT
public:
    CustomerFormParts(CustomerForm& form, kv::shell::FormContext& context);
    ~CustomerFormParts() override;

    // What the session gives: the drive table for the notes folder and the
    // two-database work of the bulk accounts run.
    void setSessionServices(const kv::install::Installation* installation,
                            std::function<kv::db::TwoDatabaseWork()> work);

    QWidget* buildContactsBlock();
    QWidget* buildNotesPage();
    QWidget* buildViewsPage(QCheckBox* showSales);
    // An "Abrir" button beside each account edit, on the edit's line.
    void addAccountButtons(const std::array<QHBoxLayout*, 5>& lines);

    // The year's parameters row as the form read it.
    void readYear(const QVariantMap& year);
    // A3: the customer shown (not while a new one is typed).
    void showCustomer(int customer, bool views);
    // A new customer's number accepted: the contacts stored under it before
    // (a number given up by another customer) are shown; nothing is written
    // until the customer's save.
    void numberAccepted(int number);
    // A new customer given up: the notes written for it go; its contacts were never written.
    void newCustomerCancelled();
    // The customer is stored: the notes written for it while new are its own.
    void customerStored();
    // Entering the notes page; false sends the form back to its first page.
    bool enterNotes();
    // Entering the accounts page; false when the chain stopped at an error
    // (the form then focuses its list, which saves).
    bool enterAccounts();
    // The save: in automatic mode all five accounts, whatever each gives;
    // what the save opens of them (those of a new customer, those "Abrir"
    // gave) is written with the customer's row, as the save stores it.
    LinkedSave beforeSave();
    // "Conta&b"; true when it ran (the form then reads its list again).
    bool runBulkAccounts();
    bool notesShown() const;

    void store(kv::db::Connection& invoicing, int customer, bool isNew) override;

private:
    AccountCustomer accountCustomer() const;
    // The customer of a row as the save stores it.
    static AccountCustomer storedCustomer(const kv::db::Dataset& row);
    void applyStep(int n, const AccountStep& step);
    void setAccountEdits(bool writable);
    void openButton(int n);
    // Manual mode's "Procurar" of account n: a posting account of the year's chart, by name.
    void lookupAccount(int n);

    CustomerForm& m_form;
    kv::shell::FormContext& m_context;
    DepartmentContacts m_contacts = DepartmentContacts::customers();
    const kv::install::Installation* m_installation = nullptr;
    std::function<kv::db::TwoDatabaseWork()> m_work;
    std::optional<kv::db::TwoDatabaseWork> m_saveWork; // the save's, while it runs
    std::array<bool, 5> m_openedByButton{}; // "Abrir" n on the customer shown: its save opens account n
    // What the automatic creation of account n refused on the page for the
    // customer shown, told there: the save does not tell it again.
    std::array<QString, 5> m_refusedOnPage{};
    ContactsBlock* m_contactsBlock = nullptr;
    kv::notes::NotesEditor* m_notes = nullptr;
    CustomerViews* m_views = nullptr;
    std::array<kv::ui::GlyphButton*, 5> m_open{};
    QString m_notesFolder;
    AccountSwitches m_switches;
    std::unique_ptr<kv::notify::MessageSink> m_sink; // the accounts' messages, shown
};

} // namespace kv::customers
