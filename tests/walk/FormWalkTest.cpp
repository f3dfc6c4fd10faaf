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

using kv::test::Visit;

constexpr int Parts = 3;
constexpr int ShortPassSteps = 8;

// The registered forms the walk does not walk on the demo company, and why:
// a form not walked that is missing here, or one here that is walked now, is
// told. A form an earlier one left unable to open is not among them: the
// walk puts back the setting that one cleared and walks it.
struct NotWalked {
    const char* form;
    Visit visit;
};
constexpr NotWalked NotWalkedForms[] = {
    // Windows that show only.
    {"TORCF101B", Visit::EditsNothing},
    {"TORCFSPR032CUSTCOD", Visit::EditsNothing},
};

QString reason(Visit visit)
{
    switch (visit) {
    case Visit::Walked: return QStringLiteral("percorrido");
    case Visit::NoWindow: return QStringLiteral("sem janela própria");
    case Visit::ClosedAtOpening: return QStringLiteral("fecha ao abrir");
    case Visit::EditsNothing: return QStringLiteral("não edita dados");
    }
    return {};
}

// Walks the part-th of the forms; the walk reports each fault it meets.
void walkPart(Engine engine, int part)
{
    Scenario scenario;
    scenario.login(engine, Company::Demo);
    WalkPlan plan = WalkPlan::fromEnvironment(ShortPassSteps);
    // A form walked alone is the first part's.
    plan.replayFilter =
        QStringLiteral("Engines/FormWalkPart1.*/%1").arg(QString::fromStdString(kv::test::engineName(engine)));
    FormWalk walk(scenario, plan);
    int walked = 0;
    QStringList notWalked;
    QStringList expected;
    QStringList said;
    const QStringList forms = walk.formsToWalk(part, Parts);
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        QString why;
        const Visit visit = walk.walk(form, &why);
        walked += visit == Visit::Walked ? 1 : 0;
        if (visit != Visit::Walked) {
            notWalked << form + QStringLiteral(": ") + reason(visit);
            said << form + QStringLiteral(": ") + why;
        }
        scenario.messages().clear();
    }
    for (const QString& form : forms)
        for (const NotWalked& known : NotWalkedForms)
            if (form == QLatin1String(known.form))
                expected << form + QStringLiteral(": ") + reason(known.visit);
    EXPECT_EQ(notWalked.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString())
        << "o que disseram ao abrir:\n"
        << said.join(QLatin1Char('\n')).toStdString();
    if (plan.only.isEmpty()) {
        EXPECT_GT(walked, 0);
    }
    std::cout << "passeio: " << walked << " formulários, " << walk.stepsWalked() << " passos, " << walk.otherActs()
              << " registos mudados pelo outro posto, " << walk.newRecordsSaved() << " registos novos gravados\n";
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

// The forms whose behaviour follows the company's production-order model
// (the general parameters' TIPOORDFAB), walked again on the demo company set
// to model "T": its generation makes one order row per customer-order line
// and sub-quote, the issue prints that model's document, and the
// consultation, issue and closing of that model are the ones its menu opens.
// The filling goes before the consultation, whose steps may delete every
// order it would open on.
constexpr const char* ModelTForms[] = {"TORCF100", "TORCF102", "TORCF105A", "TORCF105", "TORCF106", "TORCF107"};

class FormWalkModelT : public ::testing::TestWithParam<Engine> {};

TEST_P(FormWalkModelT, ARefusedOrFailedSaveNeverMovesARecord)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.startProgram(GetParam(), Company::Demo);
    scenario.applicationDatabase()->exec(QStringLiteral("UPDATE ORCPARGER SET TIPOORDFAB = 'T' WHERE CODIGO = 1"));
    scenario.showMainWindow();
    ASSERT_TRUE(scenario.session().state().productionModelT());
    WalkPlan plan = WalkPlan::fromEnvironment(ShortPassSteps);
    plan.replayFilter =
        QStringLiteral("Engines/FormWalkModelT.*/%1").arg(QString::fromStdString(kv::test::engineName(GetParam())));
    FormWalk walk(scenario, plan);
    for (const char* form : ModelTForms) {
        const QString name = QString::fromLatin1(form);
        if (!plan.only.isEmpty() && !plan.only.contains(name))
            continue;
        SCOPED_TRACE(form);
        QString why;
        EXPECT_EQ(walk.walk(name, &why), Visit::Walked) << why.toStdString();
        scenario.messages().clear();
    }
    std::cout << "passeio (modelo T): " << walk.stepsWalked() << " passos, " << walk.otherActs()
              << " registos mudados pelo outro posto\n";
}

// A setting the general parameters allow to clear, which a form then needs
// to open: the walk puts back what an earlier form cleared and walks it.
struct ClearedSetting {
    const char* form;
    const char* clearing; // what the earlier form stored
};
constexpr ClearedSetting ClearedSettings[] = {
    // The purchases' department of the requirement screens.
    {"TORCF040", "UPDATE ORCPARGER SET DEPARTAMENTO = NULL WHERE CODIGO = 1"},
    {"TORCF041", "UPDATE ORCPARGER SET DEPARTAMENTO = '' WHERE CODIGO = 1"},
};

class FormWalkPutsBack : public ::testing::TestWithParam<Engine> {};

TEST_P(FormWalkPutsBack, AFormAnEarlierOneLeftUnableToOpenIsWalked)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    WalkPlan plan;
    plan.steps = 0;
    plan.otherStation = false;
    FormWalk walk(scenario, plan);
    ASSERT_EQ(walk.walk(QStringLiteral("TORCF000")), Visit::Walked);
    for (const ClearedSetting& cleared : ClearedSettings) {
        SCOPED_TRACE(cleared.form);
        scenario.applicationDatabase()->exec(QString::fromLatin1(cleared.clearing));
        QString why;
        EXPECT_EQ(walk.walk(QString::fromLatin1(cleared.form), &why), Visit::Walked) << why.toStdString();
        EXPECT_EQ(scenario.applicationDatabase()
                      ->scalar(QStringLiteral("SELECT DEPARTAMENTO FROM ORCPARGER WHERE CODIGO = 1"))
                      .toString()
                      .trimmed()
                      .isEmpty(),
                  false);
    }
}

// Every registered form's Gravar, Cancelar and Terminar, its record's and
// its lines', are pressed by the walk as what they are, whatever the form
// names them: one the walk presses only as a side door escapes the checks
// of a save, a cancel or a close.
TEST(FormWalkButtons, EveryFormsSaveCancelAndCloseButtonsArePressedAsSuch)
{
    Scenario scenario;
    scenario.login(Engine::Sqlite, Company::Demo);
    WalkPlan plan;
    plan.steps = 0;
    plan.otherStation = false;
    FormWalk walk(scenario, plan);
    QStringList unpressed;
    for (const QString& form : walk.formsToWalk(0, 1)) {
        unpressed << walk.unpressedButtons(form);
        scenario.messages().clear();
    }
    EXPECT_EQ(unpressed.join(QLatin1Char('\n')).toStdString(), "");
}

KV_ENGINE_SUITE(FormWalkPutsBack);
KV_ENGINE_SUITE(FormWalkPart1);
KV_ENGINE_SUITE(FormWalkPart2);
KV_ENGINE_SUITE(FormWalkPart3);
KV_ENGINE_SUITE(FormWalkModelT);

} // namespace
