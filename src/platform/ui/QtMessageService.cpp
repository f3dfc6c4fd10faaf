#include "platform/ui/QtMessageService.h"

#include "platform/ui/TitleBar.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// A message of more lines than this (the messages a run gathered) is shown
// in a list that scrolls, in a window that fits the screen.
constexpr int LongMessageLines = 20;

void showLongMessage(const QString& caption, const QString& text)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("MensagemLonga"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* lines = new QPlainTextEdit(&dialog);
    lines->setObjectName(QStringLiteral("Mensagens"));
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setPlainText(text);
    layout->addWidget(lines);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    const QScreen* screen = dialog.screen() ? dialog.screen() : QApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int lineHeight = lines->fontMetrics().lineSpacing();
    const int wanted = static_cast<int>(text.count(QLatin1Char('\n')) + 1) * lineHeight + 80;
    dialog.resize(std::min(640, available.width() * 9 / 10), std::min(wanted, available.height() * 3 / 4));
    dialog.exec();
}

// A file or folder the text quotes («/dados/factur01.sqlite», «F:\Fotos»).
bool isPath(const QString& quoted)
{
    return quoted.startsWith(QLatin1Char('/')) || quoted.startsWith(QLatin1String("\\\\"))
           || (quoted.size() > 2 && quoted[1] == QLatin1Char(':')
               && (quoted[2] == QLatin1Char('\\') || quoted[2] == QLatin1Char('/')));
}

// The text with each quoted path on a line of its own (the punctuation after
// it kept with it); `paths` gets those lines. A box lets a line break after
// any slash, and a path that starts late in a line would be cut after «/.
QString pathsOnTheirOwnLines(const QString& text, QStringList* paths)
{
    const QChar open(0x00AB), close(0x00BB);
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(open, from);
        const qsizetype end = start < 0 ? -1 : text.indexOf(close, start + 1);
        if (end < 0)
            break;
        const QString quoted = text.mid(start + 1, end - start - 1);
        if (!isPath(quoted) || quoted.contains(QLatin1Char('\n'))) {
            out += text.mid(from, end + 1 - from);
            from = end + 1;
            continue;
        }
        QString before = text.mid(from, start - from);
        if (!(out.isEmpty() && before.isEmpty())) {
            while (before.endsWith(QLatin1Char(' ')))
                before.chop(1);
            if (!(out + before).endsWith(QLatin1Char('\n')))
                before += QLatin1Char('\n');
        }
        qsizetype after = end + 1;
        while (after < text.size() && QStringLiteral(".,:;)").contains(text[after]))
            ++after;
        paths->append(text.mid(start, after - start));
        out += before + text.mid(start, after - start);
        from = after;
        if (from < text.size() && text[from] == QLatin1Char(' ')) {
            while (from < text.size() && text[from] == QLatin1Char(' '))
                ++from;
            out += QLatin1Char('\n');
        }
    }
    return out + text.mid(from);
}

// The box's text, its quoted paths read whole: each on a line of its own and
// the box as wide as the longest where the screen leaves room (a path wider
// still wraps at its slashes, from the start of its line).
void showPathsWhole(QMessageBox& box, const QString& text)
{
    QStringList paths;
    const QString laidOut = pathsOnTheirOwnLines(text, &paths);
    if (paths.isEmpty())
        return;
    box.setText(laidOut);
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int at = grid && label ? grid->indexOf(label) : -1;
    if (at < 0)
        return;
    const QScreen* screen = box.screen() ? box.screen() : QApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() / 2 : 500;
    int widest = 0;
    for (const QString& path : std::as_const(paths))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(path) + 2 * label->margin() + 2);
    // A spacer under the text, as the title's room is made: the box still
    // sizes its text itself, wrapping it no narrower than the path.
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->addItem(new QSpacerItem(std::min(widest, room), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), column, 1, columns);
}

} // namespace

void QtMessageService::beep() { QApplication::beep(); }

void QtMessageService::message(Kind kind, const QString& text, const QString& caption)
{
    if (text.count(QLatin1Char('\n')) >= LongMessageLines) {
        showLongMessage(caption.isEmpty() ? defaultCaption(kind) : caption, text);
        return;
    }
    QMessageBox::Icon icon = QMessageBox::Critical;
    if (kind == Kind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == Kind::Information)
        icon = QMessageBox::Information;
    QMessageBox box(icon, caption.isEmpty() ? defaultCaption(kind) : caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText); // "Digite <S> ou <N>" is no markup
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    showPathsWhole(box, text);
    // A box is as wide as its text and buttons: a short message would cut its title.
    makeRoomForTitle(&box);
    box.exec();
}

bool QtMessageService::question(const QString& text, const QString& caption)
{
    return ask(text, caption) == Answer::Yes;
}

MessageService::Answer QtMessageService::ask(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? QStringLiteral("Confirmação") : caption, text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    // Escape and the close box end the box on a button never shown, which
    // tells them from "Não".
    QPushButton* closed = box.addButton(QString(), QMessageBox::RejectRole);
    closed->setObjectName(QStringLiteral("FecharSemResposta"));
    closed->hide();
    box.setDefaultButton(yes);
    box.setEscapeButton(closed);
    showPathsWhole(box, text);
    // A box is as wide as its text and buttons: a short message would cut its title.
    makeRoomForTitle(&box);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    return box.clickedButton() == no ? Answer::No : Answer::Closed;
}

} // namespace kv::ui
