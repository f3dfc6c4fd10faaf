#pragma once

#include "walk/OtherWorkstation.h"

#include "support/Scenario.h"

#include "platform/db/Params.h"

#include "platform/db/WriteObserver.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

class QDialog;
class QTabWidget;
class QWidget;

namespace kv::db {
class Dataset;
}

namespace kv::test {

// How long and from where a walk runs: the test's fixed short pass, or what
// KV_WALK_SEED, KV_WALK_STEPS (steps per form) and KV_WALK_FORMS (class names,
// separated by commas) ask for (scripts/walk). Each form walks a random
// stream of its own, from the seed and its name: the same form walks the
// same gestures whichever other forms are walked.
struct WalkPlan {
    quint64 seed = 71;
    int steps = 10;
    QStringList only;
    // PostgreSQL: the folder of the walk's own server (KV_WALK_PG_DIR), which
    // the walk then stops and starts again at random steps; empty: never.
    QString ownServer;
    // The test filter that walks a form again when it is the only one.
    QString replayFilter;
    // A second workstation changes or deletes the form's record at random
    // steps (KV_WALK_OTHER_STATION=0: never).
    bool otherStation = true;
    static WalkPlan fromEnvironment(int defaultSteps);
};

// What became of a form the walk was given.
enum class Visit {
    Walked,
    NoWindow, // a class without a window of its own
    ClosedAtOpening, // it said why and closed as it opened (it needs a record)
    EditsNothing, // a window with no field, grid or button that edits
};

// A seeded random walk over the forms of a logged-in scenario: a user's
// gestures on each form (Inserir, a field changed to a value it takes or one
// it refuses, Return, Tab, a row of its grid, the navigator, Cancelar,
// Gravar, Terminar, the close box, another of its buttons: a side door), and
// after every gesture the checks, on every write of every database the
// database layer tells of (kv::db::WriteObserver): a refused step, Cancelar,
// a move or a leave with nothing typed, and the keystrokes of a field write
// nothing; a field shows what was typed into it or says why; a value a
// check refused is never written later; what a form shows of its tables is
// what they hold; a second workstation changes or
// deletes the form's record now and then, and no save of the form writes
// over that unseen (OtherWorkstation.h). A fault is reported with the seed,
// the form, every gesture walked on it and the settings that walk it again.
class FormWalk {
public:
    FormWalk(Scenario& scenario, WalkPlan plan);
    ~FormWalk();
    FormWalk(const FormWalk&) = delete;
    FormWalk& operator=(const FormWalk&) = delete;

    // The registered forms a walk visits: those whose windows edit data,
    // in a fixed order; `part` of `parts` of them (for parallel processes).
    QStringList formsToWalk(int part, int parts);
    // Walks one form for the plan's steps, if it opens and edits data; the
    // message it closed with at its opening in `why`.
    Visit walk(const QString& className, QString* why = nullptr);
    // The buttons of a registered form (opened as the walk opens it) that by
    // their caption or hint save, cancel or end its record or a line of it
    // ("Gravar", "Cancelar", "Terminar") and that no gesture of the walk
    // presses as what they are: one "form: button \"caption\"" a line.
    QStringList unpressedButtons(const QString& className);
    int stepsWalked() const { return m_stepsWalked; }
    int faults() const { return m_faults; }
    // Faults of the table of those awaiting their mend, met and only told.
    int awaitingMet() const { return m_awaitingMet; }
    // Records the second workstation changed or deleted under the forms.
    int otherActs() const { return m_otherActs; }
    // New records stored where a pairing of two databases starts (`Paired` in
    // FormWalk.cpp: a new customer), filled by the walk (`NewRecordSaves`) or not.
    int newRecordsSaved() const { return m_newSaves; }

    // The kinds of gesture, what each does to the form's record (the rows of
    // the walk's table of gestures).
    enum class Gesture {
        Nothing,
        Insert,
        Type,
        Enter,
        Tab,
        GridRow,
        GridType,
        Navigator,
        Page,
        Cancel,
        Save,
        Delete,
        Finish,
        CloseBox,
        SideDoor
    };

