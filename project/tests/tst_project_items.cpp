/*
 * Checks the project's item tree and the naming and settings code around it. Items register under
 * an id, and the static lookups of CProjItem search that register, while folders keep the page
 * order and the project hands out ids and unique page names. Most tests build a project with
 * newProject, change it through folders or items, and then compare indexes, ids and names. The
 * name rules run from tables of input and expected output, and the settings go out to a profile
 * and back.
 */
#include "ProjectFixture.h"

#include "platform/Profile.h"
#include "project/CProjItemProject.h"
#include "project/ProjectSettingsValues.h"

using Items = ProjectFixture;

TEST_F(Items, NewProjectHasTheStartTreeWithIdsInCreationOrder)
{
    auto doc = newProject();
    CProjItemProject& root = doc->rootItem();
    EXPECT_EQ(root.GetName(), QStringLiteral("Application"));
    // The tree is fixed at creation: the root holds the page folder first and the background
    // folder second, and only the page folder starts with a page.
    EXPECT_EQ(root.m_nVersion, 100u);
    EXPECT_EQ(root.GetStyle(), 0x1u | 0x2u | 0x8u);
    ASSERT_EQ(root.children().size(), 2);

    CProjItemWindow* pages = doc->pagesFolder();
    CProjItemWindow* backgrounds = doc->backgroundsFolder();
    EXPECT_EQ(root.children()[0], pages);
    EXPECT_EQ(root.children()[1], backgrounds);
    EXPECT_EQ(pages->GetName(), QStringLiteral("StartWindow"));
    EXPECT_EQ(pages->m_nFolderType, 0);
    EXPECT_EQ(pages->GetStyle(), 0x1u | 0x2u | 0x8u);
    EXPECT_EQ(backgrounds->GetName(), QStringLiteral("Backgrounds"));
    EXPECT_EQ(backgrounds->m_nFolderType, 1);
    EXPECT_EQ(backgrounds->GetStyle(), 0x1u | 0x2u);
    EXPECT_EQ(backgrounds->GetPageCount(), 0);
    ASSERT_EQ(pages->GetPageCount(), 1);
    CProjItemPage* start = pages->GetPage(0);
    EXPECT_EQ(start->GetName(), QStringLiteral("StartPage"));
    EXPECT_EQ(start->GetStyle(), 0x4u);

    // Folder, page, the page's own object, folder: 1, 2, 3, 4.
    EXPECT_EQ(pages->GetId(), 1u);
    EXPECT_EQ(start->GetId(), 2u);
    // A page uses up two numbers, one for its item and one for its object, which is why the next
    // folder gets 4 and not 3.
    EXPECT_EQ(start->m_nPageObjectId, 3u);
    EXPECT_EQ(backgrounds->GetId(), 4u);
    EXPECT_EQ(doc->PeekNextId(), 5u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(CProjItem::FindById(2), start);
}

TEST_F(Items, WithoutAProjectItemsTakeTheNoProjectId)
{
    // No project is created here, so there is no counter to draw from and the fixed constant comes
    // back.
    EXPECT_EQ(CProjItem::NextProjectId(), CProjItem::kNoProjectId);
}

TEST_F(Items, IdMapLooksUpByIdAndByNameIgnoringCase)
{
    auto doc = newProject(2);
    CProjItemPage* page1 = doc->pagesFolder()->GetPage(1);
    EXPECT_EQ(CProjItem::FindByName(QStringLiteral("pAGE1")), page1);
    EXPECT_EQ(CProjItem::FindByName(QString()), nullptr);
    EXPECT_EQ(CProjItem::FindByName(QStringLiteral("nothing")), nullptr);

    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    // The root item and the page objects are not in this list.
    EXPECT_EQ(ids.size(), 5); // two folders, three pages

    // The name is resolved to an id without regard to case, and reading it back gives the page's
    // own spelling.
    page1->SetBackgroundByName(QStringLiteral("startpage"));
    EXPECT_EQ(page1->m_nBackgroundId, doc->pagesFolder()->GetPage(0)->GetId());
    EXPECT_EQ(page1->GetBackgroundName(), QStringLiteral("StartPage"));
    // An id that matches no item reads as an empty name, whereas setting an unknown name resets
    // the link to 0, meaning no background.
    page1->m_nBackgroundId = 999;
    EXPECT_EQ(page1->GetBackgroundName(), QStringLiteral(""));
    page1->SetBackgroundByName(QStringLiteral("unknown"));
    EXPECT_EQ(page1->m_nBackgroundId, 0u);
}

TEST_F(Items, AnItemThatLostItsIdToAnotherDoesNotUnregisterIt)
{
    auto doc = newProject();
    auto* a = new CProjItemPage(500);
    auto* b = new CProjItemPage(500); // a damaged file repeats an id
    // The later registration wins. Deleting a must therefore leave the entry alone, because it now
    // belongs to b; only b's own destructor may clear it.
    EXPECT_EQ(CProjItem::FindById(500), b);
    delete a;
    EXPECT_EQ(CProjItem::FindById(500), b);
    delete b;
    EXPECT_EQ(CProjItem::FindById(500), nullptr);
}

TEST_F(Items, FolderKeepsPageIndexesInOrder)
{
    auto doc = newProject(2); // StartPage, Page1, Page2
    CProjItemWindow* folder = doc->pagesFolder();
    CProjItemPage* start = folder->GetPage(0);
    CProjItemPage* page1 = folder->GetPage(1);
    CProjItemPage* page2 = folder->GetPage(2);

    // Removal takes the page out of the order without deleting it, so start can be put back later.
    // The pages behind it move up: page1 from 1 to 0, page2 from 2 to 1.
    folder->RemovePage(start);
    EXPECT_EQ(start->m_nIndex, -1);
    EXPECT_EQ(page1->m_nIndex, 0);
    EXPECT_EQ(page2->m_nIndex, 1);
    EXPECT_EQ(CProjItem::FindById(start->GetId()), start) << "a removed page stays registered for undo";
    QStringList names;
    CProjItem::GetPageNames(names, true, true);
    EXPECT_FALSE(names.contains(QStringLiteral("StartPage")));

    // The order is now page2, page1; inserting start at 1 then gives page2, start, page1, and
    // page1 ends at index 2.
    folder->MovePage(page2, 0);
    EXPECT_EQ(folder->GetPage(0), page2);
    EXPECT_EQ(page1->m_nIndex, 1);

    folder->InsertPage(start, 1);
    EXPECT_EQ(folder->GetPage(1), start);
    EXPECT_EQ(page1->m_nIndex, 2);
}

TEST_F(Items, PageNamesAreListedByKind)
{
    auto doc = newProject(1, 2);
    QStringList names;
    CProjItem::GetPageNames(names, true, false);
    // Sorted because the test does not rely on the listing order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Page1"), QStringLiteral("StartPage")}));
    // The same list is passed again and ends up with the backgrounds alone, so the call replaces
    // old contents instead of adding to them.
    CProjItem::GetPageNames(names, false, true);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Bg1"), QStringLiteral("Bg2")}));
    // The argument is the folder type, 1 for backgrounds and 0 for pages, and not an id.
    EXPECT_EQ(CProjItem::FindFolder(1), doc->backgroundsFolder());
}

TEST_F(Items, PageDocumentAttachmentFollowsStyleBit1)
{
    auto doc = newProject();
    CProjItemPage* page = doc->pagesFolder()->GetPage(0);
    // The bit is set while the page has no document attached and cleared while it has one.
    EXPECT_TRUE(page->TestStyleBit1());
    TextPage pageDoc;
    page->SetDocument(&pageDoc);
    EXPECT_FALSE(page->TestStyleBit1());
    // Detaching also keeps the item from pointing at pageDoc, a local object destroyed before the
    // project.
    page->SetDocument(nullptr);
    EXPECT_TRUE(page->TestStyleBit1());
}

struct StripCase {
    const char* source;
    const char* stripped;
};
class StripTrailingNumber : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTrailingNumber, KeepsTheFirstCharacterOutOfTheNumber)
{
    QString out;
    CDocProject::StripTrailingNumber(QString::fromUtf8(GetParam().source), out);
    EXPECT_EQ(out, QString::fromUtf8(GetParam().stripped));
}

