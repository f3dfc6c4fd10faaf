/*
 * Reprices a stored quote for one approved quantity and price against today's cost tables, and
 * works out its cost classes, commissions and margin. ApprovalQuote::read loads the sub-quote rows
 * and their cost lines from ORCMAS and ORCDET, the summary row's commissions, and the general
 * parameters. calculate then walks each sub-quote in order: sheetCount first fixes its sheet
 * count, then evaluate prices each line. Every amount goes through add into a Walk, which holds
 * both the quote's class totals and the sub-quote's running totals. Errors are told through the
 * MessageSink, and those that stop the run give no result.
 */
#include "quotes/approval/core/ApprovalCalculator.h"

#include "calculation/Amounts.h"
#include "calculation/LineFormulas.h"
#include "calculation/MachineFormulas.h"
#include "calculation/SheetCount.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/notify/MessageSink.h"
#include "platform/text/DecimalRounding.h"
#include "platform/text/Fixed4.h"
#include "platform/text/NumberText.h"

#include <algorithm>

namespace kv::quotes::approval {

using kv::text::Fixed4;

namespace {

// The class's position in kCostClasses. A class not listed there gives kCostClasses.size(), one
// past the end, and both add and classTotal treat that as counting nowhere.
std::size_t classIndex(calculation::CostClass costClass)
{
    const auto it = std::find(calculation::kCostClasses.begin(), calculation::kCostClasses.end(), costClass);
    return static_cast<std::size_t>(it - calculation::kCostClasses.begin());
}

// The first (only) quantity of the worksheet's three.
calculation::Triple one(double value) { return {value, 0.0, 0.0}; }

// Place text for messages: quote 1200, sub-quote 1, detail 4 gives "Orçamento nº 1200/1, linha 4".
QString where(int quote, int subQuote, int detail)
{
    return QStringLiteral("Orçamento nº %1/%2, linha %3").arg(quote).arg(subQuote).arg(detail);
}

} // namespace

// A class with no slot in classTotals reads as 0.
double ApprovalResult::classTotal(calculation::CostClass costClass) const
{
    const std::size_t i = classIndex(costClass);
    return i < classTotals.size() ? classTotals[i] : 0.0;
}

// Rows are taken as found. A quote with no rows gives no sub-quotes, and calculate then adds
// nothing for it.
ApprovalQuote ApprovalQuote::read(kv::db::Connection& application, int quoteNumber)
{
    ApprovalQuote quote;
    quote.number = quoteNumber;
    // Sub-quote 99 is the summary row and is read apart below. The others come in SUBCODIGO order,
    // so sub-quote 0, when present, sets firstQuantity before any later row divides by it.
    const kv::db::NamedRows rows(application.query(
        QStringLiteral("SELECT SUBCODIGO, UNIDADE, UNDPLANO, NROCORES, ACABNORMAL, RELEVO, SUPERFIMPR, PESOJANELAS, "
                       "PLNCOMPRIM1, PLNLARGURA1, PLNCOMPRIM2, PLNLARGURA2, QTDORC1, C_COLTIPO FROM ORCMAS "
                       "WHERE CODIGO = :CODIGO AND SUBCODIGO <> 99 ORDER BY SUBCODIGO"),
        {{QStringLiteral("CODIGO"), quoteNumber}}));
    double firstQuantity = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto value = [&rows, r](const char* column) { return rows[r][QString::fromLatin1(column)]; };
        ApprovalSubQuote s;
        s.subQuote = value("SUBCODIGO").toInt();
        s.unit = value("UNIDADE").toString().trimmed();
        s.unitsPerSheet = value("UNDPLANO").toInt();
        s.colours = value("NROCORES").toInt();
        s.normalFinishing = value("ACABNORMAL").toString().trimmed();
        s.embossed = value("RELEVO").toString().trimmed() == QLatin1String("S");
        s.printedSurface = value("SUPERFIMPR").toDouble();
        s.windowWeight = value("PESOJANELAS").toDouble();
        s.glueKind = value("C_COLTIPO").toInt();
        s.formatLength = {value("PLNCOMPRIM1").toDouble(), value("PLNCOMPRIM2").toDouble()};
        s.formatWidth = {value("PLNLARGURA1").toDouble(), value("PLNLARGURA2").toDouble()};
        const double quantity = value("QTDORC1").toDouble();
        // The factor is this sub-quote's QTDORC1 over sub-quote 0's, so 10000 against 5000 gives
        // 2. It stays 1 for sub-quote 0 itself, when sub-quote 0 is absent or quoted at 0, and
        // when this sub-quote's own quantity is 0.
        if (s.subQuote == 0)
            firstQuantity = quantity;
        else if (firstQuantity != 0.0 && quantity / firstQuantity != 0.0)
            s.factor = quantity / firstQuantity;
        quote.subQuotes.push_back(std::move(s));
    }
    // Ordered by SUBCODIGO then DETAIL, so each sub-quote's lines land in DETAIL order. Glue lines
    // and percentage lines depend on that order.
    const kv::db::NamedRows lines(application.query(
        QStringLiteral("SELECT SUBCODIGO, DETAIL, TIPOTABELA, CODTAB, PRECO, PERC, QUANTID, NROPASSAGENS, CODPRDHOR, "
                       "CODACERTO FROM ORCDET WHERE CODIGO = :CODIGO AND SUBCODIGO <> 99 ORDER BY SUBCODIGO, DETAIL"),
        {{QStringLiteral("CODIGO"), quoteNumber}}));
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const auto value = [&lines, r](const char* column) { return lines[r][QString::fromLatin1(column)]; };
        const int subQuote = value("SUBCODIGO").toInt();
        const auto owner = std::find_if(quote.subQuotes.begin(), quote.subQuotes.end(),
                                        [subQuote](const ApprovalSubQuote& s) { return s.subQuote == subQuote; });
        // A line whose sub-quote row was not read is dropped. The iterator stays valid because
        // subQuotes no longer grows past this point.
        if (owner == quote.subQuotes.end())
            continue;
        ApprovalLine l;
        l.detail = value("DETAIL").toInt();
        l.tableType = value("TIPOTABELA").toInt();
        l.tableCode = value("CODTAB").toInt();
        l.price = value("PRECO").toDouble();
        l.percentage = value("PERC").toDouble();
        l.distance = value("QUANTID").toDouble();
        l.passes = value("NROPASSAGENS").toInt();
        l.grade = value("CODPRDHOR").toInt();
        l.makeReadyChoice = value("CODACERTO").toInt();
        owner->lines.push_back(l);
    }
    const kv::db::NamedRows summary(application.query(
        QStringLiteral("SELECT PRCCOM1, PRCCOM2 FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = 99"),
        {{QStringLiteral("CODIGO"), quoteNumber}}));
    // Without a summary row both commissions stay 0, and calculate then charges none.
    if (!summary.isEmpty())
        quote.commission = {summary[0][QStringLiteral("PRCCOM1")].toDouble(),
                            summary[0][QStringLiteral("PRCCOM2")].toDouble()};
    const kv::db::NamedRows parameters(
        application.query(QStringLiteral("SELECT TIPINCID1, TIPINCID2 FROM ORCPARGER WHERE CODIGO = 1")));
    // calculate refuses to run when this row is missing. The two incidences decide whether each
    // commission falls on the sale or on the cost base.
    quote.parametersFound = !parameters.isEmpty();
    if (quote.parametersFound)
        quote.incidence = {parameters[0][QStringLiteral("TIPINCID1")].toString().trimmed(),
                           parameters[0][QStringLiteral("TIPINCID2")].toString().trimmed()};
    return quote;
}

