/*
 * Gathers everything the order documents print for one user's print queue (ORDFABIMPR), reading
 * the whole queue at once instead of item by item. readOrderDocuments reads each distinct queued
 * item with its ORDFABDET and ORCMAS rows, maps every queue copy and consumption line to that item
 * through a key index, and fetches customer orders and localities from the invoicing connection in
 * sliced IN lists. It then fills the computed columns of each item row from helper functions that
 * build delivery, finishing and packing texts. readModelTDocuments builds the simpler
 * one-row-per-copy "T" document, resolving its board and glue codes to designations with one keyed
 * read per table.
 */
#include "production/core/OrderDocuments.h"

#include "customers/parts/PostalCodes.h"
#include "domain/CostClass.h"
#include "domain/TableType.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <tuple>

namespace kv::production {

using kv::domain::CostClass;
using kv::domain::TableType;

namespace {

// Parallel to finishingTexts: entry f of one names the flag whose text is entry f of the other,
// and DocColumns and finishingSlots both rely on that pairing, so the two arrays must change
// together.
const std::array<const char*, 11> finishingFlagColumns{"FUNDOAUTO",     "FUNDOSEMIAUTO", "TAMPA", "COLAGEMLATERAL",
                                                       "COLAGEMCANTOS", "COLAGEMDUPLA",  "FUNDO", "CAIXA",
                                                       "TABULEIRO",     "AUTO_ARMAVEL",  "MANGA"};
const std::array<const char*, 11> finishingTexts{
    "FUNDO AUTOMÁTICO", "FUNDO SEMI AUTOMÁTICO", "TAMPA", "COLAGEM LATERAL",
    "COLAGEM 4 CANTOS", "COLAGEM DUPLA PAREDE",  "FUNDO", "CAIXA",
    "TABULEIRO",        "AUTO ARMÁVEL",          "MANGA"};

// The ORDFABDET columns read as they are stored.
QStringList docOrderColumns()
{
    QStringList columns{
        "ANO",      "SEMANA",    "ORDNRO",      "SUBORC",      "DETAIL",         "ORCNRO",      "CLINRO",
        "CLISIGLA", "ARTIGO",    "DESIGNACAO",  "QUANTIDADE",  "QTD1",           "QTD2",        "QTD3",
        "QTD4",     "QTD5",      "UNVEND",      "DATAEMI",     "DATAENT",        "DATENT2",     "DATENT3",
        "DATENT4",  "DATENT5",   "DATAPROD",    "SEMANAPROD",  "NPLANOS",        "NROENT",      "COMPRIM",
        "LARGURA",  "ALTURA",    "PLNCOMPRIM1", "PLNLARGURA1", "PLNCOMPRIM2",    "PLNLARGURA2", "CD",
        "MODELO",   "FOTOLITOS", "PROVAS",      "REPETICAO",   "REPETICAOALTER", "CORTANTENRO", "CORTANTESIMALTERNRO",
        "OBSERV1",  "OBSERV2",   "OBSERV3",     "OBSERV4"};
    // The finishing flags come after the stored columns, so they are also part of the SELECT and
    // of the item rows.
    for (const char* flag : finishingFlagColumns)
        columns << QLatin1String(flag);
    // Sixteen packing columns in the order QTDEXT1A, QTDEXT1B, ... QTDEXT4B, then QTDPLT1A ...
    // QTDPLT4B; A holds the count and B the units of each line.
    for (const char* kind : {"EXT", "PLT"})
        for (int n = 1; n <= 4; ++n)
            columns << QStringLiteral("QTD%1%2A").arg(QLatin1String(kind)).arg(n)
                    << QStringLiteral("QTD%1%2B").arg(QLatin1String(kind)).arg(n);
    return columns;
}

// Read from ORCMAS under an ORC_ prefix (ORC_CODIGO, ORC_NOME, ...), so they cannot clash with
// ORDFABDET columns of the same name.
const QStringList docQuoteColumns{"CODIGO",  "NOME",     "MORADA1",  "MORADA2", "CODPOSTAL",
                                  "DESIGN1", "DESIGN2",  "DESIGN3",  "DESIGN4", "DESIGN5",
                                  "DESIGN6", "UNDPLANO", "NROCORES", "NOSREF",  "VOSREF"};

// Columns that no statement reads: readOrderDocuments appends them to every item row as empty
// cells and fills them afterwards, and DocColumns finds them by these exact names.
QStringList docComputedFields()
{
    QStringList fields{"ENC_VOSENC", "ENC_DATEMI", "ENC_LOCALIDADE", "ENC_CLINOM", "MORADA",
                       "ITEMKIND",   "NOVO",       "GRAMAGEM",       "ITEMKEY"};
    for (int k = 2; k <= 5; ++k)
        fields << QStringLiteral("DATENT%1T").arg(k);
    for (int s = 1; s <= 11; ++s)
        fields << QStringLiteral("SLOT%1").arg(s);
    // Three printed texts per packing line, for example EXT1A, EXT1B and EXT1T for count, units
    // and their product.
    for (const char* kind : {"EXT", "PLT"})
        for (int n = 1; n <= 4; ++n)
            fields << QStringLiteral("%1%2A").arg(QLatin1String(kind)).arg(n)
                   << QStringLiteral("%1%2B").arg(QLatin1String(kind)).arg(n)
                   << QStringLiteral("%1%2T").arg(QLatin1String(kind)).arg(n);
    return fields;
}

// "IN (:P0, :P1, ...)" of the values, each bound.
QString boundList(const QString& prefix, const QVariantList& values, kv::db::Params& params)
{
    // With prefix "K" and three values this yields "(:K0,:K1,:K2)" and binds K0, K1 and K2 in
    // params; the bound names carry no colon. An empty list would yield "()", which forEachSlice
    // never passes.
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        names << QStringLiteral(":%1%2").arg(prefix).arg(i);
        params.set(QStringLiteral("%1%2").arg(prefix).arg(i), values[i]);
    }
    return QStringLiteral("(%1)").arg(names.join(QLatin1Char(',')));
}

// Runs `sql` (holding "%1" for the list) over the values in slices, so no
// statement binds more values than an engine takes.
template <class Visit>
void forEachSlice(kv::db::Connection& db, const QString& sql, const QVariantList& values, const Visit& visit)
{
    // 1200 values run three statements with 500, 500 and 200 values; an empty list runs none, so
    // the visitor is never called.
    constexpr int Slice = 500;
    for (int from = 0; from < values.size(); from += Slice) {
        kv::db::Params params;
        const QString list = boundList(QStringLiteral("K"), values.mid(from, Slice), params);
        // Each slice has its own Params, so its names start again at K0 and never pile up across
        // slices.
        visit(db.query(sql.arg(list), params));
    }
}

// The documents list raw materials first, then machines, subsidiary
// products, labour and packaging; any other class after them.
int costClassRank(CostClass costClass)
{
    static constexpr std::array<CostClass, 5> order{CostClass::RawMaterial, CostClass::Machines, CostClass::Subsidiary,
                                                    CostClass::Labour, CostClass::Packaging};
    // A class not in the list makes find return end, so its rank is 5 and it sorts after all five
    // listed classes.
    const auto at = std::find(order.begin(), order.end(), costClass);
    return static_cast<int>(at - order.begin());
}

// Where the computed texts of an item row go and what they are made of,
// found once per read rather than per row.
struct DocColumns {
    explicit DocColumns(const QStringList& fields)
    {
        // Positions are taken in orderDocumentFields, the layout every item row is resized to, so
        // the indexes are valid for every row of one read.
        const auto at = [&fields](const QString& name) { return static_cast<std::size_t>(fields.indexOf(name)); };
        ordnro = at(QStringLiteral("ORDNRO"));
        detail = at(QStringLiteral("DETAIL"));
        suborc = at(QStringLiteral("SUBORC"));
        repeat = at(QStringLiteral("REPETICAO"));
        firstDate = at(QStringLiteral("DATAENT"));
        postalCode = at(QStringLiteral("ORC_CODPOSTAL"));
        customerOrder = {at(QStringLiteral("ENC_VOSENC")), at(QStringLiteral("ENC_DATEMI")),
                         at(QStringLiteral("ENC_LOCALIDADE")), at(QStringLiteral("ENC_CLINOM"))};
        address = at(QStringLiteral("MORADA"));
        kind = at(QStringLiteral("ITEMKIND"));
        isNew = at(QStringLiteral("NOVO"));
        grammage = at(QStringLiteral("GRAMAGEM"));
        itemKey = at(QStringLiteral("ITEMKEY"));
        // k = 0..3 pairs the stored DATENT2..DATENT5 with their printed texts DATENT2T..DATENT5T.
        for (std::size_t k = 0; k < 4; ++k) {
            laterDates[k] = at(QStringLiteral("DATENT%1").arg(k + 2));
            laterTexts[k] = at(QStringLiteral("DATENT%1T").arg(k + 2));
        }
        // Slot f is filled from finishingSlots' output, not from flag f: the slots are packed, the
        // flags are not.
        for (std::size_t f = 0; f < 11; ++f) {
            flags[f] = at(QLatin1String(finishingFlagColumns[f]));
            slotCells[f] = at(QStringLiteral("SLOT%1").arg(f + 1));
        }
        // Packing lines run EXT1..EXT4 and then PLT1..PLT4. Each entry is [stored count, stored
        // units, count text, units text, product text], so entries 2 to 4 take packingLine's three
        // texts in order.
        std::size_t line = 0;
        for (const char* pack : {"EXT", "PLT"})
            for (int n = 1; n <= 4; ++n) {
                const QString base = QStringLiteral("%1%2").arg(QLatin1String(pack)).arg(n);
                packing[line++] = {at(QStringLiteral("QTD") + base + QLatin1Char('A')),
                                   at(QStringLiteral("QTD") + base + QLatin1Char('B')), at(base + QLatin1Char('A')),
                                   at(base + QLatin1Char('B')), at(base + QLatin1Char('T'))};
            }
    }

