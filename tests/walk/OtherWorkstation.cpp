#include "walk/OtherWorkstation.h"

#include "support/Engines.h"
#include "support/Scenario.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "schema/Schema.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kv::test {

namespace {

// A value as both engines give it back: numbers by value, texts without
// the padding of a fixed-width column, dates by day.
QString plain(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    QString text = value.toString().trimmed();
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return QString::number(std::round(number * 1e6) / 1e6, 'g', 15);
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-'))
        return text.left(10);
    return text;
}

bool same(const QVariant& a, const QVariant& b) { return plain(a) == plain(b); }

QString recordName(const QString& alias, const QString& table, const std::vector<QVariant>& keyValues)
{
    QStringList key;
    for (const QVariant& value : keyValues)
        key << plain(value);
    return QStringLiteral("%1.%2 [%3]").arg(alias, table, key.join(QLatin1Char('|')));
}

// Tables of a user's own work rows (the user in their key): another
// workstation's user never has the same ones. The requirement screens'
// pre-selection, requirements, supplier-order lines and proposal are such
// rows, built again from the orders as the user asks, and so is the order
// generation's work list.
constexpr const char* UsersOwnTables[] = {"WORK",      "SALDOS",      "LOGSELENC",    "LOGARTIGOS",
                                          "LOGFRNENC", "LOGARTGFORN", "TEMPENCCLIDET"};

bool usersOwn(const QString& table)
{
    // A claim on a new number is its workstation's own too: another one
    // claims a number of its own, never changes this one's claim.
    if (table.compare(QLatin1String("RESERVAS"), Qt::CaseInsensitive) == 0)
        return true;
    return std::any_of(std::begin(UsersOwnTables), std::end(UsersOwnTables), [&table](const char* prefix) {
        return table.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    });
}

// The column types the other workstation changes: a text long enough for its
// mark, a number.
bool changeable(const kv::db::FieldDef& def)
{
    if (def.type == kv::db::FieldType::Text)
        return def.size == 0 || def.size >= 6;
    return kv::db::isNumericType(def.type);
}

const kv::schema::Table* described(const QString& table)
{
    for (kv::schema::Database database : kv::schema::allDatabases())
        if (const kv::schema::Table* found = kv::schema::Schema::standard().table(database, table))
            return found;
    return nullptr;
}

// The table whose rows a dataset holds, with its key: the one it writes, or,
// for a grid's lines that a core writes (a dataset that writes nothing), the
// one table its statement reads.
struct HeldTable {
    QString table;
    QStringList key;
    QStringList columns; // empty: every column of the dataset's is the table's
};

HeldTable heldTable(const kv::db::Dataset* dataset)
{
    const kv::db::UpdateStatements& statements = dataset->updateStatements();
    if (statements.writesTable())
        return {statements.table.toUpper(), statements.keyColumns, statements.tableColumns};
    if (!statements.isEmpty())
        return {};
    static const QRegularExpression oneTable(
        QStringLiteral(R"re(^\s*SELECT\s.*?\sFROM\s+"?(\w+)"?\s*(?:WHERE\s|ORDER\s|$))re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString sql = dataset->sql();
    const QRegularExpressionMatch match = oneTable.match(sql);
    if (!match.hasMatch() || sql.contains(QLatin1String(" JOIN "), Qt::CaseInsensitive))
        return {};
    const kv::schema::Table* table = described(match.captured(1));
    if (!table || table->keyColumns().isEmpty())
        return {};
    HeldTable held{match.captured(1).toUpper(), table->keyColumns(), {}};
    for (const kv::schema::Column& column : table->columns)
        held.columns << column.name.toUpper();
    return held;
}

} // namespace

OtherWorkstation::OtherWorkstation(Scenario& scenario) : m_scenario(scenario) {}

OtherWorkstation::~OtherWorkstation() = default;

void OtherWorkstation::start(quint64 seed)
{
    // A stream apart from the gestures': without this workstation the walk
    // of a form is the same.
    m_random.seed(seed ^ 0x9e3779b97f4a7c15ULL);
    m_change.reset();
    m_done.clear();
    m_written.reset();
    m_inserted.clear();
}

void OtherWorkstation::forget()
{
    m_change.reset();
    m_written.reset();
}

bool OtherWorkstation::due() { return !m_change && m_random.bounded(5) == 0; }

std::shared_ptr<kv::db::Connection> OtherWorkstation::connection(const QString& alias)
{
    auto found = m_connections.find(alias);
    if (found != m_connections.end())
        return found->second;
    // Its own session on each database, that waits for the form's locks no
    // longer than a user would notice.
    const ShortLockWait shortWait(300);
    auto opened = kv::db::Connection::open(m_scenario.connect(alias)->settings());
    if (opened->dialect() == kv::db::Dialect::Postgres)
        opened->exec(QStringLiteral("SET lock_timeout = 300"));
    m_connections.emplace(alias, opened);
    return opened;
}

QString OtherWorkstation::where(const kv::db::Connection& db, std::vector<std::pair<QString, QVariant>>& params) const
{
    QStringList conditions;
    for (std::size_t i = 0; i < m_change->keyValues.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        conditions
            << QStringLiteral("%1 = :%2").arg(kv::db::sql::identifier(db.dialect(), m_change->key[qsizetype(i)]), name);
        params.emplace_back(name, m_change->keyValues[i]);
    }
    return conditions.join(QStringLiteral(" AND "));
}

QString OtherWorkstation::describe() const { return recordName(m_change->alias, m_change->table, m_change->keyValues); }

QString OtherWorkstation::act(QWidget* window, const std::vector<kv::db::Dataset*>& datasets,
                              const std::vector<ShownRow>& shownRows)
{
    // The datasets on a stored record of a table they write (or, behind a
    // grid of lines a core writes, read), with the columns to change: those
    // the window shows in a field first.
    std::vector<Target> candidates;
    for (kv::db::Dataset* dataset : datasets) {
        const HeldTable held = dataset->isOpen() ? heldTable(dataset) : HeldTable{};
        if (!dataset->isOpen() || !dataset->connection() || dataset->isEmpty() || dataset->currentRow() < 0
            || (dataset->state() != kv::db::DatasetState::Browse && dataset->state() != kv::db::DatasetState::Edit)
            || held.table.isEmpty() || held.key.isEmpty() || usersOwn(held.table)
            || std::any_of(held.key.begin(), held.key.end(),
                           [dataset](const QString& key) { return dataset->fieldIndex(key) < 0; }))
            continue;
        const auto isKey = [&held](const QString& name) { return held.key.contains(name, Qt::CaseInsensitive); };
        Target candidate;
        candidate.alias = dataset->connection()->alias();
        candidate.table = held.table;
        for (const QString& key : held.key) {
            // The key as read: one typed over in an edit is not stored yet.
            QVariant value = dataset->field(key).oldValue();
            if (value.isNull())
                value = dataset->value(key);
            candidate.key << key;
            candidate.keyValues.push_back(value);
        }
        const auto add = [&candidate](const kv::db::FieldDef& def) {
            if (std::none_of(candidate.columns.begin(), candidate.columns.end(), [&def](const kv::db::FieldDef& c) {
                    return c.name.compare(def.name, Qt::CaseInsensitive) == 0;
                }))
                candidate.columns.push_back(def);
        };
        for (auto* edit : window->findChildren<kv::ui::DbEdit*>()) {
            const int index = edit->dataset() == dataset ? dataset->fieldIndex(edit->fieldName()) : -1;
            if (index >= 0 && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() && !isKey(edit->fieldName())
                && changeable(dataset->fieldDef(index)))
                add(dataset->fieldDef(index));
        }
        if (candidate.columns.empty())
            for (int index = 0; index < dataset->fieldCount(); ++index) {
                const kv::db::FieldDef& def = dataset->fieldDef(index);
                const bool inTable = held.columns.isEmpty() || held.columns.contains(def.name, Qt::CaseInsensitive);
                if (inTable && !isKey(def.name) && changeable(def))
                    add(def);
            }
        if (!candidate.columns.empty())
            candidates.push_back(std::move(candidate));
    }
    // The line a grid of lines a core writes stands on: any column of its table.
    for (const ShownRow& row : shownRows) {
        const kv::schema::Table* table = described(row.table);
        if (!table || usersOwn(row.table))
            continue;
        Target candidate;
        candidate.alias = row.alias;
        candidate.table = row.table.toUpper();
        candidate.key = row.key;
        candidate.keyValues = row.keyValues;
        candidate.inDataset = false;
        for (const kv::schema::Column& column : table->columns) {
            kv::db::FieldDef def;
            def.name = column.name;
            def.type = column.type;
            def.size = column.size;
            if (!column.key && changeable(def))
                candidate.columns.push_back(def);
        }
        if (!candidate.columns.empty())
            candidates.push_back(std::move(candidate));
    }
    // A form that keeps its record in no dataset of a table (its core reads
    // and writes it): the record it wrote last.
    if (candidates.empty() && m_written)
        candidates.push_back(*m_written);
    if (candidates.empty())
        return {};
    const Target chosen = candidates[std::size_t(m_random.bounded(int(candidates.size())))];
    auto change = std::make_unique<Change>();
    change->alias = chosen.alias;
    change->table = chosen.table;
    change->key = chosen.key;
    change->keyValues = chosen.keyValues;
    change->inDataset = chosen.inDataset;
    m_change = std::move(change);
    // Only a record this form stored new is deleted: one no other table
    // refers to yet, and none the program keeps for itself, which a
    // workstation's own program would never let go.
    const bool deletes = m_random.bounded(4) == 0 && m_inserted.count(describe()) > 0;
    const int firstColumn = m_random.bounded(int(chosen.columns.size()));
    try {
        kv::db::Connection& db = *connection(m_change->alias);
        std::vector<std::pair<QString, QVariant>> keyParams;
        const QString condition = where(db, keyParams);
        const auto bound = [&keyParams] {
            kv::db::Params params;
            for (const auto& [name, value] : keyParams)
                params.set(name, value);
            return params;
        };
        const QString table = kv::db::sql::identifier(db.dialect(), m_change->table);
        const kv::db::QueryResult stored =
            db.query(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, condition), bound());
        if (stored.rows.size() != 1) {
            m_change.reset(); // the record is not stored (yet)
            return {};
        }
        if (deletes) {
            // A record others refer to may be refused; then it is changed instead.
            try {
                if (db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, condition), bound()) == 1) {
                    m_change->columns = stored.columns;
                    m_change->row = stored.rows.front();
                    m_done.push_back(*m_change);
                    return QStringLiteral("o outro posto elimina %1").arg(describe());
                }
            } catch (const kv::db::DbError&) {
            }
        }
        for (int attempt = 0; attempt < int(chosen.columns.size()) && attempt < 3; ++attempt) {
            const kv::db::FieldDef& def =
                chosen.columns[(std::size_t(firstColumn) + std::size_t(attempt)) % chosen.columns.size()];
            const QString column = def.name;
            const qsizetype at = stored.columns.indexOf(column, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            const QVariant before = stored.rows.front()[std::size_t(at)];
            QVariant after;
            if (def.type == kv::db::FieldType::Text) {
                after = QStringLiteral("OUTRO%1").arg(m_random.bounded(10));
                if (same(after, before))
                    after = QStringLiteral("OUTROX");
            } else if (kv::db::isIntegerType(def.type)) {
                after = before.toLongLong() + 1;
            } else {
                after = before.toDouble() + 1;
            }
            kv::db::Params params = bound();
            params.set(QStringLiteral("V"), after);
            try {
                if (db.exec(QStringLiteral("UPDATE %1 SET %2 = :V WHERE %3")
                                .arg(table, kv::db::sql::identifier(db.dialect(), column), condition),
                            params)
                    != 1)
                    continue;
            } catch (const kv::db::DbError&) {
                continue; // a value the column refuses: another column
            }
            m_change->column = column.toUpper();
            m_change->before = before;
            m_change->after = after;
            m_done.push_back(*m_change);
            return QStringLiteral("o outro posto altera %1 %2: \"%3\" → \"%4\"")
                .arg(describe(), m_change->column, plain(before), plain(after));
        }
    } catch (const kv::db::DbError&) {
        // Its connection refused (the server stopped): nothing done.
    }
    m_change.reset();
    return {};
}

