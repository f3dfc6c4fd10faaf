// UTILKAVORIME, the user administration program: the system manager picks a
// company and keeps its users, their passwords and their access rights.

#include "platform/db/HeapPolicy.h"
#include "useradmin/core/AdminSession.h"
#include "useradmin/forms/DatabaseLoginDialog.h"
#include "useradmin/forms/UserAdminWindow.h"
#include "useradmin/forms/UserAdminForms.h"

#include "platform/install/Installation.h"
#include "program/ProgramUnits.h"
#include "platform/ui/ModalActivation.h"
#include "platform/ui/ProgramStyle.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/UpdateErrorDialog.h"
#include "shell/CredentialsLibrary.h"
#include "platform/text/ProgramLanguage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A read's large freed blocks stay in the heap for what the program builds
    // next (a print job's pages after the reads that fed them): see HeapPolicy.h.
    kv::db::keepFreedHeap();
    QApplication application(argc, argv);
    kv::text::ProgramLanguage::install();
    // Without a window manager no window is activated again when a modal
    // window over it closes.
    kv::ui::ModalActivation::install();
    // Before any window: see ProgramStyle.h.
    kv::ui::ProgramStyle::install();
    // The companies it opens carry every subsystem's tables.
    kv::program::assembleUnits();
    kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    QApplication::setApplicationDisplayName(QStringLiteral("Industrias de Kavorimeta, Utilizadores"));

    // The general database's login, read once; without it nothing can be chosen.
    const kv::shell::GeneralCredentials credentials = kv::shell::CredentialsLibrary::load();
    if (!credentials.ok()) {
        kv::ui::messages().fail(credentials.error);
        return 1;
    }

    const kv::install::Installation installation;
    kv::useradmin::DatabaseLoginDialog login;
    kv::useradmin::AdminSession session(installation, credentials.userName, credentials.password, login);
    kv::useradmin::UserAdminWindow KAVFMENUUTIL(session);
    kv::ui::UpdateErrorDialog UpdateErrorForm;
    QObject::connect(&KAVFMENUUTIL, &kv::useradmin::UserAdminWindow::programEnded, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);

    KAVFMENUUTIL.show();
    // The company selection runs on activation; a display without a window
    // manager does not activate a new window by itself.
    KAVFMENUUTIL.activateWindow();
    return application.exec();
}
