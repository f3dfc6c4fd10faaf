/*
 * Gives the quote calculation two lookups: which line types carry both sheet formats, and the
 * quote column that holds a cost class's total for one quantity.
 */
#include "calculation/Vocabulary.h"

namespace kv::calculation {

bool usesBothSheetFormats(TableType type)
{
    return type == TableType::Varnish || type == TableType::Glue || type == TableType::Board;
}

QString classTotalColumn(CostClass costClass, int quantity)
{
    QString prefix;
    switch (costClass) {
    // None has no total column, so the result is empty rather than a bare number.
    case CostClass::None: return {};
    case CostClass::RawMaterial: prefix = QStringLiteral("VALMP"); break;
    case CostClass::Labour: prefix = QStringLiteral("VALMO"); break;
    case CostClass::Subsidiary: prefix = QStringLiteral("VALPS"); break;
    case CostClass::Machines: prefix = QStringLiteral("VALCM"); break;
    case CostClass::Packaging: prefix = QStringLiteral("VALEM"); break;
    case CostClass::Subcontract: prefix = QStringLiteral("VALSUB"); break;
    case CostClass::Transport: prefix = QStringLiteral("VALTR"); break;
    }
    // The quantity is appended unchecked: Labour with 2 gives "VALMO2".
    return prefix + QString::number(quantity);
}

} // namespace kv::calculation
