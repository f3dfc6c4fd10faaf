#pragma once

#include <QLabel>

namespace kv::imaging {

class PictureBox;

// "Sem fotografia" over a picture control's area while it shows nothing,
// so that an empty box never reads as an unfinished part of its form; the
// mouse goes through it to the control. It covers `area` (the control, or
// the view a scroll box shows it in) and follows its size.
class EmptyPictureNote : public QLabel {
    Q_OBJECT
public:
    // Telling, the note takes the control's failures: a file it cannot show
    // reads "Imagem ilegível", the reason in the note's tip, instead of a
    // message (for a thumbnail whose file a larger view shows and tells).
    enum class Failures { InMessages, InTheNote };
    EmptyPictureNote(PictureBox* box, QWidget* area, Failures failures = Failures::InMessages);

    // What the place of a picture says while it shows none: "Sem
    // fotografia", or for a file that cannot be shown "Imagem ilegível",
    // and the tip that tells why (`failure`, the reason; empty for none).
    static QString text(const QString& failure);
    static QString tip(const QString& failure);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();

    PictureBox* m_box;
    QWidget* m_area;
    bool m_failuresInTheNote;
    QString m_failure; // why the last file could not be shown
};

} // namespace kv::imaging
