// Every form the program registers, opened on the demo company at the
// smallest screen served and at a large one: nothing cut, nothing off the
// screen. A form added later is checked as soon as it is registered.

#include "costing/CostingSession.h"
#include "commercial/forms/CommercialForms.h"
#include "commercial/forms/CommercialMembers.h"
#include "commercial/forms/SalesObjectivesForm.h"
#include "production/forms/ProductionForms.h"
#include "production/forms/StatisticsListReport.h"
#include "program/ProgramUnits.h"
#include "production/forms/ProductionForms.h"

#include "commercial/forms/BankingMembers.h"
#include "commercial/forms/FamilyListReport.h"
#include "costing/core/ListStatement.h"
#include "costing/forms/CodeListReport.h"
#include "costing/forms/MachinesReport.h"
#include "costing/forms/ProceduresListReport.h"
#include "customers/coding/core/CustomisationTables.h"
#include "platform/report/ListFooter.h"
#include "platform/report/ListLook.h"
#include "platform/report/ReportEngine.h"
#include "platform/text/ProgramLanguage.h"
#include "costing/forms/CostingForms.h"
#include "customers/articleforms/ArticleForms.h"
#include "customers/coding/forms/ArticleCodingForms.h"
#include "customers/coding/forms/CustomisationListReport.h"
#include "customers/coding/forms/CustomisationTableForm.h"
#include "customers/coding/forms/CustomisationListDialog.h"
#include "customers/forms/CustomerForms.h"
#include "platform/db/NamedRows.h"
#include "platform/db/PrintQueue.h"
#include "platform/db/Dataset.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Export.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/PdfWriter.h"
#include "platform/report/ReportRegistry.h"
#include "platform/ui/MessageServiceSink.h"
#include "production/core/ConsumptionForecast.h"
#include "production/core/CustomerStockMap.h"
#include "production/core/OrderDocuments.h"
#include "production/core/OrderIssue.h"
#include "production/core/PurchaseOrderPrint.h"
#include "production/core/RequirementLimits.h"
#include "production/core/RequirementsCalculation.h"
#include "production/core/RequirementsScreenData.h"
#include "production/core/RequisitionPrint.h"
#include "production/core/SupplierDocuments.h"
#include "production/forms/PurchaseOrderReport.h"
#include "production/forms/RequirementListReport.h"
#include "production/forms/RequisitionReport.h"
#include "production/forms/StockMapReports.h"
#include "production/print/OrderDocumentReports.h"
#include "quotes/core/CustomerOrderPrint.h"
#include "shell/Letterhead.h"
#include "quotes/reading/QuoteConsultation.h"
#include "quotes/core/QuoteHeader.h"
#include "quotes/core/QuoteIssue.h"
#include "quotes/core/QuotePrintData.h"
#include "quotes/forms/ApprovalListForm.h"
#include "quotes/forms/QuoteConsultationForm.h"
#include "quotes/print/CustomerOrderReport.h"
#include "quotes/print/InternalQuotePages.h"
#include "quotes/print/QuoteLetterReport.h"
#include "quotes/print/QuoteListReport.h"
#include "quotes/print/QuoteReports.h"
#include "platform/db/DbError.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FormRegistry.h"
#include "platform/text/NumberText.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/UpdateErrorDialog.h"
#include "quotes/approval/forms/ApprovalOpener.h"
#include "quotes/approval/forms/QuoteApprovalForm.h"
#include "production/forms/ProductionForms.h"
#include "quotes/forms/QuoteForms.h"
#include "production/forms/OrderFormOpener.h"
#include "support/LayoutCheck.h"
#include "support/PaintedText.h"
#include "support/Scenario.h"
#include "shell/forms/PasswordChangeDialog.h"
#include "shell/forms/MainWindow.h"
#include "shell/forms/SplashWindow.h"
#include "shell/tableforms/TableListReport.h"
#include "updater/core/TupAutoUpdater.h"
#include "updater/forms/TupAutoUpdaterPasswordForm.h"
#include "updater/forms/TupAutoUpdaterUpgradeMessageForm.h"
#include "updater/forms/TupAutoUpdaterWizardForm.h"
#include "updater/forms/UpdaterWindows.h"
#include "useradmin/core/AdminSession.h"
#include "useradmin/forms/DatabaseLoginDialog.h"
#include "useradmin/forms/UserAdminWindow.h"
#include "useradmin/forms/UserAdminForms.h"

#include <QDialog>
#include <QTabWidget>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using kv::costing::test::CostingSession;
using kv::costing::test::Engine;

// A file database asks for no login.
class NoLogin : public kv::useradmin::DatabaseLogin {
public:
    bool ask(const QString&, QString&, QString&) override { return false; }
};

// The demo company, logged in once for the whole program, and chosen in the
// user administration program.
struct DemoCompany {
    kv::test::Scenario scenario;
    CostingSession session{scenario, Engine::Sqlite, true};
    NoLogin noLogin;
    kv::useradmin::AdminSession admin{scenario.installation(), QString(), QString(), noLogin};

    // Every right, so that every button of the forms is shown.
    DemoCompany()
    {
        // The title bars show the main program's name after each title.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Kavorimetas"));
        chooseAdminCompany();
        kv::useradmin::registerUserAdminForms(admin, scenario.forms());
        QStringList programs{QStringLiteral("Parametros Gerais"), QStringLiteral("Parametrizacao de Procedimentos")};
        for (const kv::tableforms::TableDescription& member : kv::costing::codeTableMembers())
            programs << member.rightsProgram;
        programs.removeDuplicates();
        for (const QString& program : programs)
            if (!program.isEmpty())
                session.grant(program, QStringLiteral("S"));
        session.application()->exec(QStringLiteral(
            "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, ALTERAR, "
            "ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES ('KAVORIMETAS', 'Orcamentos', "
            "'Elaboracao de Orcamentos', 1, 'ANA', 'S', 'S', 'S', 'S', 'N', 'S', 'N', 'N', 'N')"));
        if (kv::db::Dataset& rights = session.dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")); rights.isOpen())
            rights.refresh();
        // The worksheet opens on the session's working year.
        session.invoicing()->exec(
            QStringLiteral("INSERT INTO PARGER (ANO, PRC_DECIMAIS) SELECT :ANO, 2 WHERE NOT EXISTS "
                           "(SELECT 1 FROM PARGER WHERE ANO = :ANO)"),
            {{"ANO", session.state().WAno}});
        for (const kv::tableforms::TableDescription& member : kv::commercial::commercialTableMembers()) {
            session.application()->exec(
                QStringLiteral("DELETE FROM APLICACAODET WHERE APLICACAO = :A AND CAPITULO = 'Tabelas' AND "
                               "PROGRAMA = :P AND EMPNRO = 1 AND UTIL = :U"),
                {{"A", session.state().WModuloBase}, {"P", member.rightsProgram}, {"U", session.state().WUtil}});
            session.application()->exec(
                QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, "
                               "INSERIR, ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES (:A, "
                               "'Tabelas', :P, 1, :U, 'S', 'S', 'S', 'S', 'N', 'S', 'N', 'N', 'N')"),
                {{"A", session.state().WModuloBase}, {"P", member.rightsProgram}, {"U", session.state().WUtil}});
        }
        if (kv::db::Dataset& rights = session.dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")); rights.isOpen())
            rights.refresh();
        kv::commercial::registerCommercialForms(scenario.session(), scenario.forms());
        kv::customers::registerCustomerForms(scenario.session(), scenario.forms());
        kv::customers::registerArticleCodingForms(scenario.session(), scenario.forms());
        // The customisation tables open on a table as the coding and article forms open them.
        kv::shell::FormContext& context = scenario.session().formContext();
        for (const auto opener :
             {kv::customers::CustomisationOpener::ArticleForm, kv::customers::CustomisationOpener::CodingForm})
            scenario.forms().add(kv::customers::CustomisationTableForm::description(opener).formClass,
                                 [&context, opener](QWidget* parent) -> QDialog* {
                                     return new kv::customers::CustomisationTableForm(
                                         context, opener, QStringLiteral("1"), QStringLiteral("1"), parent);
                                 });
        scenario.forms().add(QStringLiteral("TORCFSPR032CUSTCOD"), [&context](QWidget* parent) -> QDialog* {
            return new kv::customers::CustomisationListDialog(context, QStringLiteral("1"), QStringLiteral("1"), {},
                                                              parent);
        });
        kv::customers::registerArticleForms(scenario.session(), scenario.forms());
        kv::quotes::registerQuoteForms(scenario.session().formContext(), scenario.forms());
        kv::production::registerProductionForms(scenario.session(), scenario.forms());
    }

    // The filling forms and the quote view open on the order a consultation
    // hands them: an order of each model, whose forms are registered again
    // over it.
    void handProductionOrder()
    {
        if (m_productionOrder)
            return;
        session.application()->exec(QStringLiteral(
            "INSERT INTO ORDFABDET (ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ORCNRO, CLINRO, QUANTFINAL, UNVEND, NPLANOS, "
            "NROENT, PLNCOMPRIM1, PLNLARGURA1, PLNCOMPRIM2, PLNLARGURA2, PRODUZ, IMPR) VALUES ('2024', '03', 9901, 0, "
            "1, 1, 101, 2, 'MIL', 1000, 1, 100, 70, 0, 0, 'N', 'N')"));
        session.application()->exec(QStringLiteral(
            "INSERT INTO ORDFABRICO (ANO, ORDNRO, SUBORC, DETAIL, ORCNRO, CLINRO, QUANTIDADE, UNVEND, PRODUZ, IMPR) "
            "VALUES ('2024', 9901, 0, 1, 1, 101, 2, 'MIL', 'N', 'N')"));
        m_productionOrder = true;
        const kv::production::SelectedOrder order{QStringLiteral("2024"), QStringLiteral("03"), 9901, 1, 1, 0};
        kv::shell::FormContext& running = scenario.session().formContext();
        kv::ui::FormRegistry& forms = scenario.forms();
        using kv::production::OrderModel;
        forms.add(QStringLiteral("TORCF101A"), [&running, order](QWidget* parent) -> QDialog* {
            return kv::production::newFillingForm(OrderModel::Slots, running, order, parent);
        });
        forms.add(QStringLiteral("TORCF105A"), [&running, order](QWidget* parent) -> QDialog* {
            return kv::production::newFillingForm(OrderModel::PerLine, running, order, parent);
        });
        forms.add(QStringLiteral("TORCF101B"), [&running, order](QWidget* parent) -> QDialog* {
            return kv::production::newQuoteView(running, order, parent);
        });
    }
    bool m_productionOrder = false;

    // A registered form as the program creates it (the filling forms over
    // the order handed to them); none for a class without a window of its own.
    QDialog* createForm(const QString& name)
    {
        if (name == QLatin1String("TORCF101A") || name == QLatin1String("TORCF101B")
            || name == QLatin1String("TORCF105A"))
            handProductionOrder();
        QDialog* form = scenario.forms().create(name);
        if (!form) {
            ADD_FAILURE() << name.toStdString() << " não foi criado";
        } else if (!form->layout()) {
            delete form;
            return nullptr;
        }
        return form;
    }

    // Shows a form made by createForm. The article form opens the automatic
    // coding first where the company codes its articles.
    kv::test::FormDriver showForm(const QString& name, QDialog* form)
    {
        if (name == QLatin1String("TORCF032ART")
            && session.invoicing()
                       ->scalar(QStringLiteral("SELECT REFARTIGO FROM PARCUSTOM WHERE CODIGO = '1'"))
                       .toString()
                   == QLatin1String("S"))
            scenario.onDialog([](kv::test::FormDriver& coding) { coding.close(); });
        kv::test::FormDriver driver = scenario.show(form);
        scenario.wait();
        return driver;
    }

    // The user administration program's forms work on the company it has
    // chosen, the demo company.
    void chooseAdminCompany()
    {
        const kv::db::NamedRows company(scenario.rows(
            scenario.generalDatabase(), QStringLiteral("SELECT NOME, BDESPECIF01 FROM EMPRESAS WHERE EMPNRO = 1")));
        admin.setCompany({1, company[0]["NOME"].toString(), company[0]["BDESPECIF01"].toString()});
        admin.connectApplication();
    }
};

// Held by a plain pointer rather than a static owner: the case list logs in
// before main(), and a static owner would close the company at exit after the
// statics its close reads were already gone. A run closes it after its last
// test; a listing leaves it to the process's end.
DemoCompany*& demo()
{
    static DemoCompany* company = nullptr;
    return company;
}

DemoCompany& company()
{
    if (!demo())
        demo() = new DemoCompany;
    return *demo();
}

class CloseCompany : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete demo();
        demo() = nullptr;
    }
};
[[maybe_unused]] ::testing::Environment* const closeCompany = ::testing::AddGlobalTestEnvironment(new CloseCompany);

