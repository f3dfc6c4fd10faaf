/*
 * The photo page of the article form: a large view M1 in a scroll box, a page number from 1 to 4
 * that picks which picture an import or scan writes, its buttons, and a side panel of four
 * thumbnails. Every picture goes through m_draft. It is asked for the path shown for picture n of
 * the article code the callback returns. Imports, scans and deletions are handed to it, reaching
 * the disk only once the article is stored. enter() must find a folder before the page shows
 * anything. Clicking a thumbnail shows its picture large.
 */
#include "customers/articleforms/ArticlePicturesPage.h"

#include "imaging/forms/EmptyPictureNote.h"
#include "imaging/forms/PictureBox.h"
#include "imaging/forms/PictureScrollBox.h"
#include "imaging/forms/PictureThumbnail.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv::customers {

using kv::ui::messages;

namespace {

// Size of each thumbnail, and the scale at which an imported file is trial-read before it is
// accepted.
const QSize ThumbnailSize(112, 70);

// Two digits, zero-padded: 3 gives "03", 12 gives "12".
QString numberText(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Builds a button parented to the page, with its object name and hint set.
kv::ui::GlyphButton* button(QWidget* parent, const QString& caption, const QString& name, const QString& hint)
{
    auto* b = new kv::ui::GlyphButton(caption, parent);
    b->setObjectName(name);
    b->SetHint(hint);
    return b;
}

} // namespace

ArticlePicturesPage::ArticlePicturesPage(kv::ui::Form& form, const kv::install::Installation* installation,
                                         std::function<QString()> code, QWidget* parent)
    : QWidget(parent), m_form(form), m_code(std::move(code)), m_draft(installation)
{
    setObjectName(QStringLiteral("PageFotos"));
    auto* layout = new QVBoxLayout(this);
    M1 = new kv::imaging::PictureBox;
    M1->setObjectName(QStringLiteral("M1"));
    kv::imaging::applyFormValues(*M1);
    M1->setToolTip(QStringLiteral("Faça ZOOM arrastando o mouse na imagem"));
    M1->setAllowRubberBand(true);
    M1->setRubberBandButton(Qt::LeftButton);
    M1->setJPegSaveQuality(25);
    M1->setJPegSaveSmooth(5);
    M1->installEventFilter(this);
    // The large view takes what the page leaves above its buttons.
    ScrollBox1 = new kv::imaging::PictureScrollBox(M1);
    layout->addWidget(ScrollBox1, 1);

    auto* number = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Página :"));
    Edit_NextPage = new QSpinBox;
    Edit_NextPage->setObjectName(QStringLiteral("Edit_NextPage"));
    // Each number indexes m_thumbnails[n - 1], so the range must stay within the four thumbnails.
    Edit_NextPage->setRange(1, 4);
    Edit_NextPage->setValue(1);
    caption->setBuddy(Edit_NextPage);
    number->addWidget(caption);
    number->addWidget(Edit_NextPage);
    number->addStretch();
    layout->addLayout(number);

    auto* buttons = new QGridLayout;
    auto* reset =
        button(this, QStringLiteral("Limpar"), QStringLiteral("BitReset"), QStringLiteral("Parãmetros iniciais"));
    auto* real =
        button(this, QStringLiteral("Tam.Real"), QStringLiteral("BitTamanhoReal"), QStringLiteral("Tamanho Real"));
    auto* stretch =
        button(this, QStringLiteral("Stretch"), QStringLiteral("BitStretch"), QStringLiteral("Stretch da Fotografia"));
    BotLocalizar = button(this, QStringLiteral("&Localizar"), QStringLiteral("BotLocalizar"),
                          QStringLiteral("Localizar Fotografia"));
    BotScanSelect = button(this, QStringLiteral("Sel.Sca&n"), QStringLiteral("BotScanSelect"),
                           QStringLiteral("Seleccionar Scanner"));
    BotScan = button(this, QStringLiteral("Scanne&r"), QStringLiteral("BotScan"), QStringLiteral("Digitalizar"));
    auto* remove =
        button(this, QStringLiteral("Eli. &Pág."), QStringLiteral("BotDeleteImage"), QStringLiteral("Eliminar"));
    // Present on the page as they always were, with nothing behind them.
    auto* zoomIn = button(this, QStringLiteral("Zoom (+)"), QStringLiteral("BitZoomMais"), QStringLiteral("Zoom +"));
    auto* zoomOut = button(this, QStringLiteral("Zoom (-)"), QStringLiteral("BitZoomMenos"), QStringLiteral("Zoom -"));
    auto* print = button(this, QStringLiteral("Imprimir"), QStringLiteral("BitImp"), QStringLiteral("Zoom -"));
    kv::ui::GlyphButton* const order[] = {reset, real,         stretch,       zoomIn,  zoomOut,
                                          print, BotLocalizar, BotScanSelect, BotScan, remove};
    // Six to a row: index i goes to row i / 6, column i % 6, so print (5) ends row 0 and
    // BotLocalizar (6) starts row 1 at column 0. The stretch in column 6 keeps them packed to the
    // left.
    for (int i = 0; i < 10; ++i)
        buttons->addWidget(order[i], i / 6, i % 6);
    buttons->setColumnStretch(6, 1);
    layout->addLayout(buttons);
    connect(reset, &kv::ui::GlyphButton::clicked, this, &ArticlePicturesPage::resetView);
    connect(real, &kv::ui::GlyphButton::clicked, this, &ArticlePicturesPage::showActualSize);
    connect(stretch, &kv::ui::GlyphButton::clicked, this, &ArticlePicturesPage::stretchToFit);
    connect(BotLocalizar, &kv::ui::GlyphButton::clicked, this, &ArticlePicturesPage::importPictureFile);
    connect(BotScanSelect, &kv::ui::GlyphButton::clicked, this, &ArticlePicturesPage::chooseScanner);
    connect(BotScan, &kv::ui::GlyphButton::clicked, this, &ArticlePicturesPage::scanPicture);
    connect(remove, &kv::ui::GlyphButton::clicked, this, &ArticlePicturesPage::deletePicture);

    // The thumbnails, beside the pages.
    m_panel = new QGroupBox(QStringLiteral("Fotografias"));
    m_panel->setObjectName(QStringLiteral("PanelFotos"));
    auto* column = new QVBoxLayout(m_panel);
    m_showPictures = new QCheckBox(QStringLiteral("&Fotografias"));
    m_showPictures->setObjectName(QStringLiteral("CheckFotos"));
    m_showPictures->setToolTip(QStringLiteral("Visualizar Fotografias"));
    m_showPictures->setChecked(true);
    m_showPictures->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_showPictures);
    for (int n = 1; n <= 4; ++n) {
        auto* box = new kv::imaging::PictureBox;
        box->setObjectName(QStringLiteral("ML%1").arg(n));
        // An empty thumbnail says so, as every picture of the program does;
        // one whose file cannot be shown says that in its note, the large
        // view telling why when it shows the file (and, from the start, that
        // the library cannot be loaded).
        new kv::imaging::EmptyPictureNote(box, box, kv::imaging::EmptyPictureNote::Failures::InTheNote);
        kv::imaging::applyFormValues(*box);
        box->setStretch(true);
        box->setFixedSize(ThumbnailSize);
        box->installEventFilter(this);
        // Stored by number minus one; every lookup below uses the same offset.
        m_thumbnails[static_cast<std::size_t>(n - 1)] = box;
        column->addWidget(box);
    }
    column->addStretch();
}