    std::size_t ordnro = 0, detail = 0, suborc = 0, repeat = 0, firstDate = 0, postalCode = 0;
    std::array<std::size_t, 4> customerOrder{}; // VOSENC, DATEMI, DESC_LOCALIDADE, CLINOM
    std::size_t address = 0, kind = 0, isNew = 0, grammage = 0, itemKey = 0;
    std::array<std::size_t, 4> laterDates{}, laterTexts{};
    std::array<std::size_t, 11> flags{}, slotCells{};
    // Per packing line: count, units (stored), and the three texts printed.
    std::array<std::array<std::size_t, 5>, 8> packing{};
};

} // namespace

std::array<QString, 11> finishingSlots(const std::array<QString, 11>& flags)
{
    std::array<QString, 11> filled;
    // next counts the slots already filled; there are as many slots as flags, so it can never run
    // past the end.
    std::size_t next = 0;
    for (std::size_t f = 0; f < flags.size(); ++f)
        if (flags[f] == QLatin1String("S"))
            filled[next++] = QString::fromUtf8(finishingTexts[f]);
    return filled;
}

std::array<QString, 4> laterDeliveryTexts(const QDate& first, const std::array<QDate, 4>& later)
{
    std::array<QString, 4> texts;
    for (std::size_t k = 0; k < later.size(); ++k) {
        // The first later date equal to delivery 1 stops the loop, and it and every later slot
        // stay blank. If delivery 1 is 10 March and the later dates are 17 March, 10 March and 24
        // March, only the first text is set.
        if (later[k] == first)
            break;
        texts[k] = kv::text::date(later[k]);
    }
    return texts;
}

