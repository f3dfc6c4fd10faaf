#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QLabel;
class QKeyEvent;
class QScrollArea;
class QTabBar;
class QTabWidget;

namespace kv::ui {

class StatusBar;

// Base of every form: the form colour, the status bar (panel 0 the key hints
// of the field being edited, panel 1 the maker tag), Enter moving to the next
// control, the caption label of the focused field in light yellow, and field
// enter/exit handlers whose checks keep the focus in the field.
//
// Enter and exit handlers run only while events are enabled (EnableEvents at
// activation, DisableEvents first thing at close), and only for focus moves
// made by the user or the program inside the form: a message box or a popup
// taking the focus away and giving it back runs none of them.
//
// Inside a handler the focus is moved with focusField() (or kept with
// rejectField()); the move happens once the focus change that called the
// handler is over, and no handler runs for the steps in between.
//
// Whatever a handler, the activation or the close's cleanup throws (the
// server lost, a write refused) stops at the form, never in Qt's event loop:
// the user is told in Portuguese (a database error in its own words), what
// the handler's transaction held is gone with it, and the form goes on as if
// the handler had ended there, every later gesture its own.
//
// A form opens at its natural size (what its layout asks for), centred on
// the window it opened from, and never larger than the screen: a body taller
// or wider than the screen scrolls, while the button bar under it stays in
// sight. It keeps that size while the user works in it.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr, int statusPanels = 2);
    ~Form() override;

    // Where the form lays out its controls (above the button bar).
    QWidget* body() const { return m_body; }
    // The bar of the form's own buttons (Terminar...) under the body: the
    // form gives it a layout. Created on first use.
    QWidget* buttonBar();

    StatusBar* statusBar() const { return m_statusBar; }
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;
    // The maker tag of the login state, written at activation: always in
    // the last panel of the status bar (the second of two, the only one of
    // a dialog with one), nowhere else.
    void setMakerTag(const QString& tag);

    // The room between the form's edge and its content, the same in every
    // form: around the body, and left, right and under the button bar.
    static constexpr int OuterMargin = 6;

    // --- fields ---
    // The caption label that turns light yellow while `field` has the focus.
    void setCaptionLabel(QWidget* field, QLabel* label);
    QLabel* captionLabel(QWidget* field) const;
    // The key hint shown in panel 0 while `field` has the focus.
    void setKeyHint(QWidget* field, const QString& hint);
    void setEnterHandler(QWidget* field, std::function<void()> handler);
    void setExitHandler(QWidget* field, std::function<void()> handler);
    // The form's own work for the page of `notebook` the user asks for,
    // however it is asked: a tab clicked (the page shown's too), its Alt
    // letter, Ctrl+Tab, the tabs' arrow keys or wheel. The field of the page
    // shown is left first (a refusal keeps the page); then `turn` runs with
    // the page asked for instead of the notebook turning by itself, and shows
    // that page or another. The form's own setCurrentIndex only shows a page.
    void setPageHandler(QTabWidget* notebook, std::function<void(int)> turn);

    // Gives `widget` the focus. From inside a handler the move is made when
    // the current focus change is over; the widget's enter handler runs on
    // arrival.
    void focusField(QWidget* widget);
    // From an exit handler: the check failed. Beeps (unless `beep` is
    // false), shows `message` (none when empty) and puts the focus back into
    // the field being left.
    void rejectField(const QString& message = {}, bool beep = true);
    // The field whose exit handler is running, or nullptr.
    QWidget* leavingField() const { return m_leaving; }
    // True while a gesture leaves the field being typed: a gesture that
    // stores (refusesToLeaveField) or a tab of a notebook clicked (mayTurn).
    // The user asked for something other than the next field, so a check
    // whose exit only beeps on Tab says why.
    bool leavingForAGesture() const { return m_leavingForAGesture; }
    // True while the form moves the focus off a record given up (Cancelar,
    // Eliminar): the field left holds nothing the user is leaving, so an exit
    // that checks or stores what it shows lets it go as it stands.
    bool givingUp() const { return m_givingUp; }
    // Runs `gesture`, which gives up the record shown (or the part of it a
    // page or block of the form holds) and moves the focus off it, with
    // givingUp() true.
    void giveUpWhile(const std::function<void()>& gesture);
    // An exit check refused its field, or a handler sent the focus elsewhere:
    // the focus is on its way there, and whatever moved it must not go on.
    bool isFocusHeld() const { return !m_redirect.isNull(); }
    // Why the focus is moving while a handler runs: a click
    // (Qt::MouseFocusReason), Tab, the window... A move the form makes itself
    // (focusField) is Qt::OtherFocusReason.
    Qt::FocusReason focusChangeReason() const { return m_changeReason; }
    // While a handler runs: the control of this form a click is giving the
    // focus to, or nullptr when the focus moves otherwise (Tab, Enter, a tab
    // of a notebook, the form itself). An exit that sends the focus on lets
    // it land where the user aimed.
    QWidget* clickTarget() const;

