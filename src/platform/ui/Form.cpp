#include "platform/ui/Form.h"

#include "platform/ui/BoundControl.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/CharacterLimit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/FormColours.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MaskedEditClick.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TitleBar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QShortcutEvent>
#include <QStyle>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace kv::ui {

namespace {

QWidget* focusTarget(QWidget* widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// An edit the program moves the focus into shows its text selected, as one
// entered with Enter or Tab does: what the user types replaces the text
// shown there (a proposed key, a refused value) instead of adding to it.
void enterField(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    auto* edit = qobject_cast<QLineEdit*>(focusTarget(widget));
    if (edit && edit->window()->focusWidget() == edit)
        edit->selectAll();
}

bool matchesShortcut(const QAction* action, const QKeyEvent* event)
{
    const QKeySequence pressed(event->keyCombination());
    for (const QKeySequence& shortcut : action->shortcuts()) {
        if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
            return true;
    }
    return false;
}

// The forms' key preview: every key pressed in a form reaches the form before
// the focused control. A control's own standard keys (Ctrl+Insert copies,
// Shift+Insert pastes in an edit) give way to a shortcut that the form put on
// that control, such as the lookup actions of a field.
class KeyPreview : public QObject {
public:
    using QObject::QObject;

    static void ensureInstalled()
    {
        static KeyPreview* preview = nullptr;
        if (!preview && qApp) {
            preview = new KeyPreview(qApp);
            qApp->installEventFilter(preview);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        auto* form = qobject_cast<Form*>(widget->window());
        if (!form)
            return false;
        // A key ignored by a control travels on to its parents; the form sees it once.
        QWidget* focus = QApplication::focusWidget();
        if (focus && widget != focus && widget != form)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            for (QAction* action : widget->actions()) {
                if (action->isEnabled() && matchesShortcut(action, key))
                    return true; // not claimed by the control: the shortcut fires
            }
            return false;
        }
        return form->previewKey(key);
    }
};

// The scroller around a form's body: as big as the body asks, so that the
// form's natural size is its content's; smaller when the screen is.
class BodyScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame)
                        : QScrollArea::sizeHint();
    }

    // The scroll bars' own least size would leave a band of nothing over the
    // buttons of a form whose body holds little or nothing.
    QSize minimumSizeHint() const override { return QScrollArea::minimumSizeHint().boundedTo(sizeHint()); }

protected:
    // The body asks for another size (a page shown, a field sized): the
    // form measures this scroller again, whose size is the body's.
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::viewportEvent(event);
    }
};

// The part of a window's outer size that its frame takes.
QSize frameExtent(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins margins = handle->frameMargins();
        return {margins.left() + margins.right(), margins.top() + margins.bottom()};
    }
    return {0, 0};
}

// Where a window of outer size `outer` meant to stand at `wanted` stands
// within the screen's available area.
QPoint withinScreen(QPoint wanted, QSize outer, const QRect& available)
{
    return {
        std::clamp(wanted.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())),
        std::clamp(wanted.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height()))};
}

// While it stands, tells whether the user was told anything (a beep, a
// message), the service installed before it telling it as ever.
class SaidWitness final : public MessageService {
public:
    SaidWitness() = default;
    SaidWitness(const SaidWitness&) = delete;
    SaidWitness& operator=(const SaidWitness&) = delete;

    static std::shared_ptr<SaidWitness> stand()
    {
        MessageService::instance(); // the one that tells, made if none yet
        auto witness = std::make_shared<SaidWitness>();
        witness->m_teller = MessageService::install(witness);
        return witness;
    }
    // Puts the teller back; true when something was said meanwhile.
    bool withdraw()
    {
        MessageService::install(m_teller);
        return m_said;
    }

