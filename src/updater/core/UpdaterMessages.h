#pragma once

#include <QLocale>
#include <QString>

namespace kv::updater {

// The updater speaks the program's language, the default locale that every
// program sets at its start (kv::text::ProgramLanguage: Portuguese, whatever
// the system's), so that its texts never stand in English beside the
// program's Portuguese buttons. Messages are numbered 0-30.
class UpdaterMessages {
public:
    enum Language { Auto = 0, English = 1, Portuguese = 6, PortugueseBrazilian = 7 };

    // Picks the language from the locale's language and territory; any
    // language outside the table gives English.
    static int chooseLanguage(const QLocale& locale = QLocale());

    explicit UpdaterMessages(int language = chooseLanguage()) : m_language(language) {}
    int language() const { return m_language; }

    QString text(int number) const;
    // The message with its %s, %d and %.1f filled in order; a decimal number
    // in the language's own writing ("20.480,0" in Portuguese).
    template <typename... Args>
    QString format(int number, const Args&... args) const
    {
        return fill(decimalsAsText(text(number)).toUtf8(), hold(args)...);
    }

    // The estimated time left as message 8 (hours, minutes, seconds).
    QString timeLeft(qint64 seconds) const
    {
        return format(8, int(seconds / 3600), int((seconds / 60) % 60), int(seconds % 60));
    }

private:
    // The table writes its decimal numbers with one decimal ("%.1f"); the
    // number is filled in as a text of the language's, so its place becomes "%s".
    static QString decimalsAsText(const QString& pattern);
    QString decimal(double v) const;

    // Texts become UTF-8 bytes held for the length of the call.
    int hold(int v) const { return v; }
    QByteArray hold(double v) const { return decimal(v).toUtf8(); }
    QByteArray hold(const QString& v) const { return v.toUtf8(); }
    static int pass(int v) { return v; }
    static const char* pass(const QByteArray& v) { return v.constData(); }
    template <typename... Held>
    static QString fill(const QByteArray& pattern, const Held&... held)
    {
        return QString::asprintf(pattern.constData(), pass(held)...);
    }

    int m_language;
};

} // namespace kv::updater
