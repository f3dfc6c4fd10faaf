#pragma once

namespace kv::ui {

// Gives a window its activation back when a modal window opened over it
// (a message box, a lookup, a side door's form, a form opened from another
// form, a file dialog) closes. Without a window manager (and with some)
// nothing else does: the window stays inactive, keys go nowhere until the
// user clicks it, and a form holding the focus in a field its check refused
// never hears that the focus came back. Activated again, the window has its
// focus where it was.
//
// One filter on the application sees every modal window: install() once,
// after the QApplication exists; further calls do nothing.
class ModalActivation {
public:
    static void install();
};

} // namespace kv::ui
