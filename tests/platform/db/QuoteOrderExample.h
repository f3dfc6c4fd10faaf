#pragma once

#include "platform/db/TwoDatabaseWork.h"

#include <functional>

namespace kv::db::test {

// The example operation of the two-database tests: approving a quote in the
// first database ("application") writes its order in the second
// ("invoicing"). The second database refuses quotes listed in TST_BLOQUEIO;
// the compensation takes the approval back and counts itself in ANULACOES.
inline constexpr const char* ExampleKind = "TESTE.APROVACAO";

// Creates the example's tables and the work tables of both databases.
void createExampleTables(Connection& first, Connection& second);

// `inSecondStep` runs at the start of every second step (a child process
// blocks or dies there).
TwoDatabaseKind exampleKind(std::function<void(const TwoDatabaseOperation&)> inSecondStep = {});

// The kind of the operation that holds recovery `number` at a gate of its own
// (a database of its own as the second), so that several recoveries can be
// made to stand at once after each listed the pending operations.
QString gateKind(int number);
// A pending gate operation of recovery `number`, listed before every other,
// and its journal's table in the gate's database.
void addGate(Connection& first, Connection& gate, int number);

// Step 1 of approving quote `number` worth `value`.
TwoDatabaseWork::FirstStep approveQuote(int number, double value);

QString quoteDescription(int number);

} // namespace kv::db::test
