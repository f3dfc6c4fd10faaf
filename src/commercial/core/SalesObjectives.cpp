/*
 * Converts a salesman's yearly objectives between ObjectiveRow, a flat array of 48 tier pairs, and
 * one VNDQUOTAS row, whose value and rate columns are named by tier and month. read builds a row
 * from a single query. firstObjectiveFault checks a row month by month before it is saved. save
 * then either rewrites every column against the row as the form last read it, or inserts after a
 * locked read finds no row, with one commit at the end in both cases. otherSalesmen opens the list
 * an import chooses from.
 */
#include "commercial/core/SalesObjectives.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/RowRewrite.h"
#include "platform/db/SqlDialect.h"

#include <QStringList>

namespace kv::commercial {

namespace {

// Months are outermost, so tier 3 of month 2 gives (2-1)*4 + (3-1) = 6. The index stays within
// 0..47 only while the asserted ranges hold, and release builds do not check them.
std::size_t slot(int tier, int month)
{
    Q_ASSERT(tier >= 1 && tier <= ObjectiveTiers && month >= 1 && month <= ObjectiveMonths);
    return static_cast<std::size_t>((month - 1) * ObjectiveTiers + (tier - 1));
}

// The 96 pair columns in the table's order: month by month, tier by tier.
QStringList pairColumns()
{
    // save joins this same list twice, once as column names and once as ":"-prefixed parameter
    // names, so the two stay aligned.
    QStringList columns;
    for (int month = 1; month <= ObjectiveMonths; ++month)
        for (int tier = 1; tier <= ObjectiveTiers; ++tier)
            columns << objectiveValueColumn(tier, month) << objectiveRateColumn(tier, month);
    return columns;
}

// A null value and an explicit 0 both count as an empty tier. This lets tiers zeroed by clearFrom
// drop out of the fault check.
bool hasValue(const ObjectiveTier& t) { return t.value && *t.value != 0.0; }

// An empty optional becomes a null QVariant, so a pair never touched is written and compared as
// SQL NULL rather than as 0.
QVariant bound(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant bound(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

ObjectiveTier& ObjectiveRow::at(int tier, int month) { return tiers[slot(tier, month)]; }

const ObjectiveTier& ObjectiveRow::at(int tier, int month) const { return tiers[slot(tier, month)]; }

// The tiers are set to 0 and not to null, so they are stored as zeros. clearFrom(2, 5) zeroes
// tiers 2, 3 and 4 of month 5 and leaves tier 1.
void ObjectiveRow::clearFrom(int tier, int month)
{
    for (int k = tier; k <= ObjectiveTiers; ++k)
        at(k, month) = ObjectiveTier{0.0, 0};
}

// Whole pairs are copied, nulls included, so the target month becomes an exact copy.
void ObjectiveRow::repeatMonth(int from, int to)
{
    for (int k = 1; k <= ObjectiveTiers; ++k)
        at(k, to) = at(k, from);
}

void ObjectiveRow::takePairs(const ObjectiveRow& other) { tiers = other.tiers; }

// 12 % 12 + 1 = 1 and 3 % 12 + 1 = 4. Input in 1..12 gives output in 1..12.
int followingMonth(int month) { return month % ObjectiveMonths + 1; }

QString objectiveValueColumn(int tier, int month) { return QStringLiteral("VAL%1MES%2").arg(tier).arg(month); }

QString objectiveRateColumn(int tier, int month) { return QStringLiteral("COM%1MES%2").arg(tier).arg(month); }

// Tier 1 is compared with 0, so it must be positive. An empty tier's own value also counts as 0,
// so it never rises: tier 2 = 500 over an empty tier 1 gives 500 > 0, which is true.
bool objectiveRises(const ObjectiveRow& row, int tier, int month)
{
    const double value = row.at(tier, month).value.value_or(0.0);
    const double below = tier > 1 ? row.at(tier - 1, month).value.value_or(0.0) : 0.0;
    return value > below;
}

// Every Kind returns a text; the trailing empty string covers only values outside the enum.
QString ObjectiveFault::message() const
{
    switch (kind) {
    case Kind::NotRising: return QStringLiteral("O VALOR DO OBJECTIVO TERÁ DE SER SUPERIOR AO ANTERIOR");
    case Kind::NoRate: return QStringLiteral("Insira o Código de Comissão para este Objectivo de Vendas");
    case Kind::UnknownRate: return QStringLiteral("Código de Comissão Inexistente !!!");
    }
    return {};
}

std::optional<ObjectiveFault> firstObjectiveFault(const ObjectiveRow& row,
                                                  const std::function<bool(qint64)>& rateExists)
{
    for (int month = 1; month <= ObjectiveMonths; ++month) {
        // below holds the last tier with a value in this month, so empty tiers in between do not
        // break the chain. For example, 100, empty, 80 faults at tier 3 because 80 <= 100. below
        // restarts each month, so month 2 is never compared with month 1.
        std::optional<double> below;
        for (int tier = 1; tier <= ObjectiveTiers; ++tier) {
            const ObjectiveTier& t = row.at(tier, month);
            if (!hasValue(t))
                continue;
            if (below && *t.value <= *below)
                return ObjectiveFault{ObjectiveFault::Kind::NotRising, tier, month};
            below = t.value;
            // Rising is checked first, then a missing or zero rate, and only then rateExists.
            // rateExists is therefore never called with 0.
            if (!t.rate || *t.rate == 0)
                return ObjectiveFault{ObjectiveFault::Kind::NoRate, tier, month};
            if (!rateExists(*t.rate))
                return ObjectiveFault{ObjectiveFault::Kind::UnknownRate, tier, month};
        }
    }
    return std::nullopt;
}

std::optional<ObjectiveRow> SalesObjectives::read(const QString& year, int salesman, bool lock) const
{
    // The dialect's lock clause is appended to the query text; it only has effect inside an open
    // transaction.
    const QString rowLock = lock ? kv::db::sql::rowLock(m_db->dialect()) : QString();
    const kv::db::NamedRows rows(
        m_db->query(QStringLiteral("SELECT * FROM VNDQUOTAS WHERE ANO = :ANO AND CODIGO = :CODIGO") + rowLock,
                    {{QStringLiteral("ANO"), year}, {QStringLiteral("CODIGO"), salesman}}));
    // Only the first matching row is read.
    if (rows.isEmpty())
        return std::nullopt;
    ObjectiveRow row;
    row.year = year;
    row.salesman = salesman;
    row.name = rows[0][QStringLiteral("NOME")].toString();
    for (int month = 1; month <= ObjectiveMonths; ++month)
        for (int tier = 1; tier <= ObjectiveTiers; ++tier) {
            const QVariant value = rows[0][objectiveValueColumn(tier, month)];
            const QVariant rate = rows[0][objectiveRateColumn(tier, month)];
            ObjectiveTier& t = row.at(tier, month);
            // Null columns leave the optional empty. A row read back therefore compares equal to
            // the one that was saved, which save's comparison against seen relies on.
            if (!value.isNull())
                t.value = value.toDouble();
            if (!rate.isNull())
                t.rate = rate.toLongLong();
        }
    return row;
}

void SalesObjectives::save(const ObjectiveRow& row, const std::optional<ObjectiveRow>& seen)
{
    // Fills in salesman, year and the verb passed in, giving one text for a row stored, changed or
    // deleted elsewhere.
    const auto changedElsewhere = [&](const char* how) {
        return QStringLiteral("Os objectivos do vendedor %1 para o ano %2 foram %3 noutro posto.")
            .arg(row.salesman)
            .arg(row.year, QLatin1String(how));
    };
    const QString nextStep = QStringLiteral("Cancele para os ler como estão gravados.");
    // Every write below comes before the single commit on the last line.
    kv::db::Transaction transaction(*m_db);
    if (seen) {
        // Every column of the row, over the row as the form read it.
        kv::db::RowRewrite rewrite;
        // Each column is given as the form read it and as it should be written; rewriteRow does
        // the comparing. heading and gone are the texts for a changed row and for a deleted one.
        rewrite.table = QStringLiteral("VNDQUOTAS");
        rewrite.key = {{QStringLiteral("ANO"), row.year}, {QStringLiteral("CODIGO"), row.salesman}};
        rewrite.readAndWrite(QStringLiteral("NOME"), seen->name, row.name);
        for (int month = 1; month <= ObjectiveMonths; ++month)
            for (int tier = 1; tier <= ObjectiveTiers; ++tier) {
                rewrite.readAndWrite(objectiveValueColumn(tier, month), bound(seen->at(tier, month).value),
                                     bound(row.at(tier, month).value));
                rewrite.readAndWrite(objectiveRateColumn(tier, month), bound(seen->at(tier, month).rate),
                                     bound(row.at(tier, month).rate));
            }
        rewrite.heading = changedElsewhere("alterados");
        rewrite.nextStep = nextStep;
        rewrite.gone = kv::db::changedElsewhereText(changedElsewhere("eliminados"), {}, nextStep);
        kv::db::rewriteRow(*m_db, rewrite);
    } else {
        // No row was seen, so finding one now, read with the lock, means another workstation
        // stored it. It is refused with a Changed error instead of being inserted.
        if (read(row.year, row.salesman, true))
            throw kv::db::DbError(kv::db::DbError::Kind::Changed,
                                  kv::db::changedElsewhereText(changedElsewhere("gravados"), {}, nextStep));
        const QStringList columns = pairColumns();
        kv::db::Params params{{QStringLiteral("ANO"), row.year},
                              {QStringLiteral("CODIGO"), row.salesman},
                              {QStringLiteral("NOME"), row.name}};
        for (int month = 1; month <= ObjectiveMonths; ++month)
            for (int tier = 1; tier <= ObjectiveTiers; ++tier) {
                params.set(objectiveValueColumn(tier, month), bound(row.at(tier, month).value));
                params.set(objectiveRateColumn(tier, month), bound(row.at(tier, month).rate));
            }
        // The template's ":" before %2 supplies the first parameter prefix, and the join supplies
        // the rest: ":VAL1MES1, :COM1MES1, …".
        m_db->exec(QStringLiteral("INSERT INTO VNDQUOTAS (ANO, CODIGO, NOME, %1) VALUES (:ANO, :CODIGO, :NOME, :%2)")
                       .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
                   params);
    }
    transaction.commit();
}

void SalesObjectives::remove(const QString& year, int salesman)
{
    kv::db::Transaction transaction(*m_db);
    // A missing row is not reported, because the count of deleted rows is not looked at.
    m_db->exec(QStringLiteral("DELETE FROM VNDQUOTAS WHERE ANO = :ANO AND CODIGO = :CODIGO"),
               {{QStringLiteral("ANO"), year}, {QStringLiteral("CODIGO"), salesman}});
    transaction.commit();
}

std::unique_ptr<kv::db::Dataset> SalesObjectives::otherSalesmen(const QString& year, int salesman) const
{
    auto list = std::make_unique<kv::db::Dataset>(QStringLiteral("VNDQUOTA1"));
    list->setConnection(m_db);
    list->setMode(kv::db::DatasetMode::ReadOnly);
    // The current salesman is excluded. The parameter names differ from the column names, and the
    // caller owns the returned dataset.
    list->setSql(QStringLiteral("SELECT CODIGO, NOME FROM VNDQUOTAS WHERE ANO = :WANO AND CODIGO <> :WComVendedor "
                                "ORDER BY ANO, CODIGO"));
    list->setParam(QStringLiteral("WANO"), year);
    list->setParam(QStringLiteral("WComVendedor"), salesman);
    list->open();
    return list;
}

} // namespace kv::commercial
