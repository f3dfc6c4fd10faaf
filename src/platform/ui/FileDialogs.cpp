#include "platform/ui/FileDialogs.h"

#include "platform/text/ProgramLanguage.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace kv::ui {

namespace {

// The file system model's "Date Modified" column.
constexpr int DateColumn = 3;

class PortugueseDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == DateColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return kv::text::ProgramLanguage::locale().toString(files->lastModified(mapToSource(index)),
                                                                    QStringLiteral("dd/MM/yyyy HH:mm"));
        return QIdentityProxyModel::data(index, role);
    }
};

// The side bar as wide as its longest place, where Qt gives it a fixed
// share that cuts "Computador" short.
void widenSideBar(QFileDialog& dialog)
{
    auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sideBar || !sideBar->model())
        return;
    const QFontMetrics metrics(sideBar->font());
    int widest = 0;
    for (int row = 0; row < sideBar->model()->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(sideBar->model()->index(row, 0).data().toString()));
    const int icon = sideBar->iconSize().width() > 0 ? sideBar->iconSize().width() : metrics.height();
    // Icon, the gap after it, the item's margins and the frame; or what the
    // items themselves ask for, once they are laid out.
    sideBar->setMinimumWidth(
        std::max(widest + icon + metrics.averageCharWidth() * 3 + 2 * sideBar->frameWidth(),
                 sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() + metrics.averageCharWidth()));
}

// The details' columns (size, type, date) as wide as what they show, the
// name taking the rest, and the dialog wide enough for all of them.
void fitColumns(QFileDialog& dialog)
{
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The name column is given the width of a long file name.
    const QFontMetrics metrics(details->font());
    int columns = metrics.horizontalAdvance(QString(28, QLatin1Char('M')));
    for (int column = 1; column < header->count(); ++column)
        columns +=
            std::max(header->sectionSizeHint(column), metrics.horizontalAdvance(QStringLiteral("00/00/0000 00:00")));
    auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    const int wanted = columns + (sideBar ? sideBar->minimumWidth() : 0) + 80;
    const QRect room = dialog.screen() ? dialog.screen()->availableGeometry() : QRect(0, 0, wanted, 600);
    dialog.resize(std::min(std::max(dialog.width(), wanted), room.width() * 9 / 10),
                  std::min(std::max(dialog.height(), 460), room.height() * 9 / 10));
}

// Fits the dialog once it is shown: its places and columns are there then.
class FitWhenShown : public QObject {
public:
    explicit FitWhenShown(QFileDialog& dialog) : QObject(&dialog), m_dialog(dialog) { dialog.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            widenSideBar(m_dialog);
            fitColumns(m_dialog);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog& m_dialog;
};

} // namespace

void FileDialogs::prepare(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new PortugueseDates(&dialog));
    widenSideBar(dialog);
    new FitWhenShown(dialog);
}

} // namespace kv::ui
