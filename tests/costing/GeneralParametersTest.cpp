// Saving the general costing parameters from two workstations: the form's
// connection writes only what its user changed, and never takes back a
// quote number that the other workstation gave out while the form was open.
#include "costing/CostingSession.h"

#include "costing/core/GeneralParameters.h"

#include <gtest/gtest.h>

using namespace kv::costing;
using namespace kv::costing::test;
using kv::test::Scenario;

namespace {

// One counter scenario: the value the form read, an optional write from the other workstation, the
// value the user left, and the value that must end up stored.
struct CounterCase {
    const char* label;
    const char* column;
    qint64 read; // what the form read
    std::optional<qint64> elsewhere; // what the other workstation wrote meanwhile
    qint64 typed; // what the user left in the field
    qint64 stored;
};
// PrintTo makes gtest print a case by its label in failure messages.
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.label; }

class CounterSave : public ::testing::TestWithParam<std::tuple<CounterCase, Engine>> {};

TEST_P(CounterSave, NeverGivesANumberOutTwice)
{
    const auto& [c, engine] = GetParam();
    if (!CostingSession::available(engine))
        GTEST_SKIP() << "sem servidor PostgreSQL de teste";
    Scenario scenario;
    CostingSession session(scenario, engine);
    // The session context's connection plays the form, and session.application() plays the other
    // workstation.
    auto form = session.context().application();
    auto other = session.application();
    session.removeParameterRow();
    // The column name is spliced into the SQL, while the value is bound as :V.
    form->exec(QStringLiteral("INSERT INTO ORCPARGER (CODIGO, %1, TRANSPORTE) VALUES (1, :V, 'Por nossa conta')")
                   .arg(c.column),
               {{"V", c.read}});
    // An empty `elsewhere` means the other workstation writes nothing.
    if (c.elsewhere)
        other->exec(QStringLiteral("UPDATE ORCPARGER SET %1 = :V WHERE CODIGO = 1").arg(c.column),
                    {{"V", *c.elsewhere}});

    // Each entry passes a column, the value read and the value typed. The result lists the
    // counters whose typed value was not kept.
    const auto kept = GeneralParameters(*form).save(
        {{c.column, c.read, c.typed}, {"TRANSPORTE", QString("Por nossa conta"), QString("Cliente levanta")}});
    // The caller hears of a typed counter that another workstation had passed.
    if (c.typed != c.read && c.stored != c.typed) {
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].column, c.column);
        EXPECT_EQ(kept[0].typed, c.typed);
        EXPECT_EQ(kept[0].stored, c.stored);
    } else {
        EXPECT_TRUE(kept.empty());
    }

    // TRANSPORTE changes in every case, which shows that a counter's outcome never holds back the
    // rest of the save.
    const auto row = other->query(QStringLiteral("SELECT %1, TRANSPORTE FROM ORCPARGER").arg(c.column));
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][0].toLongLong(), c.stored);
    EXPECT_EQ(row.rows[0][1].toString(), "Cliente levanta");
}

// With no write elsewhere, the typed value wins, even when it is lower (10 to 5). With a write
// elsewhere, the higher value wins: 840 loses to 850, 900 beats 850, and 1000 loses to 1260. An
// untouched 1250 yields to 1260.
INSTANTIATE_TEST_SUITE_P(
    Costing, CounterSave,
    ::testing::Combine(
        ::testing::Values(CounterCase{"raised elsewhere, left alone here", "ORCNRO1", 1250, 1260, 1250, 1260},
                          CounterCase{"raised here only", "ORCNRO2", 40, std::nullopt, 45, 45},
                          CounterCase{"lowered here on purpose", "ORCNRO3", 10, std::nullopt, 5, 5},
                          CounterCase{"raised in both, higher elsewhere", "ORCNRO4", 830, 850, 840, 850},
                          CounterCase{"raised in both, higher here", "ORCNRO2", 830, 850, 900, 900},
                          CounterCase{"lowered here, raised elsewhere", "ORCNRO5", 1250, 1260, 1000, 1260},
                          CounterCase{"empty counter given its first number", "ORCNRO5", 0, std::nullopt, 1, 1}),
        ::testing::ValuesIn(engines())),
    [](const auto& testInfo) {
        // Every non-alphanumeric character becomes "_", since gtest accepts only letters, digits
        // and underscores. For example, "raised here only" becomes "raised_here_only" before the
        // engine name is added.
        std::string name = std::get<0>(testInfo.param).label;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name + "_" + engineName(std::get<1>(testInfo.param));
    });

class ParameterRow : public ::testing::TestWithParam<Engine> {};

