/*
 * Checks and stores new articles in `ARTIGOSCLS`. `fieldRefusal` checks one field the same way
 * when it is left and when the article is saved: first whether the text parses as its column's
 * kind, then whether a keyed look-up through `codeRow` finds it. `acceptCode` and `releaseCode`
 * claim and give up a code through the record claims. `save` checks every field in the order of
 * `SavedColumns`, then inserts the row and ends the claim inside one transaction. Only after the
 * commit are the picture draft's files made the article's.
 */
#include "customers/articles/ArticleFile.h"
#include "customers/articles/ArticlePictureDraft.h"
#include "customers/articles/ArticleRecord.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextLength.h"
#include "schema/Schema.h"

#include <limits>

namespace kv::customers {

namespace {

// How a saved field's text is checked and turned into its column's value in `save`.
enum class Kind {
    Text,
    Float,
    Int16,
    Int32,
    // `Flag` columns are skipped when the insert is built, so `DESCONTINUADO` reaches the row only
    // through the constants; without that skip the column would be named twice in the INSERT.
    Flag, // checked, never written from its field
};

// One entry per saved field: its column, its kind, its width in characters for texts, and its
// caption for refusal messages.
struct SavedColumn {
    const char* name;
    Kind kind;
    int width; // texts
    const char* caption; // what a refused number is named by
};

// The columns the save reads from the form's fields, in the order of the
// form's fields: the first refused is the one the user is sent back to.
const SavedColumn SavedColumns[] = {
    {"CODIGO", Kind::Text, 16, "Código"},
    {"DESIGNACAO", Kind::Text, 40, "Designação"},
    {"DESIGNACAO1", Kind::Text, 40, "Designação Etiqueta"},
    {"DESIGNACAO2", Kind::Text, 40, "Designação 2"},
    {"VOSREF", Kind::Text, 15, "V/Referência"},
    {"TIPOARTIGO", Kind::Text, 2, "Tipo de Artigo"},
    {"POSPAUTAL", Kind::Text, 18, "Posição Pautal"},
    {"FACTCONV", Kind::Float, 0, "Factor Conversão"},
    {"UNCONV", Kind::Text, 3, "Unid.Conversão"},
    {"PESO", Kind::Float, 0, "Peso (Kgs)"},
    {"VOLUME", Kind::Float, 0, "Volume (m3)"},
    {"COMPRIM", Kind::Float, 0, "Comprimento (mm)"},
    {"LARGURA", Kind::Float, 0, "Largura (mm)"},
    {"ALTURA", Kind::Float, 0, "Altura (mm)"},
    {"FAMILIA", Kind::Text, 20, "Família de Artigos"},
    {"CCUSTO", Kind::Text, 8, "C.Custo Nº"},
    {"COMPOSICAO", Kind::Int32, 0, "Composição"},
    {"CUSTOM1", Kind::Int16, 0, "Custom 1"},
    {"CUSTOM2", Kind::Int16, 0, "Custom 2"},
    {"CUSTOM3", Kind::Int16, 0, "Custom 3"},
    {"CUSTOM4", Kind::Int16, 0, "Custom 4"},
    {"CUSTOM5", Kind::Int16, 0, "Custom 5"},
    {"CUSTOM6", Kind::Int16, 0, "Custom 6"},
    {"CUSTOM7", Kind::Int16, 0, "Custom 7"},
    {"CUSTOM8", Kind::Int16, 0, "Custom 8"},
    {"CUSTOM9", Kind::Int16, 0, "Custom 9"},
    {"PRECO1", Kind::Float, 0, "Preço Venda (1)"},
    {"PRECO2", Kind::Float, 0, "Preço Venda (2)"},
    {"PRECO3", Kind::Float, 0, "Preço Venda (3)"},
    {"PRECO4", Kind::Float, 0, "Preço Venda (4)"},
    {"UNVENDA", Kind::Text, 3, "Unidade Venda"},
    {"CODIVA", Kind::Int32, 0, "Código IVA"},
    {"COMISSAO", Kind::Int32, 0, "% Comissão"},
    {"CUSTOPADRAO", Kind::Float, 0, "Custo Padrão"},
    {"PTOENC", Kind::Float, 0, "Pto Enc."},
    {"STKMIN", Kind::Float, 0, "Stock Mínimo"},
    {"STKMAX", Kind::Float, 0, "Stock Máximo"},
    {"UNCOMPRA", Kind::Text, 3, "Unidade de Compra"},
    {"DESCONTINUADO", Kind::Flag, 1, "Artigo Descontinuado"},
};

// Linear search by exact column name; names not in `SavedColumns` give null, and `fieldRefusal`
// then accepts any text.
const SavedColumn* savedColumn(const QString& name)
{
    for (const SavedColumn& c : SavedColumns)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// `InvalidArticle` answers an empty code; `ArticleOpened` answers a code that is stored or held by
// another workstation.
const QString InvalidArticle = QStringLiteral("ARTIGO INVALIDO ... <ENTER>");
const QString ArticleOpened = QStringLiteral("ARTIGO JÁ FOI ABERTO ... <ENTER>");

// An article type is "1" to "10" as typed.
bool validType(const QString& type)
{
    // Only the canonical spelling passes: "01" parses to 1, but `QString::number(1)` is "1", so it
    // is refused; "11" and "0" fail the range.
    bool ok = false;
    const int n = type.toInt(&ok);
    return ok && n >= 1 && n <= 10 && type == QString::number(n);
}

ArticleSaveResult refused(const QString& column, const QString& message)
{
    return {ArticleSaveResult::Outcome::Refused, column, message};
}

// A whole number of a code or classification column: empty when the column
// holds it, else why not, naming the field by `caption`. An empty text is 0.
QString integerRefusal(Kind kind, const QString& typed, const QString& caption)
{
    // Blank text is accepted here and saved as 0 by `save`.
    if (typed.trimmed().isEmpty())
        return {};
    const std::optional<qint64> number = kv::text::parseInteger(typed);
    if (!number)
        return kv::text::notAnIntegerMessage(typed, caption);
    // `Int16` columns allow -32768 .. 32767, so "40000" in `CUSTOM1` is refused; `Int32` columns
    // allow -2147483648 .. 2147483647.
    const qint64 limit = kind == Kind::Int16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    if (*number > limit || *number < -limit - 1)
        return kv::text::outOfRangeMessage(typed, caption, -limit - 1, limit);
    return {};
}

} // namespace

const QString ArticleFile::Table = QStringLiteral("ARTIGOSCLS");

// `m_claims` is built on `*m_db`, so `m_db` must be set first; it is declared before `m_claims`,
// which fixes that order.
ArticleFile::ArticleFile(std::shared_ptr<kv::db::Connection> invoicing, QString workstation, QString user,
                         std::shared_ptr<kv::db::Connection> accounting)
    : m_db(std::move(invoicing)), m_accounting(std::move(accounting)),
      m_claims(*m_db, std::move(workstation), std::move(user))
{
}

// Pairs key columns and keys up to the shorter list. Table and column names go into the SQL text,
// while the keys are bound as `:K0`, `:K1` …
QVariantMap ArticleFile::codeRow(const QString& table, const QStringList& keyColumns, const QVariantList& keys)
{
    QStringList conditions;
    kv::db::Params params;
    for (int i = 0; i < keyColumns.size() && i < keys.size(); ++i) {
        // A missing or blank key returns an empty map without querying, so "not found" and "no
        // key" look the same to callers such as `fieldRefusal`.
        if (!keys.at(i).isValid() || keys.at(i).toString().trimmed().isEmpty())
            return {};
        conditions << QStringLiteral("%1 = :K%2").arg(keyColumns.at(i)).arg(i);
        params.set(QStringLiteral("K%1").arg(i), keys.at(i));
    }
    const kv::db::NamedRows rows(m_db->query(
        QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, conditions.join(QStringLiteral(" AND "))), params));
    QVariantMap row;
    // Only the first row is kept, and column names are upper-cased so callers can look values up
    // as `CODIGO`, `DESIGNACAO` and so on.
    if (!rows.isEmpty())
        for (const QString& column : rows.columnNames())
            row.insert(column.toUpper(), rows.front()[column]);
    return row;
}

QVariantMap ArticleFile::customisationParameters()
{
    return codeRow(QStringLiteral("PARCUSTOM"), {QStringLiteral("CODIGO")}, {QStringLiteral("1")});
}

QString ArticleFile::groupOfType(const QVariantMap& parameters, const QString& type)
{
    if (!validType(type))
        return {};
    // Type "3" reads `GRUPOTIPO3`; an absent parameter gives an empty group.
    return parameters.value(QStringLiteral("GRUPOTIPO%1").arg(type)).toString().trimmed();
}

std::array<QString, 9> ArticleFile::groupTables(const QString& group)
{
    std::array<QString, 9> names;
    if (group.isEmpty())
        return names;
    const kv::db::NamedRows rows(
        m_db->query(QStringLiteral("SELECT TABCOD, TABNOM FROM PARGRUPOS WHERE TABGRUPO = :G"), {{"G", group}}));
    // `TABCOD` "3" fills `names[2]`. Codes that are unreadable or outside 1 .. 9 are ignored, and
    // a later row with the same code overwrites an earlier one.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        bool ok = false;
        const int n = rows[r][QStringLiteral("TABCOD")].toString().trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= 9)
            names[static_cast<std::size_t>(n - 1)] = rows[r][QStringLiteral("TABNOM")].toString().trimmed();
    }
    return names;
}

