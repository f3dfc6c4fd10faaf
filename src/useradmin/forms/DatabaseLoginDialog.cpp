/*
 * Asks for a database login in a modal dialog built on the stack. The dialog shows the database
 * name, offers the passed user, and leaves the password field empty. The user and password
 * arguments are written only when the dialog is accepted. On cancel or the close box it returns
 * false and leaves them untouched.
 */
#include "useradmin/forms/DatabaseLoginDialog.h"

#include "platform/ui/FieldWidth.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/TitleBar.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv::useradmin {

bool DatabaseLoginDialog::ask(const QString& databaseName, QString& user, QString& password)
{
    // Parented to the active window; the labels, fields and buttons are children of the dialog and
    // go with it when the function returns.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("DatabaseLogin"));
    dialog.setWindowTitle(QStringLiteral("Início de Sessão na Base de Dados"));
    dialog.setModal(true);

    auto* database = new QLabel(QStringLiteral("Base de dados : %1").arg(databaseName), &dialog);
    database->setObjectName(QStringLiteral("Label_BaseDados"));
    auto* userLabel = new QLabel(QStringLiteral("Utilizador :"), &dialog);
    auto* userEdit = new QLineEdit(user, &dialog);
    userEdit->setObjectName(QStringLiteral("Edit_Utilizador"));
    auto* passwordLabel = new QLabel(QStringLiteral("Palavra Passe :"), &dialog);
    // Always starts empty: the password passed in is never shown.
    auto* passwordEdit = new QLineEdit(&dialog);
    passwordEdit->setObjectName(QStringLiteral("Edit_Password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    kv::ui::setFieldWidth(userEdit, 26);
    kv::ui::setFieldWidth(passwordEdit, 26);

    // "Ok" as the company choice says it.
    auto* ok = new ui::GlyphButton(QStringLiteral("&Ok"), &dialog);
    ok->setObjectName(QStringLiteral("BotOk"));
    auto* cancel = new ui::GlyphButton(QStringLiteral("&Cancelar"), &dialog);
    cancel->setObjectName(QStringLiteral("BotCancelar"));
    QObject::connect(ok, &ui::GlyphButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &ui::GlyphButton::clicked, &dialog, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(userEdit, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(passwordEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(database);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The window takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    kv::ui::makeRoomForTitle(&dialog);

    // Enter in the user field moves on to the password; Enter there accepts the dialog, the same
    // as "Ok".
    QObject::connect(userEdit, &QLineEdit::returnPressed, passwordEdit, [passwordEdit] { passwordEdit->setFocus(); });
    QObject::connect(passwordEdit, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    // The user is known: the password is what is asked for.
    (user.isEmpty() ? userEdit : passwordEdit)->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after acceptance, as the texts typed.
    user = userEdit->text();
    password = passwordEdit->text();
    return true;
}

} // namespace kv::useradmin
