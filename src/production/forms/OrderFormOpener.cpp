/*
 * Builds the forms a production-order consultation opens and wraps them in opener callbacks. The
 * filling form is chosen by order model, and the slots model also gets a read-only quote view.
 * Each opener runs its dialog modally and owns it only while it runs. It hands the order back only
 * when a filling form was accepted.
 */
#include "production/forms/OrderFormOpener.h"

#include "production/forms/OrderFillingForm.h"
#include "production/forms/OrderQuoteForm.h"
#include "production/forms/SectionFillingForm.h"
#include "shell/FormContext.h"

#include <memory>

namespace kv::production {

QDialog* newFillingForm(OrderModel model, kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent)
{
    // The slots model gets the order filling form; every other model falls through to the section
    // form.
    if (model == OrderModel::Slots)
        return new OrderFillingForm(context, order, parent);
    return new SectionFillingForm(context, order, parent);
}

QDialog* newQuoteView(kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent)
{
    return new OrderQuoteForm(context, order, parent);
}

OrderFormOpeners orderFormOpeners(OrderModel model, kv::shell::FormContext& context)
{
    OrderFormOpeners openers;
    openers.fill = [model, &context](const SelectedOrder& order, QWidget* parent) -> std::optional<SelectedOrder> {
        // The unique_ptr deletes the dialog when the lambda returns, whatever exec gave. `context`
        // is captured by reference, so it must outlive the openers.
        const std::unique_ptr<QDialog> form(newFillingForm(model, context, order, parent));
        // A filling form is accepted by its save alone.
        if (form->exec() != QDialog::Accepted)
            return std::nullopt;
        return order;
    };
    // Only the slots model gets a quote opener; for any other model viewQuote stays empty.
    if (model == OrderModel::Slots)
        openers.viewQuote = [&context](const SelectedOrder& order, QWidget* parent) -> std::optional<SelectedOrder> {
            const std::unique_ptr<QDialog> form(newQuoteView(context, order, parent));
            form->exec();
            // The quote view stores nothing, so it never reports an order back.
            return std::nullopt;
        };
    return openers;
}

} // namespace kv::production
