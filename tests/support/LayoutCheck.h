#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QScreen;
class QWidget;

namespace kv::test {

// The screens the offscreen test platform has: the smallest the program
// serves (1366 x 768, the primary one) and a common large one (1920 x 1080).
QSize smallScreen();
QSize largeScreen();
// The test platform's screen of that size, or nullptr when the platform has
// none (a real display).
QScreen* screenOfSize(QSize size);

// A real desktop of a screen's size: a panel along one edge and a title bar
// over each window, which the offscreen platform's frame has not. What is
// left for a window's own content (1366 x 768 leaves 1358 x 694).
QSize usableArea(QSize screen);

// The font of a desktop wider than the test platform's default ("Sans
// Serif" 9 pt): a form laid out for one font must not cut its texts in the
// other. Held, it is the application's font; the default comes back after.
class WiderFont {
public:
    WiderFont();
    ~WiderFont();
    WiderFont(const WiderFont&) = delete;
    WiderFont& operator=(const WiderFont&) = delete;
    static QString name();

private:
    QString m_previous;
};

// Puts a window that is not shown yet on that screen.
void placeOn(QWidget* window, QScreen* screen);

// What makes an open window look unfinished, one text per fault, each naming
// the widget: a window larger than its screen or than what a real desktop
// of that screen leaves it (usableArea); a caption, button text, check
// box text, tab text or grid title wider than the room its widget gives it;
// a tool bar whose entries do not all fit;
// an edit field with no declared width (kv::ui::setFieldWidth), or not as
// wide as it;
// a form's body that needs its scroll bars; a window that grows when a page
// of its notebooks is shown; two visible widgets of one layout overlapping; a
// button outside the window; a grid cut value or a column past the grid's
// width while the grid is wide enough for every title and value it holds,
// or a grid cut value while the window opened narrower than the desktop
// leaves it and that width would have been enough; a grid with lines to
// scroll to over a blank band of the window several lines high; a field showing the end of a value longer than it; a
// value no longer than its field is meant for whose last letter reaches the field's right border; a
// chart text (legend entry, axis caption) shortened to three dots; a grid
// column of figures whose rows show different decimals ("1" beside "0,94"),
// the first 500 rows of each looked at, and so a column of a form's fields
// (the edits and value boxes of one column of a grid layout: "0" over
// "0,75"); a bound field whose figure is
// written otherwise than its grid's column writes it on the current row
// ("2" over "2,00"); a window
// narrower than its title bar needs to show its title whole; a grid or framed
// box that scrolls or is cut in a window whose content leaves more than half
// of it blank. Every page of a notebook a user can open is looked at, and the
// pages of the notebooks on it (a notebook that is itself a page too), the
// notebooks left as they were.
QStringList layoutFaults(QWidget* window);

// Saves PNG pictures of the window into `folder`: `name`.png, and one per
// further page of its notebooks (`name`-2.png ...). Returns the files written.
QStringList savePages(QWidget* window, const QString& folder, const QString& name);

} // namespace kv::test
