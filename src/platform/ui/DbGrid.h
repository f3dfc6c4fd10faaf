#pragma once

#include "platform/ui/GridColumn.h"

#include <QPointer>
#include <QTableView>
#include <vector>

namespace kv::db {
class Dataset;
}

namespace kv::ui {

class DatasetModel;

// The grid over a dataset: one line per row, titles and column lines, the
// whole row selected; each column as wide as its declaration and, where the
// grid has room, as its widest value, the width left over going to the
// description column (the widest text column, else the last), which is also
// the one to give up room where the grid has too little for every value; read-only but for check-box columns
// (GridColumn::checkBox), whose tick (mouse or space bar) writes "S" or "N" into the row, and the columns typed into
// (setEditableFields). The grid's current line and the dataset's current row move together both ways. Tab leaves the
// grid; the form's enter and exit handlers of the grid run as for any field. A click or key that would move to
// another row while the form holds the focus elsewhere (a field's check refused it being left, or the grid's entry
// refused to save the row) moves nothing: the row being edited stays current, unposted, with what was typed.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    void setDataset(kv::db::Dataset* dataset, std::vector<GridColumn> columns = {});
    kv::db::Dataset* dataset() const;
    // The fields whose cells the user types into.
    void setEditableFields(const QStringList& fields);
    DatasetModel* datasetModel() const { return m_model; }
    // The cell being typed into, if any, written into its row (as leaving
    // the cell does) and closed; false when the row refused the text.
    bool commitEdit();
    // The cell being typed into, if any, closed without writing it.
    void discardEdit();
    // Puts the current line's cursor on the column of `field`.
    void setCurrentField(const QString& field);
    // The column showing `field` (case-insensitive); -1 when none does.
    int columnOf(const QString& field) const;

    int rowCount() const;
    // Lines the grid asks room for: more where the form's data is, fewer
    // for a short list beside it.
    void setLines(int lines);
    QString cellText(int row, int column) const;

    // Pixels of a column `characters` wide in the grid's font.
    int charactersWidth(int characters) const;
    // Pixels a cell needs to show `text` whole, margins and column line included.
    int textWidth(const QString& text) const;

    // Every column at its width and as wide as its widest value, within the
    // screen, and eight lines (or as many as setLines asked); at the least
    // three lines and as much width as a form usually has.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void rowActivated(int row); // a line double-clicked
    // A cell's editor closed (written, or its typing given up): the form's
    // rule for leaving that column runs. A refused text closes nothing.
    void cellLeft(int column);

protected Q_SLOTS:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The form is sending the focus back to what refused the gesture that reached the grid.
    bool rowChangeRefused() const;
    void followDataset();
    void applyWidths();
    void measureRows(int first, int last);
    void fitColumns();

    DatasetModel* m_model;
    // The editor being written, and the one whose text the row refused.
    QPointer<QWidget> m_writing;
    QPointer<QWidget> m_refused;
    // The editor whose refusal `commitEdit` told as the focus left it: the
    // delegate's own write on that same focus change is not told again.
    QPointer<QWidget> m_told;
    bool m_following = false;
    bool m_fitting = false;
    // Per column: the width its declaration gives (never less than its
    // title, nor than a whole date), its title's, and its widest value's.
    std::vector<int> m_declared;
    int m_lines = 8;
    std::vector<int> m_title;
    std::vector<int> m_content;
};

} // namespace kv::ui
