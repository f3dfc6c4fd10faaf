#pragma once

#include "shell/tableforms/TableBehaviour.h"

#include <QtGlobal>

namespace kv::tableforms {
class DescribedTableForm;
}

namespace kv::costing {

struct CodeTableDescription;

// The key of a new row of a costing table: Inserir offers the highest
// code + 1 (or an empty key where the member types its keys), and leaving
// the key checks what was typed: empty, invalid and taken keys are refused,
// a free one starts the row.
class CodeKeyEntry : public kv::tableforms::KeyEntry {
public:
    CodeKeyEntry(kv::tableforms::DescribedTableForm& form, const CodeTableDescription& member)
        : m_form(form), m_member(member)
    {
    }

    bool offer() override;
    void check() override;
    // True when another row of the table has the code.
    bool exists(qint64 code) const;

private:
    kv::tableforms::DescribedTableForm& m_form;
    const CodeTableDescription& m_member;
};

} // namespace kv::costing
