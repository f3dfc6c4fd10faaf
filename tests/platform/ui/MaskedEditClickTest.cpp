// A click into a masked edit of any form: past the blanks still to fill the
// cursor goes to the first of them, so that a date typed after a click on
// its year is kept whole; among what is typed it stays, and a click that
// selects keeps its selection.
#include "platform/ui/Form.h"
#include "support/Scenario.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using kv::test::FormDriver;
using kv::test::Scenario;

const char* const DateMask = "99/99/0000;_";
const char* const UpperDateMask = "!99/99/0000;_";

// A bare form with a plain edit under each of the date masks the forms use.
struct MaskedForm {
    Scenario scenario;
    FormDriver driver;

    MaskedForm() : driver(open()) {}

    FormDriver open()
    {
        auto* form = new kv::ui::Form;
        auto* layout = new QVBoxLayout(form->body());
        for (const char* mask : {DateMask, UpperDateMask}) {
            auto* edit = new QLineEdit(form->body());
            edit->setObjectName(QString::fromLatin1(mask == DateMask ? "Edit_Data" : "Edit_DataMarca"));
            edit->setInputMask(QString::fromLatin1(mask));
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000000")));
            layout->addWidget(edit);
        }
        return scenario.show(form);
    }

    // The edit showing `shown`, a blank ("_") where nothing is typed: each
    // digit typed where it stands (setText would move a digit that follows
    // a blank).
    static void fill(QLineEdit* edit, const QString& shown)
    {
        edit->clear();
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i).isDigit()) {
                edit->setCursorPosition(i);
                edit->insert(shown.at(i));
            }
        }
        ASSERT_EQ(edit->displayText(), shown.isEmpty() ? QStringLiteral("__/__/____") : shown);
    }

    // The point of the edit where a click puts the cursor at `position`.
    static QPoint pointAt(QLineEdit* edit, int position)
    {
        for (int x = 0; x < edit->width(); ++x) {
            const QPoint point(x, edit->height() / 2);
            if (edit->cursorPositionAt(point) == position)
                return point;
        }
        ADD_FAILURE() << "No point of the edit puts the cursor at " << position;
        return {};
    }
};

struct ClickCase {
    const char* label;
    const char* edit;
    const char* text;
    int clickedAt;
    int cursor;
};

const ClickCase ClickCases[] = {
    {"empty_on_the_year", "Edit_Data", "", 7, 0},
    {"empty_on_the_year_upper_case_mark", "Edit_DataMarca", "", 7, 0},
    {"empty_at_the_end", "Edit_Data", "", 10, 0},
    {"partly_filled_at_the_end", "Edit_Data", "14/1_/____", 10, 4},
    {"partly_filled_inside_what_is_typed", "Edit_Data", "14/1_/____", 1, 1},
    {"partly_filled_on_the_first_blank", "Edit_Data", "14/1_/____", 4, 4},
    {"typed_year_after_blank_month", "Edit_Data", "14/__/2026", 8, 8},
    {"blanks_after_a_typed_year", "Edit_Data", "14/__/20__", 10, 8},
    {"whole_date", "Edit_Data", "14/12/2026", 7, 7},
};

TEST(MaskedEditClick, ClickPlacesTheCursorWhereTypingContinues)
{
    MaskedForm f;
    for (const ClickCase& c : ClickCases) {
        SCOPED_TRACE(c.label);
        auto* edit = f.driver.find<QLineEdit>(QString::fromLatin1(c.edit));
        MaskedForm::fill(edit, QString::fromLatin1(c.text));
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, MaskedForm::pointAt(edit, c.clickedAt));
        f.scenario.settle();
        EXPECT_EQ(edit->cursorPosition(), c.cursor) << edit->displayText().toStdString();
    }
}

TEST(MaskedEditClick, ClickThatSelectsKeepsItsSelection)
{
    MaskedForm f;
    auto* edit = f.driver.find<QLineEdit>(QStringLiteral("Edit_Data"));
    edit->setFocus();
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, MaskedForm::pointAt(edit, 6));
    QTest::mouseMove(edit, MaskedForm::pointAt(edit, 10));
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, MaskedForm::pointAt(edit, 10));
    EXPECT_EQ(edit->selectionStart(), 6);
    EXPECT_EQ(edit->selectedText(), "____");

    edit->deselect();
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, MaskedForm::pointAt(edit, 7));
    EXPECT_TRUE(edit->hasSelectedText());
}

} // namespace
