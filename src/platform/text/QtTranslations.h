#pragma once

#include <QLocale>
#include <QStringList>

namespace kv::text {

// Qt's own texts (the standard buttons "OK"/"Cancel", the file, print and
// message dialogs) in the program's language, Portuguese (Portugal), from the
// catalogs the distribution installs with Qt. Each program calls it once,
// after creating its application object.
class QtTranslations {
public:
    // Installs into the running application, for `locale`: the catalogs of
    // Qt's base module for its language (Brazil's where the distribution has
    // no other), and over them the older all-in-one catalog of its country,
    // whose wording wins where it has the text (its standard buttons are
    // missing, hence the base module's), and over both the program's own
    // catalog (`qtkv`, built in: the file and print dialogs' texts those two
    // word in Brazil's Portuguese or leave in English). Returns the catalogs
    // installed, the last one first consulted; empty where none is installed.
    static QStringList install(const QLocale& locale = QLocale(QLocale::Portuguese, QLocale::Portugal));
};

} // namespace kv::text
