/*
 * Builds the dialog that asks for the user name and password the updater sends to its HTTP server.
 * The user field starts from updater.HTTPUsername and the password field always starts empty. Only
 * "OK" writes both fields back into the updater before accepting. "Cancel", Escape and the close
 * box reject and leave the updater's values as they were. The OK handler holds the updater by
 * reference, so the updater must outlive the dialog.
 */
#include "updater/forms/TupAutoUpdaterPasswordForm.h"

#include "platform/ui/FieldWidth.h"
#include "platform/ui/TitleBar.h"
#include "updater/core/TupAutoUpdater.h"
#include "updater/forms/UpdaterPictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::updater {

namespace {

// Width of each credential field, in characters, passed to setFieldWidth for both edits.
constexpr int CredentialCharacters = 24;

} // namespace

TupAutoUpdaterPasswordForm::TupAutoUpdaterPasswordForm(TupAutoUpdater& updater, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    const UpdaterMessages& m = updater.messages();
    setObjectName(QStringLiteral("TupAutoUpdaterPasswordForm"));
    setWindowTitle(m.text(11));

    auto* icon = new QLabel(this);
    icon->setPixmap(UpdaterPictures::icon());
    icon->setAlignment(Qt::AlignTop);
    Label1 = new QLabel(text, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFixedWidth(246); // a wrapped text takes the height its width needs
    auto* userLabel = new QLabel(m.text(12), this);
    userLabel->setObjectName(QStringLiteral("UsernameLab"));
    auto* passwordLabel = new QLabel(m.text(13), this);
    passwordLabel->setObjectName(QStringLiteral("PasswordLab"));
    // A user name already known to the updater is proposed again, so a retry after a refused login
    // needs only the password.
    UsernameEdit = new QLineEdit(updater.HTTPUsername, this);
    UsernameEdit->setObjectName(QStringLiteral("UsernameEdit"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // A server's user names and passwords have no set length: room for a long one.
    for (QLineEdit* edit : {UsernameEdit, PasswordEdit})
        kv::ui::setFieldWidth(edit, CredentialCharacters);
    OKBtn = new QPushButton(m.text(16), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, Enter pressed in either field clicks OK and stores what was typed.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(m.text(17), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // The updater's credentials change here and nowhere else in the dialog, so a rejected dialog
    // hands nothing new to the next request.
    connect(OKBtn, &QPushButton::clicked, this, [this, &updater] {
        updater.HTTPUsername = UsernameEdit->text();
        updater.HTTPPassword = PasswordEdit->text();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(Label1, 1);
    auto* fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(UsernameEdit, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(PasswordEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized; with Label1's width fixed, a
    // longer text makes the dialog taller, not wider.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    kv::ui::makeRoomForTitle(this);
}

} // namespace kv::updater