// The state of one run: the sheet count of the sub-quote being walked, its
// running class totals (what percentage lines take a share of) and the
// quote's totals.
struct ApprovalCalculator::Walk {
    // The quote number is used only in messages.
    int quote = 0;
    ApprovalInput input;
    double sheets = 0; // N of the current sub-quote
    const ApprovalLine* previous = nullptr; // the line before the one evaluated
    // The current sub-quote's totals by class, cleared at the start of each sub-quote. Their sum
    // is the base that finish and transport percentages apply to.
    std::array<Fixed4, 7> running{};
    // The whole quote's totals by class, kept across all sub-quotes of the run.
    std::array<Fixed4, 7> totals{};

    // Summed in Fixed4, so the percentage base moves in the same four-decimal steps as the totals.
    double runningSum() const
    {
        Fixed4 sum;
        for (const Fixed4 v : running)
            sum += v;
        return sum.toDouble();
    }
};

// Only references to the tables and the sink are kept, so both must outlive the calculator.
// moneyDecimals is the number of places that amounts and totals round to.
ApprovalCalculator::ApprovalCalculator(const calculation::CostTables& tables, kv::notify::MessageSink& messages,
                                       int moneyDecimals)
    : m_tables(tables), m_messages(messages), m_moneyDecimals(moneyDecimals)
{
}