    void beep() override
    {
        m_said = true;
        m_teller->beep();
    }
    void message(Kind kind, const QString& text, const QString& caption) override
    {
        m_said = true;
        m_teller->message(kind, text, caption);
    }
    bool question(const QString& text, const QString& caption) override { return m_teller->question(text, caption); }
    Answer ask(const QString& text, const QString& caption) override { return m_teller->ask(text, caption); }

private:
    std::shared_ptr<MessageService> m_teller;
    bool m_said = false;
};

} // namespace

Form::Form(QWidget* parent, int statusPanels) : QDialog(parent)
{
    KeyPreview::ensureInstalled();
    MaskedEditClick::install();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, formColour());
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scroll = new BodyScroll(this);
    m_scroll->setObjectName(QStringLiteral("BodyScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("Body"));
    m_scroll->setWidget(m_body);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    m_statusBar = new StatusBar(statusPanels, this);
    layout->addWidget(m_statusBar);
}

Form::~Form()
{
    // The controls outlive this part of the form while the base destroys them.
    for (const auto& [target, field] : m_fields) {
        disconnect(target, &QObject::destroyed, this, nullptr);
        target->removeEventFilter(this);
    }
    m_fields.clear();
}

QWidget* Form::buttonBar()
{
    if (!m_buttonBar) {
        m_buttonBar = new QWidget(this);
        m_buttonBar->setObjectName(QStringLiteral("ButtonBar"));
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_buttonBar);
    }
    return m_buttonBar;
}

void Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_fitted && !event->spontaneous()) {
        m_fitted = true;
        applyConventions();
        for (QTabWidget* pages : findChildren<QTabWidget*>()) {
            // Notebook pages in the form's colour, as the rest of the form.
            for (int i = 0; i < pages->count(); ++i) {
                pages->widget(i)->setAutoFillBackground(true);
                pages->widget(i)->installEventFilter(this);
            }
            pages->tabBar()->installEventFilter(this);
            // The notebook puts the focus back on the field the page it shows
            // held last: no entry the user made, and leaving it again would run
            // its exit. The tabs keep the focus until the form's own page
            // handler moves it.
            if (auto* stack = pages->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                const QPointer<QTabWidget> notebook = pages;
                connect(stack, &QStackedWidget::currentChanged, this, [this, notebook] {
                    if (!notebook || m_turning != notebook)
                        return;
                    QWidget* focus = QApplication::focusWidget();
                    if (focus && focus != notebook->tabBar() && notebook->isAncestorOf(focus))
                        notebook->tabBar()->setFocus(Qt::OtherFocusReason);
                    m_turning = nullptr;
                });
            }
        }
        fitToScreen();
    }
}

// What every form looks like whatever its code asked: the outer margins and
// each caption tied to its field, beside it, read from the left.
void Form::applyConventions()
{
    if (QLayout* body = m_body->layout())
        body->setContentsMargins(OuterMargin, OuterMargin, OuterMargin, OuterMargin);
    if (QLayout* bar = m_buttonBar ? m_buttonBar->layout() : nullptr)
        bar->setContentsMargins(OuterMargin, 0, OuterMargin, OuterMargin);
    for (const auto& [target, field] : m_fields) {
        if (field.label && field.widget)
            tieCaption(field.label, field.widget);
    }
    // Every label reads as written: a caption or a hint with "<P>" or
    // "<S>" in it is no markup, whose tags would vanish.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    tieCaptions(this);
    limitEdits(this);
}

// A notebook page not shown yet has laid nothing out, and may ask for more
// room once it is: each is shown once, quietly (no handler runs, the focus
// stays where it is), so that the form opens at the size its largest page
// asks rather than growing when the user turns to it.
void Form::layOutEveryPage()
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const bool enabled = m_eventsEnabled;
    m_eventsEnabled = false;
    // The notebooks of a page are there to see only while it is shown.
    const std::function<void(QWidget*)> visit = [&visit](QWidget* within) {
        for (QTabWidget* pages : within->findChildren<QTabWidget*>()) {
            if (!pages->isVisible())
                continue;
            const QSignalBlocker quiet(pages);
            const int current = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i) {
                if (i == current || !pages->isTabEnabled(i))
                    continue;
                pages->setCurrentIndex(i);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                visit(pages->widget(i));
            }
            pages->setCurrentIndex(current);
        }
    };
    visit(this);
    if (focus && focus->window() == this && !focus->hasFocus())
        focus->setFocus(Qt::OtherFocusReason);
    m_eventsEnabled = enabled;
}

