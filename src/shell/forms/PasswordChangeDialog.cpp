/*
 * A frameless dialog that asks for a new password twice, checks each field when it is left and
 * both together on confirm. The exit handlers and finishForm pass PasswordChange's checks to
 * accepted, which either keeps the focus in the field being left or shows the message and moves
 * the focus to the field the check names. m_outcome returns to Open on each activation, becomes
 * Cancelled before the dialog rejects so the field checks stand down, and becomes Confirmed only
 * after the final check passes.
 */
#include "shell/forms/PasswordChangeDialog.h"

#include "shell/PasswordChange.h"

#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

namespace kv::shell {

const QString PasswordChangeDialog::kClassName = QStringLiteral("TALTERFPASS");
namespace {

// Whatever is typed appears in upper case.
class UpperCase final : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text to upper case and never refuses input; length is left to the exit check.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit* passwordEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;")); // "#"
    // The validator is parented to the edit, so it is deleted with it.
    edit->setValidator(new UpperCase(edit));
    // Room for a whole password; a longer one is refused on leaving the field.
    ui::setFieldWidth(edit, PasswordChange::MaxLength);
    return edit;
}

} // namespace

PasswordChangeDialog::PasswordChangeDialog(QWidget* parent) : ui::Form(parent)
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Alteração de Palavra Passe"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* title = new QLabel(windowTitle(), body());
    title->setObjectName(QStringLiteral("PanelTitulo"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("background: rgb(0, 0, 128); color: white; font-weight: bold;"));

    auto* label1 = new QLabel(QStringLiteral("Nova Palavra-Passe : "), body());
    label1->setObjectName(QStringLiteral("Label101"));
    auto* label2 = new QLabel(QStringLiteral("Confirmação : "), body());
    label2->setObjectName(QStringLiteral("Label102"));
    Edit_Pass1 = passwordEdit("Edit_Pass1", body());
    Edit_Pass2 = passwordEdit("Edit_Pass2", body());

    ui::ButtonBar buttons(*this);
    auto* confirm =
        buttons.add(QStringLiteral("BitTerminar"), QStringLiteral("&Confirmar"), QStringLiteral("Confirmar Alteração"));
    auto* cancel =
        buttons.add(QStringLiteral("BotCancelar"), QStringLiteral("&Anular"), QStringLiteral("Cancelar Alteração"));
    connect(confirm, &ui::GlyphButton::clicked, this, &PasswordChangeDialog::finishForm);
    connect(cancel, &ui::GlyphButton::clicked, this, &PasswordChangeDialog::cancelEdit);

    auto* fields = new QGridLayout;
    fields->addWidget(label1, 0, 0);
    fields->addWidget(Edit_Pass1, 0, 1);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(Edit_Pass2, 1, 1);
    fields->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(title);
    layout->addLayout(fields);

    setCaptionLabel(Edit_Pass1, label1);
    setCaptionLabel(Edit_Pass2, label2);
    // Each field is checked as it is left; the confirmation is compared with the first field's
    // current text.
    setExitHandler(Edit_Pass1, [this] { checkNewPassword(); });
    setExitHandler(Edit_Pass2, [this] { checkPasswordConfirmation(); });
}

void PasswordChangeDialog::setUpOnActivation()
{
    // Reset so that a dialog opened again after a cancel runs its checks once more.
    m_outcome = Open;
    EnableEvents();
    focusField(Edit_Pass1);
}

bool PasswordChangeDialog::checkNewPassword()
{
    // Cancelling can take the focus out of a field; the check then passes at once, so no message
    // shows on the way out.
    if (m_outcome == Cancelled)
        return true;
    // Stored before the check, so newPassword holds the last text typed even when it is refused.
    m_newPassword = PasswordChange::stored(Edit_Pass1->text());
    return accepted(PasswordChange::checkNew(Edit_Pass1->text()));
}

bool PasswordChangeDialog::checkPasswordConfirmation()
{
    if (m_outcome == Cancelled)
        return true;
    return accepted(PasswordChange::checkConfirmation(Edit_Pass1->text(), Edit_Pass2->text()));
}

bool PasswordChangeDialog::accepted(const PasswordCheck& check)
{
    if (check.ok())
        return true;
    // A focusField of 1 names the first field; any other value names the second.
    QLineEdit* target = check.focusField == 1 ? Edit_Pass1 : Edit_Pass2;
    // Leaving the field to correct: the focus stays; otherwise it goes there.
    if (leavingField() == target) {
        rejectField(check.message);
    } else {
        ui::messages().fail(check.message);
        focusField(target);
    }
    return false;
}

void PasswordChangeDialog::finishForm()
{
    // The button takes no focus: the field being typed is left first.
    if (refusesToLeaveField())
        return;
    // Taken again from the current text, so the password kept is the one confirm checks.
    m_newPassword = PasswordChange::stored(Edit_Pass1->text());
    if (!accepted(PasswordChange::confirm(Edit_Pass1->text(), Edit_Pass2->text())))
        return;
    // Set before accept, so whoever reads outcome once the dialog closes sees Confirmed.
    m_outcome = Confirmed;
    accept();
}

void PasswordChangeDialog::cancelEdit()
{
    // Set before reject, so any field check that runs while the dialog closes returns at once.
    m_outcome = Cancelled;
    reject();
}

} // namespace kv::shell
