// The commercial table forms of the demo company as a user closes them and
// types numbers into them: the close box after a save closes as
// "&Terminar" does, and a number that its column cannot hold as typed is
// refused, never stored otherwise.
#include "commercial/CommercialSession.h"

#include "platform/db/Connection.h"
#include "support/ScriptedMessages.h"

using namespace kv::commercial::test;
using kv::test::FormDriver;

namespace {

struct Demo {
    explicit Demo(Engine engine) : session(scenario, engine, kv::test::Company::Demo) { session.grantAll(); }

    kv::test::Scenario scenario;
    CommercialSession session;
};

// ------------------------------------------------------------------ close box

struct CloseCase {
    const char* label;
    const char* form;
};

class CloseBox : public ::testing::TestWithParam<std::tuple<CloseCase, Engine>> {};

// A row saved by the return to the grid, then the window's close box.
TEST_P(CloseBox, ClosesAfterASave)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo d(engine);
    FormDriver form = d.scenario.open(c.form);
    d.scenario.settle();
    ASSERT_TRUE(form.isOpen());
    ASSERT_EQ(form.focused(), "DBGrid1");
    form.enter(); // leaves the grid: the current row in edit
    d.scenario.settle();
    ASSERT_NE(form.focused(), "DBGrid1");
    form.focus("DBGrid1"); // back: the row is saved
    d.scenario.settle();
    ASSERT_EQ(form.focused(), "DBGrid1");
    form.close();
    d.scenario.settle();
    EXPECT_FALSE(form.isOpen()) << d.scenario.messages().transcript().join(" | ").toStdString();
}

// The window keeps its size and place across a save, so that its close box
// is still where the user saw it: a page not shown yet had measured its
// fields before they took their widths, and the countries' window grew at
// the first save.
TEST_P(CloseBox, StaysWhereItWasAcrossASave)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo d(engine);
    FormDriver form = d.scenario.open(c.form);
    d.scenario.settle();
    const QRect opened = form.window()->frameGeometry();
    form.enter();
    d.scenario.settle();
    form.focus("DBGrid1"); // back: the row is saved
    d.scenario.settle();
    EXPECT_EQ(form.window()->frameGeometry(), opened);
}

INSTANTIATE_TEST_SUITE_P(
    Commercial, CloseBox,
    ::testing::Combine(::testing::Values(CloseCase{"vat", "TFACF003"}, CloseCase{"payment", "TFACF003A"},
                                         CloseCase{"countries", "TFACF005"}, CloseCase{"tariffs", "TFACF019"},
                                         CloseCase{"salesmen", "TFACF030"}, CloseCase{"banks", "TFACF030A"},
                                         CloseCase{"agents", "TFACF031"}, CloseCase{"discounts", "TFACF002"}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<CloseCase>);

// ------------------------------------------------------------------ numbers

struct NumberForm {
    const char* form;
    const char* edit;
    const char* table;
    const char* column;
    const char* caption; // what the refusal names the field by
};

struct NumberCase {
    const char* label;
    NumberForm form;
    QString typed;
};

const NumberForm Discounts{"TFACF002", "Edit_Desc01", "DESCMERC", "DESC01", "% Desconto"};
const NumberForm Discounts4{"TFACF002", "Edit_Desc04", "DESCMERC", "DESC04", "% Desconto"};
const NumberForm Vat{"TFACF003", "Edit_PrcIva", "IVA", "PRCIVA", "Taxa do I.V.A."};
const NumberForm Transport{"TFACF003B", "DBEdit1", "FORMAS", "PERCCOM", "C.Comercial"};
const NumberForm Commissions{"TFACF004", "Edit_PrcCom", "COMISSOES", "PRCCOM", "% Comissão"};
const NumberForm Shipping{"TFACF017", "Edit_Custo", "METEXPEDICAO", "PERCUSTO", "(%) Custo"};

class NumberTyped : public ::testing::TestWithParam<std::tuple<NumberCase, Engine>> {};

// The current row's percentage typed over: refused with a message that
// names the field by its caption (never the column), the focus kept in the
// field, and nothing but what was there is stored when the window closes.
TEST_P(NumberTyped, ThatItsColumnCannotHoldIsRefused)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo d(engine);
    kv::db::Connection& invoicing = *d.session.invoicing();
    const QString sum =
        QStringLiteral("SELECT SUM(%1) FROM %2").arg(QLatin1String(c.form.column), QLatin1String(c.form.table));
    const double before = invoicing.scalar(sum).toDouble();
    FormDriver form = d.scenario.open(c.form.form);
    d.scenario.settle();
    form.enter(); // the current row into edit
    d.scenario.settle();
    form.type(c.form.edit, c.typed);
    form.enter();
    d.scenario.settle();
    const QStringList transcript = d.scenario.messages().transcript();
    ASSERT_EQ(transcript.size(), 2) << transcript.join(" | ").toStdString();
    EXPECT_EQ(transcript.front(), "<beep>");
    EXPECT_LE(transcript.back().size(), 160);
    EXPECT_FALSE(transcript.back().contains(QLatin1String(c.form.column))) << transcript.back().toStdString();
    if (transcript.back().contains(QStringLiteral("campo"))) {
        EXPECT_TRUE(transcript.back().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.form.caption))))
            << transcript.back().toStdString();
    }
    EXPECT_EQ(form.focused(), c.form.edit);
    // Nor does the close box save a part of it: the form stays open, the
    // reason said again.
    form.close();
    d.scenario.settle();
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(d.scenario.messages().transcript().mid(2), transcript);
    EXPECT_EQ(form.focused(), c.form.edit);
    form.click("BotCancelar");
    form.close();
    d.scenario.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(invoicing.scalar(sum).toDouble(), before);
}

std::vector<NumberCase> numberCases()
{
    const std::pair<const char*, NumberForm> forms[] = {
        {"discount", Discounts},  {"fourth_discount", Discounts4}, {"vat", Vat},
        {"transport", Transport}, {"commission", Commissions},     {"shipping", Shipping}};
    const std::pair<const char*, QString> values[] = {{"huge", QStringLiteral("1e308")},
                                                      {"twenty_digits", QStringLiteral("99999999999999999999")},
                                                      {"seven_decimals", QStringLiteral("0,0000001")},
                                                      {"thousand", QStringLiteral("1000")}};
    static std::vector<std::string> labels;
    std::vector<NumberCase> cases;
    for (const auto& [formLabel, form] : forms)
        for (const auto& [valueLabel, value] : values) {
            labels.push_back(std::string(formLabel) + "_" + valueLabel);
            cases.push_back({nullptr, form, value});
        }
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i].label = labels[i].c_str();
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Commercial, NumberTyped,
                         ::testing::Combine(::testing::ValuesIn(numberCases()),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<NumberCase>);

// What a column holds is still taken as typed.
class NumberFitting : public ::testing::TestWithParam<Engine> {};

TEST_P(NumberFitting, IsStoredAsTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo d(GetParam());
    FormDriver form = d.scenario.open("TFACF004");
    d.scenario.settle();
    form.enter();
    d.scenario.settle();
    form.type("Edit_PrcCom", "999,9999");
    form.enter();
    d.scenario.settle();
    EXPECT_EQ(form.focused(), "DBGrid1");
    form.close();
    d.scenario.settle();
    EXPECT_TRUE(d.scenario.messages().transcript().isEmpty());
    EXPECT_EQ(d.session.invoicing()->scalar("SELECT MAX(PRCCOM) FROM COMISSOES").toDouble(), 999.9999);
}

KV_ENGINE_SUITE(NumberFitting);

} // namespace