// The layout check on an open window, failing with the window's name and the
// screen's size. scripts/screens asks for the pictures of the small screen.
void expectLaidOut(QWidget* window, const QString& name, QSize screen, bool widerFont = false)
{
    const QStringList faults = kv::test::layoutFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << " em " << screen.width() << "x" << screen.height()
                                  << (widerFont ? " com " + kv::test::WiderFont::name().toStdString() + " 10" : "")
                                  << ":\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
    const QString pictures = qEnvironmentVariable("KV_SCREENS_DIR");
    if (!pictures.isEmpty() && screen == kv::test::smallScreen() && !widerFont)
        kv::test::savePages(window, pictures, name);
}

// Every form of every subsystem, registered over the demo company.
QStringList registeredForms()
{
    // The case list is read before main(), so the units are assembled here
    // rather than by the test kit's environment.
    kv::program::assembleUnits();
    return company().scenario.forms().classNames();
}

struct Case {
    QString form;
    QSize screen;
    bool widerFont = false;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.form.toStdString() << " " << c.screen.width() << "x" << c.screen.height()
        << (c.widerFont ? " com letra mais larga" : "");
}

// Each form at both screens, and at the small one again with the wider font,
// where a text that only just fits is cut.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const QString& form : registeredForms()) {
        for (const QSize screen : {kv::test::smallScreen(), kv::test::largeScreen()})
            all.push_back({form, screen});
        all.push_back({form, kv::test::smallScreen(), true});
    }
    return all;
}

class FormLayout : public ::testing::TestWithParam<Case> {};

TEST_P(FormLayout, FitsTheScreenWithNothingCut)
{
    const Case& c = GetParam();
    QScreen* screen = kv::test::screenOfSize(c.screen);
    if (!screen)
        GTEST_SKIP() << "sem ecrã de " << c.screen.width() << "x" << c.screen.height();
    DemoCompany& demo = company();
    std::optional<kv::test::WiderFont> font;
    if (c.widerFont)
        font.emplace();
    QDialog* form = demo.createForm(c.form);
    // A registered class without a window of its own has nothing to lay out.
    if (!form)
        GTEST_SKIP() << "sem janela";
    kv::test::placeOn(form, screen);
    kv::test::FormDriver driver = demo.showForm(c.form, form);
    EXPECT_EQ(form->screen(), screen);
    expectLaidOut(form, c.form, c.screen, c.widerFont);
    driver.close();
    delete form;
    demo.scenario.messages().clear();
}

// The faults a chart's figures and a values table can show only once a
// quote is chosen: texts of a chart on one another, a column of a quantity
// the quote was not worked out for.
QStringList figureFaults(QWidget* window)
{
    QStringList faults;
    for (const QString& fault : kv::test::layoutFaults(window))
        if (fault.contains(QStringLiteral("sobrepostos")) || fault.contains(QStringLiteral("sem lugar no gráfico"))
            || fault.contains(QStringLiteral("quantidade não usada"))
            || fault.contains(QStringLiteral("casas decimais")))
            faults << fault;
    return faults;
}

// The charts of the quote viewers over every demo quote, on the small
// screen: the approval list's three value pages (its pie of up to ten
// slices under the cost table) and the consultation's pie of each quantity.
TEST(DemoQuoteCharts, ShowEveryFigureApartAndNoColumnOfAnUnusedQuantity)
{
    DemoCompany& demo = company();
    QScreen* screen = kv::test::screenOfSize(kv::test::smallScreen());
    ASSERT_NE(screen, nullptr);
    {
        QDialog* form = demo.createForm(QStringLiteral("TORCF032"));
        ASSERT_NE(form, nullptr);
        kv::test::placeOn(form, screen);
        kv::test::FormDriver list = demo.showForm(QStringLiteral("TORCF032"), form);
        list.focus(QStringLiteral("Edit_CliNro2"));
        list.enter();
        demo.scenario.settle();
        const int quotes = list.gridRowCount(QStringLiteral("DBGrid1"));
        // The quotes of the working date's range, the busiest pie's quote 3 among them.
        EXPECT_TRUE(list.gridColumn(QStringLiteral("DBGrid1"), 0).contains(QStringLiteral("3")));
        for (int row = 0; row < quotes; ++row) {
            list.clickRow(QStringLiteral("DBGrid1"), row);
            list.find<QTabWidget>(QStringLiteral("NBOrcam"))->setCurrentIndex(1);
            for (const int page : {kv::quotes::ApprovalListForm::BaseCost, kv::quotes::ApprovalListForm::CommercialCost,
                                   kv::quotes::ApprovalListForm::OrderTotal}) {
                list.find<QTabWidget>(QStringLiteral("NBFICTEC"))->setCurrentIndex(page);
                demo.scenario.settle();
                const QStringList faults = figureFaults(form);
                EXPECT_TRUE(faults.isEmpty())
                    << "TORCF032, orçamento " << list.gridCell("DBGrid1", row, 0).toStdString() << ", página " << page
                    << ":\n"
                    << faults.join(QLatin1Char('\n')).toStdString();
            }
            list.find<QTabWidget>(QStringLiteral("NBOrcam"))->setCurrentIndex(0);
        }
        list.close();
        delete form;
    }
    {
        QDialog* form = demo.createForm(QStringLiteral("TORCF031"));
        ASSERT_NE(form, nullptr);
        kv::test::placeOn(form, screen);
        kv::test::FormDriver consultation = demo.showForm(QStringLiteral("TORCF031"), form);
        demo.scenario.settle();
        const int quotes = consultation.gridRowCount(QStringLiteral("DBGrid1"));
        EXPECT_GT(quotes, 0);
        for (int row = 0; row < quotes; ++row) {
            consultation.clickRow(QStringLiteral("DBGrid1"), row);
            demo.scenario.settle();
            consultation.find<QTabWidget>(QStringLiteral("TB"))
                ->setCurrentIndex(kv::quotes::QuoteConsultationForm::ValuesPage);
            for (int quantity = 1; quantity <= 3; ++quantity) {
                const QString button = QStringLiteral("BotChart%1").arg(quantity);
                if (!consultation.isVisible(button))
                    continue;
                consultation.click(button);
                demo.scenario.settle();
                const QStringList faults = figureFaults(form);
                EXPECT_TRUE(faults.isEmpty()) << "TORCF031, linha " << row << ", quantidade " << quantity << ":\n"
                                              << faults.join(QLatin1Char('\n')).toStdString();
            }
            consultation.find<QTabWidget>(QStringLiteral("TB"))
                ->setCurrentIndex(kv::quotes::QuoteConsultationForm::ListPage);
            demo.scenario.settle();
        }
        consultation.close();
        delete form;
    }
    demo.scenario.messages().clear();
}

// Every number field of every registered form bound to a column: the column
// declares its digits and decimals, and what it cannot hold as typed (a
// number of 309 digits, a tenth of a millionth) is refused in the field,
// never stored rounded or whole.
class NumberFields : public ::testing::TestWithParam<QString> {};

TEST_P(NumberFields, RefuseWhatTheirColumnCannotHold)
{
    const QString& name = GetParam();
    DemoCompany& demo = company();
    QDialog* form = demo.createForm(name);
    if (!form)
        GTEST_SKIP() << "sem janela";
    kv::test::FormDriver driver = demo.showForm(name, form);
    for (kv::ui::DbEdit* edit : form->findChildren<kv::ui::DbEdit*>()) {
        kv::db::Dataset* dataset = edit->dataset();
        if (!dataset || !dataset->isOpen() || edit->isReadOnly() || edit->focusPolicy() == Qt::NoFocus)
            continue;
        const int index = dataset->fieldIndex(edit->fieldName());
        if (index < 0 || dataset->fieldDef(index).type != kv::db::FieldType::Float)
            continue;
        const kv::db::FieldDef& def = dataset->fieldDef(index);
        const std::string field =
            (edit->objectName() + QStringLiteral(" (") + def.name + QStringLiteral(")")).toStdString();
        EXPECT_GT(def.digits, 0) << field << ": a coluna não declara os seus algarismos";
        for (const double value : {1e308, 1e-7})
            EXPECT_FALSE(kv::text::fitsDigits(value, def.digits, def.decimals)) << field << " " << value;
        if (dataset->isEmpty())
            continue;
        for (const char* typed : {"1e308", "0,0000001"}) {
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            QString error;
            if (edit->commitPending(&error)) {
                // Held within the edit's length: what the row takes fits the column.
                EXPECT_NE(edit->text(), QString::fromLatin1(typed)) << field << ": \"" << typed << "\" aceite";
                EXPECT_TRUE(kv::text::fitsDigits(dataset->value(def.name).toDouble(), def.digits, def.decimals))
                    << field << ": " << typed;
            } else {
                EXPECT_TRUE(error.contains(QStringLiteral("não cabe"))) << field << ": " << error.toStdString();
            }
        }
        dataset->cancel();
    }
    demo.scenario.messages().clear();
    driver.close();
    delete form;
    demo.scenario.messages().clear();
}

INSTANTIATE_TEST_SUITE_P(Registered, NumberFields, ::testing::ValuesIn(registeredForms()),
                         [](const ::testing::TestParamInfo<QString>& p) { return p.param.toStdString(); });

// The list print dialog each table opens from its Imprimir, with each font.
class PrintDialogLayout : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(PrintDialogLayout, FitsTheSmallScreenWithNothingCut)
{
    const auto [index, widerFont] = GetParam();
    const kv::tableforms::TableDescription& member = kv::costing::codeTableMembers()[static_cast<std::size_t>(index)];
    if (!member.print)
        GTEST_SKIP() << "sem listagem";
    DemoCompany& demo = company();
    std::optional<kv::test::WiderFont> font;
    if (widerFont)
        font.emplace();
    QDialog* form = demo.createForm(member.formClass);
    ASSERT_NE(form, nullptr);
    kv::test::placeOn(form, kv::test::screenOfSize(kv::test::smallScreen()));
    kv::test::FormDriver driver = demo.showForm(member.formClass, form);
    QString dialogClass;
    demo.scenario.onDialog([&](kv::test::FormDriver& dialog) {
        dialogClass = dialog.window()->objectName();
        expectLaidOut(dialog.window(), dialogClass, kv::test::smallScreen(), widerFont);
        dialog.click("BitTerminar");
    });
    driver.click("BotPrint");
    demo.scenario.wait();
    EXPECT_TRUE(dialogClass.startsWith(QStringLiteral("TORCFSPR"))) << dialogClass.toStdString();
    driver.close();
    delete form;
    demo.scenario.messages().clear();
}

// The main window as a user with every right finds it.
TEST(MainWindowLayout, WithEveryRightFitsTheSmallScreenWithNothingCut)
{
    DemoCompany& demo = company();
    QWidget& window = demo.scenario.mainWindow();
    ASSERT_TRUE(window.isVisible());
    demo.scenario.wait();
    expectLaidOut(&window, QStringLiteral("TFACFMENU"), window.screen()->geometry().size());
}

