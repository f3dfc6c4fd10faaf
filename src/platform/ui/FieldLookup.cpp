/*
 * Runs the modal lookup dialog and gives the status bar the hint for its Insert and Ctrl-Insert
 * keys.
 */
#include "platform/ui/FieldLookup.h"

namespace kv::ui {

bool runLookup(kv::db::Dataset& list, std::vector<GridColumn> columns, QWidget* parent)
{
    LookupDialog dialog(list, std::move(columns), parent);
    return dialog.exec() == QDialog::Accepted;
}

QString numericAlphabeticHint()
{
    return QStringLiteral("Teclas <Insert> - Procura Numérica <Ctrl-Insert> Procura Alfabética");
}

} // namespace kv::ui