void OtherWorkstation::written(const std::vector<kv::db::RowWrite>& writes)
{
    static const QRegularExpression pair(QStringLiteral(R"re("?(\w+)"?\s*=\s*:([\w.]+))re"));
    static const QRegularExpression insert(
        QStringLiteral(R"re(^\s*INSERT\s+INTO\s+\S+\s*\(([^)]*)\)\s*VALUES\s*\(([^)]*)\)\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    for (const kv::db::RowWrite& write : writes) {
        if (write.kind == kv::db::WriteKind::Delete || write.rows != 1 || usersOwn(write.table))
            continue;
        const kv::schema::Table* schemaTable = described(write.table);
        if (!schemaTable || schemaTable->keyColumns().isEmpty())
            continue;
        const auto valueOf = [&write](QString name, QVariant* value) {
            name = name.trimmed();
            if (!name.startsWith(QLatin1Char(':')))
                return false;
            const qsizetype at = write.names.indexOf(name.mid(1), Qt::CaseInsensitive);
            if (at < 0 || std::size_t(at) >= write.values.size())
                return false;
            *value = write.values[std::size_t(at)];
            return true;
        };
        // Column and value of each "column = :name" (of the key, after WHERE)
        // or of the inserted columns.
        std::map<QString, QVariant> keyed;
        QStringList written;
        if (write.kind == kv::db::WriteKind::Update) {
            const qsizetype at = write.sql.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            for (auto match = pair.globalMatch(write.sql.left(at)); match.hasNext();)
                written << match.next().captured(1).toUpper();
            for (auto match = pair.globalMatch(write.sql.mid(at)); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                QVariant value;
                if (valueOf(QLatin1Char(':') + found.captured(2), &value))
                    keyed.emplace(found.captured(1).toUpper(), value);
            }
        } else {
            const QRegularExpressionMatch found = insert.match(write.sql);
            if (!found.hasMatch())
                continue;
            const QStringList columns = found.captured(1).split(QLatin1Char(','));
            const QStringList values = found.captured(2).split(QLatin1Char(','));
            for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
                const QString column = QString(columns[i]).remove(QLatin1Char('"')).trimmed().toUpper();
                QVariant value;
                if (valueOf(values[i], &value))
                    keyed.emplace(column, value);
                written << column;
            }
        }
        Target target;
        target.inDataset = false;
        target.alias = write.alias;
        target.table = write.table.toUpper();
        for (const QString& key : schemaTable->keyColumns()) {
            const auto found = keyed.find(key.toUpper());
            if (found == keyed.end())
                break;
            target.key << key;
            target.keyValues.push_back(found->second);
        }
        if (target.key.size() != schemaTable->keyColumns().size())
            continue;
        if (write.kind == kv::db::WriteKind::Insert)
            m_inserted.insert(recordName(target.alias, target.table, target.keyValues));
        for (const kv::schema::Column& column : schemaTable->columns) {
            kv::db::FieldDef def;
            def.name = column.name;
            def.type = column.type;
            def.size = column.size;
            if (!column.key && written.contains(column.name.toUpper()) && changeable(def))
                target.columns.push_back(def);
        }
        if (!target.columns.empty())
            m_written = std::make_unique<Target>(std::move(target));
    }
}

