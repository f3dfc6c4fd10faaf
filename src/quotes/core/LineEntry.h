#pragma once

#include "calculation/CostLine.h"
#include "calculation/CostTables.h"
#include "quotes/reading/QuoteRow.h"

#include <optional>

namespace kv::quotes {

// The rules of a cost line typed by hand on the worksheet, apart from its
// calculation: what the table row gives the line once its code is accepted,
// and which field the estimator is asked next.
class LineEntry {
public:
    // The field asked after the table code (or after the machine choices).
    enum class Field { Passes, Grade, Percentage, Price, Calculate };

    // A new line for the row `code` of table type `type`: designation and
    // cost class of the row, its price (and percentage for finishes and
    // transport); a machine line takes its production grade and make-ready
    // choice from the quote row by the machine's kind, and a printing
    // machine its passes from the colours. Empty when the row is missing.
    static std::optional<calculation::CostLine> start(const calculation::CostTables& tables, const QuoteRow& row,
                                                      int type, int code);

    // Whether the table row a line names still exists.
    static bool exists(const calculation::CostTables& tables, int type, int code);

    // The field the line fields ask first for a line of this type: passes
    // for a printing machine, the grade for the other machines, the
    // percentage for finishes and transport, the price otherwise.
    static Field firstField(const calculation::CostTables& tables, const calculation::CostLine& line);

    // After the make-ready choice: a machine line is priced by its machine's
    // rate per hour, so it is calculated at once.
    static Field afterMachineChoices(const calculation::CostLine& line);

    // Finishes and transport are priced by a percentage first.
    static bool asksPercentage(int type);
};

} // namespace kv::quotes
