// Planned quantities as every production screen and list shows them.
#include "production/core/QuantityText.h"

#include "domain/TableType.h"

#include <gtest/gtest.h>

namespace {

using kv::domain::TableType;
using kv::domain::typeCode;

TEST(QuantityText, ConsumptionsShowTheirFourDecimalsAndMachinesHoursAndMinutes)
{
    const struct {
        TableType type;
        double stored;
        const char* shown;
    } cases[] = {
        {TableType::Ink, 0.072, "0,0720"}, // trailing zeros kept
        {TableType::Board, 12, "12,0000"}, // a whole count too
        {TableType::Board, 1234.56786, "1.234,5679"}, // rounded, thousands grouped
        {TableType::Glue, 0.00004, "0,0000"}, // below the last decimal: no sign, no exponent
        {TableType::Glue, -0.5, "-0,5000"},
        {TableType::Machine, 1.3, "1,30"}, // an hour and thirty minutes
        {TableType::Machine, 3, "3,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::production::consumptionLineText(typeCode(c.type), c.stored), QString::fromUtf8(c.shown))
            << c.stored;
    EXPECT_EQ(kv::production::plannedQuantityText(0.072), "0,0720");
}

} // namespace
