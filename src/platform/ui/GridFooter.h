#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace kv::ui {

class DbGrid;

// The line under a grid whose boxes stand under the grid's columns, each as
// wide as its column, and follow them as the columns are sized or the grid
// scrolled sideways: a total reads under the amounts it adds up. A caption
// ends just before the first box; a lead (the navigator) keeps the left edge.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DbGrid* grid, QWidget* parent = nullptr);

    void setLead(QWidget* lead);
    void setCaption(QWidget* caption);
    // `box` under the column of `field`.
    void addUnder(const QString& field, QWidget* box);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        QString field;
        QWidget* widget;
    };
    void place();

    QPointer<DbGrid> m_grid;
    QWidget* m_lead = nullptr;
    QWidget* m_caption = nullptr;
    std::vector<Box> m_boxes;
};

} // namespace kv::ui
