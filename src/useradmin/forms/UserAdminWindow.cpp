/*
 * Builds the user administration main window: a bold, sunken panel with the open company's name,
 * four buttons and a menu bar whose entries open forms from the window's own registry by class
 * name. On the first activation the window centres itself and then runs changeCompany from a zero
 * timer. changeCompany disconnects the session, runs the company selection dialog, and either ends
 * the program or shows the chosen company's name and connects again. endProgram and closeEvent
 * share m_ended, so the session is disconnected and programEnded is emitted once, however the
 * window goes.
 */
#include "useradmin/forms/UserAdminWindow.h"
#include "useradmin/forms/UserAdminForms.h"

#include "useradmin/forms/CompanyChoiceDialog.h"
#include "useradmin/forms/ConnectionFailure.h"

#include "platform/ui/FormColours.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/TitleBar.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace kv::useradmin {

const QString UserAdminWindow::kClassName = QStringLiteral("TKAVFMENUUTIL");
namespace {

// A caption button with an object name and a hint, at least 14 average characters wide, so that a
// short caption still gives a button of usable width.
ui::GlyphButton* button(const char* name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new ui::GlyphButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetHint(hint);
    b->setMinimumWidth(b->fontMetrics().averageCharWidth() * 14);
    return b;
}

} // namespace

UserAdminWindow::UserAdminWindow(AdminSession& session, QWidget* parent) : QMainWindow(parent), m_session(session)
{
    // The forms are registered before any button or menu entry exists, so every openForm call
    // below finds the registry filled for this session.
    registerUserAdminForms(session, m_forms);
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Industrias de Kavorimeta"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::formColour());
    setPalette(palette);
    setAutoFillBackground(true);
    buildMenus();

    auto* central = new QWidget(this);
    setCentralWidget(central);
    Panel_EmpNome = new QLabel(central);
    Panel_EmpNome->setObjectName(QStringLiteral("Panel_EmpNome"));
    Panel_EmpNome->setAlignment(Qt::AlignCenter);
    Panel_EmpNome->setFrameShape(QFrame::Panel);
    Panel_EmpNome->setFrameShadow(QFrame::Sunken);
    // The window's size is fixed from its size hint when the constructor ends, so this minimum is
    // the room later names from changeCompany get. A longer name does not widen the window.
    Panel_EmpNome->setMinimumWidth(Panel_EmpNome->fontMetrics().averageCharWidth() * 44);
    QFont bold = Panel_EmpNome->font();
    bold.setBold(true);
    Panel_EmpNome->setFont(bold);

    auto* users =
        button("ToolbarButton975", QStringLiteral("Utilizadores"), QStringLiteral("Abertura de Utilizadores"), central);
    auto* heading = new QLabel(QStringLiteral("Gestão de Acessos por Aplicação"), central);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setAlignment(Qt::AlignCenter);
    auto* rights = button("BitAcessos", QStringLiteral("Ind.Embal."), QStringLiteral("Acessos Displays"), central);
    auto* baseModule = button("BitModBase", QStringLiteral("Mod.Base"), QStringLiteral("Acessos Módulo Base"), central);
    auto* quit = button("BitTerminar", QStringLiteral("Terminar"), QStringLiteral("Terminar"), central);
    // The same class names as the menu entries in buildMenus, so a button and its menu entry open
    // the same form.
    connect(users, &ui::GlyphButton::clicked, this, [this] { openForm(QStringLiteral("TKAVFUTIL001")); });
    connect(rights, &ui::GlyphButton::clicked, this, [this] { openForm(QStringLiteral("TKAVFUTIL002")); });
    connect(baseModule, &ui::GlyphButton::clicked, this, [this] { openForm(QStringLiteral("TKAVFUTIL003")); });
    connect(quit, &ui::GlyphButton::clicked, this, &QWidget::close);

    // Four buttons of one width, evenly spaced, the heading standing over
    // the two rights buttons: they are as wide together as it is.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2 * central->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    // Buttons as wide as half the heading less one spacing, rounded up. For example, a heading 300
    // wide with spacing 12 gives (288 + 1) / 2 = 144. Two such buttons plus the spacing cover the
    // heading. std::max stops a heading narrower than the spacing from giving a negative width.
    int width = heading->sizeHint().width() - grid->horizontalSpacing();
    width = (std::max(width, 0) + 1) / 2;
    // The widest button's own size hint can still raise the common width above the heading's
    // share.
    for (ui::GlyphButton* b : {users, rights, baseModule, quit})
        width = std::max(width, b->sizeHint().width());
    for (ui::GlyphButton* b : {users, rights, baseModule, quit})
        b->setFixedWidth(width);
    grid->addWidget(users, 1, 0);
    grid->addWidget(heading, 0, 1, 1, 2);
    grid->addWidget(rights, 1, 1);
    grid->addWidget(baseModule, 1, 2);
    grid->addWidget(quit, 1, 3);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(Panel_EmpNome);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addStretch();
    // At least the title bar's width, so that the title is not cut when the grid is narrower.
    setFixedSize(sizeHint().expandedTo(QSize(ui::titleBarWidth(this), 0)));
}

