/*
 * Converts field values to the text the controls show and back. fieldText formats by field type
 * and shows null as empty text. parseFieldText trims the typed text and turns blank input for a
 * non-text field into null. It then parses by type and checks the column's integer range or
 * declared digits, then the non-negative bound. It gives either a value or the message a form
 * shows.
 */
#include "platform/ui/FieldText.h"

#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <limits>
#include <utility>

namespace kv::ui {

using kv::db::FieldType;

QString fieldText(FieldType type, const QVariant& value)
{
    // Both an invalid and a null variant read as empty text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: return QString::number(value.toLongLong());
    case FieldType::Float: return kv::text::plain(value.toDouble());
    case FieldType::DateTime: {
        const QDateTime when = value.toDateTime();
        // A date-time at exactly midnight shows as a date alone; 00:00:01 keeps its time. This
        // matches parseFieldText, which stores a typed date at midnight.
        if (when.time() == QTime(0, 0))
            return kv::text::date(when.date());
        return kv::text::dateTime(when);
    }
    case FieldType::Text:
    case FieldType::Memo:
    // Text, memo and blob values fall through to toString unchanged.
    case FieldType::Blob: break;
    }
    return value.toString();
}

namespace {

// The whole numbers a column of `type` holds.
std::pair<qint64, qint64> integerRange(FieldType type)
{
    switch (type) {
    case FieldType::Int16: return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case FieldType::Int32: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    // Int64, and any type that is not Int16 or Int32, gets the full qint64 range; only integer
    // types reach this function.
    default: return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

} // namespace

bool parseFieldText(const kv::db::FieldDef& def, const QString& text, const TypedBounds& bounds, QVariant* value,
                    QString* error)
{
    const FieldType type = def.type;
    // A bound is named by the column where the field has no caption.
    const QString named = bounds.caption.isEmpty() ? def.name : bounds.caption;
    const QString trimmed = text.trimmed();
    // Text types skip this step: their empty or blank text is stored as typed. For an Int32 field,
    // "   " gives null.
    if (type != FieldType::Text && type != FieldType::Memo && type != FieldType::Blob && trimmed.isEmpty()) {
        *value = QVariant();
        return true;
    }
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        const auto number = kv::text::parseInteger(trimmed);
        if (!number) {
            *error = kv::text::notAnIntegerMessage(text, bounds.caption);
            return false;
        }
        const auto [low, high] = integerRange(type);
        // For example, "40000" in an Int16 field is above 32767 and is refused before the sign
        // check.
        if (*number < low || *number > high) {
            *error = kv::text::outOfRangeMessage(text, named, low, high);
            return false;
        }
        // The sign check runs after the range check, so a number out of range is reported as out
        // of range, not as negative.
        if (bounds.notNegative && *number < 0) {
            *error = kv::text::negativeNumberMessage(text, named);
            return false;
        }
        *value = QVariant::fromValue<qlonglong>(*number);
        return true;
    }
    case FieldType::Float: {
        const auto number = kv::text::parseNumber(trimmed);
        if (!number) {
            *error = kv::text::notANumberMessage(text, bounds.caption);
            return false;
        }
        // A column of no declared digits still shows its values whole: a
        // figure past what a double keeps as digits would read as another.
        if (def.digits > 0 ? !kv::text::fitsDigits(*number, def.digits, def.decimals)
                           : !(std::fabs(*number) < std::pow(10.0, kv::text::MaxSignificantDigits))) {
            *error = def.digits > 0 ? kv::text::tooManyDigitsMessage(text, named, def.digits, def.decimals)
                                    : kv::text::tooLargeMessage(text, named, kv::text::MaxSignificantDigits);
            return false;
        }
        if (bounds.notNegative && *number < 0) {
            *error = kv::text::negativeNumberMessage(text, named);
            return false;
        }
        *value = *number == 0 ? 0.0 : *number; // "-0" is 0
        return true;
    }
    case FieldType::DateTime:
        if (auto date = kv::text::parseDate(trimmed)) {
            *value = QDateTime(*date, QTime(0, 0));
            return true;
        }
        *error = kv::text::notADateMessage(text, bounds.caption);
        return false;
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Blob: break;
    }
    *value = text;
    return true;
}

} // namespace kv::ui
