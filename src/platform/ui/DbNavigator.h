#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QToolButton;

namespace kv::db {
class Dataset;
}

namespace kv::ui {

// First, prior, next and last row of a dataset. Its buttons take no focus,
// so using them never runs a field's exit check; they are off where the move
// is impossible. Buttons "First", "Prior", "Next", "Last".
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Move { First, Prior, Next, Last };

    explicit DbNavigator(QWidget* parent = nullptr);

    void setDataset(kv::db::Dataset* dataset);
    // Over a list that is no dataset of its own (rows read a window at a
    // time, the lines of a table): `move` makes each move; `atEnds` tells
    // whether the list stands at its first and at its last row, for the
    // buttons off where no move is possible (all on without it). The list
    // calls `refresh` when its row changes.
    void setMoves(std::function<void(Move)> move, std::function<std::pair<bool, bool>()> atEnds = {});
    void refresh() { updateButtons(); }

    QToolButton* button(const QString& name) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& hint, int arrow);
    void move(int which);
    void updateButtons();

    QPointer<kv::db::Dataset> m_dataset;
    std::function<void(Move)> m_move;
    std::function<std::pair<bool, bool>()> m_atEnds;
    QToolButton* m_first;
    QToolButton* m_prior;
    QToolButton* m_next;
    QToolButton* m_last;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kv::ui