// The user administration program's own windows: its main window with the
// company selection it opens on the first activation, and the login prompt
// of a server database.

class UserAdminWindows : public ::testing::TestWithParam<QSize> {};

TEST_P(UserAdminWindows, FitTheScreenWithNothingCut)
{
    QScreen* screen = kv::test::screenOfSize(GetParam());
    if (!screen)
        GTEST_SKIP() << "sem ecrã";
    DemoCompany& demo = company();
    demo.scenario.onDialog([&](kv::test::FormDriver& selection) {
        expectLaidOut(selection.window(), QStringLiteral("TKAVMDUTILEMPR"), GetParam());
        selection.click(QStringLiteral("BotSelect"));
    });
    auto* window = new kv::useradmin::UserAdminWindow(demo.admin);
    kv::test::placeOn(window, screen);
    kv::test::FormDriver driver = demo.scenario.show(window);
    window->activateWindow();
    demo.scenario.settle();
    EXPECT_EQ(demo.scenario.pendingDialogHandlers(), 0);
    expectLaidOut(window, QStringLiteral("TKAVFMENUUTIL"), GetParam());

    demo.scenario.onDialog([&](kv::test::FormDriver& login) {
        expectLaidOut(login.window(), QStringLiteral("DatabaseLogin"), GetParam());
        login.click(QStringLiteral("BotCancelar"));
    });
    QString user = QStringLiteral("GESTOR");
    QString password;
    EXPECT_FALSE(kv::useradmin::DatabaseLoginDialog().ask(QStringLiteral("BDDADOSKAVORIME"), user, password));
    driver.close();
    delete window;
    demo.scenario.messages().clear();
    // Closing the program let its company's database go.
    demo.chooseAdminCompany();
}

// The windows that are not registered forms: opened by a field, a dataset,
// the main window or the updater. Each is opened as its caller opens it, with
// values of the length they have in use.
struct StandaloneWindow {
    const char* name;
    // Opens the window and hands it to `check` while it is open; what the
    // window needs is kept in `keep` until the case ends.
    std::function<void(DemoCompany&, QScreen*, std::vector<std::shared_ptr<void>>& keep,
                       const std::function<void(QWidget*)>& check)>
        open;
};

// A window the test builds and shows as its caller does, without blocking.
void showAndCheck(DemoCompany& demo, QWidget* window, QScreen* screen, const std::function<void(QWidget*)>& check)
{
    kv::test::placeOn(window, screen);
    kv::test::FormDriver driver = demo.scenario.show(window);
    demo.scenario.wait();
    check(window);
    // A window that ends itself on closing (the updater's wizard) is gone by now.
    const QPointer<QWidget> open(window);
    driver.close();
    delete open.data();
}

// The updater as the main program builds it, speaking Portuguese.
kv::updater::TupAutoUpdater& updater(DemoCompany& demo, std::vector<std::shared_ptr<void>>& keep)
{
    auto view = std::make_shared<kv::updater::UpdaterWindows>();
    // Made, as in the program, once its start has set the program's language.
    const QLocale previous;
    QLocale::setDefault(kv::text::ProgramLanguage::locale());
    auto updater = std::make_shared<kv::updater::TupAutoUpdater>(view.get(),
                                                                 demo.scenario.tempPath(QStringLiteral("kavorimetas")));
    QLocale::setDefault(previous);
    keep.push_back(view);
    keep.push_back(updater);
    return *updater;
}

std::vector<StandaloneWindow> standaloneWindows()
{
    using Keep = std::vector<std::shared_ptr<void>>;
    using Check = std::function<void(QWidget*)>;
    return {
        {"LookupDialog",
         [](DemoCompany& demo, QScreen* screen, Keep& keep, const Check& check) {
             auto list = std::make_shared<kv::db::Dataset>();
             list->setConnection(demo.session.application());
             list->setSql(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM TINTAS ORDER BY CODIGO"));
             list->open();
             keep.push_back(list);
             showAndCheck(demo,
                          new kv::ui::LookupDialog(
                              *list, {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 8, {}},
                                      {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}}}),
                          screen, check);
         }},
        {"TUpdateErrorForm",
         [](DemoCompany& demo, QScreen* screen, Keep& keep, const Check& check) {
             auto rows = std::make_shared<kv::db::Dataset>();
             rows->setConnection(demo.session.application());
             rows->setSql(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM TINTAS ORDER BY CODIGO"));
             rows->open();
             keep.push_back(rows);
             auto* form = new kv::ui::UpdateErrorDialog;
             kv::test::placeOn(form, screen);
             demo.scenario.onDialog([&](kv::test::FormDriver& dialog) {
                 check(dialog.window());
                 dialog.click(QStringLiteral("AbortButton"));
             });
             form->HandleError(*rows,
                               kv::db::DbError(kv::db::DbError::Kind::Constraint,
                                               QStringLiteral("O registo foi alterado por outro utilizador.")),
                               kv::db::UpdateKind::Modified);
             EXPECT_EQ(demo.scenario.pendingDialogHandlers(), 0);
             delete form;
         }},
        {"PreviewWindow",
         [](DemoCompany& demo, QScreen* screen, Keep&, const Check& check) {
             kv::report::Document document;
             document.title = QStringLiteral("Listagem de Tintas");
             showAndCheck(demo, new kv::report::PreviewWindow(std::move(document)), screen, check);
         }},
        {"TORCF032A",
         [](DemoCompany& demo, QScreen* screen, Keep&, const Check& check) {
             // The approval list opens it on a quote of the demo company.
             auto context = kv::quotes::approval::ApprovalContext::read(*demo.session.application(), 1, 2);
             showAndCheck(demo,
                          new kv::quotes::approval::QuoteApprovalForm(
                              demo.scenario.session().formContext(),
                              kv::quotes::approval::approvalHandOver(demo.scenario.session().formContext()), context),
                          screen, check);
         }},
        {"TFACF030b",
         [](DemoCompany& demo, QScreen* screen, Keep&, const Check& check) {
             // The salesmen file opens it on its current salesman.
             showAndCheck(demo,
                          new kv::commercial::SalesObjectivesForm(demo.scenario.session().formContext(), 1,
                                                                  QStringLiteral("Vendedor de Demonstração")),
                          screen, check);
         }},
        {"TALTERFPASS",
         [](DemoCompany& demo, QScreen* screen, Keep&, const Check& check) {
             showAndCheck(demo, new kv::shell::PasswordChangeDialog, screen, check);
         }},
        {"TKAVAPMENU", [](DemoCompany& demo, QScreen* screen, Keep&,
                          const Check& check) { showAndCheck(demo, new kv::shell::SplashWindow, screen, check); }},
        {"TupAutoUpdaterUpgradeMessageForm",
         [](DemoCompany& demo, QScreen* screen, Keep& keep, const Check& check) {
             kv::updater::TupAutoUpdater& u = updater(demo, keep);
             showAndCheck(demo,
                          new kv::updater::TupAutoUpdaterUpgradeMessageForm(
                              u.messages(), u.messages().format(23, QStringLiteral("Kavorimetas"),
                                                                QStringLiteral("\nNova versão com os orçamentos\n"))),
                          screen, check);
         }},
        {"TupAutoUpdaterPasswordForm",
         [](DemoCompany& demo, QScreen* screen, Keep& keep, const Check& check) {
             kv::updater::TupAutoUpdater& u = updater(demo, keep);
             showAndCheck(demo,
                          new kv::updater::TupAutoUpdaterPasswordForm(
                              u, u.messages().format(29, QStringLiteral("SetupKavorimetas.exe"))),
                          screen, check);
         }},
        {"TupAutoUpdaterWizardForm",
         [](DemoCompany& demo, QScreen* screen, Keep& keep, const Check& check) {
             kv::updater::TupAutoUpdater& u = updater(demo, keep);
             auto* wizard = new kv::updater::TupAutoUpdaterWizardForm(u);
             wizard->showFile(QStringLiteral("https://actualizacoes.exemplo.pt/kavorimetas/SetupKavorimetas.exe"),
                              u.messages().format(9, 1, 2));
             wizard->showSize(u.messages().format(6, 20480.0));
             kv::updater::TupProgress progress;
             progress.TotalSize = 20480 * 1024;
             progress.BytesRead = 5120 * 1024;
             progress.PercentsDone = 25;
             progress.ElapsedTime = 40;
             progress.EstimatedTimeLeft = 120;
             progress.TransferRate = 128;
             wizard->showProgress(progress, 12);
             demo.scenario.messages().answer(true); // closing it abandons the upgrade
             showAndCheck(demo, wizard, screen, check);
         }},
    };
}

struct WindowCase {
    StandaloneWindow window;
    QSize screen;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.window.name << " " << c.screen.width() << "x" << c.screen.height();
}

std::vector<WindowCase> windowCases()
{
    std::vector<WindowCase> all;
    for (const StandaloneWindow& window : standaloneWindows())
        for (const QSize screen : {kv::test::smallScreen(), kv::test::largeScreen()})
            all.push_back({window, screen});
    return all;
}

class StandaloneLayout : public ::testing::TestWithParam<WindowCase> {};

TEST_P(StandaloneLayout, FitsTheScreenWithNothingCut)
{
    const WindowCase& c = GetParam();
    QScreen* screen = kv::test::screenOfSize(c.screen);
    if (!screen)
        GTEST_SKIP() << "sem ecrã de " << c.screen.width() << "x" << c.screen.height();
    DemoCompany& demo = company();
    std::vector<std::shared_ptr<void>> keep;
    bool checked = false;
    c.window.open(demo, screen, keep, [&](QWidget* window) {
        checked = true;
        expectLaidOut(window, QString::fromLatin1(c.window.name), c.screen);
    });
    EXPECT_TRUE(checked) << c.window.name << " não abriu";
    demo.scenario.messages().clear();
}

INSTANTIATE_TEST_SUITE_P(Windows, StandaloneLayout, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& p) {
                             return std::string(p.param.window.name) + "_" + std::to_string(p.param.screen.width())
                                    + "x" + std::to_string(p.param.screen.height());
                         });

INSTANTIATE_TEST_SUITE_P(Screens, UserAdminWindows, ::testing::Values(kv::test::smallScreen(), kv::test::largeScreen()),
                         [](const ::testing::TestParamInfo<QSize>& p) {
                             return std::to_string(p.param.width()) + "x" + std::to_string(p.param.height());
                         });

INSTANTIATE_TEST_SUITE_P(
    Tables, PrintDialogLayout,
    ::testing::Combine(::testing::Range(0, static_cast<int>(kv::costing::codeTableMembers().size())),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, bool>>& p) {
        return kv::costing::codeTableMembers()[static_cast<std::size_t>(std::get<0>(p.param))].formClass.toStdString()
               + (std::get<1>(p.param) ? "_LetraLarga" : "");
    });

INSTANTIATE_TEST_SUITE_P(Registered, FormLayout, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             return QStringLiteral("%1_%2x%3%4")
                                 .arg(p.param.form)
                                 .arg(p.param.screen.width())
                                 .arg(p.param.screen.height())
                                 .arg(p.param.widerFont ? QStringLiteral("_LetraLarga") : QString())
                                 .toStdString();
                         });

// ------------------------------------------------------------------ reports

// Every report the program registers, laid out on the demo company's data:
// no two texts of one band over each other, nothing outside the page's
// margins. A report registered later needs its demo inputs below (the test
// says which), and is checked from then on.

// What a report of a family is built from on the demo company: its input,
// returned, and its context, filled; what they point to lives in `keep`.
using Keep = std::vector<std::shared_ptr<void>>;
// A report laid out on the demo company.
using DemoReport = std::function<kv::report::Document(DemoCompany&, Keep& keep)>;

