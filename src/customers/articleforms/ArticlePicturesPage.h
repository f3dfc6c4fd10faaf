#pragma once

#include "customers/articles/ArticlePictureDraft.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QSpinBox;

namespace kv::install {
class Installation;
}
namespace kv::imaging {
class PictureBox;
class PictureScrollBox;
} // namespace kv::imaging
namespace kv::ui {
class Form;
class GlyphButton;
} // namespace kv::ui

namespace kv::customers {

// The page "Fotos" of the article form: the large view `M1`, the picture
// number, import, scan, scanner choice and delete; and the panel
// "Fotografias" with the thumbnails `ML1` .. `ML4`, which the form places
// beside its pages. The files are the article's picture files in the
// year's picture folder; what these buttons change is kept aside in the
// page's draft until the article is stored.
class ArticlePicturesPage : public QWidget {
    Q_OBJECT
public:
    ArticlePicturesPage(kv::ui::Form& form, const kv::install::Installation* installation,
                        std::function<QString()> code, QWidget* parent = nullptr);
    ~ArticlePicturesPage() override;

    // The picture folder of the working year (`PATHFOTO`), as stored.
    void setFolder(const QString& storedFolder) { m_draft.setFolder(storedFolder); }
    // The pictures imported, scanned and deleted since the form opened,
    // which the article's save makes its own.
    ArticlePictureDraft& draft() { return m_draft; }
    // The scanner and import buttons follow the user's SCANNER right.
    void allowScanner(bool allowed);

    // The panel of thumbnails the form shows beside its pages.
    QWidget* thumbnailPanel() const { return m_panel; }

    // Entering the page: false without a picture folder. The thumbnails of
    // files already there are filled at the first entry.
    bool enter();
    // ML1Click .. ML4Click.
    void thumbnailStep(int n);
    void importPictureFile();
    void scanPicture();
    void chooseScanner();
    void deletePicture();
    void resetView();
    void showActualSize();
    void stretchToFit();
    // The form closes: every box emptied, files left as they are.
    void clearBoxes();

    int pictureNumber() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString code() const;
    void showThumbnail(int n, const QString& path);
    void refreshThumbnails(); // ShowFotos

    kv::ui::Form& m_form;
    std::function<QString()> m_code;
    ArticlePictureDraft m_draft;
    bool m_filled = false;

    QWidget* m_panel = nullptr;
    QCheckBox* m_showPictures = nullptr;
    std::array<kv::imaging::PictureBox*, 4> m_thumbnails{};
    kv::imaging::PictureBox* M1 = nullptr;
    kv::imaging::PictureScrollBox* ScrollBox1 = nullptr;
    QSpinBox* Edit_NextPage = nullptr;
    kv::ui::GlyphButton* BotLocalizar = nullptr;
    kv::ui::GlyphButton* BotScanSelect = nullptr;
    kv::ui::GlyphButton* BotScan = nullptr;
};

} // namespace kv::customers
