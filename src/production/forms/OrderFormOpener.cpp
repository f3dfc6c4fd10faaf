#include "production/forms/OrderFormOpener.h"

#include "production/forms/TORCF101A.h"
#include "production/forms/TORCF101B.h"
#include "production/forms/TORCF105A.h"
#include "shell/FormEnvironment.h"
#include "shell/Session.h"

#include <memory>

namespace kv::production {

QDialog* newFillingForm(OrderModel model, kv::shell::Session& session, const SelectedOrder& order, QWidget* parent)
{
    const kv::shell::FormEnvironment environment(session.state(), session.dataModules());
    if (model == OrderModel::Slots)
        return new TORCF101A(environment, order, parent);
    return new TORCF105A(environment, order, parent);
}

QDialog* newQuoteView(kv::shell::Session& session, const kv::ui::FormRegistry& forms, const SelectedOrder& order,
                      QWidget* parent)
{
    return new TORCF101B({&session.state(), &session.dataModules(), &forms, &session.installation()}, order, parent);
}

OrderFormOpeners orderFormOpeners(OrderModel model, kv::shell::Session& session, const kv::ui::FormRegistry& forms)
{
    OrderFormOpeners openers;
    openers.fill = [model, &session](const SelectedOrder& order, QWidget* parent) {
        const std::unique_ptr<QDialog> form(newFillingForm(model, session, order, parent));
        form->exec();
    };
    if (model == OrderModel::Slots)
        openers.viewQuote = [&session, &forms](const SelectedOrder& order, QWidget* parent) {
            const std::unique_ptr<QDialog> form(newQuoteView(session, forms, order, parent));
            form->exec();
        };
    return openers;
}

} // namespace kv::production
