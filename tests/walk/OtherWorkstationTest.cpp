// The walk's second workstation on the countries' file: what it tells as a
// save written over its change, and what it lets pass.

#include "walk/OtherWorkstation.h"

#include "support/Engines.h"
#include "support/Scenario.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Params.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/WriteObserver.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"

#include <QDialog>
#include <QRegularExpression>

#include <memory>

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
    // The record found from what the form wrote, not from its current row:
    KeptWritesItBack, // stored again as it was written
    KeptReadAgainThenWritesIt, // a row of its list shows the change first
    // A side door's dialog on the record (the form's dataset closed while it is open):
    DoorReadsAgainThenWritesIt, // the dialog read the record as it opened
    DoorOverAStaleListWritesIt, // the form goes on holding the record as it read it
    // Deleted by the form, then stored anew under its key (Inserir proposing
    // the freed code): a new record, whatever it holds.
    DeletesItThenStoresItAnew,
    // A line of a grid no dataset of the table stands behind, its rows read
    // and written by a core:
    CoreLineWritesItBack, // the line the grid stands on, named by the form's walk
    ListLineWritesItBack, // a grid's dataset that only reads the table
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
    {"KeptWrittenBackIsTold", Then::KeptWritesItBack, true},
    {"KeptReadAgainInTheListPasses", Then::KeptReadAgainThenWritesIt, false},
    {"ReadAgainByASideDoorPasses", Then::DoorReadsAgainThenWritesIt, false},
    {"SideDoorOverAStaleListIsTold", Then::DoorOverAStaleListWritesIt, true},
    {"DeletedThenStoredAnewPasses", Then::DeletesItThenStoresItAnew, false},
    {"CoreLineWrittenBackIsTold", Then::CoreLineWritesItBack, true},
    {"ListLineWrittenBackIsTold", Then::ListLineWritesItBack, true},
};

// Every write the database layer tells of while it lives.
struct WritesKept final : kv::db::WriteObserver {
    WritesKept() { kv::db::observeWrites(this); }
    ~WritesKept() { kv::db::observeWrites(nullptr); }
    WritesKept(const WritesKept&) = delete;
    WritesKept& operator=(const WritesKept&) = delete;
    void written(const kv::db::RowWrite& write) override { writes.push_back(write); }
    std::vector<kv::db::RowWrite> writes;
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

    kv::db::Dataset* countries = datasets.front();
    OtherWorkstation other(scenario);
    other.start(1);
    const bool kept = c.then == Then::KeptWritesItBack || c.then == Then::KeptReadAgainThenWritesIt;
    if (kept) {
        // The form stores a text of its record: the other workstation finds
        // the record from that write, with no dataset handed to it.
        int text = -1;
        for (int i = 0; i < countries->fieldCount() && text < 0; ++i) {
            const kv::db::FieldDef& def = countries->fieldDef(i);
            if (def.type == kv::db::FieldType::Text && def.size >= 6 && def.name.compare(QLatin1String("PAIS")) != 0)
                text = i;
        }
        ASSERT_GE(text, 0);
        WritesKept seen;
        countries->edit();
        countries->setValue(countries->fieldDef(text).name, QStringLiteral("TESTE"));
        countries->applyUpdates();
        other.written(seen.writes);
    }
    std::vector<kv::db::Dataset*> handed = kept ? std::vector<kv::db::Dataset*>{} : datasets;
    std::vector<OtherWorkstation::ShownRow> lines;
    std::unique_ptr<kv::db::Dataset> listRows;
    if (c.then == Then::CoreLineWritesItBack) {
        lines.push_back({countries->connection()->alias(),
                         QStringLiteral("PAISES"),
                         {QStringLiteral("PAIS")},
                         {countries->value(QStringLiteral("PAIS"))}});
        handed.clear();
    }
    if (c.then == Then::ListLineWritesItBack) {
        listRows = std::make_unique<kv::db::Dataset>(QStringLiteral("LINHAS"));
        listRows->setConnection(countries->connection());
        listRows->setSql(QStringLiteral("SELECT * FROM PAISES ORDER BY PAIS"));
        listRows->open();
        ASSERT_FALSE(listRows->isEmpty());
        handed = {listRows.get()};
    }
    const QString acted = other.act(form, handed, lines);
    static const QRegularExpression changed(QStringLiteral(R"re(altera (\w+)\.PAISES \[(.*)\] (\w+): "(.*)" → )re"));
    const QRegularExpressionMatch match = changed.match(acted);
    ASSERT_TRUE(match.hasMatch()) << acted.toStdString();
    const QString alias = match.captured(1);
    const QString country = match.captured(2);
    const QString column = match.captured(3);
    const QString before = match.captured(4);

