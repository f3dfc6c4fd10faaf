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

} // namespace kv::text
