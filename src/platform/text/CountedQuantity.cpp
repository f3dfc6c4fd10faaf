#include "platform/text/CountedQuantity.h"

#include "platform/text/NumberText.h"

namespace kv::text {

QString quantity(double value, Counting counting)
{
    if (counting == Counting::Units)
        return number(value, 0);
    // A thousand's third decimal is a unit: no quantity has more.
    QString text = number(value, 3);
    if (text.contains(u',')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u','))
            text.chop(1);
    }
    return text;
}

Counting countingOf(const QString& unit)
{
    return unit.trimmed() == QLatin1String("U") ? Counting::Units : Counting::Thousands;
}

} // namespace kv::text
