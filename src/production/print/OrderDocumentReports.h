#pragma once

#include "production/core/OrderDocuments.h"

#include "platform/report/Document.h"
#include "platform/report/ReportKey.h"

#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace kv::report {
class Report;
class ReportContext;
class ReportRegistry;
} // namespace kv::report

namespace kv::production {

// What every production-order document prints besides its rows.
struct DocumentLook {
    QString company; // "Empresa : " EMPNOM
    QString makerLine; // WRodape
    QString logoFile; // the company logo, local path; empty or missing: no logo
};

// The four shop-floor documents of an ORDFABDET queue, one preview with the
// pages numbered through it: the production order (one per queue row,
// TORCFPR102MICRO), the cutting requisition (TORCFPR102CORTE), the
// inspection and test record (TORCFPR102REGISTO) and the label
// (TORCFPR102ETIQ), the last three one per order item. Their input: the
// `OrderDocumentsPrint`.
struct OrderDocumentsPrint {
    const OrderDocumentData& data;
    const DocumentLook& look;
};

class OrderDocumentReports {
public:
    static const QString kTitle; // "Emissão de Ordens de Fabrico"
    static const QStringList& reportClasses();
    static const std::vector<kv::report::ReportKey<OrderDocumentsPrint>>& keys();

    // One of the four documents, by its class.
    static std::shared_ptr<kv::report::Report> build(const QString& reportClass, const OrderDocumentsPrint& print);
    // The four documents of the registry in one job, numbered through it.
    static kv::report::Document render(const OrderDocumentsPrint& print);
    // Opens their preview (maximised, page width) and waits until it closes.
    static void preview(const OrderDocumentsPrint& print, QWidget* parent);

private:
    struct Parts;
};

// The model-"T" production order (TORCFPR106CONT): two pages per queue row,
// headed " 1 " and " 2". Its input: the `ModelTPrint`.
struct ModelTPrint {
    const DocumentRows& rows;
    const DocumentLook& look;
};

class ModelTDocumentReport {
public:
    static const kv::report::ReportKey<ModelTPrint> kKey; // "TORCFPR106CONT"

    static std::shared_ptr<kv::report::Report> build(const ModelTPrint& print, const kv::report::ReportContext&);

private:
    struct Parts;
};

// The production-order documents by class in the registry.
void registerOrderDocumentReports(kv::report::ReportRegistry& reports);

} // namespace kv::production
