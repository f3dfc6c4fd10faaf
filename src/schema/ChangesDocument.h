#pragma once

#include <QString>
#include <QStringList>

namespace kv::schema {

// The document of this version's changes, "Kavorimetas.pdf", which the main
// program's "Informação s/ últimas alterações" opens from the installation's
// Pdf folder. A demo installation carries it.
class ChangesDocument {
public:
    static QString fileName() { return QStringLiteral("Kavorimetas.pdf"); }
    // The version the document describes: the one the definition's last
    // version step reaches, which is the program's (a test keeps them one).
    static QString version();
    // Its lines, title first.
    static QStringList lines();
    // Writes it into `folder` unless a file of its name is there already.
    // False when it could not be written.
    static bool write(const QString& folder);
};

} // namespace kv::schema
