#pragma once

#include <QProxyStyle>

namespace kv::ui {

// The desktop's style as every program uses it, but for the arrows of the
// menu bar's and toolbars' extension buttons and the left and right arrows
// (a calendar's months): those pictures are read as the files they are, the
// theme's through the program's own theme look-up (ThemeIcon.h). Read as Qt
// reads them, every image format plugin is first asked whether it knows the
// file, which loads all of them and their libraries at every start, for
// arrows the main window builds whether they are seen or not. The pictures
// are the same.
//
// install() once, after the QApplication exists and before any window;
// further calls do nothing.
class ProgramStyle : public QProxyStyle {
public:
    static void install();

    // Over the style `key` names, as QStyleFactory knows it.
    explicit ProgramStyle(const QString& key) : QProxyStyle(key) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace kv::ui
