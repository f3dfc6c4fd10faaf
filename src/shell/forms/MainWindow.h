#pragma once

#include "shell/forms/VersionUpdateWindow.h"

#include "platform/ui/FormRegistry.h"

#include "shell/CredentialsLibrary.h"
#include "shell/MainMenu.h"
#include "shell/Session.h"

#include <QMainWindow>
#include <QMap>
#include <QSet>

class QAction;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace kv::ui {
class GlyphButton;
}

namespace kv::shell {

// The main window: logs in on its first activation, carries the menu and the
// toolbar pages that open every function, the working date, the company and
// the workstation, and logs out when it closes.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    MainWindow(Session& session, GeneralCredentials credentials, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The forms of this run, registered by the subsystems before the first
    // activation; they go with the window, before the session ends.
    ui::FormRegistry& forms() { return m_forms; }
    bool loggedIn() const { return m_loggedIn; }
    // What the program returns when it ends: 1 when the workstation files or
    // the login stopped it, 0 after a session.
    int exitCode() const { return m_stopped ? 1 : 0; }

Q_SIGNALS:
    // The program must end: the window closed, or the login stopped.
    void programEnded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar(int panelsHeight);
    QWidget* buildStatusPanels();
    void addFunction(QMenu* menu, const MenuFunction& function);
    void drawPagePictures(int page);

    void takeScreenBounds();
    void setUpOnActivation();
    void endActivation();
    bool logIn();
    void paintDatePanel(bool outsideCurrentYear);
    void showUpdateButtons(bool buttonsVisible);
    void showOwnButton(ui::GlyphButton* button, bool visible);
    // Null: the login has not decided, and no function is enabled.
    void applyMenuRights(const MenuRights* rights);
    void openFunction(const QString& item);
    void changeUserPassword();
    void openChangesDocument();
    void endProgram();

    Session& m_session;
    ui::FormRegistry m_forms;
    GeneralCredentials m_credentials;
    VersionUpdateDialog m_versionView;
    bool m_activating = false; // from the first activation to the login's end
    bool m_loginWhenDrawn = false;
    bool m_loggedIn = false;
    bool m_ended = false;
    bool m_closeAfterActivation = false; // closed while the login ran
    bool m_stopped = false;
    QMap<QString, QAction*> m_items;
    QMap<QString, ui::GlyphButton*> m_buttons;
    // The tiles of each page whose picture is drawn when the page is first
    // shown, with the pictures their entries name.
    struct UndrawnTile {
        ui::GlyphButton* button = nullptr;
        QString icon;
        QString badge;
    };
    QMap<int, QList<UndrawnTile>> m_undrawnTiles;
    int m_tileIcon = 48; // the side of the tiles' pictures
    QSet<const ui::GlyphButton*> m_ownPicturesDrawn; // the panel's own buttons already shown
    QTabWidget* NB = nullptr;
    QLabel* Label_Computador = nullptr;
    QLabel* Label_Sessao = nullptr; // what the window waits for while the login runs
    QLineEdit* Edit_EmpNom = nullptr;
    QWidget* PanelData = nullptr;
    QCalendarWidget* Edit_Data = nullptr;
    ui::GlyphButton* BotPassord = nullptr;
    ui::GlyphButton* BotBusca = nullptr;
    ui::GlyphButton* BotPdf = nullptr;
};

} // namespace kv::shell
