/*
 * Implements FormDriver, which acts on the window held in `m_window` and reads its controls back.
 * Controls are found by slash-separated object-name paths. Actions go in as synthetic QTest mouse
 * and key events, and each one is followed by `settle()` so that queued work finishes before the
 * next step. `m_window` is a QPointer, so a window that has closed reads as null. Lookups report
 * problems through gtest's ADD_FAILURE instead of throwing, so every caller checks for null and
 * returns early. Actions that need a live control go through `usable`, which also demands that the
 * control be shown and enabled.
 */
#include "support/FormDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "platform/ui/Form.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/LookupComboField.h"
#include "platform/ui/GlyphButton.h"

#include <gtest/gtest.h>

namespace kv::test {

namespace {

// Three passes instead of one, so that events posted while an earlier pass was handled are also
// delivered; work chained deeper than that may still be pending.
void settle()
{
    // Queued focus moves and deferred work of the controls run here.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Each part is looked up with findChild, which searches all descendants, not just direct children.
// A first part equal to the root's own name is skipped, so "Form1/Edit" and "Edit" reach the same
// control from a root named Form1. A missing middle part leaves `current` null, and the next
// iteration returns null.
QWidget* findPath(QWidget* root, const QString& path)
{
    QWidget* current = root;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (!current)
            return nullptr;
        if (current->objectName() == part && current == root)
            continue;
        current = current->findChild<QWidget*>(part);
    }
    return current;
}

// In Qt captions "&&" is a literal ampersand. It is parked as \x01 so that removing the single
// mnemonic marks spares it: "Save && &Close" becomes "Save & Close".
QString withoutAmpersands(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// A null widget passes through silently, because `find` has already reported it; a widget that is
// not a view adds a failure of its own.
QAbstractItemView* itemView(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view && widget)
        ADD_FAILURE() << widget->objectName().toStdString() << " não é uma grelha";
    return view;
}

} // namespace

QString FormDriver::caption() const { return m_window ? m_window->windowTitle() : QString(); }

QWidget* FormDriver::find(const QString& name) const
{
    if (!m_window) {
        ADD_FAILURE() << "Janela já fechada ao procurar " << name.toStdString();
        return nullptr;
    }
    QWidget* widget = findPath(m_window, name);
    if (!widget)
        ADD_FAILURE() << "Controlo inexistente: " << name.toStdString() << " em "
                      << m_window->objectName().toStdString();
    return widget;
}

// Records no failure, so a test can check that a control is absent.
bool FormDriver::has(const QString& name) const { return m_window && findPath(m_window, name) != nullptr; }

bool FormDriver::isVisible(const QString& name) const
{
    QWidget* widget = find(name);
    return widget && widget->isVisible();
}

bool FormDriver::isEnabled(const QString& name) const
{
    QWidget* widget = find(name);
    return widget && widget->isEnabled();
}

// When the focus is in no window or in another window, keys go to the driven window itself; the
// result is null only once that window is gone.
QWidget* FormDriver::focusTarget() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && m_window && focus->window() == m_window)
        return focus;
    return m_window;
}

QString FormDriver::focused() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_window || focus->window() != m_window)
        return {};
    // The named control around an inner edit that stands in for it.
    for (QWidget* parent = focus->parentWidget(); parent; parent = parent->parentWidget()) {
        QWidget* proxy = parent->focusProxy();
        while (proxy && proxy != focus)
            proxy = proxy->focusProxy();
        if (proxy != focus)
            break;
        focus = parent;
    }
    return focus->objectName();
}

// Returns null after a failure when the control is hidden or disabled, so actions never send
// events to a control a user could not reach.
QWidget* FormDriver::usable(const QString& name) const
{
    QWidget* widget = find(name);
    if (widget && (!widget->isVisible() || !widget->isEnabled())) {
        ADD_FAILURE() << "Controlo escondido ou desactivado: " << name.toStdString();
        return nullptr;
    }
    return widget;
}

