#include "platform/db/NamedSql.h"

#include "platform/db/DbError.h"

#include <QHash>

namespace kv::db {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }

} // namespace

// For example, with SQLite, "WHERE A = :x OR B = :X AND C = :y" becomes "WHERE A = ?1 OR B = ?1
// AND C = ?2", and m_names holds x and y.
NamedSql::NamedSql(const QString& sql, Dialect dialect) : m_source(sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    // A statement of many parameters (a batch of keys or of rows) finds its
    // names again by a hash instead of comparing each with every one before.
    constexpr qsizetype manyNames = 16;
    QHash<QString, qsizetype> numbers;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        out += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated quote copies the rest of the statement as text.
            copyUntil(std::min(j + 1, n));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The comment runs to the newline, which the last branch then copies.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(j < 0 ? n : j);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(j < 0 ? n : j + 2);
        } else if (c == QLatin1Char('$') && dialect == Dialect::Postgres && i + 1 < n
                   && (sql[i + 1] == QLatin1Char('$') || isNameStart(sql[i + 1]))) {
            // Dollar-quoted body ($$...$$ or $tag$...$tag$).
            qsizetype j = i + 1;
            // Only letters, digits and underscores form a tag. With "$$", j stays at i + 1 and the
            // tag is "$$".
            while (j < n && sql[j] != QLatin1Char('$') && isNameChar(sql[j]) && sql[j] != QLatin1Char('.'))
                ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                const QString tag = sql.mid(i, j - i + 1);
                qsizetype end = sql.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + tag.size());
            } else {
                // This is not a tag after all (as in "$a b"), so the text up to j is copied as it
                // is.
                copyUntil(j);
            }
        } else if (c == QLatin1Char(':')) {
            // A :: cast is copied whole, so "x::int" yields no parameter named int.
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                copyUntil(i + 2);
                continue;
            }
            if (i + 1 < n && isNameStart(sql[i + 1])) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(sql[j]))
                    ++j;
                // Trailing dots go back to the text: ":a.b." gives the name a.b and a copied dot.
                while (sql[j - 1] == QLatin1Char('.')) // a name never ends with the dot
                    --j;
                const QString name = sql.mid(i + 1, j - i - 1);
                qsizetype index = -1;
                // Below 16 names a linear search finds the name. From then on the hash finds it;
                // the hash is built on first need from every name so far and kept up to date after
                // that.
                if (m_names.size() < manyNames) {
                    for (qsizetype k = 0; k < m_names.size() && index < 0; ++k)
                        if (m_names[k].compare(name, Qt::CaseInsensitive) == 0)
                            index = k;
                } else {
                    if (numbers.isEmpty())
                        for (qsizetype k = 0; k < m_names.size(); ++k)
                            numbers.insert(m_names[k].toCaseFolded(), k);
                    index = numbers.value(name.toCaseFolded(), -1);
                }
                if (index < 0) {
                    index = m_names.size();
                    m_names << name;
                    if (!numbers.isEmpty())
                        numbers.insert(name.toCaseFolded(), index);
                }
                // Markers are 1-based, so the name at index 0 becomes ?1 or $1.
                out += (dialect == Dialect::Sqlite ? QLatin1Char('?') : QLatin1Char('$')) + QString::number(index + 1);
                i = j;
                continue;
            }
            // A lone colon, as in "a : b" or ":1", is plain text.
            copyUntil(i + 1);
        } else {
            ++i;
            out += c;
        }
    }
    m_text = out.toUtf8();
}

std::vector<QVariant> NamedSql::bind(const Params& params) const
{
    std::vector<QVariant> values;
    values.reserve(static_cast<std::size_t>(m_names.size()));
    // Values follow m_names, so value k fills marker k + 1, and one entry in params serves every
    // place its name appears.
    for (const QString& name : m_names) {
        if (!params.contains(name))
            throw DbError(DbError::Kind::Statement,
                          QStringLiteral("O parâmetro «%1» da instrução não tem valor.").arg(name), m_source);
        values.push_back(params.value(name));
    }
    return values;
}

} // namespace kv::db
