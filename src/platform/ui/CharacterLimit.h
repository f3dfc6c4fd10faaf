#pragma once

#include <QString>

class QLineEdit;

namespace kv::ui {

// Edits limited in characters (code points, kv::text::characterCount),
// never in UTF-16 units: a character outside the basic plane (an emoji) is
// kept whole or not at all.

// Cuts what was just typed or pasted before `cursor` until `text` holds at
// most `characters` characters; a character cut in half is dropped.
void keepCharacters(QString& text, int& cursor, int characters);

// An edit that holds at most `characters` characters (its max length in
// UTF-16 units leaves room for them; its validator keeps the count).
void limitCharacters(QLineEdit* edit, int characters);

} // namespace kv::ui
