/*
 * Fills a table form's button bar: a ButtonBar over the parent lays out the navigator, bound to
 * the given dataset, to one side and the five buttons in order, and the struct keeps their
 * pointers and the bar's layout for the form to connect.
 */
#include "platform/ui/TableButtons.h"

#include "platform/db/Dataset.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GlyphButton.h"

#include <QHBoxLayout>

namespace kv::ui {

TableButtons::TableButtons(QWidget* parent, kv::db::Dataset* dataset)
{
    ButtonBar bar(parent);
    layout = bar.layout();
    BotNavig = new DbNavigator(parent);
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    BotNavig->setDataset(dataset);
    bar.addAside(BotNavig);
    BotInserir = bar.add(QStringLiteral("BotInserir"), QStringLiteral("&Inserir"));
    BotCancelar = bar.add(QStringLiteral("BotCancelar"), QStringLiteral("&Cancelar"));
    BotDelete = bar.add(QStringLiteral("BotDelete"), QStringLiteral("&Eliminar"));
    BotPrint = bar.add(QStringLiteral("BotPrint"), QStringLiteral("Im&primir"));
    BitTerminar = bar.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    // Only Terminar starts visible; the other four stay hidden until something holding the struct
    // shows them.
    for (GlyphButton* b : {BotInserir, BotCancelar, BotDelete, BotPrint})
        b->setVisible(false);
}

} // namespace kv::ui
