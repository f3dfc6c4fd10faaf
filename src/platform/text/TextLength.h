#pragma once

#include <QString>

namespace kv::text {

// Lengths of text as the columns count them: characters (code points), never
// UTF-16 units; a character outside the basic plane (an emoji) is one
// character, kept whole or not at all.
int characterCount(const QString& text);
// The first `characters` characters of `text`.
QString leftCharacters(const QString& text, int characters);

} // namespace kv::text
