/*
 * Builds the fixtures of the two-database example: the tables each database needs, the kind with
 * its second step and compensation, the first step that approves a quote, and gate operations. The
 * map returned by approveQuote becomes the operation data that the second step and the
 * compensation read by the keys NRO and VALOR, so those keys must stay in step across the three.
 * The example tables must exist before any step runs, since every step writes to them.
 */
#include "platform/db/QuoteOrderExample.h"

#include "schema/Schema.h"

#include <QDateTime>

namespace kv::db::test {

void createExampleTables(Connection& first, Connection& second)
{
    const schema::Schema& schema = schema::Schema::standard();
    // Each work table is created in both databases from the standard schema, from the Application
    // definition for the first connection and the Invoicing definition for the second, each in its
    // own connection's dialect.
    for (const char* table : {"OPERPENDENTE", "OPERDIARIO"}) {
        first.exec(schema.createStatement(*schema.table(schema::Database::Application, QString::fromLatin1(table)),
                                          first.dialect()));
        second.exec(schema.createStatement(*schema.table(schema::Database::Invoicing, QString::fromLatin1(table)),
                                           second.dialect()));
    }
    // TST_ORCAMENTO exists only in the first database, while TST_ENCOMENDA and TST_BLOQUEIO exist
    // only in the second, matching the connection each step and the compensation is handed.
    first.exec(QStringLiteral("CREATE TABLE TST_ORCAMENTO (NRO INTEGER NOT NULL PRIMARY KEY, APROVADO VARCHAR(1), "
                              "ANULACOES INTEGER)"));
    // No key on ORCNRO: an order written twice shows as two rows.
    second.exec(QStringLiteral("CREATE TABLE TST_ENCOMENDA (ORCNRO INTEGER, VALOR DOUBLE PRECISION)"));
    // Any row here for a quote number makes the second step refuse that quote.
    second.exec(QStringLiteral("CREATE TABLE TST_BLOQUEIO (ORCNRO INTEGER NOT NULL PRIMARY KEY)"));
}

TwoDatabaseKind exampleKind(std::function<void(const TwoDatabaseOperation&)> inSecondStep)
{
    TwoDatabaseKind kind;
    kind.name = QString::fromLatin1(ExampleKind);
    kind.first = QStringLiteral("application");
    kind.second = QStringLiteral("invoicing");
    // The hook is copied into the lambda and runs before the lookup and the insert, so nothing is
    // written in the second database when the hook throws or the process ends there.
    kind.secondStep = [inSecondStep](Connection& second, const TwoDatabaseOperation& operation) {
        if (inSecondStep)
            inSecondStep(operation);
        // NRO comes from the map approveQuote returned; a missing key would read as 0 through
        // toInt.
        const int number = operation.data.value(QStringLiteral("NRO")).toInt();
        // A valid scalar is taken as a blocking row. The refusal is thrown before the insert, so
        // no order row is written for a blocked quote.
        if (second.scalar(QStringLiteral("SELECT ORCNRO FROM TST_BLOQUEIO WHERE ORCNRO = :NRO"), {{"NRO", number}})
                .isValid())
            throw TwoDatabaseRefusal(QStringLiteral("o cliente do orçamento %1 está bloqueado.").arg(number));
        second.exec(QStringLiteral("INSERT INTO TST_ENCOMENDA (ORCNRO, VALOR) VALUES (:NRO, :VALOR)"),
                    {{"NRO", number}, {"VALOR", operation.data.value(QStringLiteral("VALOR"))}});
    };
    // The third argument is ignored. Each run sets APROVADO back to 'N' and adds one to ANULACOES,
    // so two runs on one quote add two.
    kind.compensate = [](Connection& first, const TwoDatabaseOperation& operation, const QString&) {
        first.exec(QStringLiteral("UPDATE TST_ORCAMENTO SET APROVADO = 'N', ANULACOES = ANULACOES + 1 "
                                  "WHERE NRO = :NRO"),
                   {{"NRO", operation.data.value(QStringLiteral("NRO")).toInt()}});
    };
    return kind;
}

TwoDatabaseWork::FirstStep approveQuote(int number, double value)
{
    return [number, value](Connection& first) {
        // exec's count must be exactly 1. Zero means no quote has that number, which is thrown as
        // NotFound before any data map is produced.
        if (first.exec(QStringLiteral("UPDATE TST_ORCAMENTO SET APROVADO = 'S' WHERE NRO = :NRO"), {{"NRO", number}})
            != 1)
            throw DbError(DbError::Kind::NotFound, QStringLiteral("Orçamento inexistente: %1").arg(number));
        return QVariantMap{{QStringLiteral("NRO"), number}, {QStringLiteral("VALOR"), value}};
    };
}

QString gateKind(int number) { return QStringLiteral("TESTE.PORTA%1").arg(number); }

void addGate(Connection& first, Connection& gate, int number)
{
    const schema::Schema& schema = schema::Schema::standard();
    gate.exec(schema.createStatement(*schema.table(schema::Database::Invoicing, QStringLiteral("OPERDIARIO")),
                                     gate.dialect()));
    // For example, number 2 gives the ID porta-2, the kind TESTE.PORTA2 and the description Porta
    // 2, with '{}' as its data.
    first.exec(QStringLiteral("INSERT INTO OPERPENDENTE (OPERID, TIPO, DESCRICAO, DADOS, UTIL, DATAHORA) "
                              "VALUES (:ID, :TIPO, :D, '{}', 'RUI', :T)"),
               {{"ID", QStringLiteral("porta-%1").arg(number)},
                {"TIPO", gateKind(number)},
                {"D", QStringLiteral("Porta %1").arg(number)},
                {"T", QDateTime(QDate(2000, 1, 1), QTime(0, 0))}});
}

QString quoteDescription(int number) { return QStringLiteral("Aprovação do orçamento %1").arg(number); }

} // namespace kv::db::test