    // Which check a fault broke: the writes' checks may name a fault found
    // and awaiting its mend (`Awaiting` in FormWalk.cpp).
    enum class Check {
        RefusedWrote,
        CancelWrote,
        UntypedMoveWrote,
        KeysWrote,
        RefusedValueStored,
        DeclinedDeleteWrote,
        OverwroteOther, // a save wrote over what another workstation stored meanwhile
        ClaimLeft, // a number claimed and neither stored nor given up
        KeysLost, // a field dropped keys typed into it without a word
        Other
    };

private:
    struct Snapshot;
    class Writes;
    // A gesture walked: its kind and how it was told; for one that typed,
    // what, where, and how many of the step's writes came before the keys.
    struct Done {
        Gesture kind = Gesture::Nothing;
        QString text;
        QString control; // the button a side door or a Cancelar clicked
        QString field; // the field typed into
        QString shown; // what the field shows once typed into (what it took of the keys)
        QString lostKeys; // the keys it dropped as they were typed, nothing said
        bool typed = false;
        bool refusable = false;
        QString value;
        QString table; // where a bound field keeps the value, upper case
        QString column;
        bool changedColumnsOnly = false; // its dataset updates only the columns changed
        std::size_t writesBeforeKeys = 0;
        // The walk ran the form's own check of the field still being typed
        // before the gesture (as Tab would), and whether it refused.
        bool fieldChecked = false;
        bool fieldRefused = false;
        qsizetype answersBefore = 0; // questions answered before the gesture
        // The writes the form declares for the field the gesture left, each
        // with the values it stores from the fields shown.
        struct Expected {
            QString table;
            kv::db::WriteKind kind = kv::db::WriteKind::Insert;
            std::vector<std::pair<QString, QString>> values;
        };
        std::vector<Expected> declared;
    };
    // A value a check refused: found in no later write.
    struct Refused {
        QString value;
        QString table;
        QString column;
        QString step;
        // Looked for under its own column only (a value other columns take,
        // refused by its field's own check).
        bool ownColumnOnly = false;
    };
    // What was typed into a field and not left yet: the field's own check
    // has not judged it.
    struct Pending {
        QPointer<QWidget> field;
        QString value;
        QString table;
        QString column;
        bool changedColumnsOnly = false;
        bool refusable = false;
    };
    struct TableRef {
        QString table;
        QString alias; // of the database holding it
        QStringList key;
        QStringList columns;
    };

    // What the walk aims its next gesture at, beside its random stream: a
    // new record's next field and value, the page that field is on, its save.
    struct Aim {
        Gesture kind = Gesture::Nothing;
        QPointer<QWidget> field;
        QString value;
        QPointer<QTabWidget> notebook;
        int page = 0;
        QPointer<QWidget> control; // what saves, where the form has no Gravar
        int presses = 0; // Return, on through the fields
    };

    QDialog* open(const QString& className, Visit* visit);
    bool editsData(QWidget* window) const;
    std::vector<kv::db::Dataset*> datasetsOf(QWidget* window) const;
    std::vector<TableRef> tablesOf(QWidget* window);
    Snapshot snapshot(const std::vector<TableRef>& tables);
    // Keeps the tables a form writes as the walk first finds them.
    void remember(const std::vector<TableRef>& tables);
    // Puts back every setting an earlier form cleared (a column empty now
    // that held a value when its table was first found), as the settings
    // allow: what a form that will not open may need. Tells what it put back.
    QStringList putBack();
    void step(QWidget* window, int index);
    // One gesture the window offers, chosen from the seed; `forced` (a field
    // typed into with a value it takes, a save) first where the window offers it.
    // Told on the steps' `line` (after what it holds) before it is made.
    Done gesture(QWidget* window, QWidget* top, Gesture forced = Gesture::Nothing, int line = -1);
    void handleDialog(FormDriver& dialog);
    QString valueFor(QWidget* field, bool refused);
    // The next gesture that fills the new record (`NewRecordSaves` in
    // FormWalk.cpp): a field not yet holding one of its values, or the save.
    Aim nextOfNewRecord(QWidget* window);
    // The next gesture that goes on with the line started (`LinesTyped` in
    // FormWalk.cpp): a figure typed, Return on through its fields, the
    // record's Gravar; nothing once the line is over.
    Aim nextOfLine(QWidget* window);
    // Now and then, a line started: its page turned to, then its Inserir or
    // Alterar pressed.
    Aim startOfLine(QWidget* window);
    // The page of a notebook that shows `widget`, where one is not shown.
    static Aim pageOf(QWidget* widget);
    void check(QWidget* window, const Done& done, const std::vector<kv::db::RowWrite>& writes,
               const std::vector<TableRef>& tables, std::size_t messagesBefore, bool refused, bool walkedDialog,
               bool typedBefore);
    void expectShownIsStored(QWidget* window, const std::vector<TableRef>& tables, const Snapshot& after,
                             bool failedSave);
    // The writes that store something of the user's (a work table the form's
    // own display rebuilds excepted), told one a line.
    QStringList stored(const std::vector<kv::db::RowWrite>& writes, std::size_t from = 0) const;
    // What the form declares it writes as the focused field of `window` is
    // left (or was just entered), with the values the fields show now.
    std::vector<Done::Expected> declared(QWidget* window, bool entering) const;
    static bool isDeclared(const Done& done, const kv::db::RowWrite& write);
    // A Cancelar of the record's own (not a line's).
    static bool recordCancelled(const Done& done);
    // Runs, now and then, the form's own check of the field still being
    // typed before a gesture that stores or leaves.
    void checkPendingField(QWidget* window, Done& done);
    // A write of one of the window's datasets (its record's change or deletion).
    bool isDatasetWrite(QWidget* window, const kv::db::RowWrite& write) const;
    // What was typed into a field a save stores (`KeptBySaves` in
    // FormWalk.cpp) is stored by the time Gravar goes through without a word.
    void expectTypedKept(const Done& done, const std::vector<kv::db::RowWrite>& writes, bool refused,
                         std::size_t messagesBefore);
    // A value a bound field took without a word is stored as it was typed
    // (a figure by its value), never as something else.
    void expectStoredAsTyped(const Done& done, const std::vector<kv::db::RowWrite>& writes, bool refused);
    void expectNoRefusedValueWritten(const std::vector<kv::db::RowWrite>& writes);
    void expectNoClaimLeft();
    // The rows of one database naming what the other lacks (`Paired` in FormWalk.cpp).
    std::set<QString> unpaired();
    // A write over two databases is whole once the step ends, or the user is told.
    void expectPaired(const std::vector<kv::db::RowWrite>& writes, std::size_t messagesBefore);
    // Ends the claims of a form that hands them to its opener.
    void giveUpClaims();
    bool onlyWarned(const ScriptedMessages::Entry& entry, std::size_t index) const;
    bool closeForm(QDialog* form);
    void outage(QDialog* form);
    void otherActs(QWidget* form);
    // The stored rows the form's grids of lines a core writes stand on.
    std::vector<OtherWorkstation::ShownRow> shownLines(QWidget* form);
    void otherChecks(QWidget* window, const Done& done, const std::vector<kv::db::RowWrite>& writes);
    void server(const QString& command);
    void escaped(const std::exception& error);
    void fault(const QString& what, Check check = Check::Other);

