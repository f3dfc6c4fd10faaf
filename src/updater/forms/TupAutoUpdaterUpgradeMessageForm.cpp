/*
 * Builds the dialog that offers an upgrade: the given text beside the updater's icon, a "yes"
 * button that accepts and a "later" button that rejects. It needs only the updater's messages, not
 * the updater itself.
 */
#include "updater/forms/TupAutoUpdaterUpgradeMessageForm.h"

#include "platform/ui/TitleBar.h"
#include "updater/core/UpdaterMessages.h"
#include "updater/forms/UpdaterPictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::updater {

TupAutoUpdaterUpgradeMessageForm::TupAutoUpdaterUpgradeMessageForm(const UpdaterMessages& messages, const QString& text,
                                                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TupAutoUpdaterUpgradeMessageForm"));
    setWindowTitle(messages.text(0));
    // Kept above other windows so the offer is not lost behind the running program.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Icon"));
    icon->setPixmap(UpdaterPictures::icon());
    icon->setAlignment(Qt::AlignTop);
    Label1 = new QLabel(text, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFixedWidth(262); // a wrapped text takes the height its width needs
    YesBtn = new QPushButton(messages.text(14), this);
    YesBtn->setObjectName(QStringLiteral("YesBtn"));
    // Enter accepts the upgrade, while Escape and the close box reject it just like "later", so
    // the caller cannot tell these apart.
    YesBtn->setDefault(true);
    LaterBtn = new QPushButton(messages.text(19), this);
    LaterBtn->setObjectName(QStringLiteral("LaterBtn"));
    // One width for both, wider where a language's captions need it.
    for (QPushButton* b : {YesBtn, LaterBtn})
        b->setMinimumWidth(75);
    connect(YesBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(LaterBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(Label1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(YesBtn);
    bottom->addWidget(LaterBtn);
    // A stretch on each side centres the two buttons under the text.
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(bottom);
    // The size follows the content and cannot be changed by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    kv::ui::makeRoomForTitle(this);
}

} // namespace kv::updater
