// The generation form TORCF100 on the plain company: its limits, the work
// list of "&Iniciar" and a generation through "&Criar OF(s)".
#include "production/GenerationBed.h"
#include "production/forms/ProductionForms.h"

#include "support/LayoutCheck.h"
#include "support/Scenario.h"

#include "platform/db/Connection.h"
#include "platform/db/TwoDatabaseWork.h"

#include <QWidget>

using kv::test::Company;
using kv::test::Engine;
using kv::test::FormDriver;

namespace {

struct GenerationForm {
    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
    std::shared_ptr<kv::db::Connection> invoicing;

    explicit GenerationForm(Engine engine)
    {
        scenario.login(engine, Company::Plain);
        kv::production::registerProductionForms(scenario.session(), scenario.forms());
        db = scenario.session().dataModules().connections().DbKavorime;
        invoicing = scenario.session().dataModules().connections().DbFacturacao;
        kv::production::test::seedGeneration(*db, *invoicing);
        if (!invoicing->scalar("SELECT ANO FROM PARGER WHERE ANO = '2024'").isValid())
            invoicing->exec("INSERT INTO PARGER (ANO) VALUES ('2024')");
        scenario.messages().clear();
    }
};

class Torcf100 : public ::testing::TestWithParam<Engine> {};

TEST_P(Torcf100, ListsBuildsTheWorkListAndGenerates)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationForm g(GetParam());
    kv::production::test::addGenerationLine(*g.invoicing, 3101, 1, 10, QDate(2024, 3, 18));
    kv::production::test::addGenerationLine(*g.invoicing, 3101, 2, 6, QDate(2024, 3, 25));
    FormDriver form = g.scenario.open("TORCF100");
    g.scenario.settle();
    EXPECT_EQ(form.text("Edit_CliNro1"), "1");
    EXPECT_EQ(form.text("Edit_CliNro2"), "99999999");
    EXPECT_EQ(form.text("Edit_Data1"), "14/02/2024");
    EXPECT_EQ(form.text("Edit_DatEnt2"), "15/03/2025");
    EXPECT_FALSE(form.isVisible("DBGrid2"));
    EXPECT_FALSE(form.isVisible("BitCriar"));
    // The lines' grid has the hidden work list's room, and the window that
    // opened with that room does not grow when the work list shows.
    const QSize opened = form.window()->size();
    const int alone = form.find("DBGrid1")->height();
    form.type("Edit_CliNro2", "800");
    form.tab();
    g.scenario.settle();
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 2);
    EXPECT_EQ(form.text("LabelEncomendas"), QString::fromUtf8("Nº Encomendas : 2"));
    // A question answered No returns to the form as it was: the limits are
    // set at the first activation only.
    g.scenario.messages().answer(false);
    form.click("BitIniciar");
    g.scenario.settle();
    EXPECT_EQ(form.text("Edit_CliNro2"), "800");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 2);
    EXPECT_FALSE(form.isVisible("DBGrid2"));

    g.scenario.messages().answer(true);
    form.click("BitIniciar");
    g.scenario.settle();
    ASSERT_TRUE(form.isVisible("DBGrid2"));
    EXPECT_EQ(form.window()->size(), opened);
    EXPECT_GT(alone, form.find("DBGrid1")->height() + form.find("DBGrid2")->height() / 2);
    EXPECT_EQ(form.gridRowCount("DBGrid2"), 2);
    EXPECT_EQ(form.text("LabelOfs"), "Ordens de Fabrico a Processar : 2");
    EXPECT_FALSE(form.isVisible("BitIniciar"));

    g.scenario.messages().answer(true);
    form.click("BitCriar");
    g.scenario.settle();
    EXPECT_EQ(g.scenario.messages().lastText(), "Foram Criadas 2 Ordens de Fabrico");
    EXPECT_EQ(g.db->scalar("SELECT SUM(QUANTIDADE) FROM ORDFABDET WHERE ORDNRO = 3101 AND SUBORC = 0").toDouble(), 16);
    EXPECT_EQ(form.gridRowCount("DBGrid2"), 0);
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 0);

    // Nothing left to generate.
    g.scenario.messages().answer(true);
    form.click("BitCriar");
    g.scenario.settle();
    EXPECT_EQ(g.scenario.messages().lastText(), QString::fromUtf8("Não foram geradas Ordens de Fabrico"));
}

