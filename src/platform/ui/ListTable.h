#pragma once

#include "platform/ui/GridLook.h"

#include <QList>
#include <QStringList>
#include <QTableWidget>
#include <vector>

namespace kv::ui {

// A read-only list of rows a form computes rather than reads from a
// dataset, looking as the grids over datasets (DbGrid) do: one line of their
// height per row, the whole row selected, no line numbers, numbers to the
// right and texts to the left, each column as wide as its declaration and
// its values where the list has room, the width left over to the
// description column.
class ListTable : public QTableWidget {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int characters = 10; // the declared width
        bool number = false; // right-aligned
    };

    ListTable(const QString& name, std::vector<Column> columns, QWidget* parent = nullptr);

    // Every row's texts, one a column, in place of the rows shown.
    void setRows(const QList<QStringList>& rows);

    // A line said in grey in the middle of the list while it has no rows
    // ("Sem vendas."), so that an empty list reads as nothing to show rather
    // than a fault. None unless set.
    void setEmptyText(const QString& text);

protected:
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The declared and title widths, which depend on the font, and the
    // values' widths.
    void measure();
    void fitColumns();

    std::vector<Column> m_columns;
    std::vector<ColumnMeasure> m_measures;
    bool m_fitting = false;
    QString m_emptyText;
};

} // namespace kv::ui
