#pragma once

#include "shell/FormContext.h"
#include "shell/tableforms/TableBehaviour.h"
#include "shell/tableforms/TableDescription.h"

#include "platform/report/ReportRegistry.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/TableForm.h"

#include <memory>
#include <vector>

class QLineEdit;
class QTabWidget;

namespace kv::ui {
class DbEdit;
class FormRegistry;
class LookupComboField;
} // namespace kv::ui

namespace kv::tableforms {

// The one form of every described code table (TFACF008 for the postal
// codes, TORCF002 for the inks, and each member described by a
// TableDescription): the table's grid, the key edit with its hidden mirror,
// the member's fields, its lookup fields with their side doors, the
// navigator and the buttons.
//
// Rights come from the base module's chapter "Tabelas" unless the member
// works them out itself; Imprimir previews the member's list from the report
// registry, or runs the member's own print; closing the form applies the
// pending changes unless the member discards them. Before any apply every
// field's check is made again, so that no row is written that its own checks
// would refuse. Where members differ
// beyond their data they plug in hooks, a key entry and behaviours.
class DescribedTableForm : public kv::ui::TableForm {
    Q_OBJECT
public:
    DescribedTableForm(const TableDescription& member, kv::shell::FormContext& context, QWidget* parent = nullptr);
    ~DescribedTableForm() override;

    const TableDescription& member() const { return m_member; }

    // The member's text for the key typed, cut to what the table keeps.
    QString storedKey(const QString& typed) const;

    // --- for the members' hooks, key entries and behaviours ---
    kv::shell::FormContext& context() const { return m_context; }
    using kv::ui::TableForm::giveUpRow;
    using kv::ui::TableForm::grid;
    using kv::ui::TableForm::keyEdit;
    using kv::ui::TableForm::showError;
    // A field's hint: in status panel 0 while it has the focus, or its tooltip, as the member shows hints.
    void showHint(QWidget* field, const QString& hint);
    // WMarca in the member's panel for it.
    void showMakerTag();
    // The checks being made are a save's, not a field's exit: a hook checks
    // and refuses as on the exit, and moves no focus, turns no page and
    // writes no value that only leaving the field would.
    bool checkingBeforeSave() const { return m_savingChecks; }
    // Each of the row's columns holds what was read (a new row: nothing
    // was read): what follows from them needs no writing again.
    bool asRead(const QStringList& columns);

protected:
    // A row of the dataset is being edited or inserted.
    static bool editing(const kv::db::Dataset& rows);
    // The table's pending changes and its companion rows', in the order
    // given, in one transaction; false, the user told, when refused.
    bool applyWithCompanions(const std::vector<kv::db::Dataset*>& rows);
    // A member's own controls (pages of further fields) go between the fields and the grid.
    void addBelowFields(QWidget* widget);
    // A member's own controls that stand before the key and the fields (a
    // choice made before the rows are shown).
    void addAboveFields(QWidget* widget);
    // The tabs of the fields' pages (nullptr for a member without pages).
    QTabWidget* pages() const { return m_pages; }
    // Every check the row's fields make as they are left (rule, behaviours,
    // the member's exit hook), made for a save on each field the user may
    // type in, visited or not; the first refused says why and gets the focus,
    // its page shown. Members with checks of their own add them here.
    virtual bool checkFields();
    // The apply-skip flag: set at activation and by Cancelar, cleared by every return to the grid.
    bool applySkipped() const { return m_skipApply; }
    // A new row has its key and defaults: the member adds what is not a fixed value.
    virtual void rowStarted() {}
    // A check made before an apply refused `field`: the beep and message
    // (none when empty), the focus to the field, which leaving the grid keeps.
    void refuseBeforeApply(QWidget* field, const QString& message, bool beep = true);
    // Previews a list from the report registry over the table's rows and
    // the login's footer, built from `input` (what the member hands it
    // besides), under `title` (empty: the list's own).
    template <class Input>
    void previewList(const kv::report::ReportKey<Input>& key, const Input& input, const QString& title = {})
    {
        previewList([&](const kv::report::ReportContext& context) {
            kv::report::ReportRegistry::program().previewAlways(key, input, context, this, failed, title);
        });
    }
    // The read-only companion of a field (nullptr when it has none).
    QLineEdit* companion(const QString& name) const;
    // A code typed in a field and also chosen from a list ("Procurar": the
    // Insert key or the field's popup): OK writes the chosen row's code into
    // the field's column and runs `chosen`; Cancel changes nothing.
    void addCodeLookup(const QString& field, const QString& list, const QString& listColumn,
                       std::vector<kv::ui::GridColumn> columns, std::function<void()> chosen);
    // The button beside a field that opens another table's form as a side
    // door, closing and reopening these shared datasets, then `afterwards`.
    QWidget* addSideDoor(const QString& field, const QString& door, const QString& hint, const QString& form,
                         const QStringList& datasets, std::function<void()> afterwards);
    // A control of the member's own on a field's line, after the field and its side door.
    void placeBeside(const QString& field, QWidget* extra);