// Another workstation generates the listed lines first: "&Criar OF(s)"
// says so in Portuguese and the work list, read again, no longer shows them.
TEST_P(Torcf100, LinesGeneratedOnAnotherWorkstationLeaveTheList)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationForm g(GetParam());
    kv::production::test::addGenerationLine(*g.invoicing, 3102, 1, 10, QDate(2024, 3, 18));
    kv::production::test::addGenerationLine(*g.invoicing, 3103, 1, 6, QDate(2024, 3, 25));
    FormDriver form = g.scenario.open("TORCF100");
    g.scenario.settle();
    g.scenario.messages().answer(true);
    form.click("BitIniciar");
    g.scenario.settle();
    ASSERT_EQ(form.gridRowCount("DBGrid2"), 2);

    // The other workstation: connections and a work list of its own, line 3102 only.
    auto application = kv::db::Connection::open(g.db->settings());
    auto invoicing = kv::db::Connection::open(g.invoicing->settings());
    kv::db::TwoDatabaseKinds kinds;
    kinds.add(kv::production::OrderGeneration::kind());
    kv::db::TwoDatabaseWork work(kinds,
                                 {{kv::db::role::application(), application}, {kv::db::role::invoicing(), invoicing}});
    kv::production::test::GenMessages otherMessages;
    kv::production::OrderGeneration other(*application, *invoicing, work, otherMessages,
                                          {QStringLiteral("RUI"), QDate(2024, 3, 15), false});
    kv::production::GenerationLimits limits;
    limits.orderFrom = limits.orderTo = 3102;
    limits.issuedFrom = limits.deliveryFrom = QDate(2024, 1, 1);
    limits.issuedTo = limits.deliveryTo = QDate(2024, 12, 31);
    ASSERT_EQ(other.buildWorkList(other.openLines(limits)), 1);
    ASSERT_EQ(other.generate(), 2);

    g.scenario.messages().answer(true);
    form.click("BitCriar");
    g.scenario.settle();
    const QStringList shown = g.scenario.messages().texts();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Já tinham Ordem de Fabrico (gerada entretanto noutro posto de "
                                                 "trabalho, ou numa geração anterior) e saíram da lista:\n"
                                                 "encomenda 3102, linha 1")))
        << shown.join('\n').toStdString();
    EXPECT_EQ(g.scenario.messages().lastText(), "Foram Criadas 2 Ordens de Fabrico");
    EXPECT_EQ(form.gridRowCount("DBGrid2"), 0);
    EXPECT_EQ(g.db->scalar("SELECT SUM(QUANTIDADE) FROM ORDFABDET WHERE ORDNRO = 3102 AND SUBORC = 0").toDouble(), 10);
}

