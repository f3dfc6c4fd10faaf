// What every form shares without writing it: its captions tied to their
// fields, the maker tag in one panel, the button bar's order and the
// navigator over a list that is no dataset.

#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/Form.h"
#include "platform/ui/GlyphButton.h"
#include "support/Scenario.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using kv::test::FormDriver;
using kv::test::Scenario;

// Fields captioned as forms caption them: in a grid, in a row, and one whose
// caption the form registers itself, placed against its field on the right.
class CaptionedForm : public kv::ui::Form {
public:
    CaptionedForm()
    {
        auto* layout = new QVBoxLayout(body());
        auto* grid = new QGridLayout;
        // Builds one caption in a grid cell, one registered through setCaptionLabel, and a row of
        // captions beside their fields. Nothing here calls setBuddy, so the form itself must tie
        // each caption to its field for the tests below to pass.
        grid->addWidget(caption("&Código : ", "Label_Codigo"), 0, 0);
        grid->addWidget(field("Edit_Codigo"), 0, 1);
        QLabel* registered = caption("&Preço : ", "Label_Preco");
        // Although this caption is aligned right here, the tie test expects it, like the others,
        // to read left-aligned once the form is shown.
        registered->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(registered, 1, 0, Qt::AlignRight);
        QLineEdit* price = field("Edit_Preco");
        grid->addWidget(price, 1, 1);
        setCaptionLabel(price, registered);
        layout->addLayout(grid);
        auto* row = new QHBoxLayout;
        row->addWidget(caption("&Nome : ", "Label_Nome"));
        row->addWidget(field("Edit_Nome"));
        // A caption over a pair names the first of them only; the "x" that
        // joins them names nothing.
        row->addWidget(caption("&Limites : ", "Label_Limites"));
        row->addWidget(field("Edit_Limite1"));
        row->addWidget(caption("x", "Label_Vezes"));
        row->addWidget(field("Edit_Limite2"));
        layout->addLayout(row);
    }

private:
    QLabel* caption(const char* text, const char* name)
    {
        // The text is read as UTF-8 so that accented captions such as "&Preço : " keep their
        // letters. Parenting to body() puts the label where driver.find and findChildren can reach
        // it.
        auto* label = new QLabel(QString::fromUtf8(text), body());
        label->setObjectName(QString::fromLatin1(name));
        return label;
    }
    QLineEdit* field(const char* name)
    {
        auto* edit = new QLineEdit(body());
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    }
};

struct TieCase {
    const char* label;
    const char* field;
    // The Alt+letter that the caption's '&' marks, for example Key_L for "&Limites : ".
    Qt::Key letter;
};
// Names each test parameter by its field in gtest's output.
void PrintTo(const TieCase& c, std::ostream* os) { *os << c.field; }

class CaptionTie : public ::testing::TestWithParam<TieCase> {};

TEST_P(CaptionTie, TheCaptionIsItsFieldsBuddyReadFromTheLeftAndItsLetterReachesTheField)
{
    Scenario scenario;
    auto* form = new CaptionedForm;
    FormDriver driver = scenario.show(form);
    auto* label = qobject_cast<QLabel*>(driver.find(QString::fromLatin1(GetParam().label)));
    QWidget* field = driver.find(QString::fromLatin1(GetParam().field));
    ASSERT_TRUE(label && field);
    EXPECT_EQ(label->buddy(), field);
    // Only the horizontal bits are compared, so vertical centring does not matter.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // The field's caption is the label's text with '&' and ':' removed and trimmed: "&Código : "
    // gives "Código".
    EXPECT_EQ(kv::ui::fieldCaption(field), label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());

    // For the pair, Alt+L must land on Edit_Limite1, the first field, and not on Edit_Limite2.
    QTest::keyClick(form, GetParam().letter, Qt::AltModifier);
    scenario.wait();
    EXPECT_EQ(QApplication::focusWidget(), field);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CaptionTie,
                         ::testing::Values(TieCase{"Label_Codigo", "Edit_Codigo", Qt::Key_C},
                                           TieCase{"Label_Preco", "Edit_Preco", Qt::Key_P},
                                           TieCase{"Label_Nome", "Edit_Nome", Qt::Key_N},
                                           TieCase{"Label_Limites", "Edit_Limite1", Qt::Key_L}));

