/*
 * Turns a table type and code typed on the worksheet into a new cost line, and chooses the field
 * the estimator fills next. start looks up the row in the cost tables for that type. It copies the
 * row's designation, cost class, price and, for finishes and transport, percentage into the line;
 * for a machine it also reads the grade, make-ready choice and passes from the quote row. exists
 * reuses start to test whether a code is still valid. firstField and afterMachineChoices decide
 * the next field from the table type and, for machines, the machine kind.
 */
#include "quotes/core/LineEntry.h"

#include "calculation/LineFormulas.h"
#include "calculation/MachineFormulas.h"
#include "calculation/Vocabulary.h"

namespace kv::quotes {

namespace {

// QuoteRow::integer gives qint64 while the cost line's fields are int.
int asInt(qint64 value) { return static_cast<int>(value); }

} // namespace

std::optional<calculation::CostLine> LineEntry::start(const calculation::CostTables& tables, const QuoteRow& row,
                                                      int type, int code)
{
    calculation::CostLine l;
    l.tableType = type;
    l.tableCode = code;
    // Each row that is found passes through here: the designation is cut to kDesignationSize
    // characters, and the cost class is stored as its code.
    auto take = [&l](const QString& designation, calculation::CostClass costClass, double price) {
        l.designation = designation.left(calculation::CostLine::kDesignationSize);
        l.costClass = costClassCode(costClass);
        l.price = price;
    };
    // A type code that names no table type gives no line, before any table is searched.
    const auto known = calculation::tableTypeFromCode(type);
    if (!known)
        return std::nullopt;
    switch (*known) {
    case calculation::TableType::Machine: {
        const calculation::MachineRow* m = tables.machine(code);
        if (!m)
            return std::nullopt;
        take(m->designation, calculation::CostClass::Machines, m->costPerHour);
        // The rows follow the machine kinds: printing, then CV, COL and C_COL, each with its
        // production-grade and make-ready column of the quote row.
        static const char* const columns[4][2] = {{"PRDHORAIMP", "ACERTOIMP"},
                                                  {"PRDHORACV", "ACERTOCV"},
                                                  {"PRDHORACOL", "ACERTOCOL"},
                                                  {"PRDHORAC_COL", "ACERTOC_COL"}};
        // Only a kind that machineTypeFromCode recognises reads the grid, and the row is its code
        // less printing's code; for example, printing's code plus 2 reads PRDHORACOL and
        // ACERTOCOL. A machine of another kind keeps grade and make-ready choice unset.
        if (calculation::machineTypeFromCode(m->machineType)) {
            const auto& c = columns[m->machineType - typeCode(calculation::MachineType::Printing)];
            l.grade = asInt(row.integer(QString::fromLatin1(c[0])));
            l.makeReadyChoice = asInt(row.integer(QString::fromLatin1(c[1])));
        }
        // When printingPasses gives no value for the colour count and the machine's colours per
        // pass, the line gets 0 passes.
        if (isMachineType(m->machineType, calculation::MachineType::Printing))
            l.passes = calculation::printingPasses(asInt(row.integer(QStringLiteral("NROCORES"))), m->coloursPerPass)
                           .value_or(0);
        return l;
    }
    case calculation::TableType::Ink:
    case calculation::TableType::Varnish:
    case calculation::TableType::LaminatingFilm:
    case calculation::TableType::WindowPvc: {
        // The four tables share one row type; the chained conditional picks the lookup, with film
        // as the case left over.
        const calculation::MaterialRow* m = *known == calculation::TableType::Ink         ? tables.ink(code)
                                            : *known == calculation::TableType::Varnish   ? tables.varnish(code)
                                            : *known == calculation::TableType::WindowPvc ? tables.pvc(code)
                                                                                          : tables.film(code);
        if (!m)
            return std::nullopt;
        take(m->designation, calculation::CostClass::RawMaterial, m->price);
        return l;
    }
    case calculation::TableType::Glue:
        if (const calculation::GlueRow* g = tables.glue(code)) {
            take(g->designation, calculation::CostClass::RawMaterial, g->price);
            return l;
        }
        return std::nullopt;
    case calculation::TableType::Finish:
        if (const calculation::FinishRow* f = tables.finish(code)) {
            // A finish's cost class depends on its own cost type; its fixed cost is the price, and
            // its percentage goes with it.
            take(f->designation, calculation::finishCostClass(f->costType), f->fixedCost);
            l.percentage = f->percentage;
            return l;
        }
        return std::nullopt;
    case calculation::TableType::Board:
        if (const calculation::BoardRow* b = tables.board(code)) {
            take(b->designation, calculation::CostClass::RawMaterial, b->price);
            return l;
        }
        return std::nullopt;
    case calculation::TableType::CuttingOperation:
        if (const calculation::CuttingRow* c = tables.cutting(code)) {
            take(c->designation, calculation::CostClass::Machines, c->cost);
            return l;
        }
        return std::nullopt;
    case calculation::TableType::FixedCost:
        if (const calculation::FixedCostRow* f = tables.fixedCost(code)) {
            take(f->designation, fixedCostClass(*f), f->price);
            return l;
        }
        return std::nullopt;
    case calculation::TableType::Subcontract:
        if (const calculation::SubcontractRow* s = tables.subcontract(code)) {
            take(s->designation, calculation::CostClass::Subcontract, s->price);
            return l;
        }
        return std::nullopt;
    case calculation::TableType::Transport:
        if (const calculation::TransportRow* t = tables.transport(code)) {
            // Each transport line gets the same fixed designation; the price is the cost per
            // kilometre.
            take(QStringLiteral("Custo de Transporte"), calculation::CostClass::Transport, t->costPerKm);
            l.percentage = t->percentage;
            return l;
        }
        return std::nullopt;
    }
    // Reached only for a table type the switch does not list.
    return std::nullopt;
}

bool LineEntry::exists(const calculation::CostTables& tables, int type, int code)
{
    // An empty quote row is enough: the row only fills machine grades and passes, never whether a
    // line is returned.
    return start(tables, QuoteRow(), type, code).has_value();
}

LineEntry::Field LineEntry::firstField(const calculation::CostTables& tables, const calculation::CostLine& line)
{
    if (isTableType(line.tableType, calculation::TableType::Machine)) {
        const calculation::MachineRow* m = tables.machine(line.tableCode);
        // A machine no longer in the tables is asked for its grade, as any non-printing machine
        // is.
        return m && isMachineType(m->machineType, calculation::MachineType::Printing) ? Field::Passes : Field::Grade;
    }
    return asksPercentage(line.tableType) ? Field::Percentage : Field::Price;
}

LineEntry::Field LineEntry::afterMachineChoices(const calculation::CostLine& line)
{
    // The machine's hourly rate needs no typed price, so a machine line goes straight to
    // calculation.
    if (isTableType(line.tableType, calculation::TableType::Machine))
        return Field::Calculate;
    return asksPercentage(line.tableType) ? Field::Percentage : Field::Price;
}

bool LineEntry::asksPercentage(int type)
{
    return isTableType(type, calculation::TableType::Finish) || isTableType(type, calculation::TableType::Transport);
}

} // namespace kv::quotes
