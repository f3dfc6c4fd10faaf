// The programs' file dialogs: the detail view's dates in Portugal's writing
// whatever the system's language, and the side bar's places shown whole.
#include "support/Scenario.h"
#include "platform/ui/FileDialogs.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(FileDialogs, DatesInPortugueseAndTheSideBarWhole)
{
    kv::test::Scenario scenario;
    const QString folder = scenario.tempPath("ficheiros");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/relatorio.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("%PDF");
    file.flush();
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(9, 56, 47)), QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("Exportar"), folder);
    kv::ui::FileDialogs::prepare(dialog);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    auto* proxy = dialog.proxyModel();
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    QModelIndex source = files->index(file.fileName());
    for (int i = 0; i < 100 && !source.isValid(); ++i) { // the model reads the folder in the background
        QTest::qWait(20);
        source = files->index(file.fileName());
    }
    ASSERT_TRUE(source.isValid());
    // Qt writes "13 Dec 2026 09:56:47" on a system in C.
    EXPECT_EQ(proxy->mapFromSource(source.sibling(source.row(), 3)).data().toString(),
              QStringLiteral("13/12/2026 09:56"));
    EXPECT_EQ(proxy->mapFromSource(source).data().toString(), QStringLiteral("relatorio.pdf"));

    auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sideBar, nullptr);
    const QFontMetrics metrics(sideBar->font());
    for (int row = 0; row < sideBar->model()->rowCount(); ++row)
        EXPECT_GT(sideBar->minimumWidth(), metrics.horizontalAdvance(sideBar->model()->index(row, 0).data().toString())
                                               + sideBar->iconSize().width());

    // Shown, its places fit the side bar's items, and the details' columns
    // (name, size, type, date) fit the view beside it.
    dialog.show();
    scenario.settle();
    EXPECT_GE(sideBar->viewport()->width(), sideBar->sizeHintForColumn(0));
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    int columns = 0;
    for (int column = 0; column < details->header()->count(); ++column) {
        if (details->header()->isSectionHidden(column))
            continue;
        if (column > 0) {
            EXPECT_GE(details->header()->sectionSize(column), details->header()->sectionSizeHint(column)) << column;
        }
        columns += details->header()->sectionSize(column);
    }
    EXPECT_LE(columns, details->viewport()->width());
    dialog.hide();
}