void FormDriver::focus(const QString& name)
{
    QWidget* widget = usable(name);
    if (!widget)
        return;
    // The click must land on the innermost proxy, the widget that actually takes the focus.
    QWidget* target = widget;
    while (target->focusProxy())
        target = target->focusProxy();
    // Item views take their mouse events on the viewport. Without a current index, the click lands
    // at (1,1), the viewport's top-left corner.
    if (auto* view = qobject_cast<QAbstractItemView*>(target)) {
        // A click on the current line keeps it current.
        const QModelIndex current = view->currentIndex();
        const QPoint at = current.isValid() ? view->visualRect(current).center() : QPoint(1, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    }
    settle();
}

// Ctrl+A selects the whole content only in line edits and plain-text edits. In other controls the
// text is typed at the cursor. With non-empty text, the first typed character replaces the
// selection.
void FormDriver::type(const QString& name, const QString& text)
{
    focus(name);
    QWidget* target = focusTarget();
    // Select what the control holds and type over it; nothing typed clears it.
    if (qobject_cast<QLineEdit*>(target) || qobject_cast<QPlainTextEdit*>(target)) {
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(target, Qt::Key_Delete);
        settle();
    }
    typeText(text);
}

void FormDriver::typeText(const QString& text)
{
    // One key per character: a character outside the basic plane (an emoji)
    // comes in one key event, as a keyboard gives it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Re-read for every character, since a key may move the focus to another control.
        QWidget* target = focusTarget();
        if (!target)
            return;
        const QChar ch = text.at(i);
        const bool pair = ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // The i++ inside mid skips the low surrogate, which travels in the same event.
        const QString typed = pair ? text.mid(i++, 2) : QString(ch);
        const QChar upper = ch.toUpper();
        // Uppercase Latin-1 codes equal Qt::Key values. For example, 'a' becomes 0x41, which is
        // Qt::Key_A, and 'ç' becomes 0xC7, which is Qt::Key_Ccedilla. Anything else is sent as
        // Key_unknown with only its text.
        const Qt::Key key = !pair && upper.unicode() < 0x100 ? static_cast<Qt::Key>(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, typed, Qt::NoModifier);
        settle();
    }
}

void FormDriver::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = focusTarget();
    if (!target) {
        ADD_FAILURE() << "Nenhuma janela para receber a tecla";
        return;
    }
    QTest::keyClick(target, key, modifiers);
    settle();
}

void FormDriver::click(const QString& name)
{
    QWidget* widget = usable(name);
    if (!widget)
        return;
    QPoint at = widget->rect().center();
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        at = QPoint(std::min(8, widget->width() / 2), widget->height() / 2); // on the box itself
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void FormDriver::clickButton(const QString& caption)
{
    if (!m_window)
        return;
    // The first visible button with that caption in findChildren order wins, and hidden matches
    // are skipped. Only buttons inside the driven window are searched, so a message box has to be
    // driven by its own FormDriver.
    for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
        if (withoutAmpersands(button->text()) == caption && button->isVisible()) {
            // A visible but disabled match fails at once, without looking at later buttons.
            if (!button->isEnabled()) {
                ADD_FAILURE() << "Botão desactivado: " << caption.toStdString();
                return;
            }
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            settle();
            return;
        }
    }
    ADD_FAILURE() << "Botão inexistente: " << caption.toStdString();
}