    Scenario& m_scenario;
    WalkPlan m_plan;
    QRandomGenerator m_random;
    QRandomGenerator m_checkRandom; // apart, so that the gestures' stream stays as it was
    Pending m_pending;
    Aim m_aim; // taken by the next gesture
    bool m_fillingNew = false; // a new record being filled field after field
    int m_newSaves = 0; // new records stored (newRecordsSaved)
    bool m_typingLine = false; // a line started by its button, gone on with now and then
    bool m_lineStep = false; // this step goes on with such a line: what it stores is the line alone
    QPointer<QWidget> m_lineTyped; // the line's field last typed into by the walk
    struct KeptTyped {
        QString field;
        QString value;
        QString step;
    };
    std::vector<KeptTyped> m_keptTyped; // typed where a save stores it, not stored yet
    struct TypedBound {
        QString field;
        QString table;
        QString column;
        QString value;
        QString step;
    };
    std::vector<TypedBound> m_typedBound; // taken by a bound field, its column not written since
    std::set<QString> m_unpaired; // as the form opened, then after each step that wrote them
    kv::db::Params m_record; // the key of the record the form was opened on, where the walk chose it
    std::unique_ptr<Writes> m_writes;
    std::unique_ptr<OtherWorkstation> m_other; // null: walked alone
    // Something typed (or a side door's work) since the form opened or last
    // cancelled or saved: a move may then save it.
    bool m_typed = false;
    std::vector<Refused> m_refused;
    QList<bool> m_answers; // every question's answer, Sim or Não
    bool m_givingUp = false; // the close's last attempts: every question answered to drop the record
    QString m_form;
    QStringList m_steps;
    int m_stepsWalked = 0;
    int m_faults = 0;
    int m_awaitingMet = 0;
    int m_otherActs = 0;
    int m_dialogDepth = 0;
    int m_updateErrors = 0; // update-error dialogs shown
    bool m_serverStopped = false;
    std::vector<QStringList> m_buttonsAtOpen; // each gesture's buttons, one of which was usable as the form opened
    int m_dialogSteps = 0; // steps walked in dialogs
    std::map<QString, QString> m_aliasOfTable;
    std::vector<TableRef> m_seenTables;
    std::unique_ptr<Snapshot> m_firstSeen; // each of m_seenTables as first found
    // Every widget that took the focus, with the count of messages shown
    // before: a field a check sent the focus back to after its message.
    std::unique_ptr<QObject> m_focusWatch;
    std::vector<std::pair<std::size_t, const QWidget*>> m_focusIns;
};

} // namespace kv::test
