/*
 * Goes through the distribution wizard with its own buttons and fields, checking the active page,
 * the enabled buttons and what ends up in the working copy, the saved lists and the final job. The
 * fixture fills the procedure and server lists first and then builds the wizard over them, so a
 * test can see edits arrive in those lists. Leaving page 1 loads the named procedure into the
 * working copy, and the later pages edit that copy. Nested dialogs go to a lambda installed in
 * KesModal, and message boxes are recorded and answered by a RecordingMessageService.
 */
#include "platform/MessageService.h"
#include "platform/ui/KesModal.h"
#include "platform/ui/KesSimpleCombo.h"
#include "publishing/ui/CDlgServerMaintenance.h"
#include "publishing/ui/CPshDistributionWizard.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Clears the runner at the end of the scope, so a lambda holding references to a test's locals
// cannot be called after they are gone.
struct ModalRunner {
    explicit ModalRunner(KesModal::Runner r) { KesModal::setRunner(std::move(r)); }
    ~ModalRunner() { KesModal::setRunner({}); }
};

// A wizard over two saved procedures ("Site" to an FTP server, "Copy" to a
// folder) and one FTP server.
class WizardPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnv::scratchDir() + "/pages";
        // The folder has to exist, since the folder page lets "Copy" go on only with a usable
        // path.
        QDir().mkpath(folder);
        auto* site = new CDistributionProfile;
        site->m_name = "Site";
        // The kind decides how m_destination is read: with 0 it is the name of a server in the
        // list, with 1 a folder path.
        site->m_destinationKind = 0;
        site->m_destination = "Server";
        site->m_zipOfUsedClasses = 0;
        procedures.AddTail(site);
        auto* copy = new CDistributionProfile;
        copy->m_name = "Copy";
        copy->m_destinationKind = 1;
        copy->m_destination = folder;
        procedures.AddTail(copy);
        auto* server = new CServerInfo;
        server->m_name = "Server";
        server->m_kind = 0;
        servers.AddTail(server);
        // Built after the lists are filled. The two paths are the project's files, which the
        // content page loads when the user picks files by hand.
        wizard = std::make_unique<CPshDistributionWizard>(procedures, servers, QStringList{"/p/a.html", "/p/b.gif"});
        wizard->show();
    }
    // Types key by key, so the page reacts to each letter as it would for a user; any earlier name
    // is removed first.
    void typeName(const QString& name)
    {
        QLineEdit* edit = wizard->m_page1->procedureCombo()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, name);
    }
    // Page ids seen in these tests: 182 is the name page, 102 the server page, 240 the folder page
    // and 183 the content page.
    int page() const { return wizard->GetActivePage()->dialogId(); }

    QString folder;
    // The lists are declared before the wizard that works on them, so it is destroyed first.
    CDistributionProfileList procedures;
    CServerList servers;
    std::unique_ptr<CPshDistributionWizard> wizard;
    RecordingMessageService messages;
};

} // namespace

TEST_F(WizardPages, NextNeedsANameAndANameInAnyCaseLoadsTheSavedProcedure)
{
    EXPECT_EQ(page(), 182);
    EXPECT_FALSE(wizard->nextButton()->isEnabled());
    EXPECT_FALSE(wizard->m_page1->removeButton()->isEnabled());
    typeName("SITE");
    // "SITE" matched the saved "Site", so its destination kind 0 is already shown on page 1,
    // before Next is pressed.
    EXPECT_TRUE(wizard->m_page1->kindButton(0)->isChecked());
    EXPECT_TRUE(wizard->m_page1->removeButton()->isEnabled());
    wizard->nextButton()->click();
    EXPECT_EQ(page(), 102);
    EXPECT_EQ(wizard->m_page2->serverCombo()->currentText(), "Server");
    wizard->nextButton()->click();
    EXPECT_EQ(page(), 183);
    // A change on the class page, then back to page 1 and on again: the saved settings return.
    wizard->m_page5->check(CDistributeWizard5::IDC_ZIP)->click();
    wizard->nextButton()->click();
    EXPECT_EQ(wizard->working()->m_zipOfUsedClasses, 1);
    // Three Nexts led one page beyond 183, so three Backs pass 183 and 102 and end on 182.
    for (int i = 0; i < 3; ++i)
        wizard->backButton()->click();
    EXPECT_EQ(page(), 182);
    wizard->nextButton()->click();
    // Leaving page 1 loaded the saved procedure again, so the 1 set on the class page gives way to
    // the stored 0. The name is also the saved spelling, not the typed one.
    EXPECT_EQ(wizard->working()->m_zipOfUsedClasses, 0);
    EXPECT_EQ(wizard->working()->m_name, "Site");
    EXPECT_EQ(wizard->m_newProcedure, 0);
}

