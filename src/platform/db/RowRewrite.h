#pragma once

#include "platform/db/StoredValue.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace kv::db {

class Connection;

// A row a save writes over as its workstation read it: the one way a core
// rewrites a row it read earlier. The columns `read` must still hold what
// was read, compared by `rule`, or nothing is written: another workstation
// changed them meanwhile, and a `DbError` of kind `Changed` tells the user
// what it stored.
struct RowRewrite {
    QString table;
    std::vector<std::pair<QString, QVariant>> key; // finds the row
    std::vector<std::pair<QString, QVariant>> read; // columns as read
    std::vector<std::pair<QString, QVariant>> written; // columns and the values the save writes
    StoredRule rule = StoredRule::AsUserReads;
    // A column another workstation gave the very value this save writes is
    // no conflict where a value is set (both gave it the same); never where
    // the value written counts on the one read (a quantity raised by what
    // was produced here, a flag that says who closed first).
    bool sameValueAgrees = false;
    // The message: `heading` (else "O registo foi alterado por outro
    // utilizador."), what the other stored (a column by its caption where it
    // has one, else by its name), then that nothing was written here and
    // `nextStep`, what the user does now.
    QString heading;
    QHash<QString, QString> captions;
    QString nextStep;
    // Told (DbError NotFound) when the row is gone; a text of its own where empty.
    QString gone;

    // A column both read and written: read as `before`, written as `after`.
    void readAndWrite(const QString& column, const QVariant& before, const QVariant& after);
};

// Writes `rewrite.written` into the row its key finds, in one transaction
// (the caller's, when it has one open) and only when the row is as read.
// On PostgreSQL the row stays locked to the commit, so that a second
// workstation's rewrite waits for this one and then finds what it stored
// (SQLite's write transaction holds the whole database already). Nothing
// written leaves the caller's transaction as it was.
void rewriteRow(Connection& db, const RowRewrite& rewrite);

// The message of a row another workstation changed: `heading`, "Gravado no
// outro posto : " and the values it stored (`stored`: what a message
// quotes, see storedText), that nothing was written here, and `nextStep`.
QString changedElsewhereText(const QString& heading, const QStringList& stored, const QString& nextStep);

// The message of a row read earlier that is no longer in the database as it
// was read (DbError NotFound), where the write has no text of its own.
QString rowGoneText();

} // namespace kv::db
