/*
 * Builds a tab per department with five edits and a mail label each, and keeps the edits' blocks
 * in department order. `setBlocks` writes the given details into those blocks and records them as
 * shown, and `blocks` reads the edits back in the same order. A filter on every e-mail edit reacts
 * when the user leaves it: it updates that department's label, then moves to the next tab, or
 * after the last one emits `lastDepartmentLeft`. Both moves are queued so that they run after the
 * focus change.
 */
#include "customers/partforms/ContactsBlock.h"

#include "platform/ui/FieldWidth.h"
#include "platform/ui/MailLabel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace kv::customers {

ContactsBlock::ContactsBlock(DepartmentContacts contacts, QWidget* parent)
    : QTabWidget(parent), m_contacts(std::move(contacts))
{
    setObjectName(QStringLiteral("PageContactos"));
    for (const Department& department : m_contacts.departments()) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("Tab") + department.name);
        auto* column = new QVBoxLayout(page);
        auto* title = new QLabel(department.caption, page);
        title->setObjectName(QStringLiteral("Panel") + department.name);
        title->setAlignment(Qt::AlignCenter);
        title->setFrameShape(QFrame::Panel);
        title->setFrameShadow(QFrame::Raised);
        column->addWidget(title);
        auto* fields = new QFormLayout;
        fields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        column->addLayout(fields);

        Block block;
        const auto edit = [&](const char* field, const char* caption, int width) {
            auto* line = new QLineEdit(page);
            // Each name carries the department's prefix, so the five edits of every department are
            // named apart.
            line->setObjectName(QStringLiteral("Edit_") + department.prefix + QLatin1String(field));
            kv::ui::setFieldWidth(line, width);
            fields->addRow(QString::fromUtf8(caption), line);
            return line;
        };
        block.contact = edit("Contacto", "Contacto : ", DepartmentContacts::ContactWidth);
        block.telephone = edit("Telefone", "Telefone  : ", DepartmentContacts::PhoneWidth);
        block.fax = edit("Telefax", "Telefax : ", DepartmentContacts::PhoneWidth);
        block.mobile = edit("Telemovel", "Telemóvel : ", DepartmentContacts::PhoneWidth);
        block.email = edit("EMail", "EMail : ", DepartmentContacts::EmailWidth);
        block.mail = new kv::ui::MailLabel(page);
        block.mail->setObjectName(department.mailLabel);
        block.mail->SetColorEnter(Qt::red);
        block.mail->ShowAsLink();
        block.mail->SetMailHint(QStringLiteral("Enviar Email"));
        fields->addRow(QString(), block.mail);
        column->addStretch();
        // Only the e-mail edit is watched; the other edits have no filter.
        block.email->installEventFilter(this);
        // A block's index matches its tab and department, and `setBlocks`, `blocks` and the filter
        // all depend on that.
        m_blocks.append(block);
        addTab(page, QLatin1Char(' ') + department.caption + QLatin1Char(' '));
    }
}

void ContactsBlock::clear() { setBlocks({}); }

void ContactsBlock::setBlocks(const QList<ContactDetails>& blocks)
{
    m_shown.clear();
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        // Missing entries become empty details, and extra ones are ignored. For example, with
        // three departments and one entry given, the second and third blocks are cleared, and
        // `m_shown` still holds three entries.
        const ContactDetails details = i < blocks.size() ? blocks[i] : ContactDetails{};
        m_shown.append(details);
        const Block& block = m_blocks[i];
        block.contact->setText(details.contact);
        block.telephone->setText(details.telephone);
        block.fax->setText(details.fax);
        block.mobile->setText(details.mobile);
        block.email->setText(details.email);
        // The label takes the address as shown, just as leaving the edit sets it.
        block.mail->SetMailTo(details.email);
    }
}

QList<ContactDetails> ContactsBlock::blocks() const
{
    QList<ContactDetails> result;
    // Reads the edits' current text and leaves `m_shown` as it was, so a save can compare the two.
    for (const Block& block : m_blocks)
        result.append({block.contact->text(), block.telephone->text(), block.fax->text(), block.mobile->text(),
                       block.email->text()});
    return result;
}

bool ContactsBlock::eventFilter(QObject* watched, QEvent* event)
{
    // Another window or a popup taking the focus is not leaving the field,
    // nor is the form moving it (Cancelar going back to the list): the next
    // department would take the focus from where the form put it.
    const auto* focus = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(event) : nullptr;
    // Leaving the edit by Tab, Backtab or a mouse click counts as leaving it. For example, tabbing
    // out of the first of three departments' e-mail makes tab 1 current.
    if (focus && focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason
        && focus->reason() != Qt::OtherFocusReason) {
        for (qsizetype i = 0; i < m_blocks.size(); ++i) {
            // Only the block whose e-mail edit sent the event is handled.
            if (m_blocks[i].email != watched)
                continue;
            m_blocks[i].mail->SetMailTo(m_blocks[i].email->text());
            if (i + 1 < m_blocks.size()) {
                // After the focus change settles, so the tab bar keeps it.
                QMetaObject::invokeMethod(
                    this,
                    [this, i] {
                        // The tab bar takes the focus, so the user lands on the tab itself rather
                        // than on one of its edits.
                        setCurrentIndex(static_cast<int>(i + 1));
                        tabBar()->setFocus();
                    },
                    Qt::QueuedConnection);
            } else {
                // Queued as well, so the form hears about it after the focus has moved.
                QMetaObject::invokeMethod(this, &ContactsBlock::lastDepartmentLeft, Qt::QueuedConnection);
            }
        }
    }
    // The base filter gets the event, so this code does not swallow the edit's focus-out.
    return QTabWidget::eventFilter(watched, event);
}

} // namespace kv::customers
