#pragma once

class QWidget;

namespace kv::tableforms {

struct FieldDescription;

// What a member plugs into the described table form beyond its hooks: a
// piece with a state of its own for the form's lifetime (the lists of an
// article field, opened with the table and closed with it).
class TableBehaviour {
public:
    virtual ~TableBehaviour() = default;

    // A field has been built; true when the behaviour took it over (its hint, its searches).
    virtual bool attach(const FieldDescription&, QWidget*) { return false; }
    // After the table opened; a DbError thrown closes the form.
    virtual void opened() {}
    virtual void closed() {}
    // Once a field's rule passed; false: refused, the user told.
    virtual bool fieldPassed(const FieldDescription&, QWidget*) { return true; }
};

// A member's own key entry, in place of the engine's proposal, range and duplicate checks.
class KeyEntry {
public:
    virtual ~KeyEntry() = default;

    // Inserir: the key offered (or emptied to be typed), the focus in it;
    // false when no row could be started.
    virtual bool offer() = 0;
    // The key edit's exit check while a row is being inserted.
    virtual void check() = 0;
};

} // namespace kv::tableforms
