/*
 * Builds what the internal quote print shows for one quote. load reads the quote's rows and cost
 * lines once through QuoteRepository, then looks up the machines and subcontracts those lines
 * name. It splits the rows into the summary row and the printed sub-quotes, and gives each
 * sub-quote only its own lines. arrange sorts those lines into consumption lines, per-section line
 * lists with running totals, and machine time rows, using machineTimes for the times. Locality and
 * salesman texts come from the optional invoicing connection through a cache that lives for one
 * load. totalsTable later turns the loaded summary row into the rows of the totals page.
 */
#include "quotes/core/QuotePrintData.h"

#include "quotes/core/QuoteRepository.h"
#include "quotes/core/QuoteTotals.h"
#include "calculation/Vocabulary.h"
#include "customers/parts/PostalCodes.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <functional>

namespace kv::quotes {

namespace {

using kv::text::Fixed4;

// True for ink, varnish, glue and board table types. Such lines go to the consumptions list
// whatever their print section is.
bool isConsumption(const calculation::CostLine& line)
{
    for (calculation::TableType type : {calculation::TableType::Ink, calculation::TableType::Varnish,
                                        calculation::TableType::Glue, calculation::TableType::Board})
        if (isTableType(line.tableType, type))
            return true;
    return false;
}

// The section a line prints in; none for transport, for packaging that is
// not a finish and for lines without a class.
std::optional<PrintSection> sectionOf(const calculation::CostLine& line, const QHash<int, bool>& accessorySubcontracts)
{
    // The cost class alone picks the section, with one exception: a subcontract-class line whose
    // table type is Subcontract moves to Accessories when its code maps to true. A code missing
    // from the hash reads false through QHash::value, so that line stays in Subcontracts.
    switch (calculation::costClassFromCode(line.costClass)) {
    case calculation::CostClass::RawMaterial: return PrintSection::RawMaterials;
    case calculation::CostClass::Subsidiary: return PrintSection::Subsidiary;
    case calculation::CostClass::Machines: return PrintSection::Machines;
    case calculation::CostClass::Labour: return PrintSection::Labour;
    case calculation::CostClass::Subcontract:
        return isTableType(line.tableType, calculation::TableType::Subcontract)
                       && accessorySubcontracts.value(line.tableCode)
                   ? PrintSection::Accessories
                   : PrintSection::Subcontracts;
    // A packaging-class line gets a section only when its table type is Finish. Every other
    // packaging line is left out of all sections.
    case calculation::CostClass::Packaging:
        if (isTableType(line.tableType, calculation::TableType::Finish))
            return PrintSection::Packaging;
        return std::nullopt;
    case calculation::CostClass::Transport:
    case calculation::CostClass::None: break;
    }
    return std::nullopt;
}

// Texts of one column read by key, cached: the sub-quotes of a quote mostly
// share their postal code and salesman.
class KeyedText {
public:
    using Read = std::function<QString(kv::db::Connection&, const QVariant&)>;
    // db may be null. Every lookup then returns an empty text without calling read.
    KeyedText(kv::db::Connection* db, Read read) : m_db(db), m_read(std::move(read)) {}

