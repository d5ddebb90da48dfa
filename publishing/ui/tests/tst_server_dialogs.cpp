/*
 * Presses the maintenance dialog's Browse Server button against loopback FTP and WebDAV servers,
 * with lambdas acting as the user in the dialogs that open from it. The runner installed in
 * KesModal receives such a dialog, recognises it by its type, operates it and returns its result
 * code. Afterwards the tests look at the server record, the recorded messages and the directories
 * on disk. The order matters: OnInitDialog comes before the click, and OnClose before the chosen
 * folder is read from the record. The tests skip themselves when a loopback server cannot run.
 */
#include "platform/MessageService.h"
#include "platform/net/tests/LoopbackFtpServer.h"
#include "platform/net/tests/LoopbackWebDavServer.h"
#include "platform/ui/KesModal.h"
#include "publishing/FtpLoginPrompt.h"
#include "publishing/ui/CDlgBrowseServer.h"
#include "publishing/ui/CDlgSelectWeb.h"
#include "publishing/ui/CDlgServerMaintenance.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"
#include "publishing/tests/ServerRecords.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Takes column 0 of the direct children only, in tree order; deeper levels are not visited.
QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// Looks at direct children only and compares exactly, letter case included; the result is null
// when no child matches.
QTreeWidgetItem* childNamed(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    return nullptr;
}

// Controls are looked up by an object name made of "control" and the id, so id 12 becomes
// "control12". A control of a type other than T is not found and gives null.
template <typename T>
T* control(QWidget& w, int id)
{
    return w.findChild<T*>(QStringLiteral("control%1").arg(id));
}

// Keeps a runner installed for one scope. The lambdas passed in capture locals by reference, so a
// guard must be declared after those locals: it is then destroyed first and the runner is cleared
// while they still exist.
struct ModalRunner {
    explicit ModalRunner(KesModal::Runner r) { KesModal::setRunner(std::move(r)); }
    ~ModalRunner() { KesModal::setRunner({}); }
};

// An FTP server whose /pub holds folders, a file and hidden entries.
class FtpBrowse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once, and googletest then does not run the test body, so no
        // test sees a server that was never started.
        const QString why = LoopbackFtpServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // Each test gets a directory named after itself, and it is emptied first, since leftovers
        // of an earlier run would show up in the listings.
        root = TestEnv::scratchDir() + "/ftp-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir(root).removeRecursively();
        for (const char* f : {"pub/a/deep/page.html", "pub/b/x.gif", "pub/file.txt", "pub/.hidden/secret", "pub/.dotfile"})
            TestEnv::writeFile(root + "/" + f, "x");
        ASSERT_TRUE(ftp.start(root, "anna", "pw"));
        AddFtpServer(servers, "Site", ftp.port(), "anna", "pw", "/pub");
    }
    // Opens the maintenance dialog and presses Browse Server; `browse` drives the browser.
    void browseFromMaintenance(const std::function<int(CDlgBrowseServer&)>& browse)
    {
        CDlgServerMaintenance dialog(servers, 0);
        dialog.OnInitDialog();
        // Reset for each call, because a test may browse twice and the second check must not see
        // the first call's value.
        browserShown = false;
        // A dialog other than the browser is rejected at once, so nothing waits for input. The
        // int() cast gives both return statements the same type, which the lambda's deduced return
        // type requires.
        ModalRunner runner([&](QDialog& d) {
            auto* b = dynamic_cast<CDlgBrowseServer*>(&d);
            if (!b)
                return int(QDialog::Rejected);
            browserShown = true;
            return browse(*b);
        });
        // The browser runs inside this click, so once click() returns the browse is over and
        // OnClose can follow.
        control<QPushButton>(dialog, CDlgServerMaintenance::IDC_BROWSE)->click();
        dialog.OnClose();
    }

    QString root;
    LoopbackFtpServer ftp;
    CServerList servers;
    RecordingMessageService messages;
    bool browserShown = false;
};

} // namespace

