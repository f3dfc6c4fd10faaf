// The one keyed read of the postal codes that every file showing, printing
// or copying where a postal code is goes through, on both engines.
#include "customers/parts/PostalCodes.h"

#include "support/Scenario.h"
#include "support/TableRows.h"

using kv::customers::PostalPlace;
using kv::test::Engine;

namespace {

class PostalCodesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        db = scenario.invoicingDatabase();
        // Only PORTUGAL has a country row; ATLANTIDA does not, so 9999-999 is found while its
        // country is not.
        kv::test::insertRows(*db, "PAISES", {"PAIS", "SIGLA", "MERCADO", "TELCODPAIS"},
                             {{"PORTUGAL", "PT", "N", "351"}});
        kv::test::insertRows(*db, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS", "REGIAO", "TELCODZONA"},
                             {{"4000-123", "PORTO", "PORTUGAL", "NORTE", "22"},
                              {"9999-999", "NENHURES", "ATLANTIDA", QVariant(), QVariant()}});
    }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
};

struct PlaceCase {
    const char* code;
    bool found;
    bool countryFound;
    const char* locality;
    const char* countryPrefix;
};

TEST_P(PostalCodesTest, APlaceIsFoundByItsCodeWithItsOwnCountryOnly)
{
    // A code missing from the table, and an empty code, both give found false with empty texts. A
    // code typed with blanks around is still found.
    const PlaceCase cases[] = {
        {"4000-123", true, true, "PORTO", "351"},
        {" 4000-123 ", true, true, "PORTO", "351"}, // typed with blanks around
        {"9999-999", true, false, "NENHURES", ""}, // its country is in no table
        {"0000-000", false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.code);
        const PostalPlace place = kv::customers::postalPlace(*db, QString::fromLatin1(c.code));
        EXPECT_EQ(place.found, c.found);
        EXPECT_EQ(place.countryFound, c.countryFound);
        EXPECT_EQ(place.locality, QString::fromLatin1(c.locality));
        EXPECT_EQ(place.countryPrefix, QString::fromLatin1(c.countryPrefix));
    }
}

TEST_P(PostalCodesTest, ALocalityTheTableLacksIsNone)
{
    EXPECT_EQ(kv::customers::postalLocality(*db, "4000-123"), QStringLiteral("PORTO"));
    // A missing locality comes back as nullopt rather than an empty string.
    EXPECT_EQ(kv::customers::postalLocality(*db, "0000-000"), std::nullopt);
}

TEST_P(PostalCodesTest, ManyLocalitiesAreReadPastOneStatementsBinds)
{
    // The codes found stand beyond the first statement's slice of codes.
    QStringList codes;
    // None of these 1200 generated codes exists in CODPOSTAL, so only the two inserted ones can
    // match.
    for (int i = 0; i < 1200; ++i)
        codes << QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0'));
    // Placing the real codes at positions 700 and 1100 puts them past the first statement's slice,
    // so a lookup that stopped after one statement would miss them.
    codes.insert(700, QStringLiteral("4000-123"));
    codes.insert(1100, QStringLiteral("9999-999"));
    const QHash<QString, QString> localities = kv::customers::postalLocalities(*db, codes);
    EXPECT_EQ(localities.size(), 2);
    EXPECT_EQ(localities.value(QStringLiteral("4000-123")), QStringLiteral("PORTO"));
    EXPECT_EQ(localities.value(QStringLiteral("9999-999")), QStringLiteral("NENHURES"));
    // An empty code list yields an empty hash.
    EXPECT_TRUE(kv::customers::postalLocalities(*db, {}).isEmpty());
}

KV_ENGINE_SUITE(PostalCodesTest);

} // namespace