QString ArticleFile::customisationName(const QString& group, int table, long long value)
{
    if (group.isEmpty())
        return {};
    // The table number is bound as text, e.g. 4 as "4".
    return m_db
        ->scalar(QStringLiteral("SELECT DESIGNACAO FROM CUSTARTG WHERE TABGRUPO = :G AND PAIS = 'PORTUGAL' AND "
                                "TABCOD = :T AND CODIGO = :C"),
                 {{"G", group}, {"T", QString::number(table)}, {"C", value}})
        .toString()
        .trimmed();
}

QString ArticleFile::costCentreName(const QString& year, const QString& code)
{
    // With no accounting connection or a blank code, the answer is "none", the same as a code that
    // is not found.
    if (!m_accounting || code.trimmed().isEmpty())
        return {};
    const kv::db::NamedRows rows(
        m_accounting->query(QStringLiteral("SELECT DESIGN FROM CCUSTO WHERE ANO = :A AND CODIGO = :C AND TIPO = 'L'"),
                            {{"A", year}, {"C", code}}));
    if (rows.isEmpty())
        return {};
    const QString name = rows[0][QStringLiteral("DESIGN")].toString().trimmed();
    // A found cost centre with a blank name answers " ", so that a non-empty answer always means
    // the row exists; the `CCUSTO` check in `fieldRefusal` relies on this.
    return name.isEmpty() ? QStringLiteral(" ") : name;
}