TEST_F(WizardPages, ServerPageWithoutAServerOfTheKindAllowsBackOnly)
{
    typeName("Fresh");
    // Kind 2 has no match, as the only server in the list is of kind 0; that leaves the server box
    // disabled and Next blocked.
    wizard->m_page1->kindButton(2)->click();
    wizard->nextButton()->click();
    EXPECT_EQ(page(), 102);
    EXPECT_EQ(wizard->m_newProcedure, 1);
    EXPECT_FALSE(wizard->m_page2->serverCombo()->isEnabled());
    EXPECT_TRUE(wizard->backButton()->isEnabled());
    EXPECT_FALSE(wizard->nextButton()->isEnabled());
    // Maintenance adds one, and the page selects the server chosen there.
    ModalRunner runner([](QDialog& d) {
        // OnNew below asks for a name through a CDlgPrompt, which comes back into this same lambda
        // while the maintenance dialog's call is still running.
        if (auto* prompt = dynamic_cast<CDlgPrompt*>(&d)) {
            prompt->edit()->setText("Webs");
            prompt->okButton()->click();
            return prompt->result();
        }
        auto* m = dynamic_cast<CDlgServerMaintenance*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        m->OnNew();
        m->OnClose();
        return m->result();
    });
    wizard->findChild<QPushButton*>("control1181")->click();
    EXPECT_EQ(wizard->m_page2->serverCombo()->currentText(), "Webs");
    EXPECT_TRUE(wizard->nextButton()->isEnabled());
    // The new server took over the kind chosen on page 1, without which the server page would not
    // offer it.
    EXPECT_EQ(servers.FindByName("Webs")->m_kind, 2);
}

TEST_F(WizardPages, FolderPageNeedsAPathWhoseFolderExists)
{
    typeName("Copy");
    wizard->nextButton()->click();
    EXPECT_EQ(page(), 240);
    EXPECT_EQ(wizard->m_page4->pathEdit()->text(), folder);
    EXPECT_TRUE(wizard->nextButton()->isEnabled());
    // The parent of the last part, no/such, does not exist, so Next is blocked.
    wizard->m_page4->pathEdit()->setText(folder + "/no/such/place");
    EXPECT_FALSE(wizard->nextButton()->isEnabled());
    EXPECT_TRUE(wizard->backButton()->isEnabled());
    // "new" does not exist either, but the folder that would hold it does, and that is enough to
    // go on.
    wizard->m_page4->pathEdit()->setText(folder + "/new");
    wizard->nextButton()->click();
    EXPECT_EQ(page(), 183);
    wizard->backButton()->click();
    EXPECT_EQ(page(), 240) << "Back returns the way the user came";
}

TEST_F(WizardPages, RemoveAsksAndTakesTheProcedureOutOfTheList)
{
    typeName("copy");
    // Answers are used in order: the first click gets No and the list keeps two procedures, the
    // second gets Yes and one is left.
    messages.answers = {IDNO, IDYES};
    wizard->m_page1->removeButton()->click();
    EXPECT_EQ(procedures.GetCount(), 2);
    wizard->m_page1->removeButton()->click();
    // The question shows the saved spelling "Copy", although "copy" was typed.
    EXPECT_EQ(messages.texts(), QStringList({"Are you sure you want to remove procedure: Copy?",
                                             "Are you sure you want to remove procedure: Copy?"}));
    EXPECT_EQ(procedures.GetCount(), 1);
    EXPECT_EQ(wizard->m_page1->procedureCombo()->findText("Copy"), -1);
    EXPECT_FALSE(wizard->m_page1->removeButton()->isEnabled());
    // The typed name now names a new procedure.
    wizard->nextButton()->click();
    EXPECT_EQ(wizard->m_newProcedure, 1);
}