// A generation whose customer-order mark could not be written (the invoicing
// database failed after the production order was stored) is finished when
// the form opens, before the user starts another.
TEST_P(Torcf100, AGenerationLeftHalfWrittenIsFinishedWhenTheFormOpens)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationForm g(GetParam());
    kv::production::test::addGenerationLine(*g.invoicing, 3104, 1, 10, QDate(2024, 3, 18));
    if (GetParam() == Engine::Postgres) {
        g.invoicing->exec("CREATE FUNCTION MARCA_FALHA() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'falha simulada'; "
                          "END $$ LANGUAGE plpgsql");
        g.invoicing->exec("CREATE TRIGGER MARCA_FALHA BEFORE UPDATE ON ENCCLIDET FOR EACH ROW EXECUTE FUNCTION "
                          "MARCA_FALHA()");
    } else {
        g.invoicing->exec("CREATE TRIGGER MARCA_FALHA BEFORE UPDATE ON ENCCLIDET BEGIN "
                          "SELECT RAISE(ABORT, 'falha simulada'); END");
    }
    kv::db::TwoDatabaseKinds kinds;
    kinds.add(kv::production::OrderGeneration::kind());
    kv::db::TwoDatabaseWork work(kinds,
                                 {{kv::db::role::application(), g.db}, {kv::db::role::invoicing(), g.invoicing}});
    kv::production::test::GenMessages messages;
    kv::production::OrderGeneration earlier(*g.db, *g.invoicing, work, messages,
                                            {QStringLiteral("RUI"), QDate(2024, 3, 15), false});
    kv::production::GenerationLimits limits;
    limits.orderFrom = limits.orderTo = 3104;
    limits.issuedFrom = limits.deliveryFrom = QDate(2024, 1, 1);
    limits.issuedTo = limits.deliveryTo = QDate(2024, 12, 31);
    ASSERT_EQ(earlier.buildWorkList(earlier.openLines(limits)), 1);
    earlier.generate();
    ASSERT_EQ(g.db->scalar("SELECT COUNT(*) FROM OPERPENDENTE").toInt(), 1);
    ASSERT_EQ(g.invoicing->scalar("SELECT ORDFAB FROM ENCCLIDET WHERE ENCNRO = 3104").toInt(), 0);
    g.invoicing->exec("DROP TRIGGER MARCA_FALHA" + QString(GetParam() == Engine::Postgres ? " ON ENCCLIDET" : ""));

    g.scenario.open("TORCF100");
    g.scenario.settle();
    EXPECT_EQ(g.db->scalar("SELECT COUNT(*) FROM OPERPENDENTE").toInt(), 0);
    EXPECT_EQ(g.invoicing->scalar("SELECT ORDFAB FROM ENCCLIDET WHERE ENCNRO = 3104").toInt(), 3104);
}

// A generation that fails is told once: the box that says what failed, and
// no run of boxes after it.
struct FailedGeneration {
    const char* label;
    bool invoicing; // the customer-order mark fails, else the production order's row
    const char* after; // what follows the box that says what failed; "" nothing
};

class Torcf100Failure : public ::testing::TestWithParam<std::tuple<Engine, FailedGeneration>> {};

TEST_P(Torcf100Failure, IsToldInOneBox)
{
    const auto& [engine, c] = GetParam();
    KV_SKIP_WITHOUT(engine);
    GenerationForm g(engine);
    kv::production::test::addGenerationLine(*g.invoicing, 3105, 1, 10, QDate(2024, 3, 18));
    kv::db::Connection& db = c.invoicing ? *g.invoicing : *g.db;
    const QString table = c.invoicing ? QStringLiteral("ENCCLIDET") : QStringLiteral("ORDFABDET");
    const QString event = c.invoicing ? QStringLiteral("UPDATE") : QStringLiteral("INSERT");
    if (engine == Engine::Postgres) {
        db.exec("CREATE FUNCTION GERA_FALHA() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'falha simulada'; "
                "END $$ LANGUAGE plpgsql");
        db.exec(QStringLiteral("CREATE TRIGGER GERA_FALHA BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION GERA_FALHA()")
                    .arg(event, table));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER GERA_FALHA BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'falha simulada'); "
                               "END")
                    .arg(event, table));
    }
    FormDriver form = g.scenario.open("TORCF100");
    g.scenario.settle();
    g.scenario.messages().answer(true);
    form.click("BitIniciar");
    g.scenario.settle();
    ASSERT_EQ(form.gridRowCount("DBGrid2"), 1);
    g.scenario.messages().clear();
    g.scenario.messages().answer(true);
    form.click("BitCriar");
    g.scenario.settle();
    const QStringList shown = g.scenario.messages().texts();
    const QString after = QString::fromUtf8(c.after);
    ASSERT_EQ(shown.size(), after.isEmpty() ? 2 : 3) << shown.join("\n|").toStdString();
    EXPECT_EQ(shown[0], QString::fromUtf8("Criação de Ordens de Fabrico !!! Confirma ?"));
    EXPECT_TRUE(shown[1].contains(QString::fromUtf8("encomenda 3105, linha 1"))) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("falha simulada"))) << shown[1].toStdString();
    if (!after.isEmpty()) {
        EXPECT_EQ(shown[2], after);
    }
}

