/*
 * Checks a ContactsBlock built for the customers' departments, reaching its edits and mail labels
 * by object name. One test loads six ContactDetails and reads them back. The other moves the focus
 * out of e-mail edits and watches the current tab and the lastDepartmentLeft signal.
 */
#include "customers/partforms/ContactsBlock.h"

#include "platform/ui/MailLabel.h"
#include "support/Scenario.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>

using kv::customers::ContactDetails;
using kv::customers::ContactsBlock;
using kv::customers::DepartmentContacts;

namespace {

class ContactsBlockTest : public ::testing::Test {
protected:
    kv::test::Scenario scenario;
    ContactsBlock block{DepartmentContacts::customers()};

    QLineEdit* edit(const char* name) { return block.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    kv::ui::MailLabel* label(const char* name)
    {
        return block.findChild<kv::ui::MailLabel*>(QString::fromLatin1(name));
    }
};

TEST_F(ContactsBlockTest, ShowsEachDepartmentInItsBlockAndEmptiesTheRest)
{
    // Six empty entries with only index 3 filled, so the Produção tab shows values and the others
    // stay empty; the third value lands in the fax edit.
    QList<ContactDetails> blocks(6);
    blocks[3] = {"Rita", "221111111", "222222222", "933333333", "producao@exemplo.pt"};
    block.setBlocks(blocks);
    EXPECT_EQ(edit("Edit_PrdContacto")->text(), "Rita");
    EXPECT_EQ(edit("Edit_PrdTelefax")->text(), "222222222");
    EXPECT_EQ(label("MailProducao")->MailTo(), "producao@exemplo.pt");
    EXPECT_EQ(block.blocks(), blocks);

    // An empty list empties every field but keeps all six tabs and their titles.
    block.setBlocks({});
    EXPECT_TRUE(edit("Edit_PrdContacto")->text().isEmpty());
    EXPECT_EQ(label("MailProducao")->text(), QString());
    EXPECT_EQ(block.count(), 6);
    EXPECT_EQ(block.tabText(3), QStringLiteral(" Produção "));
}

TEST_F(ContactsBlockTest, LeavingAnEmailShowsItAndMovesToTheNextDepartment)
{
    QSignalSpy last(&block, &ContactsBlock::lastDepartmentLeft);
    block.show();
    // Focus changes only take effect in the active window, so the block is shown and activated
    // first.
    QApplication::setActiveWindow(&block);
    edit("Edit_GerEMail")->setFocus();
    edit("Edit_GerEMail")->setText("gerencia@exemplo.pt");
    edit("Edit_GerContacto")->setFocus(Qt::TabFocusReason); // the user leaves the e-mail
    scenario.settle();
    EXPECT_EQ(label("MailGerencia")->MailTo(), "gerencia@exemplo.pt");
    EXPECT_EQ(block.currentIndex(), 1);
    EXPECT_EQ(last.count(), 0);

    // Index 5 is the last tab: leaving its e-mail emits lastDepartmentLeft once instead of turning
    // to a further tab.
    block.setCurrentIndex(5);
    edit("Edit_ArmEMail")->setFocus();
    block.tabBar()->setFocus(Qt::TabFocusReason);
    scenario.settle();
    EXPECT_EQ(last.count(), 1);

    // The form moving the focus itself (Cancelar back to the list) is not the user leaving.
    block.setCurrentIndex(0);
    edit("Edit_GerEMail")->setFocus(Qt::TabFocusReason);
    edit("Edit_GerContacto")->setFocus(Qt::OtherFocusReason);
    scenario.settle();
    EXPECT_EQ(block.currentIndex(), 0);
}

} // namespace