void OtherWorkstation::undo()
{
    m_change.reset();
    for (auto done = m_done.rbegin(); done != m_done.rend(); ++done) {
        m_change = std::make_unique<Change>(*done);
        try {
            kv::db::Connection& db = *connection(done->alias);
            std::vector<std::pair<QString, QVariant>> keyParams;
            const QString condition = where(db, keyParams);
            kv::db::Params params;
            for (const auto& [name, value] : keyParams)
                params.set(name, value);
            const QString table = kv::db::sql::identifier(db.dialect(), done->table);
            if (done->column.isEmpty()) {
                if (!db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, condition), params).rows.empty())
                    continue;
                kv::db::Params row;
                QStringList names;
                QStringList values;
                for (qsizetype i = 0; i < done->columns.size(); ++i) {
                    names << kv::db::sql::identifier(db.dialect(), done->columns[i]);
                    values << QStringLiteral(":C%1").arg(i);
                    row.set(QStringLiteral("C%1").arg(i), done->row[std::size_t(i)]);
                }
                db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                        row);
            } else {
                const QString column = kv::db::sql::identifier(db.dialect(), done->column);
                params.set(QStringLiteral("V"), done->after);
                params.set(QStringLiteral("B"), done->before);
                db.exec(QStringLiteral("UPDATE %1 SET %2 = :B WHERE %3 AND %2 = :V").arg(table, column, condition),
                        params);
            }
        } catch (const kv::db::DbError&) {
            // What the form stored meanwhile stands.
        }
    }
    m_change.reset();
    m_done.clear();
}

