#include "platform/ui/CharacterLimit.h"

#include "platform/text/TextLength.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace kv::ui {

namespace {

class CharacterLimitValidator : public QValidator {
public:
    CharacterLimitValidator(int characters, QObject* parent) : QValidator(parent), m_characters(characters) {}

    State validate(QString& input, int& pos) const override
    {
        keepCharacters(input, pos, m_characters);
        return Acceptable;
    }

private:
    int m_characters;
};

bool startsSurrogatePair(const QString& text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate();
}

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

void limitCharacters(QLineEdit* edit, int characters)
{
    edit->setMaxLength(2 * characters);
    edit->setValidator(new CharacterLimitValidator(characters, edit));
}

} // namespace kv::ui