ArticleCodeCheck ArticleFile::acceptCode(const QString& code)
{
    if (code.trimmed().isEmpty())
        return ArticleCodeCheck::Empty;
    // `Claimed` also covers a claim this workstation already held, so leaving the field twice with
    // the same code is accepted both times.
    switch (m_claims.claim(Table, QStringLiteral("CODIGO"), code)) {
    case kv::db::RecordClaims::Outcome::Claimed: return ArticleCodeCheck::Accepted;
    case kv::db::RecordClaims::Outcome::Stored: return ArticleCodeCheck::Stored;
    case kv::db::RecordClaims::Outcome::HeldElsewhere: break;
    }
    return ArticleCodeCheck::HeldElsewhere;
}

void ArticleFile::releaseCode(const QString& code)
{
    if (code.trimmed().isEmpty())
        return;
    // What was written for the code while it was being opened (its
    // designations and prices per country) goes with it: the next article
    // given the code starts without them. A stored article's, or those of a
    // code another workstation is opening, stay. Given up with the server
    // away, both are done once it is back, the file perhaps long gone.
    m_claims.giveUp(Table, code, [code, workstation = m_claims.workstation()](kv::db::Connection& db) {
        // The callback gets its own claims object on the connection it is given, with an empty
        // user. It only asks whether another workstation holds the code, and deletes nothing while
        // one does.
        if (db.tableExists(QStringLiteral("ARTIGOSPAIS"))
            && !kv::db::RecordClaims(db, workstation, {}).heldElsewhere(Table, code))
            db.exec(QStringLiteral("DELETE FROM ARTIGOSPAIS WHERE ARTIGO = :C AND NOT EXISTS "
                                   "(SELECT 1 FROM ARTIGOSCLS WHERE CODIGO = :C)"),
                    {{"C", code}});
    });
}

