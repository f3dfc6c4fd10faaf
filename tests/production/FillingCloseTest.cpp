// Leaving a filling form without its save: what was typed since it opened,
// a save the server could not take included, goes only when the user says
// so; "&Cancelar" and an untouched form close without a question.
#include "production/FillingRows.h"
#include "production/FillingSession.h"

#include <QTabWidget>

#include <gtest/gtest.h>

using kv::test::Engine;
using kv::test::FormDriver;

namespace {

const QString CloseQuestion = QString::fromUtf8("REGISTO NÃO GRAVADO !!! Fechar sem gravar ?");

struct FillingCase {
    const char* label;
    const char* form;
    const char* table;
    const char* field;
    const char* typed;
    const char* column;
};

const FillingCase kFillings[] = {
    {"slots", "TORCF101A", "ORDFABDET", "Edit_NPLANOS", "1200", "NPLANOS"},
    {"modelT", "TORCF105A", "ORDFABRICO", "Edit_DATAPROD", "14/02/2024", "DATAPROD"},
};

class FillingClose : public ::testing::TestWithParam<std::tuple<FillingCase, Engine>> {
protected:
    struct Bed {
        Bed(kv::test::Scenario& s, const FillingCase& c, Engine engine)
            : session(s, engine,
                      QLatin1String(c.form) == QLatin1String("TORCF105A") ? kv::test::modelTOrder()
                                                                          : kv::test::fillOrder(),
                      c.table)
        {
        }
        kv::test::FillingSession session;
    };
};

QString storedText(kv::test::FillingSession& f, const char* column) { return f.stored(column).toString().trimmed(); }

// The close box on a row typed into asks; "Não" keeps the form open as
// typed, "Sim" closes it and the row stays as stored.
TEST_P(FillingClose, TheCloseBoxAsksBeforeDroppingWhatWasTyped)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::Scenario s;
    Bed bed(s, c, engine);
    const QString before = storedText(bed.session, c.column);
    FormDriver form = bed.session.open(c.form);
    form.type(QLatin1String(c.field), QLatin1String(c.typed));
    s.messages().answer(false);
    form.close();
    s.settle();
    EXPECT_EQ(s.messages().lastText(), CloseQuestion);
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.text(QLatin1String(c.field)), QLatin1String(c.typed));
    s.messages().answer(true);
    form.close();
    s.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(storedText(bed.session, c.column), before);
}

// Untouched, or given up with "&Cancelar": closed at once.
TEST_P(FillingClose, NothingTypedOrCancelClosesWithoutAQuestion)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::Scenario s;
    Bed bed(s, c, engine);
    FormDriver untouched = bed.session.open(c.form);
    untouched.close();
    s.settle();
    EXPECT_FALSE(untouched.isOpen());
    FormDriver typed = bed.session.open(c.form);
    typed.type(QLatin1String(c.field), QLatin1String(c.typed));
    typed.click("BitBtn_Cancelar");
    s.settle();
    EXPECT_FALSE(typed.isOpen());
    EXPECT_TRUE(s.messages().texts().isEmpty()) << s.messages().texts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, FillingClose,
                         ::testing::Combine(::testing::ValuesIn(kFillings), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<FillingCase>);

// A consumption line being typed is unsaved as much as the row.
class FillingCloseLine : public ::testing::TestWithParam<Engine> {};

TEST_P(FillingCloseLine, ALineInProgressIsNotDroppedUnasked)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    kv::test::FillingSession f(s, GetParam(), kv::test::fillOrder(), "ORDFABDET");
    FormDriver form = f.open("TORCF101A");
    form.find<QTabWidget>(QStringLiteral("TabControl"))->setCurrentIndex(2);
    s.settle();
    form.click("Btn_Ins");
    s.settle();
    f.leave(form, "Edit_TipoTab", "3");
    s.messages().answer(false);
    form.close();
    s.settle();
    EXPECT_EQ(s.messages().lastText(), CloseQuestion);
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.text("Edit_TipoTab"), "3");
    form.click("BitBtn_Cancelar");
    s.settle();
    EXPECT_FALSE(form.isOpen());
}

KV_ENGINE_SUITE(FillingCloseLine);

} // namespace
