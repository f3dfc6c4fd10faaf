#include "platform/ui/FileDialogs.h"

#include "platform/text/ProgramLanguage.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QListView>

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
    // Icon, the gap after it, the item's margins and the frame.
    sideBar->setMinimumWidth(widest + icon + metrics.averageCharWidth() * 3 + 2 * sideBar->frameWidth());
}

} // namespace

void FileDialogs::prepare(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new PortugueseDates(&dialog));
    widenSideBar(dialog);
}

} // namespace kv::ui