    if (c.then == Then::ReadsAgainThenWritesIt || c.then == Then::KeptReadAgainThenWritesIt) {
        countries->close();
        countries->open();
        ASSERT_TRUE(countries->locate(QStringLiteral("PAIS"), country));
        other.seen(datasets);
    }
    // The side door's dialog is the form's child, its list read as it opens.
    std::unique_ptr<kv::db::Dataset> doorRows;
    if (c.then == Then::DoorReadsAgainThenWritesIt || c.then == Then::DoorOverAStaleListWritesIt) {
        if (c.then == Then::DoorReadsAgainThenWritesIt)
            countries->close();
        doorRows = std::make_unique<kv::db::Dataset>(QStringLiteral("PORTA"));
        doorRows->setConnection(countries->connection());
        doorRows->setSql(countries->sql());
        for (const QString& name : countries->params().names())
            doorRows->setParam(name, countries->params().value(name));
        doorRows->setUpdateStatements(countries->updateStatements());
        doorRows->open();
        ASSERT_TRUE(doorRows->locate(QStringLiteral("PAIS"), country));
        QDialog door(form);
        auto* list = new kv::ui::DbGrid(&door);
        list->setDataset(doorRows.get());
        other.seenInDialog(&door);
        list->setDataset(nullptr);
    }
    if (c.then == Then::DeletesItThenStoresItAnew) {
        auto db = scenario.connect(alias);
        const kv::db::Params key{{QStringLiteral("P"), country}};
        const kv::db::QueryResult read = db->query(QStringLiteral("SELECT * FROM PAISES WHERE PAIS = :P"), key);
        ASSERT_EQ(read.rows.size(), 1U);
        ASSERT_EQ(db->exec(QStringLiteral("DELETE FROM PAISES WHERE PAIS = :P"), key), 1);
        kv::db::RowWrite deleted;
        deleted.alias = alias;
        deleted.table = QStringLiteral("PAISES");
        deleted.kind = kv::db::WriteKind::Delete;
        deleted.rows = 1;
        EXPECT_EQ(other.overwritten({deleted}, {}, false), QString());
        QStringList names;
        QStringList values;
        kv::db::Params row;
        for (qsizetype i = 0; i < read.columns.size(); ++i) {
            names << kv::db::sql::identifier(db->dialect(), read.columns[i]);
            values << QStringLiteral(":C%1").arg(i);
            row.set(QStringLiteral("C%1").arg(i), read.rows.front()[std::size_t(i)]);
        }
        ASSERT_EQ(db->exec(QStringLiteral("INSERT INTO PAISES (%1) VALUES (%2)")
                               .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                           row),
                  1);
        kv::db::RowWrite inserted = deleted;
        inserted.kind = kv::db::WriteKind::Insert;
        EXPECT_EQ(other.overwritten({inserted}, {}, true), QString());
    }
    // The market, one letter, is a column the other workstation never takes.
    const QString written = c.then == Then::WritesAnotherColumn ? QStringLiteral("MERCADO") : column;
    const kv::db::FieldType type = doorRows ? doorRows->fieldDef(doorRows->fieldIndex(column)).type
                                            : countries->fieldDef(countries->fieldIndex(column)).type;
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
