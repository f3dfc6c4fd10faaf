// The keyed reads of a customer and of an article that the other files go
// through, on both engines: a copy into another row keeps a null null, and a
// code the file lacks reads as none.
#include "customers/articles/ArticleRecord.h"
#include "customers/core/CustomerRecord.h"

#include "support/Scenario.h"
#include "support/TableRows.h"

using kv::customers::ArticleRecord;
using kv::customers::CustomerRecord;
using kv::test::Engine;

namespace {

class FileRecordsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        db = scenario.invoicingDatabase();
        kv::test::insertRows(*db, "CLIENTES", {"CODIGO", "NOME", "SIGLA", "MORADA1", "AGENTE"},
                             {{10, "Alfa", "ALFA", "Rua 1", QVariant()}});
        kv::test::addArticles(*db, {{"CX01", "Caixa", "1", 0, 0, 12.5}, {"SV01", "Serviço", "3"}});
    }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
};

TEST_P(FileRecordsTest, ACustomerIsReadByItsNumberWithItsNullsKept)
{
    const std::optional<CustomerRecord> alfa = CustomerRecord::read(*db, 10);
    ASSERT_TRUE(alfa);
    EXPECT_EQ(alfa->name.toString(), "Alfa");
    EXPECT_EQ(alfa->shortName.toString(), "ALFA");
    EXPECT_EQ(alfa->address1.toString(), "Rua 1");
    EXPECT_TRUE(alfa->agent.isNull());
    EXPECT_TRUE(alfa->address2.isNull());
    EXPECT_EQ(CustomerRecord::read(*db, 11), std::nullopt);
    EXPECT_TRUE(CustomerRecord::exists(*db, 10));
    EXPECT_FALSE(CustomerRecord::exists(*db, 11));
}

TEST_P(FileRecordsTest, AnArticleIsReadByItsExactCodeAndItsCondition)
{
    const std::optional<ArticleRecord> box = ArticleRecord::read(*db, "CX01");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->designation.toString(), "Caixa");
    EXPECT_DOUBLE_EQ(box->length.toDouble(), 12.5);
    EXPECT_TRUE(box->width.isNull());
    EXPECT_EQ(ArticleRecord::read(*db, "CX0"), std::nullopt);
    // A condition keeps only the articles that meet it.
    const QString products = QStringLiteral("TIPOARTIGO = '1'");
    EXPECT_TRUE(ArticleRecord::read(*db, "CX01", products));
    EXPECT_EQ(ArticleRecord::read(*db, "SV01", products), std::nullopt);
    EXPECT_TRUE(ArticleRecord::exists(*db, "SV01"));
    EXPECT_FALSE(ArticleRecord::exists(*db, "SV0"));
}

KV_ENGINE_SUITE(FileRecordsTest);

} // namespace
