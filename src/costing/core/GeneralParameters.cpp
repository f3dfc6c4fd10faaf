/*
 * Keeps the single ORCPARGER row, CODIGO 1. ensureRow inserts the row if it is absent. save writes
 * only edited columns in one transaction: ordinary columns go through a RowRewrite that checks
 * each read value, while the ORCNRO counters use a CASE update that keeps the higher number. The
 * counters are then read back so those kept higher can be reported. Free functions check the
 * stock-link fields against warehouse and transaction datasets the caller has opened, and build
 * the purchasing department list.
 */
#include "costing/core/GeneralParameters.h"

#include "costing/core/SqlName.h"

#include "platform/db/NamedRows.h"
#include "platform/db/DbError.h"
#include "platform/db/RowRewrite.h"
#include "platform/db/StoredValue.h"
#include "platform/text/NumberText.h"

namespace kv::costing {

using kv::db::DbError;

namespace {

// Invalid and null both become 0, matching the COALESCE(col, 0) in the counter SQL, so read and
// stored values compare on the same terms.
qint64 counterValue(const QVariant& value) { return value.isValid() && !value.isNull() ? value.toLongLong() : 0; }

} // namespace

const QStringList& GeneralParameters::counterColumns()
{
    // The production-order series are not among them: no program gives
    // their numbers out, a user only types them, so one typed on another
    // workstation is a change to check like any other column.
    static const QStringList columns{"ORCNRO1", "ORCNRO2", "ORCNRO3", "ORCNRO4", "ORCNRO5"};
    return columns;
}

QString GeneralParameters::missingRowMessage() { return QStringLiteral("Parâmetros Gerais Inexistentes !!"); }

bool GeneralParameters::ensureRow()
{
    kv::db::Transaction transaction(m_db);
    // The insert happens only when no row 1 exists; exec's count is 1 the first time and 0 after
    // that.
    const long long created = m_db.exec(QStringLiteral(
        "INSERT INTO ORCPARGER (CODIGO) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM ORCPARGER WHERE CODIGO = 1)"));
    transaction.commit();
    return created > 0;
}

QString GeneralParameters::counterKeptMessage(const CounterKept& kept)
{
    // The first arg replaces both %1 markers: stored 120, column ORCNRO2 and typed 118 say the
    // counter stays at 120 and not 118.
    return QStringLiteral("Outro posto de trabalho já deu o número %1 do contador %2: o contador fica em %1 "
                          "e não em %3.")
        .arg(kept.stored)
        .arg(kept.column)
        .arg(kept.typed);
}

std::vector<CounterKept> GeneralParameters::save(const std::vector<ParameterChange>& changes,
                                                 const QHash<QString, QString>& captions)
{
    std::vector<CounterKept> kept;
    QStringList typedCounters;
    QStringList assignments;
    kv::db::Params params;
    // Every column but the counters is written over the row as the form read it.
    kv::db::RowRewrite rewrite;
    rewrite.table = QStringLiteral("ORCPARGER");
    rewrite.key = {{QStringLiteral("CODIGO"), 1}};
    rewrite.heading = QStringLiteral("OS PARÂMETROS GERAIS FORAM ALTERADOS NOUTRO POSTO !!!");
    rewrite.nextStep = QStringLiteral("Feche a janela e abra-a de novo para os ler como estão gravados.");
    rewrite.gone = missingRowMessage();
    // Both workstations giving a column the same value lose nothing.
    rewrite.sameValueAgrees = true;
    for (const ParameterChange& change : changes) {
        // Unchanged columns are skipped, so saving a form with no edits writes nothing.
        if (kv::db::sameValue(change.read, change.edited))
            continue;
        // Column names are upper-cased, which is also the key the captions are looked up by.
        const QString column = sqlName(change.column).toUpper();
        if (column == QLatin1String("CODIGO"))
            continue; // the row is always row 1
        if (counterColumns().contains(column)) {
            // A counter has its own rule (the higher number stays), compared
            // with what the row holds now in the same statement.
            assignments << QStringLiteral("%1 = CASE WHEN COALESCE(%1, 0) = :READ_%1 THEN :%1 "
                                          "WHEN COALESCE(%1, 0) > :%1 THEN %1 ELSE :%1 END")
                               .arg(column);
            // READ_<column> and <column> feed the two placeholders of that column's CASE.
            params.set(QStringLiteral("READ_") + column, counterValue(change.read));
            params.set(column, counterValue(change.edited));
            typedCounters << column;
        } else {
            rewrite.readAndWrite(column, change.read, change.edited);
            // A column with no caption is named by itself.
            rewrite.captions.insert(column, captions.value(column, column));
        }
    }
    // Nothing to write means no transaction is opened and the result is empty.
    if (assignments.isEmpty() && rewrite.written.empty())
        return kept;
    kv::db::Transaction transaction(m_db);
    // The checked rewrite runs before the counter update in the same transaction; if it throws,
    // commit is never reached.
    kv::db::rewriteRow(m_db, rewrite);
    if (!typedCounters.isEmpty()) {
        m_db.exec(
            QStringLiteral("UPDATE ORCPARGER SET %1 WHERE CODIGO = 1").arg(assignments.join(QStringLiteral(", "))),
            params);
        // Read inside the transaction that wrote them: what this save left.
        const kv::db::NamedRows stored(m_db.query(
            QStringLiteral("SELECT %1 FROM ORCPARGER WHERE CODIGO = 1").arg(typedCounters.join(QStringLiteral(", ")))));
        for (qsizetype i = 0; i < typedCounters.size(); ++i) {
            const qint64 typed = params.value(typedCounters[i]).toLongLong();
            // Stored can differ from typed only when the CASE kept the higher stored value, and
            // that value is what gets reported.
            const qint64 now = counterValue(stored.firstOrNulls()[typedCounters[i]]);
            if (now != typed)
                kept.push_back({typedCounters[i], typed, now});
        }
    }
    transaction.commit();
    return kept;
}

// Matching is exact and case-sensitive: "p" is refused.
bool isIncidence(const QString& text) { return text == QLatin1String("P") || text == QLatin1String("C"); }

StockLinkCheck checkWarehouse(kv::db::Dataset& warehouses, const QString& text)
{
    StockLinkCheck check;
    // Empty or "0" is accepted with an empty name, meaning no link.
    if (text.isEmpty() || text == QLatin1String("0"))
        return check;
    const auto code = kv::text::parseInteger(text);
    // Non-numeric text, a closed dataset and an unknown code are all refused with the same
    // message. A successful locate leaves the warehouses positioned on the code.
    if (code && warehouses.isOpen() && warehouses.locate(QStringLiteral("CODIGO"), *code)) {
        check.name = warehouses.value(QStringLiteral("NOME")).toString();
        return check;
    }
    check.accepted = false;
    check.message = QStringLiteral("ARMAZÉM INEXISTENTE !!!");
    return check;
}

namespace {

QString nameOf(kv::db::Dataset& rows, const QString& key, const QVariant& code, const QString& name)
{
    // A null or invalid code, or a closed dataset, gives an empty name without moving the dataset.
    if (!code.isValid() || code.isNull() || !rows.isOpen() || !rows.locate(key, code))
        return {};
    return rows.value(name).toString();
}

} // namespace

QString warehouseName(kv::db::Dataset& warehouses, const QVariant& code)
{
    return nameOf(warehouses, QStringLiteral("CODIGO"), code, QStringLiteral("NOME"));
}

QString transactionName(kv::db::Dataset& transactions, const QVariant& code)
{
    return nameOf(transactions, QStringLiteral("TRSCOD"), code, QStringLiteral("TRSNOM"));
}

std::unique_ptr<kv::db::Dataset> departmentList(std::shared_ptr<kv::db::Connection> invoicing)
{
    // The list is returned closed.
    auto list = std::make_unique<kv::db::Dataset>(QStringLiteral("DEP_COMPRAS"));
    list->setConnection(std::move(invoicing));
    list->setMode(kv::db::DatasetMode::ReadOnly);
    list->setSql(QStringLiteral("Select * From DEP_COMPRAS Order By DEPARTAMENTO"));
    return list;
}

StockLinkCheck checkTransaction(kv::db::Dataset& transactions, const QString& text, TransactionKind kind)
{
    StockLinkCheck check;
    if (text.isEmpty())
        return check;
    const auto code = kv::text::parseInteger(text);
    // Unlike warehouses, "0" gets no special case here; it must exist as a TRSCOD.
    if (!code || !transactions.isOpen() || !transactions.locate(QStringLiteral("TRSCOD"), *code)) {
        check.accepted = false;
        check.message = QStringLiteral("Transacção Inexistente ...");
        return check;
    }
    const QString type = transactions.value(QStringLiteral("TRSTIP")).toString();
    // Entry needs TRSTIP "E" and Issue needs "S". The name is filled only when the type matches,
    // so a refused transaction's label stays empty.
    if (kind == TransactionKind::Entry && type != QLatin1String("E")) {
        check.accepted = false;
        check.message = QStringLiteral("Esta transacção não é de entrada em armazém...");
    } else if (kind == TransactionKind::Issue && type != QLatin1String("S")) {
        check.accepted = false;
        check.message = QStringLiteral("Esta transacção não é de saída de armazém...");
    } else {
        check.name = transactions.value(QStringLiteral("TRSNOM")).toString();
    }
    return check;
}

} // namespace kv::costing
