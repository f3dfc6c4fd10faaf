// The update-error dialog on a real apply that the database refuses: each
// kind of change, each answer, and the close box.
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "support/Scenario.h"
#include "platform/ui/UpdateErrorDialog.h"

#include <QTableWidget>

#include <gtest/gtest.h>

using kv::db::Dataset;
using kv::db::DatasetMode;
using kv::db::UpdateKind;
using kv::test::FormDriver;
using kv::test::Scenario;
using kv::ui::UpdateErrorDialog;

namespace {

enum class Answer { Retry, Skip, Abort, CloseBox };
void PrintTo(Answer a, std::ostream* os)
{
    // Indexed by the enum's value, so this array must keep the declaration order Retry, Skip,
    // Abort, CloseBox.
    static const char* names[] = {"Retry", "Skip", "Abort", "CloseBox"};
    *os << names[static_cast<int>(a)];
}

// What one appearance of the dialog showed, captured before it is answered. The new and old value
// lists hold grid columns 0 and 1, one entry per row.
struct Shown {
    QString caption;
    QString kind;
    QString message;
    QStringList newValues;
    QStringList oldValues;
    int rows = 0;
};

// The scenario is declared before db because db is initialised from it. Member order decides
// construction order.
struct Fixture {
    Scenario scenario;
    std::shared_ptr<kv::db::Connection> db = scenario.emptyDatabase();
    // Owned by raw pointer and deleted in the destructor. The dataset reaches this dialog through
    // the handler set on it.
    UpdateErrorDialog* errorForm = new UpdateErrorDialog;
    std::unique_ptr<Dataset> tintas;
    std::vector<Shown> shown;

    Fixture()
    {
        // The CHECK rejects a negative PRECO, which gives the Modified case its refusal. The
        // Inserted case is refused by the primary key on CODIGO.
        db->exec(QStringLiteral("CREATE TABLE TINTAS (CODIGO SMALLINT PRIMARY KEY, DESIGNACAO VARCHAR(40), "
                                "PRECO DOUBLE PRECISION CHECK (PRECO >= 0))"));
        // Rows 10, 20 and 40 are the targets of the refused changes. Row 30 receives the good
        // change that each case also makes.
        db->exec(QStringLiteral("INSERT INTO TINTAS VALUES (10, 'Tinta Azul', 1), (20, 'Tinta Branca', 12.25), "
                                "(30, 'Tinta Cyan', 3), (40, 'Verniz', 12.25)"));
        // Deleting row 40 must fail with the same text on either engine. SQLite gets a
        // WHEN-guarded trigger, and the other dialect gets a plpgsql trigger function.
        if (db->dialect() == kv::db::Dialect::Sqlite) {
            db->exec(QStringLiteral("CREATE TRIGGER PROTEGE BEFORE DELETE ON TINTAS WHEN OLD.CODIGO = 40 "
                                    "BEGIN SELECT RAISE(ABORT, 'Registo protegido'); END"));
        } else {
            db->exec(QStringLiteral("CREATE FUNCTION PROTEGE() RETURNS TRIGGER AS $$ BEGIN "
                                    "IF OLD.CODIGO = 40 THEN RAISE EXCEPTION 'Registo protegido'; END IF; "
                                    "RETURN OLD; END $$ LANGUAGE plpgsql"));
            db->exec(QStringLiteral("CREATE TRIGGER PROTEGE BEFORE DELETE ON TINTAS FOR EACH ROW "
                                    "EXECUTE FUNCTION PROTEGE()"));
        }
        tintas = std::make_unique<Dataset>(QStringLiteral("TINTAS"));
        tintas->setConnection(db);
        tintas->setSql(QStringLiteral("SELECT CODIGO, DESIGNACAO, PRECO FROM TINTAS ORDER BY CODIGO"));
        tintas->setMode(DatasetMode::Cached);
        // The update statement matches on :OLD_CODIGO, the key as originally read, so a change to
        // CODIGO still finds its row.
        tintas->setUpdateStatements(
            {QStringLiteral("INSERT INTO TINTAS (CODIGO, DESIGNACAO, PRECO) VALUES (:CODIGO, :DESIGNACAO, :PRECO)"),
             QStringLiteral("UPDATE TINTAS SET CODIGO = :CODIGO, DESIGNACAO = :DESIGNACAO, PRECO = :PRECO "
                            "WHERE CODIGO = :OLD_CODIGO"),
             QStringLiteral("DELETE FROM TINTAS WHERE CODIGO = :OLD_CODIGO")});
        // Refusals during applyUpdates are routed to this dialog. A Cached dataset keeps posted
        // changes until applyUpdates is called.
        tintas->setErrorHandler(errorForm->handler());
        tintas->open();
    }

    ~Fixture() { delete errorForm; }

