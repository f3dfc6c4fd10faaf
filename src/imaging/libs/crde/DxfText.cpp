#include "imaging/libs/crde/DxfText.h"

#include <QStringDecoder>

namespace kv::imaging::crde {

namespace {

// The "%%" codes of a text: a character for each, or the code's number.
QString percentCodes(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%' || i + 1 >= text.size() || text[i + 1] != u'%') {
            plain += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            plain += text.mid(i);
            break;
        }
        const QChar code = text[i + 2].toLower();
        if (code == u'd') {
            plain += QChar(0x00B0);
        } else if (code == u'p') {
            plain += QChar(0x00B1);
        } else if (code == u'c') {
            plain += QChar(0x2300);
        } else if (code == u'%') {
            plain += u'%';
        } else if (code == u'u' || code == u'o' || code == u'k') {
            // under, over and strike lines: the text itself only
        } else if (code.isDigit()) {
            qsizetype end = i + 2;
            while (end < text.size() && end < i + 5 && text[end].isDigit())
                ++end;
            plain += QChar(char16_t(text.mid(i + 2, end - i - 2).toInt()));
            i = end - 1;
            continue;
        } else {
            plain += text.mid(i, 3);
        }
        i += 2;
    }
    return plain;
}

} // namespace

QString DxfText::decode(const std::string& bytes)
{
    // Files of this century write UTF-8; older ones their code page, read
    // here as Latin-1, which the Western code page mostly is.
    const QByteArray raw = QByteArray::fromStdString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError()) {
        QStringDecoder latin(QStringConverter::Latin1);
        text = latin.decode(raw);
    }
    // "\U+00E7" is how a text names a character its code page lacks.
    QString unicode;
    unicode.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 6 < text.size() && text.mid(i + 1, 2).compare(u"U+", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const uint code = text.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok) {
                unicode += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        unicode += text[i];
    }
    return unicode;
}

QString DxfText::singleLine(const QString& text) { return percentCodes(text); }

QStringList DxfText::paragraph(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{' || c == u'}')
            continue;
        if (c != u'\\' || i + 1 >= text.size()) {
            line += c;
            continue;
        }
        const QChar code = text[++i];
        switch (code.unicode()) {
        case u'P':
            lines << line;
            line.clear();
            break;
        case u'~': line += u' '; break;
        case u'\\':
        case u'{':
        case u'}': line += code; break;
        case u'S': {
            // A stacked fraction "\Stop^bottom;" (or "/" or "#") as top/bottom.
            const qsizetype end = text.indexOf(u';', i + 1);
            QString stacked = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            stacked.replace(u'^', u'/').replace(u'#', u'/');
            line += stacked.trimmed();
            i = end < 0 ? text.size() : end;
            break;
        }
        case u'A':
        case u'C':
        case u'c':
        case u'F':
        case u'f':
        case u'H':
        case u'Q':
        case u'T':
        case u'W':
        case u'p': {
            // A setting up to its ";": alignment, colour, font, height,
            // slant, spacing, width, paragraph.
            const qsizetype end = text.indexOf(u';', i + 1);
            i = end < 0 ? text.size() : end;
            break;
        }
        default:
            // Under, over and strike lines on and off, the column break and
            // others: nothing of the text.
            break;
        }
    }
    lines << line;
    for (QString& each : lines)
        each = percentCodes(each);
    return lines;
}

} // namespace kv::imaging::crde
