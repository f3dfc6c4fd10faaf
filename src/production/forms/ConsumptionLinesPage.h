#pragma once

#include "production/core/ConsumptionLines.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::calculation {
class CostTables;
}
namespace kv::ui {
class Form;
class ListTable;
} // namespace kv::ui

namespace kv::production {

// A line in progress that the order's save could not store: why, and the
// field to finish it in. No text when the reason was told already.
struct LinePending {
    QString message;
    QLineEdit* field = nullptr;
};

// The consumption lines of the order item being filled: their grid and the
// entry area where a line is added or changed, each line written at once.
class ConsumptionLinesPage : public QWidget {
    Q_OBJECT
public:
    ConsumptionLinesPage(kv::ui::Form& form, std::shared_ptr<kv::db::Connection> application,
                         const SelectedOrder& order, std::function<OrderFigures()> figures);
    ~ConsumptionLinesPage() override;

    // Reads the cost tables and the item's lines.
    void open();
    void focusGrid();
    // Every raw-material line recomputed with the order's current figures
    // and shown so; stored with the order row's save (storeRecalculation),
    // given up with it.
    void recalculate();
    // Inside the order row's save: the recalculation shown, stored.
    void storeRecalculation();
    bool lineInProgress() const { return m_mode != Mode::Browsing; }
    // Back to the grid; the line being added or changed is dropped.
    void cancelLine();
    // The line in progress checked and taken from its fields as the user
    // leaving its remaining fields would, nothing written; what stops it,
    // if anything. The order row's save then writes it (storeReadyLine),
    // in its own transaction, so that the line and the row go together.
    std::optional<LinePending> readyLine();
    // Inside the order row's save: the line readyLine took, written through
    // the lines' own insert or change.
    void storeReadyLine();
    // After the order row's save: the line written is one of the list.
    void lineStored();
    // After the field being typed refused to be left with a beep only: the
    // line in progress and the figure it lacks, to be said.
    std::optional<LinePending> unsaidRefusal() const;

private:
    enum class Mode { Browsing, Adding, Changing };

    QLineEdit* entryField(class QGridLayout* grid, int row, const QString& caption, const char* name, int characters);
    void reload(int detail = -1, QStringList* missing = nullptr);
    void showCurrent();
    void startAdding();
    void startChanging();
    void deleteLine();
    void enableEntry(bool machine, bool ink);
    void leaveType();
    void leaveCode();
    void leaveEntry();
    // Why a figure of the line is refused: empty text = a beep only.
    std::optional<QString> entryRefusal(const QLineEdit* edit) const;
    void takeSurface();
    void takeConsumption();
    std::optional<QString> takeMachineTime();
    LinePending pendingAt(QLineEdit* edit, const QString& refusal) const;
    void saveLine();
    const ConsumptionLine* currentLine() const;
    // The searches of the table type and of a code of the type's table, over
    // lists of their own (the shared datasets keep their statements).
    void searchType();
    void searchCode(bool alphabetic);

    kv::ui::Form& m_form;
    std::shared_ptr<kv::db::Connection> m_connection;
    kv::db::Connection& m_application;
    ConsumptionLines m_store;
    std::function<OrderFigures()> m_figures;
    std::unique_ptr<kv::calculation::CostTables> m_tables;
    std::vector<ConsumptionLine> m_rows;
    // The lines as stored when last read (the grid may show them
    // recalculated), and the one being changed as read: a change is written
    // only over the line as it was read.
    std::vector<ConsumptionLine> m_stored;
    ConsumptionLine m_read;
    Mode m_mode = Mode::Browsing;
    bool m_recalculated = false; // the lines shown recalculated, not yet stored
    ConsumptionLine m_line; // the line being added or changed
    // The percentage the line's consumption was last computed from.
    QString m_surfaceTaken;
    // The figure each of the line's figure fields takes.
    std::vector<std::pair<const QLineEdit*, LineFigure>> m_figureFields;
    kv::ui::ListTable* Grid_Consumos = nullptr;
    QLineEdit* Edit_TipoTab = nullptr;
    QLabel* Label_NomeTab = nullptr;
    QLineEdit* Edit_CodTab = nullptr;
    QLabel* Label_Design = nullptr;
    QLineEdit* Edit_NroPass = nullptr;
    QLineEdit* Edit_PrdHor = nullptr;
    QLineEdit* Edit_Acerto = nullptr;
    QLineEdit* Edit_SupImpress = nullptr;
    QLineEdit* Edit_Consumo = nullptr;
    QLineEdit* Edit_Entrada = nullptr;
    QPushButton* Btn_Ins = nullptr;
    QPushButton* Btn_Alt = nullptr;
    QPushButton* Btn_Eli = nullptr;
    QPushButton* Btn_C = nullptr;
};

} // namespace kv::production