// Each amount is rounded to the money decimals before it is stored, so a total is a sum of rounded
// line amounts rather than a rounded sum. Adding into running as well makes the amount part of the
// base for later percentage lines of this sub-quote.
void ApprovalCalculator::add(Walk& walk, calculation::CostClass costClass, double value)
{
    const std::size_t i = classIndex(costClass);
    if (i >= walk.totals.size())
        return; // a fixed cost of no class counts nowhere
    const Fixed4 amount = Fixed4::fromDouble(calculation::roundMoney(value, m_moneyDecimals));
    walk.totals[i] += amount;
    walk.running[i] += amount;
}

// The sub-quote's count from the approved quantity, with the passes of its
// first printing line. Worked out before any of its lines is priced, so that
// no line takes the count of another sub-quote.
bool ApprovalCalculator::sheetCount(Walk& walk, const ApprovalSubQuote& s, int passes)
{
    const QString place = QStringLiteral("Orçamento nº %1/%2").arg(walk.quote).arg(s.subQuote);
    // Units per sheet of 0 or less stops the whole run before any line is priced.
    if (s.unitsPerSheet <= 0) {
        m_messages.fail(
            QStringLiteral("Erro Grave, Unidades por Plano Inválidas (%1) no %2 !!!").arg(s.unitsPerSheet).arg(place));
        return false;
    }
    calculation::SheetJob job;
    job.unit = s.unit;
    job.unitsPerSheet = s.unitsPerSheet;
    job.colours = s.colours;
    job.normalFinishing = s.normalFinishing;
    job.passes = passes;
    // The sub-quote's share of the approved quantity: approving 8000 with a factor of 0.5 counts
    // sheets for 4000.
    const double quantity = walk.input.quantity * s.factor;
    const std::optional<double> count = kv::calculation::sheetCount(m_tables.wasteBands, job, quantity);
    // A quantity outside every waste band stops the run. The message shows the net sheet count
    // that the quantity comes to.
    if (!count) {
        m_messages.fail(QStringLiteral("Erro Grave, Nº de Planos (%1) fora dos Escalões de Tiragem no %2 !!!")
                            .arg(kv::text::plain(calculation::netSheets(quantity, s.unit, s.unitsPerSheet)), place));
        return false;
    }
    // This count serves every line of the sub-quote until the next sub-quote's count replaces it.
    walk.sheets = *count;
    return true;
}