    virtual void EnableEvents();
    virtual void DisableEvents();
    bool eventsEnabled() const { return m_eventsEnabled; }

    // True once FormActivate has run for this opening.
    bool isActivated() const { return m_activated; }

    // Closes the form as it stands. A form whose close stores what is typed
    // leaves the field being typed first (refusesToLeaveField).
    void done(int result) override;
    // Leaves the field being typed as Tab would, before a gesture that takes
    // no focus stores, makes or moves records (a close that saves, a button):
    // a bound control's pending text is written into its field, a grid's
    // cell being typed is written into its row, and the field's exit rule
    // runs; a text field nothing was typed into since it was shown is not
    // left. True when the field refused (beep and reason said, the focus
    // kept there), or a refusal is still on its way back to its field:
    // whatever the gesture was to do must not go on. A field whose exit
    // passes and sends the focus elsewhere (the next page) is left; the
    // gesture decides where the focus goes. The focus otherwise stays in the
    // field, which the user may go on typing in.
    bool refusesToLeaveField();

    // Used by the key preview of the application; true consumes the key.
    bool previewKey(QKeyEvent* event) { return handleFormKey(event); }

protected:
    // Runs `move`, which sends the focus to a field a save refused (its page
    // turned first), as a handler's move: the save judged every field, so
    // neither the field the focus leaves nor a page's field passed on the
    // way is checked again; the focus lands once `move` is over, and the
    // refused field is entered.
    void placeRefusal(const std::function<void()>& move);
    // Runs once per opening, at the first activation of the window; message
    // boxes closing over the form do not run it again.
    virtual void setUpOnActivation() {}
    // Runs once when the form closes, after DisableEvents.
    virtual void cleanUpOnClose() {}
    // Sees every key before the focused control (key preview). The default
    // moves to the next control in tab order on Enter and consumes it.
    virtual bool handleFormKey(QKeyEvent* event);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Sizes the window to its natural size within the screen and centres
    // it; run when it opens and once more after FormActivate has filled it.
    void fitToScreen();
    // Makes the open window as large as its content asks, within the
    // screen, where it has grown; never smaller.
    void growToContent();

private:
    struct Field {
        QPointer<QWidget> widget;
        QPointer<QLabel> label;
        QString hint;
        std::function<void()> enter;
        std::function<void()> exit;
    };

    Field& fieldFor(QWidget* widget);
    Field* fieldAt(QObject* focusTarget);
    void watch(QWidget* widget);
    void runEnter(Field& field);
    void runExit(Field& field);
    // The user's (or the window system's) focus change, with its reason.
    void changeFocus(Field& field, bool entering, Qt::FocusReason reason);
    // A grid's cell editor left for a control outside the grid leaves the grid.
    void leaveGridFromEditor(QWidget* editor, Qt::FocusReason reason);
    void land();
    void paintLabel(QLabel* label, bool editing);
    void applyConventions();
    void layOutEveryPage();
    void leaveForAGesture(const std::function<void()>& leave);
    // A tab of `tabs` asked for while a field of the page shown has the
    // focus: the field is left first, as for a gesture. False when it refused
    // to be left or sent the focus elsewhere: the page stays where it is.
    // Every notebook's tabs are checked so before they turn.
    bool mayTurn(QTabBar* tabs);
    // The page a notebook with a page handler is asked for by `event` on its
    // tabs or its page shown, and that handler; none when it asks for none.
    std::pair<int, std::function<void(int)>> pageAsked(QObject* watched, QEvent* event);

    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_buttonBar = nullptr;
    StatusBar* m_statusBar = nullptr;
    bool m_fitted = false;
    std::map<QWidget*, Field> m_fields; // by focus target
    bool m_eventsEnabled = false;
    bool m_activated = false;
    bool m_closing = false;
    bool m_leavingForAGesture = false;
    bool m_givingUp = false;
    int m_handlerDepth = 0;
    QPointer<QWidget> m_leaving;
    QPointer<QWidget> m_awayFrom; // the field the focus left for another window
    QPointer<QWidget> m_redirect; // where the focus is going once the current change is over
    QPointer<QLabel> m_litCaption; // the one caption painted light yellow
    QPointer<QTabWidget> m_turning; // the notebook turning away from the page that held the focus
    std::vector<std::pair<QPointer<QTabWidget>, std::function<void(int)>>> m_pageHandlers;
    bool m_redirecting = false;
    Qt::FocusReason m_changeReason = Qt::OtherFocusReason;
};

} // namespace kv::ui