QString OtherWorkstation::overwritten(const std::vector<kv::db::RowWrite>& writes, const QString& typed, bool inserts,
                                      const QStringList& setOnEveryRow)
{
    if (!m_change)
        return {};
    m_change->inserted = m_change->inserted || inserts;
    const bool touched = std::any_of(writes.begin(), writes.end(), [this](const kv::db::RowWrite& write) {
        return write.alias.compare(m_change->alias, Qt::CaseInsensitive) == 0
               && write.table.compare(m_change->table, Qt::CaseInsensitive) == 0;
    });
    if (!touched)
        return {};
    if (!m_change->column.isEmpty()
        && setOnEveryRow.contains(m_change->table + QLatin1Char('.') + m_change->column, Qt::CaseInsensitive)) {
        m_change.reset();
        return {};
    }
    kv::db::QueryResult stored;
    try {
        kv::db::Connection& db = *connection(m_change->alias);
        std::vector<std::pair<QString, QVariant>> keyParams;
        const QString condition = where(db, keyParams);
        kv::db::Params params;
        for (const auto& [name, value] : keyParams)
            params.set(name, value);
        stored = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2")
                              .arg(kv::db::sql::identifier(db.dialect(), m_change->table), condition),
                          params);
    } catch (const kv::db::DbError&) {
        return {};
    }
    QString found;
    if (m_change->column.isEmpty()) {
        if (!stored.rows.empty() && !m_change->inserted)
            found = QStringLiteral("o registo %1, que o outro posto eliminou, foi gravado de novo sem aviso")
                        .arg(describe());
    } else if (stored.rows.empty()) {
        // The form deleted the changed record: the change went with it, and a
        // record stored later under its key (Inserir proposing the freed
        // code) is a new one, whatever it holds.
        m_change.reset();
        return {};
    } else {
        const qsizetype at = stored.columns.indexOf(m_change->column, Qt::CaseInsensitive);
        const QVariant now = at < 0 ? QVariant() : stored.rows.front()[std::size_t(at)];
        if (at >= 0 && !same(now, m_change->after) && !(!typed.isEmpty() && same(now, typed)))
            found = QStringLiteral("o registo %1, que o outro posto alterou (%2: \"%3\" → \"%4\"), ficou com \"%5\" "
                                   "sem aviso, gravado por cima")
                        .arg(describe(), m_change->column, plain(m_change->before), plain(m_change->after), plain(now));
    }
    if (!found.isEmpty())
        m_change.reset(); // told once
    return found;
}

