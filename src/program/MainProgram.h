#pragma once

#include "shell/CredentialsLibrary.h"
#include "shell/Session.h"
#include "shell/forms/MainWindow.h"
#include "platform/ui/UpdateErrorDialog.h"
#include "updater/forms/MainProgramUpdater.h"
#include "updater/forms/UpdaterWindows.h"

#include <QPointer>
#include <memory>

namespace kv::install {
class Installation;
}
namespace kv::notify {
class MessageSink;
}

namespace kv::program {

// The main program as it runs over one installation: the session, its
// update check and update-error dialog, the main window with every
// subsystem's forms registered before the login (which runs on the window's
// first activation). The program `kavorimetas` and the test kit both build
// it here, so a form opened by a test is composed as the user's is.
class MainProgram {
public:
    MainProgram(const kv::install::Installation& installation, kv::notify::MessageSink& messages,
                kv::shell::GeneralCredentials credentials);
    ~MainProgram();
    MainProgram(const MainProgram&) = delete;
    MainProgram& operator=(const MainProgram&) = delete;

    kv::shell::Session& session() { return m_session; }
    kv::shell::MainWindow& mainWindow() { return *m_mainWindow; }

private:
    kv::shell::Session m_session;
    // The updater ends the program by closing the main window, shut-down included.
    kv::updater::UpdaterWindows m_updaterWindows;
    kv::updater::MainProgramUpdater m_updates;
    std::unique_ptr<kv::shell::MainWindow> m_mainWindow;
    // A window of its own, made when the database first refuses a record
    // (most sessions never see it). Whoever closes every window may delete
    // it: the session's handler then aborts the update instead of asking.
    struct UpdateErrorForm {
        QPointer<kv::ui::UpdateErrorDialog> dialog;
        bool made = false;
    };
    std::shared_ptr<UpdateErrorForm> m_updateErrorForm = std::make_shared<UpdateErrorForm>();
};

} // namespace kv::program
