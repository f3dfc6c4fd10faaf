#pragma once

#include "production/core/OrderConsultation.h"
#include "production/core/SelectedOrder.h"

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace kv::shell {
class FormContext;
} // namespace kv::shell

namespace kv::production {

// Opens a form over the order a consultation selected, modally, and returns
// the order once the form stored it; nothing when it was closed without
// storing (the quote view stores nothing). The form reads the order by its
// key and writes it itself; the consultation reads its list again whatever
// comes back.
using OrderFormOpener = std::function<std::optional<SelectedOrder>(const SelectedOrder& order, QWidget* parent)>;

// What the consultation opens over its current order. An opener left empty
// opens nothing, and the consultation does nothing after it.
struct OrderFormOpeners {
    OrderFormOpener fill; // the filling form of the model: TORCF101A (slots), TORCF105A (model "T")
    OrderFormOpener viewQuote; // the quote of the order: TORCF101B
};

// The openers of a session for the consultation of `model`.
OrderFormOpeners orderFormOpeners(OrderModel model, kv::shell::FormContext& context);

// The filling form of `model` over `order` (TORCF101A, TORCF105A) and the
// quote view of the order (TORCF101B), as the openers and the registry make them.
QDialog* newFillingForm(OrderModel model, kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent);
QDialog* newQuoteView(kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent);

} // namespace kv::production
