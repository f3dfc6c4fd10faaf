// What a table row gives a cost line typed by hand, and which field is asked
// next, for each cost-table type.
#include "quotes/QuoteFixture.h"

#include "quotes/core/LineEntry.h"

#include <gtest/gtest.h>

using namespace kv::calculation;
using namespace kv::quotes;
using namespace kv::quotes::test;

namespace {

// A cost-table row to start a line from, with what the started line must take from it; found is
// false when no line may start.
struct StartCase {
    const char* label;
    int type;
    int code;
    bool found;
    const char* designation;
    const char* costClass;
    double price;
    double percentage;
    int grade, choice, passes;
    // The field LineEntry::firstField names next for the started line.
    LineEntry::Field first;
};

class LineEntryStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(LineEntryStart, takesTheRowAndAsksItsField)
{
    const StartCase& c = GetParam();
    const CostTables tables = plantTables();
    QuoteRow row = plantQuoteRow();
    // Each machine kind has its own grade and choice on the quote row.
    row.set("PRDHORAIMP", 2);
    row.set("ACERTOIMP", 1);
    // With these values the printing machine expects grade 2 and choice 1 (PRDHORAIMP, ACERTOIMP),
    // and the gluer expects grade 3 and choice 2 (PRDHORACOL, ACERTOCOL).
    row.set("PRDHORACOL", 3);
    row.set("ACERTOCOL", 2);
    row.set("NROCORES", 6);
    // Both start and exists are asked, and they must agree on whether the row is there.
    const auto line = LineEntry::start(tables, row, c.type, c.code);
    ASSERT_EQ(line.has_value(), c.found);
    EXPECT_EQ(LineEntry::exists(tables, c.type, c.code), c.found);
    // For missing rows only that agreement is checked.
    if (!line)
        return;
    EXPECT_EQ(line->tableType, c.type);
    EXPECT_EQ(line->tableCode, c.code);
    EXPECT_EQ(line->designation, QString::fromUtf8(c.designation));
    EXPECT_EQ(line->costClass, QString::fromLatin1(c.costClass));
    EXPECT_DOUBLE_EQ(line->price, c.price);
    EXPECT_DOUBLE_EQ(line->percentage, c.percentage);
    EXPECT_EQ(line->grade, c.grade);
    EXPECT_EQ(line->makeReadyChoice, c.choice);
    EXPECT_EQ(line->passes, c.passes);
    EXPECT_EQ(LineEntry::firstField(tables, *line), c.first);
}

using F = LineEntry::Field;
// Both finish rows and transport start at the percentage, even the finish priced at 12 with a
// percentage of 0; ink, board, fixed cost and subcontract start at the price.
const StartCase kStarts[] = {
    // 6 colours on a 4-colour machine: two passes.
    {"printingMachine", 1, 1, true, "Impressora 4 Cores", "CM", 60, 0, 2, 1, 2, F::Passes},
    {"gluerWithoutPasses", 1, 3, true, "Coladora", "CM", 40, 0, 3, 2, 0, F::Grade},
    {"ink", 2, 1, true, "Tinta Azul", "MP", 10, 0, 0, 0, 0, F::Price},
    {"board", 8, 2, true, "Micro por Folha", "MP", 0.15, 0, 0, 0, 0, F::Price},
    {"finishByPercentage", 7, 2, true, "Escolha Manual", "MO", 0, 3, 0, 0, 0, F::Percentage},
    {"finishByPrice", 7, 1, true, "Embalagem Caixa", "EM", 12, 0, 0, 0, 0, F::Percentage},
    {"fixedCostWithoutClass", 10, 2, true, "Sem Grupo", "", 10, 0, 0, 0, 0, F::Price},
    {"subcontract", 11, 1, true, "Estampagem", "SB", 75, 0, 0, 0, 0, F::Price},
    {"transport", 99, 1, true, "Custo de Transporte", "TR", 1.5, 0, 0, 0, 0, F::Percentage},
    {"missingRow", 2, 77, false, "", "", 0, 0, 0, 0, 0, F::Price},
    {"unknownType", 12, 1, false, "", "", 0, 0, 0, 0, 0, F::Price},
};
// Names each test after its label.
std::string startName(const ::testing::TestParamInfo<StartCase>& param) { return param.param.label; }
INSTANTIATE_TEST_SUITE_P(Cases, LineEntryStart, ::testing::ValuesIn(kStarts), startName);

TEST(LineEntry, aMachineIsCalculatedOnceItsChoicesAreIn)
{
    // Only tableType is set on each line; type 1 is expected to go to the calculation, type 7 to
    // the percentage and type 4 to the price.
    CostLine machine;
    machine.tableType = 1;
    CostLine finish;
    finish.tableType = 7;
    CostLine glue;
    glue.tableType = 4;
    EXPECT_EQ(LineEntry::afterMachineChoices(machine), F::Calculate);
    EXPECT_EQ(LineEntry::afterMachineChoices(finish), F::Percentage);
    EXPECT_EQ(LineEntry::afterMachineChoices(glue), F::Price);
}

} // namespace