TEST_F(FtpBrowse, WalksTheFoldersOnceEachAndPicksOne)
{
    browseFromMaintenance([](CDlgBrowseServer& b) {
        CTreeFtpFolders* tree = b.tree();
        QTreeWidgetItem* top = tree->topLevelItem(0);
        EXPECT_EQ(top->text(0), "pub");
        EXPECT_TRUE(top->isExpanded());
        // Names starting with "." are hidden; folders wait for their listing.
        QStringList names = childTexts(top);
        // Sorted before comparing, so the test does not depend on the order in which the server
        // lists its entries.
        names.sort();
        EXPECT_EQ(names, QStringList({"a", "b", "file.txt"}));
        QTreeWidgetItem* a = childNamed(top, "a");
        // An unlisted folder holds a single placeholder child, which makes it expandable before
        // its contents are known. Expanding replaces it with the real entries, while a file has no
        // child at all.
        EXPECT_EQ(childTexts(a), QStringList{CTreeFtpFolders::kPlaceholder});
        EXPECT_EQ(childNamed(top, "file.txt")->childCount(), 0);
        // Taken after the top folder has been listed, so only the requests for "a" count.
        // Expanding, collapsing and expanding again may add one: a count of 1 here has to be 2 at
        // the check.
        const int before = tree->listings();
        a->setExpanded(true);
        EXPECT_EQ(childTexts(a), QStringList{"deep"});
        a->setExpanded(false);
        a->setExpanded(true);
        EXPECT_EQ(tree->listings(), before + 1) << "a listed folder is not asked again";
        QTreeWidgetItem* deep = childNamed(a, "deep");
        deep->setExpanded(true);
        EXPECT_EQ(childTexts(deep), QStringList{"page.html"});
        // Selecting /pub/a/deep/page.html must put /pub/a/deep in the edit, because a file cannot
        // be the target folder.
        tree->setCurrentItem(deep->child(0));
        EXPECT_EQ(b.directoryEdit()->text(), "/pub/a/deep") << "a file stands for its folder";
        tree->setCurrentItem(childNamed(top, "b"));
        EXPECT_EQ(b.directoryEdit()->text(), "/pub/b");
        b.accept();
        return b.result();
    });
    ASSERT_TRUE(browserShown);
    // The accepted path has travelled from the browser through the maintenance dialog into the
    // server record.
    EXPECT_EQ(servers.FindByName("Site")->m_directory, "/pub/b");
    EXPECT_EQ(messages.texts(), QStringList());
}

TEST_F(FtpBrowse, FromTheServerRootPathsStartWithOneSlash)
{
    // With no folder set the tree starts at "/". Joining "/" and "pub" must give "/pub" and not
    // "//pub", which the deeper path /pub/a would also reveal.
    servers.FindByName("Site")->m_directory.clear();
    browseFromMaintenance([](CDlgBrowseServer& b) {
        QTreeWidgetItem* top = b.tree()->topLevelItem(0);
        EXPECT_EQ(top->text(0), "/");
        EXPECT_EQ(childTexts(top), QStringList{"pub"});
        QTreeWidgetItem* pub = top->child(0);
        pub->setExpanded(true);
        b.tree()->setCurrentItem(childNamed(pub, "a"));
        EXPECT_EQ(b.directoryEdit()->text(), "/pub/a");
        // Cancel keeps the server's folder.
        b.reject();
        return b.result();
    });
    ASSERT_TRUE(browserShown);
    EXPECT_EQ(servers.FindByName("Site")->m_directory, "");
}

TEST_F(FtpBrowse, AFailedLogOnClosesWithTheServersReplyAndKeepsTheFolder)
{
    CServerInfo* site = servers.FindByName("Site");
    site->SetPassword("wrong");
    // This lambda is not expected to run: the log-on fails before the browser reaches the runner,
    // which is what browserShown confirms.
    browseFromMaintenance([](CDlgBrowseServer& b) { return b.result(); });
    EXPECT_FALSE(browserShown);
    ASSERT_EQ(messages.shown.size(), 1);
    // 530 is the FTP reply code for "not logged in"; finding it shows that the server's own answer
    // reaches the user.
    EXPECT_TRUE(messages.shown[0].text.contains("530")) << messages.shown[0].text.toStdString();
    EXPECT_EQ(site->m_directory, "/pub");
    // A folder that does not exist is not created from here.
    site->SetPassword("pw");
    // The log-on works this time and only the folder is wrong. Both the disk and the record are
    // checked, so neither a new directory nor a changed setting goes unnoticed.
    site->m_directory = "/missing";
    messages.shown.clear();
    browseFromMaintenance([](CDlgBrowseServer& b) { return b.result(); });
    EXPECT_FALSE(browserShown);
    EXPECT_FALSE(QDir(root + "/missing").exists());
    EXPECT_EQ(site->m_directory, "/missing");
}

