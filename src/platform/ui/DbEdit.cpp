#include "platform/ui/DbEdit.h"

#include "platform/db/Dataset.h"
#include "platform/text/NumberText.h"
#include "platform/ui/CharacterLimit.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/FieldWidth.h"

#include <QRegularExpression>
#include <QValidator>

#include <algorithm>

namespace kv::ui {

using kv::db::FieldType;

namespace {

// Letter case and the characters a number or a date may hold, applied as the
// user types.
class FieldValidator : public QValidator {
public:
    FieldValidator(DbEdit::CharCase charCase, FieldType type, int characters, QObject* parent)
        : QValidator(parent), m_charCase(charCase), m_type(type), m_characters(characters)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        if (m_charCase == DbEdit::CharCase::Upper)
            input = input.toUpper();
        else if (m_charCase == DbEdit::CharCase::Lower)
            input = input.toLower();
        keepTypedText(input, pos, m_characters);
        static const QRegularExpression integer(QStringLiteral("^\\s*[-+]?\\d*\\s*$"));
        static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[\\d.,]*([eE][-+]?\\d*)?\\s*$"));
        static const QRegularExpression date(QStringLiteral("^[\\d/.\\-\\s:_]*$"));
        switch (m_type) {
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64: return integer.match(input).hasMatch() ? Acceptable : Invalid;
        case FieldType::Float: return number.match(input).hasMatch() ? Acceptable : Invalid;
        case FieldType::DateTime: return date.match(input).hasMatch() ? Acceptable : Invalid;
        default: return Acceptable;
        }
    }

private:
    DbEdit::CharCase m_charCase;
    FieldType m_type;
    int m_characters;
};

// The longest text a number of the field's kind can be typed as: a number
// column holds no more, and an edit takes no more.
int numberLength(const kv::db::FieldDef& def)
{
    switch (def.type) {
    case FieldType::Int16: return 6;
    case FieldType::Int32: return 11;
    case FieldType::Int64: return kv::text::MaxIntegerTextLength;
    case FieldType::Float: {
        if (def.digits > 0) {
            // sign, thousands dots, decimal comma
            const int whole = def.digits - def.decimals;
            return 1 + def.digits + std::max(0, (whole - 1) / 3) + (def.decimals > 0 ? 1 : 0);
        }
        return kv::text::MaxNumberTextLength;
    }
    default: return 0;
    }
}

} // namespace

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink([this] { refresh(); }, this))
{
    m_link->setCaption([this] { return fieldCaption(this); });
    connect(this, &QLineEdit::textEdited, this, &DbEdit::typed);
}

DbEdit::~DbEdit() = default;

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
    const FieldType type = def ? def->type : FieldType::Text;
    const int characters = def ? (def->type == FieldType::Text ? def->size : 0) : m_characterLimit;
    delete validator();
    setValidator(new FieldValidator(m_charCase, type, characters, this));
    if (characters > 0)
        setMaxLength(2 * characters); // UTF-16 units; the validator counts characters
    else if (const int length = def ? numberLength(*def) : 0)
        setMaxLength(length);
    else
        setMaxLength(32767);
}

void DbEdit::refresh()
{
    m_refreshing = true;
    applyFieldKind();
    m_pendingError.clear();
    const kv::db::FieldDef* def = m_link->fieldDef();
    const QVariant value = m_link->value();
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

void DbEdit::typed(const QString& text)
{
    if (m_refreshing)
        return;
    const kv::db::FieldDef* def = m_link->fieldDef();
    if (!def)
        return;
    QVariant value;
    QString error;
    if (!parseFieldText(def->type, text, &value, &error) || !m_link->write(value, &error))
        m_pendingError = error;
    else
        m_pendingError.clear();
}

bool DbEdit::commitPending(QString* error)
{
    if (m_pendingError.isEmpty())
        return true;
    *error = m_pendingError;
    return false;
}

} // namespace kv::ui