// One line for one sheet format, added into the totals. False stops the run.
bool ApprovalCalculator::evaluate(Walk& walk, const ApprovalSubQuote& s, const ApprovalLine& l, int format)
{
    const double n = walk.sheets;
    // The sub-quote's own quantity, as its sheets: at one of the quote's
    // quantities it is the quantity the worksheet priced every line of the
    // sub-quote at, gluers, finishes and subcontracts by the unit included.
    const double q = walk.input.quantity * s.factor;
    // Sheet area in square metres from centimetres: a 70 by 100 cm format gives 0.7 × 1.0 = 0.7.
    const double area = s.area(format);
    // A missing table row is told but answers true, so the line adds nothing and the run goes on.
    // Only the two machine checks below answer false.
    const auto missing = [this](const char* text) {
        m_messages.fail(QString::fromUtf8(text));
        return true;
    };

    switch (static_cast<calculation::TableType>(l.tableType)) {
    case calculation::TableType::Machine: {
        const calculation::MachineRow* m = m_tables.machine(l.tableCode);
        // An unknown machine code is told and skipped, like any other missing row. A known code
        // whose type maps to no MachineType is skipped without a message.
        if (!m) {
            m_messages.fail(QStringLiteral("Erro Grave, Código da Máquina Inexistente --> %1").arg(l.tableCode));
            return true;
        }
        if (!calculation::machineTypeFromCode(m->machineType))
            return true; // a machine of no known type prices nothing
        // A zero production factor for the line's grade, or a make-ready level the machine lacks,
        // stops the run and names the sub-quote and line.
        if (productionFactor(*m, l.grade) == 0.0) {
            m_messages.fail(QStringLiteral("Erro Grave, Máquina %1 sem Factor de Produção para o grau %2 (%3) !!!")
                                .arg(m->code)
                                .arg(l.grade)
                                .arg(where(walk.quote, s.subQuote, l.detail)));
            return false;
        }
        if (!validMakeReadyChoice(*m, l.makeReadyChoice)) {
            m_messages.fail(QStringLiteral("Erro Grave, Máquina %1 sem Acerto de nível %2 (%3) !!!")
                                .arg(m->code)
                                .arg(l.makeReadyChoice)
                                .arg(where(walk.quote, s.subQuote, l.detail)));
            return false;
        }
        calculation::MachineJob job;
        job.grade = l.grade;
        job.makeReadyChoice = l.makeReadyChoice;
        job.passes = l.passes;
        // Only the first of the three slots is filled, and value[0] is the slot read back below.
        job.sheets = one(n);
        job.quantities = one(q);
        job.unit = s.unit;
        job.embossed = s.embossed;
        // A printing make-ready column is the whole make-ready of a job in
        // that many passes: the line's own column, never the columns summed.
        add(walk, calculation::CostClass::Machines, machineValues(*m, job).value[0]);
        return true;
    }
    case calculation::TableType::Ink: {
        const calculation::MaterialRow* r = m_tables.ink(l.tableCode);
        if (!r)
            return missing("Erro Grave, Referência da Tinta Inexistente !!!");
        // Priced with the sub-quote's printed-surface percent, the row's grammage divided by 1000,
        // the line's stored price and the format's area.
        add(walk, calculation::CostClass::RawMaterial,
            calculation::inkValues(s.printedSurface, r->grammage / 1000.0, l.price, area, one(n)).value[0]);
        return true;
    }
    case calculation::TableType::Varnish:
    case calculation::TableType::LaminatingFilm: {
        // Varnish and film share one formula. They differ only in the table searched and in the
        // message given.
        const bool varnish = isTableType(l.tableType, calculation::TableType::Varnish);
        const calculation::MaterialRow* r = varnish ? m_tables.varnish(l.tableCode) : m_tables.film(l.tableCode);
        if (!r)
            return missing(varnish ? "Erro Grave, Referência do Verniz Inexistente !!!"
                                   : "Erro Grave, Referência do Filme Inexistente !!!");
        add(walk, calculation::CostClass::RawMaterial,
            calculation::areaWeightValues(r->grammage / 1000.0, l.price, area, one(n)).value[0]);
        return true;
    }
    case calculation::TableType::Glue: {
        const calculation::GlueRow* g = m_tables.glue(l.tableCode);
        if (!g)
            return missing("Erro Grave, Referência de Cola Inexistente !!!");
        // Glue is priced at today's price, whatever the line holds; the glue
        // a machine lays at the machine's rate, as the quote priced it.
        const calculation::MachineRow* machine =
            walk.previous ? calculation::gluingMachineOf(m_tables, walk.previous->tableType, walk.previous->tableCode,
                                                         l.tableCode)
                          : nullptr;
        add(walk, calculation::CostClass::RawMaterial,
            glueValues(*g, calculation::glueLineRate(*g, machine, s.glueKind), g->price, area, one(n), one(q), s.unit)
                .value[0]);
        return true;
    }
    case calculation::TableType::WindowPvc: {
        if (!m_tables.pvc(l.tableCode))
            return missing("Erro Grave, Referência do PVC Inexistente !!!");
        // Priced by window weight and quantity, not by sheets or area.
        add(walk, calculation::CostClass::RawMaterial,
            calculation::pvcValues(s.windowWeight, l.price, one(q)).value[0]);
        return true;
    }
    case calculation::TableType::Finish: {
        const calculation::FinishRow* f = m_tables.finish(l.tableCode);
        if (!f)
            return missing("Erro Grave, Referência do Acabamento Inexistente !!!");
        // Converted to the quote's unit as the worksheet prices it: a finish
        // per unit on a quote in thousands costs a thousand times its price.
        add(walk, calculation::finishCostClass(f->costType),
            finishValues(*f, l.price, l.percentage, one(q), s.unit, one(walk.runningSum())).value[0]);
        return true;
    }
    case calculation::TableType::Board: {
        const calculation::BoardRow* b = m_tables.board(l.tableCode);
        if (!b)
            return missing("Erro Grave, Tipo de Papel Inexistente !!!");
        add(walk, calculation::CostClass::RawMaterial,
            calculation::boardValues(b->calculation, b->grammage / 1000.0, l.price, area, one(n)).value[0]);
        return true;
    }
    case calculation::TableType::CuttingOperation: {
        const calculation::CuttingRow* c = m_tables.cutting(l.tableCode);
        if (!c)
            return missing("Erro Grave, codigo - Oper.Corte - Inexistente !!!");
        add(walk, calculation::CostClass::Machines, cuttingValues(*c, l.price, one(n)).value[0]);
        return true;
    }
    case calculation::TableType::FixedCost: {
        const calculation::FixedCostRow* f = m_tables.fixedCost(l.tableCode);
        if (!f)
            return missing("Erro Grave, Custo Fixo Inexistente !!!");
        // An unchanged repeat order bears no fixed cost of gross profit again.
        if (walk.input.repeatOrder && walk.input.unchangedRepeat && f->excludedInRepeats)
            return true;
        // A fixed-cost class missing from kCostClasses is dropped inside add.
        add(walk, fixedCostClass(*f), calculation::fixedCostValues(l.price, one(n)).value[0]);
        return true;
    }
    case calculation::TableType::Subcontract: {
        const calculation::SubcontractRow* sc = m_tables.subcontract(l.tableCode);
        if (!sc)
            return missing("Erro Grave, Serviço de subcontratação Inexistente !!!");
        bool unknownUnit = false;
        // Today's price.
        const double value = subcontractValues(*sc, sc->price, area, one(n), one(q), s.unit, unknownUnit).value[0];
        // An undefined unit only informs the user. The cost computed, stated as the current price,
        // still goes into the subcontract class.
        if (unknownUnit) {
            m_messages.information(QStringLiteral("Não foi definida Unidade de cálculo para subcontrato ")
                                   + sc->designation);
            m_messages.information(QStringLiteral("Vai ser atribuído o custo : ") + kv::text::plain(sc->price));
        }
        add(walk, calculation::CostClass::Subcontract, value);
        return true;
    }
    case calculation::TableType::Transport:
        // A missing transport row is passed over without a message, unlike the other tables. Its
        // percentage again applies to the running sum.
        if (m_tables.transport(l.tableCode))
            add(walk, calculation::CostClass::Transport,
                calculation::transportValues(l.price, l.percentage, l.distance, one(n), one(walk.runningSum()))
                    .value[0]);
        return true;
    }
    return true; // a line of no known type adds nothing
}

