/*
 * Table-driven tests for the updater's text helpers: version comparison, HTTP date parsing, URL
 * encoding and splitting, percentages, path macro expansion, reading the update information file,
 * and the localized messages. Each test lists inputs and expected outputs in a local Case array
 * and streams the input into the failure message, so a failing row names itself. The rows pin the
 * edge cases the updater depends on, such as empty or malformed input, CR LF line breaks, a
 * missing final line break and number writing per language. The last test checks the Portuguese
 * texts word for word.
 */
#include "updater/core/UpdateInfo.h"
#include "updater/core/UpdaterMessages.h"
#include "updater/core/UpdaterUtils.h"

#include <gtest/gtest.h>

using namespace kv::updater;

TEST(UpdaterUtils, CompareVersions)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so leading zeros don't count: 01.006 against 01.002 gives 1 = 1
    // then 6 > 2, result 1, and 1.6 equals 01.006 because 6 equals 006; only four parts are read.
    const Case cases[] = {
        {"01.006", "01.002", 1}, {"01.002", "01.006", -1},    {"1.6", "01.006", 0},
        {"2", "1.9.9.9", 1},     {"1.2.3.4.5", "1.2.3.4", 0}, // text after the fourth part is ignored
        {"1.2b", "1.10", 1}, // not numbers: the texts ("1.2b" > "1.10")
        {"", "01.002", -1}, // an empty announcement is never newer
        {"01.0", "01.002", -1}, // a value cut short by a missing final line break
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
}

TEST(UpdaterUtils, ParseHTTPDate)
{
    const QDateTime reference(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    struct Case {
        const char* text;
        QDateTime utc;
    };
    // The valid rows name the same instant in three HTTP date layouts, one with a two-digit year;
    // a numeric offset is subtracted to reach UTC, so +0100 is 3600 s earlier and -0230 is 9000 s
    // (2 h 30 min) later, while an impossible day gives an invalid QDateTime.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", reference},
        {"Sunday, 06-Nov-94 08:49:37 GMT", reference},
        {"06-Nov-94 08:49:37 GMT", reference},
        {"Sun Nov  6 08:49:37 1994", reference},
        {"Sun, 06 Nov 1994 08:49:37 +0100", reference.addSecs(-3600)},
        {"Sun, 06 Nov 1994 08:49:37 -0230", reference.addSecs(9000)},
        {"Thu, 01 Jan 2015 00:00:00 GMT", QDateTime(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC)},
        {"", QDateTime()},
        {"not a date", QDateTime()},
        {"Sun, 31 Feb 1994 08:49:37 GMT", QDateTime()},
    };
    for (const Case& c : cases) {
        const QDateTime parsed = ParseHTTPDate(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.isValid(), c.utc.isValid()) << c.text;
        if (c.utc.isValid()) {
            EXPECT_EQ(parsed.toUTC(), c.utc) << c.text;
            // The result is expected in local time; comparing through toUTC keeps the check
            // independent of the machine's time zone.
            EXPECT_EQ(parsed.timeSpec(), Qt::LocalTime) << c.text;
        }
    }
}

TEST(UpdaterUtils, UrlsAndFileNames)
{
    // Only the query text is encoded: a space becomes %20, reserved characters become uppercase
    // escapes, and é becomes its two UTF-8 bytes.
    EXPECT_EQ(EncodeURLExtra(QStringLiteral("?a=1 2")), QStringLiteral("?a=1%202"));
    EXPECT_EQ(EncodeURLExtra(QStringLiteral("?x=#%*+<>é")), QStringLiteral("?x=%23%25%2A%2B%3C%3E%C3%A9"));
    struct Case {
        const char* url;
        const char* host;
        const char* urlFile;
        const char* fileFromUrl;
    };
    // URLFileName decodes the last path segment and drops the query, while FileNameFromURL keeps
    // both the escape and the query; a URL without a scheme is read as http, and a trailing slash
    // gives an empty name.
    const Case cases[] = {
        {"http://host/dir/setup.exe", "host", "setup.exe", "setup.exe"},
        {"host:8080/dir/a.dll", "host", "a.dll", "a.dll"}, // no scheme: http
        {"https://h/a%20b.txt?x=1", "h", "a b.txt", "a%20b.txt?x=1"},
        {"http://h/", "h", "", ""},
    };
    for (const Case& c : cases) {
        const QString url = QString::fromLatin1(c.url);
        EXPECT_EQ(URLHostName(url), QLatin1String(c.host)) << c.url;
        EXPECT_EQ(URLFileName(url), QLatin1String(c.urlFile)) << c.url;
        EXPECT_EQ(FileNameFromURL(url), QLatin1String(c.fileFromUrl)) << c.url;
    }
    // Splits user, password, port, path and query; the query keeps its leading question mark.
    const auto cracked = CrackURL(QStringLiteral("http://me:secret@h:81/p/f.txt?q=1"));
    ASSERT_TRUE(cracked);
    EXPECT_EQ(cracked->user, QStringLiteral("me"));
    EXPECT_EQ(cracked->password, QStringLiteral("secret"));
    EXPECT_EQ(cracked->port, 81);
    EXPECT_EQ(cracked->path, QStringLiteral("/p/f.txt"));
    EXPECT_EQ(cracked->extra, QStringLiteral("?q=1"));
}