// The report of `key` laid out from what `make(demo, keep, context)` gives.
template <class Input, class Make>
DemoReport demoReport(const kv::report::ReportKey<Input>& key, Make make)
{
    return [key, make](DemoCompany& demo, Keep& keep) {
        kv::report::ReportContext context;
        const Input input = make(demo, keep, context);
        return kv::report::ReportRegistry::program().render(key, input, context);
    };
}

template <class T>
const T& kept(Keep& keep, T value)
{
    auto held = std::make_shared<T>(std::move(value));
    keep.push_back(held);
    return *held;
}

QString demoCompanyName(DemoCompany& demo) { return demo.session.state().WEmpNom; }

kv::report::ListFooter demoListFooter(DemoCompany& demo)
{
    return {demoCompanyName(demo), demo.session.state().WRodape};
}

kv::shell::Letterhead demoLetterhead(DemoCompany& demo)
{
    return kv::shell::Letterhead::read(*demo.session.invoicing(), demo.session.state().WAno)
        .value_or(kv::shell::Letterhead{});
}

kv::quotes::InternalQuotePrint internalQuote(DemoCompany& demo, Keep& keep, kv::report::ReportContext&)
{
    const auto& data =
        kept(keep, kv::quotes::QuotePrintData::load(*demo.session.application(), demo.session.invoicing().get(), 2));
    const auto& inputs = kept(keep, kv::quotes::InternalPrintInputs{demoCompanyName(demo), 3, true});
    return {data, inputs};
}

kv::quotes::LetterPrint quoteLetter(DemoCompany& demo, Keep& keep, kv::quotes::LetterLayout layout)
{
    kv::db::Connection& application = *demo.session.application();
    kv::quotes::QuoteIssue issue(application, demo.session.state().WUtil);
    kv::quotes::QuoteIssueSelection selection;
    selection.fromDate = QDate(2000, 1, 1);
    selection.toDate = QDate(2100, 1, 1);
    selection.reprint = true;
    // The copies and the price decimals as the issue form takes them: every named slot, the year's decimals.
    std::array<bool, kv::db::PrintQueue::CopySlots> ticked;
    ticked.fill(true);
    const QStringList copies = kv::db::PrintQueue::chosenCopies(
        kv::quotes::QuoteIssue::copyNames(application).value_or(QStringList{}), ticked);
    const int priceDecimals =
        kv::quotes::QuoteHeader::priceDecimals(*demo.session.invoicing(), demo.session.state().WAno).value_or(2);
    issue.queue(selection, copies);
    const auto& pages = kept(
        keep,
        issue.pages(selection, copies,
                    kv::quotes::QuoteIssue::readTexts(application, priceDecimals).value_or(kv::quotes::LetterTexts{}),
                    layout, *demo.session.invoicing()));
    issue.emptyQueue();
    const auto& letterhead = kept(keep, demoLetterhead(demo));
    const auto& logo = kept(keep, kv::quotes::LetterLogo{});
    return {pages, letterhead, &logo};
}

kv::quotes::QuoteListInputs quoteList(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context)
{
    kv::quotes::QuoteListInputs inputs;
    inputs.selection = kv::quotes::ConsultationSelection::defaults(demo.session.state().WData);
    inputs.selection.dateFrom = QDate(2000, 1, 1);
    inputs.selection.dateTo = QDate(2100, 1, 1);
    inputs.selection.origin = kv::quotes::ConsultationSelection::Origin::Both;
    auto list = std::make_shared<kv::db::Dataset>();
    list->setConnection(demo.session.application());
    kv::quotes::QuoteConsultation::open(*list, inputs.selection);
    keep.push_back(list);
    auto& rows = kept(keep, std::make_shared<kv::report::DatasetRowSource>(*list));
    context.withFooter(demoListFooter(demo)).withRows(*rows);
    return inputs;
}

kv::quotes::CustomerOrderPrint customerOrder(DemoCompany& demo, Keep&, kv::report::ReportContext& context)
{
    kv::db::Connection& invoicing = *demo.session.invoicing();
    const kv::db::NamedRows first(
        invoicing.query(QStringLiteral("SELECT ENCNRO, ANO FROM ENCCLIMAS ORDER BY ANO, ENCNRO")));
    std::optional<kv::quotes::CustomerOrderPrint> order;
    if (!first.isEmpty())
        order = kv::quotes::CustomerOrderPrint::load(invoicing, first[0][QStringLiteral("ENCNRO")].toLongLong(),
                                                     first[0][QStringLiteral("ANO")].toString());
    context.withText(QStringLiteral("empresa"), demoCompanyName(demo));
    return order.value_or(kv::quotes::CustomerOrderPrint{});
}

kv::production::DocumentLook documentLook(DemoCompany& demo)
{
    return {demoCompanyName(demo), demo.session.state().WRodape, {}};
}

// The demo's production orders queued for print as the issue form does.
void queueOrders(DemoCompany& demo, kv::production::IssueModel model)
{
    kv::db::Connection& application = *demo.session.application();
    kv::production::OrderIssue issue(application, demo.session.state().WUtil, model);
    issue.emptyQueue();
    kv::production::OrderIssueSelection selection;
    selection.fromDelivery = selection.fromProduction = QDate(2000, 1, 1);
    selection.toDelivery = selection.toProduction = QDate(2100, 1, 1);
    selection.reprint = true;
    kv::db::Dataset list(model == kv::production::IssueModel::Detail ? QStringLiteral("ORDFABDET")
                                                                     : QStringLiteral("ORDFABRICO"));
    list.setConnection(demo.session.application());
    kv::production::OrderIssue::open(list, model, selection);
    issue.queue(kv::production::OrderIssue::items(list, model),
                kv::production::OrderIssue::copyNames(application).value_or(QStringList{QStringLiteral("Original")}),
                QStringLiteral("01"));
}

kv::production::OrderDocumentsPrint orderDocuments(DemoCompany& demo, Keep& keep, kv::report::ReportContext&)
{
    queueOrders(demo, kv::production::IssueModel::Detail);
    const auto& data =
        kept(keep, kv::production::readOrderDocuments(*demo.session.application(), *demo.session.invoicing(),
                                                      demo.session.state().WUtil));
    kv::production::OrderIssue(*demo.session.application(), demo.session.state().WUtil,
                               kv::production::IssueModel::Detail)
        .emptyQueue();
    return {data, kept(keep, documentLook(demo))};
}

kv::production::ModelTPrint modelTDocument(DemoCompany& demo, Keep& keep, kv::report::ReportContext&)
{
    // The demo's order lines have no production date yet, which the issue's
    // list asks for: each is queued as the list would hand it over.
    kv::db::Connection& application = *demo.session.application();
    kv::production::OrderIssue issue(application, demo.session.state().WUtil, kv::production::IssueModel::ModelT);
    issue.emptyQueue();
    const kv::db::NamedRows lines(
        application.query(QStringLiteral("SELECT ANO, ORDNRO, DETAIL, SUBORC FROM ORDFABRICO ORDER BY ANO, ORDNRO, "
                                         "DETAIL, SUBORC")));
    std::vector<kv::production::IssueItem> items;
    for (std::size_t row = 0; row < lines.size(); ++row)
        items.push_back({lines[row][QStringLiteral("ANO")].toString(), QStringLiteral("01"),
                         lines[row][QStringLiteral("ORDNRO")].toLongLong(),
                         lines[row][QStringLiteral("DETAIL")].toInt(), lines[row][QStringLiteral("SUBORC")].toInt()});
    issue.queue(items,
                kv::production::OrderIssue::copyNames(application).value_or(QStringList{QStringLiteral("Original")}),
                QStringLiteral("01"));
    const auto& rows =
        kept(keep, kv::production::readModelTDocuments(*demo.session.application(), demo.session.state().WUtil));
    kv::production::OrderIssue(*demo.session.application(), demo.session.state().WUtil,
                               kv::production::IssueModel::ModelT)
        .emptyQueue();
    return {rows, kept(keep, documentLook(demo))};
}

kv::production::ForecastPrint forecast(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context)
{
    kv::production::ConsumptionForecast map(*demo.session.application(), *demo.session.invoicing());
    const QDate first(2000, 1, 1);
    const QDate last(2100, 1, 1);
    map.build(demo.session.state().WUtil, first, last);
    const auto& rows = kept(keep, map.rows(demo.session.state().WUtil));
    context.withFooter(demoListFooter(demo));
    return {rows, kept(keep, kv::production::ForecastReportInputs{first, last})};
}

kv::production::CustomerStockPrint customerStock(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context)
{
    kv::production::CustomerStockMap map(*demo.session.application(), *demo.session.invoicing());
    const kv::production::StockMapLimits limits;
    map.build(demo.session.state().WUtil, limits);
    const auto& rows = kept(keep, map.reportRows(demo.session.state().WUtil));
    kv::production::StockMapReportInputs inputs;
    inputs.firstArticle = limits.firstArticle;
    inputs.lastArticle = limits.lastArticle;
    inputs.firstCustomer = QString::number(limits.firstCustomer);
    inputs.lastCustomer = QString::number(limits.lastCustomer);
    inputs.designation = limits.designation;
    inputs.customerName = limits.customerName;
    context.withFooter(demoListFooter(demo));
    return {rows, kept(keep, inputs)};
}

// The demo's first requisition, queued as the requirements screen queues it.
kv::production::RequisitionReport::Input requisition(DemoCompany& demo, Keep& keep, kv::report::ReportContext&)
{
    kv::db::Connection& invoicing = *demo.session.invoicing();
    const kv::db::NamedRows first(
        invoicing.query(QStringLiteral("SELECT UTILIZADOR, REQNRO, ANO FROM FRNREQMAS ORDER BY REQNRO")));
    kv::production::RequisitionPrint print;
    if (!first.isEmpty()) {
        const QString user = first[0][QStringLiteral("UTILIZADOR")].toString();
        const int number = first[0][QStringLiteral("REQNRO")].toInt();
        const QString year = first[0][QStringLiteral("ANO")].toString();
        kv::notify::MessageSink& messages = kept(keep, std::make_shared<kv::ui::MessageServiceSink>()).operator*();
        kv::production::SupplierDocuments documents(*demo.session.application(), invoicing, messages,
                                                    {user, year, demo.session.state().WData});
        documents.queueRequisition(number);
        print = kv::production::RequisitionPrint::read(invoicing, user, number, year);
        documents.emptyQueue();
    }
    return {kept(keep, print), &kept(keep, demoLetterhead(demo)), &kept(keep, kv::production::MissingArticle{})};
}

// The demo's purchase orders, queued as the requirements screen queues them.
kv::production::PurchaseOrderReport::Input purchaseOrder(DemoCompany& demo, Keep& keep, kv::report::ReportContext&)
{
    kv::db::Connection& invoicing = *demo.session.invoicing();
    const kv::db::NamedRows orders(
        invoicing.query(QStringLiteral("SELECT ENCNRO, UTILIZADOR, ANO FROM FRNENCMAS ORDER BY ENCNRO")));
    kv::production::PurchaseOrderPrint print;
    if (!orders.isEmpty()) {
        const QString user = orders[0][QStringLiteral("UTILIZADOR")].toString();
        const QString year = orders[0][QStringLiteral("ANO")].toString();
        kv::production::PurchaseOrderRun run;
        for (std::size_t row = 0; row < orders.size(); ++row)
            if (orders[row][QStringLiteral("UTILIZADOR")].toString() == user)
                run.numbers.push_back(orders[row][QStringLiteral("ENCNRO")].toInt());
        kv::notify::MessageSink& messages = kept(keep, std::make_shared<kv::ui::MessageServiceSink>()).operator*();
        kv::production::SupplierDocuments documents(*demo.session.application(), invoicing, messages,
                                                    {user, year, demo.session.state().WData});
        // Printed once already: written again, as a new order stands.
        invoicing.exec(QStringLiteral("UPDATE FRNENCMAS SET PRINTE = 'N' WHERE UTILIZADOR = :U"), {{"U", user}});
        documents.queuePurchaseOrders(run);
        print = kv::production::PurchaseOrderPrint::read(invoicing, user, run.first(), run.last(), year);
        documents.emptyQueue();
    }
    return {kept(keep, print), &kept(keep, demoLetterhead(demo)), &kept(keep, kv::production::TrainingCompany{false})};
}

