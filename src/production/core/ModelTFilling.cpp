/*
 * Edits the sheet, quantity and material fields of one ORDFABRICO row, found by year, order
 * number, sub-quote and detail. readOrder keeps the row as read in m_seen, and save later passes
 * it to writeOrderRow. shownTexts turns the row into texts by column, plus KIND, DESIGN and
 * COLDESIGN entries for the material rows. check judges one text and may rewrite its neighbours:
 * designations, kinds and proposed units, or a cleared row. checkAll runs check over every field
 * in form order, and save converts the accepted texts into column values, so readOrder should run
 * before save.
 */
#include "production/core/ModelTFilling.h"

#include "domain/TableType.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

namespace kv::production {

namespace {

using kv::domain::TableType;
using kv::domain::typeCode;

// The messages are written as UTF-8 literals, so they are decoded as UTF-8.
QString tText(const char* utf8) { return QString::fromUtf8(utf8); }

// Builds the numbered column names: tColumn("CCOL_MAT", 3) gives "CCOL_MAT3".
QString tColumn(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

// A refusal with its message and the field it names.
std::optional<FillRefusal> tRefuse(const char* message, const QString& focus)
{
    return FillRefusal{tText(message), focus, true};
}

const char* const kTOrderKey = "ANO = :ANO AND ORDNRO = :ORDNRO AND SUBORC = :SUBORC AND DETAIL = :DETAIL";

// The columns the form writes: free texts, then numbers.
const char* const kTTexts[] = {"OBSERV",  "CCOL_OBS",  "CORTANTE", "CVINCO_OBS",
                               "COL_OBS", "FECHO_OBS", "ACAB_OBS", "PLT_OBS"};

} // namespace

ModelTFilling::ModelTFilling(kv::db::Connection& application, kv::db::Connection& invoicing, SelectedOrder order)
    : m_application(application), m_invoicing(invoicing), m_order(std::move(order))
{
}

std::optional<QHash<QString, QVariant>> ModelTFilling::readOrder()
{
    // m_seen is overwritten on every read and holds nothing when no row matches.
    return m_seen = firstRowOf(
               m_application.query(QStringLiteral("SELECT * FROM ORDFABRICO WHERE %1").arg(QLatin1String(kTOrderKey)),
                                   {{"ANO", m_order.year},
                                    {"ORDNRO", m_order.orderNumber},
                                    {"SUBORC", m_order.subQuote},
                                    {"DETAIL", m_order.detail}}));
}

std::optional<FillingQuote> ModelTFilling::readQuote() const
{
    return OrderFilling::quoteRow(m_application, m_order.quoteNumber, m_order.subQuote);
}

// Maps the typed kind to a table type code; any other text, empty included, gives 0.
int ModelTFilling::tableKind(const QString& kindText)
{
    if (kindText == QLatin1String("P"))
        return typeCode(TableType::Board);
    if (kindText == QLatin1String("C"))
        return typeCode(TableType::Glue);
    return 0;
}

QString ModelTFilling::designation(int kind, int code) const
{
    // Any kind other than board reads COLAS. Callers take an empty designation as a code no longer
    // in its table.
    const QString table = kind == typeCode(TableType::Board) ? QStringLiteral("PAPEIS") : QStringLiteral("COLAS");
    return m_application.scalar(QStringLiteral("SELECT DESIGNACAO FROM %1 WHERE CODIGO = :C").arg(table), {{"C", code}})
        .toString();
}

QHash<QString, QString> ModelTFilling::shownTexts(const QHash<QString, QVariant>& row) const
{
    QHash<QString, QString> t;
    // A NULL number shows as empty text rather than 0.
    auto number = [&row](const QString& c) {
        const QVariant v = row.value(c);
        return v.isNull() ? QString() : kv::text::plain(v.toDouble());
    };
    for (const char* c : kTTexts)
        t.insert(QLatin1String(c), row.value(QLatin1String(c)).toString());
    for (const char* c : {"QUANTIDADE", "NPLANOS", "PLCOMPRI", "PLLARGUR"})
        t.insert(QLatin1String(c), number(QLatin1String(c)));
    // An order whose sheet length was never filled counts as not yet filled.
    if (row.value(QStringLiteral("PLCOMPRI")).toDouble() != 0.0)
        t.insert(QStringLiteral("DATAPROD"), kv::text::date(row.value(QStringLiteral("DATAPROD")).toDate()));
    // Each of the five material rows shows its code, unit, kind letter and designation. A board
    // kind shows P even without a code. Any other kind shows C only with a code, otherwise no kind
    // at all.
    for (int n = 1; n <= 5; ++n) {
        const int kind = row.value(tColumn("CCOL_TMAT", n)).toInt();
        const int code = row.value(tColumn("CCOL_MAT", n)).toInt();
        t.insert(tColumn("CCOL_MAT", n), code == 0 ? QString() : QString::number(code));
        t.insert(tColumn("CCOL_UND", n), row.value(tColumn("CCOL_UND", n)).toString());
        QString kindText;
        QString name;
        if (kind == typeCode(TableType::Board)) {
            kindText = QStringLiteral("P");
            if (code != 0) {
                name = designation(kind, code);
                if (name.isEmpty())
                    name = QStringLiteral("Tipo de papel Eliminado ...");
            }
        } else if (code != 0) {
            kindText = QStringLiteral("C");
            name = designation(typeCode(TableType::Glue), code);
            if (name.isEmpty())
                name = QStringLiteral("Tipo de Cola Eliminado ...");
        }
        t.insert(tColumn("KIND", n), kindText);
        t.insert(tColumn("DESIGN", n), name);
    }
    // The two glue rows have no kind column and always name from COLAS.
    for (int n = 1; n <= 2; ++n) {
        const int code = row.value(tColumn("COL_MAT", n)).toInt();
        t.insert(tColumn("COL_MAT", n), code == 0 ? QString() : QString::number(code));
        QString name;
        if (code != 0) {
            name = designation(typeCode(TableType::Glue), code);
            if (name.isEmpty())
                name = QStringLiteral("Tipo de Cola Eliminado ...");
        }
        t.insert(tColumn("COLDESIGN", n), name);
    }
    return t;
}

// Leaving a field proposes units; checkAll does not, so saving keeps a unit the planner changed.
std::optional<FillRefusal> ModelTFilling::leave(const QString& column, QHash<QString, QString>& texts) const
{
    return check(column, texts, true);
}

std::optional<FillRefusal> ModelTFilling::check(const QString& column, QHash<QString, QString>& texts,
                                                bool propose) const
{
    const QString text = texts.value(column).trimmed();
    if (column == QLatin1String("DATAPROD"))
        return OrderFilling::calendarDay(m_invoicing, text, m_captions.value(column)).refusal;
    if (column == QLatin1String("QUANTIDADE") || column == QLatin1String("NPLANOS")) {
        if (!text.isEmpty() && !kv::text::parseNumber(text))
            return FillRefusal{kv::text::notANumberMessage(text, m_captions.value(column)), column, true};
        // Empty text counts as 0 and is then refused for both fields.
        const double value = kv::text::parseNumber(text).value_or(0.0);
        if (column == QLatin1String("QUANTIDADE") && (text.isEmpty() || value == 0.0))
            return tRefuse("Quantidade Inexistente", column);
        // The number of sheets is refused when empty or typed as "0".
        if (column == QLatin1String("NPLANOS") && (text.isEmpty() || text == QLatin1String("0")))
            return tRefuse("TEM QUE INSERIR O Nº DE FOLHAS!!!", column);
        return std::nullopt;
    }
    if (column == QLatin1String("PLCOMPRI") || column == QLatin1String("PLLARGUR")) {
        if (text.isEmpty())
            return column == QLatin1String("PLCOMPRI") ? tRefuse("Insira o comprimento do plano !!!", column)
                                                       : tRefuse("Insira a Largura do plano !!!", column);
        if (!kv::text::parseNumber(text))
            return FillRefusal{kv::text::notANumberMessage(text, m_captions.value(column)), column, true};
        return std::nullopt;
    }
    // Each material row has KIND, CCOL_MAT and CCOL_UND fields; the first field matching the
    // column decides, and a column matching none falls through to the glue rows.
    for (int n = 1; n <= 5; ++n) {
        const QString code = tColumn("CCOL_MAT", n);
        const QString kindText = texts.value(tColumn("KIND", n)).trimmed();
        if (column == tColumn("KIND", n)) {
            // Clearing the kind empties the row's code, unit and designation, so save then stores
            // kind 0, code 0 and no unit.
            if (text.isEmpty()) {
                // An empty kind clears its row.
                texts[code].clear();
                texts[tColumn("CCOL_UND", n)].clear();
                texts[tColumn("DESIGN", n)].clear();
                return std::nullopt;
            }
            if (tableKind(text) == 0)
                return tRefuse("Insira o tipo de tabela [P] - Papeis / Cartolinas ... ; [C] - Colas", column);
            return std::nullopt;
        }
        if (column == code) {
            if (text.isEmpty()) {
                texts[tColumn("DESIGN", n)].clear();
                return std::nullopt;
            }
            const auto number = kv::text::parseInteger(text);
            if (!number)
                return FillRefusal{kv::text::notAnIntegerMessage(text, m_captions.value(column)), column, true};
            // The kind typed in the row picks the table; any kind other than C, empty included,
            // looks in PAPEIS. COLAS has no TIPOCALC, so a constant '' keeps the same two columns.
            const bool glue = tableKind(kindText) == typeCode(TableType::Glue);
            const kv::db::NamedRows r(
                m_application.query(QStringLiteral("SELECT DESIGNACAO, %1 FROM %2 WHERE CODIGO = :C")
                                        .arg(glue ? QStringLiteral("'' AS TIPOCALC") : QStringLiteral("TIPOCALC"),
                                             glue ? QStringLiteral("COLAS") : QStringLiteral("PAPEIS")),
                                    {{"C", static_cast<int>(*number)}}));
            if (r.isEmpty())
                return glue ? tRefuse("Cola inexistente ...", column)
                            : tRefuse("Tipo de papel inexistente ...", column);
            texts[tColumn("DESIGN", n)] = r[0][QStringLiteral("DESIGNACAO")].toString();
            // The kind is set from the table used, so a code found with an empty kind becomes a
            // board row marked P.
            texts[tColumn("KIND", n)] = glue ? QStringLiteral("C") : QStringLiteral("P");
            // Leaving the code proposes the unit; the planner may change a board's afterwards.
            if (propose) {
                // Glue always goes by weight (K); a board goes by weight when its TIPOCALC is "1",
                // otherwise by sheets (P).
                const bool byWeight = glue || r[0][QStringLiteral("TIPOCALC")].toString() == QLatin1String("1");
                texts[tColumn("CCOL_UND", n)] = byWeight ? QStringLiteral("K") : QStringLiteral("P");
            }
            return std::nullopt;
        }
        if (column == tColumn("CCOL_UND", n)) {
            // A unit is not checked while its row has no code, because save stores no unit then.
            if (texts.value(code).trimmed().isEmpty())
                return std::nullopt;
            if (text != QLatin1String("P") && text != QLatin1String("K"))
                return tRefuse("Insira - Tipo de Unidade  [P]  - Planos ; [K] - Kgs", column);
            // A glue row takes only K.
            if (text == QLatin1String("P") && tableKind(kindText) == typeCode(TableType::Glue))
                return tRefuse("Insira - Tipo de Unidade [K] - Kgs", column);
            return std::nullopt;
        }
    }
    // Only the matching glue row is checked; an unknown code is refused, and a known one fills its
    // designation.
    for (int n = 1; n <= 2; ++n) {
        if (column != tColumn("COL_MAT", n))
            continue;
        if (text.isEmpty()) {
            texts[tColumn("COLDESIGN", n)].clear();
            return std::nullopt;
        }
        const auto number = kv::text::parseInteger(text);
        if (!number)
            return FillRefusal{kv::text::notAnIntegerMessage(text, m_captions.value(column)), column, true};
        const QString name = designation(typeCode(TableType::Glue), static_cast<int>(*number));
        if (name.isEmpty())
            return tRefuse("Cola inexistente ...", column);
        texts[tColumn("COLDESIGN", n)] = name;
    }
    return std::nullopt;
}

std::optional<FillRefusal> ModelTFilling::checkAll(QHash<QString, QString>& texts) const
{
    // The order matters: each KIND comes before its code, so an empty kind clears the code before
    // the code is checked. Each code comes before its unit, so the unit is judged against the kind
    // the code check set. The first refusal stops the check.
    QStringList order = {QStringLiteral("DATAPROD"), QStringLiteral("QUANTIDADE"), QStringLiteral("PLCOMPRI"),
                         QStringLiteral("PLLARGUR"), QStringLiteral("NPLANOS")};
    for (int n = 1; n <= 5; ++n)
        order << tColumn("KIND", n) << tColumn("CCOL_MAT", n) << tColumn("CCOL_UND", n);
    order << QStringLiteral("COL_MAT1") << QStringLiteral("COL_MAT2");
    for (const QString& column : order)
        if (auto refusal = check(column, texts, false))
            return refusal;
    return std::nullopt;
}

std::optional<FillRefusal> ModelTFilling::save(const QHash<QString, QString>& typed)
{
    // Works on a copy, because check rewrites designations, kinds and cleared rows.
    QHash<QString, QString> texts = typed;
    if (auto refusal = checkAll(texts))
        return refusal;
    // The date and numbers below are dereferenced unchecked, as checkAll has just accepted their
    // texts. NPLANOS is cut to a whole number, so "12.7" is stored as 12.
    ColumnValues written;
    auto set = [&](const QString& column, const QVariant& value) { written.emplace_back(column, value); };
    for (const char* c : kTTexts)
        set(QLatin1String(c), texts.value(QLatin1String(c)));
    set(QStringLiteral("DATAPROD"), *kv::text::parseDate(texts.value(QStringLiteral("DATAPROD"))));
    set(QStringLiteral("QUANTIDADE"), *kv::text::parseNumber(texts.value(QStringLiteral("QUANTIDADE"))));
    set(QStringLiteral("NPLANOS"), static_cast<int>(*kv::text::parseNumber(texts.value(QStringLiteral("NPLANOS")))));
    set(QStringLiteral("PLCOMPRI"), *kv::text::parseNumber(texts.value(QStringLiteral("PLCOMPRI"))));
    set(QStringLiteral("PLLARGUR"), *kv::text::parseNumber(texts.value(QStringLiteral("PLLARGUR"))));
    // A row whose code is empty or 0 stores kind 0 and an empty unit, whatever was typed.
    for (int n = 1; n <= 5; ++n) {
        const int code =
            static_cast<int>(kv::text::parseInteger(texts.value(tColumn("CCOL_MAT", n)).trimmed()).value_or(0));
        // A row without a code keeps no kind.
        set(tColumn("CCOL_TMAT", n), code == 0 ? 0 : tableKind(texts.value(tColumn("KIND", n)).trimmed()));
        set(tColumn("CCOL_MAT", n), code);
        set(tColumn("CCOL_UND", n), code == 0 ? QString() : texts.value(tColumn("CCOL_UND", n)).trimmed());
    }
    // An empty glue code is stored as 0.
    for (int n = 1; n <= 2; ++n)
        set(tColumn("COL_MAT", n),
            static_cast<int>(kv::text::parseInteger(texts.value(tColumn("COL_MAT", n)).trimmed()).value_or(0)));
    const ColumnValues key{{QStringLiteral("ANO"), m_order.year},
                           {QStringLiteral("ORDNRO"), m_order.orderNumber},
                           {QStringLiteral("SUBORC"), m_order.subQuote},
                           {QStringLiteral("DETAIL"), m_order.detail}};
    // The new values go to writeOrderRow with the key and with the row as readOrder last read it.
    return writeOrderRow(m_application, QStringLiteral("ORDFABRICO"), key, written, m_order.orderNumber, m_seen);
}

} // namespace kv::production
