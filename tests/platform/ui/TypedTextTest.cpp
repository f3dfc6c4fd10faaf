// What every edit of a form takes, whoever built it: text limited in
// characters (an emoji at the limit kept whole or left out, never cut in
// half) and no control character, whether typed or pasted.
#include "platform/db/Dataset.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/Form.h"
#include "support/Scenario.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

using kv::db::Dataset;
using kv::db::DatasetMode;
using kv::test::Scenario;

// Upper case, as a form's own validator (a password field's) makes it.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// A form as the forms build theirs: plain edits with a length (one with a
// validator of its own, one with none) and a bound edit.
struct NotesForm {
    Scenario scenario;
    std::shared_ptr<kv::db::Connection> db = scenario.emptyDatabase();
    std::unique_ptr<Dataset> notes;
    kv::test::FormDriver driver;

    NotesForm() : driver(open()) {}

    kv::test::FormDriver open()
    {
        db->exec(
            QStringLiteral("CREATE TABLE NOTAS (CODIGO INTEGER PRIMARY KEY, NOME VARCHAR(16), TEXTO VARCHAR(200))"));
        db->exec(QStringLiteral("INSERT INTO NOTAS VALUES (1, 'Nota', 'Texto')"));
        notes = std::make_unique<Dataset>(QStringLiteral("NOTAS"));
        notes->setConnection(db);
        notes->setSql(QStringLiteral("SELECT * FROM NOTAS"));
        notes->setMode(DatasetMode::CachedWithoutUpdateObject);
        notes->open();
        auto* form = new kv::ui::Form;
        auto* layout = new QGridLayout(form->body());
        auto* plain = new QLineEdit(form->body());
        plain->setObjectName(QStringLiteral("Edit_Plain"));
        plain->setMaxLength(16);
        auto* upper = new QLineEdit(form->body());
        upper->setObjectName(QStringLiteral("Edit_Upper"));
        upper->setMaxLength(8);
        upper->setValidator(new UpperCase(upper));
        auto* unlimited = new QLineEdit(form->body());
        unlimited->setObjectName(QStringLiteral("Edit_Free"));
        auto* bound = new kv::ui::DbEdit(form->body());
        bound->setObjectName(QStringLiteral("Edit_Nome"));
        bound->setField(notes.get(), QStringLiteral("NOME"));
        int row = 0;
        for (QWidget* field : std::initializer_list<QWidget*>{plain, upper, unlimited, bound})
            layout->addWidget(field, row++, 0);
        return scenario.show(form);
    }

    // Pasted over what the field holds, as Ctrl+V does.
    void paste(const QString& field, const QString& text)
    {
        driver.focus(field);
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        scenario.settle();
    }
};

const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString Controls = QStringLiteral("A\x01\x1B") + QChar(0) + QStringLiteral("B\x7F") + QChar(0x85);

struct TypedCase {
    const char* label;
    const char* field;
    QString text;
    bool pasted;
    QString kept; // what the field shows
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.label; }

class TypedText : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedText, TheFieldKeepsWhatItsColumnHolds)
{
    const TypedCase& c = GetParam();
    NotesForm f;
    const QString field = QString::fromLatin1(c.field);
    if (c.pasted)
        f.paste(field, c.text);
    else
        f.driver.type(field, c.text);
    const QString shown = f.driver.text(field);
    EXPECT_EQ(shown, c.kept);
    // A bound field's row holds what the field shows.
    if (field == QLatin1String("Edit_Nome")) {
        EXPECT_EQ(f.notes->value(QStringLiteral("NOME")).toString(), c.kept);
    }
}

const QString Fifteen = QStringLiteral("ABCDEFGHIJKLMNO");

INSTANTIATE_TEST_SUITE_P(
    Edits, TypedText,
    ::testing::Values(
        TypedCase{"PlainEmojiAtTheLimitKeptWhole", "Edit_Plain", Fifteen + Emoji, false, Fifteen + Emoji},
        TypedCase{"PlainEmojiPastTheLimitLeftOut", "Edit_Plain", Fifteen + QStringLiteral("P") + Emoji, false,
                  Fifteen + QStringLiteral("P")},
        TypedCase{"PlainPastedEmojiAtTheLimitKeptWhole", "Edit_Plain", Fifteen + Emoji + QStringLiteral("XYZ"), true,
                  Fifteen + Emoji},
        TypedCase{"PlainPastedControlsLeftOut", "Edit_Plain", Controls, true, QStringLiteral("AB")},
        TypedCase{"OwnValidatorStillJudges", "Edit_Upper", QStringLiteral("abc\x01") + Emoji + QStringLiteral("defgh"),
                  true, QStringLiteral("ABC") + Emoji + QStringLiteral("DEFG")},
        TypedCase{"UnlimitedPastedControlsLeftOut", "Edit_Free", QStringLiteral("x\ty\nz") + QChar(0), true,
                  QStringLiteral("xyz")},
        TypedCase{"BoundPastedControlsLeftOut", "Edit_Nome", Controls, true, QStringLiteral("AB")},
        TypedCase{"BoundPastedEmojiAtTheLimitKeptWhole", "Edit_Nome", Fifteen + Emoji + Emoji, true, Fifteen + Emoji}),
    [](const ::testing::TestParamInfo<TypedCase>& p) { return std::string(p.param.label); });

} // namespace