std::array<QString, 3> packingLine(int count, int units)
{
    if (count == 0)
        return {};
    // Grouped as the filling's screen shows them: 20 a 500 = 10.000.
    const auto grouped = [](double figure) { return kv::text::formatted(figure, QStringLiteral("#,##0")); };
    // The product is taken in 64-bit integers before it becomes a double, so large counts times
    // units cannot overflow int. Example: count 3, units 40 gives the texts of 3, 40 and 120.
    return {grouped(count), grouped(units), grouped(static_cast<double>(static_cast<qint64>(count) * units))};
}

QString itemKind(int subQuote) { return subQuote == 0 ? QStringLiteral("Artigo Base") : QStringLiteral("Acessório"); }

const QStringList& orderDocumentFields()
{
    // Built once. The layout is the stored order columns, then the ORC_ quote columns, then the
    // computed fields; the SELECT in readOrderDocuments yields the first two parts in the same
    // order, which keeps the cell indexes aligned.
    static const QStringList fields = [] {
        QStringList all = docOrderColumns();
        for (const QString& column : docQuoteColumns)
            all << QStringLiteral("ORC_") + column;
        return all + docComputedFields();
    }();
    return fields;
}

OrderDocumentData readOrderDocuments(kv::db::Connection& application, kv::db::Connection& invoicing,
                                     const QString& user)
{
    // The same user parameter drives each of the three reads of the queue, so they all see the
    // same queue as long as it does not change between them.
    const kv::db::Params byUser{{QStringLiteral("WUtil"), user}};
    OrderDocumentData data;
    data.items.fields = orderDocumentFields();

    // The items of the queue, once each whatever the copies, with their order and quote rows.
    const QStringList orderColumns = docOrderColumns();
    // The key columns come from the grouped queue Q and not from O, so an item with no ORDFABDET
    // row still carries its key, and the other O columns are null.
    QStringList select;
    for (const QString& column : orderColumns)
        select << (column == QLatin1String("ANO") || column == QLatin1String("SEMANA")
                           || column == QLatin1String("ORDNRO") || column == QLatin1String("DETAIL")
                           || column == QLatin1String("SUBORC")
                       ? QStringLiteral("Q.") + column
                       : QStringLiteral("O.") + column);
    for (const QString& column : docQuoteColumns)
        select << QStringLiteral("M.%1 AS ORC_%1").arg(column);
    // GROUP BY makes each queued item appear once however many copies are queued; the copies are
    // read separately below.
    kv::db::QueryResult items = application.query(
        QStringLiteral("SELECT %1 FROM (SELECT ANO, SEMANA, ORDNRO, DETAIL, SUBORC FROM ORDFABIMPR WHERE UTIL = :WUtil "
                       "GROUP BY ANO, SEMANA, ORDNRO, DETAIL, SUBORC) Q "
                       "LEFT JOIN ORDFABDET O ON O.ANO = Q.ANO AND O.SEMANA = Q.SEMANA AND O.ORDNRO = Q.ORDNRO "
                       "AND O.DETAIL = Q.DETAIL AND O.SUBORC = Q.SUBORC "
                       "LEFT JOIN ORCMAS M ON M.CODIGO = O.ORCNRO AND M.SUBCODIGO = O.SUBORC "
                       "ORDER BY Q.ORDNRO, Q.DETAIL, Q.SUBORC, Q.ANO, Q.SEMANA")
            .arg(select.join(QStringLiteral(", "))),
        byUser);

    // Numbers first: the texts of year and week only part items of one number.
    using Key = std::tuple<qint64, int, int, QString, QString>;
    std::map<Key, std::size_t> itemIndex;
    QSet<qint64> orderNumbers;
    QSet<QString> postalCodes;
    const kv::db::NamedRows itemColumns(items);
    const std::size_t itemYear = itemColumns.column(QStringLiteral("ANO")).index;
    const std::size_t itemWeek = itemColumns.column(QStringLiteral("SEMANA")).index;
    const std::size_t itemOrder = itemColumns.column(QStringLiteral("ORDNRO")).index;
    const std::size_t itemDetail = itemColumns.column(QStringLiteral("DETAIL")).index;
    const std::size_t itemSubQuote = itemColumns.column(QStringLiteral("SUBORC")).index;
    const std::size_t postalColumn = itemColumns.column(QStringLiteral("ORC_CODPOSTAL")).index;
    data.items.rows.reserve(items.rows.size());
    // The rows are moved out of the query result, which is not read again afterwards.
    for (std::size_t r = 0; r < items.rows.size(); ++r) {
        std::vector<QVariant>& row = items.rows[r];
        const Key key{row[itemOrder].toLongLong(), row[itemDetail].toInt(), row[itemSubQuote].toInt(),
                      row[itemYear].toString(), row[itemWeek].toString()};
        // emplace keeps the first index if a key repeats; GROUP BY in the query already makes each
        // key unique.
        itemIndex.emplace(key, r);
        orderNumbers.insert(row[itemOrder].toLongLong());
        postalCodes.insert(row[postalColumn].toString());
        // Appends empty cells for the computed fields, so every row has exactly the width of
        // orderDocumentFields.
        row.resize(static_cast<std::size_t>(data.items.fields.size()));
        data.items.rows.push_back(std::move(row));
    }

    // The copies in REGISTO order.
    const kv::db::QueryResult queue = application.query(
        QStringLiteral("SELECT REGISTO, ANO, SEMANA, ORDNRO, DETAIL, SUBORC FROM ORDFABIMPR WHERE UTIL = :WUtil "
                       "ORDER BY REGISTO"),
        byUser);
    const kv::db::NamedRows copies(queue);
    const kv::db::Column copyRecord = copies.column(QStringLiteral("REGISTO"));
    const kv::db::Column copyYear = copies.column(QStringLiteral("ANO"));
    const kv::db::Column copyWeek = copies.column(QStringLiteral("SEMANA"));
    const kv::db::Column copyOrder = copies.column(QStringLiteral("ORDNRO"));
    const kv::db::Column copyDetail = copies.column(QStringLiteral("DETAIL"));
    const kv::db::Column copySubQuote = copies.column(QStringLiteral("SUBORC"));
    // Each queue row points to its item row by index; a queue row whose key matches no item read
    // above is skipped.
    for (const auto row : copies) {
        const auto found =
            itemIndex.find(Key{row[copyOrder].toLongLong(), row[copyDetail].toInt(), row[copySubQuote].toInt(),
                               row[copyYear].toString(), row[copyWeek].toString()});
        if (found != itemIndex.end())
            data.copies.push_back({row[copyRecord].toInt(), found->second});
    }

    // The consumption of every item of the queue, its own year's, in one read.
    data.consumption.resize(data.items.rows.size());
    // Stays an invalid QVariant for an item with no matching board, which then prints an empty
    // grammage.
    std::vector<QVariant> grammage(data.items.rows.size());
    // PAPEIS joins only on board lines, so GRAMAGEM and TIPOPAP are null on every other line. Rows
    // arrive ordered by item and then by consumption line number.
    const kv::db::QueryResult lines = application.query(
        QStringLiteral("SELECT Q.ANO, Q.SEMANA, Q.ORDNRO, Q.DETAIL, Q.SUBORC, C.TIPOCUSTO, C.CODTAB, C.DESIGN, "
                       "C.CONSUMO, C.TIPOTABELA, C.ENTRADA, C.DETAIL AS LINHA, P.GRAMAGEM, P.TIPOPAP "
                       "FROM (SELECT ANO, SEMANA, ORDNRO, DETAIL, SUBORC FROM ORDFABIMPR WHERE UTIL = :WUtil "
                       "GROUP BY ANO, SEMANA, ORDNRO, DETAIL, SUBORC) Q "
                       "JOIN ORCCONSUMOS C ON C.ANO = Q.ANO AND C.CODIGO = Q.ORDNRO AND C.SUBCODIGO = Q.SUBORC "
                       "AND C.ENCDETAIL = Q.DETAIL "
                       "LEFT JOIN PAPEIS P ON P.CODIGO = C.CODTAB AND C.TIPOTABELA = %1 "
                       "ORDER BY Q.ORDNRO, Q.DETAIL, Q.SUBORC, C.DETAIL")
            .arg(typeCode(TableType::Board)),
        byUser);
    struct Sortable {
        DocumentConsumptionLine line;
        int rank;
        int entry;
        int detail;
    };
    std::vector<std::vector<Sortable>> sortable(data.items.rows.size());
    const kv::db::NamedRows consumption(lines);
    const kv::db::Column lineYear = consumption.column(QStringLiteral("ANO"));
    const kv::db::Column lineWeek = consumption.column(QStringLiteral("SEMANA"));
    const kv::db::Column lineOrder = consumption.column(QStringLiteral("ORDNRO"));
    const kv::db::Column lineDetail = consumption.column(QStringLiteral("DETAIL"));
    const kv::db::Column lineSubQuote = consumption.column(QStringLiteral("SUBORC"));
    const kv::db::Column lineCostClass = consumption.column(QStringLiteral("TIPOCUSTO"));
    const kv::db::Column lineCode = consumption.column(QStringLiteral("CODTAB"));
    const kv::db::Column lineDesign = consumption.column(QStringLiteral("DESIGN"));
    const kv::db::Column lineConsumption = consumption.column(QStringLiteral("CONSUMO"));
    const kv::db::Column lineTableType = consumption.column(QStringLiteral("TIPOTABELA"));
    const kv::db::Column lineEntry = consumption.column(QStringLiteral("ENTRADA"));
    const kv::db::Column lineNumber = consumption.column(QStringLiteral("LINHA"));
    const kv::db::Column lineGrammage = consumption.column(QStringLiteral("GRAMAGEM"));
    const kv::db::Column linePaperKind = consumption.column(QStringLiteral("TIPOPAP"));
    for (const auto row : consumption) {
        const auto found =
            itemIndex.find(Key{row[lineOrder].toLongLong(), row[lineDetail].toInt(), row[lineSubQuote].toInt(),
                               row[lineYear].toString(), row[lineWeek].toString()});
        // A consumption line whose key matches no queued item has no row to go to and is dropped.
        if (found == itemIndex.end())
            continue;
        const QString costClass = row[lineCostClass].toString();
        const CostClass lineClass = kv::domain::costClassFromCode(costClass);
        const bool machine = lineClass == CostClass::Machines;
        // The entry is kept only for machine lines; every other line sorts with entry 0, that is,
        // by rank and then by line number.
        sortable[found->second].push_back(
            {{costClass, row[lineCode].toInt(), row[lineDesign].toString(), row[lineConsumption].toDouble()},
             costClassRank(lineClass),
             machine ? row[lineEntry].toInt() : 0,
             row[lineNumber].toInt()});
        // The cutting requisition's grammage: the item's first cardstock board.
        if (lineClass == CostClass::RawMaterial && isTableType(row[lineTableType].toInt(), TableType::Board)
            && row[linePaperKind].toString() == QLatin1String("C") && !grammage[found->second].isValid())
            grammage[found->second] = row[lineGrammage];
    }
    for (std::size_t i = 0; i < sortable.size(); ++i) {
        auto& list = sortable[i];
        // stable_sort keeps the query's order for lines whose rank, entry and line number are all
        // equal.
        std::stable_sort(list.begin(), list.end(), [](const Sortable& a, const Sortable& b) {
            return std::tie(a.rank, a.entry, a.detail) < std::tie(b.rank, b.entry, b.detail);
        });
        data.consumption[i].reserve(list.size());
        for (Sortable& s : list)
            data.consumption[i].push_back(std::move(s.line));
    }

    // The customer orders by the orders' own numbers, and each postal code by key.
    // VOSENC, DATEMI, DESC_LOCALIDADE and CLINOM of each, in the order of DocColumns::customerOrder.
    QHash<qint64, std::array<QVariant, 4>> customerOrders;
    // The order of a QSet is unspecified, which does not matter here because results go into a
    // hash by number.
    QVariantList numbers;
    for (qint64 n : orderNumbers)
        numbers << n;
    // Customer orders live on the invoicing connection. An order number with no ENCCLIMAS row
    // leaves the four customer-order cells empty.
    forEachSlice(
        invoicing,
        QStringLiteral("SELECT ENCNRO, VOSENC, DATEMI, DESC_LOCALIDADE, CLINOM FROM ENCCLIMAS WHERE ENCNRO IN %1"),
        numbers, [&](const kv::db::QueryResult& result) {
            const kv::db::NamedRows orders(result);
            const kv::db::Column number = orders.column(QStringLiteral("ENCNRO"));
            const std::array<kv::db::Column, 4> copied{
                orders.column(QStringLiteral("VOSENC")), orders.column(QStringLiteral("DATEMI")),
                orders.column(QStringLiteral("DESC_LOCALIDADE")), orders.column(QStringLiteral("CLINOM"))};
            // If ENCCLIMAS held one number twice, insert would replace the earlier row, so the
            // last row read wins.
            for (const kv::db::NamedRows::Row row : orders)
                customerOrders.insert(row[number].toLongLong(),
                                      {row[copied[0]], row[copied[1]], row[copied[2]], row[copied[3]]});
        });
    // Blank codes are not looked up, so such items print an empty address.
    QStringList codes;
    for (const QString& code : postalCodes)
        if (!code.trimmed().isEmpty())
            codes << code;
    const QHash<QString, QString> localities = kv::customers::postalLocalities(invoicing, codes);

    // Positions are found once for all rows, not per row.
    const DocColumns c(data.items.fields);
    for (std::size_t r = 0; r < data.items.rows.size(); ++r) {
        std::vector<QVariant>& row = data.items.rows[r];
        // Customer orders are looked up by the item's own order number (ORDNRO), not by the quote.
        const auto order = customerOrders.constFind(row[c.ordnro].toLongLong());
        if (order != customerOrders.constEnd())
            for (std::size_t i = 0; i < c.customerOrder.size(); ++i)
                row[c.customerOrder[i]] = (*order)[i];
        const QString code = row[c.postalCode].toString();
        const auto locality = localities.constFind(code);
        // With code "1000-001" and a known locality L the address reads "1000-001 L"; an unknown
        // code leaves the address empty rather than printing the code alone.
        row[c.address] = locality == localities.constEnd() ? QString() : code + QLatin1Char(' ') + *locality;
        row[c.kind] = itemKind(row[c.suborc].toInt());
        // A row not marked as a repeat ("N") prints as new ("SIM"); any other value, blank
        // included, prints "NÃO".
        row[c.isNew] = row[c.repeat].toString() == QLatin1String("N") ? QStringLiteral("SIM") : QStringLiteral("NÃO");
        row[c.grammage] = grammage[r];
        // The parts are joined with no separator: order 1234, slot 2, sub-quote 0 give "123420".
        row[c.itemKey] = row[c.ordnro].toString() + row[c.detail].toString() + row[c.suborc].toString();
        std::array<QDate, 4> later;
        for (std::size_t k = 0; k < later.size(); ++k)
            later[k] = row[c.laterDates[k]].toDate();
        // Null stored dates convert to invalid QDates, which still take part in the comparison
        // against delivery 1.
        const auto deliveries = laterDeliveryTexts(row[c.firstDate].toDate(), later);
        for (std::size_t k = 0; k < later.size(); ++k)
            row[c.laterTexts[k]] = deliveries[k];
        std::array<QString, 11> flags;
        for (std::size_t f = 0; f < flags.size(); ++f)
            flags[f] = row[c.flags[f]].toString();
        const auto filled = finishingSlots(flags);
        for (std::size_t f = 0; f < filled.size(); ++f)
            row[c.slotCells[f]] = filled[f];
        // A line whose count is 0 gets three blank texts, so an unused packing line prints
        // nothing.
        for (const auto& line : c.packing) {
            const auto texts = packingLine(row[line[0]].toInt(), row[line[1]].toInt());
            for (std::size_t t = 0; t < texts.size(); ++t)
                row[line[2 + t]] = texts[t];
        }
    }
    return data;
}

