#pragma once

#include "production/core/OrderConsultation.h"
#include "production/core/SelectedOrder.h"

#include <functional>

class QDialog;
class QWidget;

namespace kv::shell {
class FormContext;
class Session;
} // namespace kv::shell

namespace kv::production {

// Opens a form over the order a consultation selected, modally. The form
// reads the order by its key and writes it itself; nothing comes back, the
// consultation reads its list again.
using OrderFormOpener = std::function<void(const SelectedOrder& order, QWidget* parent)>;

// What the consultation opens over its current order. An opener left empty
// opens nothing, and the consultation does nothing after it.
struct OrderFormOpeners {
    OrderFormOpener fill; // the filling form of the model: TORCF101A (slots), TORCF105A (model "T")
    OrderFormOpener viewQuote; // the quote of the order: TORCF101B
};

// The openers of a session for the consultation of `model`.
OrderFormOpeners orderFormOpeners(OrderModel model, kv::shell::Session& session);

// The filling form of `model` over `order` (TORCF101A, TORCF105A) and the
// quote view of the order (TORCF101B), as the openers and the registry make them.
QDialog* newFillingForm(OrderModel model, kv::shell::Session& session, const SelectedOrder& order, QWidget* parent);
QDialog* newQuoteView(kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent);

} // namespace kv::production
