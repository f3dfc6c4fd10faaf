/*
 * Runs a version update while the window is shown: it shows each version reached, then the new
 * version, and closes itself by accepting or rejecting. The work starts inside setUpOnActivation,
 * so the update begins as the form is activated. VersionUpdateDialog::show runs the window modally
 * and returns the failure text it recorded; if there is none, it calls update.run() again.
 */
#include "shell/forms/VersionUpdateWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kv::shell {

const QString VersionUpdateWindow::kClassName = QStringLiteral("TGERFVERSAO");
namespace {

// The label gets an object name only when one is passed.
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

VersionUpdateWindow::VersionUpdateWindow(VersionUpdate& update, const LoginState& state, QWidget* parent)
    : ui::Form(parent, 1), m_update(update), m_state(state)
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Actualização de Versão ..."));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    m_progress = new QWidget(body());
    m_progress->setObjectName(QStringLiteral("GroupProgresso"));
    auto* progress = new QHBoxLayout(m_progress);
    progress->addWidget(label(QStringLiteral("Versão  Anterior : "), m_progress));
    Label_ActVersao = label({}, m_progress, "Label_ActVersao");
    progress->addWidget(Label_ActVersao);

    m_result = new QWidget(body());
    m_result->setObjectName(QStringLiteral("GroupResultado"));
    auto* result = new QVBoxLayout(m_result);
    result->addWidget(label(QStringLiteral("Actualização da Versão finalizada"), m_result));
    result->addWidget(label(QStringLiteral("com Sucesso !!! "), m_result));
    auto* version = new QHBoxLayout;
    version->addWidget(label(QStringLiteral("Nova Versão :"), m_result));
    LabelVersao = label({}, m_result, "LabelVersao");
    version->addWidget(LabelVersao);
    result->addLayout(version);

    auto* layout = new QVBoxLayout(body());
    layout->addWidget(m_progress);
    layout->addWidget(m_result);
}

void VersionUpdateWindow::setUpOnActivation()
{
    setStatusText(0, QStringLiteral("Processamento em curso ... "));
    // Starts from the database's version until the first step reports.
    Label_ActVersao->setText(m_state.WVersaoBd);
    m_progress->show();
    m_result->hide();
    runUpdate();
}

void VersionUpdateWindow::runUpdate()
{
    m_failure = m_update.run([this](const QString& version) {
        Label_ActVersao->setText(version);
        // Lets the label repaint between steps while keyboard and mouse input wait, so nothing
        // typed or clicked acts in the middle of the update.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // A failed step stops the login with the database's message.
    if (!m_failure.isEmpty()) {
        reject();
        return;
    }
    showNewVersion();
}

void VersionUpdateWindow::showNewVersion()
{
    setStatusText(0, QStringLiteral(" "));
    m_progress->hide();
    m_result->show();
    // The result panel shows the version from the login state, then the window closes at once.
    LabelVersao->setText(m_state.WVersao);
    accept();
}

QString VersionUpdateDialog::show(VersionUpdate& update)
{
    // The window lives on the stack for this call, parented to the owner; exec blocks until
    // runUpdate accepts or rejects.
    VersionUpdateWindow dialog(update, m_state, m_owner);
    dialog.exec();
    if (!dialog.failure().isEmpty())
        return dialog.failure();
    // Nothing is left to run when the dialog ran every step; a dialog closed
    // before it could run leaves the steps to run unseen.
    return update.run();
}

} // namespace kv::shell
