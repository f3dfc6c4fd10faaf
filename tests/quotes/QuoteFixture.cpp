/*
 * Builds the in-memory fixtures that the quote calculation tests share. plantTables fills one
 * CostTables with machines, materials, finishes, fixed costs, a subcontract, a transport rate and
 * waste bands. plantQuoteRow builds a single quote row whose columns refer to those table codes.
 * procedureLine builds a one-field-at-a-time ProcedureLine that points at one table entry. The
 * functions share no state, so each call returns a fresh object that a test may change freely.
 */
#include "quotes/QuoteFixture.h"

namespace kv::quotes::test {

calculation::CostTables plantTables()
{
    // Every row below is stored under a key equal to its own code, so a lookup by the code a quote
    // or procedure line holds finds that row.
    calculation::CostTables t;
    calculation::MachineRow printer;
    printer.code = 1;
    printer.designation = QStringLiteral("Impressora 4 Cores");
    printer.machineType = 1;
    printer.coloursPerPass = 4;
    printer.costPerHour = 60;
    printer.productionUnit = QStringLiteral("U");
    // The factor, passMin and passMax arrays are indexed from 0. Only the listed slots are set
    // here, and the rest keep whatever MachineRow gives them by default.
    printer.factor[0] = 5000;
    printer.factor[1] = 4000;
    printer.factor[2] = 3000;
    printer.passMin[0] = 0.5;
    printer.passMin[1] = 0.8;
    printer.passMin[2] = 1.0;
    printer.passMin[3] = 1.2;
    printer.passMax[0] = 0.75;
    t.machines.emplace(1, printer);

    // The cutter sets just one factor and one dieMin, and has no coloursPerPass.
    calculation::MachineRow cutter;
    cutter.code = 2;
    cutter.designation = QStringLiteral("Corte e Vinco");
    cutter.machineType = 2;
    cutter.costPerHour = 50;
    cutter.productionUnit = QStringLiteral("U");
    cutter.factor[0] = 2000;
    cutter.dieMin[0] = 0.4;
    t.machines.emplace(2, cutter);

    // The gluer names glue code 1, which is added to t.glues below. It also sets a single
    // consumption plus three per-kind consumptions.
    calculation::MachineRow gluer;
    gluer.code = 3;
    gluer.designation = QStringLiteral("Coladora");
    gluer.machineType = 3;
    gluer.costPerHour = 40;
    gluer.productionUnit = QStringLiteral("U");
    gluer.factor[0] = 10000;
    gluer.sideSeamMin = 0.25;
    gluer.glueCode = 1;
    gluer.glueConsumption = 300;
    gluer.glueConsumptionByKind[0] = 100;
    gluer.glueConsumptionByKind[1] = 200;
    gluer.glueConsumptionByKind[2] = 400;
    t.machines.emplace(3, gluer);

    // These variants copy the whole printer and change one field each, so a test can reach an edge
    // case by changing only the machine code. Code 9 has a zero first factor, code 8 has zero
    // colours per pass, and code 6 has one colour per pass.
    calculation::MachineRow noFactor = printer;
    noFactor.code = 9;
    noFactor.factor[0] = 0;
    t.machines.emplace(9, noFactor);

    calculation::MachineRow noColours = printer;
    noColours.code = 8;
    noColours.coloursPerPass = 0;
    t.machines.emplace(8, noColours);

    calculation::MachineRow sixColours = printer;
    sixColours.code = 6;
    sixColours.coloursPerPass = 1;
    t.machines.emplace(6, sixColours);

    // Boards 1 and 2 differ in every positional field, including their last text field ("1"
    // against "2").
    t.boards.emplace(1, calculation::BoardRow{1, QStringLiteral("Cartolina 300g"), 300, 0.8, QStringLiteral("1")});
    t.boards.emplace(2, calculation::BoardRow{2, QStringLiteral("Micro por Folha"), 450, 0.15, QStringLiteral("2")});
    t.inks.emplace(1, calculation::MaterialRow{1, QStringLiteral("Tinta Azul"), 2, 10});
    t.varnishes.emplace(1, calculation::MaterialRow{1, QStringLiteral("Verniz Brilho"), 5, 4});
    t.films.emplace(1, calculation::MaterialRow{1, QStringLiteral("Filme Mate"), 20, 6});
    t.pvcs.emplace(1, calculation::MaterialRow{1, QStringLiteral("PVC Janela"), 0, 5});
    // The two glues differ in their second field (4 against 400) and in their last text field ("1"
    // against "2"). The middle fields are the same.
    t.glues.emplace(1, calculation::GlueRow{1, QStringLiteral("Cola Vinílica"), 4, 0, 3, QStringLiteral("1")});
    t.glues.emplace(2, calculation::GlueRow{2, QStringLiteral("Cola por Milheiro"), 400, 0, 3, QStringLiteral("2")});
    t.finishes.emplace(1, calculation::FinishRow{1, QStringLiteral("Embalagem Caixa"), 12, 0, QStringLiteral("2"),
                                                 QStringLiteral("M")});
    t.finishes.emplace(
        2, calculation::FinishRow{2, QStringLiteral("Escolha Manual"), 0, 3, QStringLiteral("1"), QStringLiteral("M")});
    t.cuttings.emplace(1, calculation::CuttingRow{1, QStringLiteral("Guilhotina"), 0.01, QStringLiteral("U")});
    calculation::FixedCostRow fixed;
    fixed.code = 1;
    fixed.designation = QStringLiteral("Cliché");
    fixed.price = 25;
    fixed.rawMaterial = true;
    t.fixedCosts.emplace(1, fixed);
    // This second fixed cost leaves rawMaterial at its default, unlike the cost with code 1 above,
    // which sets it to true.
    calculation::FixedCostRow noClass;
    noClass.code = 2;
    noClass.designation = QStringLiteral("Sem Grupo");
    noClass.price = 10;
    t.fixedCosts.emplace(2, noClass);
    calculation::SubcontractRow sub;
    sub.code = 1;
    sub.designation = QStringLiteral("Estampagem");
    sub.price = 75;
    sub.unit = QStringLiteral("UN");
    t.subcontracts.emplace(1, sub);
    t.transports.emplace(1, calculation::TransportRow{1, QStringLiteral("Lisboa"), 0, 1.5});

    // Band 1 keeps every field at its default, including from and to, so it only carries its code.
    // Band 2 covers 1 to 100000 and also sets finishingOther to 7.
    calculation::WasteBand zero;
    zero.code = 1;
    t.wasteBands.push_back(zero);
    calculation::WasteBand main;
    main.code = 2;
    main.from = 1;
    main.to = 100000;
    main.finishingNormal = 5;
    main.finishingOther = 7;
    main.printing[0] = 10;
    main.printing[1] = 12;
    main.printing[2] = 14;
    main.printing[3] = 16;
    t.wasteBands.push_back(main);
    return t;
}

QuoteRow plantQuoteRow()
{
    // The third quantity and the second sheet's dimensions are set to zero rather than left unset,
    // so the row has a value in each of those columns.
    QuoteRow r;
    r.set("CODIGO", 7);
    r.set("SUBCODIGO", 0);
    r.set("CLINRO", 101);
    r.set("NOME", QStringLiteral("Cliente de Teste"));
    r.set("DESIGN1", QStringLiteral("Caixa de Cartolina"));
    r.set("CODIVA", 2);
    r.set("UNIDADE", QStringLiteral("M"));
    r.set("QTDORC1", 5.0);
    r.set("QTDORC2", 10.0);
    r.set("QTDORC3", 0.0);
    r.set("UNDPLANO", 4);
    r.set("PLNCOMPRIM1", 100.0);
    r.set("PLNLARGURA1", 70.0);
    r.set("PLNCOMPRIM2", 0.0);
    r.set("PLNLARGURA2", 0.0);
    r.set("NROCORES", 2);
    r.set("SUPERFIMPR", 50.0);
    r.set("CARTOLINA", 1);
    r.set("MICROCANAL", 0);
    r.set("PLACA", 0);
    r.set("ACABNORMAL", QStringLiteral("S"));
    r.set("RELEVO", QStringLiteral("N"));
    // These eight production-grade and make-ready columns all take the same value 1, set in a
    // loop.
    for (const char* c :
         {"PRDHORACV", "ACERTOCV", "PRDHORAIMP", "ACERTOIMP", "PRDHORACOL", "ACERTOCOL", "PRDHORAC_COL", "ACERTOC_COL"})
        r.set(QString::fromLatin1(c), 1);
    r.set("C_COLTIPO", 0);
    // The row carries an order number, the approval mark, the issued mark and an awarded quantity,
    // so it looks like a quote that has already been approved and issued.
    r.set("ENCNRO", 55);
    r.set("APROVADO", QStringLiteral("S"));
    r.set("PRINTE", QStringLiteral("S"));
    r.set("QTDADJUD", 3.0);
    return r;
}

ProcedureLine procedureLine(int tableType, int tableCode, int detail)
{
    // Procedure is fixed at 1 and the designation is a fixed text, so only the table type, table
    // code and detail vary between calls.
    ProcedureLine l;
    l.procedure = 1;
    l.detail = detail;
    l.tableType = tableType;
    l.tableCode = tableCode;
    l.designation = QStringLiteral("linha");
    return l;
}

} // namespace kv::quotes::test
