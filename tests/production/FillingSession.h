#pragma once

#include "production/core/SelectedOrder.h"
#include "support/CompanySession.h"

#include <memory>

namespace kv::test {

// The plain company with the filling rows and the production forms, and the
// order a consultation hands the filling forms.
class FillingSession : public CompanySession {
public:
    // `orderTable`: where the order lives ("ORDFABDET" or "ORDFABRICO").
    FillingSession(Scenario& scenario, Engine engine, const kv::production::SelectedOrder& selected,
                   const char* orderTable);
    ~FillingSession() override;

    // The filling form `form` ("TORCF101A", "TORCF105A") over the order.
    FormDriver open(const char* form);
    // Types a text and leaves the field with Enter, as the user does.
    void leave(FormDriver& form, const char* field, const QString& text);
    // A column of the order row as stored.
    QVariant stored(const char* column);

    Scenario& scenario;
    kv::production::SelectedOrder order;

private:
    QString m_orderTable;
};

} // namespace kv::test
