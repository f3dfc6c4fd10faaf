#pragma once

#include <QString>

namespace kv::commercial {

// What the commercial files say when a field refuses what it holds, where
// the user is to put right: the same words in every form that checks the
// same thing.
QString yesOrNoMessage();
QString missingNameMessage();
QString unknownPostalCodeMessage();
QString unknownCommissionMessage();
QString unknownBankMessage();

} // namespace kv::commercial