ArticlePicturesPage::~ArticlePicturesPage() = default;

// Empty when no code callback was given, which the draft's checks then see as an article without a
// code.
QString ArticlePicturesPage::code() const { return m_code ? m_code() : QString(); }

// Hides or shows only the locate, scanner-choice and scan buttons; viewing and deleting stay.
void ArticlePicturesPage::allowScanner(bool allowed)
{
    for (kv::ui::GlyphButton* b : {BotLocalizar, BotScanSelect, BotScan})
        b->setVisible(allowed);
}

int ArticlePicturesPage::pictureNumber() const { return Edit_NextPage->value(); }

// Returns false, showing nothing, while the draft has no folder. Every entry shows picture 1 large
// when its thumbnail has a file, and sets the page number back to 1.
bool ArticlePicturesPage::enter()
{
    if (!m_draft.hasFolder())
        return false;
    // Pictures already on disk show in their thumbnails from the first visit.
    if (!m_filled) {
        m_filled = true;
        refreshThumbnails();
    }
    thumbnailStep(1);
    Edit_NextPage->setValue(1);
    return true;
}

// A thumbnail with no file name does nothing. Otherwise the path is taken again from the draft, so
// the large view shows picture n as it now stands for the current code.
void ArticlePicturesPage::thumbnailStep(int n)
{
    if (m_thumbnails[static_cast<std::size_t>(n - 1)]->getImageName().isEmpty())
        return;
    const QString path = m_draft.shown(code(), n);
    if (path.isEmpty())
        return;
    M1->setImageName(path);
    M1->setText(QStringLiteral("PÁGINA (%1)").arg(numberText(n)));
    stretchToFit();
}

