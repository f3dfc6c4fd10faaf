// The program's update-error dialog over a commercial table, as the user
// meets it: a new currency the database refuses, and a currency another
// workstation changed since this one read it. The dialog names the kind of
// change, says why in Portuguese, and shows the record's values: for the
// conflict, beside what this user typed, what the other one stored.
#include "commercial/CommercialSession.h"
#include "platform/db/Connection.h"
#include "support/RefusedWrites.h"
#include "support/TableRows.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

using kv::commercial::test::CommercialSession;
using kv::test::Engine;
using kv::test::FormDriver;

namespace {

// What the dialog showed: its kind and message, and per field its new and
// old value.
struct Shown {
    QString kind;
    QString message;
    QStringList titles;
    QHash<QString, std::pair<QString, QString>> values;
    int rows = 0;
    bool namesShown = false;
};

Shown read(FormDriver& dialog)
{
    Shown s;
    s.kind = dialog.text(QStringLiteral("UpdateType"));
    s.message = dialog.text(QStringLiteral("ErrorText"));
    s.titles = dialog.gridTitles(QStringLiteral("UpdateData"));
    auto* grid = dialog.find<QTableWidget>(QStringLiteral("UpdateData"));
    s.rows = grid->rowCount();
    s.namesShown = grid->verticalHeader()->isVisible();
    for (int row = 0; row < s.rows; ++row) {
        const QString field = grid->verticalHeaderItem(row) ? grid->verticalHeaderItem(row)->text() : QString();
        s.values.insert(field.toUpper(), {dialog.gridCell(QStringLiteral("UpdateData"), row, 0),
                                          dialog.gridCell(QStringLiteral("UpdateData"), row, 1)});
    }
    return s;
}

// Neither a statement nor the engine's words reach the user.
void expectNoEngineWords(const Shown& s)
{
    static const QRegularExpression engine(
        QStringLiteral("\\b(INSERT|UPDATE|DELETE|SELECT|constraint|violates|UNIQUE|ERROR|trigger)\\b"));
    EXPECT_FALSE(engine.match(s.message).hasMatch()) << s.message.toStdString();
    for (const auto& [newValue, oldValue] : s.values) {
        EXPECT_FALSE(engine.match(newValue).hasMatch()) << newValue.toStdString();
        EXPECT_FALSE(engine.match(oldValue).hasMatch()) << oldValue.toStdString();
    }
}

struct Currencies {
    explicit Currencies(Engine engine) : session(scenario, engine)
    {
        session.grantAll();
        kv::test::insertRows(*session.accounting(), "CNTPMOEDA", {"ANO", "DESCRI", "CAMBEURO"},
                             {{session.state().WAno, "EUR", 1.0}});
    }
    double rate(const char* currency)
    {
        return session.accounting()
            ->scalar(QStringLiteral("SELECT CAMBEURO FROM CNTPMOEDA WHERE DESCRI = :D"), {{"D", currency}})
            .toDouble();
    }

    kv::test::Scenario scenario;
    CommercialSession session;
};

class RefusedRecordDialog : public ::testing::TestWithParam<Engine> {};

TEST_P(RefusedRecordDialog, ANewRowRefusedShowsItsKindAndTheValuesTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    Currencies t(GetParam());
    FormDriver form = t.scenario.open("TFACF009");
    form.click("BotInserir");
    form.type("Edit_Moeda", "USD");
    form.enter();
    t.scenario.settle();
    form.type("Edit_CambEuro", "1,1");
    std::optional<Shown> shown;
    t.scenario.onDialog([&](FormDriver& dialog) {
        shown = read(dialog);
        dialog.click(QStringLiteral("AbortButton"));
    });
    {
        kv::test::RefusedWrites refused(*t.session.accounting(), "CNTPMOEDA", "Moedas bloqueadas");
        form.clickRow("DBGrid1", 0);
        t.scenario.settle();
    }
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, QStringLiteral("Inserted"));
    EXPECT_TRUE(shown->message.contains(QStringLiteral("Moedas bloqueadas"))) << shown->message.toStdString();
    EXPECT_EQ(shown->titles, QStringList({QStringLiteral("New Value"), QStringLiteral("Old Value")}));
    EXPECT_GE(shown->rows, 3);
    EXPECT_TRUE(shown->namesShown);
    // Each field by what the form shows it under; the year, shown nowhere, by its name.
    EXPECT_EQ(shown->values.value(QStringLiteral("MOEDA")), std::make_pair(QStringLiteral("USD"), QString()));
    EXPECT_EQ(shown->values.value(QStringLiteral("VALOR EURO")).first, QStringLiteral("1,1"));
    EXPECT_EQ(shown->values.value(QStringLiteral("ANO")).first, t.session.state().WAno);
    expectNoEngineWords(*shown);
    form.click("BotCancelar");
    t.scenario.settle();
}