bool ArticleFile::isStored(const QString& code) { return ArticleRecord::exists(*m_db, code); }

// A number that fails to parse is refused. One that parses is refused only when the schema
// declares the column with too many integer or decimal digits for it; a column the schema does not
// declare accepts any readable number.
QString ArticleFile::numberRefusal(const QString& column, const QString& typed, const QString& caption)
{
    if (typed.trimmed().isEmpty())
        return {};
    const std::optional<double> number = kv::text::parseNumber(typed);
    if (!number)
        return kv::text::notANumberMessage(typed, caption);
    const kv::schema::Table* table = kv::schema::Schema::standard().table(kv::schema::Database::Invoicing, Table);
    const kv::schema::Column* declared = table ? table->column(column) : nullptr;
    if (declared && !kv::text::fitsDigits(*number, declared->digits, declared->decimals))
        return kv::text::tooManyDigitsMessage(typed, caption, declared->digits, declared->decimals);
    return {};
}

QString ArticleFile::fieldRefusal(const QString& column, const QString& typed, const ArticleChecks& checks)
{
    const SavedColumn* saved = savedColumn(column);
    if (!saved)
        return {};
    // The kind check comes first, so the look-ups below only ever see numbers that parse and fit.
    switch (saved->kind) {
    case Kind::Float: return numberRefusal(column, typed, QString::fromUtf8(saved->caption));
    case Kind::Int16:
    case Kind::Int32:
        if (QString refusal = integerRefusal(saved->kind, typed, QString::fromUtf8(saved->caption)); !refusal.isEmpty())
            return refusal;
        break;
    case Kind::Text:
    case Kind::Flag: break;
    }
    const auto missing = [this, &typed](const char* table, const char* key) {
        return codeRow(QString::fromLatin1(table), {QString::fromLatin1(key)}, {typed}).isEmpty();
    };
    // Blank or space-only codes are refused; `DESIGNACAO` below refuses only a truly empty text.
    if (column == QLatin1String("CODIGO"))
        return typed.trimmed().isEmpty() ? InvalidArticle : QString();
    if (column == QLatin1String("DESIGNACAO"))
        return typed.isEmpty() ? QStringLiteral("Indique a Designação do Artigo !!!") : QString();
    if (column == QLatin1String("TIPOARTIGO"))
        return validType(typed) ? QString() : QStringLiteral("DIGITE DE [1] A [10] PARA TIPO DE ARTIGO");
    if (column == QLatin1String("POSPAUTAL"))
        return !typed.isEmpty() && missing("PPAUTAL", "CODIGO") ? QStringLiteral("Posição Pautal Inválida ...")
                                                                : QString();
    // A blank family gives an empty `codeRow` and so counts as missing. It gets the "Indique"
    // message rather than "Inexistente".
    if (column == QLatin1String("FAMILIA")) {
        // An article belongs to a family: an empty one is looked up too.
        if (!missing("FAMILIAS", "FAMILIA"))
            return {};
        return typed.trimmed().isEmpty() ? QStringLiteral("Indique a Família de Artigos !!!")
                                         : QStringLiteral("Família Inexistente !!!");
    }
    if (column == QLatin1String("CCUSTO"))
        return checks.costCentres && !typed.isEmpty() && costCentreName(checks.year, typed).isEmpty()
                   ? QStringLiteral("CENTRO DE CUSTO INEXISTENTE !!!")
                   : QString();
    if (column == QLatin1String("DESCONTINUADO"))
        return typed == QLatin1String("S") || typed == QLatin1String("N") ? QString()
                                                                          : QStringLiteral("DIGITE [S] ou [N]");
    // The codes are whole numbers by now.
    const std::optional<qint64> code = kv::text::parseInteger(typed);
    const auto unknown = [&](const char* table) {
        return codeRow(QString::fromLatin1(table), {QStringLiteral("CODIGO")}, {*code}).isEmpty();
    };
    // Composition and commission may be left blank; only a typed code is looked up.
    if (column == QLatin1String("COMPOSICAO"))
        return code && unknown("ARTGCOMP") ? QStringLiteral("Composição Inexistente!!!") : QString();
    if (column == QLatin1String("CODIVA")) {
        // Every article is sold under a VAT rate: an empty code is refused.
        if (!code)
            return QStringLiteral("Indique o Código IVA !!!");
        return unknown("IVA") ? QStringLiteral("Código IVA Inexistente") : QString();
    }
    if (column == QLatin1String("COMISSAO"))
        return code && unknown("COMISSOES") ? QStringLiteral("Código de Comissão Inexistente !!!") : QString();
    // Text columns with no rule of their own (the other designations, `VOSREF`, the units) accept
    // any text; `save` cuts it to width.
    return {};
}