    // A null key returns empty without a read. The cache is keyed by the key's string form, so an
    // integer 4100 and a string "4100" share one entry. The text is trimmed before it is cached,
    // and an empty result is cached too, so a key that is not found is read only once.
    QString operator()(const QVariant& key)
    {
        if (!m_db || key.isNull())
            return {};
        const QString k = key.toString();
        if (auto it = m_cache.constFind(k); it != m_cache.constEnd())
            return *it;
        const QString text = m_read(*m_db, key).trimmed();
        m_cache.insert(k, text);
        return text;
    }

private:
    kv::db::Connection* m_db;
    Read m_read;
    QHash<QString, QString> m_cache;
};

} // namespace

QString sectionTitle(PrintSection section)
{
    switch (section) {
    case PrintSection::RawMaterials: return QStringLiteral("MATÉRIAS PRIMAS");
    case PrintSection::Subsidiary: return QStringLiteral("PRODUTOS SUBSIDIARIOS");
    case PrintSection::Machines: return QStringLiteral("MÁQUINAS");
    case PrintSection::Labour: return QStringLiteral("MÃO DE OBRA");
    case PrintSection::Subcontracts: return QStringLiteral("SUBCONTRATOS");
    case PrintSection::Accessories: return QStringLiteral("ACESSÓRIOS");
    case PrintSection::Packaging: return QStringLiteral("EMBALAGEM");
    }
    // Reached only for a value outside the enum, which gives an empty title.
    return {};
}

QString subQuoteCaption(int subQuote)
{
    return subQuote == 0 ? QStringLiteral("(ORÇAMENTO BASE)") : QStringLiteral("(ACESSÓRIOS)");
}

QString unitCaption(const QString& unit)
{
    // The unit is trimmed first, so " M" also gives MILHEIRO.
    return unit.trimmed() == QLatin1String("M") ? QStringLiteral("MILHEIRO") : QStringLiteral("UNIDADES");
}

MachineTimeRow machineTimes(const QuoteRow& sub, const calculation::CostLine& line, const PrintedMachine* machine)
{
    MachineTimeRow row;
    row.designation = line.designation;
    row.makeReady = kv::text::hoursMinutesText(line.makeReadyHm);
    // Without its machine the line cannot say how it counts; a machine that
    // produces nothing per hour has no production time.
    if (!machine || line.factor == 0)
        return row;
    // Each quantity is converted to the machine's production unit. A quote in M on a U machine
    // multiplies by 1000, so 5 becomes 5000; a quote in U on an M machine divides by 1000. Any
    // other pairing leaves the quantities unchanged.
    std::array<double, 3> quantity{sub.quantity(1), sub.quantity(2), sub.quantity(3)};
    const QString quoteUnit = sub.text(QStringLiteral("UNIDADE")).trimmed();
    const QString machineUnit = machine->productionUnit.trimmed();
    for (double& q : quantity) {
        if (machineUnit == QLatin1String("U") && quoteUnit == QLatin1String("M"))
            q *= 1000;
        else if (machineUnit == QLatin1String("M") && quoteUnit == QLatin1String("U"))
            q /= 1000;
    }
    // Gluing machines count the converted quantity. All other machines count sheets (NPLANOSn), so
    // for them the conversion above has no effect.
    const bool byQuantity = isMachineType(machine->type, calculation::MachineType::Gluing);
    // A line with zero passes counts as one pass.
    const int passes = line.passes == 0 ? 1 : line.passes;
    for (std::size_t k = 0; k < 3; ++k) {
        const double sheets = sub.number(quantityColumn("NPLANOS", static_cast<int>(k) + 1));
        // A quantity without sheets keeps empty production and total texts, even on a gluing
        // machine.
        if (sheets == 0)
            continue;
        // Minutes per pass are the count divided by the hourly factor, times 60. For example, 3000
        // sheets at factor 6000 give 30 minutes, and 2 passes give 60.
        const double perPass = (byQuantity ? quantity[k] : sheets) / line.factor * 60;
        const double production = passes * perPass;
        row.production[k] = kv::text::minutesText(production);
        // makeReady is multiplied by 60 and added to production. For example, 0.5 adds 30, so the
        // 60 minutes above total 90.
        row.total[k] = kv::text::minutesText(production + line.makeReady * 60);
    }
    return row;
}

std::vector<TotalsLine> totalsTable(const QuotePrintData& data)
{
    // s stays null when there is no summary row. Every builder below then leaves all figures null,
    // so the table still has every row, with captions only.
    const QuoteRow* s = data.summary ? &*data.summary : nullptr;
    std::vector<TotalsLine> table;
    // Copies the stored value of each quantity's column into column, unconverted.
    auto columns = [s](const QString& caption, auto name) {
        TotalsLine line{caption, {}, {}, {}};
        if (s)
            for (int n = 1; n <= 3; ++n)
                line.column[static_cast<std::size_t>(n - 1)] = s->number(name(n));
        return line;
    };
    // These turn a prefix or a commission index into a maker of per-quantity column names, so the
    // builders below can take any column family.
    auto byQuantity = [](const char* prefix) { return [prefix](int n) { return quantityColumn(prefix, n); }; };
    auto commission = [](int k) { return [k](int n) { return commercialCostColumn(k, n); }; };
    // Adds the parts as Fixed4 for each quantity and puts the sum in money rather than in column.
    auto sum = [s](const QString& caption, const std::vector<std::function<QString(int)>>& parts) {
        TotalsLine line{caption, {}, {}, {}};
        if (s)
            for (int n = 1; n <= 3; ++n) {
                Fixed4 total;
                for (const auto& part : parts)
                    total += Fixed4::fromDouble(s->number(part(n)));
                line.money[static_cast<std::size_t>(n - 1)] = total.toDouble();
            }
        return line;
    };
    auto money = [s](const QString& caption, const char* prefix) {
        TotalsLine line{caption, {}, {}, {}};
        if (s)
            for (int n = 1; n <= 3; ++n)
                line.money[static_cast<std::size_t>(n - 1)] = s->number(quantityColumn(prefix, n));
        return line;
    };
    // A commission row: the caption is commissionName[k-1] and the figures are commission k's
    // columns. The percentage comes from the PRCCOM column indexed by k, not by quantity, followed
    // by " %".
    auto named = [&](int k) {
        TotalsLine line = columns(data.commissionName[static_cast<std::size_t>(k - 1)], commission(k));
        if (s)
            line.percentage = kv::text::plain(s->number(quantityColumn("PRCCOM", k))) + QStringLiteral(" %");
        return line;
    };
    // base collects the same six column makers as the class rows above, so CUSTO BASE is exactly
    // their sum.
    std::vector<std::function<QString(int)>> base;
    const std::pair<const char*, QString> classes[] = {
        {"VALMP", QStringLiteral("MATÉRIAS PRIMAS")}, {"VALPS", QStringLiteral("MATÉRIAS SUBSIDIÁRIAS ")},
        {"VALCM", QStringLiteral("MÁQUINAS")},        {"VALMO", QStringLiteral("MÃO DE OBRA")},
        {"VALEM", QStringLiteral("EMBALAGEM")},       {"VALSUB", QStringLiteral("SUBCONTRATOS")}};
    for (const auto& [prefix, caption] : classes) {
        table.push_back(columns(caption, byQuantity(prefix)));
        base.push_back(byQuantity(prefix));
    }
    table.push_back(sum(QStringLiteral("CUSTO BASE :"), base));
    table.push_back(columns(QStringLiteral("TRANSPORTE :"), byQuantity("VALTR")));
    table.push_back(named(1));
    table.push_back(named(2));
    // Commissions 1 and 2 print before the commercial cost that sums them. Commission 3 prints
    // after it and is not part of that sum.
    table.push_back(sum(QStringLiteral("CUSTO COMERCIAL :"), {commission(1), commission(2)}));
    table.push_back(named(3));
    table.push_back(money(QStringLiteral("CÁLCULO DO ORÇAMENTO : "), "PRECOORC"));
    table.push_back(money(QStringLiteral("PREÇO CLIENTE :"), "PRECOCLI"));
    // The approved price row keeps every figure null.
    table.push_back({QStringLiteral("PREÇO APROVADO :"), {}, {}, {}});
    return table;
}

void QuotePrintData::arrange(PrintedSubQuote& sub, const std::vector<calculation::CostLine>& lines,
                             const QHash<int, PrintedMachine>& machines, const QHash<int, bool>& accessorySubcontracts)
{
    // Consumption lines are collected apart from the sections. The stable sort by table type keeps
    // lines of the same type in their incoming order.
    for (const calculation::CostLine& line : lines)
        if (isConsumption(line))
            sub.consumptions.push_back(line);
    std::stable_sort(
        sub.consumptions.begin(), sub.consumptions.end(),
        [](const calculation::CostLine& a, const calculation::CostLine& b) { return a.tableType < b.tableType; });

    // One slot for each PrintSection, indexed by the enumerator's value (0 to 6). This is what
    // makes the kept sections come out in enum order.
    std::array<SectionLines, 7> sections;
    for (std::size_t i = 0; i < sections.size(); ++i)
        sections[i].section = static_cast<PrintSection>(i);
    for (const calculation::CostLine& line : lines) {
        const auto section = sectionOf(line, accessorySubcontracts);
        if (!section)
            continue;
        SectionLines& s = sections[static_cast<std::size_t>(*section)];
        s.lines.push_back(line);
        // Each line adds its three values to the section totals as Fixed4.
        for (std::size_t k = 0; k < 3; ++k)
            s.total[k] += Fixed4::fromDouble(line.value[k]);
        // Only machine-table lines in the Machines section get a time row. A code missing from
        // machines passes null, which yields a row with only the designation and the make-ready
        // time.
        if (*section == PrintSection::Machines && isTableType(line.tableType, calculation::TableType::Machine)) {
            const auto machine = machines.constFind(line.tableCode);
            sub.machineTimes.push_back(
                machineTimes(sub.row, line, machine == machines.constEnd() ? nullptr : &*machine));
        }
    }
    // Packaging lines are reordered by table code after all are collected. The sort is stable, so
    // equal codes keep their incoming order.
    auto& packaging = sections[static_cast<std::size_t>(PrintSection::Packaging)].lines;
    std::stable_sort(
        packaging.begin(), packaging.end(),
        [](const calculation::CostLine& a, const calculation::CostLine& b) { return a.tableCode < b.tableCode; });
    // Sections without lines are dropped. The rest are moved out, which is why the local array is
    // not used afterwards.
    for (SectionLines& s : sections)
        if (!s.lines.empty())
            sub.sections.push_back(std::move(s));
}

QuotePrintData QuotePrintData::load(kv::db::Connection& application, kv::db::Connection* invoicing, int quoteNumber)
{
    QuotePrintData data;
    data.quoteNumber = quoteNumber;
    QuoteRepository quotes(application);
    // All rows and lines of the quote are read once. The lines are split per sub-quote in the loop
    // below.
    std::vector<QuoteRow> rows = quotes.quoteRows(quoteNumber);
    const std::vector<calculation::CostLine> lines = quotes.quoteLines(quoteNumber);

    QHash<int, PrintedMachine> machines;
    // Only the machines that the quote's machine lines name are read, keyed by code, with their
    // type and production unit.
    const kv::db::QueryResult machineResult =
        application.query(QStringLiteral("SELECT CODIGO, TIPOMAQUINA, UNDPROD FROM MAQUINAS WHERE CODIGO IN "
                                         "(SELECT CODTAB FROM ORCDET WHERE CODIGO = :WOrcNro AND "
                                         "TIPOTABELA = :WTipo)"),
                          {{"WOrcNro", quoteNumber}, {"WTipo", typeCode(calculation::TableType::Machine)}});
    const kv::db::NamedRows machineRows(machineResult);
    const kv::db::Column machineCode = machineRows.column(QStringLiteral("CODIGO"));
    const kv::db::Column machineType = machineRows.column(QStringLiteral("TIPOMAQUINA"));
    const kv::db::Column machineUnit = machineRows.column(QStringLiteral("UNDPROD"));
    for (const auto r : machineRows)
        machines.insert(static_cast<int>(r[machineCode].toLongLong()),
                        {static_cast<int>(r[machineType].toLongLong()), r[machineUnit].toString()});
    QHash<int, bool> accessories;
    const kv::db::QueryResult subcontractResult =
        application.query(QStringLiteral("SELECT CODIGO, ACESSORIO FROM SUBCONTRATO WHERE CODIGO IN "
                                         "(SELECT CODTAB FROM ORCDET WHERE CODIGO = :WOrcNro AND "
                                         "TIPOTABELA = :WTipo)"),
                          {{"WOrcNro", quoteNumber}, {"WTipo", typeCode(calculation::TableType::Subcontract)}});
    const kv::db::NamedRows subcontractRows(subcontractResult);
    const kv::db::Column subcontractCode = subcontractRows.column(QStringLiteral("CODIGO"));
    const kv::db::Column accessory = subcontractRows.column(QStringLiteral("ACESSORIO"));
    // The accessory flag is true only when ACESSORIO, trimmed, equals S in either case.
    for (const auto r : subcontractRows)
        accessories.insert(static_cast<int>(r[subcontractCode].toLongLong()),
                           r[accessory].toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0);

    // Both caches share the invoicing connection, which may be null. An absent postal locality
    // becomes an empty text.
    KeyedText locality(invoicing, [](kv::db::Connection& db, const QVariant& code) {
        return kv::customers::postalLocality(db, code.toString()).value_or(QString());
    });
    KeyedText salesman(invoicing, [](kv::db::Connection& db, const QVariant& code) {
        return db.scalar(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = :K"), {{"K", code}}).toString();
    });
    for (QuoteRow& row : rows) {
        // The summary row is taken out of the list and is not printed as a sub-quote. row is moved
        // from and not used again.
        if (row.subQuote() == calculation::kSummarySubQuote) {
            data.summary = std::move(row);
            continue;
        }
        PrintedSubQuote sub{std::move(row), {}, {}, {}, {}, {}};
        sub.locality = locality(sub.row.value(QStringLiteral("CODPOSTAL")));
        sub.salesman = salesman(sub.row.value(QStringLiteral("VNDNRO")));
        // Each sub-quote scans all lines for its own, keeping their read order, and arrange then
        // relies on that order.
        std::vector<calculation::CostLine> own;
        for (const calculation::CostLine& line : lines)
            if (line.subQuote == sub.row.subQuote())
                own.push_back(line);
        arrange(sub, own, machines, accessories);
        data.subQuotes.push_back(std::move(sub));
    }
    // The commission names stay empty when the parameters row is missing.
    if (const auto parameters = quotes.commercialParameters())
        for (std::size_t k = 0; k < 3; ++k)
            data.commissionName[k] = parameters->name[k];
    return data;
}

} // namespace kv::quotes
