#include "platform/text/ProgramLanguage.h"

#include "platform/text/QtTranslations.h"

namespace kv::text {

QStringList ProgramLanguage::install()
{
    QLocale::setDefault(locale());
    return QtTranslations::install(locale());
}

} // namespace kv::text
