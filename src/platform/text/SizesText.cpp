#include "platform/text/SizesText.h"

#include "platform/text/NumberText.h"

#include <QStringList>

namespace kv::text {

QString sizes(const std::vector<double>& values, const QString& separator)
{
    std::size_t given = values.size();
    while (given > 0 && values[given - 1] == 0)
        --given;
    QStringList parts;
    for (std::size_t i = 0; i < given; ++i)
        parts << plain(values[i]);
    return parts.join(separator);
}

} // namespace kv::text
