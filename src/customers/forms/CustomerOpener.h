#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kv::shell {
class FormContext;
}

namespace kv::customers {

// The customer the customer file hands back: its number and its name taken
// from one and the same row at the moment of the choice, so that a caller
// never pairs one customer's number with another's name.
struct ChosenCustomer {
    int number = 0;
    QString name;
};

// What a new customer takes from the quote it is opened for. A number the
// quote left empty stays empty in the new customer.
struct QuotedCustomer {
    QString name; // NOME
    QString address1; // MORADA1
    QString address2; // MORADA2
    QString postalCode; // CODPOSTAL
    std::optional<int> paymentCondition; // CNDPGT
    std::optional<int> salesman; // VNDNRO, the customer's VENDEDOR
};

// What the caller gives the customer file it opens: the quote a new customer
// is filled from; without a quote the form fills nothing from one.
struct CustomerRequest {
    std::optional<QuotedCustomer> quote;
};

// Opens the customer file `Torcf032cli` modally and returns the customer
// chosen in it (an existing one double-clicked and confirmed, or a new one
// once stored); nothing when it was closed any other way. The form stores
// what the user edits itself; what the caller does with the choice is the
// caller's to write.
using CustomerOpener = std::function<std::optional<ChosenCustomer>(const CustomerRequest& request, QWidget* parent)>;

// The opener of a session: the form takes the session's login state, data
// modules, installation, two-database work and the registry it opens its
// side doors from, all from `context`.
CustomerOpener customerOpener(kv::shell::FormContext& context);

} // namespace kv::customers
