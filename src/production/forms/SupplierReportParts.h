#pragma once

#include "platform/report/Document.h"

#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace kv::report {
class Band;
class Report;
} // namespace kv::report
namespace kv::shell {
struct Letterhead;
}

namespace kv::production {

// What the supplier documents' prints share: a text in a drawn rectangle,
// and the eight letterhead lines at the top left of a page header.
void boxedText(kv::report::Band& band, const QString& text, const QRectF& rectMm, const QString& name = {},
               bool bold = false);
void addLetterheadLines(kv::report::Band& band);
// Opens the preview of a print and waits until it closes.
void previewPrint(kv::report::Document document, const QString& caption, QWidget* parent);

} // namespace kv::production
