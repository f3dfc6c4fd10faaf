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
    m_updateErrorForm = new kv::ui::UpdateErrorDialog;
    m_session.setUpdateErrorHandler(m_updateErrorForm->handler());
}

MainProgram::~MainProgram()
{
    // The window logs out when it closes, while the session still exists.
    if (m_mainWindow)
        m_mainWindow->close();
    m_mainWindow.reset();
    delete m_updateErrorForm.data();
}

} // namespace kv::program
