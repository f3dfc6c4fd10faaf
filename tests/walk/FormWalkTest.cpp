// The walk over every registered form that edits data, on the demo company
// as `kavorimetas` composes it: the short pass of ./test walks each form a
// few steps from a fixed seed, the forms split over three processes;
// scripts/walk runs it longer from any seed.

#include "walk/FormWalk.h"

#include <gtest/gtest.h>

using kv::test::Company;
using kv::test::Engine;
using kv::test::FormWalk;
using kv::test::Scenario;
using kv::test::WalkPlan;

namespace {

constexpr int Parts = 3;
constexpr int ShortPassSteps = 8;

// Walks the part-th of the forms; the walk reports each fault it meets.
void walkPart(Engine engine, int part)
{
    Scenario scenario;
    scenario.login(engine, Company::Demo);
    FormWalk walk(scenario, WalkPlan::fromEnvironment(ShortPassSteps));
    int walked = 0;
    for (const QString& form : walk.formsToWalk(part, Parts)) {
        SCOPED_TRACE(form.toStdString());
        walked += walk.walk(form) ? 1 : 0;
        scenario.messages().clear();
    }
    EXPECT_GT(walked, 0);
    std::cout << "passeio: " << walked << " formulários, " << walk.stepsWalked() << " passos\n";
}

class FormWalkPart1 : public ::testing::TestWithParam<Engine> {};
class FormWalkPart2 : public ::testing::TestWithParam<Engine> {};
class FormWalkPart3 : public ::testing::TestWithParam<Engine> {};

TEST_P(FormWalkPart1, ARefusedOrFailedSaveNeverMovesARecord)
{
    KV_SKIP_WITHOUT(GetParam());
    walkPart(GetParam(), 0);
}

TEST_P(FormWalkPart2, ARefusedOrFailedSaveNeverMovesARecord)
{
    KV_SKIP_WITHOUT(GetParam());
    walkPart(GetParam(), 1);
}

TEST_P(FormWalkPart3, ARefusedOrFailedSaveNeverMovesARecord)
{
    KV_SKIP_WITHOUT(GetParam());
    walkPart(GetParam(), 2);
}

KV_ENGINE_SUITE(FormWalkPart1);
KV_ENGINE_SUITE(FormWalkPart2);
KV_ENGINE_SUITE(FormWalkPart3);

} // namespace