void Form::fitToScreen()
{
    QScreen* screen = this->screen();
    if (!screen)
        return;
    if (isVisible())
        layOutEveryPage();
    // Fields sized meanwhile (a dataset opened) have their layouts still to redo.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Pages not shown yet measure as the style will draw them.
    for (QWidget* child : findChildren<QWidget*>())
        child->ensurePolished();
    // A hidden notebook page does not pass its fields' new widths up: the
    // layouts around it keep the sizes they measured before, each field's
    // too. Every field and every layout measures again; else the form grows
    // later, at the first layout pass that reaches the page (a save), and
    // its close box is no longer where it was.
    for (QWidget* child : findChildren<QWidget*>())
        child->updateGeometry();
    for (QLayout* inner : findChildren<QLayout*>())
        inner->invalidate();
    if (QLayout* own = layout())
        own->activate();
    const QRect available = screen->availableGeometry();
    const QSize frame = frameExtent(this);
    // Wide enough for the desktop to show the title whole.
    const int title = std::min(titleBarWidth(this), available.width() - frame.width());
    if (minimumWidth() == maximumWidth() && maximumWidth() < title)
        setFixedWidth(title);
    const QSize size =
        sizeHint().expandedTo(minimumSizeHint()).expandedTo(QSize(title, 0)).boundedTo(available.size() - frame);
    resize(size);
    // Centred on the window the form opened from, within the screen.
    QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    const QRect area = (over && over != this && over->isVisible()) ? over->frameGeometry() : available;
    const QSize outer = size + frame;
    move(withinScreen(area.center() - QPoint(outer.width() / 2, outer.height() / 2), outer, available));
}

void Form::growToContent()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    // Only content that no longer fits moves the window: what can give way
    // (a grid showing fewer lines) leaves it at the size it opened at.
    const QSize least = size() - m_scroll->viewport()->size() + m_body->minimumSizeHint();
    if (least.width() <= width() && least.height() <= height())
        return;
    const QRect available = screen->availableGeometry();
    const QSize frame = frameExtent(this);
    const QSize grown = size().expandedTo(sizeHint()).boundedTo(available.size() - frame);
    if (grown.width() <= width() && grown.height() <= height())
        return;
    resize(grown.expandedTo(size()));
    move(withinScreen(pos(), size() + frame, available));
}

void Form::setMakerTag(const QString& tag) { setStatusText(m_statusBar->panelCount() - 1, tag); }

void Form::setStatusText(int panel, const QString& text) { m_statusBar->setText(panel, text); }

QString Form::statusText(int panel) const { return m_statusBar->text(panel); }

Form::Field& Form::fieldFor(QWidget* widget)
{
    QWidget* target = focusTarget(widget);
    auto it = m_fields.find(target);
    if (it == m_fields.end()) {
        it = m_fields.emplace(target, Field{}).first;
        it->second.widget = widget;
        watch(target);
        connect(target, &QObject::destroyed, this, [this, target] { m_fields.erase(target); });
    }
    return it->second;
}

Form::Field* Form::fieldAt(QObject* focusTarget)
{
    auto it = m_fields.find(static_cast<QWidget*>(focusTarget));
    return it == m_fields.end() ? nullptr : &it->second;
}

void Form::watch(QWidget* widget) { widget->installEventFilter(this); }

void Form::setCaptionLabel(QWidget* field, QLabel* label)
{
    fieldFor(field).label = label;
    paintLabel(label, false);
}

