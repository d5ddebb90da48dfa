/*
 * Exercises CDocProject from open to close: loading files of older versions, the upgrade and save
 * questions, page documents opened alone or with their backgrounds, page walks, and project
 * commands. An old file is made by saving a new project and rewriting its stored version;
 * openProject then takes it down the upgrade path. The tests judge results by the fixture's
 * records: host counts page documents created and closed, messages holds the boxes shown, and
 * publishCalls grows with saves. Answers are queued in messages before the call that asks.
 */
#include "ProjectFixture.h"

#include "project/CPageVisitor.h"
#include "platform/storage/KesSummaryInfo.h"
#include "platform/ui/CommandIds.h"
#include "project/CProjectPropSet.h"

class Document_ : public ProjectFixture
{
protected:
    // A saved project with two more pages whose file claims `version`.
    QString savedProject(quint32 version)
    {
        const QString path = file(QStringLiteral("v%1.plv").arg(version, 0, 16));
        {
            // The block destroys this document before the file is opened again and rewritten
            // below.
            auto doc = newProject(2);
            EXPECT_TRUE(doc->OnSaveDocument(path));
        }
        std::unique_ptr<CompoundFile> cf = CompoundFile::open(path);
        StoragePtr project = cf->root()->openStorage(QStringLiteral("Project"));
        CProjectPropSet set;
        // Reading first fills the set with the saved properties, so writing it back changes just
        // the version.
        EXPECT_TRUE(set.ReadContents(project.get()));
        set.SetVersion(version);
        EXPECT_TRUE(set.WriteContents(project.get()));
        EXPECT_TRUE(cf->commit());
        // The save above has already published once; clearing lets a caller's count start at zero.
        publishCalls.clear();
        return path;
    }

    static quint32 storedVersion(const QString& path)
    {
        CProjectPropSet set;
        // The temporary file image and storage live until the end of this statement, long enough
        // for ReadContents; the version is then taken from the set.
        set.ReadContents(CompoundFile::readFile(path).root->openStorage(QStringLiteral("Project")).get());
        return set.GetVersion();
    }
};

TEST_F(Document_, OpeningAnOldProjectWalksEveryPageTwiceAndMarksTheUpgrade)
{
    auto doc = openProject(savedProject(0x10005));
    ASSERT_TRUE(doc);
    EXPECT_EQ(host.created, 6) << "three pages, opened by the touch walk and the upgrade walk";
    EXPECT_EQ(host.closed, 6);
    EXPECT_TRUE(doc->openPages().isEmpty());
    // Loading raises the version in memory and records the upgrade as pending instead of marking
    // the project modified.
    EXPECT_TRUE(doc->m_bUpgradePending);
    EXPECT_EQ(doc->GetFileVersion(), 0x20000u);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Document_, AnUnsupportedVersionIsWarnedAboutAndLoads)
{
    auto doc = openProject(savedProject(0x5));
    ASSERT_TRUE(doc);
    // The notice is a warning and not a refusal: the load goes on and the three pages arrive.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("This file uses an old unsupported file format.")));
    EXPECT_EQ(doc->pagesFolder()->GetPageCount(), 3);
}

// One button and its outcome: result is what DoFileSave returns, saved is whether the file was
// written. No gives true without a write, so the return value alone does not prove a save.
struct UpgradeAnswer {
    int answer;
    bool result;
    bool saved;
};
class FirstSaveOfAnOldProject : public Document_, public ::testing::WithParamInterface<UpgradeAnswer> {};

