#include "platform/ui/DbEdit.h"

#include "platform/db/Dataset.h"
#include "platform/text/NumberText.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/FieldValidator.h"
#include "platform/ui/FieldWidth.h"

namespace kv::ui {

DbEdit::DbEdit(QWidget* parent)
    : QLineEdit(parent), m_link(new FieldLink([this] { refresh(); }, this)),
      m_caption([this] { return fieldCaption(this); })
{
    m_link->setCaption([this] { return m_caption(); });
    connect(this, &QLineEdit::textEdited, this, &DbEdit::typed);
}

// The link outlives the edit by a moment: it no longer asks the edit's caption.
DbEdit::~DbEdit() { m_link->setCaption({}); }

void DbEdit::setField(kv::db::Dataset* dataset, const QString& fieldName) { m_link->setField(dataset, fieldName); }

kv::db::Dataset* DbEdit::dataset() const { return m_link->dataset(); }

QString DbEdit::fieldName() const { return m_link->fieldName(); }

void DbEdit::setCharCase(CharCase charCase)
{
    m_charCase = charCase;
    applyFieldKind();
}

void DbEdit::setPasswordChar(QChar echo)
{
    if (echo.isNull()) {
        setEchoMode(QLineEdit::Normal);
        setStyleSheet(QString());
        return;
    }
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(echo.unicode()));
}

void DbEdit::setDisplayWidth(int characters)
{
    m_displayWidth = characters;
    setFieldWidth(this, characters);
}

void DbEdit::setCaption(std::function<QString()> caption) { m_caption = std::move(caption); }

void DbEdit::setCharacterLimit(int characters)
{
    m_characterLimit = characters;
    applyFieldKind();
}

void DbEdit::applyFieldKind()
{
    const kv::db::FieldDef* def = m_link->fieldDef();
    if (def && m_displayWidth == 0)
        setFieldWidth(this, fieldCharacters(*def));
    // A figure or a date keeps a letter typed into it, as a grid's cell
    // does, which leaving the field then refuses by its caption: a key
    // dropped unheard would store "12" for "12a" without a word.
    if (def && (kv::db::isNumericType(def->type) || def->type == kv::db::FieldType::DateTime))
        limitCellToField(this, def);
    else
        limitToField(this, def, m_charCase, m_characterLimit);
}

void DbEdit::refresh()
{
    m_refreshing = true;
    applyFieldKind();
    m_pendingError.clear();
    const kv::db::FieldDef* def = m_link->fieldDef();
    const QVariant value = m_link->value();
    m_shownValue = value;
    if (def && kv::db::isNumericType(def->type) && !m_displayFormat.isEmpty() && !value.isNull())
        setText(kv::text::formatted(value.toDouble(), m_displayFormat));
    else
        setText(def ? fieldText(def->type, value) : QString());
    // A value longer than the field is read from its start; the one being
    // typed into keeps its cursor at the end.
    if (!hasFocus())
        setCursorPosition(0);
    m_refreshing = false;
}

void DbEdit::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    refresh();
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A figure typed plain reads as the others once left ("50000" as
    // "50.000,00"); a text that is not a number stays as typed, for its message.
    if (!m_displayFormat.isEmpty() && m_pendingError.isEmpty())
        refresh();
}

void DbEdit::typed(const QString& text)
{
    if (m_refreshing)
        return;
    const kv::db::FieldDef* def = m_link->fieldDef();
    if (!def)
        return;
    QVariant value;
    QString error;
    // The caption is looked for only when there is something to refuse:
    // each keystroke reads the text.
    const bool parsed = parseFieldText(*def, text, {}, &value, &error)
                        || parseFieldText(*def, text, {m_caption(), false}, &value, &error);
    if (parsed && m_link->write(value, &error)) {
        m_pendingError.clear();
        return;
    }
    m_pendingError = error;
    // Each keystroke writes what it makes of the text, so a text that stops
    // being a value ("18,519," on the way to "18,519,75") would leave the row
    // with the last one that was ("18,519"), shown in the grid as a figure
    // nobody typed. The row holds what it held before the typing until the
    // text is a value again.
    if (m_link->value() != m_shownValue) {
        QString ignored;
        m_link->write(m_shownValue, &ignored);
    }
}

bool DbEdit::commitPending(QString* error)
{
    if (m_pendingError.isEmpty())
        return true;
    *error = m_pendingError;
    return false;
}

} // namespace kv::ui
