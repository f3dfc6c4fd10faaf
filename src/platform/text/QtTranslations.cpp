#include "platform/text/QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace kv::text {

namespace {

// Loads `catalog` for the nearest of `locales` and installs it; false when
// none of them has one.
bool installCatalog(const QString& catalog, const QList<QLocale>& locales, QStringList& installed,
                    const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath))
{
    for (const QLocale& locale : locales) {
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (!translator->load(locale, catalog, QStringLiteral("_"), folder))
            continue;
        installed.prepend(QFileInfo(translator->filePath()).fileName());
        QCoreApplication::installTranslator(translator.release());
        return true;
    }
    return false;
}

} // namespace

QStringList QtTranslations::install(const QLocale& locale)
{
    QStringList installed;
    if (!QCoreApplication::instance())
        return installed;
    // The language's other countries (Brazil's catalog for Portugal) where
    // the distribution has no catalog of the locale's own.
    QList<QLocale> base{locale};
    for (const QLocale& other : QLocale::matchingLocales(locale.language(), QLocale::AnyScript, QLocale::AnyTerritory))
        if (other.territory() != locale.territory() && other.territory() != QLocale::AnyTerritory)
            base << other;
    installCatalog(QStringLiteral("qtbase"), base, installed);
    installCatalog(QStringLiteral("qt"), {locale}, installed);
    // Installed last, so consulted first: the program's own wording of what
    // the distribution's catalogs say in Brazil's words or not at all.
    installCatalog(QStringLiteral("qtkv"), {locale}, installed, QStringLiteral(":/translations"));
    return installed;
}

} // namespace kv::text
