#pragma once

#include <utility>
#include <vector>

namespace kv::test {

// Values typed into a form's fields, in the order the form asks them:
// (field's object name, text typed; empty leaves the field empty).
using FieldValues = std::vector<std::pair<const char*, const char*>>;

// The quote worksheet's production page (TORCF002) as the demo's quote 1 has
// it: 4 units on a 100 x 70 sheet of board 6, four colours on 60 % of the
// sheet, no relief, a normal finish, every machine grade 1, counter-gluing
// type 1 (which goes on to the quantities page).
const FieldValues& demoProductionPage();

} // namespace kv::test