TEST_P(FirstSaveOfAnOldProject, AsksTheUpgradeQuestion)
{
    const QString path = savedProject(0x10000);
    // Taken before the project is opened, so the comparison below would also catch a write made
    // during loading.
    const QByteArray before = bytesOf(path);
    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    doc->SetModifiedFlag(true);
    messages.answers << GetParam().answer;
    EXPECT_EQ(doc->DoFileSave(), GetParam().result);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("Save project to latest format?")));
    // The mask keeps the button bits, so an icon in the style does not matter.
    EXPECT_EQ(messages.shown[0].style & MB_BUTTONMASK, unsigned(MB_YESNOCANCEL));
    if (GetParam().saved) {
        EXPECT_EQ(storedVersion(path), 0x20000u);
        EXPECT_FALSE(doc->m_bUpgradePending);
        EXPECT_EQ(publishCalls.size(), 1);
    } else {
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_TRUE(doc->m_bUpgradePending);
        EXPECT_TRUE(publishCalls.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, FirstSaveOfAnOldProject,
                         ::testing::Values(UpgradeAnswer{IDCANCEL, false, false}, UpgradeAnswer{IDNO, true, false},
                                           UpgradeAnswer{IDYES, true, true}));

TEST_F(Document_, ClosingAnUnchangedOldProjectOffersTheUpgradeAndSavesWithoutAsking)
{
    const QString path = savedProject(0x10000);
    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    // The project is unmodified, so it is the pending upgrade alone that makes closing ask. One
    // queued answer is enough, as Yes leads straight to the save.
    messages.answers << IDYES;
    EXPECT_TRUE(doc->CanCloseFrame(nullptr));
    EXPECT_EQ(messages.shown.size(), 1) << "only the upgrade question, no save question";
    EXPECT_EQ(storedVersion(path), 0x20000u);
    // Skipping the save question must not leave the user's prompt setting switched off.
    EXPECT_TRUE(host.promptBeforeSaving());
}

TEST_F(Document_, CancelInTheSaveQuestionKeepsTheProjectOpen)
{
    // A new project starts out modified, which is why closing it asks at all.
    auto doc = newProject();
    messages.answers << IDCANCEL;
    EXPECT_FALSE(doc->CanCloseFrame(nullptr));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Document_, WithoutPromptingAModifiedProjectSavesAtOnce)
{
    const QString path = file(QStringLiteral("noprompt.plv"));
    auto doc = newProject();
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // The path is set separately from the save, so that SaveModified has a file to write to
    // without asking for a name.
    doc->SetPathName(path, false);
    doc->SetModifiedFlag(true);
    host.setPromptBeforeSaving(false);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(doc->IsModified());
    // One publish comes from OnSaveDocument, the other from SaveModified.
    EXPECT_EQ(publishCalls.size(), 2);
}

TEST_F(Document_, ClosingTheProjectClosesItsPages)
{
    auto doc = newProject(1);
    // The second argument asks for a hidden page: page 0 is shown and page 1 is not, so one of the
    // two open documents counts as visible.
    ASSERT_TRUE(doc->OpenPage(doc->pagesFolder()->GetPage(0)->GetId(), false));
    ASSERT_TRUE(doc->OpenPage(doc->pagesFolder()->GetPage(1)->GetId(), true));
    EXPECT_EQ(host.createdVisible, 1);
    EXPECT_EQ(doc->openPages().size(), 2);
    // Ownership is given up first because closing destroys the document; the smart pointer would
    // otherwise delete it a second time.
    doc.release()->OnCloseDocument();
    EXPECT_EQ(host.closed, 2);
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(Document_, OpeningAnOpenPageAgainReusesItsDocument)
{
    auto doc = newProject();
    const quint32 id = doc->pagesFolder()->GetPage(0)->GetId();
    // Changed after the page item exists but before its first open, so 321 can reach the item only
    // through OpenPage.
    host.projectSettings().m_nWidth = 321;
    ASSERT_TRUE(doc->OpenPage(id, true));
    CDocPage* page = doc->GetPageDoc(id);
    ASSERT_TRUE(doc->OpenPage(id, false));
    EXPECT_EQ(doc->GetPageDoc(id), page);
    EXPECT_EQ(host.created, 1);
    EXPECT_EQ(page->pageItem()->m_nWidth, 321) << "the page takes the project's page size";
    EXPECT_FALSE(doc->OpenPage(999, false));
    EXPECT_FALSE(doc->OpenPage(doc->pagesFolder()->GetId(), false)) << "a folder is not a page";
}

// How bg2 ends the chain page, bg1, bg2: with no background, with itself, or with the page that
// started it.
enum class Chain { Good, Self, Loop };
class BackgroundChain : public ProjectFixture, public ::testing::WithParamInterface<Chain> {};

TEST_P(BackgroundChain, OpensTheBackgroundFirstAndBreaksLoops)
{
    auto doc = newProject(0, 2);
    CProjItemPage* page = doc->pagesFolder()->GetPage(0);
    CProjItemPage* bg1 = doc->backgroundsFolder()->GetPage(0);
    CProjItemPage* bg2 = doc->backgroundsFolder()->GetPage(1);
    page->m_nBackgroundId = bg1->GetId();
    bg1->m_nBackgroundId = bg2->GetId();
    if (GetParam() == Chain::Self)
        bg2->m_nBackgroundId = bg2->GetId();
    if (GetParam() == Chain::Loop)
        bg2->m_nBackgroundId = page->GetId();
    // Cleared after the links are set, so a modified project below means that OpenPage itself
    // changed a link.
    doc->SetModifiedFlag(false);

    ASSERT_TRUE(doc->OpenPage(page->GetId(), false));
    // Three documents open in each case: a bad link costs bg2 its background, not its document,
    // and the two links before it stay.
    EXPECT_EQ(doc->openPages().size(), 3);
    EXPECT_TRUE(bg1->GetDocument() && bg2->GetDocument());
    EXPECT_EQ(page->m_nBackgroundId, bg1->GetId());
    EXPECT_EQ(bg1->m_nBackgroundId, bg2->GetId());
    EXPECT_EQ(host.createdVisible, 1) << "backgrounds open hidden";
    if (GetParam() == Chain::Good) {
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_FALSE(doc->IsModified());
    } else {
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("The background page can not be opened.  Unlinking page from the background.")});
        EXPECT_EQ(bg2->m_nBackgroundId, 0u) << "the page that closes the loop is unlinked";
        EXPECT_TRUE(doc->IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, BackgroundChain, ::testing::Values(Chain::Good, Chain::Self, Chain::Loop));

TEST_F(Document_, VisitorsWalkClosedPagesHiddenAndStopWhenFound)
{
    auto doc = newProject(3);
    // Give each page an object name kept in its scratch storage.
    for (int i = 0; i < 4; ++i) {
        CProjItemPage* item = doc->pagesFolder()->GetPage(i);
        ASSERT_TRUE(doc->OpenPage(item->GetId(), true));
        // The text is set while the document is open; the walks below must read it back through
        // newly created documents.
        static_cast<TextPage*>(item->GetDocument())->m_text = QStringLiteral("obj%1").arg(i);
        host.closePageDocument(item->GetDocument());
    }
    doc->pagesFolder()->RemovePage(doc->pagesFolder()->GetPage(3)); // "obj3" goes with its page
    host.created = host.closed = 0;

    // Both flags start as the opposite of the expected answer, so the call has to write each of
    // them.
    bool asFamily = true, asObject = false;
    EXPECT_TRUE(doc->FindNameOnPages(QStringLiteral("OBJ1"), &asFamily, &asObject));
    EXPECT_TRUE(asObject);
    EXPECT_FALSE(asFamily);
    EXPECT_EQ(host.created, 2) << "the walk stops at the page that has the name";
    EXPECT_EQ(host.closed, 2);
    EXPECT_TRUE(doc->openPages().isEmpty());
    EXPECT_FALSE(CDocProject::s_bOpenHidden);

    // The walk finds nothing and so runs to the end, opening the three pages that remain in the
    // folder.
    EXPECT_FALSE(doc->FindNameOnPages(QStringLiteral("obj3"), &asFamily, &asObject));
    EXPECT_EQ(host.created, 2 + 3) << "removed pages are not visited";

    // An open page is visited as it is and stays open.
    const quint32 first = doc->pagesFolder()->GetPage(0)->GetId();
    ASSERT_TRUE(doc->OpenPage(first, false));
    CUpgradePageVisitor upgrade;
    doc->VisitPages(upgrade);
    EXPECT_EQ(doc->openPages().size(), 1);
    // The visit reached the document that was already open; the other two pages were opened for
    // the walk and closed again, leaving one.
    EXPECT_EQ(static_cast<TextPage*>(doc->GetPageDoc(first))->upgrades, 1);

    CRenameVisitor rename; // no old name: stops at once
    const int before = host.created;
    doc->VisitPages(rename);
    EXPECT_LE(host.created - before, 1);
}

TEST_F(Document_, APageThatCannotBeOpenedIsSkippedByAWalk)
{
    auto doc = newProject(1);
    for (int i = 0; i < 2; ++i) {
        CProjItemPage* item = doc->pagesFolder()->GetPage(i);
        ASSERT_TRUE(doc->OpenPage(item->GetId(), true));
        // Stored text gives each page something to load, so that the failure switched on below is
        // met when the walk opens it.
        static_cast<TextPage*>(item->GetDocument())->m_text = QStringLiteral("x");
        host.closePageDocument(item->GetDocument());
    }
    TextPage::s_failLoad = true;
    CTouchPageVisitor touch;
    doc->VisitPages(touch);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(doc->openPages().isEmpty());
}

TEST_F(Document_, PageSizeChangesReachOpenPagesAndMarkTheProject)
{
    auto doc = newProject();
    const quint32 id = doc->pagesFolder()->GetPage(0)->GetId();
    ASSERT_TRUE(doc->OpenPage(id, true));
    doc->SetModifiedFlag(false);
    doc->SetAllPagesSize(1024, 768);
    EXPECT_EQ(doc->pagesFolder()->GetPage(0)->m_nWidth, 1024);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Document_, DeletingTheProjectWithOpenPagesLeavesThemWithoutProject)
{
    auto doc = newProject();
    ASSERT_TRUE(doc->OpenPage(doc->pagesFolder()->GetPage(0)->GetId(), true));
    // Fetched before the reset, since the list of open pages goes away with the project.
    CDocPage* page = doc->openPages().first();
    doc.reset();
    EXPECT_EQ(page->project(), nullptr);
    EXPECT_EQ(page->pageItem(), nullptr);
    page->OnCloseDocument(); // must not reach the deleted project
}

class SummaryHost : public TestHost
{
public:
    bool editSummary(KesSummaryInfo& info) override
    {
        pagesShown = info.GetNumPages();
        // The author is written even when the sheet is then cancelled, so the caller has to go by
        // the return value and not by changes in info.
        info.SetAuthor(QStringLiteral("Ann"));
        return accept;
    }
    bool accept = true;
    int pagesShown = -1;
};

TEST_F(Document_, ProjectCommandsCloseAndSummarise)
{
    SummaryHost summaryHost;
    ProjectHost::install(&summaryHost);
    auto doc = newProject(2, 1);
    doc->SetModifiedFlag(false);
    summaryHost.accept = false;
    // True means the command was handled, even though the sheet was cancelled.
    EXPECT_TRUE(doc->OnCmdMsg(CDocProject::ID_FILE_SUMMARY));
    EXPECT_EQ(summaryHost.pagesShown, 4) << "pages and backgrounds";
    EXPECT_FALSE(doc->IsModified()) << "a cancelled sheet changes nothing";
    summaryHost.accept = true;
    doc->OnCmdMsg(CDocProject::ID_FILE_SUMMARY);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->summaryInfo()->GetAuthor(), QStringLiteral("Ann"));

    CmdUI ui(CDocProject::ID_VIEW_PROJECT);
    // The handler answers for this command, and its answer is to disable it.
    EXPECT_TRUE(doc->OnUpdateCmdUI(ui));
    EXPECT_FALSE(ui.enabled());

    // With no unsaved changes the close command has nothing to ask before it destroys the project.
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(doc.release()->OnCmdMsg(ID_FILE_CLOSE));
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
}
