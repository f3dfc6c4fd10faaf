#pragma once

#include "platform/db/FieldDef.h"

#include <Qt>

class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace kv::ui {

// How wide an edit field is: as many average characters of its font as its
// value needs, plus its frame. A field is never stretched across its form,
// and never squeezed below that width.

// Characters a column's value needs when the form gives no width: a text
// column its declared size (long texts are capped: they scroll inside the
// field), a number its digits with sign and separators.
int fieldCharacters(const kv::db::FieldDef& def);

// Pixels of an edit `characters` average characters wide in its font.
int editWidth(const QLineEdit* edit, int characters);

// Pixels of an edit that shows `text` whole in its font, with a little room
// left between the text's end and the frame.
int editWidthFor(const QLineEdit* edit, const QString& text);

// Makes the edit exactly `characters` wide. The width is kept on the edit,
// so that whoever lays the form out (or checks it) can read it back.
void setFieldWidth(QLineEdit* edit, int characters);

// As above, but wider where `widest` (a value the field is given, as a
// limit's "ZZZZ..." default) would not show whole in `characters`.
void setFieldWidth(QLineEdit* edit, int characters, const QString& widest);

// Makes the edit exactly `pixels` wide: its width is given by what it
// stands under (a grid's column), not by characters of its own.
void setFieldPixels(QLineEdit* edit, int pixels);

// The width in pixels that setFieldWidth gave the edit; 0 when none was given.
int declaredFieldWidth(const QWidget* edit);

// A read-only value shown in a sunken box beside edits: as high as an edit
// of its font, so that a line of both keeps one height.
void setValueBox(QLabel* label, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The same box for a value that stays in an edit (bound to its column, or
// filled by the form): read-only, drawn as the label's sunken box on the
// form's colour, so that it never reads as a field to type in. Its declared
// width is kept; where the focus may go is left to the caller.
void setValueBox(QLineEdit* edit);

// An edit that shows a value while it is disabled and takes one only when
// the form enables it (a line's fields between its entries): disabled, it is
// drawn as the value boxes beside it, not greyed in a second look of its own.
void setValueBoxWhileDisabled(QLineEdit* edit);

} // namespace kv::ui
