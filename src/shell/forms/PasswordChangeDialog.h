#pragma once

#include "shell/PasswordChange.h"

#include "platform/ui/Form.h"

class QLineEdit;
class QLabel;

namespace kv::ui {
class GlyphButton;
}

namespace kv::shell {

// "Alteração de Palavra Passe": asks for the new password twice. The main
// window writes it when the outcome is Confirmed.
class PasswordChangeDialog : public ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    enum Outcome { Confirmed = 0, Cancelled = 1, Open = 9 };

    explicit PasswordChangeDialog(QWidget* parent = nullptr);

    Outcome outcome() const { return m_outcome; }
    // The password to store (upper case, at most 15 characters).
    QString newPassword() const { return m_newPassword; }

protected:
    void setUpOnActivation() override;

private:
    bool checkNewPassword();
    bool checkPasswordConfirmation();
    bool accepted(const PasswordCheck& check);
    void finishForm();
    void cancelEdit();

    QLineEdit* Edit_Pass1;
    QLineEdit* Edit_Pass2;
    Outcome m_outcome = Open;
    QString m_newPassword;
};

} // namespace kv::shell