UserAdminWindow::~UserAdminWindow() = default;

void UserAdminWindow::buildMenus()
{
    QMenu* general = menuBar()->addMenu(QStringLiteral("&A - Geral"));
    general->setObjectName(QStringLiteral("Geral"));
    // The result of changeCompany is not used here; when it ends the program, the window has
    // already been closed.
    general->addAction(QStringLiteral("&A - Mudar de Empresa"), this, [this] { changeCompany(); });
    general->addAction(QStringLiteral("&B - Sair"), this, &QWidget::close);
    menuBar()->addAction(QStringLiteral("&B - Utilizadores"), this,
                         [this] { openForm(QStringLiteral("TKAVFUTIL001")); });
    QMenu* rights = menuBar()->addMenu(QStringLiteral("&C - Acessos"));
    rights->setObjectName(QStringLiteral("Acessos"));
    rights->addAction(QStringLiteral("&A - Industrias de Kavorimeta"), this,
                      [this] { openForm(QStringLiteral("TKAVFUTIL002")); });
    rights->addAction(QStringLiteral("&B - Módulo Base"), this, [this] { openForm(QStringLiteral("TKAVFUTIL003")); });
}

bool UserAdminWindow::event(QEvent* event)
{
    // The base class handles the event first. The one-time setup is guarded by m_activated (only
    // the first activation) and m_ended (never after the program has ended).
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && !m_activated && !m_ended) {
        m_activated = true;
        // Centred on its screen's available area; with no screen the window stays where it is.
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
        // After the activation is over: the selection is a modal window of its own.
        QTimer::singleShot(0, this, [this] { changeCompany(); });
    }
    return handled;
}

bool UserAdminWindow::changeCompany()
{
    // Cleared first, so the old name is not shown while no company is connected.
    Panel_EmpNome->clear();
    // Copied before the dialog runs, since the dialog works on the same session and may leave
    // another company in it.
    const CompanyChoice previous = m_session.company();
    m_session.disconnectApplication();
    CompanyChoiceDialog::Outcome outcome;
    {
        // The dialog is scoped so that it is destroyed before its outcome is acted on.
        CompanyChoiceDialog selection(m_session, this);
        selection.exec();
        outcome = selection.outcome();
    }
    // The close box: at the first selection it leaves as "Sair" does; later it
    // goes back to the company that was open.
    if (outcome == CompanyChoiceDialog::Outcome::Open) {
        if (!previous.isSet())
            outcome = CompanyChoiceDialog::Outcome::Exit;
        else
            m_session.setCompany(previous);
    }
    // Reached from "Sair", or from the close box on the first selection.
    if (outcome == CompanyChoiceDialog::Outcome::Exit) {
        endProgram();
        return false;
    }
    Panel_EmpNome->setText(m_session.company().name);
    // A failed connection is only reported. The company's name stays shown and the method still
    // returns true.
    try {
        m_session.connectApplication();
    } catch (const db::DbError& error) {
        ui::messages().fail(connectionFailure(error));
    }
    return true;
}

void UserAdminWindow::openForm(const QString& className)
{
    // A null result (no form of that class) opens nothing. The unique_ptr deletes the dialog once
    // exec returns.
    std::unique_ptr<QDialog> form(m_forms.create(className, this));
    if (form)
        form->exec();
}

void UserAdminWindow::endProgram()
{
    // Guards against a second call. The close() below then reaches closeEvent, which sees m_ended
    // and does not disconnect or emit again.
    if (m_ended)
        return;
    m_ended = true;
    m_session.disconnectApplication();
    Q_EMIT programEnded();
    close();
}

void UserAdminWindow::closeEvent(QCloseEvent* event)
{
    // A close from the title bar, "Sair" or "Terminar" disconnects and signals the end just once,
    // as endProgram does.
    if (!m_ended) {
        m_ended = true;
        m_session.disconnectApplication();
        Q_EMIT programEnded();
    }
    QMainWindow::closeEvent(event);
}

} // namespace kv::useradmin