QLabel* Form::captionLabel(QWidget* field) const
{
    auto it = m_fields.find(focusTarget(field));
    return it == m_fields.end() ? nullptr : it->second.label.data();
}

void Form::setKeyHint(QWidget* field, const QString& hint) { fieldFor(field).hint = hint; }

void Form::setEnterHandler(QWidget* field, std::function<void()> handler)
{
    fieldFor(field).enter = std::move(handler);
}

void Form::setExitHandler(QWidget* field, std::function<void()> handler) { fieldFor(field).exit = std::move(handler); }

void Form::setPageHandler(QTabWidget* notebook, std::function<void(int)> turn)
{
    // The tabs and pages are watched from the first show; a handler set later
    // finds them watched already, and watching them twice changes nothing.
    notebook->tabBar()->installEventFilter(this);
    for (int i = 0; i < notebook->count(); ++i)
        notebook->widget(i)->installEventFilter(this);
    std::erase_if(m_pageHandlers,
                  [notebook](const auto& handler) { return !handler.first || handler.first == notebook; });
    m_pageHandlers.emplace_back(notebook, std::move(turn));
}

void Form::EnableEvents()
{
    // Bound controls check what was typed into them whether or not the form
    // gave them handlers of its own.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (dynamic_cast<BoundControl*>(child) || isFigureField(child))
            fieldFor(child);
    }
    // Edits a form made once it was shown are limited as the others.
    limitEdits(this);
    m_eventsEnabled = true;
}

void Form::DisableEvents()
{
    m_eventsEnabled = false;
    m_redirect = nullptr;
    m_redirecting = false;
}

void Form::paintLabel(QLabel* label, bool editing)
{
    if (!label)
        return;
    // A caption without text would light up as a bare yellow box.
    editing = editing && !label->text().trimmed().isEmpty();
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, editing ? editingLabelColour() : formColour());
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

void Form::focusField(QWidget* widget)
{
    if (!widget)
        return;
    if (m_handlerDepth == 0) {
        enterField(widget);
        return;
    }
    // A focus change is under way: finish it first, then move.
    m_redirect = focusTarget(widget);
    if (m_redirecting)
        return;
    m_redirecting = true;
    QMetaObject::invokeMethod(
        this, [this] { land(); }, Qt::QueuedConnection);
}

void Form::land()
{
    m_redirecting = false;
    QPointer<QWidget> target = m_redirect;
    if (!target || !m_eventsEnabled) {
        m_redirect = nullptr;
        return;
    }
    if (target->hasFocus()) {
        m_redirect = nullptr;
        if (Field* field = fieldAt(target))
            runEnter(*field);
        return;
    }
    if (!m_fields.count(target))
        watch(target);
    enterField(target);
    // Refused (hidden, disabled, window gone): do not stay on hold.
    if (target && !target->hasFocus() && isActiveWindow())
        m_redirect = nullptr;
}

void Form::rejectField(const QString& message, bool beep)
{
    QWidget* field = m_leaving;
    if (field)
        m_redirect = focusTarget(field); // hold every handler while the box is up
    if (beep)
        messages().beep();
    if (!message.isEmpty())
        messages().error(message);
    if (field)
        focusField(field);
}

void Form::runEnter(Field& field)
{
    ++m_handlerDepth;
    // A field left while the focus was on hold (an enter handler that sends
    // the focus on) ran no exit: its caption must not stay lit beside this one.
    if (m_litCaption && m_litCaption != field.label)
        paintLabel(m_litCaption, false);
    m_litCaption = field.label;
    paintLabel(field.label, true);
    if (!field.hint.isEmpty())
        setStatusText(0, field.hint);
    // A handler that fails (a database lost, a write refused) has said why;
    // the focus change that called it goes on, and so does the form.
    if (field.enter)
        contained(field.enter);
    --m_handlerDepth;
}

