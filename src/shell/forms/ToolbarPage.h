#pragma once

#include "shell/forms/PageBackdrop.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace kv::shell {

// One page of the main window's toolbar: its heading, its tiles in one
// block in the middle, and the page's drawing in the room the block leaves
// under it, never under the heading or a tile.
class ToolbarPage : public QWidget {
    Q_OBJECT
public:
    ToolbarPage(const QString& heading, PageBackdrop backdrop, QWidget* parent = nullptr);

    // Puts a tile at its place in the block, `perRow` to a row.
    void addTile(QWidget* tile, int perRow);
    QLabel* heading() const { return m_heading; }
    // Where the drawing goes: under the tile block and over the page's foot,
    // empty when the block leaves no room worth a drawing.
    QRect pictureArea() const;

Q_SIGNALS:
    // The page is shown for the first time: what it shows may be drawn now.
    void firstShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    PageBackdrop m_backdrop;
    QLabel* m_heading = nullptr;
    QGridLayout* m_tiles = nullptr;
    QList<QWidget*> m_tileWidgets;
    bool m_shown = false;
};

} // namespace kv::shell