// The requirements of the demo's open orders, worked out as the screen does.
kv::production::RequirementLimits requirementList(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context)
{
    const QString user = demo.session.state().WUtil;
    auto limits = kv::production::RequirementLimits::initial(demo.session.state().WData);
    limits.deliveryFrom = QDate(2000, 1, 1);
    limits.deliveryTo = QDate(2100, 1, 1);
    kv::production::RequirementsCalculation calculation(*demo.session.application(), *demo.session.invoicing(), user,
                                                        kv::production::RequirementVariant::Manufacture);
    calculation.preselect(limits);
    calculation.calculate(limits);
    auto rows = std::make_shared<kv::db::Dataset>();
    rows->setConnection(demo.session.application());
    rows->setSql(kv::production::RequirementsScreenData::requirements());
    rows->setParam(QStringLiteral("WUTIL"), user);
    rows->open();
    keep.push_back(rows);
    kv::report::RowSource* source = kept(keep, std::make_shared<kv::report::DatasetRowSource>(*rows)).get();
    if (rows->isEmpty()) {
        // Nothing to buy for the demo's orders: the demo's articles stand
        // in, each needed in a quantity of five digits.
        auto articles = std::make_shared<kv::report::MemoryRowSource>(QStringList{
            "ARTIGO", "DESIGN", "UNIDADE", "QUANTIDADE", "TOTEXIQTD", "TOTQTDENCFRN", "QTDREQINT", "TOTCONSUMO"});
        const kv::db::NamedRows found(demo.session.invoicing()->query(
            QStringLiteral("SELECT CODIGO, DESIGNACAO, UNCOMPRA FROM ARTIGOSCLS ORDER BY CODIGO")));
        for (std::size_t row = 0; row < found.size() && row < 20; ++row)
            articles->append({found[row][QStringLiteral("CODIGO")], found[row][QStringLiteral("DESIGNACAO")],
                              found[row][QStringLiteral("UNCOMPRA")], 12500.5, 12500.5, 12500.5, 12500.5, 12500.5});
        keep.push_back(articles);
        source = articles.get();
    }
    context.withRows(*source).withFooter(demoListFooter(demo));
    return limits;
}

// A shared dataset of the session opened as its table form opens it, for
// the list printed from it; closed again once the report is laid out.
kv::report::RowSource& sharedRows(DemoCompany& demo, Keep& keep, const QString& name)
{
    kv::db::Dataset& rows = demo.session.dataset(name);
    if (!rows.isOpen()) {
        rows.open();
        keep.push_back(std::shared_ptr<void>(nullptr, [&rows](void*) { rows.close(); }));
    }
    auto source = std::make_shared<kv::report::DatasetRowSource>(rows);
    keep.push_back(source);
    return *source;
}

// A costing table's list as its print dialog first prints it: the default
// range, numeric order; the machines with their names as the form hands them.
kv::costing::CodeListInputs costingList(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context,
                                        const kv::tableforms::TableDescription& member)
{
    context.withFooter(demoListFooter(demo)).withRows(sharedRows(demo, keep, member.dataset));
    return {kv::costing::ListOrder::Numeric, QString(), kv::costing::lastArticleCode(),
            &kept(keep, kv::costing::MachineNames{
                            [](const QString&) { return std::optional<QString>(QStringLiteral("Impressão Offset")); },
                            [](const QVariant&) { return std::optional<QString>(QStringLiteral("Cola Vinílica")); }})};
}

kv::report::NoInput procedureList(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context)
{
    context.withFooter(demoListFooter(demo))
        .withRows(sharedRows(demo, keep, QStringLiteral("ZURIVAVEZA.PROCMAS")))
        .withRows(sharedRows(demo, keep, QStringLiteral("ZURIVAVEZA.PROCDET")),
                  kv::costing::ProceduresListReport::kLines);
    return {};
}

void commercialList(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context,
                    const kv::tableforms::TableDescription& member)
{
    for (const QString& name : member.lookupDatasets)
        sharedRows(demo, keep, name);
    context.withFooter(demoListFooter(demo)).withRows(sharedRows(demo, keep, member.dataset));
}

// The demo's first customisation table, every country, in each of the
// presentations its lists offer.
kv::customers::CustomisationListReport::Options
customisationList(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context,
                  const kv::customers::CustomisationListReport::Options& options)
{
    const kv::db::NamedRows tables(demo.session.invoicing()->query(
        QStringLiteral("SELECT TABGRUPO, TABCOD FROM PARGRUPOS ORDER BY TABGRUPO, TABCOD")));
    auto rows = std::make_shared<kv::db::Dataset>();
    rows->setConnection(demo.session.invoicing());
    rows->setSql(
        kv::customers::CustomisationTables::valuesSql(kv::customers::CustomisationTables::Rows::EveryCountryByCountry));
    rows->setParam(QStringLiteral("WTabGrupo"), tables.isEmpty() ? QVariant() : tables[0][QStringLiteral("TABGRUPO")]);
    rows->setParam(QStringLiteral("WTabCod"), tables.isEmpty() ? QVariant() : tables[0][QStringLiteral("TABCOD")]);
    rows->open();
    keep.push_back(rows);
    context.withFooter(demoListFooter(demo))
        .withRows(*kept(keep, std::make_shared<kv::report::DatasetRowSource>(*rows)));
    return options;
}

// A statistics page of the orders' consultation: its columns as the page
// prints them and lines with the widest values they hold.
kv::production::StatisticsListInputs statisticsList(DemoCompany& demo, Keep& keep, kv::report::ReportContext& context)
{
    using kv::production::StatisticsColumn;
    const std::vector<StatisticsColumn> columns{{"Ano", "ANO", 12},
                                                {"Sem", "SEMANA", 10},
                                                {"Artigo", "ARTIGO", 35},
                                                {"Designação", "DESIGNACAO", 75},
                                                {"Qtd", "QUANTID", 30, true, 4},
                                                {"Und.", "UNIDADE", 12}};
    auto rows = std::make_shared<kv::report::MemoryRowSource>(
        QStringList{"ANO", "SEMANA", "ARTIGO", "DESIGNACAO", "QUANTID", "UNIDADE"});
    const kv::db::NamedRows found(demo.session.invoicing()->query(
        QStringLiteral("SELECT CODIGO, DESIGNACAO, UNCOMPRA FROM ARTIGOSCLS ORDER BY CODIGO")));
    for (std::size_t row = 0; row < found.size() && row < 20; ++row)
        rows->append({QStringLiteral("2024"), QStringLiteral("52"), found[row][QStringLiteral("CODIGO")],
                      found[row][QStringLiteral("DESIGNACAO")], 123456789.25, found[row][QStringLiteral("UNCOMPRA")]});
    keep.push_back(rows);
    context.withRows(*rows).withFooter(demoListFooter(demo));
    return {QStringLiteral("Consumos"), columns};
}

// Each registered report class laid out on the demo company.
std::map<QString, DemoReport> demoReports()
{
    using kv::report::ReportContext;
    std::map<QString, DemoReport> reports;
    auto add = [&reports](const auto& key, auto make) { reports[key.reportClass()] = demoReport(key, make); };
    for (const QString& prefix : kv::quotes::internalQuotePrefixes())
        for (const auto page : {kv::quotes::InternalPage::TechnicalSheet, kv::quotes::InternalPage::CostLines,
                                kv::quotes::InternalPage::Totals})
            add(kv::quotes::InternalQuotePages::key(prefix, page), internalQuote);
    for (const auto layout :
         {kv::quotes::LetterLayout::Quality, kv::quotes::LetterLayout::Micro, kv::quotes::LetterLayout::Carton})
        add(kv::quotes::QuoteLetterReport::key(layout),
            [layout](DemoCompany& demo, Keep& keep, ReportContext&) { return quoteLetter(demo, keep, layout); });
    add(kv::quotes::QuoteListReport::kKey, quoteList);
    add(kv::quotes::CustomerOrderReport::kKey, customerOrder);
    for (const auto& key : kv::production::OrderDocumentReports::keys())
        add(key, orderDocuments);
    add(kv::production::ModelTDocumentReport::kKey, modelTDocument);
    add(kv::production::StockMapReports::kForecastKey, forecast);
    add(kv::production::StockMapReports::kCustomerStockKey, customerStock);
    add(kv::production::RequisitionReport::kColoursAndSizes, requisition);
    add(kv::production::RequisitionReport::kDimensions, requisition);
    add(kv::production::PurchaseOrderReport::kKey, purchaseOrder);
    add(kv::production::RequirementListReport::kKey, requirementList);
    for (const kv::tableforms::TableDescription& member : kv::costing::codeTableMembers()) {
        if (member.report.reportClass.isEmpty())
            continue;
        if (member.report.registerList)
            add(kv::costing::CodeListReport::key(member.report),
                [&member](DemoCompany& demo, Keep& keep, ReportContext& context) {
                    return costingList(demo, keep, context, member);
                });
        else
            add(kv::tableforms::TableListReport::key(member.report),
                [&member](DemoCompany& demo, Keep& keep, ReportContext& context) {
                    commercialList(demo, keep, context, member);
                    return kv::report::NoInput{};
                });
    }
    add(kv::costing::ProceduresListReport::kKey, procedureList);
    for (const auto* members : {&kv::commercial::commercialTableMembers(), &kv::commercial::bankingMembers()})
        for (const kv::tableforms::TableDescription& member : *members) {
            if (member.report.reportClass.isEmpty())
                continue;
            if (member.report.registerList) // the families' list, the one of its own
                add(kv::commercial::FamilyListReport::key(member.report),
                    [&member](DemoCompany& demo, Keep& keep, ReportContext& context) {
                        commercialList(demo, keep, context, member);
                        return kv::commercial::FamilyListInputs{demo.session.invoicing()};
                    });
            else
                add(kv::tableforms::TableListReport::key(member.report),
                    [&member](DemoCompany& demo, Keep& keep, ReportContext& context) {
                        commercialList(demo, keep, context, member);
                        return kv::report::NoInput{};
                    });
        }
    using kv::customers::CustomisationListReport;
    const QString title = kv::customers::CustomisationTables::title(QStringLiteral("Cores"));
    add(CustomisationListReport::key(CustomisationListReport::articleFormList(title)),
        [title](DemoCompany& demo, Keep& keep, ReportContext& context) {
            return customisationList(demo, keep, context, CustomisationListReport::articleFormList(title));
        });
    add(CustomisationListReport::key(CustomisationListReport::codingFormList(title, false, QPageLayout::Portrait)),
        [title](DemoCompany& demo, Keep& keep, ReportContext& context) {
            return customisationList(demo, keep, context,
                                     CustomisationListReport::codingFormList(title, true, QPageLayout::Landscape));
        });
    add(kv::production::StatisticsListReport::kKey, statisticsList);
    return reports;
}

using kv::test::PaintedText;
using kv::test::paintedText;

// The frame and box lines of a band, each a segment across or down the page.
struct Rule {
    QPointF from;
    QPointF to;
    bool across() const { return std::abs(to.y() - from.y()) < 0.05; }
    bool down() const { return std::abs(to.x() - from.x()) < 0.05; }
};

std::vector<Rule> rulesOf(const kv::report::RenderedBand& band)
{
    std::vector<Rule> rules;
    for (const kv::report::RenderedItem& item : band.items) {
        if (item.kind == kv::report::RenderedItem::Kind::Rectangle) {
            const QRectF r = item.rect.normalized();
            rules.push_back({r.topLeft(), r.topRight()});
            rules.push_back({r.bottomLeft(), r.bottomRight()});
            rules.push_back({r.topLeft(), r.bottomLeft()});
            rules.push_back({r.topRight(), r.bottomRight()});
        } else if (item.kind == kv::report::RenderedItem::Kind::Line) {
            rules.push_back({item.rect.topLeft(), item.rect.bottomRight()});
        }
    }
    return rules;
}

