#include "platform/ui/ModalActivation.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace kv::ui {

namespace {

bool isModalWindow(const QWidget* widget)
{
    return widget->isWindow() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip
           && widget->isModal();
}

class ModalActivationFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (event->type() == QEvent::Show) {
            // A window opened after a modal one closed keeps the activation
            // the platform gives it (a tip or a list dropping down is no window).
            if (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog)
                ++m_windowsShown;
            if (!isModalWindow(widget))
                return false;
            // Shown before the platform activates it: the active window is
            // still the one it covers; with none active, the window it belongs to.
            QWidget* covered = QApplication::activeWindow();
            if (!covered && widget->parentWidget())
                covered = widget->parentWidget()->window();
            if (covered && covered != widget)
                m_covered.insert(widget, {covered, QThread::currentThread()->loopLevel()});
            return false;
        }
        const Covered covered = m_covered.take(widget);
        if (covered.window)
            activateOnceBack(covered.window, covered.loopLevel, m_windowsShown, 0);
        return false;
    }

private:
    struct Covered {
        QPointer<QWidget> window;
        int loopLevel = 0; // of the code that opened the modal window
    };

    // Once the modal window's own loop is over (whoever closed it may still be
    // at work inside it), unless another window was opened meanwhile or
    // another modal window stands over the covered one.
    void activateOnceBack(const QPointer<QWidget>& covered, int loopLevel, int shown, int waits)
    {
        // The loop ends as soon as its closer is done; a loop that runs on
        // (another modal window, rarely) is asked again without a busy wait.
        QTimer::singleShot(waits < 100 ? 0 : 10, covered, [this, covered, loopLevel, shown, waits] {
            if (!covered || shown != m_windowsShown)
                return;
            if (QThread::currentThread()->loopLevel() > loopLevel) {
                activateOnceBack(covered, loopLevel, shown, waits + 1);
                return;
            }
            if (!covered->isVisible() || covered->isActiveWindow())
                return;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != covered)
                return;
            covered->activateWindow();
        });
    }

    QHash<QObject*, Covered> m_covered;
    int m_windowsShown = 0;
};

} // namespace

void ModalActivation::install()
{
    static QPointer<ModalActivationFilter> filter;
    if (filter || !qApp)
        return;
    filter = new ModalActivationFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace kv::ui