TEST(UpdaterUtils, Percent)
{
    struct Case {
        qint64 part, whole;
        int expected;
    };
    // Rounds to nearest: 1/3 is 33.3 so 33 and 2/3 is 66.7 so 67, while a zero whole or a negative
    // part gives 0.
    const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {2, 3, 67}, {100, 100, 100}, {-1, 10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Percent(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
}

TEST(UpdaterUtils, PathMacros)
{
    PathMacros macros(QStringLiteral("/opt/kv"));
    // Folder number 8 is set to /tmp/t, and the first row shows %TEMP% expanding to it.
    macros.setFolder(8, QStringLiteral("/tmp/t"));
    struct Case {
        const char* path;
        bool absolute;
        const char* expected;
    };
    // Backslashes become slashes; %current% and relative paths resolve against the program folder
    // only when absolute is true, and a path starting with a slash passes unchanged.
    const Case cases[] = {
        {"%TEMP%\\setup.exe", true, "/tmp/t/setup.exe"},
        {"%current%\\lib\\a.dll", true, "/opt/kv/lib/a.dll"},
        {"bin\\x.dll", true, "/opt/kv/bin/x.dll"},
        {"bin\\x.dll", false, "bin/x.dll"},
        {"/srv/x.dll", true, "/srv/x.dll"},
        {"%ProgramFiles%\\a.txt", true, "/opt/kv/a.txt"}, // Windows folders: the program folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(macros.expand(QString::fromLatin1(c.path), c.absolute), QLatin1String(c.expected)) << c.path;
}

TEST(UpdaterUtils, InformationFile)
{
    // Each row gives the raw file text, the expected version and the expected file entries; keys
    // match without regard to case, and a key found inside a line takes the rest of that line as
    // its value.
    struct Case {
        const char* text;
        const char* version;
        QStringList files;
    };
    // Files written with CR LF line breaks, as the server keeps them.
    const Case cases[] = {
        {"#VERSION=01.006\r\n#url=http://h/a\r\n", "01.006", {"http://h/a"}},
        {"#url=http://h/a\r\n#version=01.006", "01.0", {"http://h/a"}}, // no final line break
        {"#url0=a\r\n#url1=b\r\n", "", {"a"}}, // numbering goes on at url2
        {"#url1=a\r\n#url2=b\r\n", "", {"a", "b"}},
        {"#url=a\r\n#url0=b\r\n#url3=c\r\n#url4=d\r\n", "", {"a", "b", "c", "d"}},
        {"#url1=a\r\n#url2=A\r\n#url3=c\r\n", "", {"a", "c"}}, // duplicates once
        {"#url=http://h/x.dll=%current%\\x.dll\r\n", "", {"http://h/x.dll=%current%\\x.dll"}},
        {"text #Version=2.0 inside a line\r\n", "2.0 inside a line", {}},
    };
    for (const Case& c : cases) {
        const UpdateInfo info(QString::fromUtf8(c.text));
        EXPECT_EQ(info.version(), QLatin1String(c.version)) << c.text;
        // Copied into a QStringList so the whole list compares in one expectation; the duplicate
        // row shows entries differing only in case are kept once.
        const TupStringList list = info.files();
        QStringList entries;
        for (int i = 0; i < list.Count(); ++i)
            entries << list.at(i);
        EXPECT_EQ(entries, c.files) << c.text;
    }

    // A braced value may span lines: the braces are dropped and the CR LF inside is kept. #method
    // 1 and 2 pick setup and redirect, and any other text falls back to self-upgrade.
    const UpdateInfo braces(QStringLiteral("#message={Line 1\r\nLine 2}\r\n#method=1\r\n"));
    EXPECT_EQ(braces.message(), QStringLiteral("Line 1\r\nLine 2"));
    EXPECT_EQ(braces.method(), UpgradeMethod::UseExternalSetup);
    EXPECT_EQ(UpdateInfo(QStringLiteral("#method=2\r\n")).method(), UpgradeMethod::RedirectToURL);
    EXPECT_EQ(UpdateInfo(QStringLiteral("#method=x\r\n")).method(), UpgradeMethod::SelfUpgrade);

    // date() takes today as its fallback: a valid month/day/year is returned, while an impossible
    // date or no #date key yields today.
    const QDate today(2026, 12, 10);
    EXPECT_EQ(UpdateInfo(QStringLiteral("#date=08/30/2008\r\n")).date(today), QDate(2008, 8, 30));
    EXPECT_EQ(UpdateInfo(QStringLiteral("#date=13/45/2009\r\n")).date(today), today);
    EXPECT_EQ(UpdateInfo(QStringLiteral("#version=1\r\n")).date(today), today);
}

TEST(UpdaterMessages, LanguageFollowsTheLocale)
{
    struct Case {
        QLocale locale;
        int language;
        const char* yes;
    };
    // Portugal and Brazil map to different languages that share the Yes text; German keeps its own
    // index yet reads English texts, and a language missing from the table falls back to English.
    const Case cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Portugal), UpdaterMessages::Portuguese, "&Sim"},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), UpdaterMessages::PortugueseBrazilian, "&Sim"},
        {QLocale(QLocale::German, QLocale::Germany), 3, "&Yes"}, // in the table, texts in English
        {QLocale(QLocale::Japanese, QLocale::Japan), UpdaterMessages::English, "&Yes"},
    };
    for (const Case& c : cases) {
        const UpdaterMessages messages(UpdaterMessages::chooseLanguage(c.locale));
        EXPECT_EQ(messages.language(), c.language) << c.locale.name().toStdString();
        EXPECT_EQ(messages.text(14), QString::fromUtf8(c.yes));
    }
    const UpdaterMessages pt(UpdaterMessages::Portuguese);
    // With an empty second argument the question holds only its fixed lines around the program
    // name.
    EXPECT_EQ(pt.format(23, QStringLiteral("Kavorimetas"), QString()),
              QStringLiteral("Existe uma nova versão do Kavorimetas.\n\nDeseja actualizar a nova versão?"));
    // 3725 s is 1 h, 2 min and 5 s, written as h:mm:ss.
    EXPECT_EQ(pt.timeLeft(3725), QStringLiteral("Tempo estimado: 1:02:05"));
    // Sizes and rates in the language's number writing.
    const UpdaterMessages en(UpdaterMessages::English);
    struct Decimal {
        const UpdaterMessages& messages;
        int number;
        double value;
        const char* text;
    };
    // Portuguese writes a decimal comma and dot thousands, English no grouping; one decimal is
    // kept, so 128.04 shows as 128.0.
    const Decimal decimals[] = {
        {pt, 6, 1.5, "Tamanho do ficheiro: 1,5 Kb"},
        {pt, 6, 20480.0, "Tamanho do ficheiro: 20.480,0 Kb"},
        {pt, 7, 128.04, "Velocidade de transferência: 128,0 Kb/s"},
        {en, 6, 20480.0, "File size: 20480.0 Kb"},
        {en, 7, 128.04, "Transfer rate: 128.0 Kb/s"},
    };
    for (const Decimal& d : decimals)
        EXPECT_EQ(d.messages.format(d.number, d.value), QString::fromUtf8(d.text)) << d.text;
}

