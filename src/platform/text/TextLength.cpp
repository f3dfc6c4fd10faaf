#include "platform/text/TextLength.h"

namespace kv::text {

namespace {

bool startsCodePointPair(const QString& text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate();
}

} // namespace

int characterCount(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (startsCodePointPair(text, i))
            ++i;
    return count;
}

QString leftCharacters(const QString& text, int characters)
{
    qsizetype end = 0;
    for (int count = 0; end < text.size() && count < characters; ++count)
        end += startsCodePointPair(text, end) ? 2 : 1;
    return text.left(end);
}

QString quotedText(const QString& text)
{
    QString shown = characterCount(text) <= MaxQuotedCharacters
                        ? text
                        : leftCharacters(text, MaxQuotedCharacters - 3) + QStringLiteral("...");
    for (QChar& c : shown)
        if (isControlCharacter(c))
            c = u' ';
    return shown;
}

bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool dropControlCharacters(QString& text, int* cursor)
{
    bool dropped = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (!isControlCharacter(c)) {
            ++i;
            continue;
        }
        text.remove(i, 1);
        if (cursor && *cursor > i)
            --*cursor;
        dropped = true;
    }
    return dropped;
}

} // namespace kv::text