void Form::runExit(Field& field)
{
    ++m_handlerDepth;
    QPointer<QWidget> previous = m_leaving;
    m_leaving = field.widget;
    setStatusText(0, QString());
    paintLabel(field.label, false);
    if (m_litCaption == field.label)
        m_litCaption = nullptr;
    QString error;
    contained([&] {
        auto* bound = dynamic_cast<BoundControl*>(field.widget.data());
        // A plain figure field's text: a letter in it is refused before the
        // field's own rule reads it, any other text that is no number once
        // that rule has passed it (its own message first). A record given
        // up takes the text with it, unchecked.
        const bool figure = !givingUp() && isFigureField(field.widget.data());
        // A grid left from a cell's editor: the form hears of it before the
        // editor writes its text, so the cell is written first, or the exit
        // would judge the row without what was typed. A text the row refuses
        // was said by the grid and keeps it (unless the record is given up).
        auto* grid = qobject_cast<DbGrid*>(field.widget.data());
        const QWidget* next = QApplication::focusWidget();
        const bool leavingTheGrid = grid && !(next && grid->isAncestorOf(next));
        if (bound && !bound->commitPending(&error))
            rejectField(error);
        else if (figure && !(error = figureRefusal(*field.widget, true)).isEmpty())
            rejectField(error);
        else if (leavingTheGrid && !givingUp() && !grid->commitEdit())
            rejectField({}, false);
        else if (field.exit)
            field.exit();
        if (figure && !m_redirect && field.widget && !(error = figureRefusal(*field.widget)).isEmpty())
            rejectField(error);
    });
    m_leaving = previous;
    --m_handlerDepth;
}

void Form::changeFocus(Field& field, bool entering, Qt::FocusReason reason)
{
    m_changeReason = reason;
    if (entering)
        runEnter(field);
    else
        runExit(field);
    m_changeReason = Qt::OtherFocusReason;
}

bool Form::mayTurn(QTabBar* tabs)
{
    // The focus on its way back to a field that refused (a second click
    // before it got there): the page stays as the first click left it.
    if (isFocusHeld())
        return false;
    auto* pages = qobject_cast<QTabWidget*>(tabs->parentWidget());
    QWidget* page = pages ? pages->currentWidget() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (!page || !focus || !page->isAncestorOf(focus))
        return true;
    const QPointer<QTabBar> guard = tabs;
    // The user asked for the page, not for the next field: a check that only
    // beeps on Tab says why it keeps the page where it is.
    leaveForAGesture([&] { tabs->setFocus(Qt::TabFocusReason); });
    return guard && tabs->hasFocus() && !m_redirect;
}

void Form::leaveForAGesture(const std::function<void()>& leave)
{
    const bool outer = std::exchange(m_leavingForAGesture, true);
    const auto restore = qScopeGuard([this, outer] { m_leavingForAGesture = outer; });
    leave();
}