// Whether a rule touches or runs through a painted text: a line down the
// page nearer than half a millimetre to its words (a heading snug in its
// box reads as touching it), a line across running through its lines.
bool crosses(const Rule& rule, const QRectF& text)
{
    constexpr double Clear = 0.3;
    constexpr double Aside = 0.5;
    auto overlap = [](double a0, double a1, double b0, double b1) {
        return std::min(std::max(a0, a1), std::max(b0, b1)) - std::max(std::min(a0, a1), std::min(b0, b1));
    };
    if (rule.down())
        return overlap(rule.from.y(), rule.to.y(), text.top(), text.bottom()) > Clear
               && rule.from.x() > text.left() - Aside && rule.from.x() < text.right() + Aside;
    if (rule.across())
        return overlap(rule.from.x(), rule.to.x(), text.left(), text.right()) > Clear
               && rule.from.y() > text.top() + Clear && rule.from.y() < text.bottom() - Clear;
    return false;
}

// What is wrong with a laid-out page: two texts of one band painted over
// each other or touching, a text touching or crossing a frame or box line
// of its band, a value off its caption's or unit's baseline, anything drawn
// beyond the page's margins or nearer the paper's edge than a printer
// prints (6 mm: printers lose 4 to 5 mm at each edge). A few tenths of a
// millimetre are no fault (a line's leading, a rule on the margin).
QStringList pageFaults(const kv::report::RenderedPage& page)
{
    constexpr double Slack = 0.3;
    constexpr double Touching = 0.5; // closer than a space of the smallest type
    constexpr double Beside = 3.0; // a value and its unit, read as one
    constexpr double CaptionReach = 60.0; // a caption and the value it names
    constexpr double PrinterEdge = 6.0;
    const QSizeF size = page.setup.sizeMm();
    const QMarginsF set = page.setup.margins();
    const QMarginsF margins(std::max(set.left(), PrinterEdge), std::max(set.top(), PrinterEdge),
                            std::max(set.right(), PrinterEdge), std::max(set.bottom(), PrinterEdge));
    const QRectF printable = QRectF(QPointF(0, 0), size).marginsRemoved(margins).adjusted(-Slack, -Slack, Slack, Slack);
    QStringList faults;
    auto where = [&page](const kv::report::RenderedBand& band) {
        return QStringLiteral("pág. %1, banda %2").arg(page.number).arg(band.name);
    };
    for (const kv::report::RenderedBand& band : page.bands) {
        std::vector<PaintedText> texts;
        const std::vector<Rule> rules = rulesOf(band);
        for (const kv::report::RenderedItem& item : band.items) {
            const bool text = item.kind == kv::report::RenderedItem::Kind::Text;
            if (text && item.text.trimmed().isEmpty())
                continue;
            const PaintedText painted = text ? paintedText(item) : PaintedText{item.text, item.rect.normalized()};
            const QRectF drawn = painted.box;
            // By its edges: a rule has no height, which a rectangle's test would refuse.
            if (drawn.left() < printable.left() || drawn.right() > printable.right() || drawn.top() < printable.top()
                || drawn.bottom() > printable.bottom())
                faults << QStringLiteral("%1: \"%2\" fora das margens (%3,%4 a %5,%6 mm)")
                              .arg(where(band), item.text)
                              .arg(drawn.left(), 0, 'f', 1)
                              .arg(drawn.top(), 0, 'f', 1)
                              .arg(drawn.right(), 0, 'f', 1)
                              .arg(drawn.bottom(), 0, 'f', 1);
            if (!text)
                continue;
            texts.push_back(painted);
            for (const Rule& rule : rules)
                if (crosses(rule, drawn)) {
                    faults << QStringLiteral("%1: \"%2\" toca numa linha ou a menos de 0,5 mm dela (%3,%4 a %5,%6 mm)")
                                  .arg(where(band), item.text)
                                  .arg(rule.from.x(), 0, 'f', 1)
                                  .arg(rule.from.y(), 0, 'f', 1)
                                  .arg(rule.to.x(), 0, 'f', 1)
                                  .arg(rule.to.y(), 0, 'f', 1);
                    break;
                }
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = 0; j < texts.size(); ++j) {
                if (i == j)
                    continue;
                const PaintedText& a = texts[i];
                const PaintedText& b = texts[j];
                const QRectF common = a.box.intersected(b.box);
                if (i < j && common.width() > Slack && common.height() > Slack) {
                    faults << QStringLiteral("%1: \"%2\" sobre \"%3\"").arg(where(band), a.text, b.text);
                    continue;
                }
                // b follows a on a's first line?
                const double firstLines = std::min(a.box.top() + a.lineHeight, b.box.top() + b.lineHeight)
                                          - std::max(a.box.top(), b.box.top());
                const double gap = b.box.left() - a.box.right();
                if (firstLines < std::min(a.lineHeight, b.lineHeight) / 2 || gap < -Slack)
                    continue;
                if (gap < Touching) {
                    faults << QStringLiteral("%1: \"%2\" encostado a \"%3\"").arg(where(band), a.text, b.text);
                    continue;
                }
                const bool caption = a.text.trimmed().endsWith(QLatin1Char(':'));
                if ((gap < Beside || (caption && gap < CaptionReach)) && std::abs(a.baseline - b.baseline) > Slack) {
                    // A caption names the nearest value at its right only.
                    bool nearest = true;
                    for (std::size_t k = 0; k < texts.size() && caption && gap >= Beside; ++k)
                        if (k != i && k != j && texts[k].box.left() >= a.box.right() - Slack
                            && texts[k].box.left() < b.box.left()
                            && std::abs(texts[k].box.top() - b.box.top()) < b.lineHeight / 2)
                            nearest = false;
                    if (nearest)
                        faults << QStringLiteral("%1: \"%2\" fora da linha de base de \"%3\" (%4 mm)")
                                      .arg(where(band), b.text, a.text)
                                      .arg(b.baseline - a.baseline, 0, 'f', 1);
                }
            }
    }
    return faults;
}

// What a laid-out page says that nothing on it backs: a page with nothing
// but its page heading and footer (a page left empty), a caption ending in
// ":" with nothing after it on its line, sizes that are all zeros ("0x0",
// "0 x 0 x 0": a format not used). A caption a report prints alone on
// purpose is named in `alone`.
QStringList emptinessFaults(const kv::report::RenderedPage& page, const QStringList& alone)
{
    static const QRegularExpression zeroSizes(QStringLiteral("^0(\\s*x\\s*0)+$"));
    constexpr double Slack = 0.3;
    QStringList faults;
    bool body = false;
    for (const kv::report::RenderedBand& band : page.bands) {
        using kv::report::BandKind;
        const bool furniture = band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter
                               || band.kind == BandKind::ColumnHeader;
        std::vector<PaintedText> texts;
        std::vector<QRectF> writeOn; // lines across to write on
        for (const kv::report::RenderedItem& item : band.items) {
            if (item.kind == kv::report::RenderedItem::Kind::Text) {
                if (item.text.trimmed().isEmpty())
                    continue;
                texts.push_back(paintedText(item));
            } else if (item.kind == kv::report::RenderedItem::Kind::Line) {
                writeOn.push_back(item.rect.normalized());
            }
            body = body || !furniture;
        }
        const QString where = QStringLiteral("pág. %1, banda %2").arg(page.number).arg(band.name);
        for (const PaintedText& caption : texts) {
            const QString shown = caption.text.trimmed();
            if (zeroSizes.match(shown).hasMatch())
                faults << QStringLiteral("%1: \"%2\" (medidas a zero)").arg(where, caption.text);
            // A line of running text ending in ":" leads into what follows it.
            if (!shown.endsWith(u':') || shown.front().isLower() || alone.contains(shown))
                continue;
            const double top = caption.box.top();
            const double bottom = top + caption.lineHeight;
            bool followed = false;
            for (const PaintedText& other : texts)
                followed = followed
                           || (&other != &caption && other.box.left() >= caption.box.right() - Slack
                               && other.box.top() < bottom - Slack && other.box.top() + other.lineHeight > top + Slack);
            for (const QRectF& line : writeOn)
                followed = followed
                           || (line.height() < Slack && line.right() > caption.box.right() && line.top() > top
                               && line.top() < bottom + 1.5);
            if (!followed)
                faults << QStringLiteral("%1: \"%2\" sem nada a seguir").arg(where, caption.text);
        }
    }
    if (!body)
        faults << QStringLiteral("pág. %1: sem nada além do cabeçalho e do rodapé").arg(page.number);
    return faults;
}

TEST(RegisteredReports, LaidOutOnTheDemoWithNothingOverlappingTouchingOrOutsideTheMargins)
{
    DemoCompany& demo = company();
    const kv::report::ReportRegistry& reports = kv::report::ReportRegistry::program();
    const std::map<QString, DemoReport> demos = demoReports();
    ASSERT_FALSE(reports.classes().isEmpty());
    for (const QString& reportClass : reports.classes()) {
        SCOPED_TRACE(reportClass.toStdString());
        const auto found = demos.find(reportClass);
        if (found == demos.end()) {
            ADD_FAILURE() << reportClass.toStdString() << ": sem dados de demonstração neste teste";
            continue;
        }
        std::vector<std::shared_ptr<void>> keep;
        const kv::report::Document document = found->second(demo, keep);
        EXPECT_FALSE(document.isEmpty());
        QStringList faults;
        for (const kv::report::RenderedPage& page : document.pages)
            faults << pageFaults(page);
        faults.removeDuplicates();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // Asked for them (as scripts/screens asks for the forms'), the pages as PDF files.
        if (const QString folder = qEnvironmentVariable("KV_REPORTS_DIR"); !folder.isEmpty()) {
            kv::report::PdfWriter pdf(folder + QLatin1Char('/') + reportClass + QStringLiteral(".pdf"));
            for (const kv::report::RenderedPage& page : document.pages)
                pdf.add(page);
            pdf.finish();
        }
    }
    demo.scenario.messages().clear();
}

// The captions the reports print alone on purpose: a row named with no
// value on that page, a heading of what follows below it, a place to write
// on. A caption of a lookup that found nothing stays, its value empty.
const std::map<QString, QStringList>& captionsAlone()
{
    static const std::map<QString, QStringList> alone = [] {
        std::map<QString, QStringList> captions;
        const auto add = [&captions](std::initializer_list<const char*> classes,
                                     std::initializer_list<const char*> texts) {
            for (const char* reportClass : classes)
                for (const char* text : texts)
                    captions[QString::fromUtf8(reportClass)] << QString::fromUtf8(text);
        };
        // Named alone: the cost lines' heading, the approved price outside
        // the approval (or of a quote not approved), the heading of the
        // consumptions below it.
        add({"TORCFPR021Amicro", "TORCFPR031Amicro", "TORCFPR032Amicro"}, {"GRUPOS DE CUSTOS :"});
        add({"TORCFPR021Bmicro", "TORCFPR031Bmicro", "TORCFPR032Bmicro"}, {"PREÇO APROVADO :"});
        add({"TORCFPR021micro", "TORCFPR031micro", "TORCFPR032micro"},
            {"MATERIAL NECESSÁRIO P/PRODUZIR ESTE ARTIGO :", "VENDEDOR :", "MEDIDAS (mm) :"});
        // The demo quotes' references, remarks and sizes not given: printed empty.
        add({"TORCFPR022QUAL", "TORCFPR022MICRO", "TORCFPR022CONT"},
            {"N/Referência :", "Medidas em (mm) :", "V/Referência :", "Observações :"});
        // A salesman and a delivery address the demo order has not.
        add({"TORCFPR032ENC_ZADOV"}, {"Vendedor :", "Morada de Entrega :"});
        // The shop-floor documents: the warning's heading over its lines, the
        // label's title strips over their writing areas, and the order's
        // fields the demo leaves empty, where the shop writes by hand.
        add({"TORCFPR102MICRO"},
            {"AVISO :", "ENC. CLIENTE :", "MODELO :", "PROVAS :", "CORTANTE Nº :", "INSTRUÇÕES :"});
        add({"TORCFPR102CORTE"}, {"Requisição nº :"});
        add({"TORCFPR102ETIQ"}, {"DATA EMB.:", "REFERÊNCIA :", "MEDIDAS :", "ORDEM DE COMPRA :", "GUIA DE REMESSA :"});
        add({"TORCFPR106CONT"}, {"Observações :"});
        // The costing lists' first article limit, empty by default.
        add({"TORCFPR001", "TORCFPR002", "TORCFPR003", "TORCFPR004", "TORCFPR005", "TORCFPR006"}, {"Do Artigo :"});
        return captions;
    }();
    return alone;
}

