#pragma once

#include "platform/report/Document.h"
#include "platform/ui/Form.h"
#include "production/core/CustomerStockMap.h"
#include "shell/FormContext.h"

#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace kv::db {
class Dataset;
}
namespace kv::imaging {
class PictureBox;
}
namespace kv::customers {
class SelectionLookups;
}
namespace kv::ui {
class DbGrid;
class RangeLimitsBlock;
class GlyphButton;
} // namespace kv::ui

namespace kv::production {

// "Mapa de Existências por Cliente": the customer articles of the technical
// sheets within the limits, with the finished-product and raw-material stock
// and what the customer ordered, shown per customer (the current article's
// first picture beside) and printed through TORCFPR110.
class CustomerStockMapForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    explicit CustomerStockMapForm(kv::shell::FormContext& context, QWidget* parent = nullptr);
    ~CustomerStockMapForm() override;

    // Both rebuild the map from the fields as they stand, so the figures
    // match the limits printed above them.
    void previewMap();
    void printMap();
    // The report of the map just rebuilt; nothing when the limits are refused.
    std::optional<kv::report::Document> render();

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    std::optional<StockMapLimits> fieldLimits();
    void rebuildMap();
    void applyCustomerPattern(QLineEdit* field);
    void showArticlePicture();

    kv::shell::FormContext& m_context;
    std::unique_ptr<kv::customers::SelectionLookups> m_lookups;
    std::unique_ptr<kv::db::Dataset> m_customers; // WORKRELCLI
    std::unique_ptr<kv::db::Dataset> m_articles; // WORKRELCXA of the current customer
    bool m_activated = false;
    QString m_pathFoto;
    kv::ui::RangeLimitsBlock* m_limits = nullptr;
    QLineEdit* Edit_Design = nullptr;
    QLineEdit* Edit_NomeCli = nullptr;
    kv::ui::DbGrid* DBGrid1 = nullptr;
    kv::ui::DbGrid* DBGrid2 = nullptr;
    kv::imaging::PictureBox* ML1 = nullptr;
    QCheckBox* CheckImpressora = nullptr;
    kv::ui::GlyphButton* BitPreview = nullptr;
    kv::ui::GlyphButton* BitPrint = nullptr;
};

} // namespace kv::production