// The Portuguese texts as Portugal writes them: accents, agreement, the
// article before a possessive, "estar a" with the infinitive.
TEST(UpdaterMessages, PortugueseTextsAreWrittenAsInPortugal)
{
    // filled is the one argument passed to format; rows without it read the fixed text through
    // text().
    struct Case {
        int number;
        const char* filled; // the one %s, or nullptr
        const char* text;
    };
    const Case cases[] = {
        {2, nullptr, "Actualização concluída!"},
        {10, "Kavorimetas",
         "A transferência do Software Kavorimetas ficou completa.\n\nCarregue no botão OK para iniciar o programa."},
        {24, nullptr,
         "Não existe nenhuma nova versão do Software.\n\nActualmente está a usar uma versão mais recente."},
        {25, nullptr,
         "NÃO TEM PERMISSÃO PARA FAZER ACTUALIZAÇÕES (CONTACTE OS SERVIÇOS TÉCNICOS).\n\n"
         "OU NÃO FOI ENCONTRADA NENHUMA ACTUALIZAÇÃO NECESSÁRIA."},
        {26, "http://127.0.0.1",
         "Erro na ligação da Internet a http://127.0.0.1.\n\nPor favor verifique a sua ligação à Internet.\n"
         "Ou tente fazer a actualização deste software mais tarde."},
        {28, "a.bin",
         "O ficheiro a.bin não foi encontrado ou está inacessível.\n\n"
         "Tente não actualizar este ficheiro e continuar com a actualização?"},
        {29, "p.bin",
         "O acesso a certos ficheiros \"p.bin\" está protegido por palavra-passe.\n\nPor favor introduza a sua "
         "password (recebida depois de registado) para continuar o upgrade do software."},
        {30, nullptr,
         "A ligação ao servidor foi perdida.\n\nRefaça a ligação e continue com a actualização do software."},
    };
    const UpdaterMessages pt(UpdaterMessages::Portuguese);
    for (const Case& c : cases) {
        const QString text = c.filled ? pt.format(c.number, QString::fromUtf8(c.filled)) : pt.text(c.number);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.number;
    }
}
