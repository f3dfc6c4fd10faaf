/*
 * While alive, takes every file URL passed to QDesktopServices::openUrl and records it in opened.
 */
#include "support/DocumentViewer.h"

#include <QDesktopServices>

namespace kv::test {

DocumentViewer::DocumentViewer() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }

DocumentViewer::~DocumentViewer() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

void DocumentViewer::open(const QUrl& url) { opened << url; }

} // namespace kv::test