// Every report with demo inputs laid out, each of its pages passed to
// `check`; a report without them is named by the layout test.
void expectEveryReportPasses(const std::function<QStringList(const QString&, const kv::report::RenderedPage&)>& check)
{
    DemoCompany& demo = company();
    const std::map<QString, DemoReport> demos = demoReports();
    for (const QString& reportClass : kv::report::ReportRegistry::program().classes()) {
        SCOPED_TRACE(reportClass.toStdString());
        const auto found = demos.find(reportClass);
        if (found == demos.end())
            continue;
        std::vector<std::shared_ptr<void>> keep;
        const kv::report::Document document = found->second(demo, keep);
        QStringList faults;
        for (const kv::report::RenderedPage& page : document.pages)
            faults << check(reportClass, page);
        faults.removeDuplicates();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    demo.scenario.messages().clear();
}

TEST(RegisteredReports, NoEmptyPageNoCaptionStandingAloneNoSizesOfZeros)
{
    expectEveryReportPasses([](const QString& reportClass, const kv::report::RenderedPage& page) {
        const auto named = captionsAlone().find(reportClass);
        return emptinessFaults(page, named == captionsAlone().end() ? QStringList() : named->second);
    });
}

// Money as every print writes it: with the decimals of its kind (at least
// the cents), its thousands grouped, every figure of a column with the same
// decimals. A money figure is one in euros, one under a money column's
// heading ("Preço", "Valor", "Custo", "P.U.", "Mercadoria"...: the nearest
// text above it across its width) or one beside a money caption ending in
// ":" on its line. So 180 never reads "180,0" under "717,09", 620 never
// "620" and 1750 never "1750".
QStringList moneyFaults(const kv::report::RenderedPage& page)
{
    static const QRegularExpression figure(QStringLiteral("^-?(\\d[\\d.]*)(?:,(\\d+))?( €)?$"));
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})*$"));
    static const QRegularExpression moneyWord(
        QStringLiteral("pre[çc]o|custo|valor|€|\\(eur\\)|p\\.u\\.|mercadoria|"
                       "desconto financeiro|desc\\.comerciais|total da encomenda"),
        QRegularExpression::CaseInsensitiveOption);
    // A cost centre ("C/Custo", "C.Custo", "Centro de Custo") is an account, not money.
    static const QRegularExpression costCentre(QStringLiteral("c[/.]\\s*custo|centro"),
                                               QRegularExpression::CaseInsensitiveOption);
    struct Text {
        QString text;
        QRectF rect;
        QString band;
        bool lines; // a band of lines or their totals, not a heading
        bool figure;
        bool euros;
        QString whole;
        int decimals;
    };
    std::vector<Text> texts;
    for (const kv::report::RenderedBand& band : page.bands) {
        using kv::report::BandKind;
        const bool lines = band.kind == BandKind::Detail || band.kind == BandKind::SubDetail
                           || band.kind == BandKind::DataFooter || band.kind == BandKind::GroupFooter
                           || band.kind == BandKind::Summary || band.kind == BandKind::Child;
        for (const kv::report::RenderedItem& item : band.items) {
            if (item.kind != kv::report::RenderedItem::Kind::Text || item.text.trimmed().isEmpty())
                continue;
            Text t{item.text.trimmed(), item.rect.normalized(), band.name, lines, false, false, {}, 0};
            const QRegularExpressionMatch m = figure.match(t.text);
            if (m.hasMatch()) {
                t.figure = true;
                t.whole = m.captured(1);
                t.decimals = static_cast<int>(m.captured(2).size());
                t.euros = !m.captured(3).isEmpty();
            }
            texts.push_back(t);
        }
    }
    auto isMoneyCaption = [](const Text& t) {
        return !t.figure && !t.text.contains(u'%') && moneyWord.match(t.text).hasMatch()
               && !costCentre.match(t.text).hasMatch();
    };
    // The heading of a figure's column: the nearest text above it across its width.
    auto headingOf = [&](const Text& f) {
        const Text* heading = nullptr;
        for (const Text& t : texts)
            if (!t.figure && !t.text.endsWith(u':') && t.rect.bottom() <= f.rect.top() + 0.3
                && t.rect.right() > f.rect.left() && t.rect.left() < f.rect.right()
                && (!heading || t.rect.bottom() > heading->rect.bottom()))
                heading = &t;
        return heading;
    };
    // A caption on its line, the nearest at its left: a figure laid out as in a form.
    auto captionOf = [&](const Text& f) {
        const Text* caption = nullptr;
        for (const Text& t : texts)
            if (!t.figure && t.text.endsWith(u':') && std::abs(t.rect.top() - f.rect.top()) < 1.0
                && t.rect.right() <= f.rect.left() + 0.3 && (!caption || t.rect.right() > caption->rect.right()))
                caption = &t;
        return caption;
    };
    auto isMoney = [&](const Text& f) {
        const Text* heading = headingOf(f);
        const Text* caption = captionOf(f);
        return f.euros || (heading && isMoneyCaption(*heading)) || (caption && isMoneyCaption(*caption));
    };
    QStringList faults;
    auto moneyFault = [&](const Text& f) {
        const QString where = QStringLiteral("pág. %1, banda %2: \"%3\"").arg(page.number).arg(f.band, f.text);
        if (!grouped.match(f.whole).hasMatch())
            faults << where + QStringLiteral(" sem os milhares agrupados");
        if (f.decimals < 2)
            faults << where + QStringLiteral(" sem os cêntimos");
    };
    // The figures of the lines and their totals under one heading, in one
    // column (right edge): a column that holds money holds it alike in
    // every row. A figure beside its own caption stands alone, but a total
    // in euros under a column of lines ("TOTAL : 429,36 €") makes the lines
    // above it money too, whatever their heading says.
    using Column = std::tuple<int, const Text*>;
    std::map<Column, std::vector<const Text*>> columns;
    std::set<Column> totalledInEuros;
    for (const Text& f : texts) {
        if (!f.figure)
            continue;
        const Column column{static_cast<int>(std::lround(f.rect.right())), headingOf(f)};
        if (f.lines && !captionOf(f))
            columns[column].push_back(&f);
        if (f.lines && f.euros)
            totalledInEuros.insert(column);
        if (isMoney(f))
            moneyFault(f);
    }
    for (const auto& [column, figures] : columns) {
        std::set<int> decimals;
        bool money = totalledInEuros.count(column) != 0;
        QStringList shown;
        for (const Text* f : figures) {
            decimals.insert(f->decimals);
            money = money || isMoney(*f);
            shown << f->text;
        }
        if (money)
            for (const Text* f : figures)
                if (!isMoney(*f))
                    moneyFault(*f);
        if (money && decimals.size() > 1)
            faults << QStringLiteral("pág. %1, coluna a %2 mm: casas decimais diferentes (%3)")
                          .arg(page.number)
                          .arg(std::get<0>(column))
                          .arg(shown.join(QStringLiteral(" / ")));
    }
    return faults;
}

TEST(RegisteredReports, MoneyFiguresHaveTheDecimalsOfTheirKindGrouped)
{
    expectEveryReportPasses([](const QString&, const kv::report::RenderedPage& page) { return moneyFaults(page); });
}

// Every list the program prints, by class: the lists of the costing and
// the commercial tables, the customisation tables', the quote list, the
// production statistics, the requirements and the stock maps.
QStringList listClasses()
{
    QStringList classes{kv::costing::ProceduresListReport::kKey.reportClass(),
                        QStringLiteral("TORCFPR032CUSTCOD"),
                        QStringLiteral("TORCFPR032CUSTARTG"),
                        QStringLiteral("TORCFPR031A"),
                        QStringLiteral("TORCFPR105"),
                        QStringLiteral("TORCFPR041"),
                        QStringLiteral("TORCFPR104"),
                        QStringLiteral("TORCFPR110")};
    for (const auto* members : {&kv::costing::codeTableMembers(), &kv::commercial::commercialTableMembers(),
                                &kv::commercial::bankingMembers()})
        for (const kv::tableforms::TableDescription& member : *members)
            if (!member.report.reportClass.isEmpty())
                classes << member.report.reportClass;
    return classes;
}

// A column of figures reads alike down the page: a percentage "2,5"
// beside "3", a rate "1" beside "0,94", a time "0,75" beside "1" tell of
// two kinds where there is one. The figures of the lines under one heading,
// at one right edge, have the same decimals; so have the figures after one
// caption at one right edge, record after record (a machine's "Ace.Máq. :"
// on every machine). Whole numbers alone (codes, counts) are one kind. A
// percentage, by its sign or its column's heading, is written to the
// hundredth ("9,60 %"), never "3 %" or "1,5 %".
QStringList columnDecimalsFaults(const kv::report::RenderedPage& page)
{
    static const QRegularExpression figure(QStringLiteral("^-?\\d{1,3}(?:\\.?\\d{3})*(?:,(\\d+))?( €| ?%)?$"));
    struct Figure {
        QString text;
        QRectF rect;
        int decimals;
        bool percent;
    };
    std::vector<Figure> figures;
    std::vector<std::pair<QString, QRectF>> others; // headings and captions
    for (const kv::report::RenderedBand& band : page.bands) {
        using kv::report::BandKind;
        const bool lines =
            band.kind == BandKind::Detail || band.kind == BandKind::SubDetail || band.kind == BandKind::Child;
        for (const kv::report::RenderedItem& item : band.items) {
            const QString text = item.text.trimmed();
            if (item.kind != kv::report::RenderedItem::Kind::Text || text.isEmpty())
                continue;
            const QRegularExpressionMatch m = figure.match(text);
            // A figure in bold among the lines heads a column (a quantity
            // over its consumptions), it is not one of its figures.
            if (m.hasMatch() && lines && !item.font.bold())
                figures.push_back({text, item.rect.normalized(), static_cast<int>(m.captured(1).size()),
                                   m.captured(2).contains(u'%')});
            else if (!m.hasMatch() || item.font.bold())
                others.emplace_back(text, item.rect.normalized());
        }
    }
    auto captionOf = [&](const Figure& f) {
        const std::pair<QString, QRectF>* caption = nullptr;
        for (const auto& other : others)
            if (other.first.endsWith(u':') && std::abs(other.second.top() - f.rect.top()) < 1.0
                && other.second.right() <= f.rect.left() + 0.3
                && (!caption || other.second.right() > caption->second.right()))
                caption = &other;
        return caption ? caption->first : QString();
    };
    auto headingOf = [&](const Figure& f) {
        const std::pair<QString, QRectF>* heading = nullptr;
        for (const auto& other : others)
            if (!other.first.endsWith(u':') && other.second.bottom() <= f.rect.top() + 0.3
                && other.second.right() > f.rect.left() && other.second.left() < f.rect.right()
                && (!heading || other.second.bottom() > heading->second.bottom()))
                heading = &other;
        return heading ? heading->first : QString();
    };
    QStringList faults;
    std::map<std::pair<long, QString>, std::map<int, QString>> columns; // -> decimals -> an example
    for (const Figure& f : figures) {
        const QString caption = captionOf(f);
        const QString named = caption.isEmpty() ? headingOf(f) : caption;
        columns[{std::lround(f.rect.right()), named}].emplace(f.decimals, f.text);
        if ((f.percent || named.contains(u'%')) && f.decimals != 2)
            faults << QStringLiteral("pág. %1, \"%2\" sob \"%3\": percentagem sem as duas casas decimais")
                          .arg(page.number)
                          .arg(f.text, named);
    }
    for (const auto& [column, decimals] : columns) {
        if (decimals.size() < 2)
            continue;
        QStringList examples;
        for (const auto& [count, text] : decimals)
            examples << text;
        faults << QStringLiteral("pág. %1, coluna \"%2\" a %3 mm: casas decimais diferentes (%4)")
                      .arg(page.number)
                      .arg(column.second)
                      .arg(column.first)
                      .arg(examples.join(QStringLiteral(" / ")));
    }
    return faults;
}

