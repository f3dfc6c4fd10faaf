#pragma once

#include <QString>

class QWidget;

namespace kv::ui {

// The caption a user reads for a field: the label whose buddy it is, else
// the nearest label on its line to its left; without "&", the closing ":"
// and blanks. Empty when the field has none.
QString fieldCaption(const QWidget* field);

} // namespace kv::ui
