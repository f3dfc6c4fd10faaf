/*
 * Tests that a DataModule finds its datasets by name whatever the letter case and refuses a second
 * one of the same name. They also check that DataModules resolves a "module.dataset" path to that
 * same Dataset object, so a row opened through one reference is read through the other. A second
 * test frees a module whose detail dataset is linked to a master in the same module.
 */
#include "platform/db/DbTestFixture.h"

#include "platform/db/DataModule.h"

using namespace kv::db;
using kv::db::test::EngineTest;

namespace {

class DataModuleTest : public EngineTest {};
KV_ENGINE_SUITE(DataModuleTest);

TEST_P(DataModuleTest, DatasetsAreReachedByModuleAndName)
{
    db->exec("CREATE TABLE CLIENTES (CODIGO INTEGER PRIMARY KEY, NOME VARCHAR(40))");
    db->exec("INSERT INTO CLIENTES VALUES (1, 'Cartonagem Lda')");
    DataModule files(QStringLiteral("DTFILES"));
    Dataset& clientes = files.add("CLIENTES", db, "SELECT * FROM CLIENTES ORDER BY CODIGO", DatasetMode::Cached);
    Dataset& agentes = files.add("AGENTES", db, "SELECT 1 AS X", DatasetMode::ReadOnly);
    EXPECT_EQ(files.find(QStringLiteral("CLIENTES")), &clientes);
    EXPECT_EQ(&files.dataset(QStringLiteral("agentes")), &agentes);
    // Differs from "CLIENTES" only in case, so it is refused as a duplicate.
    EXPECT_THROW(files.add("clientes", db, "SELECT 1", DatasetMode::ReadOnly), DbError);

    DataModules modules;
    modules.add(&files);
    Dataset& found = modules.dataset(QStringLiteral("dtfiles.Clientes"));
    EXPECT_EQ(&found, &clientes);
    found.open();
    EXPECT_EQ(clientes.value("NOME").toString(), QStringLiteral("Cartonagem Lda")); // one shared current row

    // A missing dataset, a missing module, and a name without its module part must each raise
    // NotFound.
    for (const char* missing : {"DTFILES.NADA", "DTNADA.CLIENTES", "CLIENTES"}) {
        try {
            modules.dataset(QString::fromLatin1(missing));
            ADD_FAILURE() << missing;
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::NotFound) << missing;
        }
    }
    modules.remove(QStringLiteral("DTFILES"));
    EXPECT_EQ(modules.module(QStringLiteral("DTFILES")), nullptr);
}

TEST_P(DataModuleTest, FreeingAModuleWithLinkedDatasetsIsSafe)
{
    db->exec("CREATE TABLE BANCOS (CODIGO INTEGER)");
    db->exec("CREATE TABLE BANCOSSALDOS (CODIGO INTEGER, CLASSIF INTEGER)");
    db->exec("INSERT INTO BANCOS VALUES (1)");
    auto module = std::make_unique<DataModule>(QStringLiteral("DTFILES"));
    Dataset& bancos = module->add("BANCOS", db, "SELECT * FROM BANCOS", DatasetMode::Cached);
    Dataset& saldos =
        module->add("BANCOSSALDOS", db, "SELECT * FROM BANCOSSALDOS WHERE CODIGO = :CODIGO", DatasetMode::Cached);
    // The detail's :CODIGO parameter takes the master's current CODIGO, so after both open it
    // holds 1.
    saldos.setMaster(&bancos, {{"CODIGO", "CODIGO"}});
    bancos.open();
    saldos.open();
    EXPECT_EQ(saldos.param("CODIGO").toInt(), 1);
    // Destroys master and detail together; passing means this neither crashes nor leaves a
    // dangling link.
    module.reset(); // no dangling link either way
    SUCCEED();
}

} // namespace
