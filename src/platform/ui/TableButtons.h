#pragma once

class QHBoxLayout;
class QWidget;

namespace kv::db {
class Dataset;
}

namespace kv::ui {

class DbNavigator;
class GlyphButton;

// The bar under the grid of a table form: the navigator over the
// table and the buttons Inserir, Cancelar, Eliminar, Imprimir and Terminar,
// the first four hidden until the user's rights show them.
struct TableButtons {
    TableButtons(QWidget* parent, kv::db::Dataset* dataset);

    QHBoxLayout* layout = nullptr;
    DbNavigator* BotNavig = nullptr;
    GlyphButton* BotInserir = nullptr;
    GlyphButton* BotCancelar = nullptr;
    GlyphButton* BotDelete = nullptr;
    GlyphButton* BotPrint = nullptr;
    GlyphButton* BitTerminar = nullptr;
};

} // namespace kv::ui
