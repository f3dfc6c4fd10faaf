#pragma once

#include <QAnyStringView>
#include <QString>
#include <QVariant>
#include <functional>

namespace kv::ui {

// A column of a grid or of a lookup list over a dataset.
struct GridColumn {
    QString field;
    QString title; // "" shows the field name
    int width = 0; // in characters; 0 takes the column size (at most 40) or 10
    // The text of a value; by default numbers and dates in Portuguese text.
    std::function<QString(const QVariant&)> format;
    // A check box the user may tick: ticked for "S", empty for anything else;
    // a tick writes "S", clearing it "N". The grid's other columns stay read-only.
    bool checkBox = false;
    // Where the text stands in the cell; by default numbers right, texts left.
    Qt::Alignment alignment = {};
    // A column typed into that holds no negative value (a quantity, a price):
    // "-3" is refused as a figure too large for it is.
    bool notNegative = false;
};

// Where a form makes its columns: `field` under `title` (UTF-8 text, empty for
// the field name), `width` characters wide, shown through `format` when given.
inline GridColumn gridColumn(QAnyStringView field, QAnyStringView title, int width = 0,
                             std::function<QString(const QVariant&)> format = {})
{
    return GridColumn{field.toString(), title.toString(), width, std::move(format), false, {}, false};
}

// A column typed into that takes no negative value.
inline GridColumn notNegative(GridColumn column)
{
    column.notNegative = true;
    return column;
}

// A column of check boxes the user may tick.
inline GridColumn tickColumn(QAnyStringView field, QAnyStringView title, int width)
{
    GridColumn column = gridColumn(field, title, width);
    column.checkBox = true;
    return column;
}

} // namespace kv::ui
