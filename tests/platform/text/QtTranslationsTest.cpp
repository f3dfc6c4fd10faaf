// Qt's own texts in Portuguese once the program loaded Qt's catalogs and its
// own: the standard buttons of its dialogs, the file and print dialogs. Each
// test installs into a process of its own (see CMakeLists.txt).
#include "platform/text/ProgramLanguage.h"
#include "platform/text/QtTranslations.h"
#include "updater/core/UpdaterMessages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

struct StandardButtonCase {
    QDialogButtonBox::StandardButton button;
    const char* english;
    const char* portuguese;
};

const StandardButtonCase kStandardButtons[] = {
    {QDialogButtonBox::Cancel, "Cancel", "Cancelar"}, {QDialogButtonBox::Close, "Close", "Fechar"},
    {QDialogButtonBox::Yes, "&Yes", "&Sim"},          {QDialogButtonBox::No, "&No", "&Não"},
    {QDialogButtonBox::Save, "Save", "Gravar"}, // Brazil's "Salvar" otherwise
};

// What the file dialog ("Exportar", "Localizar Fotografia") and the print
// dialog show, in Portugal's words where Brazil's catalog has others or none.
struct TextCase {
    const char* context;
    const char* source;
    const char* disambiguation;
    const char* portuguese;
};

const TextCase kDialogTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "All other platforms", "Pasta"},
    {"QAbstractFileIconProvider", "Drive", nullptr, "Unidade"},
    {"QFileDialog", "Files of type:", nullptr, "Ficheiros do tipo:"},
    {"QFileDialog", "All files (*)", nullptr, "Todos os ficheiros (*)"},
    {"QFileDialog", "Create a New Folder", nullptr, "Criar uma nova pasta"},
    {"QFileDialog", "Delete", nullptr, "Apagar"},
    {"QFileDialog", "&Save", nullptr, "&Gravar"},
    {"QFileSystemModel", "Computer", nullptr, "Computador"},
    {"QFileSystemModel", "Invalid filename", nullptr, "Nome de ficheiro inválido"},
    {"QFileSystemModel", "Date Modified", nullptr, "Data de Modificação"},
    {"QPrintDialog", "Local file", nullptr, "Ficheiro local"},
    {"QPrintDialog", "Print to File (PDF)", nullptr, "Imprimir para ficheiro (PDF)"},
    {"QPrintDialog", "Write PDF file", nullptr, "Gravar ficheiro PDF"},
    {"QPrintWidget", "Output &file:", nullptr, "&Ficheiro de saída:"},
    {"QPrintWidget", "Printer", nullptr, "Impressora"},
    {"QPrintSettingsOutput", "Current Page", nullptr, "Página actual"},
    {"QPlatformTheme", "Save", nullptr, "Gravar"},
};

struct Application {
    int argc = 1;
    char name[32] = "kv_qt_translations_test";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

} // namespace

TEST(QtTranslations, StandardButtonsSpeakPortugueseOnceInstalled)
{
    Application app;
    for (const StandardButtonCase& c : kStandardButtons) // what Qt says by itself
        EXPECT_EQ(QDialogButtonBox(c.button).button(c.button)->text(), QString::fromUtf8(c.english));

    const QStringList installed = kv::text::QtTranslations::install();
    // The program's own catalog is consulted first, the country's next, the
    // base module's under them.
    EXPECT_EQ(installed, (QStringList{QStringLiteral("qtkv_pt_PT.qm"), QStringLiteral("qt_pt_PT.qm"),
                                      QStringLiteral("qtbase_pt_BR.qm")}));
    for (const StandardButtonCase& c : kStandardButtons)
        EXPECT_EQ(QDialogButtonBox(c.button).button(c.button)->text(), QString::fromUtf8(c.portuguese)) << c.english;
    for (const TextCase& c : kDialogTexts)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source, c.disambiguation), QString::fromUtf8(c.portuguese))
            << c.context << " " << c.source;
}

// Whatever the system's language (C on a fresh machine), every program
// speaks Portugal's Portuguese from its start: its locale, Qt's texts and
// the updater's.
TEST(ProgramLanguage, PortugueseWhateverTheSystem)
{
    Application app;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(kv::updater::UpdaterMessages().text(0), QStringLiteral("Application update wizard"));

    EXPECT_FALSE(kv::text::ProgramLanguage::install().isEmpty());
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_PT"));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1234,5"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Delete"), QStringLiteral("Apagar"));
    const kv::updater::UpdaterMessages updater;
    EXPECT_EQ(updater.language(), kv::updater::UpdaterMessages::Portuguese);
    EXPECT_EQ(updater.text(0), QStringLiteral("Actualização do Software"));
    EXPECT_EQ(updater.text(19), QStringLiteral("&Não"));
}

// The print dialog as the user meets it: none of Brazil's words where
// Portugal has others.
TEST(QtTranslations, ThePrintDialogHasNoBrazilianWords)
{
    Application app;
    kv::text::ProgramLanguage::install();
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
        texts << box->title();
    for (const QComboBox* combo : dialog.findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_FALSE(texts.filter(QStringLiteral("Ficheiro")).isEmpty()) << texts.join(u'|').toStdString();
    for (const char* brazilian : {"Arquivo", "arquivo", "Salvar", "Configurações", "atual", "Controle"})
        EXPECT_TRUE(texts.filter(QString::fromUtf8(brazilian)).isEmpty())
            << brazilian << ": " << texts.filter(QString::fromUtf8(brazilian)).join(u'|').toStdString();
}
