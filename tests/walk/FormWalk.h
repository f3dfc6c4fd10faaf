#pragma once

#include "support/Scenario.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QDialog;
class QWidget;

namespace kv::db {
class Dataset;
}

namespace kv::test {

// How long and from where a walk runs: the test's fixed short pass, or what
// KV_WALK_SEED, KV_WALK_STEPS (steps per form) and KV_WALK_FORMS (class names,
// separated by commas) ask for (scripts/walk).
struct WalkPlan {
    quint64 seed = 71;
    int steps = 10;
    QStringList only;
    // PostgreSQL: the folder of the walk's own server (KV_WALK_PG_DIR), which
    // the walk then stops and starts again at random steps; empty: never.
    QString ownServer;
    static WalkPlan fromEnvironment(int defaultSteps);
};

// A seeded random walk over the forms of a logged-in scenario: a user's
// gestures on each form (Inserir, a field changed to a value it takes or one
// it refuses, Return, Tab, a row of its grid, the navigator, Cancelar,
// Gravar, Terminar, the close box, another of its buttons: a side door), and
// after every gesture the checks that a refused or failed save never moves a
// record. A fault is reported with the seed, the form and every gesture
// walked on it, so that the walk can be run again to the same place.
class FormWalk {
public:
    FormWalk(Scenario& scenario, WalkPlan plan);
    ~FormWalk();
    FormWalk(const FormWalk&) = delete;
    FormWalk& operator=(const FormWalk&) = delete;

    // The registered forms a walk visits: those whose windows edit data,
    // in a fixed order; `part` of `parts` of them (for parallel processes).
    QStringList formsToWalk(int part, int parts);
    // Walks one form for the plan's steps; false when it could not be opened.
    bool walk(const QString& className);
    int stepsWalked() const { return m_stepsWalked; }
    int faults() const { return m_faults; }

private:
    struct Snapshot;
    struct TableRef {
        QString table;
        QString alias; // of the database holding it
        QStringList key;
        QStringList columns;
    };

    QDialog* open(const QString& className);
    bool editsData(QWidget* window) const;
    std::vector<kv::db::Dataset*> datasetsOf(QWidget* window) const;
    std::vector<TableRef> tablesOf(QWidget* window);
    Snapshot snapshot(const std::vector<TableRef>& tables);
    void step(QWidget* window, int index);
    // One gesture the window offers, chosen from the seed; `forced` (a kind
    // of gesture: a field typed into with a value it takes, a save) first
    // where the window offers it.
    QString gesture(QWidget* window, QWidget* top, int forced = -1);
    void handleDialog(FormDriver& dialog);
    QString valueFor(QWidget* field, bool refused);
    void check(QWidget* window, const QString& gesture, const std::vector<TableRef>& tables, const Snapshot& before,
               const Snapshot& after, std::size_t messagesBefore, bool refused, bool walkedDialog);
    void expectShownIsStored(QWidget* window, const std::vector<TableRef>& tables, const Snapshot& after,
                             bool failedSave);
    QStringList changes(const Snapshot& before, const Snapshot& after) const;
    bool onlyWarned(const ScriptedMessages::Entry& entry, std::size_t index) const;
    bool closeForm(QDialog* form);
    void outage(QDialog* form);
    void server(const QString& command);
    void escaped(const std::exception& error);
    void fault(const QString& what);

    Scenario& m_scenario;
    WalkPlan m_plan;
    QRandomGenerator m_random;
    QString m_form;
    QStringList m_steps;
    int m_stepsWalked = 0;
    int m_faults = 0;
    int m_dialogDepth = 0;
    int m_updateErrors = 0; // update-error dialogs shown
    bool m_serverStopped = false;
    QStringList m_buttonsAtOpen; // the form's own buttons usable as it opened
    int m_dialogSteps = 0; // steps walked in dialogs
    std::map<QString, QString> m_aliasOfTable;
    // The step being walked: its tables, and where a gesture that clicks into
    // a field before typing keeps what the click alone left stored.
    const std::vector<TableRef>* m_stepTables = nullptr;
    std::unique_ptr<Snapshot>* m_clicked = nullptr;
    // Every widget that took the focus, with the count of messages shown
    // before: a field a check sent the focus back to after its message.
    std::unique_ptr<QObject> m_focusWatch;
    std::vector<std::pair<std::size_t, const QWidget*>> m_focusIns;
};

} // namespace kv::test