    void setUpOnActivation() override;
    // The table is open, the rights applied and the handlers on: the focus
    // goes to the grid. A member's own form may start somewhere else.
    virtual void opened();
    void cleanUpOnClose() override;
    void done(int result) override;

    void insertRecord() override;
    void checkKey() override;
    void printReport() override;
    void cancelEdit() override;
    bool appliesOnReturn() const override;
    bool beforeApply() override;
    void afterApply() override;
    void returned(bool applied) override;
    void leftEmptyTable() override;
    void editStarted() override;
    void deleteCurrent() override;
    QString keyText(const QVariant& key) const override;
    void rowShown() override;
    void fieldEntered(std::size_t index) override;
    bool fieldPassed(std::size_t index) override;
    void controlLeft() override;

private:
    DescribedTableForm(const TableDescription& member, kv::shell::FormContext& context,
                       std::unique_ptr<kv::db::Dataset> ownRows, QWidget* parent);

    // Runs `preview` with the table's rows and the login's footer; a report's
    // failure is said to the user.
    void previewList(const std::function<void(const kv::report::ReportContext&)>& preview);
    static void failed(const QString& text);
    void buildLayout();
    void applyRights();
    bool openDatasets();
    void closeDatasets();
    void moveTo(const QString& target);
    bool keyTaken(const QVariant& key) const;
    void startRow(const QVariant& key);
    void openSideDoor(const LookupSpec& lookup);
    void insertKeyLookup(std::size_t index);
    QWidget* buildEdit(const FieldDescription& spec, QWidget* host);
    void sizeUnboundFields();
    // The one set of checks of every gesture that stores the row (the return
    // to the grid, the close): the key of a new row as its exit would check
    // it, then every field's checks, then the member's own before its save.
    bool saveChecks();
    bool newRowKeyed();
    QString emptyKeyMessage() const;
    bool fieldHooksPass(std::size_t index);

    TableDescription m_member;
    kv::shell::FormContext& m_context;
    bool m_skipApply = false;
    bool m_closing = false;
    bool m_canInsert = false;
    bool m_checkFailed = false; // the focus went to a refused field: leaving the grid sends it nowhere else
    bool m_savingChecks = false; // the checks being made are a save's
    QVariant m_keyBeforeInsert; // the row Inserir was pressed on: Cancelar goes back to it
    QLineEdit* m_keyEdit = nullptr;
    QTabWidget* m_pages = nullptr;
    kv::ui::DbEdit* m_keyMirror = nullptr;
    std::vector<QWidget*> m_fieldWidgets; // as the description lists them
    std::vector<kv::ui::LookupComboField*> m_lookups; // per field, nullptr for plain edits
    std::vector<QWidget*> m_sideDoors; // per field, nullptr without one
    std::vector<std::size_t> m_checked; // the fields with exit checks, as the base numbers them
    std::vector<std::pair<kv::ui::DbEdit*, QString>> m_sizedByColumn; // unbound, no width given
    std::unique_ptr<KeyEntry> m_keyEntry;
    std::vector<std::unique_ptr<TableBehaviour>> m_behaviours;
};

// Registers each member's form under its class: the member's own form, or
// the described table form. The descriptions and the context outlive the registry.
void registerTableForms(const std::vector<TableDescription>& members, kv::shell::FormContext& context,
                        kv::ui::FormRegistry& forms);

} // namespace kv::tableforms
