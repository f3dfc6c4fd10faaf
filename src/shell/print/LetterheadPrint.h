#pragma once

#include "shell/Letterhead.h"

namespace kv::report {
class Report;
}

namespace kv::shell {

// Dresses the eight letterhead items (QRLogoDes1..8) of a report from the
// year's row: font, known colour, size (0: the default size) and a valid
// pair of style flags; an unknown colour or flag pair keeps the item's look.
// The text is the stored line, unchanged.
void dressLetterhead(kv::report::Report& report, const Letterhead& letterhead);

} // namespace kv::shell
