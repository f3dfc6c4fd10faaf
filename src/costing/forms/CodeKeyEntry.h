#pragma once

#include "costing/core/CodeKey.h"
#include "shell/tableforms/TableBehaviour.h"
#include "shell/tableforms/TableDescription.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace kv::tableforms {
class DescribedTableForm;
}

namespace kv::costing {

// A member's own check of a typed key (`exists`: another row has the code).
using KeyCheckOf = std::function<KeyCheck(kv::tableforms::DescribedTableForm& form, const QString& text,
                                          const std::function<bool(qint64)>& exists)>;

// The key of a new row of a costing table: Inserir offers the highest
// code + 1 (or an empty key where the member does not propose its keys:
// `proposeKey` false), and leaving the key checks what was typed against the
// member's bounds (`low`, `high`) or with the member's own check: empty,
// invalid and taken keys are refused, a free one starts the row, runs the
// member's `rowStarted` hook and sends the focus to `focusAfterNewKey` (empty:
// where leaving the grid sends it).
class CodeKeyEntry : public kv::tableforms::KeyEntry {
public:
    CodeKeyEntry(kv::tableforms::DescribedTableForm& form, KeyCheckOf check) : m_form(form), m_check(std::move(check))
    {
    }

    bool offer() override;
    void check() override;
    // True when another row of the table has the code.
    bool exists(qint64 code) const;

private:
    kv::tableforms::DescribedTableForm& m_form;
    KeyCheckOf m_check;
};

// The key entry of a costing member, with its own check of a typed key or,
// without one, `checkKey` over the member's bounds.
kv::tableforms::KeyEntryOf codeKeyEntry(KeyCheckOf check = {});

} // namespace kv::costing
