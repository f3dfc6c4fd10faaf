#pragma once

#include "platform/ui/Form.h"
#include "shell/AccessRights.h"

#include <QString>
#include <map>
#include <memory>

class QLineEdit;
class QProgressBar;

namespace kv::db {
class Dataset;
}
namespace kv::customers {
class SelectionLookups;
}
namespace kv::shell {
class FormContext;
}
namespace kv::ui {
class DbGrid;
class DbNavigator;
class FormRegistry;
class RangeLimitsBlock;
} // namespace kv::ui

namespace kv::production {

struct ClosingLimits;
enum class ClosingModel;

// "Fecho de Ordens de Fabrico": the planner lists the open orders, ticks
// those produced and types the produced quantities; the confirmation checks
// them, posts the stock movements into one document and closes the orders.
// Run as TORCF107 for model "T" (`ORDFABRICO`: consumptions worked out from
// the sheet count, the finished goods entered) and as TORCF108 for the other
// models (`ORDFABDET`: partial closings, consumptions typed per board line in
// a second grid).
class OrderClosingForm : public kv::ui::Form {
    Q_OBJECT
public:
    OrderClosingForm(ClosingModel model, kv::shell::FormContext& context, QWidget* parent = nullptr);
    ~OrderClosingForm() override;

    void saveRecord();
    void cancelEdit();

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;
    // Return in the consumption grid confirms the line typed.
    bool handleFormKey(QKeyEvent* event) override;

private:
    void buildLimits();
    void keepWithinCalendar(); // the default delivery dates, at opening
    ClosingLimits currentLimits() const;
    void rebuildOrders();
    void openLines();
    // F1: the consumption grid of the current order.
    void registerConsumption();
    // Insert in the consumption grid: its typed quantities are kept.
    void confirmConsumption();
    // F7 in the consumption grid: what was typed since the last keeping is
    // given up and the focus returns to the order grid.
    void cancelConsumption();
    // Return in the consumption grid: the quantities kept, on to the next
    // line, from the last one back to the order grid.
    void confirmLine();
    // The order rows' typed values written to the work table; when they
    // cannot be (told), the rows show what is stored again.
    void keepOrders();
    // The consumption lines' typed quantities (the cell being typed into
    // included) written to the work table; false, with the message shown,
    // when they could not be.
    bool keepLines();
    bool inConsumptionGrid() const;
    void showErrors();
    // The pass and order a long run is at, in the first status panel.
    void showWorking(const QString& pass, int order);
    bool wholeOrders() const;
    // Passes 1 and 2 of the confirmation; false (with the messages shown)
    // when the run must stop.
    bool checkBeforePosting();

    ClosingModel m_model;
    kv::shell::FormContext& m_context;
    bool m_activated = false;
    kv::shell::Rights m_rights;
    std::unique_ptr<kv::customers::SelectionLookups> m_lookups;
    std::unique_ptr<kv::db::Dataset> m_orders;
    std::unique_ptr<kv::db::Dataset> m_lines;
    std::unique_ptr<kv::db::Dataset> m_errors;
    kv::ui::RangeLimitsBlock* m_limits = nullptr;
    QLineEdit* Edit_Data = nullptr;
    kv::ui::DbGrid* DbGrid1 = nullptr;
    kv::ui::DbGrid* DBGrid2 = nullptr;
    kv::ui::DbGrid* DBGrid3 = nullptr;
    kv::ui::DbNavigator* BotNavig = nullptr;
    QProgressBar* Gauge1 = nullptr;
};

} // namespace kv::production