// Digits are cut only if at least two characters remain: "ab1" becomes "ab", but "P12" and "a1"
// would leave one and stay whole.
INSTANTIATE_TEST_SUITE_P(Names, StripTrailingNumber,
                         ::testing::Values(StripCase{"Page12", "Page"}, StripCase{"ab1", "ab"},
                                           StripCase{"P12", "P12"}, StripCase{"a1", "a1"},
                                           StripCase{"Page", "Page"}, StripCase{"", ""},
                                           StripCase{"12", "12"}));

struct UniqueCase {
    const char* proposed;
    const char* expected;
};
class UniquePageName : public ProjectFixture, public ::testing::WithParamInterface<UniqueCase> {};

TEST_P(UniquePageName, TakesTheFirstFreeNumber)
{
    auto doc = newProject(2); // StartPage, Page1, Page2
    // Extra names count as taken like real pages, and case is ignored: p121 blocks P121.
    const QStringList extra{QStringLiteral("Page4"), QStringLiteral("p121")};
    QString out;
    EXPECT_TRUE(doc->MakeUniquePageName(QString::fromUtf8(GetParam().proposed), out, &extra));
    EXPECT_EQ(out, QString::fromUtf8(GetParam().expected));
}

// The search strips the number and starts one above it, so "Page3" tries Page4, finds it taken and
// gives Page5. "P12" keeps its digits as part of the stem and counts from 1. Spaces are dropped
// with the next letter raised, and a name with no usable characters falls back to "Page".
INSTANTIATE_TEST_SUITE_P(Names, UniquePageName,
                         ::testing::Values(UniqueCase{"Page7", "Page8"},     // never the proposal itself
                                           UniqueCase{"page2", "page3"},
                                           UniqueCase{"Page", "Page3"},      // Page1, Page2 taken
                                           UniqueCase{"Page3", "Page5"},     // Page4 is an extra name
                                           UniqueCase{"P12", "P122"},        // P121 is an extra name
                                           UniqueCase{"my new page", "myNewPage1"},
                                           UniqueCase{"  !!", "Page3"},
                                           UniqueCase{"Page99999", "Page3"})); // past the range: from 1

