#pragma once

#include <set>
#include <utility>

namespace kv::quotes {

// The new quotes the worksheet gave up with "&Cancelar" in this run of the
// program where the server could not remove them, by company: the question
// asked once it can says they were cancelled. Shared by every worksheet the
// program opens; a later run knows none of them.
class GivenUpQuotes {
public:
    void add(int company, int quoteNumber) { m_quotes.insert({company, quoteNumber}); }
    void remove(int company, int quoteNumber) { m_quotes.erase({company, quoteNumber}); }
    bool contains(int company, int quoteNumber) const { return m_quotes.count({company, quoteNumber}) > 0; }

private:
    std::set<std::pair<int, int>> m_quotes;
};

} // namespace kv::quotes
