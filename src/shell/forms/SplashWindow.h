#pragma once

#include <QWidget>

namespace kv::shell {

// The splash shown while the main window is created.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    explicit SplashWindow(QWidget* parent = nullptr);
};

// The maker's web page, shown on the splash and the main window.
QString makerWebAddress();

} // namespace kv::shell
