#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace kv::ui {

// What every edit of the forms takes, whoever built it: text limited in
// characters (code points, kv::text::characterCount), never in UTF-16 units,
// a character outside the basic plane (an emoji) kept whole or not at all;
// and no control character (kv::text::isControlCharacter), which no column
// of one line stores and an engine may cut the text at.

// Cuts what was just typed or pasted before `cursor` until `text` holds at
// most `characters` characters; a character cut in half is dropped.
void keepCharacters(QString& text, int& cursor, int characters);

// The typed text as an edit keeps it: its control characters dropped, then
// at most `characters` characters (0: as many as the edit takes).
void keepTypedText(QString& text, int& cursor, int characters);

// An edit that holds at most `characters` characters of one line (0: no
// limit of its own); its max length in UTF-16 units leaves room for them,
// and the validator it had still judges what is left.
void limitCharacters(QLineEdit* edit, int characters);

// Every line edit within `window` that is not bound to a field (DbEdit keeps
// its own) and not limited yet: its max length read as characters, control
// characters refused. Form runs it when it shows and when its events start.
void limitEdits(QWidget* window);

} // namespace kv::ui
