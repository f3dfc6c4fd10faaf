// KAVORIMETAS, the main program: splash, main window, login on its first
// activation, and the message loop until the main window closes.

#include "platform/db/HeapPolicy.h"
#include "program/MainProgram.h"
#include "program/ProgramApplication.h"
#include "program/ProgramUnits.h"
#include "shell/CredentialsLibrary.h"
#include "platform/install/Installation.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/ModalActivation.h"
#include "platform/ui/ProgramStyle.h"
#include "platform/ui/QtMessageService.h"
#include "shell/forms/SplashWindow.h"
#include "platform/text/ProgramLanguage.h"

#include <QApplication>

#include <exception>

namespace {

int start(QApplication& application)
{
    auto splash = std::make_unique<kv::shell::SplashWindow>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    QApplication::setApplicationDisplayName(QStringLiteral("Kavorimetas"));

    // Without the general database's credentials there is nothing to log in to.
    const kv::shell::GeneralCredentials credentials = kv::shell::CredentialsLibrary::load();
    if (!credentials.ok()) {
        splash.reset();
        kv::ui::messages().fail(credentials.error);
        return 1;
    }

    const kv::install::Installation installation;
    kv::ui::MessageServiceSink messages;
    kv::program::MainProgram program(installation, messages, credentials);
    splash.reset();

    kv::shell::MainWindow& mainWindow = program.mainWindow();
    mainWindow.show();
    // The login runs on activation; a display without a window manager does not
    // activate a new window by itself.
    mainWindow.activateWindow();
    const int code = application.exec();
    // A login that stopped is a failure for whoever started the program.
    return code != 0 ? code : mainWindow.exitCode();
}

} // namespace

int main(int argc, char* argv[])
{
    // A read's large freed blocks stay in the heap for what the program builds
    // next (a print job's pages after the reads that fed them): see HeapPolicy.h.
    kv::db::keepFreedHeap();
    // Whatever still ends the program unexpectedly leaves its reason in the log.
    std::set_terminate(kv::program::ProgramApplication::terminated);
    kv::program::ProgramApplication application(argc, argv);
    kv::text::ProgramLanguage::install();
    // Without a window manager no window is activated again when a modal
    // window over it closes.
    kv::ui::ModalActivation::install();
    // Before any window: see ProgramStyle.h.
    kv::ui::ProgramStyle::install();
    kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    // Every start ends in the main window or in a Portuguese message: an
    // exception out of the composition or the start is told, never an abort.
    int code = 1;
    kv::program::ProgramApplication::guarded([&] {
        kv::program::assembleUnits();
        code = start(application);
        return true;
    });
    return code;
}