TEST_F(WizardPages, ContentChoiceReloadsTheProjectFilesAndTheChooserEditsThem)
{
    typeName("Copy");
    wizard->nextButton()->click();
    wizard->nextButton()->click();
    CDistributeWizard5* p5 = wizard->m_page5;
    EXPECT_FALSE(p5->editListButton()->isEnabled());
    // Choice 1 is the list picked by hand, and it starts out as the project's files; choice 0 is
    // automatic, where the list cannot be edited.
    p5->choiceButton(1)->click();
    EXPECT_EQ(p5->m_fileList, QStringList({"/p/a.html", "/p/b.gif"}));
    const QString file = folder + "/extra.au";
    ASSERT_TRUE(TestEnv::writeFile(file, ""));
    ModalRunner runner([&](QDialog& d) {
        auto* chooser = dynamic_cast<CDlgSelectDistributeFiles*>(&d);
        if (!chooser)
            return int(QDialog::Rejected);
        EXPECT_EQ(chooser->list()->count(), 2);
        // Enter in the name field adds the file and keeps the dialog open; a
        // name already there (in any case) and a folder are not added.
        for (const QString& typed : {file, file.toUpper(), file, folder}) {
            chooser->nameEdit()->setText(typed);
            QTest::keyClick(chooser->nameEdit(), Qt::Key_Return);
        }
        // A result of 0 means Return did not trigger the dialog's default button, since accepting
        // would have set 1.
        EXPECT_EQ(chooser->result(), 0);
        // Of the four entries only the first was added, taking the list from 2 to 3; the
        // upper-case copy and the repeat count as already there, and the folder raises the message
        // checked below.
        EXPECT_EQ(chooser->list()->count(), 3);
        chooser->list()->item(0)->setSelected(true);
        EXPECT_TRUE(chooser->removeButton()->isEnabled());
        chooser->removeButton()->click();
        // The next entry moves up into the freed row and becomes current, so entries can be
        // removed one after another.
        EXPECT_EQ(chooser->list()->currentRow(), 0);
        chooser->findChild<QPushButton*>("control201")->click();
        return chooser->result();
    });
    p5->editListButton()->click();
    // a.html was removed and the added file went to the end; the page takes the list over once the
    // chooser is accepted.
    EXPECT_EQ(p5->m_fileList, QStringList({"/p/b.gif", file}));
    EXPECT_EQ(messages.texts(), QStringList{"Sorry you can not add a directory to this list it will only accept files."});
    // Automatic and back to user selectable: the edited list gives way to the project's files.
    p5->choiceButton(0)->click();
    EXPECT_TRUE(p5->m_fileList.isEmpty());
    p5->choiceButton(1)->click();
    EXPECT_EQ(p5->m_fileList, QStringList({"/p/a.html", "/p/b.gif"}));
    wizard->nextButton()->click();
    EXPECT_EQ(wizard->working()->m_automaticFileList, 0);
    EXPECT_EQ(wizard->Job().files, QStringList({"/p/a.html", "/p/b.gif"}));
}

TEST_F(WizardPages, AProcedureChosenAgainOnPageOneBringsItsOwnFileList)
{
    auto* listed = new CDistributionProfile;
    listed->m_name = "Listed";
    listed->m_destinationKind = 1;
    listed->m_destination = folder;
    listed->m_automaticFileList = 0;
    // This path is not among the project's files, so reloading them by mistake would be noticed.
    listed->m_fileList = QStringList{"/q/only.gif"};
    procedures.AddTail(listed);
    // The fixture's wizard was built before "Listed" was added, so a fresh one is needed. It is
    // constructed before the assignment destroys the old one, so both exist for a moment over the
    // same lists.
    wizard = std::make_unique<CPshDistributionWizard>(procedures, servers, QStringList{"/p/a.html"});
    wizard->show();
    // First through the pages with an automatic procedure ...
    typeName("Copy");
    wizard->nextButton()->click();
    wizard->nextButton()->click();
    EXPECT_TRUE(wizard->m_page5->choiceButton(0)->isChecked());
    wizard->backButton()->click();
    wizard->backButton()->click();
    // ... then with one whose files were chosen by hand.
    typeName("Listed");
    wizard->nextButton()->click();
    wizard->nextButton()->click();
    // The content page was already visited with the automatic choice, so it must refresh itself
    // from the newly loaded procedure and not keep what it showed before.
    EXPECT_TRUE(wizard->m_page5->choiceButton(1)->isChecked());
    EXPECT_EQ(wizard->m_page5->m_fileList, QStringList{"/q/only.gif"});
    wizard->nextButton()->click();
    EXPECT_EQ(wizard->Job().files, QStringList{"/q/only.gif"});
}

// Page 1's procedure names stand in an always-open list below the name: a
// click on one chooses it as the drop-down's choice did, typing marks the
// first name it begins with, and no list drops down.
TEST_F(WizardPages, ProcedureNamesStandInAnAlwaysOpenList)
{
    auto* combo = dynamic_cast<KesSimpleCombo*>(wizard->m_page1->procedureCombo());
    ASSERT_NE(combo, nullptr);
    QListView* list = combo->list();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->model()->rowCount(), 2);
    // "Site" was added first, so finding "Copy" in row 0 proves that the list is sorted.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Copy") << "sorted";
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), "Site");
    EXPECT_GE(list->geometry().top(), combo->geometry().bottom()) << "below the name";

    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // list view itself.
    const QRect copy = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, copy.center());
    EXPECT_EQ(combo->currentText(), "Copy");
    EXPECT_TRUE(wizard->m_page1->kindButton(1)->isChecked()) << "the saved procedure's destination";
    EXPECT_TRUE(wizard->m_page1->removeButton()->isEnabled());
    EXPECT_TRUE(wizard->nextButton()->isEnabled());

    // "Si" is only the beginning of "Site", yet row 1 must be marked, which shows that the list
    // follows the typing by prefix.
    typeName("Si");
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().first().row(), 1);
    // F4 opens the popup of an ordinary QComboBox, so the key would reveal a drop-down that is
    // still active.
    QTest::keyClick(combo->lineEdit(), Qt::Key_F4);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "nothing drops down";
}
