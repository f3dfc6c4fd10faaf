// Qt's own texts in Portuguese once the program loaded Qt's catalogs: the
// standard buttons of its dialogs, which Qt words itself.
#include "platform/text/QtTranslations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

struct StandardButtonCase {
    QDialogButtonBox::StandardButton button;
    const char* english;
    const char* portuguese;
};

const StandardButtonCase kStandardButtons[] = {
    {QDialogButtonBox::Cancel, "Cancel", "Cancelar"},
    {QDialogButtonBox::Close, "Close", "Fechar"},
    {QDialogButtonBox::Yes, "&Yes", "&Sim"},
    {QDialogButtonBox::No, "&No", "&Não"},
};

} // namespace

TEST(QtTranslations, StandardButtonsSpeakPortugueseOnceInstalled)
{
    int argc = 1;
    char name[] = "kv_qt_translations_test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    for (const StandardButtonCase& c : kStandardButtons) // what Qt says by itself
        EXPECT_EQ(QDialogButtonBox(c.button).button(c.button)->text(), QString::fromUtf8(c.english));

    const QStringList installed = kv::text::QtTranslations::install();
    // The country's catalog is consulted first, the base module's under it.
    EXPECT_EQ(installed, (QStringList{QStringLiteral("qt_pt_PT.qm"), QStringLiteral("qtbase_pt_BR.qm")}));
    for (const StandardButtonCase& c : kStandardButtons)
        EXPECT_EQ(QDialogButtonBox(c.button).button(c.button)->text(), QString::fromUtf8(c.portuguese)) << c.english;
}
