#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Params.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace kv::db {

// Claims on records being created (a new customer's number, a new article's
// code) so that two workstations never begin the same one. A claim is a row
// under a unique key in `RESERVAS`, written in its own short transaction as
// the number is accepted; it ends inside the transaction that stores the
// record, when the user gives the record up, or, for a workstation that
// stopped, at its next login.
//
// A claim given up while the server is out of reach is owed: this process
// keeps it (per database and workstation) and ends it before its next claim
// work on that database, and where the pending operations are finished, so
// that the record is not kept from everyone until the next login.
class RecordClaims {
public:
    enum class Outcome {
        Claimed, // the record is this workstation's to create
        Stored, // a record with this key is already in the table
        HeldElsewhere, // another workstation is creating it
    };

    // `workstation` names who holds a claim (the login's computer name).
    RecordClaims(Connection& connection, QString workstation, QString user);

    // Claims `key` of `table`, whose key column is `column`: refused when the
    // table holds the record or another workstation claimed it first. A claim
    // this workstation already holds is kept.
    Outcome claim(const QString& table, const QString& column, const QVariant& key);

    // Claims `key` of `table` for a record this workstation has just stored
    // under a key no other could take (a new quote's number) and keeps in
    // another of the company's databases, so that the table is not looked at
    // here: a claim another workstation left on the key is of a record gone
    // since, and gives way. In its own transaction.
    void takeOver(const QString& table, const QVariant& key);

    // Ends this workstation's claim; inside the caller's transaction when one
    // is open (the record's save), in its own otherwise, as `giveUp` does.
    void release(const QString& table, const QVariant& key);

    // What goes with a claim given up (rows written for the record while it
    // was being created), in the transaction that ends it.
    using Alongside = std::function<void(Connection&)>;

    // Ends this workstation's claim on a record given up, in its own
    // transaction together with `alongside`. When the connection is lost the
    // release (with `alongside`) is owed instead, and nothing is thrown: the
    // user has nothing to do about it.
    void giveUp(const QString& table, const QVariant& key, const Alongside& alongside = {});

    // Ends the releases this process owes on the database, whichever
    // workstation of it gave them up; one the server still refuses stays owed.
    static void settleOwed(Connection& connection);

    // The highest number stored in `column` plus one, passing over the
    // numbers other workstations hold: a proposal, claimed only when accepted.
    long long proposeNext(const QString& table, const QString& column);

    // Whether another workstation holds `key` of `table`.
    bool heldElsewhere(const QString& table, const QVariant& key);

    const QString& workstation() const { return m_workstation; }

    // Ends every claim of a workstation: its claims outlived a stop.
    static void releaseWorkstation(Connection& connection, const QString& workstation);

private:
    void insertClaim(const Params& claimParams); // TABELA and CHAVE given
    void settleOwed(); // this workstation's, outside any transaction of the caller
    Connection& m_db;
    QString m_workstation;
    QString m_user;
};

} // namespace kv::db