ArticleSaveResult ArticleFile::save(const ArticleTexts& fields, const QDate& openingDate, const ArticleChecks& checks,
                                    ArticlePictureDraft* pictures)
{
    // A column missing from `fields` reads as empty text, which the checks and conversions below
    // treat as blank or 0.
    const auto text = [&](const char* column) {
        const auto it = fields.find(QString::fromLatin1(column));
        return it == fields.end() ? QString() : it->second;
    };
    const QString code = text("CODIGO");

    // Every field is checked, and every value read, before anything is written.
    kv::db::Params values;
    QStringList columns;
    QStringList placeholders;
    // The stored-code check follows the `CODIGO` refusal inside the loop. Because `CODIGO` is the
    // first entry, an empty code is reported as invalid and a taken code as opened, before any
    // other field is checked.
    for (const SavedColumn& c : SavedColumns) {
        const QString column = QString::fromLatin1(c.name);
        const QString typed = text(c.name);
        if (const QString refusal = fieldRefusal(column, typed, checks); !refusal.isEmpty())
            return refused(column, refusal);
        // A code stored, or being opened on another workstation, is refused
        // in the code's place, before the other fields: read only, the save
        // claims nothing it might then not store.
        if (column == QLatin1String("CODIGO") && (isStored(code) || m_claims.heldElsewhere(Table, code)))
            return {ArticleSaveResult::Outcome::Stored, column, ArticleOpened};
        // The dereferences are safe because `fieldRefusal` has just accepted `typed` as a number
        // of this kind. `Int16` values are within range, so the cast to `int` loses nothing.
        QVariant value;
        switch (c.kind) {
        case Kind::Flag: continue;
        // e.g. a 20-character `VOSREF` is cut to its first 15 characters.
        case Kind::Text: value = kv::text::leftCharacters(typed, c.width); break;
        case Kind::Float: value = typed.trimmed().isEmpty() ? 0.0 : *kv::text::parseNumber(typed); break;
        case Kind::Int16:
        case Kind::Int32:
            value = typed.trimmed().isEmpty() ? 0 : static_cast<int>(*kv::text::parseInteger(typed));
            break;
        }
        columns << column;
        placeholders << QLatin1Char(':') + column;
        values.set(column, value);
    }
    // These columns take no value from the form; `NROFOTOS` starts at 0 whatever the picture draft
    // holds.
    const std::pair<const char*, QVariant> constants[] = {
        {"CODIGOGRELHA", 0},
        {"GRELHA", QStringLiteral("N")},
        {"ROTURA", QStringLiteral("N")},
        {"DESCONTINUADO", QStringLiteral("N")},
        {"MEDIDAS", QStringLiteral("S")},
        {"NROFOTOS", 0},
        {"DTABERTURA", QDateTime(openingDate, QTime(0, 0))},
    };
    for (const auto& [name, value] : constants) {
        columns << QString::fromLatin1(name);
        placeholders << QLatin1Char(':') + QString::fromLatin1(name);
        values.set(QString::fromLatin1(name), value);
    }

    // Returning before the insert leaves nothing written, whatever happens to the open
    // transaction.
    kv::db::Transaction transaction(*m_db);
    // Checked by key inside the transaction: a stored article is never
    // written over, whatever the form saw when it opened, nor one another
    // workstation claimed meanwhile.
    if (isStored(code) || m_claims.heldElsewhere(Table, code))
        return {ArticleSaveResult::Outcome::Stored, QStringLiteral("CODIGO"), ArticleOpened};
    // A constraint error is reported as a stored code. Any other database error propagates before
    // the claim is released or anything is committed.
    try {
        m_db->exec(QStringLiteral("INSERT INTO ARTIGOSCLS (%1) VALUES (%2)")
                       .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                   values);
    } catch (const kv::db::DbError& error) {
        // Another workstation stored the code between the check and the insert.
        if (error.kind() == kv::db::DbError::Kind::Constraint)
            return {ArticleSaveResult::Outcome::Stored, QStringLiteral("CODIGO"), ArticleOpened};
        throw;
    }
    // The claim ends before the commit, so the insert and the release take effect together.
    m_claims.release(Table, code);
    transaction.commit();
    // The pictures become the article's only now that it is stored.
    if (pictures)
        if (const std::optional<QString> failure = pictures->commit(code))
            return {ArticleSaveResult::Outcome::Saved, {}, *failure};
    // A default result is `Saved`, with no column and no message.
    return {};
}

