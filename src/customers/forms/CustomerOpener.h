#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kv::shell {
class Session;
}
namespace kv::ui {
class FormRegistry;
}

namespace kv::customers {

// The customer the customer file hands back: its number and its name taken
// from one and the same row at the moment of the choice, so that a caller
// never pairs one customer's number with another's name.
struct ChosenCustomer {
    int number = 0;
    QString name;
};

// Opens the customer file `Torcf032cli` modally and returns the customer
// chosen in it (an existing one double-clicked and confirmed, or a new one
// once stored); nothing when it was closed any other way. The form stores
// what the user edits itself; what the caller does with the choice is the
// caller's to write.
using CustomerOpener = std::function<std::optional<ChosenCustomer>(QWidget* parent)>;

// The opener of a session: the form takes the session's login state, data
// modules, installation and two-database work, and opens its side doors
// from `forms`.
CustomerOpener customerOpener(kv::shell::Session& session, const kv::ui::FormRegistry& forms);

} // namespace kv::customers
