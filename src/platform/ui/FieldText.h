#pragma once

#include "platform/db/FieldDef.h"

#include <QString>
#include <QVariant>

namespace kv::ui {

// A field value as the controls show it: numbers and dates in Portuguese
// (Portugal) text, a date-time without its time when the time is midnight,
// null as "".
QString fieldText(kv::db::FieldType type, const QVariant& value);

// What a field takes from a typed text besides its type and digits.
struct TypedBounds {
    QString caption; // what the user reads for the field: its caption, a grid's column title
    bool notNegative = false; // a quantity, a price: no value below 0
};

// A typed text as a value of the field `def`; "" gives null. A number must
// fit the digits its column declares (one that declares none: the whole
// digits a double keeps, as the field shows them), a whole number its
// column's range. False, with the message a form shows (quoting the text and
// naming `bounds.caption`), when the text is not such a value.
bool parseFieldText(const kv::db::FieldDef& def, const QString& text, const TypedBounds& bounds, QVariant* value,
                    QString* error);

} // namespace kv::ui