// Nothing of a refused row is stored: its box says so, and no other follows.
// A row whose customer-order mark is left pending has its orders created.
const FailedGeneration failedGenerations[] = {{"OrderRow", false, ""},
                                              {"OrderMark", true, "Foram Criadas 2 Ordens de Fabrico"}};

INSTANTIATE_TEST_SUITE_P(Engines, Torcf100Failure,
                         ::testing::Combine(::testing::ValuesIn(kv::test::engines()),
                                            ::testing::ValuesIn(failedGenerations)),
                         [](const auto& testCase) {
                             return std::string(std::get<1>(testCase.param).label) + "_"
                                    + kv::test::engineName(std::get<0>(testCase.param));
                         });

TEST_P(Torcf100, ClosesWithoutTheYearsParameters)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationForm g(GetParam());
    g.invoicing->exec("DELETE FROM PARGER WHERE ANO = '2024'");
    FormDriver form = g.scenario.open("TORCF100");
    g.scenario.settle();
    EXPECT_EQ(g.scenario.messages().lastText(), "PARAMETROS GERAIS, Inexistentes");
    EXPECT_FALSE(form.window()->isVisible());
}

// An empty from-customer is refused, not read as customer 0.
TEST_P(Torcf100, AnEmptyFromCustomerIsRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationForm g(GetParam());
    FormDriver form = g.scenario.open("TORCF100");
    g.scenario.settle();
    form.type("Edit_CliNro1", "");
    form.tab();
    g.scenario.settle();
    EXPECT_EQ(g.scenario.messages().lastText(), QString::fromUtf8("Cliente Inválido"));
    EXPECT_EQ(form.focused(), "Edit_CliNro1");
}

KV_ENGINE_SUITE(Torcf100);

} // namespace

namespace {

// The demo company generates its waiting orders 10 and 11 (order 10's two
// lines merge, with the quote's accessory); order 12 was generated already.
TEST_P(Torcf100, DemoCompanyHasOrdersToGenerate)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    kv::production::registerProductionForms(scenario.session(), scenario.forms());
    auto db = scenario.session().dataModules().connections().DbKavorime;
    scenario.messages().clear();
    FormDriver form = scenario.open("TORCF100");
    scenario.settle();
    scenario.messages().answer(true);
    form.click("BitIniciar");
    scenario.settle();
    EXPECT_EQ(form.gridRowCount("DBGrid2"), 3);
    // The window opened wide enough for the work list's designations, beside its five slots.
    const QStringList faults = kv::test::layoutFaults(form.window());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    scenario.messages().answer(true);
    form.click("BitCriar");
    scenario.settle();
    EXPECT_EQ(scenario.messages().lastText(), "Foram Criadas 3 Ordens de Fabrico");
    EXPECT_EQ(db->scalar("SELECT QUANTIDADE FROM ORDFABDET WHERE ORDNRO = 10 AND SUBORC = 1").toDouble(), 2000);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM ORDFABDET WHERE ORDNRO = 12").toInt(), 2);
    // The shop-floor documents print an order's measures: the generated ones
    // and the demo's own order 12 carry their quote's.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM ORDFABDET D JOIN ORCMAS M ON M.CODIGO = D.ORCNRO AND "
                         "M.SUBCODIGO = D.SUBORC WHERE COALESCE(D.COMPRIM, 0) <> COALESCE(M.COMPRIM, 0) OR "
                         "COALESCE(D.LARGURA, 0) <> COALESCE(M.LARGURA, 0) OR COALESCE(D.ALTURA, 0) <> "
                         "COALESCE(M.ALTURA, 0) OR COALESCE(D.COMPRIM, 0) = 0")
                  .toInt(),
              0);
}

} // namespace