// Each list query names its parameters (`:ANO`, `:G`, `:T`) but binds none; the caller that runs
// the list supplies them.
QString ArticleFile::familyListSql() { return QStringLiteral("SELECT FAMILIA, CCUSTO FROM FAMILIAS ORDER BY FAMILIA"); }

QString ArticleFile::costCentreListSql()
{
    return QStringLiteral("SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = :ANO AND TIPO = 'L' ORDER BY ANO, CODIGO");
}

QString ArticleFile::compositionListSql()
{
    return QStringLiteral("SELECT CODIGO, DESIGNACAO FROM ARTGCOMP ORDER BY CODIGO");
}

QString ArticleFile::vatRateListSql() { return QStringLiteral("SELECT CODIGO, PRCIVA FROM IVA ORDER BY CODIGO"); }

QString ArticleFile::tariffPositionListSql()
{
    return QStringLiteral("SELECT CODIGO, DESIGN, MLIQUIDA FROM PPAUTAL ORDER BY CODIGO");
}

QString ArticleFile::customisationValueListSql()
{
    return QStringLiteral("SELECT CODIGO, DESIGNACAO FROM CUSTARTG WHERE TABGRUPO = :G AND TABCOD = :T AND "
                          "PAIS = 'PORTUGAL' ORDER BY TABGRUPO, TABCOD, CODIGO");
}

} // namespace kv::customers