// --- choosing a web ---

TEST(SelectWeb, ListsTheServersWebsAndCreatesANewOne)
{
    const QString why = LoopbackWebDavServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString root = TestEnv::scratchDir() + "/webs";
    QDir(root).removeRecursively();
    // One lower-case and one capitalised name test the sort order, and the name with a leading dot
    // must stay out of the list.
    for (const char* f : {"alpha/index.html", "Beta/index.html", ".hidden/x"})
        TestEnv::writeFile(root + "/" + f, "x");
    LoopbackWebDavServer dav;
    ASSERT_TRUE(dav.start(root));
    CServerList servers;
    auto* s = new CServerInfo;
    s->m_name = "Web";
    s->m_kind = 2;
    // Without a scheme the address is taken as http.
    s->m_address = dav.address().mid(7);
    servers.AddTail(s);
    RecordingMessageService messages;

    // The 2 passed here is the same value as the record's m_kind.
    CDlgServerMaintenance dialog(servers, 2);
    dialog.OnInitDialog();
    bool shown = false;
    // The same runner is entered twice, one call inside the other: clicking New Web in the
    // selection dialog opens the name prompt, which arrives here while the outer call is still
    // waiting.
    ModalRunner runner([&](QDialog& d) {
        if (auto* prompt = dynamic_cast<CDlgNewWebName*>(&d)) {
            EXPECT_EQ(prompt->windowTitle(), "New FrontPage Web");
            // Taken names in any letter case, and names that reach other folders, are refused.
            for (const char* name : {"ALPHA", "../up", "a/b", "new\tweb", "Gamma"}) {
                prompt->edit()->setText(QString::fromLatin1(name));
                prompt->okButton()->click();
            }
            return prompt->result();
        }
        auto* select = dynamic_cast<CDlgSelectWeb*>(&d);
        if (!select)
            return int(QDialog::Rejected);
        shown = true;
        QStringList webs;
        for (int i = 0; i < select->list()->count(); ++i)
            webs << select->list()->item(i)->text();
        // The order ignores letter case. Compared by character code, "Beta" would come before
        // "alpha", since B is 66 and a is 97. The root entry stands ahead of both.
        EXPECT_EQ(webs, QStringList({"<Root Web>", "alpha", "Beta"}));
        EXPECT_FALSE(select->okButton()->isEnabled()) << "nothing selected yet";
        select->newWebButton()->click();
        // The new web is selected as soon as it has been created, and that selection is what
        // enables OK.
        EXPECT_EQ(select->list()->currentItem()->text(), "Gamma");
        EXPECT_TRUE(select->okButton()->isEnabled());
        select->okButton()->click();
        return select->result();
    });
    control<QPushButton>(dialog, CDlgServerMaintenance::IDC_BROWSE)->click();
    dialog.OnClose();
    ASSERT_TRUE(shown);
    // Five names give four messages: ALPHA collides with alpha, the next three contain "..", a
    // slash or a tab, and Gamma is accepted without one. The prompt has to stay usable after each
    // refusal.
    EXPECT_EQ(messages.texts(), QStringList({"Web already exists on the server.  Please use a different name.",
                                             "Web name must not contain \"/\", \"..\" or control characters.",
                                             "Web name must not contain \"/\", \"..\" or control characters.",
                                             "Web name must not contain \"/\", \"..\" or control characters."}));
    EXPECT_TRUE(QDir(root + "/Gamma").exists());
    EXPECT_FALSE(QDir(root + "/up").exists());
    EXPECT_EQ(s->m_directory, "Gamma");
}

TEST(SelectWeb, AListWithoutAFinalLineFeedLosesItsLastEntry)
{
    // Only text closed by a line feed counts as an entry, so the "c" after the last one is
    // dropped.
    EXPECT_EQ(LineFeedEntries("a\nb\nc"), QStringList({"a", "b"}));
    EXPECT_EQ(LineFeedEntries(""), QStringList());
}

