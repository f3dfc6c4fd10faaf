#pragma once

#include "platform/ui/GridColumn.h"
#include "platform/ui/LookupDialog.h"

#include <QString>
#include <vector>

class QWidget;

namespace kv::db {
class Dataset;
}

namespace kv::ui {

// Shows the lookup dialog "Localizar" over `list`. True when the user chose
// a row with OK: the list stands on it and the caller takes it. On Cancel the
// list is back where it was and the caller changes nothing. A field offers it
// through addFieldAction ("Procura Numérica" on Insert).
[[nodiscard]] bool runLookup(kv::db::Dataset& list, std::vector<GridColumn> columns, QWidget* parent);

// Lookup key hints of the status bar.
QString numericAlphabeticHint(); // "Teclas <Insert> - Procura Numérica <Ctrl-Insert> Procura Alfabética"

} // namespace kv::ui