void FormDriver::doubleClick(const QString& name)
{
    // Uses `find`, not `usable`, so a hidden or disabled control still receives the events.
    QWidget* widget = find(name);
    if (!widget)
        return;
    // As the window system delivers it: press, release, double click, release.
    const QPoint at = widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void FormDriver::triggerMenu(const QString& text)
{
    if (!m_window)
        return;
    // Gathers the window's actions and those of every descendant widget, so a popup menu that is a
    // child of the window is searched as well. The first action whose text matches is the one
    // acted on.
    QList<QAction*> actions = m_window->actions();
    for (QWidget* child : m_window->findChildren<QWidget*>())
        actions += child->actions();
    for (QAction* action : actions) {
        if (withoutAmpersands(action->text()) == text) {
            if (!action->isEnabled() || !action->isVisible()) {
                ADD_FAILURE() << "Entrada de menu desactivada: " << text.toStdString();
                return;
            }
            // Fires the action directly, without opening any menu.
            action->trigger();
            settle();
            return;
        }
    }
    ADD_FAILURE() << "Entrada de menu inexistente: " << text.toStdString();
}

void FormDriver::clickRow(const QString& grid, int row)
{
    auto* view = itemView(find(grid));
    if (!view)
        return;
    const QModelIndex index = view->model()->index(row, 0);
    // Scrolls first so that the row's rectangle lies inside the viewport before the click; column
    // 0 is the cell clicked.
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    settle();
}

void FormDriver::clickTab(const QString& notebook, int page)
{
    QWidget* widget = usable(notebook);
    auto* pages = qobject_cast<QTabWidget*>(widget);
    if (!pages) {
        if (widget)
            ADD_FAILURE() << notebook.toStdString() << " não é um caderno";
        return;
    }
    QTabBar* tabs = pages->tabBar();
    // Clicks the centre of that page's tab on the tab bar, as a user would.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
    settle();
}

QString FormDriver::text(const QString& name) const
{
    QWidget* widget = find(name);
    if (!widget)
        return {};
    return text(widget);
}

QString FormDriver::text(const QWidget* shown) const
{
    // Read only: the casts below take the widget as Qt hands it out.
    auto* widget = const_cast<QWidget*>(shown);
    // The project's own widgets are checked before the generic Qt classes below.
    if (auto* lookup = qobject_cast<kv::ui::LookupComboField*>(widget))
        return lookup->text();
    if (auto* button = qobject_cast<kv::ui::GlyphButton*>(widget))
        return button->Caption();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A caption reads without the mark of its Alt letter.
        if (!label->buddy())
            return label->text();
        static const QRegularExpression mark(QStringLiteral("&(.)"));
        return QString(label->text()).replace(mark, QStringLiteral("\\1"));
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return memo->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    ADD_FAILURE() << widget->objectName().toStdString() << " não mostra texto";
    return {};
}

bool FormDriver::isChecked(const QString& name) const
{
    auto* button = qobject_cast<QAbstractButton*>(find(name));
    return button && button->isChecked();
}

QColor FormDriver::colour(const QString& name) const
{
    // Climbs from the control to the first ancestor that fills its background and returns that
    // ancestor's window colour. The result is an invalid QColor when there is no such ancestor or
    // the control is missing.
    for (QWidget* widget = find(name); widget; widget = widget->parentWidget()) {
        if (widget->autoFillBackground())
            return widget->palette().color(QPalette::Window);
    }
    return {};
}

QString FormDriver::statusPanel(int panel) const
{
    // A Form answers through its own statusText. Any other window has to hold a child StatusBar
    // whose object name is "StatusBar".
    if (auto* form = qobject_cast<kv::ui::Form*>(m_window.data()))
        return form->statusText(panel);
    auto* bar = m_window ? m_window->findChild<kv::ui::StatusBar*>(QStringLiteral("StatusBar")) : nullptr;
    if (!bar) {
        ADD_FAILURE() << "Janela sem barra de estado";
        return {};
    }
    return bar->text(panel);
}

int FormDriver::gridRowCount(const QString& grid) const
{
    auto* view = itemView(find(grid));
    return view ? view->model()->rowCount() : 0;
}

int FormDriver::gridCurrentRow(const QString& grid) const
{
    auto* view = itemView(find(grid));
    // Returns -1 when the grid has no current index or cannot be found.
    return view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

QString FormDriver::gridCell(const QString& grid, int row, int column) const
{
    auto* view = itemView(find(grid));
    if (!view)
        return {};
    return view->model()->index(row, column).data(Qt::DisplayRole).toString();
}

QStringList FormDriver::gridColumn(const QString& grid, int column) const
{
    QStringList cells;
    // The row count is read again on each pass. A missing grid counts as zero rows, so the result
    // is an empty list plus a failure.
    for (int row = 0; row < gridRowCount(grid); ++row)
        cells << gridCell(grid, row, column);
    return cells;
}

bool FormDriver::gridPaintsBelowRows(const QString& grid) const
{
    auto* view = itemView(find(grid));
    if (!view)
        return false;
    const int rows = view->model()->rowCount();
    // Under the last row's grid line.
    const int top = rows > 0 ? view->visualRect(view->model()->index(rows - 1, 0)).bottom() + 2 : 0;
    const QImage image = view->viewport()->grab().toImage();
    // A viewport that was never laid out has zero size, and grabbing it gives a null image.
    if (image.isNull()) {
        ADD_FAILURE() << grid.toStdString() << " sem tamanho: a sua página nunca foi mostrada";
        return false;
    }
    // The bottom-right pixel is taken as the background, and any other colour below the rows
    // counts as painted.
    const QRgb base = image.pixel(image.width() - 1, image.height() - 1);
    for (int y = std::max(top, 0); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != base)
                return true;
    return false;
}

QStringList FormDriver::gridTitles(const QString& grid) const
{
    QStringList titles;
    auto* view = itemView(find(grid));
    if (!view)
        return titles;
    for (int i = 0; i < view->model()->columnCount(); ++i)
        titles << view->model()->headerData(i, Qt::Horizontal).toString();
    return titles;
}

// False also when the window has already closed.
bool FormDriver::screenshot(const QString& path) const { return m_window && m_window->grab().save(path, "PNG"); }

void FormDriver::close()
{
    if (m_window)
        m_window->close();
    // Runs even with no window, so the close event and whatever it queues are handled before the
    // test reads any state.
    settle();
}

} // namespace kv::test