std::pair<int, std::function<void(int)>> Form::pageAsked(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    auto* tabs = qobject_cast<QTabBar*>(watched);
    QTabWidget* notebook = tabs ? qobject_cast<QTabWidget*>(tabs->parentWidget()) : nullptr;
    if (!tabs) {
        // A key on its way up from a field of the page shown.
        auto* page = qobject_cast<QWidget*>(watched);
        notebook =
            page && page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
        if (!notebook || notebook->currentWidget() != page || type != QEvent::KeyPress)
            return {-1, {}};
        tabs = notebook->tabBar();
    }
    const auto handler = std::find_if(m_pageHandlers.begin(), m_pageHandlers.end(),
                                      [notebook](const auto& h) { return notebook && h.first == notebook; });
    if (handler == m_pageHandlers.end())
        return {-1, {}};
    // The next tab that can be chosen from the one shown, one way, as the
    // notebook would go to it itself.
    const auto next = [tabs](int step, bool wrap) {
        const int count = tabs->count();
        for (int pass = 1, tab = tabs->currentIndex() + step; pass < count; ++pass, tab += step) {
            if (wrap)
                tab = (tab + count) % count;
            else if (tab < 0 || tab >= count)
                break;
            if (tabs->isTabEnabled(tab) && tabs->isTabVisible(tab))
                return tab;
        }
        return -1;
    };
    int asked = -1;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int tab = tabs->tabAt(press->position().toPoint());
        if (press->button() == Qt::LeftButton && tab >= 0 && tabs->isTabEnabled(tab))
            asked = tab;
    } else if (type == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        for (int tab = 0; tab < tabs->count() && asked < 0; ++tab)
            if (tabs->isTabEnabled(tab) && QKeySequence::mnemonic(tabs->tabText(tab)) == shortcut->key())
                asked = tab;
    } else if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && ctrl)
            asked = next(key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1, true);
        else if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && watched == tabs)
            asked = next((key->key() == Qt::Key_Left) != tabs->isRightToLeft() ? -1 : 1, false);
    } else if (type == QEvent::Wheel
               && tabs->style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, tabs)) {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        const int turned = delta.y() != 0 ? delta.y() : delta.x();
        if (turned != 0)
            asked = next(turned > 0 ? -1 : 1, false);
    }
    if (asked < 0)
        return {-1, {}};
    return {asked, handler->second};
}

