#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace kv::ui {

// The caption a user reads for a field: the label whose buddy it is, else
// the nearest label on its line to its left; without "&", the closing ":"
// and blanks. Empty when the field has none.
QString fieldCaption(const QWidget* field);

// Ties a caption to its field: the field is the label's buddy (Alt and the
// caption's letter reach it; a refused value is named by it), and the
// caption reads from the left, on the field's line. A label that names
// another field already keeps it (one caption over a pair of fields names
// the first).
void tieCaption(QLabel* label, QWidget* field);
// Ties every field of `window` that has no caption of its own yet to the
// label just before it in its layout (the cell to its left in a grid), and
// gives every tied caption without a letter of its own one that nothing else
// seen with it answers: the first letter of one of its words, else any of
// its letters, none when all are taken. The words shown do not change (an
// ampersand in them stays one).
void tieCaptions(QWidget* window);

} // namespace kv::ui
