/*
 * Implements a label that shows an e-mail address and, on a left click released inside it, opens a
 * mailto link built from the address, subject, cc and bcc, then emits clicked(). Every colour
 * change goes through setFontColour, which rewrites the palette's WindowText role. Enter and leave
 * switch between the two stored colours, so SetColorLeave shows at once while SetColorEnter only
 * shows at the next hover.
 */
#include "platform/ui/MailLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace kv::ui {

MailLabel::MailLabel(QWidget* parent) : QLabel(parent)
{
    // In the form's own font, as every other text of the form.
    setFontColour(m_colorLeave);
}

void MailLabel::SetMailTo(const QString& address)
{
    m_mailTo = address;
    setText(address);
}

QString MailLabel::MailTo() const { return m_mailTo.isEmpty() ? objectName() : m_mailTo; }

void MailLabel::SetMailHint(const QString& hint)
{
    m_hint = hint;
    setToolTip(hint);
}

void MailLabel::SetMailCursor(bool hand)
{
    m_handCursor = hand;
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void MailLabel::SetColorLeave(const QColor& colour)
{
    m_colorLeave = colour;
    setFontColour(colour);
}

void MailLabel::ShowAsLink()
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    SetMailCursor(true);
    // This runs after the cursor change, so the desktop link colour becomes the leave colour and
    // also comes back after each hover.
    SetColorLeave(palette().color(QPalette::Link));
}

void MailLabel::setFontColour(const QColor& colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

QUrl MailLabel::mailUrl() const
{
    // "@" and "," stay readable in addresses; everything else that is not
    // plain text is encoded, so "&" in a subject cannot start another key.
    auto encode = [](const QString& part) { return QUrl::toPercentEncoding(part, "@,"); };
    // Every key is added even when its value is empty: an empty cc still gives "&cc=" in the link.
    QByteArray text = "mailto:" + encode(m_mailTo);
    text += "?Subject=" + encode(m_subject);
    text += "&cc=" + encode(m_cc);
    text += "&bcc=" + encode(m_bcc);
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

void MailLabel::Click()
{
    QDesktopServices::openUrl(mailUrl());
    emit clicked();
}

void MailLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release that is still inside the label counts, so a press dragged off the label opens
    // nothing; the base handler runs in both cases.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    QLabel::mouseReleaseEvent(event);
}

void MailLabel::enterEvent(QEnterEvent* event)
{
    setFontColour(m_colorEnter);
    QLabel::enterEvent(event);
}

void MailLabel::leaveEvent(QEvent* event)
{
    setFontColour(m_colorLeave);
    QLabel::leaveEvent(event);
}

} // namespace kv::ui