QWidget* Form::clickTarget() const
{
    if (m_changeReason != Qt::MouseFocusReason)
        return nullptr;
    QWidget* target = QApplication::focusWidget();
    return target && target->window() == this ? target : nullptr;
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A page asked for of a notebook whose form has its own page work: the
    // work runs whichever way it was asked for, never the notebook's own turn.
    if (const auto [page, turn] = pageAsked(watched, event); turn) {
        auto* tabs = qobject_cast<QTabBar*>(watched);
        if (!tabs)
            tabs = qobject_cast<QTabWidget*>(static_cast<QWidget*>(watched)->parentWidget()->parentWidget())->tabBar();
        if (mayTurn(tabs))
            turn(page);
        return true;
    }
    if (auto* tabs = qobject_cast<QTabBar*>(watched);
        tabs && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Shortcut)) {
        // A double click's second press turns the page as the first would:
        // after a first press the field refused, it must not turn it unchecked.
        bool turning = type == QEvent::Shortcut;
        if (type != QEvent::Shortcut) {
            auto* press = static_cast<QMouseEvent*>(event);
            const int tab = tabs->tabAt(press->position().toPoint());
            turning =
                press->button() == Qt::LeftButton && tab >= 0 && tab != tabs->currentIndex() && tabs->isTabEnabled(tab);
        }
        if (turning && !mayTurn(tabs))
            return true;
    }
    // The wheel over the tabs turns the page as a click would: the field
    // being typed is left first.
    if (auto* tabs = qobject_cast<QTabBar*>(watched);
        tabs && type == QEvent::Wheel && tabs->count() > 1
        && tabs->style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, tabs) && !mayTurn(tabs))
        return true;
    if (type == QEvent::KeyPress) {
        // Ctrl+Tab typed in a field that let it by: on its way up to the
        // notebook, which turns to the next page, it is a page asked for.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool pageKey = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                             && key->modifiers().testFlag(Qt::ControlModifier);
        auto* page = qobject_cast<QWidget*>(watched);
        auto* pages =
            page && page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
        if (pageKey && pages && pages->count() > 1 && !mayTurn(pages->tabBar()))
            return true;
    }
    if (type == QEvent::Hide) {
        // A notebook turning away from the page that holds the focus (a tab
        // clicked, a page shown by the form): the tabs take the focus until the
        // form's page handler moves it. Otherwise it falls to the next field
        // of the chain, wherever that is, whose entry would run.
        auto* page = qobject_cast<QWidget*>(watched);
        auto* pages =
            page && page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
        QWidget* focus = QApplication::focusWidget();
        if (pages && pages->isVisible() && focus && page->isAncestorOf(focus)) {
            pages->tabBar()->setFocus(Qt::OtherFocusReason);
            m_turning = pages;
            // A page hidden without the notebook turning (no page change to
            // follow) must not leave the notebook's fields deaf.
            QTimer::singleShot(0, this, [this, pages = QPointer<QTabWidget>(pages)] {
                if (m_turning == pages)
                    m_turning = nullptr;
            });
        }
    }
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && m_eventsEnabled
        && !(m_turning && m_turning->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        auto* focus = static_cast<QFocusEvent*>(event);
        if (m_redirect) {
            // On hold: only the arrival at the target counts. A focus back in
            // the form ends whatever window took it before the hold (the
            // window system activating the form only once the form had sent
            // the focus on): a later move into the field it left is an entry.
            if (type == QEvent::FocusIn)
                m_awayFrom = nullptr;
            if (type == QEvent::FocusIn && watched == m_redirect.data()) {
                m_redirect = nullptr;
                if (Field* field = fieldAt(watched))
                    runEnter(*field);
            }
            return QDialog::eventFilter(watched, event);
        }
        const Qt::FocusReason reason = focus->reason();
        bool windowSwitch = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                            || reason == Qt::MenuBarFocusReason || reason == Qt::NoFocusReason;
        // A window opened over the form (a modal form of its own, a lookup)
        // takes the focus whatever reason the platform gives: the field is
        // not left, and getting the focus back is no entry. A control hidden
        // or disabled while it held the focus went out of reach instead: no
        // window took the focus from it.
        if (type == QEvent::FocusOut) {
            QWidget* next = QApplication::focusWidget();
            auto* left = static_cast<QWidget*>(watched);
            const bool outOfReach = !next && (!left->isVisible() || !left->isEnabled());
            if (!outOfReach && (windowSwitch || !next || next->window() != this)) {
                windowSwitch = true;
                m_awayFrom = left;
            }
        }
        if (type == QEvent::FocusIn && m_awayFrom) {
            QPointer<QWidget> away = m_awayFrom;
            m_awayFrom = nullptr;
            if (away == watched) {
                windowSwitch = true;
            } else {
                // Back elsewhere (the form moved the focus while the other
                // window had it, or the window system gives it back late):
                // the field was left after all, and this one is entered.
                windowSwitch = false;
                if (Field* left = m_handlerDepth == 0 ? fieldAt(away) : nullptr)
                    changeFocus(*left, false, reason);
            }
        }
        if (!windowSwitch && m_handlerDepth == 0 && !m_redirect) {
            if (Field* field = fieldAt(watched))
                changeFocus(*field, type == QEvent::FocusIn, reason);
            else if (type == QEvent::FocusOut)
                leaveGridFromEditor(static_cast<QWidget*>(watched), reason);
            // A grid's cell editor takes the focus from the grid: it is
            // watched, so that leaving it for another field leaves the grid.
            if (type == QEvent::FocusOut && qobject_cast<DbGrid*>(watched)) {
                QWidget* next = QApplication::focusWidget();
                if (next && next != watched && static_cast<QWidget*>(watched)->isAncestorOf(next))
                    next->installEventFilter(this);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form::leaveGridFromEditor(QWidget* editor, Qt::FocusReason reason)
{
    for (QWidget* w = editor->parentWidget(); w && w != this; w = w->parentWidget()) {
        auto* grid = qobject_cast<DbGrid*>(w);
        if (!grid)
            continue;
        QWidget* next = QApplication::focusWidget();
        if (Field* field = fieldAt(grid); field && next && !grid->isAncestorOf(next))
            changeFocus(*field, false, reason);
        return;
    }
}

bool Form::handleFormKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & ~(Qt::KeypadModifier))
            return false;
        // A grid opens its cell editor at the end of the window's focus chain,
        // so the control "next" to the editor would be the form's first field,
        // whose entry may start the work over. Return in a cell confirms it
        // as leaving the editor does (its exit rules run) and the grid keeps
        // the focus; the next Return moves on from the grid.
        if (QWidget* focus = QApplication::focusWidget()) {
            for (QWidget* w = focus->parentWidget(); w && w != this; w = w->parentWidget()) {
                if (auto* grid = qobject_cast<DbGrid*>(w)) {
                    grid->setFocus(Qt::OtherFocusReason);
                    return true;
                }
            }
        }
        focusNextChild();
        return true;
    }
    return false;
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // A form closes by its own buttons or the close box, not by Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Form::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Content that grew once the form was open (a page shown for the first
    // time, a field sized by its data) gets its room rather than scroll bars.
    if (event->type() == QEvent::LayoutRequest && m_fitted && isVisible())
        growToContent();
    if (event->type() == QEvent::WindowActivate && !m_activated && !m_closing) {
        m_activated = true;
        // A form that cannot read what it opens on (a data module or a table
        // missing) says which and does not open, rather than end the program
        // from inside an event.
        if (!contained([this] { setUpOnActivation(); })) {
            QTimer::singleShot(0, this, &QDialog::reject);
            return handled;
        }
        // What the activation filled in (datasets opened, names shown) counts.
        if (isVisible())
            fitToScreen();
    }
    return handled;
}