std::optional<ApprovalResult> ApprovalCalculator::calculate(const ApprovalQuote& quote, const ApprovalInput& input)
{
    // The checks run in this order, and only the first one that fails is reported. Nothing has
    // been priced yet at this point.
    if (input.quantity <= 0) {
        m_messages.fail(QStringLiteral("É obrigatório inserir a Qtd. aprovada ..."));
        return std::nullopt;
    }
    if (input.price <= 0) {
        m_messages.fail(QStringLiteral("Insira o preço por Favor ..."));
        return std::nullopt;
    }
    if (!quote.parametersFound) {
        m_messages.fail(QStringLiteral("PARÂMETROS GERAIS DE ORÇAMENTOS INEXISTENTES !!!"));
        return std::nullopt;
    }
    Walk walk;
    walk.quote = quote.number;
    walk.input = input;
    // The try covers the whole walk, so a Fixed4Error in any line amount or total is reported
    // once, by the handler at the end.
    try {
        for (const ApprovalSubQuote& s : quote.subQuotes) {
            // Each sub-quote starts a fresh running sum, so percentage lines never take a share of
            // another sub-quote's costs.
            walk.running = {};
            int passes = 0;
            // Passes come from the first line whose machine is a printing machine, and only when
            // the sub-quote has colours. With no colours or no such line, the sheet count uses 0
            // passes.
            if (s.colours != 0) {
                const auto printing = std::find_if(s.lines.begin(), s.lines.end(), [this](const ApprovalLine& l) {
                    const calculation::MachineRow* m = isTableType(l.tableType, calculation::TableType::Machine)
                                                           ? m_tables.machine(l.tableCode)
                                                           : nullptr;
                    return m && isMachineType(m->machineType, calculation::MachineType::Printing);
                });
                if (printing != s.lines.end())
                    passes = printing->passes;
            }
            if (!sheetCount(walk, s, passes))
                return std::nullopt;
            // Cleared so that a sub-quote's first glue line does not look at the last line of the
            // sub-quote before it.
            walk.previous = nullptr;
            for (const ApprovalLine& l : s.lines) {
                if (!evaluate(walk, s, l, 0))
                    return std::nullopt;
                const std::optional<calculation::TableType> type = calculation::tableTypeFromCode(l.tableType);
                // Format 1 is priced as well only when a second sheet length is set and the line's
                // type prices both formats. A code that maps to no TableType is priced at format 0
                // only.
                if (s.formatLength[1] != 0.0 && type && calculation::usesBothSheetFormats(*type)
                    && !evaluate(walk, s, l, 1))
                    return std::nullopt;
                // Points into the quote's own line vector, which stays unchanged for the whole
                // run.
                walk.previous = &l;
            }
        }
        ApprovalResult r;
        Fixed4 base;
        for (std::size_t i = 0; i < r.classTotals.size(); ++i) {
            // Each total is rounded once more and then summed through Fixed4 into the cost base,
            // so B is the sum of the seven rounded figures.
            r.classTotals[i] = calculation::roundMoney(walk.totals[i].toDouble(), m_moneyDecimals);
            base += Fixed4::fromDouble(r.classTotals[i]);
        }
        r.costBase = base.toDouble();
        r.saleValue = calculation::roundMoney(input.quantity * input.price, m_moneyDecimals);
        // Each commission at the price typed, on the sale or on the cost base,
        // not rounded: the margin is what the sale leaves of them.
        const std::array<double*, 2> commissions = {&r.commission1, &r.commission2};
        // With incidence "P", a 5 percent commission on a sale of 2000 is 100. Otherwise it is 5
        // percent of the cost base, taking the base's Fixed4 raw value divided back by 10000. A
        // commission rate of 0 is skipped and its amount stays 0.
        for (std::size_t k = 0; k < 2; ++k)
            if (quote.commission[k] != 0.0)
                *commissions[k] = quote.incidence[k] == QLatin1String("P")
                                      ? quote.commission[k] * r.saleValue / 100.0
                                      : quote.commission[k] * static_cast<double>(base.raw()) / 100.0 / 10000.0;
        const auto total = [&r](calculation::CostClass c) { return r.classTotal(c); };
        // Transport is kept out of C and counted in K with the commissions instead.
        r.costs = total(calculation::CostClass::Machines) + total(calculation::CostClass::Packaging)
                  + total(calculation::CostClass::RawMaterial) + total(calculation::CostClass::Labour)
                  + total(calculation::CostClass::Subsidiary) + total(calculation::CostClass::Subcontract);
        r.commercialCosts = total(calculation::CostClass::Transport) + r.commission1 + r.commission2;
        // The percentage of the margin as worked out, each figure then rounded
        // on its own: taken from the margin already rounded to the cent, a
        // percentage a hair over a half-hundredth would drop to the one below.
        // Nothing sold leaves the margin at nothing rather than a division by 0.
        if (input.quantity > 0 && r.saleValue > 0) {
            // A sale of 2000, with K at 150 and C at 1450, leaves a margin of 400, which is 20
            // percent.
            const double margin = r.saleValue - (r.commercialCosts + r.costs);
            r.marginValue = calculation::roundMoney(margin, m_moneyDecimals);
            r.marginPercent = kv::text::roundDecimal(margin * 100.0 / r.saleValue, 2);
        }
        return r;
    } catch (const kv::text::Fixed4Error&) {
        m_messages.fail(
            QStringLiteral("Erro Grave, valores do Orçamento nº %1 fora dos limites de cálculo !!!").arg(quote.number));
        return std::nullopt;
    }
}

} // namespace kv::quotes::approval
