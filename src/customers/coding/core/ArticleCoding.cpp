/*
 * Builds new article codes from classification values. readParameters loads PARCUSTOM row "1" and
 * groupOfType maps an article type to its group. build walks the group's PARGRUPOS tables in
 * SEQREF order, appending each chosen value's reduced code from CUSTARTG and inserting the
 * sequence number where the code reaches the configured position. The automatic number is one
 * above the greatest numeric value at that position among the matching ARTIGOSCLS rows, stepping
 * past codes that are stored or claimed elsewhere. confirm then claims the final code through
 * RecordClaims.
 */
#include "customers/coding/core/ArticleCoding.h"
#include "customers/articles/ArticleRecord.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

namespace kv::customers {

namespace {

const QString Articles = QStringLiteral("ARTIGOSCLS");
const QString CodeColumn = QStringLiteral("CODIGO");
const QString Portugal = QStringLiteral("PORTUGAL");

// Free tables bound nothing but what the numbering has always looked at.
constexpr std::pair<int, int> FreeBounds{0, 999};

// How many stored or claimed codes of a series the numbering passes over
// before it leaves the duplicate to the confirmation.
constexpr int MaxPassedOver = 1000;

// Only "N" and "M" are recognised; any other text, including an empty one, means automatic
// numbering.
NumberMode modeOf(const QString& refer)
{
    if (refer == QLatin1String("N"))
        return NumberMode::None;
    if (refer == QLatin1String("M"))
        return NumberMode::Manual;
    return NumberMode::Automatic;
}

// Only a single character from 1 to 9 gives a digit; "", "0" or "10" give 0, which means no
// sequence settings.
int groupDigit(const QString& group)
{
    if (group.size() != 1 || group[0] < QLatin1Char('1') || group[0] > QLatin1Char('9'))
        return 0;
    return group[0].digitValue();
}

} // namespace

SequenceSettings CodingParameters::sequence(const QString& group) const
{
    const int digit = groupDigit(group);
    // Group "3" reads sequences[2]; the default settings have mode None, so they place no number.
    return digit == 0 ? SequenceSettings{} : sequences[digit - 1];
}

// m_db is declared before m_claims, so it already holds the connection when it is dereferenced
// here.
ArticleCoding::ArticleCoding(std::shared_ptr<kv::db::Connection> invoicing, QString workstation, QString user)
    : m_db(std::move(invoicing)), m_claims(*m_db, std::move(workstation), std::move(user))
{
}

std::optional<CodingParameters> ArticleCoding::readParameters()
{
    const kv::db::NamedRows result(m_db->query(QStringLiteral("SELECT * FROM PARCUSTOM WHERE CODIGO = :Codigo"),
                                               {{QStringLiteral("Codigo"), QStringLiteral("1")}}));
    if (result.isEmpty())
        return std::nullopt;
    const auto text = [&result](const QString& column) { return result[0][column].toString().trimmed(); };
    CodingParameters parameters;
    // All 11 GRUPOTIPO columns are read, but groupOfType only ever selects the first 10.
    for (int type = 1; type <= 11; ++type)
        parameters.groups[type - 1] = text(QStringLiteral("GRUPOTIPO%1").arg(type));
    for (int group = 1; group <= 9; ++group) {
        SequenceSettings& s = parameters.sequences[group - 1];
        s.mode = modeOf(text(QStringLiteral("REFER%1").arg(group)));
        // A null or non-numeric value reads as 0, which placesNumber and greatestNumber treat as
        // no position or width.
        s.position = result[0][QStringLiteral("SEQREFINI%1").arg(group)].toInt();
        s.width = result[0][QStringLiteral("REFDIG%1").arg(group)].toInt();
    }
    // Read where the column is there: an older company may not have it yet.
    if (const auto baseCountry = result.findColumn(QStringLiteral("PAISBASE")))
        parameters.baseCountry = result[0][*baseCountry].toString().trimmed();
    return parameters;
}

std::optional<QString> ArticleCoding::groupOfType(const CodingParameters& parameters, const QString& type)
{
    bool number = false;
    const int value = type.toInt(&number);
    // The round trip through QString::number rejects texts such as "03" or "+3" that convert to a
    // valid number.
    if (!number || value < 1 || value > 10 || type != QString::number(value))
        return std::nullopt;
    // Only the group's first character is used; an empty group gives an empty text, not nothing.
    return parameters.groups[value - 1].left(1);
}

std::vector<CodingTable> ArticleCoding::tables(const QString& group)
{
    const kv::db::QueryResult result =
        m_db->query(QStringLiteral("SELECT TABCOD, TABNOM, SEQREF, REFER, PAIS FROM PARGRUPOS "
                                   "WHERE TABGRUPO = :WtabGrupo ORDER BY TABGRUPO, SEQREF, TABCOD"),
                    {{QStringLiteral("WtabGrupo"), group}});
    const kv::db::NamedRows rows(result);
    const kv::db::Column tableCode = rows.column(QStringLiteral("TABCOD"));
    const kv::db::Column tableName = rows.column(QStringLiteral("TABNOM"));
    const kv::db::Column sequence = rows.column(QStringLiteral("SEQREF"));
    const kv::db::Column inReference = rows.column(QStringLiteral("REFER"));
    const kv::db::Column perCountry = rows.column(QStringLiteral("PAIS"));
    std::vector<CodingTable> tables;
    for (const auto row : rows) {
        const QString code = row[tableCode].toString().trimmed();
        bool number = false;
        const int n = code.toInt(&number);
        // TABCOD must be exactly one digit from 1 to 9: "01" converts to 1 but is skipped for its
        // length.
        if (!number || n < 1 || n > 9 || code.size() != 1)
            continue;
        // PAIS empty or anything other than "N" counts as per country; only "S" puts REFER in
        // scope.
        tables.push_back({n, row[tableName].toString().trimmed(), row[sequence].toString().trimmed(),
                          row[inReference].toString().trimmed() == QLatin1String("S"),
                          row[perCountry].toString().trimmed() != QLatin1String("N")});
    }
    return tables;
}

std::optional<CodingValue> ArticleCoding::value(const QString& group, int table, int number)
{
    const kv::db::NamedRows result(
        m_db->query(QStringLiteral("SELECT DESIGNACAO, REDUZCODIGO, REDUZDESIGN FROM CUSTARTG WHERE TABGRUPO = "
                                   ":WtabGrupo AND PAIS = :Pais AND TABCOD = :WTabCod AND CODIGO = :Codigo"),
                    {{QStringLiteral("WtabGrupo"), group},
                     {QStringLiteral("Pais"), Portugal},
                     {QStringLiteral("WTabCod"), QString::number(table)},
                     {QStringLiteral("Codigo"), number}}));
    if (result.isEmpty())
        return std::nullopt;
    return CodingValue{result[0][QStringLiteral("DESIGNACAO")].toString().trimmed(),
                       result[0][QStringLiteral("REDUZCODIGO")].toString().trimmed(),
                       result[0][QStringLiteral("REDUZDESIGN")].toString().trimmed()};
}

BuiltCode ArticleCoding::build(const QString& group, const SequenceSettings& sequence, const CodingFields& fields,
                               const QString& manualNumber)
{
    BuiltCode built;
    // Every table starts in scope; each table whose REFER is not "S" is cleared as the walk
    // reaches it.
    std::array<bool, 9> inScope;
    inScope.fill(true);
    qsizetype numberAt = -1;
    // Records the code length at this moment as the number's insertion point, once only. It also
    // fixes the bounds then: each in-scope table with a typed value gets [v, v], the others
    // 0..999. Tables not yet walked still count as in scope here.
    const auto place = [&] {
        if (numberAt >= 0 || !sequence.placesNumber())
            return;
        numberAt = built.code.size();
        for (std::size_t n = 0; n < 9; ++n)
            built.bounds[n] = inScope[n] && fields[n] ? std::pair{*fields[n], *fields[n]} : FreeBounds;
    };

    // Position 1 places the number before any part.
    if (sequence.position == 1)
        place();
    for (const CodingTable& table : tables(group)) {
        if (!table.hasPart())
            continue;
        const std::size_t n = static_cast<std::size_t>(table.table - 1);
        if (!table.inScope)
            inScope[n] = false;
        // A table without a typed value, or whose value has no CUSTARTG row, adds nothing to the
        // code.
        if (!fields[n])
            continue;
        const auto part = value(group, table.table, *fields[n]);
        if (!part)
            continue;
        // Stops the walk; a number already placed is still filled in below.
        if (part->reducedCode.isEmpty()) {
            built.badlyParameterised = true;
            break;
        }
        built.code += part->reducedCode;
        built.designation = built.designation.isEmpty()
                                ? part->reducedDesignation
                                : built.designation + QLatin1Char(' ') + part->reducedDesignation;
        // Places the number right after the part that brings the code to position - 1. With
        // position 4, parts "AB" then "C" give lengths 2 and 3, so 3 + 1 = 4 places it at index 3.
        // Parts "AB" then "CD" never reach length 3, so no number is placed.
        if (built.code.size() + 1 == sequence.position)
            place();
    }
    // Without a placement the code is only its parts, and numberPlaced stays false.
    if (numberAt < 0)
        return built;

    // The code is split at the placement: after holds the parts that follow the number. A manual
    // number is inserted exactly as typed, without padding.
    const QString before = built.code.left(numberAt);
    const QString after = built.code.mid(numberAt);
    built.code =
        before
        + (sequence.mode == NumberMode::Manual ? manualNumber : nextNumber(before, after, sequence, built.bounds))
        + after;
    built.numberPlaced = true;
    return built;
}

QString ArticleCoding::numberText(long long number, const SequenceSettings& sequence) const
{
    // Padded to the width; a number that outgrew it stays whole.
    return QStringLiteral("%1").arg(number, sequence.width, 10, QLatin1Char('0'));
}

QString ArticleCoding::nextNumber(const QString& codeSoFar, const QString& rest, const SequenceSettings& sequence,
                                  const std::array<std::pair<int, int>, 9>& bounds)
{
    // After 1000 taken codes the last candidate is returned anyway, and confirm's claim catches
    // the duplicate.
    long long candidate = greatestNumber(sequence, bounds) + 1;
    // A code of the series that is stored outside the matching articles, or
    // that another workstation is opening, is passed over.
    for (int passed = 0; passed < MaxPassedOver && codeTaken(codeSoFar + numberText(candidate, sequence) + rest);
         ++passed)
        ++candidate;
    return numberText(candidate, sequence);
}

QString ArticleCoding::valueListSql()
{
    // The value list is limited to PORTUGAL, as value() is.
    return QStringLiteral("SELECT CODIGO, DESIGNACAO, REDUZCODIGO, REDUZDESIGN FROM CUSTARTG WHERE TABGRUPO = "
                          ":WtabGrupo AND TABCOD = :WTabCod AND PAIS = 'PORTUGAL' ORDER BY CODIGO");
}

QString ArticleCoding::matchingCondition()
{
    QString condition = QStringLiteral("GRELHA = :Grelha");
    for (int n = 1; n <= 9; ++n)
        condition += QStringLiteral(" AND CUSTOM%1 BETWEEN :WTab%1%2 AND :WTab%1%3").arg(n).arg(1).arg(2);
    return condition;
}

kv::db::Params ArticleCoding::matchingParameters(const std::array<std::pair<int, int>, 9>& bounds)
{
    // Only articles with GRELHA "N" are matched.
    kv::db::Params params{{QStringLiteral("Grelha"), QStringLiteral("N")}};
    for (int n = 1; n <= 9; ++n) {
        const auto& [low, high] = bounds[static_cast<std::size_t>(n - 1)];
        params.set(QStringLiteral("WTab%1%2").arg(n).arg(1), low);
        params.set(QStringLiteral("WTab%1%2").arg(n).arg(2), high);
    }
    return params;
}

long long ArticleCoding::greatestNumber(const SequenceSettings& sequence,
                                        const std::array<std::pair<int, int>, 9>& bounds)
{
    // Missing settings give 0, so numbering starts at 1.
    if (sequence.width <= 0 || sequence.position <= 0)
        return 0;
    // The digits at the sequence position, as a number: the greatest value
    // counts, not the digits of the last code in text order.
    const QString digits = QStringLiteral("SUBSTR(CODIGO, :Posicao, :Largura)");
    // Only rows whose substring is all digits reach the CAST. Postgres uses a regular expression
    // under the "C" collation; other dialects require a non-empty substring with no non-digit
    // character under GLOB.
    const QString onlyDigits =
        m_db->dialect() == kv::db::Dialect::Postgres
            ? digits + QStringLiteral(" COLLATE \"C\" ~ '^[0-9]+$'")
            : digits + QStringLiteral(" <> '' AND ") + digits + QStringLiteral(" NOT GLOB '*[^0-9]*'");
    kv::db::Params params = matchingParameters(bounds);
    params.set(QStringLiteral("Posicao"), sequence.position);
    // The width is capped at the code length, so the substring never asks for more than 16
    // characters.
    params.set(QStringLiteral("Largura"), std::min(sequence.width, CodeLength));
    // With position 3 and width 3, stored codes "AB007X" and "AB012X" give 12; nextNumber then
    // starts at 13 and writes "013". With no matching row, MAX is null and this returns 0.
    const QVariant greatest =
        m_db->scalar(QStringLiteral("SELECT MAX(CAST(%1 AS BIGINT)) FROM ARTIGOSCLS WHERE %2 AND %3")
                         .arg(digits, matchingCondition(), onlyDigits),
                     params);
    return greatest.isNull() ? 0 : greatest.toLongLong();
}

bool ArticleCoding::codeTaken(const QString& code)
{
    // A stored article is checked first; otherwise only a claim held by another workstation makes
    // the code taken.
    if (ArticleRecord::exists(*m_db, code))
        return true;
    return m_claims.heldElsewhere(Articles, code);
}

ArticleCoding::Confirmation ArticleCoding::confirm(const QString& code)
{
    if (code.isEmpty())
        return Confirmation::Empty;
    // The length is checked before claiming, so an over-long code is never claimed.
    if (code.size() > CodeLength)
        return Confirmation::TooLong;
    // Any claim outcome other than Claimed is reported as Taken.
    return m_claims.claim(Articles, CodeColumn, code) == kv::db::RecordClaims::Outcome::Claimed ? Confirmation::Accepted
                                                                                                : Confirmation::Taken;
}

} // namespace kv::customers
