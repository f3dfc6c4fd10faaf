/*
 * Tests the department contact blocks of customers and agents on each engine. It covers reading
 * them into the fixed list of departments, writing every block cut to its columns, writing only
 * the typed changes against what was read, and removing an entity's rows. Each test starts from an
 * installation seeded with contact rows for customer 7 and agent 7, and uses one shared customers
 * instance of DepartmentContacts. Writes join the caller's transaction, so a scope that ends
 * without commit leaves nothing stored.
 */
#include "customers/parts/DepartmentContacts.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "support/Scenario.h"
#include "support/TableRows.h"

using kv::customers::ContactDetails;
using kv::customers::DepartmentContacts;
using kv::test::Engine;

namespace {

class ContactsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        db = scenario.invoicingDatabase();
        // Customer 7 has one department already filled and a department the
        // list does not know; agent 7 shares the number.
        kv::test::insertRows(*db, "CONTACTOS", {"TIPOENT", "ENTIDADE", "DESCRICAO", "CONTACTO", "EMAIL"},
                             {{"C", 7, "Comercial", "Ana", "ana@exemplo.pt"},
                              {"C", 7, "Compras", "Rui", "rui@exemplo.pt"},
                              {"A", 7, "Gerencia", "Agente", ""}});
    }

    // Counts the CONTACTOS rows of one entity kind and number; the seeded rows use "C" for the
    // customer and "A" for the agent.
    int rows(const char* type, int entity)
    {
        return db
            ->scalar("SELECT COUNT(*) FROM CONTACTOS WHERE TIPOENT = :T AND ENTIDADE = :E",
                     {{"T", QString::fromLatin1(type)}, {"E", entity}})
            .toInt();
    }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
    // In the customers' list, index 0 is Gerencia and index 1 is Comercial, as the cases below
    // read them back.
    const DepartmentContacts customers = DepartmentContacts::customers();
};

// A stored entity's save writes only what was typed over what it read, and
// never over what another workstation stored meanwhile in the same text.
struct ChangesCase {
    const char* label;
    const char* elsewhere; // what another workstation stores after the read (:E the entity)
    int department; // typed into: -1 nothing
    QString contact;
    // A refused write must throw a DbError of kind Changed whose text names the typed department's
    // caption.
    bool refused;
    ContactDetails gerencia; // stored afterwards
    ContactDetails comercial;
    int rows; // of the entity
};

TEST_P(ContactsTest, ChangesWriteOnlyWhatWasTypedAndRefuseAnotherWorkstationsChange)
{
    const ChangesCase cases[] = {
        {"nothing typed writes nothing",
         "UPDATE CONTACTOS SET TELEFONE = '229' WHERE ENTIDADE = :E",
         -1,
         {},
         false,
         {},
         {"Ana", "229", "", "", "ana@exemplo.pt"},
         1},
        {"another text is kept",
         "UPDATE CONTACTOS SET TELEFONE = '229' WHERE ENTIDADE = :E",
         1,
         "Beatriz",
         false,
         {},
         {"Beatriz", "229", "", "", "ana@exemplo.pt"},
         1},
        {"the same text is refused",
         "UPDATE CONTACTOS SET CONTACTO = 'Rui' WHERE ENTIDADE = :E",
         1,
         "Beatriz",
         true,
         {},
         {"Rui", "", "", "", "ana@exemplo.pt"},
         1},
        {"a missing department typed is made",
         "",
         0,
         "Gil",
         false,
         {"Gil", "", "", "", ""},
         {"Ana", "", "", "", "ana@exemplo.pt"},
         2},
        {"a department made elsewhere is refused",
         "INSERT INTO CONTACTOS (TIPOENT, ENTIDADE, DESCRICAO, CONTACTO) VALUES ('C', :E, 'Gerencia', 'Zé')",
         0,
         "Gil",
         true,
         {"Zé", "", "", "", ""},
         {"Ana", "", "", "", "ana@exemplo.pt"},
         2},
    };
    // Each case gets its own entity, from 101 up, so no case sees another case's rows or
    // concurrent change.
    int entity = 100;
    for (const ChangesCase& c : cases) {
        SCOPED_TRACE(c.label);
        ++entity;
        kv::test::insertRows(*db, "CONTACTOS", {"TIPOENT", "ENTIDADE", "DESCRICAO", "CONTACTO", "EMAIL"},
                             {{"C", entity, "Comercial", "Ana", "ana@exemplo.pt"}});
        // The snapshot writeChanges compares against: a column is written only where typed differs
        // from shown, and refused where the store no longer matches shown in that same text.
        const QList<ContactDetails> shown = customers.read(*db, entity);
        // An empty statement means no other workstation touched the entity between the read and
        // the save.
        if (*c.elsewhere)
            db->exec(QString::fromUtf8(c.elsewhere), {{"E", entity}});
        QList<ContactDetails> typed = shown;
        if (c.department >= 0)
            typed[c.department].contact = c.contact;
        {
            kv::db::Transaction transaction(*db);
            // A refused case never commits, so leaving the scope discards anything the write did;
            // stored must then equal what the other workstation left.
            if (c.refused) {
                try {
                    customers.writeChanges(*db, entity, shown, typed);
                    ADD_FAILURE() << "not refused";
                } catch (const kv::db::DbError& error) {
                    EXPECT_EQ(error.kind(), kv::db::DbError::Kind::Changed);
                    EXPECT_TRUE(error.text().contains(customers.departments()[c.department].caption));
                }
            } else {
                customers.writeChanges(*db, entity, shown, typed);
                transaction.commit();
            }
        }
        const QList<ContactDetails> stored = customers.read(*db, entity);
        EXPECT_EQ(stored[0], c.gerencia);
        EXPECT_EQ(stored[1], c.comercial);
        EXPECT_EQ(rows("C", entity), c.rows);
    }
}

