#pragma once

#include "platform/db/TwoDatabaseWork.h"

#include <QString>
#include <functional>

namespace kv::db {
class Connection;
}

namespace kv::quotes {

// A new quote that "&Iniciar" stored and the worksheet has not saved yet:
// a pending operation of the application database from the start, so that
// one given up where the server could not be reached is removed once it
// can. The quote's closing and its deletion end the hold; giving it up
// removes the quote with it.
class NewQuoteHold {
public:
    static QString kindName();
    // The kind that removes a quote given up. Due only for the user who
    // started it (`user`: the session's user when a recovery runs), whose
    // worksheet holds no quote open while anything recovers.
    static kv::db::TwoDatabaseKind kind(std::function<QString()> user);

    // Inside the transaction that stores the new quote.
    static void hold(kv::db::Connection& application, int quoteNumber, const QString& user);
    // Inside the transaction that closes or deletes the quote.
    static void release(kv::db::Connection& application, int quoteNumber);
    // The quote removed with its hold, in one transaction.
    static void giveUp(kv::db::Connection& application, int quoteNumber);
};

} // namespace kv::quotes
