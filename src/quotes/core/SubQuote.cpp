/*
 * Looks up a sub-quote's cost lines by DETAIL, scanning the vector in its current order.
 */
#include "quotes/core/SubQuote.h"

#include <algorithm>

namespace kv::quotes {

// Returns 0 for a sub-quote without lines, so its first new line gets DETAIL 1.
int SubQuote::lastDetail() const
{
    int last = 0;
    for (const calculation::CostLine& l : lines)
        last = std::max(last, l.detail);
    return last;
}

// The first line with a matching DETAIL wins.
int SubQuote::find(int detail) const
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].detail == detail)
            return static_cast<int>(i);
    return -1;
}

int SubQuote::find(int detail, int tableType, int tableCode) const
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].detail == detail && lines[i].tableType == tableType && lines[i].tableCode == tableCode)
            return static_cast<int>(i);
    return -1;
}

} // namespace kv::quotes
