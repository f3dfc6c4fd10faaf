/*
 * Looks up numbered messages in the updater's language and fills in their placeholders.
 * chooseLanguage turns a locale into a language number, and text() reads the Portuguese column for
 * numbers 6 and 7 and the English column for every other number. format (in the header) sends a
 * message through decimalsAsText and decimal, so a "%.1f" number is passed in as text already
 * written the language's way, and asprintf never formats it itself.
 */
#include "updater/core/UpdaterMessages.h"

#include "platform/text/NumberText.h"

#include <array>
#include <utility>

namespace kv::updater {

namespace {

// Both columns are UTF-8 C strings that text() decodes with fromUtf8, so the accented Portuguese
// letters must stay UTF-8 in the source.
struct Texts {
    const char* english;
    const char* portuguese;
};

// Numbers 15 and 20 are kept for the table's numbering; nothing shows them.
const std::array<Texts, 31> Table = {{
    {"Application update wizard", "Actualização do Software"},
    {"Downloading files...", "Transferir ficheiros..."},
    {"Upgrade completed!", "Actualização concluída!"},
    {"Current file", "A transferir o ficheiro"},
    {"All files", "Todos os ficheiros"},
    {"Downloading file from", "Transferir ficheiros de..."},
    {"File size: %.1f Kb", "Tamanho do ficheiro: %.1f Kb"},
    {"Transfer rate: %.1f Kb/s", "Velocidade de transferência: %.1f Kb/s"},
    {"Estimated time left: %d:%.2d:%.2d", "Tempo estimado: %d:%.2d:%.2d"},
    {"Downloading %d of %d", "Transferir %d de %d"},
    {"The update of %s has been successfully completed.\n\nPress the OK button to restart program.",
     "A transferência do Software %s ficou completa.\n\nCarregue no botão OK para iniciar o programa."},
    {"Enter password", "Insira a password"},
    {"User Name", "User Name"},
    {"Password", "Password"},
    {"&Yes", "&Sim"},
    {"&No", "&Não"},
    {"&OK", "&OK"},
    {"&Cancel", "&Cancelar"},
    {"&Next >", "&Seguinte"},
    {"&Later", "&Não"},
    {"Warning", "Aviso"},
    {"Error", "Erro"},
    {"Preparing. . .", "A Preparar. . ."},
    {"A newer version of %s was released.\n%s\nDo you want to update your version with the latest one?",
     "Existe uma nova versão do %s.\n%s\nDeseja actualizar a nova versão?"},
    {"Newer version not found. You actually are\nusing most recent version of this program.",
     "Não existe nenhuma nova versão do Software.\n\nActualmente está a usar uma versão mais recente."},
    {"File which contains upgrade information was not found on developer's site.",
     "NÃO TEM PERMISSÃO PARA FAZER ACTUALIZAÇÕES (CONTACTE OS SERVIÇOS TÉCNICOS).\n\n"
     "OU NÃO FOI ENCONTRADA NENHUMA ACTUALIZAÇÃO NECESSÁRIA."},
    {"Host %s unreachable.\n\nPlease check your Internet connection and\ntry to upgrade this software again later.",
     "Erro na ligação da Internet a %s.\n\nPor favor verifique a sua ligação à Internet.\n"
     "Ou tente fazer a actualização deste software mais tarde."},
    {"The update is not completed.\nWould you like to abort upgrading?",
     "A actualização não está completa.\n\nDeseja interromper a actualização?"},
    {"File %s not found or inaccessible.\n\nTry to skip this file and continue upgrade?",
     "O ficheiro %s não foi encontrado ou está inacessível.\n\n"
     "Tente não actualizar este ficheiro e continuar com a actualização?"},
    {"Access to remote file \"%s\" is password protected.\n\nPlease enter your username and password "
     "(received after registration) to continue software upgrade.",
     "O acesso a certos ficheiros \"%s\" está protegido por palavra-passe.\n\nPor favor introduza a sua "
     "password (recebida depois de registado) para continuar o upgrade do software."},
    {"Connection with remote server lost.\n\nPlease restore connection and try to\nupgrade this software "
     "again later.",
     "A ligação ao servidor foi perdida.\n\nRefaça a ligação e continue com a actualização do software."},
}};

// Language numbers of the table by the locale's language; the first match wins.
const std::pair<QLocale::Language, int> Languages[] = {
    {QLocale::English, 1},    {QLocale::Russian, 2},          {QLocale::German, 3},   {QLocale::French, 4},
    {QLocale::Spanish, 5},    {QLocale::Portuguese, 6},       {QLocale::Italian, 8},  {QLocale::Dutch, 9},
    {QLocale::Danish, 10},    {QLocale::Swedish, 11},         {QLocale::Finnish, 12}, {QLocale::Estonian, 13},
    {QLocale::Ukrainian, 14}, {QLocale::Polish, 15},          {QLocale::Czech, 16},   {QLocale::Hungarian, 17},
    {QLocale::Romanian, 18},  {QLocale::Catalan, 19},         {QLocale::Basque, 20},  {QLocale::Afrikaans, 21},
    {QLocale::Chinese, 22},   {QLocale::Indonesian, 24},      {QLocale::Malay, 25},   {QLocale::Icelandic, 26},
    {QLocale::Turkish, 27},   {QLocale::NorwegianBokmal, 28}, {QLocale::Slovak, 29},
};

} // namespace

// Portuguese and Chinese are settled before the table because territory or script splits them.
// Brazil gives 7 and any other Portuguese territory gives 6. Simplified Han gives 23 and any other
// Chinese script gives 22.
int UpdaterMessages::chooseLanguage(const QLocale& locale)
{
    if (locale.language() == QLocale::Portuguese)
        return locale.territory() == QLocale::Brazil ? PortugueseBrazilian : Portuguese;
    if (locale.language() == QLocale::Chinese)
        return locale.script() == QLocale::SimplifiedHanScript ? 23 : 22;
    // The search goes in order, so German gives 3 and Finnish gives 12. text() still shows English
    // for every number except 6 and 7.
    for (const auto& [language, number] : Languages)
        if (language == locale.language())
            return number;
    return English;
}

// A number outside 0..30 gives an empty text, so text(31) and text(-1) both return "".
QString UpdaterMessages::text(int number) const
{
    if (number < 0 || number >= int(Table.size()))
        return {};
    const Texts& texts = Table[std::size_t(number)];
    // Only English and Portuguese texts exist; Brazil reads the Portuguese ones.
    const bool portuguese = m_language == Portuguese || m_language == PortugueseBrazilian;
    return QString::fromUtf8(portuguese ? texts.portuguese : texts.english);
}

// Every "%.1f" becomes "%s", and "%d" and "%.2d" are left as they are. For example, "File size:
// %.1f Kb" becomes "File size: %s Kb", and hold(double) then supplies the text from decimal().
QString UpdaterMessages::decimalsAsText(const QString& pattern)
{
    QString text = pattern;
    return text.replace(QLatin1String("%.1f"), QLatin1String("%s"));
}

// The Portuguese text comes from kv::text::number with one decimal (the header gives "20.480,0" as
// its form). Every other language uses QString::number, so 20480.0 becomes "20480.0".
QString UpdaterMessages::decimal(double v) const
{
    const bool portuguese = m_language == Portuguese || m_language == PortugueseBrazilian;
    return portuguese ? kv::text::number(v, 1) : QString::number(v, 'f', 1);
}

} // namespace kv::updater
