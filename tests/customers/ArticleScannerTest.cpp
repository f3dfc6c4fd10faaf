// "Sel.Scan" of the article form on a machine without any scanner: the user
// is told none was found. A process of its own, since SANE reads its
// configuration once per process and the other article tests scan with its
// test device.
#include "customers/articleforms/ArticleForm.h"
#include "customers/articleforms/ArticleForms.h"
#include "customers/articleforms/ArticleSessionState.h"
#include "platform/db/Dataset.h"
#include "shell/Session.h"
#include "shell/ShellDataModules.h"
#include "support/Scenario.h"
#include "support/ScriptedMessages.h"
#include "support/TableRows.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

using kv::test::Engine;
using kv::test::FormDriver;

class ArticleScanner : public ::testing::TestWithParam<Engine> {};

TEST_P(ArticleScanner, NoScannerAtAllIsTold)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    kv::shell::Session& session = scenario.login(GetParam());
    auto state = kv::customers::registerArticleForms(session, scenario.forms());
    const QString pictures = scenario.tempPath("fotos");
    QDir().mkpath(pictures);
    auto inv = scenario.invoicingDatabase();
    kv::test::insertRows(*inv, "PARGER", {"ANO", "COMARTIGO", "STOCKS", "CONTABILIDADE", "PATHFOTO", "PATHINFARTIGOS"},
                         {{session.state().WAno, "S", "N", "N", pictures, pictures}});
    kv::test::insertRows(*inv, "PARCUSTOM", {"CODIGO", "REFARTIGO"}, {{"1", "N"}});
    scenario.applicationDatabase()->exec(
        "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, ALTERAR, "
        "ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES (:A, 'Ficheiros Base', 'Artigos', 1, :U, "
        "'S', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S')",
        {{"A", session.state().WAplicacao}, {"U", session.state().WUtil}});
    kv::db::Dataset& rights = session.dataModules().dataset("DTEMPRESAS.APLICACAODET");
    rights.close();
    rights.open();
    // SANE with no backend at all, as a machine without a scanner.
    const QString sane = scenario.tempPath("sane");
    QDir().mkpath(sane);
    QFile dll(sane + QStringLiteral("/dll.conf"));
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    dll.write("\n");
    dll.close();
    qputenv("SANE_CONFIG_DIR", sane.toUtf8());
    qputenv("KAVORIMETAS_IMAGING_SETTINGS", scenario.tempPath().toUtf8());

    FormDriver form = scenario.show(new kv::customers::ArticleForm(
        session.formContext(), *state, &session.installation(),
        {12.5, kv::customers::QuotedArticle{"Caixa vinho 3 garrafas", "REF-77", "MIL", 300.0, 200.5, 100.0, 2}}));
    form.type("Edit_Codigo", "N1");
    form.enter();
    form.find<QTabWidget>("TabControl")->setCurrentIndex(2);
    scenario.messages().clear();
    form.click("BotScanSelect");
    qunsetenv("SANE_CONFIG_DIR");
    qunsetenv("KAVORIMETAS_IMAGING_SETTINGS");
    EXPECT_EQ(
        scenario.messages().lastText(),
        QStringLiteral("NÃO FOI ENCONTRADO NENHUM SCANNER !!!\n\nVerifique se o scanner está ligado e instalado."));
    // Closed without a save: the question it asks for the code typed, answered No.
    scenario.messages().answer(false);
    form.close();
}

KV_ENGINE_SUITE(ArticleScanner);
