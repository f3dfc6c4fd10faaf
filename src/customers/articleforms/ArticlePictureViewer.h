#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>

class QHBoxLayout;
class QLabel;
class QRubberBand;

namespace kv::install {
class Installation;
}
namespace kv::imaging {
class PictureBox;
class PictureScrollBox;
} // namespace kv::imaging
namespace kv::ui {
class GlyphButton;
}

namespace kv::customers {

// The pictures of a quote's article (ShowFotos): four thumbnails on the
// photo page, picture 1 also in `MLL1` (which the form places beside its
// tabs), and the large viewer `M1` with its zoom rectangle.
class ArticlePictureViewer : public QWidget {
    Q_OBJECT
public:
    // `showPhotoPage` makes the form's photo tab and page current.
    ArticlePictureViewer(const kv::install::Installation& installation, std::function<void()> showPhotoPage,
                         QWidget* parent = nullptr);

    // The picture folder of the working year (`PATHFOTO`), as stored.
    void setFolder(const QString& pathFoto) { m_folder = pathFoto; }
    bool hasFolder() const { return !m_folder.trimmed().isEmpty(); }

    // ShowFotos for an article code (empty when the quote's article is not
    // in the article file).
    void showPictures(const QString& articleCode);
    // ML1Click .. ML4Click: picture n large, when its file exists.
    bool showLarge(int n);

    kv::imaging::PictureBox* smallPicture() const { return MLL1; }

    // "Zoom +" and "Zoom -" after the other buttons: the first enlarges the
    // large picture by `factor` (above 1), the second reduces it by as much.
    void addZoomButtons(double factor);

    void resetView();
    void showActualSize();
    void stretchToFit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const kv::install::Installation& m_installation;
    std::function<void()> m_showPhotoPage;
    QString m_folder;
    std::array<QString, 4> m_paths;

    std::array<QLabel*, 4> m_thumbnails{}; // ml1, ML2, ML3, ML4
    kv::imaging::PictureBox* MLL1 = nullptr;
    kv::imaging::PictureBox* M1 = nullptr;
    kv::imaging::PictureScrollBox* ScrollBox1 = nullptr;
    kv::ui::GlyphButton* BitReset = nullptr;
    kv::ui::GlyphButton* BitTamanhoReal = nullptr;
    kv::ui::GlyphButton* BitStretch = nullptr;
    QHBoxLayout* m_buttons = nullptr;

    // The zoom rectangle of the left button.
    QRubberBand* m_band = nullptr;
    bool m_drawing = false;
    QPoint m_start;
    QPoint m_end;
};

} // namespace kv::customers
