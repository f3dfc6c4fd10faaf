/*
 * Reads a working year's letterhead from FACTURAOBS in the invoicing database and translates its
 * stored colour names and S/N flags. read copies the eight numbered column groups of the row into
 * plain strings and does not check them. colour and style are separate lookups that a caller
 * applies to each line, and each returns nothing for a value it does not know.
 */
#include "shell/Letterhead.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"

#include <utility>

namespace kv::shell {

namespace {

// Searched in order; the first name that is equal wins.
const std::pair<const char*, LetterheadColour> colourNames[] = {
    {"Amarelo", {255, 255, 0}},       {"Vermelho", {255, 0, 0}},    {"Azul", {0, 0, 255}},
    {"Bordeaux", {128, 0, 0}},        {"Azul Escuro", {0, 0, 128}}, {"Verde Limão", {0, 255, 0}},
    {"Verde", {0, 128, 0}},           {"Teal", {0, 128, 128}},      {"Cinza Escuro", {128, 128, 128}},
    {"Cinza Claro", {192, 192, 192}}, {"Laranja", {255, 128, 0}},   {"Verde Azeitona", {128, 128, 0}},
    {"Castanho", {128, 64, 0}},       {"Fuchsia", {255, 0, 255}},   {"Preto", {0, 0, 0}},
    {"Branco", {255, 255, 255}},
};

} // namespace

std::optional<LetterheadColour> Letterhead::colour(const QString& name)
{
    for (const auto& [known, rgb] : colourNames) {
        // The comparison is exact and case-sensitive after the UTF-8 literal is converted, so
        // "azul" or an unaccented name finds nothing.
        if (name == QString::fromUtf8(known))
            return rgb;
    }
    return std::nullopt;
}

std::optional<LetterheadStyle> Letterhead::style(const QString& boldFlag, const QString& italicFlag)
{
    // Only exactly "S" or "N" count; lower case, blanks or spaces give nothing.
    const auto flag = [](const QString& value) -> std::optional<bool> {
        if (value == QLatin1String("S"))
            return true;
        if (value == QLatin1String("N"))
            return false;
        return std::nullopt;
    };
    const auto bold = flag(boldFlag);
    const auto italic = flag(italicFlag);
    // One unknown flag makes the whole style unknown: ("S", "") gives nothing, not bold alone.
    if (!bold || !italic)
        return std::nullopt;
    return LetterheadStyle{*bold, *italic};
}

std::optional<Letterhead> Letterhead::read(kv::db::Connection& invoicing, const QString& year)
{
    const kv::db::NamedRows row(
        invoicing.query(QStringLiteral("SELECT * FROM FACTURAOBS WHERE ANO = :ANO"), {{QStringLiteral("ANO"), year}}));
    // A year without a row gives nothing; when the query returns several rows, only the first is
    // read.
    if (row.isEmpty())
        return std::nullopt;
    Letterhead letterhead;
    for (int i = 0; i < Lines; ++i) {
        // The columns are numbered from 1: line index 0 reads LOGODES1, LOGOFONT1 and so on, and
        // index 7 reads the columns ending in 8.
        const QString n = QString::number(i + 1);
        LetterheadLine& line = letterhead.lines[i];
        line.text = row[0][QStringLiteral("LOGODES") + n].toString();
        line.font = row[0][QStringLiteral("LOGOFONT") + n].toString();
        line.size = row[0][QStringLiteral("LOGOTAM") + n].toInt();
        line.colour = row[0][QStringLiteral("LOGOCOR") + n].toString();
        line.boldFlag = row[0][QStringLiteral("LOGOB0") + n].toString();
        line.italicFlag = row[0][QStringLiteral("LOGOS0") + n].toString();
    }
    return letterhead;
}

} // namespace kv::shell
