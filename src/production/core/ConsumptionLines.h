#pragma once

#include "production/core/SelectedOrder.h"

#include <QDate>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace kv::db {
class Connection;
}
namespace kv::calculation {
class CostTables;
struct MachineRow;
} // namespace kv::calculation

namespace kv::production {

// One planned consumption line of an order item (ORCCONSUMOS).
struct ConsumptionLine {
    int detail = 0;
    int tableType = 0;
    int code = 0;
    QString designation;
    QString unit;
    QString costClass;
    QVariant approvedQuantity; // QTDAPROV
    int passes = 0;
    double perHour = 0; // PRDHOR
    double makeReady = 0; // ACERTO, hours
    double consumption = 0;
    double surface = 0; // SUPIMPRESS, percent
    QVariant deliveryDate; // DATAENT
    QString article;
    int entry = 1; // ENTRADA
};

// The figures of a line typed into fields of their own.
enum class LineFigure { Passes, PerHour, MakeReady, Surface, Consumption, Entry };

// The order's own figures every consumption is computed with.
struct OrderFigures {
    double sheetArea = 0; // m², both formats
    double sheets = 0; // NPLANOS
    double quantity = 0; // QUANTFINAL
    QString quoteUnit; // "M" or "U"
    double windowWeight = 0; // PESOJANELAS of the quote row
    int glueKind = 0; // C_COLTIPO of the quote row
    QDate delivery; // DATAENT of the order row
};

// A line's consumption from its cost table: the table row's designation,
// cost class and stock article, or the message of a code the table lacks.
struct LineCalculation {
    bool found = true;
    QString message; // the code is missing (empty for finishes)
    QString designation;
    QString costClass;
    QString article;
    double consumption = 0;
};

// The planned consumption lines of one order item: read, added, changed,
// deleted and recomputed by the key of the order's year, number, sub-quote
// and slot, each change in one transaction.
class ConsumptionLines {
public:
    ConsumptionLines(kv::db::Connection& application, SelectedOrder order);

    // The item's lines by table type, order of entry and line number.
    std::vector<ConsumptionLine> read() const;
    // The number a new line takes: the highest of the item plus 1.
    int nextDetail() const;

    // The consumption of a line of a table type and code (types 2 to 8 and
    // 10; any other type is not looked up and gives 0). A glue line that
    // follows the machine laying it (`before`: that line's type and code)
    // takes the machine's rate, as the quote priced it.
    static LineCalculation calculate(const kv::calculation::CostTables& tables, int tableType, int code, double surface,
                                     const OrderFigures& order, std::pair<int, int> before = {0, 0});
    // The name of a table type (TIPOTAB); nothing for a type the table lacks.
    static std::optional<QString> tableTypeName(kv::db::Connection& application, qint64 tableType);
    // The table types' look-up list, by code.
    static QString tableTypesSql();
    // Machine time as hours.minutes: (running + make-ready minutes) x passes.
    static double machineTime(const kv::calculation::MachineRow& machine, const OrderFigures& order, int passes,
                              double perHour, double makeReady);

    // The caption of a figure's field, which its refusals name.
    static QString figureCaption(LineFigure figure);
    // Why the text typed for a figure is refused, naming its caption: not a
    // number, below 0, passes or an entry order not whole. An empty message
    // is refused with a beep only: a machine's figure left empty (the other
    // lines take an empty figure as 0) or a machine's production per hour
    // of 0, which leaves it no running time. Nothing when it stands.
    static std::optional<QString> figureRefusal(LineFigure figure, const QString& text);
    // Why a line may not be stored: its figures judged as figureRefusal
    // judges them typed (a machine line's own figures only on a machine
    // line), always with a message. Nothing when it may.
    static std::optional<QString> lineRefusal(const ConsumptionLine& line);

    // A new line of the item: numbered in the same transaction, with the
    // order's quantity and delivery date; returns its number. A line
    // lineRefusal refuses is not stored (DbError ValueRange, its message).
    int insert(ConsumptionLine line, const OrderFigures& order);
    // A changed line written over the line as `read`: refused (DbError
    // Changed, naming what was stored there) when another workstation
    // changed it meanwhile, and NotFound when it deleted it; refused as
    // insert refuses a line lineRefusal refuses.
    void update(const ConsumptionLine& read, const ConsumptionLine& line);
    void remove(int detail);

    // Every "MP" line of `lines` recomputed from its table with the order's
    // figures, nothing written; the messages of codes no longer in their
    // tables added to `messages` where given.
    std::vector<ConsumptionLine> recalculated(std::vector<ConsumptionLine> lines,
                                              const kv::calculation::CostTables& tables, const OrderFigures& order,
                                              QStringList* messages = nullptr) const;
    // The item's lines recalculated and stored in one transaction (or in
    // the caller's, the order row's save); the messages of missing codes.
    QStringList recalculate(const kv::calculation::CostTables& tables, const OrderFigures& order);

private:
    kv::db::Connection& m_application;
    SelectedOrder m_order;
};

} // namespace kv::production
