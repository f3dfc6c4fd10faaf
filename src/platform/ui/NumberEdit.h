#pragma once

class QLineEdit;

namespace kv::ui {

// A number field takes what a number is typed with (digits, sign, and for a
// non-whole number "." and ","), never letters: "de 500 u" is refused at the
// keyboard rather than on leaving the field.
void acceptNumbersOnly(QLineEdit& edit, bool wholeNumber);

} // namespace kv::ui