TEST_P(ContactsTest, ReadShowsTheListsDepartmentsOnly)
{
    const QList<ContactDetails> blocks = customers.read(*db, 7);
    // Six blocks in list order: Comercial's Ana sits at index 1, and Compras, which the list
    // lacks, appears in no block.
    ASSERT_EQ(blocks.size(), 6);
    for (qsizetype i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i].contact, i == 1 ? QStringLiteral("Ana") : QString()) << i;
    EXPECT_EQ(DepartmentContacts::agents().read(*db, 7).at(0).contact, QStringLiteral("Agente"));
}

TEST_P(ContactsTest, WriteStoresEveryBlockCutToItsColumn)
{
    QList<ContactDetails> blocks(6);
    // The contact has 45 characters, the phone 13 and the email 60; the expected result below cuts
    // them to 40, 9 and 50.
    blocks[0] = {QString(45, u'c'), "2212345678901", "22999", "912345678", QString(60, u'e')};
    blocks[5] = {"Armazém", "", "", "", "armazem@exemplo.pt"};
    customers.write(*db, 7, blocks);

    const QList<ContactDetails> stored = customers.read(*db, 7);
    EXPECT_EQ(stored[0], (ContactDetails{QString(40, u'c'), "221234567", "22999", "912345678", QString(50, u'e')}));
    EXPECT_EQ(stored[1], ContactDetails{}); // emptied, as the block was
    EXPECT_EQ(stored[5].email, QStringLiteral("armazem@exemplo.pt"));
    // Seven rows remain: the six listed departments plus Compras, which the write leaves
    // untouched.
    EXPECT_EQ(rows("C", 7), 7);
    EXPECT_EQ(db->scalar("SELECT CONTACTO FROM CONTACTOS WHERE TIPOENT = 'C' AND DESCRICAO = 'Compras'").toString(),
              QStringLiteral("Rui"));
}

TEST_P(ContactsTest, WriteBelongsToTheCallersTransaction)
{
    QList<ContactDetails> blocks(6);
    blocks[0].contact = QStringLiteral("Novo");
    {
        kv::db::Transaction transaction(*db);
        // No commit follows, so ending the scope rolls back the write along with the refused row.
        customers.write(*db, 8, blocks);
        // the customer's own row is refused: nothing of the save stays
    }
    EXPECT_EQ(rows("C", 8), 0);
}

TEST_P(ContactsTest, RemoveDropsOnlyTheEntitysRowsOfItsKind)
{
    customers.remove(*db, 7);
    EXPECT_EQ(rows("C", 7), 0);
    // The agent sharing number 7 keeps its row, because remove only drops rows of its own entity
    // kind.
    EXPECT_EQ(rows("A", 7), 1);
}

KV_ENGINE_SUITE(ContactsTest);

} // namespace
