/*
 * Implements the key entry of a costing table form. On Inserir, offer appends a row and proposes a
 * code after the highest one, or just clears the key where the member proposes none. check judges
 * the typed key, with the member's own check or with checkKey over its bounds, and uses exists to
 * see whether another row holds the code. A free key fills the key column of the insert row and
 * runs the rowStarted hook. A taken key gives up the row and sends the user to the grid.
 */
#include "costing/forms/CodeKeyEntry.h"

#include "shell/tableforms/DescribedTableForm.h"

#include "platform/ui/Guarded.h"
#include "platform/db/DbError.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>
#include <optional>

namespace kv::costing {

using kv::db::DbError;
using kv::tableforms::DescribedTableForm;
using kv::tableforms::TableDescription;

kv::tableforms::KeyEntryOf codeKeyEntry(KeyCheckOf check)
{
    // The check is captured once and copied into each CodeKeyEntry.
    return [check = std::move(check)](DescribedTableForm& form) -> std::unique_ptr<kv::tableforms::KeyEntry> {
        return std::make_unique<CodeKeyEntry>(form, check);
    };
}

bool CodeKeyEntry::offer()
{
    DescribedTableForm& f = m_form;
    const TableDescription& member = f.member();
    kv::db::Dataset& table = f.table();
    QLineEdit* const key = f.keyEdit();
    // No row is appended here; check appends one once a free key has been typed.
    if (!member.proposeKey) {
        key->clear();
        f.focusField(key);
        return true;
    }
    // last() reads the last row in the dataset's order. On an empty table, highest stays empty and
    // proposeKey decides the first code.
    std::optional<qint64> highest;
    if (table.last())
        highest = table.value(member.keyColumn).toLongLong();
    const bool done = kv::ui::guarded([&] {
        // At the end, where the code proposed after the highest belongs.
        table.append();
    });
    // If the append fails, no key is shown and the caller gets false.
    if (!done)
        return false;
    key->setText(QString::number(proposeKey(highest)));
    f.focusField(key);
    return true;
}

bool CodeKeyEntry::exists(qint64 code) const
{
    kv::db::Dataset& table = m_form.table();
    const int key = table.fieldIndex(m_form.member().keyColumn);
    const int rows = table.recordCount();
    const bool newRow = table.state() == kv::db::DatasetState::Insert;
    // The row being inserted is skipped, so the new row's own key never counts as taken. For
    // example, with rows 1, 2 and 5 and the insert row holding 5, code 5 is still found in the
    // other row.
    for (int row = 0; row < rows; ++row) {
        if (newRow && row == table.currentRow())
            continue;
        const QVariant value = table.valueAt(row, key);
        // Null keys never match a code.
        if (!value.isNull() && value.toLongLong() == code)
            return true;
    }
    return false;
}

void CodeKeyEntry::check()
{
    DescribedTableForm& f = m_form;
    const TableDescription& member = f.member();
    kv::db::Dataset& table = f.table();
    const QString typed = f.keyEdit()->text();
    const int key = table.fieldIndex(member.keyColumn);
    const auto taken = [this](qint64 code) { return exists(code); };
    const KeyCheck check = m_check ? m_check(f, typed, taken)
                                   : checkKey(typed, {member.low, member.high}, table.fieldDef(key).type, taken);
    switch (check.verdict) {
    // An empty key is refused with no message.
    case KeyVerdict::Empty: f.refuse({}); return;
    case KeyVerdict::Invalid: f.refuse(check.message.isEmpty() ? invalidKeyMessage() : check.message); return;
    case KeyVerdict::Taken:
        // The grid, on its return, stands on the row that has the code.
        f.remember(check.code);
        f.giveUpRow();
        f.focusField(f.grid());
        kv::ui::messages().fail(takenKeyMessage());
        return;
    case KeyVerdict::Free: break;
    }
    f.remember(check.code);
    try {
        // Reuses the row that offer appended; where no key was proposed, the row is appended only
        // now.
        if (table.state() != kv::db::DatasetState::Insert)
            table.append();
        table.setValue(member.keyColumn, check.code);
    } catch (const DbError& error) {
        f.refuse(error.text());
        return;
    }
    if (member.hooks.rowStarted)
        member.hooks.rowStarted(f);
    // During a save's check, the focus stays where it is.
    if (!f.checkingBeforeSave())
        f.moveFocus(member.focusAfterNewKey.isEmpty() ? member.focusAfterGridExit : member.focusAfterNewKey);
}

} // namespace kv::costing
