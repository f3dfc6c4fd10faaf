#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace kv::ui {

class Form;

// A figure field: a plain edit that holds a number, as a bound figure field
// does. It keeps every character typed into it, so that "12a" is never read
// as 12; leaving it (Tab, a click elsewhere, a page turned, and every gesture
// that leaves the field first: Form::refusesToLeaveField) refuses, by its
// caption, a text that is not a number (a whole one for `wholeNumber`) with
// the message a bound field gives, and keeps the focus there. An empty field
// passes: what it means is the form's. `caption`: what the refusal names the
// field by where its caption label says too little.
void acceptNumbersOnly(QLineEdit& edit, bool wholeNumber, std::function<QString()> caption = {});
// A figure field of whole numbers from `low` to `high`.
void acceptWholeNumbers(QLineEdit& edit, qint64 low, qint64 high);

// Whether `widget` is a figure field, which the form checks on leaving it.
bool isFigureField(const QWidget* widget);

// The refusal of what a figure field holds, by its caption; empty when it
// holds a number in its range, or nothing, or `field` is no figure field.
// `typedOnly`: only a text with a character no number is written with
// ("12a", "x5"), or a whole number outside the range the field declares,
// which the form refuses before the field's own exit rule reads it; a text of a number's characters that is still none
// ("-", "1,2,3") is the field's own rule's to say first, and refused only once that rule has passed it.
QString figureRefusal(const QWidget& field, bool typedOnly = false);

// Before a gesture stores what a form's figure fields hold: the first one
// within `root` (the form when null) whose text is refused says why, by its
// caption, and takes the focus. True when every one holds a number or
// nothing. A field refuses when it is left; this holds for one left without
// its check running (a page the form turned itself).
bool figuresHold(Form& form, QWidget* root = nullptr);

} // namespace kv::ui
