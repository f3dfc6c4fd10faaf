/*
 * Shows a dataset field's text in a plain-text editor and writes it back on every keystroke. The
 * field link calls refresh whenever the field's value changes, and typed handles each edit. The
 * m_refreshing flag separates text the program sets from text the user types, so that setting the
 * text never writes it back.
 */
#include "platform/ui/DbMemo.h"

#include "platform/ui/CharacterLimit.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

namespace kv::ui {

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldLink([this] { refresh(); }, this))
{
    m_link->setCaption([this] { return fieldCaption(this); });
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::typed);
}

void DbMemo::setField(kv::db::Dataset* dataset, const QString& fieldName) { m_link->setField(dataset, fieldName); }

void DbMemo::refresh()
{
    // setPlainText fires textChanged, so without this flag typed would write the value just read
    // back into the row.
    m_refreshing = true;
    setPlainText(m_link->value().toString());
    m_refreshing = false;
}

void DbMemo::typed()
{
    if (m_refreshing || !m_link->isActive())
        return;
    QString text = toPlainText();
    const QString typedText = text;
    int cursor = textCursor().position();
    // When keepTypedText changes the text, the new text is shown and the cursor is clamped to its
    // length.
    keepTypedText(text, cursor, m_link->fieldDef()->size, true);
    if (text != typedText) {
        m_refreshing = true;
        setPlainText(text);
        QTextCursor at = textCursor();
        at.setPosition(std::min<int>(cursor, int(text.size())));
        setTextCursor(at);
        m_refreshing = false;
    }
    QString error;
    if (!m_link->write(text, &error)) {
        messages().fail(error);
        // A refused write is replaced by the field's stored value.
        refresh();
    }
}

} // namespace kv::ui
