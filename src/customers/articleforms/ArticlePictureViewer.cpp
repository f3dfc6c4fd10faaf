/*
 * Shows up to four numbered pictures of an article. showPictures keeps the path of each picture
 * whose file exists, reading a scaled copy into each thumbnail. showLarge opens the photo page
 * through the callback, then loads that picture into the large view M1 stretched to fit. The event
 * filter links the two: a click released on a thumbnail, or on MLL1 for picture 1, calls
 * showLarge. A left-button drag on M1 draws the zoom rectangle, and the event then still reaches
 * M1, which does the zoom.
 */
#include "customers/articleforms/ArticlePictureViewer.h"

#include "customers/core/ArticlePictures.h"

#include "imaging/forms/EmptyPictureNote.h"
#include "imaging/forms/PictureBox.h"
#include "imaging/forms/PictureScrollBox.h"
#include "imaging/forms/PictureThumbnail.h"
#include "platform/ui/GlyphButton.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QVBoxLayout>

namespace kv::customers {

namespace {

// The size of every thumbnail label, and the size PictureThumbnail::read scales each picture to.
const QSize ViewerThumbnailSize(150, 110);

} // namespace

ArticlePictureViewer::ArticlePictureViewer(const kv::install::Installation& installation,
                                           std::function<void()> showPhotoPage, QWidget* parent)
    : QWidget(parent), m_installation(installation), m_showPhotoPage(std::move(showPhotoPage))
{
    // Object names of the thumbnails, in picture order 1 to 4, kept as they stand.
    static const char* names[] = {"ml1", "ML2", "ML3", "ML4"};
    auto* outer = new QHBoxLayout(this);
    auto* thumbnails = new QGridLayout;
    for (int n = 1; n <= 4; ++n) {
        auto*& label = m_thumbnails[n - 1];
        label = new QLabel;
        label->setObjectName(QString::fromLatin1(names[n - 1]));
        label->setFixedSize(ViewerThumbnailSize);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // The filter turns a mouse release on this label into showLarge for its number.
        label->installEventFilter(this);
        // An empty thumbnail says so, so that it does not read as an unfinished box.
        label->setText(kv::imaging::EmptyPictureNote::text({}));
        // Two by two: picture 1 at row 0 column 0, 2 at (0,1), 3 at (1,0), 4 at (1,1).
        thumbnails->addWidget(label, (n - 1) / 2, (n - 1) % 2);
    }
    // The thumbnails level with the large picture, at the top of the page.
    thumbnails->setRowStretch(2, 1);
    outer->addLayout(thumbnails);

    auto* right = new QVBoxLayout;
    M1 = new kv::imaging::PictureBox;
    M1->setObjectName(QStringLiteral("M1"));
    kv::imaging::applyFormValues(*M1);
    M1->setToolTip(QStringLiteral("Faça ZOOM arrastando o mouse na imagem"));
    M1->setAutoSize(true);
    M1->setStretch(true);
    M1->setAllowRubberBand(true);
    M1->setRubberBandButton(Qt::LeftButton);
    M1->installEventFilter(this);
    // The large picture takes what the page leaves beside the thumbnails.
    ScrollBox1 = new kv::imaging::PictureScrollBox(M1);
    right->addWidget(ScrollBox1, 1);
    auto* buttons = new QHBoxLayout;
    BitReset = new kv::ui::GlyphButton(QStringLiteral("Limpar"), this);
    BitReset->setObjectName(QStringLiteral("BitReset"));
    BitTamanhoReal = new kv::ui::GlyphButton(QStringLiteral("Tam.Real"), this);
    BitTamanhoReal->setObjectName(QStringLiteral("BitTamanhoReal"));
    BitStretch = new kv::ui::GlyphButton(QStringLiteral("Stretch"), this);
    BitStretch->setObjectName(QStringLiteral("BitStretch"));
    for (auto* b : {BitReset, BitTamanhoReal, BitStretch})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // Kept so addZoomButtons can insert its buttons after these three and before the stretch.
    m_buttons = buttons;
    right->addLayout(buttons);
    outer->addLayout(right, 1);
    connect(BitReset, &kv::ui::GlyphButton::clicked, this, &ArticlePictureViewer::resetView);
    connect(BitTamanhoReal, &kv::ui::GlyphButton::clicked, this, &ArticlePictureViewer::showActualSize);
    connect(BitStretch, &kv::ui::GlyphButton::clicked, this, &ArticlePictureViewer::stretchToFit);

    // MLL1 is put in no layout here; smallPicture() hands it to the form to place.
    MLL1 = new kv::imaging::PictureBox;
    MLL1->setObjectName(QStringLiteral("MLL1"));
    // Picture 1 again, beside the tabs: quiet as the thumbnails are, from
    // the start (a library that cannot be loaded is the large view's to say).
    new kv::imaging::EmptyPictureNote(MLL1, MLL1, kv::imaging::EmptyPictureNote::Failures::InTheNote);
    kv::imaging::applyFormValues(*MLL1);
    MLL1->setStretch(true);
    MLL1->setFixedSize(64, 48);
    MLL1->installEventFilter(this);

    // A child of M1, so its geometry is in M1's coordinates, the same ones the filter reads from
    // M1's mouse events.
    m_band = new QRubberBand(QRubberBand::Rectangle, M1);
}

// Every thumbnail is first reset to the empty note with no tip, so no picture or failure of an
// earlier article stays on screen.
void ArticlePictureViewer::showPictures(const QString& articleCode)
{
    for (QLabel* label : m_thumbnails) {
        label->setText(kv::imaging::EmptyPictureNote::text({}));
        label->setToolTip(QString());
    }
    MLL1->setPicture(nullptr);
    for (int n = 1; n <= 4; ++n) {
        const QString path = articlePicturePath(m_installation, m_folder, articleCode, n);
        // An empty path, or one that does not name a regular file, is stored empty; showLarge then
        // refuses that number.
        m_paths[n - 1] = !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
        if (m_paths[n - 1].isEmpty())
            continue;
        // Read as the large view reads it: a picture of any format it shows,
        // one it cannot show said in its place, the large view telling why.
        QString failure;
        const QImage picture = kv::imaging::PictureThumbnail::read(path, ViewerThumbnailSize, &failure);
        if (picture.isNull()) {
            m_thumbnails[n - 1]->setText(kv::imaging::EmptyPictureNote::text(failure));
            m_thumbnails[n - 1]->setToolTip(kv::imaging::EmptyPictureNote::tip(failure));
        } else
            m_thumbnails[n - 1]->setPixmap(QPixmap::fromImage(picture));
        // MLL1 gets picture 1's path even when the thumbnail could not read it, its own note
        // showing the failure.
        if (n == 1)
            MLL1->setImageName(path);
    }
}

// Expects n from 1 to 4; returns false, changing nothing, when that picture has no file. The
// callback runs first so the photo page is current when M1 loads; the caption pads the number,
// e.g. n = 3 gives "PÁGINA (03)".
bool ArticlePictureViewer::showLarge(int n)
{
    const QString& path = m_paths[n - 1];
    if (path.isEmpty())
        return false;
    if (m_showPhotoPage)
        m_showPhotoPage();
    M1->setImageName(path);
    M1->setText(QStringLiteral("PÁGINA (%1)").arg(n, 2, 10, QLatin1Char('0')));
    stretchToFit();
    return true;
}

// The row holds three buttons then a stretch: zoomIn goes in at index 3, pushing the stretch to 4,
// and zoomOut takes 4, so both sit before the stretch. With factor 1.25, zoomIn gets 1.25 and
// zoomOut gets 0.8.
void ArticlePictureViewer::addZoomButtons(double factor)
{
    auto* zoomIn = new kv::ui::GlyphButton(QStringLiteral("Zoom +"), this);
    zoomIn->setObjectName(QStringLiteral("BitZoomMais"));
    auto* zoomOut = new kv::ui::GlyphButton(QStringLiteral("Zoom -"), this);
    zoomOut->setObjectName(QStringLiteral("BitZoomMenos"));
    m_buttons->insertWidget(3, zoomIn);
    m_buttons->insertWidget(4, zoomOut);
    connect(zoomIn, &kv::ui::GlyphButton::clicked, this, [this, factor] { M1->zoomIn(factor); });
    connect(zoomOut, &kv::ui::GlyphButton::clicked, this, [this, factor] { M1->zoomOut(1.0 / factor); });
}

void ArticlePictureViewer::resetView() { ScrollBox1->resetView(); }

void ArticlePictureViewer::stretchToFit() { ScrollBox1->stretchToFit(); }

void ArticlePictureViewer::showActualSize() { ScrollBox1->showActualSize(); }

bool ArticlePictureViewer::eventFilter(QObject* watched, QEvent* event)
{
    // A release on any watched picture is only noted here; it falls through so the watched object
    // still gets it.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int n = 1; n <= 4; ++n)
            if (watched == m_thumbnails[n - 1] || (n == 1 && watched == MLL1))
                showLarge(n);
    }
    if (watched != M1)
        return QWidget::eventFilter(watched, event);
    // Events on M1 that are not mouse events pass straight on.
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    const QPoint p = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Only a left press starts a rectangle; a press of any other button leaves no drag under
        // way.
        m_drawing = false;
        if (mouse->button() == Qt::LeftButton) {
            // The zoom is reset before the new rectangle starts, so the rectangle is drawn over
            // the unzoomed picture.
            M1->resetZoom();
            m_drawing = true;
            m_start = m_end = p;
            // Normalised so a drag up or left still gives a positive size: start (50,40) and end
            // (10,10) give a rectangle at (10,10), 41 wide and 31 high.
            m_band->setGeometry(QRect(m_start, m_end).normalized());
            m_band->show();
        }
        break;
    case QEvent::MouseMove:
        if (m_drawing) {
            m_end = p;
            m_band->setGeometry(QRect(m_start, m_end).normalized());
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_drawing) {
            m_band->hide();
            m_drawing = false;
            // The end point is stored at release; the band itself is hidden, and M1 does the zoom
            // with the event passed on below.
            m_end = p;
        }
        break;
    default: break;
    }
    // The control gets the event too: it zooms into the rectangle.
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::customers