bool OtherWorkstation::holds(const kv::db::Dataset* dataset, int row) const
{
    for (std::size_t i = 0; i < m_change->keyValues.size(); ++i) {
        const int field = dataset->fieldIndex(m_change->key[qsizetype(i)]);
        if (field < 0 || !same(dataset->valueAt(row, field), m_change->keyValues[i]))
            return false;
    }
    return true;
}

void OtherWorkstation::seen(const std::vector<kv::db::Dataset*>& datasets)
{
    if (!m_change)
        return;
    int held = 0;
    int stale = 0;
    for (const kv::db::Dataset* dataset : datasets) {
        if (!dataset->isOpen() || !dataset->connection()
            || dataset->connection()->alias().compare(m_change->alias, Qt::CaseInsensitive) != 0
            || heldTable(dataset).table.compare(m_change->table, Qt::CaseInsensitive) != 0)
            continue;
        const int column = m_change->column.isEmpty() ? -1 : dataset->fieldIndex(m_change->column);
        const int rows = std::min(dataset->fetchedCount(), 200);
        for (int row = 0; row < rows; ++row)
            if (holds(dataset, row)) {
                ++held;
                if (column < 0 || !same(dataset->valueAt(row, column), m_change->after))
                    ++stale;
            }
    }
    // A deleted record no dataset holds any more; a changed one every
    // dataset holding it shows as the other left it. A record found from the
    // form's writes may be kept outside any dataset, read again only as the
    // form opens: only a dataset showing the change tells that it was read.
    if (m_change->column.isEmpty() ? m_change->inDataset && held == 0 : held > 0 && stale == 0)
        m_change.reset();
}

void OtherWorkstation::seenInDialog(QWidget* dialog)
{
    QWidget* top = dialog;
    while (top->parentWidget())
        top = top->parentWidget()->window();
    std::vector<kv::db::Dataset*> datasets;
    const auto add = [&datasets](kv::db::Dataset* dataset) {
        if (dataset && std::find(datasets.begin(), datasets.end(), dataset) == datasets.end())
            datasets.push_back(dataset);
    };
    // The dialog is a child of the form under it: both are found from the top.
    for (auto* edit : top->findChildren<kv::ui::DbEdit*>())
        add(edit->dataset());
    for (auto* grid : top->findChildren<kv::ui::DbGrid*>())
        add(grid->dataset());
    seen(datasets);
}

bool OtherWorkstation::holdsStale(const kv::db::Dataset* dataset, int row) const
{
    return m_change && dataset->connection()
           && dataset->connection()->alias().compare(m_change->alias, Qt::CaseInsensitive) == 0 && dataset->isOpen()
           && heldTable(dataset).table.compare(m_change->table, Qt::CaseInsensitive) == 0 && holds(dataset, row);
}

} // namespace kv::test
