#pragma once

#include "useradmin/core/AdminSession.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Form.h"

namespace kv::ui {
class DbGrid;
class GlyphButton;
} // namespace kv::ui

namespace kv::useradmin {

// "Seleccione a Empresa": the companies of the general database, connected
// only while this window is open. "Ok" on a valid row stores the company in
// the session; "Sair" asks to end the program.
class CompanyChoiceDialog : public ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    enum class Outcome { Open, Selected, Exit };

    explicit CompanyChoiceDialog(AdminSession& session, QWidget* parent = nullptr);
    ~CompanyChoiceDialog() override;

    // Open when the window was closed by its close box.
    Outcome outcome() const { return m_outcome; }

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    void chooseCompany();
    void finishForm();

    AdminSession& m_session;
    db::Dataset EMPRESAS;
    ui::DbGrid* DBGrid1 = nullptr;
    Outcome m_outcome = Outcome::Open;
    bool m_connected = false; // the general database was asked for once
};

} // namespace kv::useradmin
