// The walk's second workstation on the countries' file: what it tells as a
// save written over its change, and what it lets pass.

#include "walk/OtherWorkstation.h"

#include "support/Engines.h"
#include "support/Scenario.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Params.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using kv::test::Company;
using kv::test::Engine;
using kv::test::OtherWorkstation;
using kv::test::Scenario;

// What the form does after the other workstation changed a column of its
// record.
enum class Then {
    WritesItBack, // stores the column as it read it, over the change
    WritesAnotherColumn, // stores only what the user changed
    ReadsAgainThenWritesIt, // shows the change first: what it stores then is the user's
};

struct OverwriteCase {
    const char* label;
    Then then;
    bool told;
};

const OverwriteCase OverwriteCases[] = {
    {"WrittenBackIsTold", Then::WritesItBack, true},
    {"AnotherColumnPasses", Then::WritesAnotherColumn, false},
    {"ReadAgainFirstPasses", Then::ReadsAgainThenWritesIt, false},
};

class OtherWorkstationChecks : public ::testing::TestWithParam<std::tuple<OverwriteCase, Engine>> {};

TEST_P(OtherWorkstationChecks, ASaveOverTheOthersChangeIsToldOnlyUnseen)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Scenario scenario;
    scenario.login(engine, Company::Demo);
    QWidget* form = scenario.open(QStringLiteral("TFACF005")).window();
    std::vector<kv::db::Dataset*> datasets;
    for (auto* edit : form->findChildren<kv::ui::DbEdit*>())
        if (edit->dataset() && std::find(datasets.begin(), datasets.end(), edit->dataset()) == datasets.end())
            datasets.push_back(edit->dataset());
    ASSERT_FALSE(datasets.empty());

    OtherWorkstation other(scenario);
    other.start(1);
    const QString acted = other.act(form, datasets);
    static const QRegularExpression changed(QStringLiteral(R"re(altera (\w+)\.PAISES \[(.*)\] (\w+): "(.*)" → )re"));
    const QRegularExpressionMatch match = changed.match(acted);
    ASSERT_TRUE(match.hasMatch()) << acted.toStdString();
    const QString alias = match.captured(1);
    const QString country = match.captured(2);
    const QString column = match.captured(3);
    const QString before = match.captured(4);

    if (c.then == Then::ReadsAgainThenWritesIt) {
        kv::db::Dataset* countries = datasets.front();
        countries->close();
        countries->open();
        ASSERT_TRUE(countries->locate(QStringLiteral("PAIS"), country));
        other.seen(datasets);
    }
    // The market, one letter, is a column the other workstation never takes.
    const QString written = c.then == Then::WritesAnotherColumn ? QStringLiteral("MERCADO") : column;
    const kv::db::FieldType type = datasets.front()->fieldDef(datasets.front()->fieldIndex(column)).type;
    QVariant value = before;
    if (c.then == Then::WritesAnotherColumn)
        value = QStringLiteral("X");
    else if (kv::db::isNumericType(type))
        value = before.toDouble();
    auto db = scenario.connect(alias);
    ASSERT_EQ(db->exec(QStringLiteral("UPDATE PAISES SET %1 = :V WHERE PAIS = :P").arg(written),
                       {{QStringLiteral("V"), value}, {QStringLiteral("P"), country}}),
              1);
    kv::db::RowWrite write;
    write.alias = alias;
    write.table = QStringLiteral("PAISES");
    write.kind = kv::db::WriteKind::Update;
    write.rows = 1;
    const QString found = other.overwritten({write}, {}, false);
    EXPECT_EQ(!found.isEmpty(), c.told) << found.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, OtherWorkstationChecks,
                         ::testing::Combine(::testing::ValuesIn(OverwriteCases),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<OverwriteCase>);

} // namespace
