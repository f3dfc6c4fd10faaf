#pragma once

#include "platform/db/FieldDef.h"

#include <QValidator>

class QLineEdit;

namespace kv::ui {

// The letter case an edit of a field turns what is typed into.
enum class CharCase { Normal, Upper, Lower };

// What an edit of a field takes as the user types or pastes: the letter case
// asked, no control character, at most `characters` characters (0: no limit
// of its own), and, for a number or a date, only the characters it is
// written with.
class FieldValidator : public QValidator {
public:
    FieldValidator(CharCase charCase, kv::db::FieldType type, int characters, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    CharCase m_charCase;
    kv::db::FieldType m_type;
    int m_characters;
};

// An edit made to take what a field of `def` takes: a text column its size
// in characters, a number the length it is typed as, each its characters
// only. Without a field (`def` null) it takes a text of `characters`. The
// rule of an edit of a text field (DbEdit and a grid's cell alike) and of a
// plain edit; a number's or a date's edit takes the cell's rule below.
void limitToField(QLineEdit* edit, const kv::db::FieldDef* def, CharCase charCase, int characters = 0);

// The editor of a grid's cell over a field of `def`, and a DbEdit over a
// number or a date: as an edit of the field but that a number's or a date's cell keeps whatever letters are typed into
// it, so that leaving it refuses the text as typed, saying why, rather than
// dropping a key unheard ("5x" read as 5).
void limitCellToField(QLineEdit* edit, const kv::db::FieldDef* def);

} // namespace kv::ui