namespace {
// Answers the log-on prompt from a list; cancels once it is used up.
class ScriptedLogOn : public FtpLoginPrompt
{
public:
    // The object is the installed log-on prompt exactly as long as it lives, so the braces in the
    // test below decide which browse gets answers.
    ScriptedLogOn() { install(this); }
    ~ScriptedLogOn() override { install(nullptr); }
    bool ask(QString& user, QString& password) override
    {
        // Counted before the check for remaining answers, so a cancelled question is included.
        ++asked;
        if (answers.isEmpty())
            return false;
        // first() only reads the pair and takeFirst() then removes it. In the opposite order the
        // user name and the password would come from different pairs.
        user = answers.first().first;
        password = answers.takeFirst().second;
        return true;
    }
    int asked = 0;
    QList<QPair<QString, QString>> answers;
};

// Sends a mouse press and release to the middle of the widget instead of calling click(), so the
// dialogs are shown beforehand to give their controls real positions.
void clickOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
}

// Browse Server on a web server that wants a log-on asks for one; the answer
// also serves New Web. A refused log-on is told with the server's reason, a
// cancelled one ends the browse quietly.
TEST(SelectWeb, AServerThatWantsALogOnIsAskedForOneAndItsReasonShown)
{
    const QString why = LoopbackWebDavServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString root = TestEnv::scratchDir() + "/webs-logon";
    QDir(root).removeRecursively();
    TestEnv::writeFile(root + "/alpha/index.html", "x");
    LoopbackWebDavServer dav;
    ASSERT_TRUE(dav.start(root, "anna", "s3cret"));
    CServerList servers;
    CServerInfo* s = AddWebServer(servers, "Web", dav.address(), QString());
    RecordingMessageService messages;

    CDlgServerMaintenance dialog(servers, 2);
    dialog.OnInitDialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList listed;
    // Serves both the selection dialog and the name prompt opened from it. The runner replaces the
    // modal loop, so it shows and hides the dialog itself. Names are appended to listed, which
    // therefore has to be cleared before a later browse is checked.
    ModalRunner runner([&](QDialog& d) {
        d.show();
        if (auto* prompt = dynamic_cast<CDlgNewWebName*>(&d)) {
            QTest::keyClicks(prompt->edit(), "Gamma");
            clickOn(prompt->okButton());
        } else if (auto* select = dynamic_cast<CDlgSelectWeb*>(&d)) {
            for (int i = 0; i < select->list()->count(); ++i)
                listed << select->list()->item(i)->text();
            clickOn(select->newWebButton());
            clickOn(select->okButton());
        } else {
            d.reject();
        }
        d.hide();
        return d.result();
    });
    QPushButton* browse = control<QPushButton>(dialog, CDlgServerMaintenance::IDC_BROWSE);
    {
        ScriptedLogOn logOn;
        // Only one answer is on hand. Creating the web must reuse the log-on given for the list,
        // as a second question would find no answer and raise the count to 2.
        logOn.answers = {{"anna", "s3cret"}};
        clickOn(browse);
        EXPECT_EQ(logOn.asked, 1) << "once, for the list and the new web";
    }
    EXPECT_EQ(listed, (QStringList{"<Root Web>", "alpha"}));
    EXPECT_TRUE(QDir(root + "/Gamma").exists()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // No ScriptedLogOn is alive at this point, so nothing supplies a password, and the browse must
    // end without a message.
    clickOn(browse); // the maintenance dialog keeps no password: asked again, and cancelled
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    {
        ScriptedLogOn refused;
        // There are three wrong passwords to try, but however many are used, a single message must
        // come out and no list may be shown.
        refused.answers = {{"anna", "a"}, {"anna", "b"}, {"anna", "c"}};
        listed.clear();
        clickOn(browse);
    }
    EXPECT_TRUE(listed.isEmpty()) << "no list to choose from";
    EXPECT_EQ(messages.texts(), QStringList{"The server " + dav.address() + " refused the log-on."});
    dialog.OnClose();
    // The folder chosen in the first browse survives the cancelled and the refused one.
    EXPECT_EQ(s->m_directory, "Gamma");
}