bool Form::refusesToLeaveField()
{
    if (m_closing || !m_eventsEnabled || m_handlerDepth > 0)
        return false;
    // The focus on its way back to a field that refused (or where a handler
    // sent it): nothing may go on past it.
    if (isFocusHeld())
        return true;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        return false;
    // A cell being typed in a grid: written into its row; a text the row
    // refuses keeps its editor open, the grid having said why.
    for (QWidget* w = focus->parentWidget(); w && w != this; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<DbGrid*>(w))
            return !grid->commitEdit();
    }
    Field* field = fieldAt(focus);
    // A grid is no field being typed: leaving it starts an edit.
    if (!field || qobject_cast<DbGrid*>(focus))
        return false;
    // Nothing typed since the record was shown: no input to leave. The
    // gesture's own checks judge what the record holds, as they would had
    // the focus been elsewhere.
    if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && !edit->isModified())
        return false;
    const QPointer<QWidget> left = focus;
    const QPointer<QLabel> caption = field->label;
    const QString hint = field->hint;
    const std::shared_ptr<SaidWitness> witness = SaidWitness::stand();
    leaveForAGesture([&] { changeFocus(*field, false, Qt::OtherFocusReason); });
    const bool said = witness->withdraw();
    // Refused: on its way back into the field, or told why and sent to
    // where it is mended (another field, the list).
    if (m_redirect && (m_redirect == left || said))
        return true;
    // Passed: the gesture goes on, from wherever the exit left the focus.
    m_redirect = nullptr;
    if (left && left->hasFocus()) {
        // Still in the field: its caption and hint stay, as for a field entered.
        if (m_litCaption && m_litCaption != caption)
            paintLabel(m_litCaption, false);
        m_litCaption = caption;
        paintLabel(caption, true);
        if (!hint.isEmpty())
            setStatusText(0, hint);
    }
    return false;
}

void Form::placeRefusal(const std::function<void()>& move)
{
    ++m_handlerDepth;
    const auto restore = qScopeGuard([this] { --m_handlerDepth; });
    move();
}

void Form::giveUpWhile(const std::function<void()>& gesture)
{
    const bool outer = std::exchange(m_givingUp, true);
    const auto restore = qScopeGuard([this, outer] { m_givingUp = outer; });
    gesture();
}

void Form::done(int result)
{
    if (!m_closing) {
        m_closing = true;
        DisableEvents();
        // A cleanup the database stops (a lost server) has said why; the
        // form closes all the same, and opens again whole.
        contained([this] { cleanUpOnClose(); });
    }
    QDialog::done(result);
    m_closing = false;
    m_activated = false;
    m_fitted = false;
}

} // namespace kv::ui
