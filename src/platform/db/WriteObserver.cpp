#include "platform/db/WriteObserver.h"

#include "platform/db/engine/NativeConnection.h"

#include <atomic>

namespace kv::db {

namespace {

std::atomic<WriteObserver*> installedObserver{nullptr};

bool sqlWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.'; }

// The table a statement's words (those outside parentheses, in upper case)
// write, and how; nothing for any other statement.
void classifyWrite(const QStringList& words, std::vector<WrittenTable>& found)
{
    qsizetype at = 0;
    if (!words.isEmpty() && words.front() == u"WITH") // the statement after its named reads
        while (at < words.size() && words[at] != u"INSERT" && words[at] != u"UPDATE" && words[at] != u"DELETE"
               && words[at] != u"REPLACE" && words[at] != u"SELECT")
            ++at;
    if (at >= words.size())
        return;
    const auto word = [&words](qsizetype i) { return i < words.size() ? words[i] : QString(); };
    const QString verb = word(at++);
    WriteKind kind = WriteKind::Insert;
    if (verb == u"INSERT" || verb == u"REPLACE") {
        if (word(at) == u"OR")
            at += 2;
        if (word(at) != u"INTO")
            return;
        ++at;
    } else if (verb == u"UPDATE") {
        kind = WriteKind::Update;
        if (word(at) == u"OR")
            at += 2;
    } else if (verb == u"DELETE") {
        kind = WriteKind::Delete;
        if (word(at) != u"FROM")
            return;
        ++at;
    } else {
        return;
    }
    if (word(at) == u"ONLY")
        ++at;
    QString table = word(at);
    table = table.mid(table.lastIndexOf(u'.') + 1); // "main.X", a schema's table
    if (!table.isEmpty())
        found.push_back({kind, table});
}

} // namespace

void observeWrites(WriteObserver* writes) { installedObserver.store(writes, std::memory_order_release); }

WriteObserver* writeObserver() { return installedObserver.load(std::memory_order_acquire); }

std::vector<WrittenTable> writtenTables(const QString& sql)
{
    std::vector<WrittenTable> found;
    QStringList words;
    int depth = 0;
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = sql[i];
        const QChar next = i + 1 < size ? sql[i + 1] : QChar();
        if (c == u'\'') { // a literal, its quotes doubled inside
            for (++i; i < size && !(sql[i] == u'\'' && !(i + 1 < size && sql[i + 1] == u'\''));)
                i += sql[i] == u'\'' ? 2 : 1;
            ++i;
        } else if (c == u'"') {
            const qsizetype start = ++i;
            while (i < size && sql[i] != u'"')
                ++i;
            if (depth == 0)
                words << sql.mid(start, i - start).toUpper();
            ++i;
        } else if (c == u'-' && next == u'-') {
            while (i < size && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? size : end + 2;
        } else if (sqlWordCharacter(c)) {
            const qsizetype start = i;
            while (i < size && sqlWordCharacter(sql[i]))
                ++i;
            if (depth == 0)
                words << sql.mid(start, i - start).toUpper();
        } else {
            if (c == u'(')
                ++depth;
            else if (c == u')')
                depth = std::max(0, depth - 1);
            else if (c == u';' && depth == 0) {
                classifyWrite(words, found);
                words.clear();
            }
            ++i;
        }
    }
    classifyWrite(words, found);
    return found;
}

void NativeConnection::ran(const NamedSql& sql, const std::vector<QVariant>& values, long long rows, bool read)
{
    const std::vector<WrittenTable> tables = writtenTables(sql.source());
    if (tables.empty())
        return;
    // A read counts the rows a write returned, which are those it changed
    // only where it returns one for each.
    const bool counted = tables.size() == 1 && (!read || sql.source().contains(u"RETURNING", Qt::CaseInsensitive));
    if (counted && rows == 0)
        return;
    for (const WrittenTable& table : tables) {
        RowWrite write;
        write.alias = m_alias;
        write.database = m_database;
        write.table = table.table;
        write.kind = table.kind;
        write.rows = counted ? rows : -1;
        write.sql = sql.source();
        write.names = sql.names();
        write.values = values;
        tell(std::move(write));
    }
}

void NativeConnection::tell(RowWrite write)
{
    if (!m_savepoints.empty()) {
        m_unstored.push_back(std::move(write));
        return;
    }
    if (WriteObserver* writes = writeObserver())
        writes->written(write);
}

void NativeConnection::transactionBegun() { m_savepoints.push_back(m_unstored.size()); }

void NativeConnection::transactionEnded(bool committed)
{
    if (m_savepoints.empty())
        return;
    const std::size_t start = m_savepoints.back();
    m_savepoints.pop_back();
    if (!committed) {
        m_unstored.erase(m_unstored.begin() + static_cast<std::ptrdiff_t>(std::min(start, m_unstored.size())),
                         m_unstored.end());
        return;
    }
    if (!m_savepoints.empty() || m_unstored.empty())
        return;
    const std::vector<RowWrite> stored = std::exchange(m_unstored, {});
    if (WriteObserver* writes = writeObserver())
        for (const RowWrite& write : stored)
            writes->written(write);
}

} // namespace kv::db