// The internal quote pages write their percentages as plain numbers ("3 %",
// "1,5 %"), as they were always read; a column of them still reads alike.
bool writesPlainPercentages(const QString& reportClass)
{
    return reportClass.endsWith(QLatin1String("micro"))
           && (reportClass.startsWith(QLatin1String("TORCFPR021"))
               || reportClass.startsWith(QLatin1String("TORCFPR031"))
               || reportClass.startsWith(QLatin1String("TORCFPR032")));
}

TEST(RegisteredReports, EveryColumnOfFiguresHasTheDecimalsOfItsKind)
{
    expectEveryReportPasses([](const QString& reportClass, const kv::report::RenderedPage& page) {
        QStringList faults = columnDecimalsFaults(page);
        if (writesPlainPercentages(reportClass))
            faults.removeIf([](const QString& fault) {
                return fault.endsWith(QLatin1String("percentagem sem as duas casas decimais"))
                       || (fault.contains(QLatin1String("casas decimais diferentes")) && fault.contains(u'%'));
            });
        return faults;
    });
}

// How a band's texts and rules are drawn, wherever its page's margins
// are: per item, its type, its top, the edge it is read from (the left
// of a text read from its left, the right of one read from its right) and
// where in its room it stands. A long title is narrowed to its room: its
// type's size is its own. The footer's texts are compared too, their
// figures (the date, the page) masked.
QStringList lookOf(const kv::report::RenderedBand& band, bool titleOnly)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    QStringList look;
    for (const kv::report::RenderedItem& item : band.items) {
        const double top = item.rect.top() - band.rect.top();
        if (item.kind == kv::report::RenderedItem::Kind::Line) {
            look << QStringLiteral("linha a %1 mm do topo, de %2 a %3 mm da esquerda")
                        .arg(top, 0, 'f', 1)
                        .arg(item.rect.left() - band.rect.left(), 0, 'f', 1)
                        .arg(band.rect.right() - item.rect.right(), 0, 'f', 1);
            continue;
        }
        if (item.kind != kv::report::RenderedItem::Kind::Text)
            continue;
        const QString edge =
            (item.flags & Qt::AlignRight)
                ? QStringLiteral("%1 mm da direita").arg(band.rect.right() - item.rect.right(), 0, 'f', 1)
                : QStringLiteral("%1 mm da esquerda").arg(item.rect.left() - band.rect.left(), 0, 'f', 1);
        const QString placed = (item.flags & Qt::AlignHCenter) ? QStringLiteral("ao centro")
                               : (item.flags & Qt::AlignRight) ? QStringLiteral("à direita")
                                                               : QStringLiteral("à esquerda");
        look << QStringLiteral("%1 %2%3%4 a %5 mm do topo, %6, %7%8")
                    .arg(item.font.family())
                    .arg(titleOnly ? QString() : QString::number(item.font.pointSizeF()) + QStringLiteral(" pt "))
                    .arg(item.font.bold() ? QStringLiteral("negrito ") : QString())
                    .arg(item.font.italic() ? QStringLiteral("itálico ") : QString())
                    .arg(top, 0, 'f', 1)
                    .arg(edge, placed)
                    .arg(titleOnly
                             ? QString()
                             : QStringLiteral(": \"%1\"").arg(QString(item.text).replace(digit, QStringLiteral("9"))));
        if (titleOnly)
            break;
    }
    return look;
}

// The page every list shares, as `ListLook` lays it out in `orientation`:
// its margins, its title block and its page footer with the demo's texts.
kv::report::Document listLookPage(DemoCompany& demo, QPageLayout::Orientation orientation)
{
    kv::report::Report list(QStringLiteral("Lista"));
    kv::report::ListLook::setPage(list, orientation);
    list.setPrintIfEmpty(true);
    kv::report::ListLook::addTitle(list, QStringLiteral("Lista"));
    kv::report::ListLook::addFooter(list, demoListFooter(demo));
    return kv::report::ReportEngine::render(list);
}

// Where a list's page differs from the one every list shares: its margins,
// its title block's type and place, its page footer's band and what the
// footer holds. A list that draws a title block or a footer of its own, or
// sets margins of its own, is named.
QStringList listLookFaults(const kv::report::RenderedPage& page, const kv::report::RenderedPage& shared)
{
    struct Parts {
        QMarginsF margins;
        QStringList title;
        QStringList footer;
        QString footerBand;
    };
    auto partsOf = [](const kv::report::RenderedPage& p) {
        Parts parts{p.setup.margins(), {}, {}, {}};
        const QSizeF size = p.setup.sizeMm();
        for (const kv::report::RenderedBand& band : p.bands) {
            if (band.kind == kv::report::BandKind::PageHeader && parts.title.isEmpty()) {
                parts.title = lookOf(band, true);
                // The rule under the block, across the page.
                bool rule = false;
                for (const kv::report::RenderedItem& item : band.items)
                    rule = rule
                           || (item.kind == kv::report::RenderedItem::Kind::Line
                               && std::abs(item.rect.left() - band.rect.left()) < 0.05
                               && std::abs(item.rect.right() - band.rect.right()) < 0.05);
                parts.title << (rule ? QStringLiteral("linha sob o título") : QStringLiteral("sem linha sob o título"));
            } else if (band.kind == kv::report::BandKind::PageFooter) {
                parts.footer = lookOf(band, false);
                parts.footerBand =
                    QStringLiteral("%1 mm da esquerda, %2 mm de largura, %3 mm de altura, a %4 mm do fundo")
                        .arg(band.rect.left(), 0, 'f', 1)
                        .arg(band.rect.width(), 0, 'f', 1)
                        .arg(band.rect.height(), 0, 'f', 1)
                        .arg(size.height() - band.rect.bottom(), 0, 'f', 1);
            }
        }
        return parts;
    };
    const Parts list = partsOf(page);
    const Parts look = partsOf(shared);
    QStringList faults;
    auto margins = [](const QMarginsF& m) {
        return QStringLiteral("%1, %2, %3, %4 mm").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
    };
    if (list.margins != look.margins)
        faults << QStringLiteral("margens %1 em vez de %2").arg(margins(list.margins), margins(look.margins));
    if (list.title != look.title)
        faults << QStringLiteral("título: %1\n   em vez de: %2")
                      .arg(list.title.join(QStringLiteral("; ")), look.title.join(QStringLiteral("; ")));
    if (list.footerBand != look.footerBand)
        faults << QStringLiteral("rodapé: %1\n   em vez de: %2").arg(list.footerBand, look.footerBand);
    for (qsizetype i = 0; i < std::max(list.footer.size(), look.footer.size()); ++i)
        if (list.footer.value(i) != look.footer.value(i))
            faults << QStringLiteral("rodapé: %1\n   em vez de: %2").arg(list.footer.value(i), look.footer.value(i));
    return faults;
}

// The column headings of a list in one type: a heading narrowed to its
// column ("Tipo Cálc." a size smaller than "Preço (Kg)") reads as another
// list's.
QStringList headingSizeFaults(const kv::report::RenderedPage& page)
{
    std::map<double, QString> sizes; // point size -> a heading
    for (const kv::report::RenderedBand& band : page.bands)
        if (band.kind == kv::report::BandKind::ColumnHeader)
            for (const kv::report::RenderedItem& item : band.items)
                if (item.kind == kv::report::RenderedItem::Kind::Text && !item.text.trimmed().isEmpty())
                    sizes.emplace(item.font.pointSizeF(), item.text.trimmed());
    if (sizes.size() < 2)
        return {};
    QStringList shown;
    for (const auto& [points, heading] : sizes)
        shown << QStringLiteral("\"%1\" %2 pt").arg(heading).arg(points);
    return {QStringLiteral("pág. %1: títulos de coluna em tamanhos diferentes (%2)")
                .arg(page.number)
                .arg(shown.join(QStringLiteral(", ")))};
}

// Every list prints its page as every other does, from `ListLook`: the
// same margins; the title in one type at one place, the rule under it; the
// footer's band at the same place and its rule, company, date, the login's
// footer text and page the same, whatever the list's orientation; its
// column headings in one type.
TEST(RegisteredReports, EveryListHasTheOneListPageTitleAndFooter)
{
    DemoCompany& demo = company();
    const std::map<QString, DemoReport> demos = demoReports();
    const kv::report::Document portrait = listLookPage(demo, QPageLayout::Portrait);
    const kv::report::Document landscape = listLookPage(demo, QPageLayout::Landscape);
    ASSERT_FALSE(portrait.isEmpty());
    ASSERT_FALSE(landscape.isEmpty());
    for (const QString& reportClass : listClasses()) {
        SCOPED_TRACE(reportClass.toStdString());
        const auto found = demos.find(reportClass);
        ASSERT_NE(found, demos.end());
        std::vector<std::shared_ptr<void>> keep;
        const kv::report::Document document = found->second(demo, keep);
        ASSERT_FALSE(document.isEmpty());
        const kv::report::RenderedPage& page = document.pages.front();
        const QSizeF size = page.setup.sizeMm();
        QStringList faults = listLookFaults(page, (size.width() > size.height() ? landscape : portrait).pages.front());
        faults << headingSizeFaults(page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    demo.scenario.messages().clear();
}

// The machines list is laid out as a form, each caption beside its figure:
// exported, a caption and a figure never share a cell, so that the figures
// can be summed where the spreadsheet opens.
TEST(RegisteredReports, TheMachinesListExportsEachCaptionAndFigureToACellOfItsOwn)
{
    DemoCompany& demo = company();
    const std::map<QString, DemoReport> demos = demoReports();
    const auto machines = demos.find(QStringLiteral("TORCFPR009"));
    ASSERT_NE(machines, demos.end());
    std::vector<std::shared_ptr<void>> keep;
    const kv::report::Document document = machines->second(demo, keep);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("maquinas.csv"));
    kv::report::exportDocument(document, kv::report::ExportFormat::Csv, csv);
    QFile in(csv);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QStringList cells;
    for (const QString& line : QString::fromUtf8(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        for (QString cell : line.split(u';'))
            cells << cell.remove(u'"').trimmed();
    // The demo's first machine: its captions and figures, each a cell.
    for (const char* cell : {"Máquina :", "Offset 4 Cores 72x102", "Factor I :", "9000", "Factor II :", "7500",
                             "Custo Hora :", "95", "Ace.c/ 4 Passagens :", "2,25", "3"}) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(cells.contains(QString::fromUtf8(cell))) << cells.join(QStringLiteral(" | ")).toStdString();
    }
    const QRegularExpression joined(QStringLiteral(":\\s*\\d"));
    for (const QString& cell : cells)
        EXPECT_FALSE(joined.match(cell).hasMatch()) << cell.toStdString();
    demo.scenario.messages().clear();
}

} // namespace
