#pragma once

#include <QString>

namespace kv::text {

// How a quote counts its quantities ("U" units, "M" thousands).
enum class Counting { Units, Thousands };

// A quantity as every title, dialog and print writes it, grouped: units
// whole ("2.000"); thousands with the decimals the quantity has, down to the
// unit, none when it has none ("5", "2,5", "1,25"). Written "5,00", five
// thousand would read as a figure of another kind, a sum or a rate.
QString quantity(double value, Counting counting);

// The counting of a quote's unit text: "U" units, anything else thousands.
Counting countingOf(const QString& unit);

} // namespace kv::text
