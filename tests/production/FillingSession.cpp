/*
 * Drives the filling forms over one selected order in widget tests. The constructor seeds the
 * plain company with the filling rows and registers the production forms before any form is
 * opened. open builds the filling form of the chosen model for the stored order, leave types into
 * a field and presses Enter, and stored reads a column of the order back from the table the
 * session was given. The destructor cancels any filling form still shown before closing the rest.
 */
#include "production/FillingSession.h"

#include "production/FillingRows.h"

#include "platform/db/Connection.h"
#include "production/forms/ProductionForms.h"
#include "production/forms/OrderFormOpener.h"

#include <QApplication>

namespace kv::test {

FillingSession::FillingSession(Scenario& s, Engine engine, const kv::production::SelectedOrder& selected,
                               const char* orderTable)
    : CompanySession(s, engine, Company::Plain), scenario(s), order(selected), m_orderTable(QLatin1String(orderTable))
{
    // The rows must exist before a form reads the order.
    insertFillRows(*application(), *invoicing());
    kv::production::registerProductionForms(session(), s.forms());
}

FillingSession::~FillingSession()
{
    // A filling form left typed into is given up with its "&Cancelar": its
    // close box would ask first.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()
            && (window->objectName() == QLatin1String("TORCF101A")
                || window->objectName() == QLatin1String("TORCF105A")))
            if (window->findChild<QWidget*>(QStringLiteral("BitBtn_Cancelar")))
                FormDriver(window).click(QStringLiteral("BitBtn_Cancelar"));
    // Runs after the cancel clicks, so no filling form is left to ask on close.
    closeForms();
}

FormDriver FillingSession::open(const char* form)
{
    using kv::production::OrderModel;
    // Any name other than "TORCF105A" opens the Slots model, "TORCF101A" included.
    const OrderModel model =
        QLatin1String(form) == QLatin1String("TORCF105A") ? OrderModel::PerLine : OrderModel::Slots;
    FormDriver driver = scenario.show(kv::production::newFillingForm(model, session().formContext(), order, nullptr));
    // Lets the new form finish its start-up before the test drives it.
    scenario.settle();
    return driver;
}

void FillingSession::leave(FormDriver& form, const char* field, const QString& text)
{
    form.type(QLatin1String(field), text);
    form.enter();
    scenario.settle();
}

QVariant FillingSession::stored(const char* column)
{
    // The table name comes from the constructor and is placed into the SQL text; the row is chosen
    // by ORDNRO alone, bound as a parameter.
    return application()->scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE ORDNRO = :N").arg(QLatin1String(column), m_orderTable),
        {{"N", order.orderNumber}});
}

} // namespace kv::test
