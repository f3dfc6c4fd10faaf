/*
 * Reads a text definition of tables and rows into Schema and turns it into SQL. addDefinition
 * parses table blocks at once but only records where each row block lies. readRows parses those
 * blocks later, under m_rowsLock, the first time rows are asked for, and checks their tables and
 * columns. Tables, columns and row sets can carry a version step: createStatements makes only
 * step-0 tables, and create, addMissingRows and addStepRows choose row sets by scope and step.
 * rowValue turns each written value into the column's type and fills whole-value ${NAME}
 * placeholders from the hash the caller passes.
 */
#include "schema/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <limits>

namespace kv::schema {

using kv::db::Dialect;
using kv::db::FieldType;

namespace {

// A plain scan for the two dashes: the library's search for a two-letter
// text costs several times this on each of the definition's lines.
QStringView stripComment(QStringView line)
{
    // Cuts at the first "--" and trims. For example, "CODIGO int16 key -- codigo" gives "CODIGO
    // int16 key"; a line with no dash pair comes back trimmed and whole.
    qsizetype end = line.size();
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        if (line[i] == u'-' && line[i + 1] == u'-') {
            end = i;
            break;
        }
    return line.first(end).trimmed();
}

// The definition's keywords are ASCII and written in lower case: compared
// letter by letter, without regard to case, with no call into the library.
bool isWord(QStringView word, QLatin1String keyword)
{
    // Only A to Z are folded, so "TEXT" matches "text". Any other difference, including a
    // different length, fails.
    if (word.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        if (lower != char16_t(keyword[i].unicode()))
            return false;
    }
    return true;
}

// A whole number as the definition writes one (an optional sign and ASCII
// digits); ok is false for anything else, or a number past int's range.
int wholeNumber(QStringView text, bool* ok)
{
    *ok = false;
    qsizetype i = 0;
    // The sign is consumed. An empty text, or one that is only a sign, fails.
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        i = 1;
    if (i == text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
        // The running value is capped at INT_MAX + 1, so the qint64 never overflows and
        // "-2147483648" is still read. "2147483648" fails at the range check below.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    *ok = true;
    return int(value);
}

// An identifier (ASCII letters, digits and '_', checked before) in upper
// case, written once rather than copied and then converted.
QString upperIdentifier(QStringView name)
{
    // Only a to z are shifted, which is enough because the caller has already checked the name is
    // an identifier.
    QString upper(name.size(), Qt::Uninitialized);
    QChar* out = upper.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        out[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
    }
    return upper;
}

// The words of a line, split at any white space: every build and many tests
// read whole definitions, so views into the line rather than a copy of each,
// kept on the stack.
using Words = QVarLengthArray<QStringView, 8>;

Words wordsOf(QStringView line)
{
    Words words;
    qsizetype start = -1;
    // The loop runs one past the end so that the last word is closed. For example, "  a  bc" gives
    // "a" and "bc".
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool space = i == line.size() || line[i].isSpace();
        if (space && start >= 0) {
            words.push_back(line.sliced(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

// Calls visit(line, index, offset) for each line of text, the index counted
// from firstLine and the offset where the line starts.
template <class Visit>
void forEachLine(QStringView text, int firstLine, const Visit& visit)
{
    qsizetype next = 0;
    // The loop runs while next is at most the size. Text ending in "\n" therefore yields a final
    // empty line, and empty text yields one empty line. For "a\n", the visits are "a" at offset 0
    // and "" at offset 2.
    for (int i = firstLine; next <= text.size(); ++i) {
        qsizetype end = text.indexOf(u'\n', next);
        if (end < 0)
            end = text.size();
        visit(text.sliced(next, end - next), i, next);
        next = end + 1;
    }
}

// "ddl/file.ddl:12", a line counted from 0 named as an editor counts it.
QString lineName(const QString& source, int line) { return QStringLiteral("%1:%2").arg(source).arg(line + 1); }

// ASCII only: a letter or '_' first, then letters, digits and '_'.
bool isIdentifier(QStringView name)
{
    const auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    if (name.isEmpty() || !letter(name.front()))
        return false;
    return std::all_of(name.cbegin(), name.cend(),
                       [&letter](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); });
}

// "CODIGO int16 key", "DESIGNACAO text 40"
template <class Where> // where() names the line, for messages
Column parseColumn(const Words& words, const Where& where)
{
    // At least a name and a type are needed.
    if (words.size() < 2 || !isIdentifier(words[0]))
        throw SchemaError(QStringLiteral("%1: coluna mal definida").arg(where()));
    Column column;
    column.name = upperIdentifier(words[0]);
    const QStringView type = words[1];
    int next = 2;
    static const std::pair<QLatin1String, FieldType> plain[] = {
        {QLatin1String("memo"), FieldType::Memo},   {QLatin1String("int16"), FieldType::Int16},
        {QLatin1String("int32"), FieldType::Int32}, {QLatin1String("int64"), FieldType::Int64},
        {QLatin1String("float"), FieldType::Float}, {QLatin1String("datetime"), FieldType::DateTime},
        {QLatin1String("blob"), FieldType::Blob},
    };
    const auto plainType = std::find_if(std::cbegin(plain), std::cend(plain),
                                        [type](const auto& entry) { return isWord(type, entry.first); });
    // A text column needs a positive size as its third word.
    if (isWord(type, QLatin1String("text"))) {
        bool ok = false;
        column.size = wholeNumber(words.value(2), &ok);
        if (!ok || column.size <= 0)
            throw SchemaError(
                QStringLiteral("%1: a coluna de texto %2 precisa de um tamanho").arg(where(), column.name));
        column.type = FieldType::Text;
        next = 3;
    } else if (plainType != std::cend(plain)) {
        column.type = plainType->second;
        bool digitsOk = false, decimalsOk = false;
        const int digits = wholeNumber(words.value(2), &digitsOk);
        const int decimals = wholeNumber(words.value(3), &decimalsOk);
        // A float may give digits and decimals: digits from 1 to 15, decimals from 0 to digits
        // minus 1. "float 10 2" sets both and moves to word 4, while a bare "float" keeps the
        // defaults. A number after any other plain type is left in place and is refused below as
        // an unknown word.
        if (column.type == FieldType::Float && digitsOk) {
            if (!decimalsOk || digits <= 0 || decimals < 0 || decimals >= digits || digits > 15)
                throw SchemaError(QStringLiteral("%1: a coluna %2 precisa de \"float ALGARISMOS DECIMAIS\"")
                                      .arg(where(), column.name));
            column.digits = digits;
            column.decimals = decimals;
            next = 4;
        }
    } else {
        throw SchemaError(QStringLiteral("%1: tipo desconhecido \"%2\"").arg(where(), words[1].toString()));
    }
    // The trailing words may be "key" and "step N". "step" consumes the next word, which must be 1
    // or more.
    for (int i = next; i < words.size(); ++i) {
        if (isWord(words[i], QLatin1String("key"))) {
            column.key = true;
        } else if (isWord(words[i], QLatin1String("step"))) {
            bool ok = false;
            column.step = wholeNumber(words.value(++i), &ok);
            if (!ok || column.step < 1)
                throw SchemaError(QStringLiteral("%1: \"step N\" esperado na coluna %2").arg(where(), column.name));
        } else
            throw SchemaError(QStringLiteral("%1: palavra desconhecida \"%2\"").arg(where(), words[i].toString()));
    }
    return column;
}

// "index ORCMAS_NOME (SUBCODIGO, NOME, CODIGO)", columns of the table above.
template <class Where>
Index parseIndex(const QString& line, const Table& table, const Where& where)
{
    // Column names are checked against the columns read so far, so an index line must follow the
    // columns it names.
    static const QRegularExpression re(QStringLiteral("^index\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\(([^)]*)\\)$"));
    const auto m = re.match(line);
    if (!m.hasMatch())
        throw SchemaError(QStringLiteral("%1: \"index NOME (COLUNA, ...)\" esperado").arg(where()));
    Index index{m.captured(1).toUpper(), {}};
    for (const QString& c : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = c.trimmed().toUpper();
        if (!table.column(name))
            throw SchemaError(QStringLiteral("%1: o índice %2 nomeia a coluna %3, que %4 não tem")
                                  .arg(where(), index.name, name, table.name));
        index.columns << name;
    }
    if (index.columns.isEmpty())
        throw SchemaError(QStringLiteral("%1: o índice %2 não tem colunas").arg(where(), index.name));
    return index;
}

// The value of one definition text for one column, typed as the column is.
QVariant rowValue(const QString& written, const Column& column, const QHash<QString, QVariant>& placeholders,
                  const QString& where)
{
    // Only a value that is wholly ${NAME} is replaced. A placeholder inside longer text is kept as
    // written.
    static const QRegularExpression placeholder(QStringLiteral("^\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}$"));
    QVariant value;
    // "NULL" in any case gives a null value, and so does a placeholder whose value is null.
    if (written.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (const auto m = placeholder.match(written); m.hasMatch()) {
        if (!placeholders.contains(m.captured(1)))
            throw SchemaError(QStringLiteral("%1: valor desconhecido ${%2}").arg(where, m.captured(1)));
        value = placeholders.value(m.captured(1));
        if (value.isNull())
            return QVariant();
    } else {
        value = written;
    }

    bool ok = true;
    switch (column.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        const qlonglong n = value.toLongLong(&ok);
        // The range follows the type, so Int16 accepts -32768 to 32767. A value that is not a
        // number fails through toLongLong's ok flag.
        const qlonglong limit = column.type == FieldType::Int16   ? 32767
                                : column.type == FieldType::Int32 ? 2147483647LL
                                                                  : std::numeric_limits<qlonglong>::max();
        if (ok && (n > limit || n < -limit - 1))
            ok = false;
        value = n;
        break;
    }
    case FieldType::Float: value = value.toDouble(&ok); break;
    case FieldType::DateTime: {
        // A placeholder can already hold a QDateTime or a QDate. Text is read as an ISO date-time,
        // and failing that as an ISO date at the start of the day.
        if (value.typeId() == QMetaType::QDateTime)
            break;
        if (value.typeId() == QMetaType::QDate) {
            value = value.toDate().startOfDay();
            break;
        }
        const QString text = value.toString();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QDate::fromString(text, Qt::ISODate).startOfDay();
        ok = dt.isValid();
        value = dt;
        break;
    }
    case FieldType::Text:
    case FieldType::Memo:
        value = value.toString();
        // The text limit is counted in QChars against the column size. A memo has no limit.
        ok = column.type == FieldType::Memo || value.toString().size() <= column.size;
        break;
    case FieldType::Blob: value = value.toByteArray(); break;
    }
    if (!ok)
        throw SchemaError(
            QStringLiteral("%1: o valor \"%2\" não cabe na coluna %3").arg(where, value.toString(), column.name));
    return value;
}

// One row block, from its header line ("demo rows T (A, B)") to the next
// block; the header's line is counted from 0.
RowSet readRowBlock(Database database, QStringView block, const QString& source, int headerLine)
{
    RowSet rows;
    // The first line is the header. Its scope is Installation without "demo", Demo with "demo",
    // and DemoYear with "demo yearly". Only a plain "rows" header may carry a step.
    forEachLine(block, headerLine, [&](QStringView raw, int i, qsizetype) {
        if (i == headerLine) {
            static const QRegularExpression re(QStringLiteral(
                "^(demo\\s+(yearly\\s+)?)?rows\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\(([^)]*)\\)(\\s+step\\s+(\\d+))?$"));
            const auto m = re.match(stripComment(raw).toString());
            if (!m.hasMatch())
                throw SchemaError(QStringLiteral("%1: \"[demo [yearly]] rows TABELA (COLUNA, ...) [step N]\" esperado")
                                      .arg(lineName(source, i)));
            const RowScope scope = m.captured(1).isEmpty()   ? RowScope::Installation
                                   : m.captured(2).isEmpty() ? RowScope::Demo
                                                             : RowScope::DemoYear;
            const int step = m.captured(6).toInt();
            // The demo's rows come with the tables a step makes; a demo row
            // block waits for no step of its own.
            if (!m.captured(5).isEmpty() && (step < 1 || scope != RowScope::Installation))
                throw SchemaError(QStringLiteral("%1: só um bloco \"rows\" chega com um passo (N de 1 em diante)")
                                      .arg(lineName(source, i)));
            rows = RowSet{m.captured(3).toUpper(), database, {}, {}, lineName(source, i), scope, step};
            for (const QString& c : m.captured(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
                rows.columns << c.trimmed().toUpper();
            return;
        }
        // A row's values may hold "--": only whole lines are comments, and
        // the block holds no other line but blank ones.
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u"--"))
            return;
        QStringList values;
        // Values are split at '|' and trimmed. For (CODIGO, NOME), the line "1 | Lisboa" gives "1"
        // and "Lisboa", and the count must equal the number of columns.
        for (const QStringView v : line.split(u'|'))
            values << v.trimmed().toString();
        if (values.size() != rows.columns.size())
            throw SchemaError(QStringLiteral("%1: %2 valores para %3 colunas")
                                  .arg(lineName(source, i))
                                  .arg(values.size())
                                  .arg(rows.columns.size()));
        rows.values.push_back(values);
    });
    return rows;
}

} // namespace

// The QString is kept as well, so text() returns it without going through std::string.
SchemaError::SchemaError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

const std::vector<Database>& allDatabases()
{
    static const std::vector<Database> all = {Database::General, Database::Application, Database::Invoicing,
                                              Database::Accounting};
    return all;
}

QString databaseKey(Database database)
{
    switch (database) {
    case Database::General: return QStringLiteral("general");
    case Database::Application: return QStringLiteral("application");
    case Database::Invoicing: return QStringLiteral("invoicing");
    case Database::Accounting: return QStringLiteral("accounting");
    }
    // Reached only for a value outside the four named databases.
    return {};
}

// Names of one length only are compared: reading a whole definition asks
// this for every column it reads (a repeated column is refused), and a
// compare without regard to case is dear when most differ.
const Column* Table::column(const QString& wanted) const
{
    for (const Column& c : columns)
        if (c.name.size() == wanted.size() && c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The key columns in column order, which is the order the primary key gets.
QStringList Table::keyColumns() const
{
    QStringList keys;
    for (const Column& c : columns)
        if (c.key)
            keys << c.name;
    return keys;
}

void Schema::addDefinition(Database database, const QString& subsystem, const QString& text, const QString& origin)
{
    // Messages name the origin when given, and otherwise the subsystem.
    const QString source = origin.isEmpty() ? subsystem : origin;
    enum class Block { None, Table, Rows } block = Block::None;
    std::vector<WrittenRows> written;
    // Read by every build and many tests: views into the text, no copy of a
    // line nor pattern matching but where a line is kept or is rare.
    forEachLine(text, 0, [&](QStringView raw, int i, qsizetype at) {
        // Indentation marks a line as belonging to the block above it.
        const bool indented = raw.startsWith(u' ') || raw.startsWith(u'\t');
        if (indented && block == Block::Rows)
            return; // read with its block, when rows are wanted
        const QStringView line = stripComment(raw);
        if (line.isEmpty())
            return;
        // Each later non-empty line that starts a new block, or is a comment at the margin, moves
        // the row block's end to its start. A margin comment inside a row block therefore stays
        // part of it and is skipped by readRowBlock.
        if (block == Block::Rows)
            written.back().end = at;
        // Formatted only for a message.
        const auto where = [&source, i] { return lineName(source, i); };
        const Words words = wordsOf(line);

        // Block keywords are compared case-sensitively here, unlike the column words that isWord
        // reads. words is never empty because the stripped line is not.
        if (!indented && words[0] == QLatin1String("table")) {
            int step = 0;
            // toInt of a word that is not a number gives 0, so "step X" is refused along with step
            // 0.
            const bool stepped = words.size() == 4 && words[2] == QLatin1String("step");
            if ((words.size() != 2 && !stepped) || !isIdentifier(words[1])
                || (stepped && ((step = words[3].toInt()) < 1)))
                throw SchemaError(QStringLiteral("%1: \"table NOME [step N]\" esperado").arg(where()));
            const QString name = words[1].toString();
            // The lookup ignores case, so "orcmas" after "ORCMAS" in the same database is a
            // repeat.
            if (table(database, name))
                throw SchemaError(QStringLiteral("%1: a tabela %2 já está definida").arg(where(), name));
            m_tables.push_back({name.toUpper(), database, subsystem, {}, {}, step});
            block = Block::Table;
        } else if (!indented && (words[0] == QLatin1String("rows") || words[0] == QLatin1String("demo"))) {
            // The block starts at its header, with its end provisionally at the end of the text.
            // It is only recorded here and parsed in readRows.
            written.push_back({database, text, source, i, at, text.size(), {}});
            block = Block::Rows;
        } else if (indented && block == Block::Table && words[0] == QLatin1String("index")) {
            m_tables.back().indexes.push_back(parseIndex(line.toString(), m_tables.back(), where));
        } else if (indented && block == Block::Table) {
            Table& current = m_tables.back();
            Column column = parseColumn(words, where);
            // A column's step must come after its table's step. In a table of step 3, a column of
            // step 3 is refused and one of step 4 is accepted; a column without a step arrives
            // with its table.
            if (column.step > 0 && column.step <= current.step)
                throw SchemaError(QStringLiteral("%1: a coluna %2 chega com o passo %3, depois da tabela %4 (passo %5)")
                                      .arg(where(), column.name)
                                      .arg(column.step)
                                      .arg(current.name)
                                      .arg(current.step));
            if (column.key && column.step > 0)
                throw SchemaError(
                    QStringLiteral("%1: a coluna %2 da chave não pode chegar com um passo").arg(where(), column.name));
            // Both names upper-case: compared as they stand.
            if (std::any_of(current.columns.cbegin(), current.columns.cend(),
                            [&column](const Column& c) { return c.name == column.name; }))
                throw SchemaError(
                    QStringLiteral("%1: a coluna %2 repete-se em %3").arg(where(), column.name, current.name));
            current.columns.push_back(column);
        } else {
            // Anything else, such as an indented line with no table above it, is refused.
            throw SchemaError(QStringLiteral("%1: linha inesperada \"%2\"").arg(where(), line.toString()));
        }
    });
    // This checks every table held, including those from earlier definitions.
    for (const Table& t : m_tables)
        if (t.columns.empty())
            throw SchemaError(QStringLiteral("%1: a tabela %2 não tem colunas").arg(source, t.name));
    // m_written is shared with readRows, which takes the same lock.
    const std::lock_guard lock(m_rowsLock);
    m_written.insert(m_written.end(), written.cbegin(), written.cend());
}

void Schema::readRows() const
{
    // The lock is held for the whole parse. Calls with nothing pending return at once.
    const std::lock_guard lock(m_rowsLock);
    if (m_written.empty())
        return;
    // A compiled definition's blocks name their file; each file is read once.
    QHash<QString, QString> files;
    // A block either carries its text or names a resource file. The file is read once per call and
    // cached in files.
    const auto textOf = [&files](const WrittenRows& w) -> const QString& {
        if (w.resource.isEmpty())
            return w.text;
        auto found = files.find(w.resource);
        if (found == files.end()) {
            QFile file(w.resource);
            if (!file.open(QIODevice::ReadOnly))
                throw SchemaError(QStringLiteral("Não foi possível ler %1").arg(w.source));
            found = files.insert(w.resource, QString::fromUtf8(file.readAll()));
        }
        // A file shorter than the recorded end is not the text whose offsets were taken.
        if (found->size() < w.end)
            throw SchemaError(QStringLiteral("%1: o texto não é o da definição que o programa leu").arg(w.source));
        return *found;
    };
    std::vector<RowSet> read;
    read.reserve(m_written.size());
    // All blocks are parsed and checked before any is kept. A failure leaves m_rows and m_written
    // as they were, so a later call reads them again.
    for (const WrittenRows& w : m_written)
        read.push_back(
            readRowBlock(w.database, QStringView(textOf(w)).sliced(w.begin, w.end - w.begin), w.source, w.headerLine));
    for (const RowSet& rows : read) {
        const Table* target = table(rows.database, rows.table);
        if (!target)
            throw SchemaError(QStringLiteral("%1: tabela %2 desconhecida").arg(rows.origin, rows.table));
        for (const QString& c : rows.columns)
            if (!target->column(c))
                throw SchemaError(QStringLiteral("%1: coluna %2 desconhecida em %3").arg(rows.origin, c, target->name));
    }
    m_rows.insert(m_rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    m_written.clear();
}

std::vector<const Table*> Schema::tables(Database database) const
{
    std::vector<const Table*> result;
    for (const Table& t : m_tables)
        if (t.database == database)
            result.push_back(&t);
    return result;
}

const Table* Schema::table(Database database, const QString& name) const
{
    for (const Table& t : m_tables)
        if (t.database == database && t.name.size() == name.size() && t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

int Schema::lastStep() const
{
    // The result is at least 1, even when nothing carries a step.
    int last = 1;
    for (const Table& t : m_tables) {
        last = std::max(last, t.step);
        for (const Column& c : t.columns)
            last = std::max(last, c.step);
    }
    return last;
}

// For example, step 7 gives "01.007".
QString Schema::versionText(int step) { return QStringLiteral("01.%1").arg(step, 3, 10, QLatin1Char('0')); }

std::vector<const RowSet*> Schema::rows(Database database) const
{
    // The row blocks are parsed on first use.
    readRows();
    std::vector<const RowSet*> result;
    for (const RowSet& r : m_rows)
        if (r.database == database)
            result.push_back(&r);
    return result;
}

std::vector<const RowSet*> Schema::rows(Database database, RowScope scope) const
{
    std::vector<const RowSet*> result;
    for (const RowSet* r : rows(database))
        if (r->scope == scope)
            result.push_back(r);
    return result;
}

QString sqlType(FieldType type, int size, Dialect dialect) { return kv::db::sql::columnType(dialect, type, size); }

bool Schema::keptByOtherApplications(const Table& table)
{
    // True for invoicing and accounting tables.
    return table.database == Database::Invoicing || table.database == Database::Accounting;
}

// Only columns whose step is at most the given step are included. Key columns get NOT NULL, and
// the primary key constraint is named PK_ followed by the table name.
QString Schema::createStatement(const Table& table, Dialect dialect, int step) const
{
    QStringList parts;
    for (const Column& c : table.columns)
        if (c.step <= step)
            parts << QStringLiteral("%1 %2%3").arg(c.name, sqlType(c.type, c.size, dialect),
                                                   c.key ? QStringLiteral(" NOT NULL") : QString());
    const QStringList keys = table.keyColumns();
    if (!keys.isEmpty())
        parts << QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY (%2)").arg(table.name, keys.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, parts.join(QStringLiteral(", ")));
}

QString Schema::createStatement(const Table& table, Dialect dialect) const
{
    // Tables kept by other applications are created with all their columns. Other tables get only
    // their step-0 columns.
    return createStatement(table, dialect, keptByOtherApplications(table) ? std::numeric_limits<int>::max() : 0);
}

QStringList Schema::indexStatements(const Table& table) const
{
    QStringList statements;
    for (const Index& index : table.indexes)
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(index.name, table.name, index.columns.join(QStringLiteral(", ")));
    return statements;
}

QStringList Schema::createStatements(Database database, Dialect dialect) const
{
    QStringList statements;
    // Tables with a step are left out: the step that adds them creates them.
    for (const Table* t : tables(database))
        if (t->step == 0)
            statements << createStatement(*t, dialect) << indexStatements(*t);
    return statements;
}

void Schema::checkRows() const { readRows(); }

// Relies on readRows having checked that the set's table and columns exist.
bool Schema::waitsForStep(const RowSet& rows) const
{
    const Table* target = table(rows.database, rows.table);
    // A set waits when it carries a step or its table has one. For a table not kept by other
    // applications, it also waits when any of its columns arrives with a step.
    if (rows.step > 0 || target->step > 0)
        return true;
    return !keptByOtherApplications(*target)
           && std::any_of(rows.columns.cbegin(), rows.columns.cend(),
                          [target](const QString& c) { return target->column(c)->step > 0; });
}

void Schema::insertRows(kv::db::Connection& connection, const RowSet& rows,
                        const QHash<QString, QVariant>& placeholders, bool skipExisting) const
{
    const Table* target = table(rows.database, rows.table);
    QStringList markers;
    for (const QString& c : rows.columns)
        markers << QLatin1Char(':') + c;
    // Values are bound by column name, as ":CODIGO" for CODIGO.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(target->name, rows.columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    // A row is there already when its whole key is; a set without the whole
    // key cannot tell, and its rows are inserted.
    const QStringList keys = target->keyColumns();
    QStringList keyTest;
    for (const QString& key : keys)
        keyTest << QStringLiteral("%1 = :%1").arg(key);
    // Skipping needs skipExisting, a non-empty key, and every key column present in the set.
    const bool canSkip =
        skipExisting && !keys.isEmpty()
        && std::all_of(keys.cbegin(), keys.cend(), [&rows](const QString& key) { return rows.columns.contains(key); });
    const QString exists =
        QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(target->name, keyTest.join(QStringLiteral(" AND ")));
    for (const QStringList& values : rows.values) {
        kv::db::Params params;
        for (int i = 0; i < rows.columns.size(); ++i)
            params.set(rows.columns[i],
                       rowValue(values[i], *target->column(rows.columns[i]), placeholders, rows.origin));
        if (canSkip) {
            kv::db::Params key;
            for (const QString& column : keys)
                key.set(column, params.value(column));
            // One lookup per row. For example, with key (CODIGO), a row whose CODIGO 5 is already
            // stored is not inserted again.
            if (!connection.scalar(exists, key).isNull())
                continue;
        }
        connection.exec(insert, params);
    }
}

void Schema::create(kv::db::Connection& connection, Database database, const QHash<QString, QVariant>& placeholders,
                    bool demo) const
{
    // Rows are checked first, so a bad row block fails before any table is created.
    checkRows();
    kv::db::Transaction transaction(connection);
    for (const QString& statement : createStatements(database, connection.dialect()))
        connection.exec(statement);
    for (const RowSet* rows : rows(database)) {
        if (waitsForStep(*rows))
            continue;
        // Installation rows are always inserted, and Demo rows only with demo. DemoYear rows are
        // never inserted here.
        if (rows->scope == RowScope::Installation || (demo && rows->scope == RowScope::Demo))
            insertRows(connection, *rows, placeholders, false);
    }
    transaction.commit();
}

void Schema::addMissingRows(kv::db::Connection& connection, Database database, RowScope scope,
                            const QHash<QString, QVariant>& placeholders, const QStringList& tables) const
{
    checkRows();
    // The rows of a table or column that a version step of the program adds
    // wait for that step: it adds them itself.
    const QHash<QString, QStringList> present = connection.tableColumns();
    // A set has arrived when every one of its columns is in the table as the database holds it
    // now, compared without regard to case.
    const auto arrived = [&present](const RowSet& rows) {
        const QStringList columns = present.value(rows.table.toUpper());
        return std::all_of(rows.columns.cbegin(), rows.columns.cend(),
                           [&columns](const QString& column) { return columns.contains(column, Qt::CaseInsensitive); });
    };
    kv::db::Transaction transaction(connection);
    // Sets with a step are left out. An empty tables list means every table, and existing keys are
    // skipped, so running this again adds only what is missing.
    for (const RowSet* rows : rows(database, scope))
        if (rows->step == 0 && arrived(*rows)
            && (tables.isEmpty() || tables.contains(rows->table, Qt::CaseInsensitive)))
            insertRows(connection, *rows, placeholders, true);
    transaction.commit();
}

void Schema::addStepRows(kv::db::Connection& connection, Database database, int step) const
{
    checkRows();
    kv::db::Transaction transaction(connection);
    for (const RowSet* rows : rows(database))
        if (rows->step == step)
            insertRows(connection, *rows, {}, true);
    transaction.commit();
}

} // namespace kv::schema