TEST(CaptionTie, ASecondFieldOfAPairKeepsNoCaptionOfItsOwn)
{
    Scenario scenario;
    auto* form = new CaptionedForm;
    FormDriver driver = scenario.show(form);
    // Every label under the form is checked, "x" among them, so none of them may name the pair's
    // second field.
    for (QLabel* label : form->findChildren<QLabel*>())
        EXPECT_NE(label->buddy(), driver.find(QStringLiteral("Edit_Limite2"))) << label->objectName().toStdString();
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label_Vezes"))->text(), QStringLiteral("x"));
}

// A form whose status bar has `panels` panels.
class PanelsForm : public kv::ui::Form {
public:
    // Passes a null parent and the panel count on to Form.
    explicit PanelsForm(int panels) : Form(nullptr, panels) {}
};

class MakerTag : public ::testing::TestWithParam<int> {};

TEST_P(MakerTag, GoesIntoTheLastPanelOnly)
{
    const int panels = GetParam();
    PanelsForm form(panels);
    form.setMakerTag(QStringLiteral("Marca"));
    // With three panels, panels 0 and 1 stay empty and only panel 2 reads "Marca".
    for (int panel = 0; panel < panels; ++panel)
        EXPECT_EQ(form.statusText(panel), panel == panels - 1 ? QStringLiteral("Marca") : QString()) << panel;
}

INSTANTIATE_TEST_SUITE_P(Panels, MakerTag, ::testing::Values(1, 2, 3));

TEST(ButtonBar, AsidesAtTheLeftCommandsAtTheRightInTheirOrder)
{
    Scenario scenario;
    auto* form = new kv::ui::Form;
    new QVBoxLayout(form->body());
    kv::ui::ButtonBar bar(*form);
    kv::ui::GlyphButton* print = bar.add(QStringLiteral("BitPrint"), QStringLiteral("&Imprimir"));
    kv::ui::GlyphButton* close = bar.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    auto* gauge = new QProgressBar;
    // The gauge is added after both commands, yet it must still end up to the left of them.
    bar.addAside(gauge);
    form->resize(600, 200);
    FormDriver driver = scenario.show(form);
    EXPECT_LT(gauge->geometry().right(), print->geometry().left());
    EXPECT_LT(print->geometry().right(), close->geometry().left());
    // The last command sits flush with the bar's right edge less OuterMargin. QRect::right() is
    // one less than that edge, hence the −1.
    EXPECT_EQ(close->geometry().right(), form->buttonBar()->width() - 1 - kv::ui::Form::OuterMargin);
    EXPECT_EQ(print->focusPolicy(), Qt::NoFocus);
}

TEST(DbNavigator, OverItsOwnMovesIsOffWhereNoMoveIsPossible)
{
    Scenario scenario;
    int row = 0;
    const int last = 2;
    kv::ui::DbNavigator navigator;
    navigator.setMoves(
        [&row, last](kv::ui::DbNavigator::Move move) {
            // The table is indexed by the Move's value: 0 goes to the first row, 1 one row back, 2
            // one row on, 3 to the last row, clamped to 0..2. From row 0, a Next gives min(2, 1) =
            // 1.
            const int rows[] = {0, std::max(0, row - 1), std::min(last, row + 1), last};
            row = rows[move];
        },
        [&row, last] { return std::pair<bool, bool>(row == 0, row == last); });
    const auto on = [&navigator](const char* name) { return navigator.button(QString::fromLatin1(name))->isEnabled(); };
    EXPECT_FALSE(on("First"));
    EXPECT_FALSE(on("Prior"));
    EXPECT_TRUE(on("Next"));
    navigator.button(QStringLiteral("Next"))->click();
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(on("Prior"));
    navigator.button(QStringLiteral("Last"))->click();
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(on("Next"));
    EXPECT_FALSE(on("Last"));
    EXPECT_TRUE(on("First"));
}

} // namespace
