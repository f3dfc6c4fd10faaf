/*
 * Asks for confirmation, finishes any account opening left pending, then opens every customer's
 * accounts under a modal progress dialog and shows the run's messages as one text. It returns
 * false only when the question is declined.
 */
#include "customers/partforms/BulkAccountsRun.h"
#include "platform/ui/PendingWorkMessages.h"
#include "platform/ui/MessageServiceSink.h"

#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QProgressDialog>

namespace kv::customers {

bool BulkAccountsRun::run(QWidget* parent, CustomerAccounts& accounts, kv::db::TwoDatabaseWork& work,
                          const QString& user)
{
    if (!kv::ui::messages().question(QStringLiteral("Confirma Abertura de Contas (CONTABILIDADE) ?")))
        return false;
    // Accounts a workstation left half-opened are finished before the run opens more.
    kv::ui::MessageServiceSink sink;
    kv::ui::tellPendingWork(work.finishPending(), sink);
    // A maximum of 0 shows a busy bar until the first callback gives the real total. The removed
    // cancel button means the run cannot be interrupted.
    QProgressDialog progress(QStringLiteral("Abertura de contas de clientes ..."), QString(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("ProgressoContas"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setCancelButton(nullptr);
    const BulkRunResult result = accounts.openAll(work, user, [&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
    });
    // Hides the progress dialog before any message box appears.
    progress.reset();
    if (!result.messages.isEmpty())
        kv::ui::messages().information(result.messages.join(u'\n'));
    return true;
}

} // namespace kv::customers