// Columns nobody changed here keep what the other workstation wrote.
TEST_P(ParameterRow, WritesOnlyTheColumnsChangedHere)
{
    if (!CostingSession::available(GetParam()))
        GTEST_SKIP() << "sem servidor PostgreSQL de teste";
    Scenario scenario;
    CostingSession session(scenario, GetParam());
    auto form = session.context().application();
    auto other = session.application();
    session.removeParameterRow();
    form->exec("INSERT INTO ORCPARGER (CODIGO, TRANSPORTE, PRZENT, COMISSAO1) VALUES (1, 'A', 'B', 3)");
    // The other workstation changes the two columns that the form will pass unchanged.
    other->exec("UPDATE ORCPARGER SET PRZENT = '8 dias', COMISSAO1 = 4 WHERE CODIGO = 1");

    // PRZENT and COMISSAO1 are typed as read, so they are left out of the write and the other
    // workstation's values survive.
    GeneralParameters(*form).save({{"TRANSPORTE", QString("A"), QString("Por conta do cliente")},
                                   {"PRZENT", QString("B"), QString("B")},
                                   {"COMISSAO1", 3.0, 3.0}});

    const auto row = other->query("SELECT TRANSPORTE, PRZENT, COMISSAO1 FROM ORCPARGER");
    EXPECT_EQ(row.rows[0][0].toString(), "Por conta do cliente");
    EXPECT_EQ(row.rows[0][1].toString(), "8 dias");
    EXPECT_DOUBLE_EQ(row.rows[0][2].toDouble(), 4.0);
}

// A column changed here that another workstation changed too since the form
// read it is not written over: nothing of the save is written, and the user
// reads what the other stored, by the form's captions.
TEST_P(ParameterRow, RefusesToWriteOverAColumnChangedElsewhere)
{
    if (!CostingSession::available(GetParam()))
        GTEST_SKIP() << "sem servidor PostgreSQL de teste";
    Scenario scenario;
    CostingSession session(scenario, GetParam());
    auto form = session.context().application();
    auto other = session.application();
    session.removeParameterRow();
    form->exec("INSERT INTO ORCPARGER (CODIGO, TRANSPORTE, TIPINCID2, COMISSAO1, ORCNRO1) VALUES (1, 'A', 'P', 3, 10)");
    // TIPINCID2 is changed only elsewhere, while COMISSAO1 is changed in both places (3 to 5 here,
    // 4.5 there). Only COMISSAO1 conflicts.
    other->exec("UPDATE ORCPARGER SET TIPINCID2 = 'C', COMISSAO1 = 4.5 WHERE CODIGO = 1");

    try {
        // The last argument gives the caption that the message uses for COMISSAO1.
        GeneralParameters(*form).save({{"TRANSPORTE", QString("A"), QString("Por conta do cliente")},
                                       {"TIPINCID2", QString("P"), QString("P")},
                                       {"COMISSAO1", 3.0, 5.0},
                                       {"ORCNRO1", 10, 12}},
                                      {{"COMISSAO1", "Custos Comerciais ( % ) 1"}});
        ADD_FAILURE() << "a column changed elsewhere was written over";
    } catch (const kv::db::DbError& error) {
        // The error's kind is Changed, and its text names only the conflicting column, with a
        // decimal comma.
        EXPECT_EQ(error.kind(), kv::db::DbError::Kind::Changed);
        EXPECT_EQ(error.text(), "OS PARÂMETROS GERAIS FORAM ALTERADOS NOUTRO POSTO !!!\n"
                                "Gravado no outro posto : Custos Comerciais ( % ) 1 4,5\n"
                                "Nada foi gravado neste posto. Feche a janela e abra-a de novo para os ler como "
                                "estão gravados.");
    }
    // TRANSPORTE and ORCNRO1 did not conflict, yet they keep 'A' and 10: the whole save was
    // refused.
    const auto row = other->query("SELECT TRANSPORTE, TIPINCID2, COMISSAO1, ORCNRO1 FROM ORCPARGER");
    EXPECT_EQ(row.rows[0][0].toString(), "A");
    EXPECT_EQ(row.rows[0][1].toString(), "C");
    EXPECT_DOUBLE_EQ(row.rows[0][2].toDouble(), 4.5);
    EXPECT_EQ(row.rows[0][3].toInt(), 10);
}

TEST_P(ParameterRow, IsCreatedOnceAndASaveWithoutItFails)
{
    if (!CostingSession::available(GetParam()))
        GTEST_SKIP() << "sem servidor PostgreSQL de teste";
    Scenario scenario;
    CostingSession session(scenario, GetParam());
    session.removeParameterRow();
    auto db = session.application();
    GeneralParameters parameters(*db);
    // With no parameter row, a save throws DbError.
    EXPECT_THROW(parameters.save({{"TRANSPORTE", QVariant(), QString("X")}}), kv::db::DbError);
    // ensureRow returns true when it creates the row and false when the row already exists.
    EXPECT_TRUE(parameters.ensureRow());
    EXPECT_FALSE(parameters.ensureRow());
    // The created row has CODIGO 1 and nulls elsewhere, including the counter.
    const auto rows = db->query("SELECT CODIGO, TIPOORCAM, ORCNRO1 FROM ORCPARGER");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toInt(), 1);
    EXPECT_TRUE(rows.rows[0][1].isNull());
    EXPECT_TRUE(rows.rows[0][2].isNull());
}

INSTANTIATE_TEST_SUITE_P(Costing, ParameterRow, ::testing::ValuesIn(engines()), kv::test::engineTestName);

} // namespace
