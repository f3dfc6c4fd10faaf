#pragma once

#include <functional>

namespace kv::ui {

// Runs `work`: a handler of a form, or the part of one that reads or writes
// the database. A database error it throws stops the work there and is told
// as every form tells one, its text in one message; the form stays open and
// usable, what the work had written gone back with its transaction. Any
// other exception goes on. True when the work ran to its end.
bool guarded(const std::function<void()>& work);

} // namespace kv::ui
