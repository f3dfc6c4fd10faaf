#pragma once

#include "platform/ui/IconTheme.h"

#include <QIconEngine>

#include <memory>

namespace kv::ui {

// A theme icon over the picture files its theme has for it: each size drawn
// from the file that fits it best (a larger raster drawn smaller before a
// smaller one drawn larger, the scalable picture where no raster fits), each
// file read once with the format its name says, when a size first needs it.
class ThemeIconEngine : public QIconEngine {
public:
    // `name`: the theme's name of the icon, as QIcon::name() gives it.
    ThemeIconEngine(QString name, std::vector<IconThemeFile> files);

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    bool isNull() override;
    QString iconName() override;

private:
    struct Pictures;
    std::shared_ptr<Pictures> m_pictures; // shared by the icon's copies
};

} // namespace kv::ui
