#pragma once

#include <QString>

namespace kv::text {

// Lengths of text as the columns count them: characters (code points), never
// UTF-16 units; a character outside the basic plane (an emoji) is one
// character, kept whole or not at all.
int characterCount(const QString& text);
// The first `characters` characters of `text`.
QString leftCharacters(const QString& text, int characters);

// The most characters of a typed text a message quotes.
inline constexpr int MaxQuotedCharacters = 40;
// A typed text as a message quotes it: at most MaxQuotedCharacters
// characters ("..." closing a longer one), control characters shown as
// spaces. Every message that repeats what was typed goes through it.
QString quotedText(const QString& text);

// A control character (C0, DEL or C1): no column of one line stores one, and
// an engine may cut the text at a NUL.
bool isControlCharacter(QChar c);
// Takes the control characters out of `text`, the tab and line breaks too;
// `cursor`, a position in `text`, stays on the same character. True when one
// was taken out.
bool dropControlCharacters(QString& text, int* cursor = nullptr);

} // namespace kv::text
