#pragma once

#include "platform/db/TwoDatabaseWork.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace kv::db {
class Connection;
class RecordClaims;
} // namespace kv::db

namespace kv::quotes {

// A new quote that "&Iniciar" stored and the worksheet has not closed yet:
// a pending record of the application database from the transaction that
// stores it, and the workstation's claim on its number while the quote is
// open there. The quote's closing and its deletion end the hold; "&Cancelar"
// removes the quote with it. A hold left behind (the server away at
// "&Cancelar", the program stopped mid-quote) is never finished by a
// recovery: the quote may hold work never given up, so its user is asked.
class NewQuoteHold {
public:
    static QString kindName();
    // The kind of the holds, registered so that a recovery knows it and
    // leaves it to the worksheet's question.
    static kv::db::TwoDatabaseKind kind();

    // Inside the transaction that stores the new quote; `claims` (none where
    // no workstation is named) marks the quote open on this workstation.
    static void hold(kv::db::Connection& application, kv::db::RecordClaims* claims, int quoteNumber,
                     const QString& user);
    // Inside the transaction that closes or deletes the quote.
    static void release(kv::db::Connection& application, int quoteNumber);
    // The quote removed with its hold, in one transaction; false, nothing
    // removed, when the hold ended another way meanwhile (the quote closed,
    // kept or deleted elsewhere).
    static bool giveUp(kv::db::Connection& application, int quoteNumber);
    // The quote kept as stored: its hold ends.
    static void keep(kv::db::Connection& application, int quoteNumber);
    // The claim on the quote's number ended, the quote no longer open here;
    // false where the server did not take it away (to be tried again; a
    // claim left goes at this workstation's next login).
    static bool endClaim(kv::db::RecordClaims& claims, int quoteNumber);

    struct Left {
        int quoteNumber = 0;
        QDateTime started;
    };
    // The new quotes `user` started and left neither closed, given up nor
    // deleted, oldest first, save those another workstation has open now.
    static std::vector<Left> left(kv::db::Connection& application, kv::db::RecordClaims& claims, const QString& user);
};

} // namespace kv::quotes