TEST_F(Items, UniquePageNameReportsAFullRange)
{
    auto doc = newProject();
    QStringList extra;
    // Fills X1 to X9999, the whole range of numbers that are tried.
    for (int i = 1; i < 10000; ++i)
        extra << QStringLiteral("X%1").arg(i);
    QString out;
    EXPECT_FALSE(doc->MakeUniquePageName(QStringLiteral("X"), out, &extra));
    // On failure out still receives the last name tried, which is taken, so callers must check the
    // result.
    EXPECT_EQ(out, QStringLiteral("X9999"));
}

TEST_F(Items, AnyTreeItemNameIsAPageName)
{
    auto doc = newProject();
    // Folders and the root count as well as pages, again without regard to case.
    for (const char* name : {"Backgrounds", "startwindow", "APPLICATION", "StartPage"})
        EXPECT_TRUE(doc->IsPageName(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(doc->IsPageName(QStringLiteral("Page1")));
}

TEST_F(Items, VariableNamesComeFromTheStoredTexts)
{
    auto doc = newProject();
    // The name is the part before the first unescaped bar. A backslash makes the bar belong to the
    // name, so the second text yields a|b; the 0 in the first is a later field and no name.
    doc->m_variables.SetFromTexts({QStringLiteral("Score|0|points"), QStringLiteral("a\\|b|1|")});
    EXPECT_TRUE(doc->IsVariableName(QStringLiteral("score")));
    EXPECT_TRUE(doc->IsVariableName(QStringLiteral("a|b")));
    EXPECT_FALSE(doc->IsVariableName(QStringLiteral("0")));
}

TEST_F(Items, ProjectDefaultsRoundTripThroughTheProfile)
{
    Profile profile(QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\ProjectTest"));
    ProjectSettingsValues fresh;
    fresh.LoadProfile(profile);
    EXPECT_EQ(fresh, ProjectSettingsValues()) << "an empty profile gives the defaults";
    EXPECT_EQ(fresh.m_strStartupColor, QStringLiteral("192, 192, 192"));
    EXPECT_EQ(fresh.m_nFramesPerSecond, 15);

    ProjectSettingsValues changed;
    changed.m_nWidth = 800;
    changed.m_nHeight = 600;
    changed.m_nCodeBase = 1;
    changed.m_strCodeBasePath = QStringLiteral("classes/");
    changed.m_nProgressiveRendering = 1;
    changed.m_nFramesPerSecond = 24;
    changed.m_strStatusMessage = QStringLiteral("Loading");
    changed.m_strStartupMessage = QStringLiteral("Hello");
    changed.m_strStartupColor = QStringLiteral("0, 0, 0");
    changed.SaveProfile(profile);
    // Reads the stored entry directly, since a round trip alone would not notice a wrong key used
    // by both saving and loading.
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("Project"), QStringLiteral("Page Width"), 0), 800);
    // Starts from defaults, so a field that loading missed would show up, such as 15 frames
    // instead of 24.
    ProjectSettingsValues loaded;
    loaded.LoadProfile(profile);
    EXPECT_EQ(loaded, changed);
}
