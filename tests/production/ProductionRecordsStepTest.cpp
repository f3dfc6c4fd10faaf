// An older company's production records brought to the records with a year
// in every order key and the per-user generation work list.
#include "shell/LoginState.h"
#include "platform/db/NamedRows.h"
#include "shell/VersionUpdate.h"
#include "support/Scenario.h"

#include <QDate>

using kv::test::Engine;

namespace {

// The parameter is the database engine that the scenario installs on and that the step runs
// against.
class ProductionRecordsStep : public ::testing::TestWithParam<Engine> {};

TEST_P(ProductionRecordsStep, OlderCompanyKeepsItsConsumptionUnderTheYear)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    scenario.createInstallation(GetParam());
    auto db = scenario.applicationDatabase();
    // Drops these tables so that the step has to create them anew; ORCCONSUMOS is rebuilt below in
    // its older layout, and the check after the run expects all the others back.
    for (const char* table : {"ORCCONSUMOS", "ORDFABRICO", "ORDFABRICODET", "TEMPENCCLIDET", "ORDFABENC", "OFESTAT",
                              "OFCONSUMOS", "OFTRANSFORM"})
        db->exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    // The older layout has no ANO column and a primary key of four columns, under which the insert
    // after the run, with a second year for the same key, could not go in.
    db->exec(
        "CREATE TABLE ORCCONSUMOS (CODIGO INTEGER NOT NULL, SUBCODIGO INTEGER NOT NULL, "
        "ENCDETAIL INTEGER NOT NULL, DETAIL INTEGER NOT NULL, TIPOTABELA INTEGER, CODTAB INTEGER, "
        "DESIGN VARCHAR(40), UNIDADE VARCHAR(3), TIPOCUSTO VARCHAR(2), QTDAPROV DOUBLE PRECISION, "
        "NROPASSAGENS INTEGER, PRDHOR DOUBLE PRECISION, ACERTO DOUBLE PRECISION, CONSUMO DOUBLE PRECISION, "
        "SUPIMPRESS DOUBLE PRECISION, DATAENT TIMESTAMP, ARTIGO VARCHAR(16), ENTRADA SMALLINT, "
        "CONSUMIDO DOUBLE PRECISION, CONSTRAINT PK_ORCCONSUMOS PRIMARY KEY (CODIGO, SUBCODIGO, ENCDETAIL, DETAIL))");
    // Order 40 exists in two years; order 41 has no order row left.
    for (const char* year : {"2023", "2024"})
        db->exec("INSERT INTO ORDFABDET (ANO, SEMANA, ORDNRO, SUBORC, DETAIL) VALUES (:A, '10', 40, 0, 1)",
                 {{"A", QString::fromLatin1(year)}});
    // Order 40 has production rows in 2023 and 2024 and ends up under 2024, the later of the two
    // and also the year of WData.
    db->exec("INSERT INTO ORCCONSUMOS (CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, DESIGN, CONSUMO, CONSUMIDO) "
             "VALUES (40, 0, 1, 1, 'Cartolina', 12.5, 3)");
    // With no production row to take a year from, this row keeps an empty ANO, and its NULL
    // CONSUMIDO stays NULL.
    db->exec("INSERT INTO ORCCONSUMOS (CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, DESIGN, CONSUMO, CONSUMIDO) "
             "VALUES (41, 0, 1, 1, 'Tinta', 2, NULL)");

    kv::shell::LoginState state;
    state.setFixedValues();
    state.WEmpNro = 1;
    state.WData = QDate(2024, 5, 17);
    kv::shell::VersionUpdate(*db, state).readRecordedVersion();
    // Sets the recorded version back to 01.010, so the update object built next reads that version
    // and runs the steps from there, this one among them.
    db->exec("UPDATE ACTUAL_VERSAO SET VERSAO = '01.010'");
    kv::shell::VersionUpdate update(*db, state);
    update.readRecordedVersion();
    // An empty result from run is the success case.
    ASSERT_TRUE(update.run().isEmpty());

    const kv::db::NamedRows rows(
        scenario.rows(db, "SELECT ANO, CODIGO, DESIGN, CONSUMO, CONSUMIDO FROM ORCCONSUMOS ORDER BY CODIGO"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["ANO"].toString(), "2024");
    EXPECT_EQ(rows[0]["CONSUMO"].toDouble(), 12.5);
    EXPECT_EQ(rows[0]["CONSUMIDO"].toDouble(), 3);
    EXPECT_EQ(rows[1]["ANO"].toString(), "");
    EXPECT_TRUE(rows[1]["CONSUMIDO"].isNull());
    // The step leaves no ORCCONSUMOS_ANTERIOR table behind.
    EXPECT_FALSE(db->tableExists("ORCCONSUMOS_ANTERIOR"));
    // The same order number of the other year now has rows of its own.
    db->exec("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL) VALUES ('2023', 40, 0, 1, 1)");
    for (const char* table :
         {"ORDFABRICO", "ORDFABRICODET", "TEMPENCCLIDET", "ORDFABENC", "OFESTAT", "OFCONSUMOS", "OFTRANSFORM"})
        EXPECT_TRUE(db->tableExists(QLatin1String(table))) << table;
    // Two users' work lists hold the same customer-order line.
    for (const char* user : {"ANA", "RUI"})
        db->exec("INSERT INTO TEMPENCCLIDET (UTIL, ANO, SEMANA, ENCNRO, DETAIL) VALUES (:U, '2024', '10', 40, 1)",
                 {{"U", QString::fromLatin1(user)}});
}

KV_ENGINE_SUITE(ProductionRecordsStep);

} // namespace
