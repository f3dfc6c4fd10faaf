/*
 * Builds the session, the updater and the main window, registers every subsystem's forms on the
 * window, and installs a handler that makes the update-error dialog only when it is first needed.
 * The destructor closes the window while the session still exists, then deletes the dialog.
 */
#include "program/MainProgram.h"

#include "platform/install/Installation.h"
#include "program/ProgramUnits.h"
#include "shell/Subsystems.h"

namespace kv::program {

MainProgram::MainProgram(const kv::install::Installation& installation, kv::notify::MessageSink& messages,
                         kv::shell::GeneralCredentials credentials)
    : m_session(installation, messages), m_updaterWindows([this] {
          if (m_mainWindow)
              m_mainWindow->close();
      }),
      m_updates(kv::updater::UpdateServer::read(installation), &m_updaterWindows)
{
    assembleUnits();
    m_session.setUpdateCheck(&m_updates);
    m_mainWindow = std::make_unique<kv::shell::MainWindow>(m_session, std::move(credentials));
    kv::shell::Subsystems::registerForms(m_session, m_mainWindow->forms());
    m_session.setUpdateErrorHandler(
        [form = m_updateErrorForm](kv::db::Dataset& dataset, const kv::db::DbError& error, kv::db::UpdateKind kind) {
            // Made is set only once, so after the dialog is deleted the null QPointer makes the
            // handler abort instead of making a new dialog.
            if (!form->made) {
                form->dialog = new kv::ui::UpdateErrorDialog;
                form->made = true;
            }
            return form->dialog ? form->dialog->HandleError(dataset, error, kind) : kv::db::UpdateAction::Abort;
        });
}

MainProgram::~MainProgram()
{
    // The window logs out when it closes, while the session still exists.
    if (m_mainWindow)
        m_mainWindow->close();
    m_mainWindow.reset();
    // If the dialog was already deleted elsewhere, data() is null and this delete does nothing.
    delete m_updateErrorForm->dialog.data();
    m_updateErrorForm->made = true; // a handler still held somewhere aborts
}

} // namespace kv::program
