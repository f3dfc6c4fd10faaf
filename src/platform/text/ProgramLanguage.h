#pragma once

#include <QLocale>
#include <QStringList>

namespace kv::text {

// The programs speak European Portuguese whatever the system's language (a
// fresh machine says C.UTF-8): their own texts, Qt's and the updater's.
class ProgramLanguage {
public:
    static QLocale locale() { return QLocale(QLocale::Portuguese, QLocale::Portugal); }

    // Every program's start, right after its application object: the default
    // locale (what widgets write numbers and dates with, and the language the
    // updater speaks) and Qt's own texts (QtTranslations). Returns the
    // catalogs installed, as QtTranslations::install.
    static QStringList install();
};

} // namespace kv::text