TEST_P(RefusedRecordDialog, AConflictShowsWhatTheOtherWorkstationStored)
{
    KV_SKIP_WITHOUT(GetParam());
    Currencies t(GetParam());
    FormDriver form = t.scenario.open("TFACF009");
    form.clickRow("DBGrid1", 0);
    t.scenario.settle();
    form.type("Edit_CambEuro", "1,2");
    // Another workstation stores its own rate meanwhile.
    t.session.accounting()->exec(QStringLiteral("UPDATE CNTPMOEDA SET CAMBEURO = 1.5 WHERE DESCRI = 'EUR'"));
    std::optional<Shown> shown;
    t.scenario.onDialog([&](FormDriver& dialog) {
        shown = read(dialog);
        dialog.click(QStringLiteral("AbortButton"));
    });
    form.clickRow("DBGrid1", 0);
    t.scenario.settle();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, QStringLiteral("Modified"));
    EXPECT_EQ(shown->message, QStringLiteral("O registo foi alterado por outro utilizador.\nGravado no outro posto : "
                                             "Valor Euro 1,5\nNada foi gravado neste posto."));
    EXPECT_EQ(shown->values.value(QStringLiteral("VALOR EURO")),
              std::make_pair(QStringLiteral("1,2"), QStringLiteral("1,5")));
    // Only what this workstation changed is listed as its new value: the
    // rest, "Repetir" would not write.
    EXPECT_EQ(shown->rows, 1);
    expectNoEngineWords(*shown);
    // Abandoned: the other workstation's rate stands, and is the one shown
    // once the change is given up.
    EXPECT_DOUBLE_EQ(t.rate("EUR"), 1.5);
    form.click("BotCancelar");
    t.scenario.settle();
    EXPECT_EQ(form.text("Edit_CambEuro"), "1,500000");
}

// A new article family, closed with the close box, that the database
// refuses: its one value typed stands beside its field's name among the
// many fields left empty.
TEST_P(RefusedRecordDialog, ANewFamilyRefusedAtTheCloseNamesItsFields)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    CommercialSession session(scenario, GetParam(), kv::test::Company::Demo);
    FormDriver form = scenario.open("TFACF011");
    scenario.settle();
    form.click("BotInserir");
    form.type("Edit_Familia", "TESTE");
    form.enter();
    scenario.settle();
    std::optional<Shown> shown;
    scenario.onDialog([&](FormDriver& dialog) {
        shown = read(dialog);
        dialog.click(QStringLiteral("AbortButton"));
    });
    {
        kv::test::RefusedWrites refused(*session.invoicing(), "FAMILIAS", "Famílias bloqueadas");
        form.close();
        scenario.settle();
    }
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, QStringLiteral("Inserted"));
    EXPECT_TRUE(shown->namesShown);
    EXPECT_EQ(shown->values.value(QStringLiteral("FAMILIA")), std::make_pair(QStringLiteral("TESTE"), QString()));
    EXPECT_GT(shown->rows, 10);
    expectNoEngineWords(*shown);
    EXPECT_EQ(
        session.invoicing()->scalar(QStringLiteral("SELECT COUNT(*) FROM FAMILIAS WHERE FAMILIA = 'TESTE'")).toInt(),
        0);
    // Once the database takes it, the close stores it.
    form.close();
    scenario.settle();
    EXPECT_FALSE(form.isOpen());
}

KV_ENGINE_SUITE(RefusedRecordDialog);

} // namespace