const QStringList& modelTDocumentFields()
{
    static const QStringList fields{"REGISTO",    "ORDNRO",      "SUBORC",      "DETAIL",     "ORCNRO",   "CLINRO",
                                    "CLISIGLA",   "ARTIGO",      "DESIGNACAO",  "QUANTIDADE", "DATAEMI",  "DATAENT",
                                    "DATAPROD",   "NPLANOS",     "PLCOMPRI",    "PLLARGUR",   "CORTANTE", "OBSERV",
                                    "CCOL_OBS",   "CVINCO_OBS",  "COL_OBS",     "FECHO_OBS",  "ACAB_OBS", "PLT_OBS",
                                    "ORC_DATEMI", "ORC_COMPRIM", "ORC_LARGURA", "ORC_ALTURA", "ITEMKIND", "MAT1",
                                    "MAT2",       "MAT3",        "MAT4",        "MAT5",       "COLA1",    "COLA2"};
    return fields;
}

DocumentRows readModelTDocuments(kv::db::Connection& application, const QString& user)
{
    // No GROUP BY here: each queue row gives one document row, in REGISTO order. The join goes to
    // ORDFABRICO, and a missing order or quote row leaves its columns null.
    const kv::db::QueryResult result = application.query(
        QStringLiteral("SELECT Q.REGISTO, Q.ORDNRO, Q.SUBORC, Q.DETAIL, O.ORCNRO, O.CLINRO, O.CLISIGLA, O.ARTIGO, "
                       "O.DESIGNACAO, O.QUANTIDADE, O.DATAEMI, O.DATAENT, O.DATAPROD, O.NPLANOS, O.PLCOMPRI, "
                       "O.PLLARGUR, O.CORTANTE, O.OBSERV, O.CCOL_OBS, O.CVINCO_OBS, O.COL_OBS, O.FECHO_OBS, "
                       "O.ACAB_OBS, O.PLT_OBS, M.DATEMI AS ORC_DATEMI, M.COMPRIM AS ORC_COMPRIM, "
                       "M.LARGURA AS ORC_LARGURA, M.ALTURA AS ORC_ALTURA, "
                       "O.CCOL_MAT1, O.CCOL_MAT2, O.CCOL_MAT3, O.CCOL_MAT4, O.CCOL_MAT5, "
                       "O.CCOL_TMAT1, O.CCOL_TMAT2, O.CCOL_TMAT3, O.CCOL_TMAT4, O.CCOL_TMAT5, O.COL_MAT1, O.COL_MAT2 "
                       "FROM ORDFABIMPR Q "
                       "LEFT JOIN ORDFABRICO O ON O.ANO = Q.ANO AND O.ORDNRO = Q.ORDNRO AND O.DETAIL = Q.DETAIL "
                       "AND O.SUBORC = Q.SUBORC "
                       "LEFT JOIN ORCMAS M ON M.CODIGO = O.ORCNRO AND M.SUBCODIGO = O.SUBORC "
                       "WHERE Q.UTIL = :WUtil ORDER BY Q.REGISTO"),
        {{QStringLiteral("WUtil"), user}});

    // The designations of the boards and glues named, each table read once by key.
    const kv::db::NamedRows named(result);
    // Material slot i has a code column and a kind column; the kind decides whether the code is
    // looked up as a board or as a glue.
    std::array<kv::db::Column, 5> materials;
    std::array<kv::db::Column, 5> materialKinds;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        materials[i] = named.column(QStringLiteral("CCOL_MAT%1").arg(i + 1));
        materialKinds[i] = named.column(QStringLiteral("CCOL_TMAT%1").arg(i + 1));
    }
    const kv::db::Column glue1 = named.column(QStringLiteral("COL_MAT1"));
    const kv::db::Column glue2 = named.column(QStringLiteral("COL_MAT2"));
    const kv::db::Column subQuote = named.column(QStringLiteral("SUBORC"));
    QSet<int> boardCodes;
    QSet<int> glueCodes;
    // Codes are gathered from all rows first, so each designation table is read once per slice of
    // 500 codes rather than once per row.
    for (const auto row : named) {
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const int kind = row[materialKinds[i]].toInt();
            if (isTableType(kind, TableType::Board))
                boardCodes.insert(row[materials[i]].toInt());
            else if (isTableType(kind, TableType::Glue))
                glueCodes.insert(row[materials[i]].toInt());
        }
        // Both glue columns are gathered whatever their value, because they have no kind column.
        glueCodes.insert(row[glue1].toInt());
        glueCodes.insert(row[glue2].toInt());
    }
    const auto designations = [&application](const QString& table, const QSet<int>& codes) {
        QHash<int, QString> names;
        QVariantList values;
        for (int code : codes)
            values << code;
        forEachSlice(
            application,
            QStringLiteral("SELECT CODIGO, DESIGNACAO FROM %1 WHERE CODIGO IN %2").arg(table, QStringLiteral("%1")),
            values, [&names](const kv::db::QueryResult& r) {
                const kv::db::NamedRows found(r);
                const kv::db::Column code = found.column(QStringLiteral("CODIGO"));
                const kv::db::Column designation = found.column(QStringLiteral("DESIGNACAO"));
                for (const auto row : found)
                    names.insert(row[code].toInt(), row[designation].toString());
            });
        return names;
    };
    const QHash<int, QString> boards = designations(QStringLiteral("PAPEIS"), boardCodes);
    const QHash<int, QString> glues = designations(QStringLiteral("COLAS"), glueCodes);

    DocumentRows rows;
    rows.fields = modelTDocumentFields();
    rows.rows.reserve(result.rows.size());
    // The document's own fields, read as the statement names them.
    std::vector<kv::db::Column> own;
    // The fields before ITEMKIND (REGISTO through ORC_ALTURA) are read by name from the statement;
    // ITEMKIND and the fields after it are built below.
    for (const QString& field : rows.fields.mid(0, rows.fields.indexOf(QStringLiteral("ITEMKIND"))))
        own.push_back(named.column(field));
    for (std::size_t r = 0; r < result.rows.size(); ++r) {
        const auto in = named[r];
        std::vector<QVariant> row;
        row.reserve(static_cast<std::size_t>(rows.fields.size()));
        for (const kv::db::Column column : own)
            row.push_back(in[column]);
        // Appended in the order of the end of modelTDocumentFields: ITEMKIND, MAT1 to MAT5, COLA1,
        // COLA2.
        row.push_back(itemKind(in[subQuote].toInt()));
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const int kind = in[materialKinds[i]].toInt();
            const int code = in[materials[i]].toInt();
            // A code whose kind is neither board nor glue, or that is missing from its table,
            // prints as an empty text.
            row.push_back(isTableType(kind, TableType::Board)  ? boards.value(code)
                          : isTableType(kind, TableType::Glue) ? glues.value(code)
                                                               : QString());
        }
        // A null glue column prints empty instead of being looked up as code 0.
        row.push_back(in[glue1].isNull() ? QString() : glues.value(in[glue1].toInt()));
        row.push_back(in[glue2].isNull() ? QString() : glues.value(in[glue2].toInt()));
        rows.rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace kv::production
