/*
 * Limits what a line edit bound to a field takes. limitToField installs a FieldValidator and a
 * maximum length chosen from the field's definition. The validator folds the letter case, hands
 * the input to keepTypedText with its character limit, and checks numbers and dates against the
 * characters they are written with. limitCellToField first applies limitToField, then swaps a
 * number's or a date's validator for a text one, so stray letters stay in the edit to be refused
 * later when the text is parsed.
 */
#include "platform/ui/FieldValidator.h"

#include "platform/text/NumberText.h"
#include "platform/ui/CharacterLimit.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

namespace kv::ui {

using kv::db::FieldType;

namespace {

// The longest text a number of the field's kind can be typed as: a number
// column holds no more, and an edit takes no more.
int numberLength(const kv::db::FieldDef& def)
{
    switch (def.type) {
    // "-32768" is 6 characters and "-2147483648" is 11.
    case FieldType::Int16: return 6;
    case FieldType::Int32: return 11;
    case FieldType::Int64: return kv::text::MaxIntegerTextLength;
    case FieldType::Float: {
        if (def.digits > 0) {
            // sign, thousands dots, decimal comma
            const int whole = def.digits - def.decimals;
            // For digits 9 and decimals 2: whole is 7, (7-1)/3 gives 2 dots, so 1+9+2+1 = 13, the
            // length of "-1.234.567,89". For digits 3 and decimals 0 the result is 4, as in
            // "-999".
            return 1 + def.digits + std::max(0, (whole - 1) / 3) + (def.decimals > 0 ? 1 : 0);
        }
        return kv::text::MaxNumberTextLength;
    }
    // Non-numeric types get 0, so limitToField falls back to its general length.
    default: return 0;
    }
}

} // namespace

FieldValidator::FieldValidator(CharCase charCase, FieldType type, int characters, QObject* parent)
    : QValidator(parent), m_charCase(charCase), m_type(type), m_characters(characters)
{
}

QValidator::State FieldValidator::validate(QString& input, int& pos) const
{
    // Case is folded before keepTypedText sees the input, which gets m_characters as its limit.
    if (m_charCase == CharCase::Upper)
        input = input.toUpper();
    else if (m_charCase == CharCase::Lower)
        input = input.toLower();
    keepTypedText(input, pos, m_characters);
    static const QRegularExpression integer(QStringLiteral("^\\s*[-+]?\\d*\\s*$"));
    // Accepts partial input such as "-", "1.234," or "1e", so a number can be typed one key at a
    // time.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[\\d.,]*([eE][-+]?\\d*)?\\s*$"));
    static const QRegularExpression date(QStringLiteral("^[\\d/.\\-\\s:_]*$"));
    switch (m_type) {
    case FieldType::Int16:
    case FieldType::Int32:
    // Nothing is ever Intermediate: a key that breaks the pattern is refused as it is typed.
    case FieldType::Int64: return integer.match(input).hasMatch() ? Acceptable : Invalid;
    case FieldType::Float: return number.match(input).hasMatch() ? Acceptable : Invalid;
    case FieldType::DateTime: return date.match(input).hasMatch() ? Acceptable : Invalid;
    // Text, memo and blob fields accept anything that passed keepTypedText.
    default: return Acceptable;
    }
}

void limitToField(QLineEdit* edit, const kv::db::FieldDef* def, CharCase charCase, int characters)
{
    // With no field definition, the edit is treated as a text edit limited to the given
    // `characters`.
    const FieldType type = def ? def->type : FieldType::Text;
    // With a definition, the caller's `characters` is ignored: a text column uses its size and
    // every other type uses 0.
    if (def)
        characters = def->type == FieldType::Text ? def->size : 0;
    if (auto* own = dynamic_cast<FieldValidator*>(const_cast<QValidator*>(edit->validator())))
        delete own;
    // The edit is the new validator's parent and owns it.
    edit->setValidator(new FieldValidator(charCase, type, characters, edit));
    // For example, a 10-character text column gets a maximum length of 20.
    if (characters > 0)
        edit->setMaxLength(2 * characters); // UTF-16 units; the validator counts characters
    else if (const int length = def ? numberLength(*def) : 0)
        edit->setMaxLength(length);
    else
        edit->setMaxLength(32767);
}

void limitCellToField(QLineEdit* edit, const kv::db::FieldDef* def)
{
    limitToField(edit, def, CharCase::Normal);
    // Text fields and a null definition keep limitToField's rule unchanged.
    if (!def || (!kv::db::isNumericType(def->type) && def->type != FieldType::DateTime))
        return;
    // The typed validator that limitToField just installed is removed. The maximum length from
    // numberLength stays in place.
    delete edit->validator();
    // The length a number is typed as stays; any character but a control one.
    edit->setValidator(new FieldValidator(CharCase::Normal, FieldType::Text, 0, edit));
}

} // namespace kv::ui
