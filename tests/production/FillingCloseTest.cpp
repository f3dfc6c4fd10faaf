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

// A figure typed with a letter in it is kept as typed, never read as the
// number before the letter: Tab and "&Gravar" refuse it by its caption and
// keep the focus there; the close box asks before dropping it. Nothing is
// stored.
enum class Leaving { Tab, Gravar, CloseBox };

struct TypedFigureCase {
    const char* label;
    FillingCase filling; // `typed`: the figure typed with a letter
    Leaving leaving;
    const char* message;
};

QString refusal(const char* message) { return QString::fromUtf8(message); }

const TypedFigureCase kTypedFigures[] = {
    {"slotsSheetsByTab",
     {"", "TORCF101A", "ORDFABDET", "Edit_NPLANOS", "12a", "NPLANOS"},
     Leaving::Tab,
     "«12a» não é um número válido para \"Nº de Folhas\"."},
    {"slotsSheetsByGravar",
     {"", "TORCF101A", "ORDFABDET", "Edit_NPLANOS", "x5", "NPLANOS"},
     Leaving::Gravar,
     "«x5» não é um número válido para \"Nº de Folhas\"."},
    {"slotsSheetsByCloseBox",
     {"", "TORCF101A", "ORDFABDET", "Edit_NPLANOS", "12a", "NPLANOS"},
     Leaving::CloseBox,
     "REGISTO NÃO GRAVADO !!! Fechar sem gravar ?"},
    {"modelTQuantityByTab",
     {"", "TORCF105A", "ORDFABRICO", "Edit_QUANTIDADE", "12a", "QUANTIDADE"},
     Leaving::Tab,
     "«12a» não é um número válido para \"Quant. a Produzir\"."},
    {"modelTGluingMaterialByGravar",
     {"", "TORCF105A", "ORDFABRICO", "Edit_COL_MAT1", "x5", "COL_MAT1"},
     Leaving::Gravar,
     "«x5» não é um número inteiro válido para \"Matéria Prima\"."},
    {"modelTQuantityByCloseBox",
     {"", "TORCF105A", "ORDFABRICO", "Edit_QUANTIDADE", "x5", "QUANTIDADE"},
     Leaving::CloseBox,
     "REGISTO NÃO GRAVADO !!! Fechar sem gravar ?"},
};

class FillingTypedFigure : public ::testing::TestWithParam<std::tuple<TypedFigureCase, Engine>> {};

TEST_P(FillingTypedFigure, IsRefusedAndNeverStored)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::Scenario s;
    kv::test::FillingSession f(s, engine,
                               QLatin1String(c.filling.form) == QLatin1String("TORCF105A") ? kv::test::modelTOrder()
                                                                                           : kv::test::fillOrder(),
                               c.filling.table);
    const QString before = storedText(f, c.filling.column);
    FormDriver form = f.open(c.filling.form);
    // The model-"T" order was never filled: its date comes first.
    if (QLatin1String(c.filling.form) == QLatin1String("TORCF105A"))
        f.leave(form, "Edit_DATAPROD", "14/02/2024");
    const QString field = QLatin1String(c.filling.field);
    form.type(field, QLatin1String(c.filling.typed));
    EXPECT_EQ(form.text(field), QLatin1String(c.filling.typed));
    s.messages().clear();
    switch (c.leaving) {
    case Leaving::Tab: form.tab(); break;
    case Leaving::Gravar: form.click("BitBtn_Gravar"); break;
    case Leaving::CloseBox:
        s.messages().answer(false);
        form.close();
        break;
    }
    s.settle();
    EXPECT_EQ(s.messages().lastText(), refusal(c.message));
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.focused(), field);
    EXPECT_EQ(form.text(field), QLatin1String(c.filling.typed));
    EXPECT_EQ(storedText(f, c.filling.column), before);
    form.click("BitBtn_Cancelar");
    s.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(storedText(f, c.filling.column), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, FillingTypedFigure,
                         ::testing::Combine(::testing::ValuesIn(kTypedFigures),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<TypedFigureCase>);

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
