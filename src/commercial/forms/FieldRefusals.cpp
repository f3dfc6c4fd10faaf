/*
 * Returns the fixed refusal messages the commercial forms show when a field holds a value that
 * must be put right, so every form that checks the same thing uses the same words.
 */
#include "commercial/forms/FieldRefusals.h"

namespace kv::commercial {

QString yesOrNoMessage() { return QString::fromUtf8("Digite [S]im ou [N]ão !!!"); }

QString missingNameMessage() { return QStringLiteral("Insira o Nome !!!"); }

QString unknownPostalCodeMessage() { return QStringLiteral("Código Postal Inexistente !!!"); }

QString unknownCommissionMessage() { return QString::fromUtf8("Código de Comissão Inexistente !!!"); }

QString unknownBankMessage() { return QStringLiteral("Banco Inexistente !!!"); }

} // namespace kv::commercial
