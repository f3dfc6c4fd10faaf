#pragma once

#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace kv::db {
class Dataset;
}

namespace kv::ui {

// Runs `work`: a handler of a form, or the part of one that reads or writes
// the database. A database error it throws stops the work there and is told
// as every form tells one, its text in one message (none when the
// update-error dialog showed it already); the form stays open and
// usable, what the work had written gone back with its transaction. Any
// other exception goes on. True when the work ran to its end.
bool guarded(const std::function<void()>& work);

// Writes the changes typed into a grid's rows, the row being typed posted
// first. What the database does not take (the server lost, a row refused)
// is told, and the current row goes on being edited as typed: nothing the
// grid shows passes for stored, and the next write takes it all. False when
// nothing was written.
bool writeTyped(kv::db::Dataset& rows);

// Runs a handler the form layer itself calls (a field's entry or exit, the
// form's activation), past which nothing may be thrown: Qt carries no
// exception through its event loop. A database error stops it as `guarded`
// does (not told again when the update-error dialog showed it already),
// anything else as an internal error whose reason goes to the log. True when
// the handler ran to its end.
bool contained(const std::function<void()>& handler);

// `handler` as a form's entry point from outside the form layer (a signal
// it connects, a queued call, an event filter's callback): run `contained`,
// given as many of the signal's arguments as it takes, so that nothing it
// meets reaches Qt's event loop.
template <typename Handler>
struct ContainedSlot {
    Handler handler;

    template <typename... Args>
    requires std::invocable<const Handler&, const Args&...>
    void operator()(const Args&... args) const
    {
        contained([&] { handler(args...); });
    }
};

template <typename Handler>
ContainedSlot<Handler> containedSlot(Handler handler)
{
    return {std::move(handler)};
}

// Logs the exception (its own words: the log is for whoever looks into it)
// and gives the user's Portuguese text for it.
QString failureText(std::exception_ptr failure);

} // namespace kv::ui
