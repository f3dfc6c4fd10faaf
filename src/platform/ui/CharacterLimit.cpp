#include "platform/ui/CharacterLimit.h"

#include "platform/text/TextLength.h"
#include "platform/ui/BoundControl.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>

namespace kv::ui {

namespace {

// The one validator of a plain edit: keeps the typed text as every edit does
// and then asks the validator the edit had before (upper case, a pattern).
class TypedTextValidator : public QValidator {
public:
    TypedTextValidator(int characters, QValidator* inner, QObject* parent)
        : QValidator(parent), m_characters(characters), m_inner(inner)
    {
    }

    void setCharacters(int characters) { m_characters = characters; }

    State validate(QString& input, int& pos) const override
    {
        keepTypedText(input, pos, m_characters);
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }

    void fixup(QString& input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    int m_characters;
    QPointer<QValidator> m_inner;
};

bool startsSurrogatePair(const QString& text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate();
}

// QLineEdit's own "no limit".
constexpr int Unlimited = 32767;

} // namespace

void keepCharacters(QString& text, int& cursor, int characters)
{
    // Half a character (an edit that cut a pair at its length) is no character.
    for (qsizetype i = 0; i < text.size();) {
        if (startsSurrogatePair(text, i)) {
            i += 2;
        } else if (text.at(i).isSurrogate()) {
            text.remove(i, 1);
            if (cursor > i)
                --cursor;
        } else {
            ++i;
        }
    }
    int excess = kv::text::characterCount(text) - characters;
    // What was typed or pasted ends at the cursor: it gives way first.
    while (excess > 0 && cursor > 0) {
        const int width = cursor >= 2 && startsSurrogatePair(text, cursor - 2) ? 2 : 1;
        text.remove(cursor - width, width);
        cursor -= width;
        --excess;
    }
    while (excess > 0 && !text.isEmpty()) {
        text.chop(text.size() >= 2 && startsSurrogatePair(text, text.size() - 2) ? 2 : 1);
        --excess;
    }
    cursor = std::min<int>(cursor, int(text.size()));
}

void keepTypedText(QString& text, int& cursor, int characters)
{
    kv::text::dropControlCharacters(text, &cursor);
    keepCharacters(text, cursor, characters > 0 ? characters : Unlimited);
}

void limitCharacters(QLineEdit* edit, int characters)
{
    // A new max length sets the text again, and the cursor with it: a value
    // shown from its start must stay so.
    const int units = characters > 0 ? std::min(2 * characters, Unlimited) : Unlimited;
    if (edit->maxLength() != units) {
        const int cursor = edit->cursorPosition();
        edit->setMaxLength(units);
        edit->setCursorPosition(cursor);
    }
    if (auto* kept = dynamic_cast<TypedTextValidator*>(const_cast<QValidator*>(edit->validator()))) {
        kept->setCharacters(characters);
        return;
    }
    edit->setValidator(new TypedTextValidator(characters, const_cast<QValidator*>(edit->validator()), edit));
}

void limitEdits(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // A spin box's edit is its box's to judge.
        if (dynamic_cast<BoundControl*>(edit) || dynamic_cast<const TypedTextValidator*>(edit->validator())
            || !edit->inputMask().isEmpty() || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        limitCharacters(edit, edit->maxLength() < Unlimited ? edit->maxLength() : 0);
    }
}

} // namespace kv::ui