// An empty path clears both caption and picture; otherwise the caption is the padded number, e.g.
// "(03)" for picture 3.
void ArticlePicturesPage::showThumbnail(int n, const QString& path)
{
    kv::imaging::PictureBox* box = m_thumbnails[static_cast<std::size_t>(n - 1)];
    box->setText(path.isEmpty() ? QString() : QStringLiteral("(%1)").arg(numberText(n)));
    box->setImageName(path);
}

void ArticlePicturesPage::refreshThumbnails()
{
    for (int n = 1; n <= 4; ++n)
        showThumbnail(n, m_draft.shown(code(), n));
}

// The checks run in order: article code, folder, confirmation over an existing picture n, the file
// dialog, a trial read of the chosen file, then the draft's import. Any that fails returns with
// picture n left as it was, beeping or telling the user.
void ArticlePicturesPage::importPictureFile()
{
    const QString article = code();
    const ArticlePictureFiles pictures = m_draft.files(article);
    if (!pictures.hasCode()) {
        messages().beep();
        m_form.setStatusText(0, QStringLiteral("O ARTIGO AINDA NÃO FOI REFERENCIADO !!!"));
        return;
    }
    if (!pictures.hasFolder()) {
        messages().beep();
        m_form.setStatusText(0, QStringLiteral("AINDA NÃO INDICOU A LOCALIZAÇÃO DO ARQUIVO !!!"));
        return;
    }
    const int n = pictureNumber();
    if (!m_draft.shown(article, n).isEmpty()
        && !messages().question(QStringLiteral("ESTA FOTOGRAFIA JÁ EXISTE !!! Deseja Continuar ?")))
        return;
    // Every picture the control reads, whatever the letter case of its
    // extension: all of them first, then one format at a time.
    QFileDialog dialog(window(), QStringLiteral("Localizar Fotografia"), QFileInfo(pictures.path(n)).absolutePath());
    dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    dialog.setNameFilters(kv::imaging::pictureNameFilters());
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    kv::ui::FileDialogs::prepare(dialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen file is read first, as the picture control reads it: one
    // that cannot be shown replaces nothing, and the user is told of that
    // file, not of the article's picture.
    const QString chosen = dialog.selectedFiles().constFirst();
    QString reason;
    if (kv::imaging::PictureThumbnail::read(chosen, ThumbnailSize, &reason).isNull()) {
        messages().fail(QStringLiteral("A fotografia «%1» não pode ser importada: %2.")
                            .arg(QDir::toNativeSeparators(chosen),
                                 reason.isEmpty() ? QStringLiteral("o ficheiro não foi encontrado") : reason));
        return;
    }
    // Answered Yes over an existing picture, the chosen one takes its place,
    // on disk once the article is stored.
    if (const std::optional<QString> failure = m_draft.import(article, chosen, n)) {
        messages().fail(*failure);
        return;
    }
    // The thumbnail and the large view both show the draft's path for n after the import, not the
    // chosen file's path.
    showThumbnail(n, m_draft.shown(article, n));
    thumbnailStep(n);
}

// The article code and folder are checked before the scanner runs. The page number is read after
// the scan, so a change made meanwhile picks the picture written.
void ArticlePicturesPage::scanPicture()
{
    const QString article = code();
    const ArticlePictureFiles pictures = m_draft.files(article);
    if (!pictures.hasCode()) {
        messages().fail(QStringLiteral("O ARTIGO AINDA NÃO FOI REFERENCIADO ..."));
        return;
    }
    if (!pictures.hasFolder()) {
        messages().fail(QStringLiteral("AINDA NÃO INDICOU A LOCALIZAÇÃO DO ARQUIVO (Parâmetros Gerais)"));
        return;
    }
    M1->scanImage(window());
    const int n = pictureNumber();
    // Kept aside until the article is stored.
    const QString target = m_draft.fileAside(article, n);
    // A scan or a write that fails has been told by the control; nothing
    // is shown as done.
    if (target.isEmpty() || !M1->hasPicture() || !M1->saveAsBmp(target))
        return;
    m_draft.keep(article, n, target);
    m_thumbnails[static_cast<std::size_t>(n - 1)]->setImageName(m_draft.shown(article, n));
    M1->setImageName(m_draft.shown(article, n));
}

// selectScanner returning false may mean the user cancelled, so the message needs noScannerFound
// as well.
void ArticlePicturesPage::chooseScanner()
{
    // A cancelled choice says nothing; no scanner at all is told.
    if (!M1->selectScanner(window()) && M1->noScannerFound())
        messages().fail(QStringLiteral("NÃO FOI ENCONTRADO NENHUM SCANNER !!!\n\n"
                                       "Verifique se o scanner está ligado e instalado."));
}

// Deletes whatever M1 is showing, found by its file name and not by the page number; the draft
// refuses a name that is not one of this article's pictures. On success the large view is emptied
// and all four thumbnails are read again from the draft.
void ArticlePicturesPage::deletePicture()
{
    if (!messages().question(QStringLiteral("ELIMINAÇÃO FOTOGRAFIA !!! Confirma ?")))
        return;
    const QString name = M1->getImageName();
    // Only a picture 1 to 4 of this article is deleted, from disk once the
    // article is stored.
    if (!m_draft.remove(code(), name)) {
        messages().information(QStringLiteral("Ficheiro : %1, Não foi encontrado").arg(name));
        return;
    }
    M1->setText(QString());
    M1->setImageName(QString());
    refreshThumbnails();
}

void ArticlePicturesPage::resetView() { ScrollBox1->resetView(); }

void ArticlePicturesPage::showActualSize() { ScrollBox1->showActualSize(); }

void ArticlePicturesPage::stretchToFit() { ScrollBox1->stretchToFit(); }

// Empties the large view and every thumbnail, text and picture; the draft and m_filled are left as
// they are.
void ArticlePicturesPage::clearBoxes()
{
    for (kv::imaging::PictureBox* box : {M1, m_thumbnails[0], m_thumbnails[1], m_thumbnails[2], m_thumbnails[3]}) {
        box->setText(QString());
        box->setImageName(QString());
    }
}

bool ArticlePicturesPage::eventFilter(QObject* watched, QEvent* event)
{
    // A release on a thumbnail shows its picture large, as clicking it would.
    if (event->type() == QEvent::MouseButtonRelease)
        for (int n = 1; n <= 4; ++n)
            if (watched == m_thumbnails[static_cast<std::size_t>(n - 1)])
                thumbnailStep(n);
    // A left press on M1 resets its zoom before the rectangle is drawn. The event is always passed
    // on so M1 still zooms into it.
    if (watched == M1 && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        M1->resetZoom();
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::customers
