/*
 * Builds the download wizard that the updater drives while files come in. For each file, showFile
 * resets the per-file display, then showSize and repeated showProgress calls fill it, with drawing
 * throttled. showFinished switches to the finished state and enables "Finish". Cancel, Escape and
 * the close box all reach closeEvent, which asks through the updater's view before abandoning,
 * then hides the form and reports the outcome with wizardClosed. dismiss closes it with no
 * question and no report. Once a close is accepted, the form deletes itself.
 */
#include "updater/forms/TupAutoUpdaterWizardForm.h"

#include "updater/core/TupAutoUpdater.h"
#include "updater/forms/UpdaterPictures.h"
#include "platform/ui/HeadingFont.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::updater {

namespace {

// Redraws while a file comes in, at most about ten a second.
constexpr qint64 DrawIntervalMs = 100;
// Minimum width of the address field, in average characters of its font.
constexpr int UrlCharacters = 40;

QLabel* label(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A 0 to 100 percent scale, matching the clamping in showProgress.
QProgressBar* progress(QWidget* parent, const char* name)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 100);
    bar->setFixedHeight(22);
    return bar;
}

} // namespace

TupAutoUpdaterWizardForm::TupAutoUpdaterWizardForm(TupAutoUpdater& updater, QWidget* parent)
    : QDialog(parent), m_updater(updater)
{
    const UpdaterMessages& m = updater.messages();
    setObjectName(QStringLiteral("TupAutoUpdaterWizardForm"));
    // After a close is accepted, Qt deletes the form later, so the updater must not use it once
    // dismiss or wizardClosed has run.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m.text(0));
    if (updater.Wizard.StayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(UpdaterPictures::wizard());
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setAlignment(Qt::AlignTop);

    WizardTitle = label(this, "WizardTitle", m.text(1));
    kv::ui::makeHeading(WizardTitle);
    QFont title = WizardTitle->font();
    title.setItalic(true);
    WizardTitle->setFont(title);
    // Stays hidden until showFinished fills it and shows it in place of the two progress groups.
    AfterNote = label(this, "AfterNote");
    AfterNote->setWordWrap(true);
    AfterNote->setFixedWidth(319);
    AfterNote->hide();

    LCurrentFile = new QGroupBox(QLatin1Char(' ') + m.text(3) + QLatin1Char(' '), this);
    LCurrentFile->setObjectName(QStringLiteral("LCurrentFile"));
    LDownloadingFileFrom = label(LCurrentFile, "LDownloadingFileFrom", m.text(5));
    FileURL = label(LCurrentFile, "FileURL");
    FileURL->setFocusPolicy(Qt::NoFocus);
    // A server's address and folder on one line; a longer address goes on
    // over the next lines, broken anywhere, so that all of it stays readable.
    FileURL->setTextFormat(Qt::PlainText);
    FileURL->setWordWrap(true);
    // For example, an average character width of 7 pixels gives a minimum of 280 pixels.
    FileURL->setMinimumWidth(FileURL->fontMetrics().averageCharWidth() * UrlCharacters);
    FileURL->setAutoFillBackground(true);
    FileURL->setStyleSheet(QStringLiteral("background: palette(button); color: palette(highlight);"));
    LFileSize = label(LCurrentFile, "LFileSize");
    LTransferRate = label(LCurrentFile, "LTransferRate");
    LEstimatedTime = label(LCurrentFile, "LEstimatedTime", m.text(22));
    ProgressCurrentFile = progress(LCurrentFile, "ProgressCurrentFile");
    auto* current = new QVBoxLayout(LCurrentFile);
    current->setSpacing(2);
    for (QWidget* w : std::initializer_list<QWidget*>{LDownloadingFileFrom, FileURL, LFileSize, LTransferRate,
                                                      LEstimatedTime, ProgressCurrentFile})
        current->addWidget(w);
    // Only the caption and the address are hidden; showFile still sets the address text.
    if (updater.Wizard.HideFileLocation) {
        LDownloadingFileFrom->hide();
        FileURL->hide();
    }

    LAllFiles = new QGroupBox(QLatin1Char(' ') + m.text(4) + QLatin1Char(' '), this);
    LAllFiles->setObjectName(QStringLiteral("LAllFiles"));
    AllDownloading = label(LAllFiles, "AllDownloading");
    ProgressAllFiles = progress(LAllFiles, "ProgressAllFiles");
    auto* all = new QVBoxLayout(LAllFiles);
    all->addWidget(AllDownloading);
    all->addWidget(ProgressAllFiles);

    auto* right = new QVBoxLayout;
    right->addWidget(WizardTitle);
    right->addWidget(AfterNote);
    right->addWidget(LCurrentFile);
    right->addWidget(LAllFiles);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(picture, 0, Qt::AlignTop);
    body->addLayout(right, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    AboutLabel = label(this, "AboutLabel", QStringLiteral(" Palvexworks "));
    AboutLabel->setEnabled(false);
    FinishBtn = new QPushButton(m.text(18), this);
    FinishBtn->setObjectName(QStringLiteral("FinishBtn"));
    // Stays disabled until showFinished, so while downloading the only way out is through the
    // question in closeEvent.
    FinishBtn->setEnabled(false);
    CancelBtn = new QPushButton(m.text(17), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // While downloading, Enter presses Cancel, which still asks before abandoning.
    CancelBtn->setDefault(true);
    for (QPushButton* b : {FinishBtn, CancelBtn})
        b->setMinimumWidth(75);
    // The flag is set before close so that closeEvent skips the question and reports
    // wizardClosed(false).
    connect(FinishBtn, &QPushButton::clicked, this, [this] {
        m_finishing = true;
        close();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AboutLabel);
    buttons->addStretch();
    buttons->addWidget(FinishBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // The picture's width, wider where the address field needs it.
    setMinimumWidth(463);
}

// Starts a new file's display: the bar returns to 0 and the time-left line to its initial text.
// The timer is invalidated so that the new file's first progress report is drawn at once.
void TupAutoUpdaterWizardForm::showFile(const QString& url, const QString& counter)
{
    FileURL->setText(url);
    AllDownloading->setText(counter);
    LEstimatedTime->setText(m_updater.messages().text(22));
    ProgressCurrentFile->setValue(0);
    m_lastDraw.invalidate();
}

void TupAutoUpdaterWizardForm::showSize(const QString& line) { LFileSize->setText(line); }

void TupAutoUpdaterWizardForm::showProgress(const TupProgress& p, int totalPercents)
{
    // The last report of a file is always drawn, even inside the interval, so the bar reaches its
    // end. For example, with TotalSize 5000 and BytesRead 5000, it is drawn 30 ms after the
    // previous draw. With TotalSize 0 (length unknown), fileEnd is never true and every report is
    // throttled.
    const bool fileEnd = p.TotalSize > 0 && p.BytesRead >= p.TotalSize;
    if (m_lastDraw.isValid() && m_lastDraw.elapsed() < DrawIntervalMs && !fileEnd)
        return;
    m_lastDraw.start();
    const UpdaterMessages& m = m_updater.messages();
    // Percentages over 100 are shown as a full bar.
    ProgressCurrentFile->setValue(std::min(p.PercentsDone, 100));
    ProgressAllFiles->setValue(std::min(totalPercents, 100));
    LTransferRate->setText(m.format(7, p.TransferRate));
    // Without a known length there is no estimate: the line keeps "A Preparar".
    if (p.EstimatedTimeLeft >= 0)
        LEstimatedTime->setText(m.timeLeft(p.EstimatedTimeLeft));
}

// Turns the wizard into its finished state. Cancel is disabled and Finish becomes the focused
// default, so Enter or Finish close it through the m_finishing path.
void TupAutoUpdaterWizardForm::showFinished()
{
    const UpdaterMessages& m = m_updater.messages();
    WizardTitle->setText(m.text(2));
    AfterNote->setText(m.format(10, m_updater.Title));
    AfterNote->show();
    LCurrentFile->hide();
    LAllFiles->hide();
    CancelBtn->setEnabled(false);
    FinishBtn->setText(m.text(16));
    FinishBtn->setEnabled(true);
    FinishBtn->setDefault(true);
    FinishBtn->setFocus();
}

void TupAutoUpdaterWizardForm::dismiss()
{
    // Checked first in closeEvent: the close is accepted with no question and without calling
    // wizardClosed.
    m_closingQuietly = true;
    close();
}

// QDialog's own reject would only hide the dialog without a close event; routing Escape through
// close makes it ask first.
void TupAutoUpdaterWizardForm::reject()
{
    close(); // Escape asks like the close box
}

void TupAutoUpdaterWizardForm::closeEvent(QCloseEvent* event)
{
    if (m_closingQuietly) {
        event->accept();
        return;
    }
    bool abort = false;
    // With no view there is nobody to ask, so abort stays false and the close is refused.
    if (!m_finishing) {
        UpdaterView* view = m_updater.view();
        abort = view && view->question(UpdaterView::Icon::Question, m_updater.messages().text(27), m_updater.Title);
        if (!abort) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Gone before the updater says what became of the upgrade: a window that
    // stays on top, frozen at its last figures, would stand over the message.
    hide();
    // The form still exists here, because its deletion is deferred. abort is true only when the
    // user confirmed abandoning; it is false after Finish.
    m_updater.wizardClosed(abort);
}

} // namespace kv::updater
