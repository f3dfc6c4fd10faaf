#include "production/forms/OrderFormOpener.h"

#include "production/forms/OrderFillingForm.h"
#include "production/forms/OrderQuoteForm.h"
#include "production/forms/SectionFillingForm.h"
#include "shell/FormContext.h"
#include "shell/Session.h"

#include <memory>

namespace kv::production {

QDialog* newFillingForm(OrderModel model, kv::shell::Session& session, const SelectedOrder& order, QWidget* parent)
{
    kv::shell::FormContext& environment = session.formContext();
    if (model == OrderModel::Slots)
        return new OrderFillingForm(environment, order, parent);
    return new SectionFillingForm(environment, order, parent);
}

QDialog* newQuoteView(kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent)
{
    return new OrderQuoteForm(context, order, parent);
}

OrderFormOpeners orderFormOpeners(OrderModel model, kv::shell::Session& session)
{
    OrderFormOpeners openers;
    openers.fill = [model, &session](const SelectedOrder& order, QWidget* parent) {
        const std::unique_ptr<QDialog> form(newFillingForm(model, session, order, parent));
        form->exec();
    };
    if (model == OrderModel::Slots)
        openers.viewQuote = [&session](const SelectedOrder& order, QWidget* parent) {
            const std::unique_ptr<QDialog> form(newQuoteView(session.formContext(), order, parent));
            form->exec();
        };
    return openers;
}

} // namespace kv::production
