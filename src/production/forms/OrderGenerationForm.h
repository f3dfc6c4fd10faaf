#pragma once

#include "platform/db/TwoDatabaseWork.h"
#include "platform/ui/Form.h"
#include "production/core/OrderGeneration.h"
#include "shell/FormContext.h"

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;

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
class DbNavigator;
class RangeLimitsBlock;
class GlyphButton;
} // namespace kv::ui

namespace kv::production {

// "Geração de Ordens de Fabrico": lists the open customer-order lines of
// approved quotes within the limits, builds the user's work list from them,
// and generates the production orders of the lines ticked (both models)
// through the generation core.
class OrderGenerationForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    OrderGenerationForm(kv::shell::FormContext& context, kv::db::TwoDatabaseWork work, QWidget* parent = nullptr);
    ~OrderGenerationForm() override;

protected:
    bool event(QEvent* event) override;
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    void listLines();
    void closeLines(); // entering the first customer field
    void showWorkArea(bool shown);
    void prepareWorkList();
    void createOrders();
    void showCurrent(kv::db::Dataset* rows);
    GenerationLimits limits() const;
    OrderGeneration& generation();

    kv::shell::FormContext& m_context;
    kv::db::TwoDatabaseWork m_work;
    std::unique_ptr<kv::customers::SelectionLookups> m_lookups;
    std::unique_ptr<kv::notify::MessageSink> m_sink;
    std::unique_ptr<OrderGeneration> m_generation;
    std::unique_ptr<kv::db::Dataset> m_lines; // ENCCLIDET
    std::unique_ptr<kv::db::Dataset> m_workList; // TEMPENCCLIDET
    QString m_pictureFolder;

    kv::ui::RangeLimitsBlock* m_limits = nullptr;
    kv::ui::DbGrid* DBGrid1 = nullptr;
    kv::ui::DbGrid* DBGrid2 = nullptr;
    kv::ui::DbNavigator* BotNavig = nullptr;
    QLabel* LabelEncomendas = nullptr;
    QLabel* LabelOfs = nullptr;
    QLabel* NomeCliente = nullptr;
    QCheckBox* ChkFoto = nullptr;
    kv::imaging::PictureBox* Foto = nullptr;
    QWidget* m_workArea = nullptr;
    kv::ui::GlyphButton* BitIniciar = nullptr;
    kv::ui::GlyphButton* BitCriar = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QProgressBar* Gauge2 = nullptr;
};

} // namespace kv::production
