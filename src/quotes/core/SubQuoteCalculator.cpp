/*
 * Prices a sub-quote's ORCDET lines and keeps its ORCMAS row's totals in step. It either creates
 * lines from procedure entries (createLines) or prices stored lines again (recalculate,
 * calculateEnteredLine). Each run starts with begin(), which loads the row's quantities, sheet
 * formats and boards into m_ctx. Each line is started in m_ctx.line, priced from the cost tables
 * by machineLine, materialLine or transportLine, and passed to writeLine, which rounds and stores
 * it and adds it into the row. m_ctx.stage tracks whether sheet counts and boards are done, and
 * m_ctx.formatPass tracks which sheet format is being priced.
 */
#include "quotes/core/SubQuoteCalculator.h"

#include "platform/text/Fixed4.h"

#include "calculation/Amounts.h"
#include "calculation/LineFormulas.h"
#include "calculation/MachineFormulas.h"
#include "calculation/SheetCount.h"

#include "platform/text/NumberText.h"

#include <algorithm>

namespace kv::quotes {

namespace {

int asInt(qint64 v) { return static_cast<int>(v); }

// The sub-quote's value so far per quantity (what percentage lines take a share of).
calculation::Triple runningValues(const QuoteRow& row)
{
    calculation::Triple running{};
    for (int n = 1; n <= 3; ++n)
        running[static_cast<std::size_t>(n - 1)] = row.number(quantityColumn("VALORORC", n));
    return running;
}

// Values of a line that is not a machine: no passes, factor or make-ready.
void setLineValues(calculation::CostLine& l, const calculation::Triple& value, const calculation::Triple& consumption)
{
    l.value = value;
    l.consumption = consumption;
    // Cleared so that passes copied from a stored line at recalculation do not stay on a line that
    // is not a machine.
    l.passes = 0;
    l.factor = 0;
    l.makeReady = 0;
    l.makeReadyHm = 0;
}

// True only after the first pass, and only with a second format that has a length and a known
// table type priced on both formats.
bool needsSecondPass(int tableType, int pass, double secondFormatLength)
{
    const std::optional<calculation::TableType> type = calculation::tableTypeFromCode(tableType);
    return pass == 1 && secondFormatLength != 0.0 && type && calculation::usesBothSheetFormats(*type);
}

} // namespace

SubQuoteCalculator::SubQuoteCalculator(const calculation::CostTables& tables, notify::MessageSink& messages,
                                       int priceDecimals)
    : m_tables(tables), m_messages(messages), m_priceDecimals(priceDecimals)
{
}

// Location text for messages, for example "Orçamento nº 1520/0, linha 3" for line DETAIL 3 of
// sub-quote 0.
QString SubQuoteCalculator::where() const
{
    return QStringLiteral("Orçamento nº %1/%2, linha %3")
        .arg(m_ctx.quoteNumber)
        .arg(m_ctx.subQuote)
        .arg(m_ctx.line.detail);
}

// Resets the whole context and m_recalcIndex, so nothing of a previous sub-quote or line carries
// into this run.
bool SubQuoteCalculator::begin(const SubQuote& sq)
{
    const QuoteRow& r = sq.row;
    m_ctx = calculation::CalculationContext{};
    m_recalcIndex = -1;
    m_ctx.quoteNumber = r.quoteNumber();
    m_ctx.subQuote = r.subQuote();
    m_ctx.priceDecimals = m_priceDecimals;
    for (int n = 1; n <= 3; ++n)
        m_ctx.quantities[static_cast<std::size_t>(n - 1)] = r.quantity(n);
    m_ctx.unit = r.text("UNIDADE").trimmed();
    m_ctx.unitsPerSheet = asInt(r.integer("UNDPLANO"));
    m_ctx.formatLength[0] = r.number("PLNCOMPRIM1");
    m_ctx.formatWidth[0] = r.number("PLNLARGURA1");
    m_ctx.formatLength[1] = r.number("PLNCOMPRIM2");
    m_ctx.formatWidth[1] = r.number("PLNLARGURA2");
    m_ctx.colours = asInt(r.integer("NROCORES"));
    m_ctx.boards[0] = asInt(r.integer("CARTOLINA"));
    m_ctx.boards[1] = asInt(r.integer("MICROCANAL"));
    m_ctx.boards[2] = asInt(r.integer("PLACA"));
    m_ctx.normalFinishing = r.text("ACABNORMAL").trimmed();
    m_ctx.embossed = r.text("RELEVO").trimmed() == QLatin1String("S");
    m_ctx.glueKind = asInt(r.integer("C_COLTIPO"));
    m_ctx.printedSurface = r.number("SUPERFIMPR");
    m_ctx.windowWeight = r.number("PESOJANELAS");
    // The sheet counts start equal to the quantities until computeSheets replaces them.
    m_ctx.sheets = m_ctx.quantities;
    // A row with fewer than 1 unit per sheet stops the run before any line is priced.
    if (m_ctx.unitsPerSheet < 1) {
        m_messages.fail(QStringLiteral("Erro Grave, Unidades por Plano Inválidas (%1) no Orçamento nº %2/%3 !!!")
                            .arg(m_ctx.unitsPerSheet)
                            .arg(m_ctx.quoteNumber)
                            .arg(m_ctx.subQuote));
        return false;
    }
    return true;
}

// Fills m_ctx.sheets for the row's quantities from the waste bands, the row's job figures and the
// given printing passes (0 when no printing machine applies).
void SubQuoteCalculator::computeSheets(int passes)
{
    calculation::SheetJob job;
    job.unit = m_ctx.unit;
    job.unitsPerSheet = m_ctx.unitsPerSheet;
    job.colours = m_ctx.colours;
    job.normalFinishing = m_ctx.normalFinishing;
    job.passes = passes;
    computeSheetCounts(m_tables.wasteBands, job, m_ctx.quantities, m_ctx.sheets);
}

// Starts m_ctx.line afresh with only its keys and designation. The rate is cleared so a glue or
// material rate from the previous line cannot carry over, and callers that need a rate set it
// after this call.
void SubQuoteCalculator::startLine(int tableType, int tableCode, const QString& designation, int detail, bool create)
{
    calculation::CostLine l;
    l.quoteNumber = m_ctx.quoteNumber;
    l.subQuote = m_ctx.subQuote;
    l.detail = detail;
    l.tableType = tableType;
    l.tableCode = tableCode;
    l.designation = designation;
    m_ctx.line = l;
    m_ctx.rate = 0;
    m_ctx.createMode = create;
}

// Lines and row totals written into sq before the overflow stay there. The false return tells the
// caller the sub-quote is not priced.
bool SubQuoteCalculator::overflowStops(const kv::text::Fixed4Error& error)
{
    // Huge values in a cost table: the calculation stops with what to look
    // at, as for any other impossible value, instead of ending the program.
    const auto type = calculation::tableTypeFromCode(m_ctx.line.tableType);
    const QString table = type ? calculation::tableName(*type) : QString::number(m_ctx.line.tableType);
    m_messages.error(QStringLiteral("Erro Grave, %1 na tabela %2, código %3 (Orçamento nº %4/%5, linha %6) !!!")
                         .arg(error.text(), table)
                         .arg(m_ctx.line.tableCode)
                         .arg(m_ctx.quoteNumber)
                         .arg(m_ctx.subQuote)
                         .arg(m_ctx.line.detail));
    m_recalcIndex = -1;
    return false;
}

// Each entry point runs its worker inside a catch of Fixed4Error, so an out-of-range amount ends
// the calculation with a message.
bool SubQuoteCalculator::createLines(SubQuote& sq, const std::vector<ProcedureLine>& procedureLines)
{
    try {
        return createLinesOf(sq, procedureLines);
    } catch (const kv::text::Fixed4Error& error) {
        return overflowStops(error);
    }
}

bool SubQuoteCalculator::recalculate(SubQuote& sq)
{
    try {
        return recalculateLines(sq);
    } catch (const kv::text::Fixed4Error& error) {
        return overflowStops(error);
    }
}

bool SubQuoteCalculator::createLinesOf(SubQuote& sq, const std::vector<ProcedureLine>& procedureLines)
{
    if (!begin(sq))
        return false;
    m_ctx.stage = calculation::CalculationStage::Started;
    for (const ProcedureLine& pl : procedureLines) {
        // Each procedure entry gets the next DETAIL after every line so far, including glue and
        // board lines added by the entry before it.
        startLine(pl.tableType, pl.tableCode, pl.designation, sq.lastDetail() + 1, true);
        for (int pass = 1; pass <= 2; ++pass) {
            m_ctx.formatPass = pass;
            m_ctx.sheetArea = m_ctx.formatArea(pass);
            m_ctx.line.grade = 0;
            m_ctx.line.makeReadyChoice = 0;
            // A machine's grade and make-ready choice come from the row column pair at its type
            // code's offset from the printing type's code. A missing machine, or one of unknown
            // type, keeps 0 for both.
            if (isTableType(pl.tableType, calculation::TableType::Machine)) {
                if (const calculation::MachineRow* m = m_tables.machine(pl.tableCode)) {
                    static const char* const columns[4][2] = {{"PRDHORAIMP", "ACERTOIMP"},
                                                              {"PRDHORACV", "ACERTOCV"},
                                                              {"PRDHORACOL", "ACERTOCOL"},
                                                              {"PRDHORAC_COL", "ACERTOC_COL"}};
                    if (calculation::machineTypeFromCode(m->machineType)) {
                        const auto& c = columns[m->machineType - typeCode(calculation::MachineType::Printing)];
                        m_ctx.line.grade = asInt(sq.row.integer(QString::fromLatin1(c[0])));
                        m_ctx.line.makeReadyChoice = asInt(sq.row.integer(QString::fromLatin1(c[1])));
                    }
                }
                machineLine(sq);
            }
            // Cleared each pass, so only a finish created from its table row brings a percentage.
            m_ctx.line.percentage = 0;
            if (calculation::isMaterialType(pl.tableType))
                materialLine(sq, pl.tableType);
            // The second pass prices the same line on the second format, and writeLine adds it
            // onto the first; otherwise the loop ends after one pass.
            if (!needsSecondPass(pl.tableType, pass, m_ctx.formatLength[1]))
                break;
        }
        // Transport is priced once, after the passes, on the sheet counts and running values
        // reached so far.
        if (isTableType(pl.tableType, calculation::TableType::Transport))
            transportLine(sq);
    }
    // A stage still at Started means no printing machine computed the sheets and added the boards,
    // so the boards come here, after every procedure line.
    if (m_ctx.stage == calculation::CalculationStage::Started)
        boardLinesAfterProcedures(sq);
    return true;
}

void SubQuoteCalculator::boardLinesAfterProcedures(SubQuote& sq)
{
    int details[3] = {0, 0, 0};
    for (int pass = 1; pass <= 2; ++pass) {
        m_ctx.formatPass = pass;
        m_ctx.sheetArea = m_ctx.formatArea(pass);
        // A format with no area ends the loop: there are no board lines when the first format has
        // none, and no second-format additions when the second has none.
        if (m_ctx.sheetArea == 0.0)
            return;
        // No printing machine ran: the counts carry no printing waste.
        computeSheets(0);
        for (int b = 0; b < 3; ++b) {
            if (m_ctx.boards[b] == 0)
                continue;
            // In pass 2, formatPass is 2, so writeLine sends the board to writeSecondPass, which
            // finds the line by this DETAIL, the board type and the board code.
            const int detail = pass == 1 ? sq.lastDetail() + 1 : details[b];
            details[b] = detail;
            startLine(typeCode(calculation::TableType::Board), m_ctx.boards[b], QString(), detail, true);
            boardLine(sq);
        }
    }
}

// Returns the passes of the last printing-machine line in vector order, or 0 when there is none.
// Lines whose machine is not in the tables are skipped.
int SubQuoteCalculator::lastPrintingPasses(const SubQuote& sq) const
{
    int passes = 0;
    for (const calculation::CostLine& l : sq.lines) {
        if (!isTableType(l.tableType, calculation::TableType::Machine))
            continue;
        const calculation::MachineRow* m = m_tables.machine(l.tableCode);
        if (m && isMachineType(m->machineType, calculation::MachineType::Printing))
            passes = l.passes;
    }
    return passes;
}

bool SubQuoteCalculator::recalculateLines(SubQuote& sq)
{
    if (!begin(sq))
        return false;
    QuoteRow& row = sq.row;
    // The row's totals are cleared because every line written below adds its value onto them.
    for (int n = 1; n <= 3; ++n) {
        for (calculation::CostClass c : calculation::kCostClasses)
            row.set(calculation::classTotalColumn(c, n), 0.0);
        row.set(quantityColumn("VALORORC", n), 0.0);
        row.set(quantityColumn("VALORCLI", n), 0.0);
    }
    row.set("ENCNRO", 0);
    row.set("APROVADO", QStringLiteral("N"));
    row.set("MANUAL_AUTO", QStringLiteral("M"));
    // Starting at BoardsAdded means no board lines are added again, and each printing-machine line
    // recounts the sheets with its stored passes.
    m_ctx.stage = calculation::CalculationStage::BoardsAdded;

    // A stable sort keeps lines that share a DETAIL in their stored order. It also fixes the order
    // in which percentage lines see the running values.
    std::stable_sort(
        sq.lines.begin(), sq.lines.end(),
        [](const calculation::CostLine& a, const calculation::CostLine& b) { return a.detail < b.detail; });
    // The counts always follow the quantities now on the row (they may have
    // changed since the lines were last priced), with the passes of the last
    // printing machine line, as the previous calculation left them.
    m_ctx.sheets = {0, 0, 0};
    computeSheets(lastPrintingPasses(sq));

    // Each line is written over its own index. The optional status callback gets the quote number
    // and the line's designation, then an empty text when done.
    for (std::size_t i = 0; i < sq.lines.size(); ++i) {
        if (m_status)
            m_status(QStringLiteral("orçamento nº ") + QString::number(m_ctx.quoteNumber) + sq.lines[i].designation);
        recalculateLineAt(sq, static_cast<int>(i));
    }
    if (m_status)
        m_status(QString());
    m_recalcIndex = -1;
    return true;
}

// One stored line priced again with its own price, percentage, kilometres
// and machine choices, and written over itself.
void SubQuoteCalculator::recalculateLineAt(SubQuote& sq, int index)
{
    // A copy, because the first pass writes the new line over this index while pass 2 still needs
    // the stored grade, make-ready choice and passes.
    const calculation::CostLine stored = sq.lines[static_cast<std::size_t>(index)];
    // Tells writeFirstPass to overwrite this index instead of appending.
    m_recalcIndex = index;
    startLine(stored.tableType, stored.tableCode, stored.designation, stored.detail, false);
    m_ctx.line.price = stored.price;
    m_ctx.line.percentage = stored.percentage;
    m_ctx.line.kilometres = stored.kilometres;
    m_ctx.line.plannedTime = stored.plannedTime;
    // The glue a machine lays keeps the machine's rate, as when it was made.
    if (index > 0 && isTableType(stored.tableType, calculation::TableType::Glue)) {
        const calculation::CostLine& previous = sq.lines[static_cast<std::size_t>(index - 1)];
        // Without such a machine, the rate stays 0 and materialLine prices the glue at its own
        // grammage.
        if (const calculation::MachineRow* machine =
                calculation::gluingMachineOf(m_tables, previous.tableType, previous.tableCode, stored.tableCode))
            m_ctx.rate = calculation::machineGlueRate(*machine, m_ctx.glueKind);
    }
    for (int pass = 1; pass <= 2; ++pass) {
        m_ctx.formatPass = pass;
        m_ctx.sheetArea = m_ctx.formatArea(pass);
        // Reset on each pass, so every printing-machine line moves BoardsAdded to SheetsRecomputed
        // and recounts the sheets with its own passes. The lines after it are priced on those
        // counts.
        m_ctx.stage = calculation::CalculationStage::BoardsAdded;
        m_ctx.line.grade = stored.grade;
        m_ctx.line.makeReadyChoice = stored.makeReadyChoice;
        m_ctx.line.passes = stored.passes;
        if (isTableType(stored.tableType, calculation::TableType::Machine))
            machineLine(sq);
        else if (stored.tableType >= 2 && stored.tableType <= 11)
            materialLine(sq, stored.tableType);
        if (!needsSecondPass(stored.tableType, pass, m_ctx.formatLength[1]))
            break;
    }
    if (isTableType(stored.tableType, calculation::TableType::Transport))
        transportLine(sq);
    // Left at 1, so the next line or run starts on the first format.
    m_ctx.formatPass = 1;
}

bool SubQuoteCalculator::calculateEnteredLine(SubQuote& sq, int index)
{
    try {
        // An index outside sq.lines, or a row that begin() rejects, is refused before any sheet
        // count is worked out.
        if (index < 0 || index >= static_cast<int>(sq.lines.size()) || !begin(sq))
            return false;
        // The counts the sub-quote's last calculation left on its row; a row
        // never calculated gets them from its quantities.
        if (sq.row.number(QStringLiteral("NPLANOS1")) != 0.0) {
            for (int n = 1; n <= 3; ++n)
                m_ctx.sheets[static_cast<std::size_t>(n - 1)] = sq.row.number(quantityColumn("NPLANOS", n));
        } else {
            m_ctx.sheets = {0, 0, 0};
            computeSheets(lastPrintingPasses(sq));
        }
        // writeLine counts every line it stores. A machine that fails its production-factor check
        // also leaves the count unchanged.
        const int before = m_linesWritten;
        recalculateLineAt(sq, index);
        m_recalcIndex = -1;
        // A line whose table row is gone was refused with its message.
        return m_linesWritten > before;
    } catch (const kv::text::Fixed4Error& error) {
        return overflowStops(error);
    }
}

bool SubQuoteCalculator::machineCheck(const calculation::MachineRow& m)
{
    // A factor of 0 for the line's grade refuses the line with its location, and nothing is
    // written.
    if (productionFactor(m, m_ctx.line.grade) == 0.0) {
        m_messages.fail(QStringLiteral("Erro Grave, Máquina %1 sem Factor de Produção para o grau %2 (%3) !!!")
                            .arg(m.code)
                            .arg(m_ctx.line.grade)
                            .arg(where()));
        return false;
    }
    return true;
}

void SubQuoteCalculator::machineLine(SubQuote& sq)
{
    calculation::CostLine& l = m_ctx.line;
    const calculation::MachineRow* m = m_tables.machine(l.tableCode);
    // An unknown machine code writes no line and brings no glue or boards.
    if (!m) {
        m_messages.fail(QStringLiteral("Erro Grave, Código da Máquina Inexistente --> %1").arg(l.tableCode));
        return;
    }
    l.designation = m->designation;
    l.costClass = costClassCode(calculation::CostClass::Machines);
    // The values are priced at the machine's current rate per hour, so the
    // line shows that rate, never a price it was not calculated with.
    l.price = m->costPerHour;
    // Cleared so that a machine of unknown type is still written with zero values, and a
    // recalculated line keeps none of its stored figures.
    l.value = {};
    l.consumption = {};
    l.percentage = 0;
    l.makeReady = 0;
    l.factor = 0;
    // A new line starts at one pass; a recalculated line keeps the passes copied from its stored
    // line.
    if (m_ctx.createMode)
        l.passes = 1;

    if (calculation::machineTypeFromCode(m->machineType)) {
        const bool printing = isMachineType(m->machineType, calculation::MachineType::Printing);
        if (printing && m_ctx.createMode) {
            // The passes follow from the row's colour count and the machine's colours per pass.
            // With no result, the line stops unwritten.
            const auto passes = calculation::printingPasses(m_ctx.colours, m->coloursPerPass);
            if (!passes) {
                m_messages.fail(QStringLiteral("Erro Grave, Máquina %1 sem Nº de Côres por passagem (%2) !!!")
                                    .arg(m->code)
                                    .arg(where()));
                return;
            }
            l.passes = *passes;
        }
        if (!machineCheck(*m))
            return;
        if (printing) {
            // From BoardsAdded, the counts are recomputed with this machine's passes. This happens
            // for each printing line on recalculation, and for the next printing machine after the
            // boards in a creation. From Started, the first printing machine of a creation
            // computes them.
            if (m_ctx.stage == calculation::CalculationStage::BoardsAdded) {
                computeSheets(l.passes);
                m_ctx.stage = calculation::CalculationStage::SheetsRecomputed;
            }
            if (m_ctx.stage == calculation::CalculationStage::Started) {
                computeSheets(l.passes);
                m_ctx.stage = calculation::CalculationStage::SheetsComputed;
            }
        }
        calculation::MachineJob job;
        job.grade = l.grade;
        job.makeReadyChoice = l.makeReadyChoice;
        job.passes = l.passes;
        job.sheets = m_ctx.sheets;
        job.quantities = m_ctx.quantities;
        job.unit = m_ctx.unit;
        job.embossed = m_ctx.embossed;
        const calculation::MachineValues v = machineValues(*m, job);
        l.value = v.value;
        l.factor = v.factor;
        l.makeReady = v.makeReady;
    }
    l.makeReadyHm = calculation::makeReadyHoursMinutes(l.makeReady);
    writeLine(sq);

    // Only a creation adds the lines a machine brings; a recalculation prices those lines where
    // they are stored.
    if (!m_ctx.createMode)
        return;
    // A non-printing machine with a glue code adds a glue line. Its rate is set from the machine's
    // glue rate for the row's glue kind after startLine cleared it.
    if (!isMachineType(m->machineType, calculation::MachineType::Printing) && m->glueCode != 0) {
        startLine(typeCode(calculation::TableType::Glue), m->glueCode, QString(), sq.lastDetail() + 1, true);
        m_ctx.rate = calculation::machineGlueRate(*m, m_ctx.glueKind);
        materialLine(sq, typeCode(calculation::TableType::Glue));
    }
    // Boards follow only the printing machine that computed the sheets. The stage then moves to
    // BoardsAdded, so no later machine adds them again.
    if (isMachineType(m->machineType, calculation::MachineType::Printing)
        && m_ctx.stage == calculation::CalculationStage::SheetsComputed) {
        for (int board : m_ctx.boards) {
            if (board == 0)
                continue;
            startLine(typeCode(calculation::TableType::Board), board, QString(), sq.lastDetail() + 1, true);
            boardLine(sq);
        }
        m_ctx.stage = calculation::CalculationStage::BoardsAdded;
    }
}

void SubQuoteCalculator::boardLine(SubQuote& sq) { materialLine(sq, typeCode(calculation::TableType::Board)); }

// Finds the table row for the line's type, names the line and sets its cost class, then prices it
// on the current sheet area and counts and writes it. A missing row fails with its message and
// writes nothing.
void SubQuoteCalculator::materialLine(SubQuote& sq, int tableType)
{
    calculation::CostLine& l = m_ctx.line;
    const bool create = m_ctx.createMode;
    const double area = m_ctx.sheetArea;
    const calculation::Triple& sheets = m_ctx.sheets;
    const calculation::Triple& qty = m_ctx.quantities;
    // Read from the row now, so a finish takes its share of the lines already written, not of
    // lines after it.
    const calculation::Triple running = runningValues(sq.row);

    auto missing = [this](const QString& text) { m_messages.fail(text); };
    // On recalculation the stored price is kept; designation and cost class always follow the
    // table row.
    auto found = [&l, create](const QString& designation, calculation::CostClass costClass, double price) {
        l.designation = designation;
        l.costClass = costClassCode(costClass);
        if (create)
            l.price = price;
    };
    // The rate is the grammage over 1000: a grammage of 300 gives a rate of 0.3.
    auto material = [&](const calculation::MaterialRow* row,
                        const QString& message) -> const calculation::MaterialRow* {
        if (!row) {
            missing(message);
            return nullptr;
        }
        found(row->designation, calculation::CostClass::RawMaterial, row->price);
        m_ctx.rate = row->grammage / 1000.0;
        return row;
    };

    calculation::LineValues v;
    switch (static_cast<calculation::TableType>(tableType)) {
    case calculation::TableType::Board: {
        const calculation::BoardRow* b = m_tables.board(l.tableCode);
        if (!b)
            return missing(QStringLiteral("Erro Grave, Tipo de Papel Inexistente !!!"));
        found(b->designation, calculation::CostClass::RawMaterial, b->price);
        m_ctx.rate = b->grammage / 1000.0;
        v = calculation::boardValues(b->calculation, m_ctx.rate, l.price, area, sheets);
        break;
    }
    case calculation::TableType::Ink:
        if (!material(m_tables.ink(l.tableCode), QStringLiteral("Erro Grave, Referência da Tinta Inexistente !!!")))
            return;
        v = calculation::inkValues(m_ctx.printedSurface, m_ctx.rate, l.price, area, sheets);
        break;
    case calculation::TableType::Varnish:
        if (!material(m_tables.varnish(l.tableCode),
                      QStringLiteral("Erro Grave, Referência do Verniz Inexistente !!!")))
            return;
        v = calculation::areaWeightValues(m_ctx.rate, l.price, area, sheets);
        break;
    case calculation::TableType::LaminatingFilm:
        if (!material(m_tables.film(l.tableCode), QStringLiteral("Erro Grave, Referência do Filme Inexistente !!!")))
            return;
        v = calculation::areaWeightValues(m_ctx.rate, l.price, area, sheets);
        break;
    case calculation::TableType::WindowPvc:
        if (!material(m_tables.pvc(l.tableCode), QStringLiteral("Erro Grave, Referência do PVC Inexistente !!!")))
            return;
        v = calculation::pvcValues(m_ctx.windowWeight, l.price, qty);
        break;
    case calculation::TableType::Glue: {
        const calculation::GlueRow* g = m_tables.glue(l.tableCode);
        if (!g)
            return missing(QStringLiteral("Erro Grave, Referência de Cola Inexistente !!!"));
        found(g->designation, calculation::CostClass::RawMaterial, g->price);
        // A rate already set from a gluing machine wins over the glue's own grammage.
        if (m_ctx.rate == 0.0)
            m_ctx.rate = g->grammage / 1000.0;
        v = glueValues(*g, m_ctx.rate, l.price, area, sheets, qty, m_ctx.unit);
        break;
    }
    case calculation::TableType::Finish: {
        const calculation::FinishRow* f = m_tables.finish(l.tableCode);
        if (!f)
            return missing(QStringLiteral("Erro Grave, Referência do Acabamento Inexistente !!!"));
        found(f->designation, calculation::finishCostClass(f->costType), f->fixedCost);
        // The table's percentage is taken only when the line is created; a recalculation keeps the
        // stored one.
        if (create)
            l.percentage = f->percentage;
        v = finishValues(*f, l.price, l.percentage, qty, m_ctx.unit, running);
        break;
    }
    case calculation::TableType::CuttingOperation: {
        const calculation::CuttingRow* c = m_tables.cutting(l.tableCode);
        if (!c)
            return missing(QStringLiteral("Erro Grave, codigo - Oper.Corte - Inexistente !!!"));
        found(c->designation, calculation::CostClass::Machines, c->cost);
        v = cuttingValues(*c, l.price, sheets);
        break;
    }
    case calculation::TableType::FixedCost: {
        const calculation::FixedCostRow* f = m_tables.fixedCost(l.tableCode);
        if (!f)
            return missing(QStringLiteral("Erro Grave, Custo Fixo Inexistente !!!"));
        found(f->designation, fixedCostClass(*f), f->price);
        v = calculation::fixedCostValues(l.price, sheets);
        break;
    }
    case calculation::TableType::Subcontract: {
        const calculation::SubcontractRow* s = m_tables.subcontract(l.tableCode);
        if (!s)
            return missing(QStringLiteral("Erro Grave, Serviço de subcontratação Inexistente !!!"));
        found(s->designation, calculation::CostClass::Subcontract, s->price);
        m_ctx.rate = s->gramsPerM2 / 1000.0;
        bool unknownUnit = false;
        v = subcontractValues(*s, l.price, area, sheets, qty, m_ctx.unit, unknownUnit);
        // The line is still written, and the user is told its designation and the price it is
        // charged at.
        if (unknownUnit) {
            m_messages.information(QStringLiteral("Não foi definida Unidade de cálculo para subcontrato ")
                                   + l.designation);
            m_messages.information(QStringLiteral("Vai ser atribuído o custo : ") + kv::text::plain(l.price));
        }
        break;
    }
    // A type not listed writes nothing.
    default: return;
    }
    setLineValues(l, v.value, v.consumption);
    writeLine(sq);
}

void SubQuoteCalculator::transportLine(SubQuote& sq)
{
    calculation::CostLine& l = m_ctx.line;
    m_ctx.rate = 0;
    const calculation::TransportRow* t = m_tables.transport(l.tableCode);
    // A transport code missing from the tables writes no line and gives no message.
    if (!t)
        return;
    // Kilometres come only from the line itself, which holds the stored value on recalculation.
    if (m_ctx.createMode) {
        l.price = t->costPerKm;
        l.percentage = t->percentage;
    }
    l.designation = QStringLiteral("Custo de Transporte");
    l.costClass = costClassCode(calculation::CostClass::Transport);
    const calculation::LineValues v =
        calculation::transportValues(l.price, l.percentage, l.kilometres, m_ctx.sheets, runningValues(sq.row));
    setLineValues(l, v.value, {});
    // Forced to 1 so writeLine stores the line instead of adding it onto a second-format line.
    m_ctx.formatPass = 1;
    writeLine(sq);
}

void SubQuoteCalculator::writeLine(SubQuote& sq)
{
    // Counted first, for calculateEnteredLine. Then the price and values are rounded to the price
    // decimals, the consumptions by roundConsumption, and the designation is cut to its stored
    // size.
    ++m_linesWritten;
    calculation::CostLine& l = m_ctx.line;
    l.price = calculation::roundMoney(l.price, m_priceDecimals);
    for (std::size_t n = 0; n < 3; ++n) {
        l.value[n] = calculation::roundMoney(l.value[n], m_priceDecimals);
        l.consumption[n] = calculation::roundConsumption(l.consumption[n]);
    }
    l.designation.truncate(calculation::CostLine::kDesignationSize);
    // Every stored amount is summed in the fixed point later; one beyond its
    // range is refused here, while the line that holds it is still known.
    (void)kv::text::Fixed4::fromDouble(l.price);
    for (std::size_t n = 0; n < 3; ++n) {
        (void)kv::text::Fixed4::fromDouble(l.value[n]);
        (void)kv::text::Fixed4::fromDouble(l.consumption[n]);
    }
    if (m_ctx.formatPass == 2)
        writeSecondPass(sq);
    else
        writeFirstPass(sq);
}

void SubQuoteCalculator::writeFirstPass(SubQuote& sq)
{
    const calculation::CostLine& l = m_ctx.line;
    // A creation always appends; a recalculation overwrites m_recalcIndex and appends only when no
    // index is set.
    int index = m_ctx.createMode ? -1 : m_recalcIndex;
    if (index < 0) {
        sq.lines.push_back(l);
        index = static_cast<int>(sq.lines.size()) - 1;
    }
    calculation::CostLine& target = sq.lines[static_cast<std::size_t>(index)];
    // Planned time and kilometres belong to the stored line, so a recalculation keeps them over
    // the priced copy.
    const QVariant plannedTime = target.plannedTime;
    const double kilometres = target.kilometres;
    target = l;
    if (!m_ctx.createMode) {
        target.plannedTime = plannedTime;
        target.kilometres = kilometres;
    }
    addToRow(sq);
    QuoteRow& row = sq.row;
    // The unit cost follows the running value after each line, so the row shows the unit cost of
    // the lines written so far.
    for (int n = 1; n <= 3; ++n) {
        const double value = row.number(quantityColumn("VALORORC", n));
        const double price =
            n > 1 && value == 0.0 ? 0.0 : calculation::unitPrice(value, row.quantity(n), m_priceDecimals);
        row.set(quantityColumn("PRECOORC", n), price);
    }
}

void SubQuoteCalculator::writeSecondPass(SubQuote& sq)
{
    const calculation::CostLine& l = m_ctx.line;
    // The second format's part is added onto the line the first pass wrote. If that line is not
    // found, the part is reported and neither the line nor the row changes.
    const int index = sq.find(l.detail, l.tableType, l.tableCode);
    if (index < 0) {
        m_messages.fail(QStringLiteral("Erro cálculo de 2º Plano :%1 %2").arg(l.tableType).arg(l.tableCode));
        return;
    }
    calculation::CostLine& target = sq.lines[static_cast<std::size_t>(index)];
    target.costClass = l.costClass;
    target.designation = l.designation;
    target.percentage = l.percentage;
    target.price = l.price;
    // Values and consumptions add: 40.00 on the first format and 25.50 on the second give 65.50.
    // Passes and make-ready add too, while the factor becomes the second format's.
    for (std::size_t n = 0; n < 3; ++n) {
        target.value[n] = calculation::addExact(target.value[n], l.value[n]);
        target.consumption[n] = calculation::addExact(target.consumption[n], l.consumption[n]);
    }
    target.passes += l.passes;
    target.factor = l.factor;
    target.makeReady += l.makeReady;
    // Only this part reaches the row, so the row's totals hold each format's part once.
    addToRow(sq);
}

void SubQuoteCalculator::addToRow(SubQuote& sq)
{
    const calculation::CostLine& l = m_ctx.line;
    QuoteRow& row = sq.row;
    // A line of class None adds to the value but to no class column.
    const calculation::CostClass costClass = calculation::costClassFromCode(l.costClass);
    for (int n = 1; n <= 3; ++n) {
        const double v = l.value[static_cast<std::size_t>(n - 1)];
        const QString valueColumn = quantityColumn("VALORORC", n);
        const double total = calculation::addExact(row.number(valueColumn), v);
        row.set(valueColumn, total);
        // The client value follows the cost value after each line.
        row.set(quantityColumn("VALORCLI", n), total);
        if (costClass != calculation::CostClass::None) {
            const QString column = calculation::classTotalColumn(costClass, n);
            row.set(column, calculation::addExact(row.number(column), v));
        }
        // The sheet counts in force are stored with every line, and calculateEnteredLine reads
        // them back from NPLANOS.
        row.set(quantityColumn("NPLANOS", n), m_ctx.sheets[static_cast<std::size_t>(n - 1)]);
    }
    // Any priced line clears the order number, awarded quantity, printed mark and approval.
    row.set("ENCNRO", 0);
    row.set("QTDADJUD", 0.0);
    row.set("PRINTE", QStringLiteral("N"));
    row.set("APROVADO", QStringLiteral("N"));
}

} // namespace kv::quotes