    // Queues one answer for the next time the dialog appears. The lambda captures this, so the
    // Fixture must outlive applyUpdates.
    void answerWith(Answer answer)
    {
        scenario.onDialog([this, answer](FormDriver& dialog) {
            Shown s;
            s.caption = dialog.caption();
            s.kind = dialog.text(QStringLiteral("UpdateType"));
            s.message = dialog.text(QStringLiteral("ErrorText"));
            s.rows = dialog.gridRowCount(QStringLiteral("UpdateData"));
            for (int row = 0; row < s.rows; ++row) {
                s.newValues << dialog.gridCell(QStringLiteral("UpdateData"), row, 0);
                s.oldValues << dialog.gridCell(QStringLiteral("UpdateData"), row, 1);
            }
            shown.push_back(s);
            // CloseBox closes the window without clicking any button. The test expects it to end
            // the apply just as Abort does.
            switch (answer) {
            case Answer::Retry: dialog.click(QStringLiteral("RetryButton")); break;
            case Answer::Skip: dialog.click(QStringLiteral("IgnoreButton")); break;
            case Answer::Abort: dialog.click(QStringLiteral("AbortButton")); break;
            case Answer::CloseBox: dialog.close(); break;
            }
        });
    }

    // Reads straight from the connection rather than the dataset's cache, so it shows only what
    // the apply actually wrote.
    QString designacaoInDatabase(int codigo)
    {
        return db
            ->scalar(QStringLiteral("SELECT DESIGNACAO FROM TINTAS WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}})
            .toString();
    }
};

// Expected grid contents for one kind of change. Numbers appear with a decimal comma: 1.5 shows as
// "1,5" and 12.25 as "12,25".
struct KindCase {
    const char* name;
    UpdateKind kind;
    const char* kindText;
    QStringList newValues;
    QStringList oldValues;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// The refused change of each kind, made before a good change of row 30.
void makeRefusedChange(Dataset& tintas, UpdateKind kind)
{
    // Each refusal has a different source. An insert reuses key 10, an edit sets PRECO to -1 on
    // row 20, and a delete removes the trigger-protected row 40.
    switch (kind) {
    case UpdateKind::Inserted:
        tintas.append();
        tintas.setValue(QStringLiteral("CODIGO"), 10);
        tintas.setValue(QStringLiteral("DESIGNACAO"), QStringLiteral("Duplicada"));
        tintas.setValue(QStringLiteral("PRECO"), 1.5);
        tintas.post();
        break;
    case UpdateKind::Modified:
        tintas.locate(QStringLiteral("CODIGO"), 20);
        tintas.edit();
        tintas.setValue(QStringLiteral("PRECO"), -1.0);
        tintas.post();
        break;
    case UpdateKind::Deleted:
        tintas.locate(QStringLiteral("CODIGO"), 40);
        tintas.deleteRecord();
        break;
    }
    // Made after the refused change, so the test can tell whether the apply went on past the
    // refusal.
    tintas.locate(QStringLiteral("CODIGO"), 30);
    tintas.edit();
    tintas.setValue(QStringLiteral("DESIGNACAO"), QStringLiteral("Tinta Ciano"));
    tintas.post();
}

using Param = std::tuple<KindCase, Answer>;

// Builds names such as "ModifiedSkip" from the kind's name and the answer. The array's order must
// match Answer.
std::string caseName(const ::testing::TestParamInfo<Param>& info)
{
    static const char* answers[] = {"Retry", "Skip", "Abort", "CloseBox"};
    return std::string(std::get<0>(info.param).name) + answers[static_cast<int>(std::get<1>(info.param))];
}

class HandleError : public ::testing::TestWithParam<Param> {};

TEST_P(HandleError, AnswersDecideWhatTheApplyDoes)
{
    const auto& [kind, answer] = GetParam();
    Fixture f;
    makeRefusedChange(*f.tintas, kind.kind);
    f.answerWith(answer);
    // Retry repeats a change that fails the same way. A second answer, Skip, is queued so the
    // apply can end, and two dialogs are expected.
    if (answer == Answer::Retry)
        f.answerWith(Answer::Skip); // the error is permanent: the dialog comes back

    bool threw = false;
    try {
        f.tintas->applyUpdates();
    } catch (const kv::db::DbError&) {
        threw = true;
    }

    ASSERT_EQ(f.shown.size(), answer == Answer::Retry ? 2u : 1u);
    for (const Shown& s : f.shown) {
        EXPECT_EQ(s.caption, "Erro de actualização no Servidor");
        EXPECT_EQ(s.kind, QString::fromUtf8(kind.kindText));
        EXPECT_FALSE(s.message.isEmpty());
        EXPECT_EQ(s.rows, kind.newValues.size());
        EXPECT_EQ(s.newValues, kind.newValues);
        EXPECT_EQ(s.oldValues, kind.oldValues);
    }
    if (kind.kind == UpdateKind::Deleted) {
        // Only the trigger's text is set by this schema. The key and CHECK messages come from the
        // engine, so those cases check only that a message is present.
        EXPECT_TRUE(f.shown[0].message.contains("Registo protegido"));
    }

    // Abort and CloseBox end the apply with a DbError. Skip, and Retry followed by Skip, return
    // normally.
    const bool aborted = answer == Answer::Abort || answer == Answer::CloseBox;
    EXPECT_EQ(threw, aborted);
    // The refused change stays pending either way; the good one is written
    // unless the apply was abandoned.
    EXPECT_TRUE(f.tintas->hasPendingChanges());
    EXPECT_EQ(f.designacaoInDatabase(30), aborted ? "Tinta Cyan" : "Tinta Ciano");
    // The refused rows keep their original values whatever the answer: 40 is still there, 20 keeps
    // 12.25 and 10 keeps its name.
    EXPECT_EQ(f.designacaoInDatabase(40), "Verniz");
    EXPECT_DOUBLE_EQ(f.db->scalar(QStringLiteral("SELECT PRECO FROM TINTAS WHERE CODIGO = 20")).toDouble(), 12.25);
    EXPECT_EQ(f.designacaoInDatabase(10), "Tinta Azul");
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndAnswers, HandleError,
    ::testing::Combine(
        ::testing::Values(
            KindCase{"Inserted", UpdateKind::Inserted, "Inserted", {"10", "Duplicada", "1,5"}, {"", "", ""}},
            // A changed record lists only what this workstation changed: the
            // rest, "Repetir" does not write.
            KindCase{"Modified", UpdateKind::Modified, "Modified", {"-1"}, {"12,25"}},
            KindCase{"Deleted", UpdateKind::Deleted, "Deleted", {"", "", ""}, {"40", "Verniz", "12,25"}}),
        ::testing::Values(Answer::Retry, Answer::Skip, Answer::Abort, Answer::CloseBox)),
    caseName);

// Only one handler is queued. It drops the trigger before clicking Retry, so the repeated delete
// succeeds and no second dialog appears.
TEST(UpdateErrorForm, RetryAppliesAgainAndSucceedsOnceTheCauseIsGone)
{
    Fixture f;
    makeRefusedChange(*f.tintas, UpdateKind::Deleted);
    f.scenario.onDialog([&](FormDriver& dialog) {
        // Someone lifts the protection while the dialog is open.
        f.db->exec(f.db->dialect() == kv::db::Dialect::Sqlite ? QStringLiteral("DROP TRIGGER PROTEGE")
                                                              : QStringLiteral("DROP TRIGGER PROTEGE ON TINTAS"));
        dialog.click(QStringLiteral("RetryButton"));
    });
    f.tintas->applyUpdates();
    // Both the delete and the row 30 change went through, so nothing is left to apply.
    EXPECT_FALSE(f.tintas->hasPendingChanges());
    EXPECT_TRUE(f.db->scalar(QStringLiteral("SELECT COUNT(*) FROM TINTAS WHERE CODIGO = 40")).toInt() == 0);
    EXPECT_EQ(f.designacaoInDatabase(30), "Tinta Ciano");
}

TEST(UpdateErrorForm, KindTexts)
{
    EXPECT_EQ(UpdateErrorDialog::updateKindText(UpdateKind::Modified), "Modified");
    EXPECT_EQ(UpdateErrorDialog::updateKindText(UpdateKind::Inserted), "Inserted");
    EXPECT_EQ(UpdateErrorDialog::updateKindText(UpdateKind::Deleted), "Deleted");
}

// Shown alone without any dataset. The height must match exactly, while the width may only grow.
TEST(UpdateErrorForm, LayoutTextsAndAGridThatCannotBeEdited)
{
    Scenario scenario;
    auto* form = new UpdateErrorDialog;
    auto driver = scenario.show(form);
    EXPECT_EQ(driver.gridTitles(QStringLiteral("UpdateData")), QStringList({"New Value", "Old Value"}));
    EXPECT_EQ(driver.text(QStringLiteral("RetryButton")), "&Repetir");
    EXPECT_EQ(driver.text(QStringLiteral("IgnoreButton")), "&Ignorar");
    EXPECT_EQ(driver.text(QStringLiteral("AbortButton")), "&Abortar");
    EXPECT_EQ(driver.find<QTableWidget>(QStringLiteral("UpdateData"))->editTriggers(),
              QAbstractItemView::NoEditTriggers);
    // Its size of old, wider only where its title needs the room.
    EXPECT_EQ(form->height(), 381);
    EXPECT_GE(form->width(), 387);
}

} // namespace
