/*
 * Exercises how pages move within and between projects: the project list's commands, copy and
 * paste through the clipboard, import from another project file, and the copying of the content
 * files that pages refer to. The tests build a small project through the page fixture, drive it by
 * command ids or by direct calls on its storage, and then compare names, ids and files on disk.
 * Several save and reopen the project, so that the stored form is checked as well as the one in
 * memory. Documents, clipboard and installed hooks are shared state: a page has to be closed
 * before it can be copied, and hooks have to be uninstalled before the local object behind them
 * goes away.
 */
#include "PageFixture.h"

#include "platform/KesFile.h"
#include "platform/MessageService.h"
#include "platform/KesString.h"
#include "platform/ui/CommandIds.h"
#include "project/CPageSummary.h"
#include "project/CProjectStorage.h"
#include "project/PageCommandHooks.h"
#include "project/PageCommandIds.h"
#include "project/ProjectClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <QtEndian>

namespace {

using namespace PageCommand;

// A file that is missing or can't be opened gives an empty array, just as an empty file does, so
// the expected contents in these tests are never empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records each notification as a pair of hint and object in the order of arrival. The pointers
// serve for identity comparison and are not dereferenced. An instance lives on a test's stack, so
// it has to be removed from the project before the test returns.
class Hints : public View
{
public:
    void OnUpdate(View*, int hint, void* object) override { seen << qMakePair(hint, object); }
    QList<QPair<int, void*>> seen;
};

// Adds to the page fixture the helpers for running commands, listing pages and comparing objects
// that the tests and the parameterized fixtures below share.
class PageTransfer : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The system clipboard belongs to the whole process, so a page copied by an earlier test
        // could still be there. The tests that expect Paste to be disabled before the first copy
        // need an empty start.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        PageFixture::TearDown();
        // Cleared after the base class has taken the project down, so that nothing put there
        // during the test or its teardown reaches the next one.
        QGuiApplication::clipboard()->clear();
    }

    static QString pageFormat() { return QString::fromLatin1(CDocProject::kPageClipboardFormat); }

    // Expects the document to handle the command at all before reading its state. An id that
    // nobody answers is therefore reported as a failure of its own and is not mistaken for a
    // disabled command.
    bool enabled(Document& doc, int id)
    {
        CmdUI ui(id);
        EXPECT_TRUE(doc.OnUpdateCmdUI(ui)) << id;
        return ui.enabled();
    }
    // The result comes straight from the document's command dispatch. Tests that expect a command
    // to have no effect ignore it and look at the project's state instead.
    bool run(Document& doc, int id) { return doc.OnCmdMsg(id); }

    // Gives null when no item has the name, which several tests use to show that a page does not
    // exist. The cast is unchecked, so the name must be that of a page or background, not of some
    // other kind of item.
    CProjItemPage* page(const QString& name) const
    {
        return static_cast<CProjItemPage*>(CProjItem::FindByName(name));
    }
    // Lists the names in folder order, so comparing two lists checks the order of the pages as
    // well as which ones are there.
    QStringList names(CProjItemWindow* folder) const
    {
        QStringList out;
        for (int i = 0; i < folder->GetPageCount(); ++i)
            out << folder->GetPage(i)->GetName();
        return out;
    }

    // Page1 with a picture and a button, closed again so that it is stored in the scratch file.
    void fillPage1()
    {
        CDocPage* doc = open(page1);
        CDrawObj* pic = place(doc, BuiltinClassIds::Graphic, rectOf(10, 20, 40, 30), QStringLiteral("Pic"));
        place(doc, BuiltinClassIds::PushBtn, rectOf(60, 20, 70, 20), QStringLiteral("Go"));
        picFile = file(QStringLiteral("graphics/pic.png"));
        QDir().mkpath(QFileInfo(picFile).path());
        QFile f(picFile);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture bytes");
        f.close();
        ASSERT_TRUE(setTextProperty(pic, QStringLiteral("FileName"), picFile));
        // The page has to be closed here because Copy is disabled for an open page, as the "open"
        // row of the update rules shows.
        ProjectHost::current().closePageDocument(doc);
    }

    // Holds plain values instead of object pointers, so a list taken from one page can still be
    // compared after that page's document or its whole project has been closed.
    struct Seen {
        quint32 id;
        QString name;
        PageRect rect;
    };
    // Opens the page and leaves it open, so a caller that wants to copy or undo the page closes
    // the document itself. If the page can't be opened the list is empty, which the size checks in
    // the tests then catch.
    QList<Seen> objectsOf(CProjItemPage* item)
    {
        QList<Seen> out;
        CDocPage* doc = open(item, true);
        if (!doc)
            return out;
        // The page is itself one of the document's objects and is left out, so a page holding a
        // picture and a button gives two entries.
        for (CDrawObj* obj : doc->objects())
            if (obj != doc->pageObject())
                out.append({obj->GetId(), obj->GetName(), obj->m_rect});
        return out;
    }

    QString picFile;
};

// --- the project list's commands ---

TEST_F(PageTransfer, NewPagesAndBackgroundsTakeTheFirstFreeNameAtTheEndOfTheirFolder)
{
    newProject();
    // Taking Page3 in advance leaves a gap after StartPage and Page1. The next free name is then
    // Page2, while the next free position is index 3, so name and position can be told apart.
    project->pagesFolder()->AddNewPage(QStringLiteral("Page3"));
    Hints hints;
    project->AddView(&hints);
    // Adding Page3 may have marked the project as modified. With the flag cleared, the check
    // further down can only be met by what follows.
    project->SetModifiedFlag(false);

    CProjItemPage* added = project->AddNewPage();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetName(), QStringLiteral("Page2"));
    EXPECT_EQ(names(project->pagesFolder()).last(), QStringLiteral("Page2"));
    EXPECT_EQ(added->m_nIndex, 3);
    EXPECT_TRUE(hints.seen.contains(qMakePair(int(UpdateHint::SelectionChanged), static_cast<void*>(added))));
    EXPECT_TRUE(project->IsModified());

    CProjItemPage* background = project->AddNewBackground();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->GetName(), QStringLiteral("Background1"));
    EXPECT_EQ(background->m_bBackground, 1);
    EXPECT_EQ(names(project->backgroundsFolder()), (QStringList{QStringLiteral("Back"), QStringLiteral("Background1")}));

    // The background is given by name but kept in the page as an id, so the name has to be
    // resolved when the page is created.
    CProjItemPage* dependent = project->CreatePage(QString(), QStringLiteral("Background1"));
    EXPECT_EQ(dependent->m_nBackgroundId, background->GetId());
    project->RemoveView(&hints);
}

// The situations in which the list's commands are queried. The test's switch turns each one into a
// selection and, where needed, an opened page or removed items.
enum class Selected { Nothing, FirstPage, LastPage, OpenPage, Folder, OnlyBackground, SolePageItem };

struct UpdateCase {
    const char* label;
    Selected selected;
    // Open, Move Up, Move Down, Copy, Cut, Delete.
    bool expected[6];
};

class ProjectUpdateRules : public PageTransfer, public ::testing::WithParamInterface<UpdateCase>
{
};

// Only the enabled states are checked and no command is run. Each case starts from a new project
// with StartPage and Page1 in the pages folder and Back as the single background.
TEST_P(ProjectUpdateRules, FollowTheSelectedItem)
{
    newProject();
    QList<quint32> ignored;
    switch (GetParam().selected) {
    case Selected::Nothing:
        break;
    case Selected::FirstPage:
        project->m_pSelectedItem = page(QStringLiteral("StartPage"));
        break;
    case Selected::LastPage:
        project->m_pSelectedItem = page1;
        break;
    case Selected::OpenPage:
        // The selection is the same as for LastPage, so the differences between those two rows
        // come from the open document alone: Copy, Cut and Delete go off while Open and Move Up
        // stay on.
        open(page1);
        project->m_pSelectedItem = page1;
        break;
    case Selected::Folder:
        project->m_pSelectedItem = project->pagesFolder();
        break;
    case Selected::OnlyBackground:
        project->m_pSelectedItem = back;
        break;
    case Selected::SolePageItem:
        // Removes the items directly instead of through the Delete command. StartPage is then the
        // only page item of either kind, which is when Cut and Delete are refused while Copy stays
        // allowed.
        project->RemovePageItem(page1, ignored);
        project->RemovePageItem(back, ignored);
        project->m_pSelectedItem = page(QStringLiteral("StartPage"));
        break;
    }
    // The order must match the expected array in UpdateCase, and the loop bound must match both
    // lengths.
    const int ids[] = {ID_PROJECT_OPEN_ITEM, ID_PROJECT_MOVE_UP, ID_PROJECT_MOVE_DOWN, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(enabled(*project, ids[i]), GetParam().expected[i]) << ids[i];
}

// The label becomes part of the test's name, so it has to be unique and made of letters and
// digits. Back can't move because it is alone in its folder, yet it may be cut, since ordinary
// pages remain in the project.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectUpdateRules,
    ::testing::Values(UpdateCase{"nothing", Selected::Nothing, {false, false, false, false, false, false}},
                      UpdateCase{"first", Selected::FirstPage, {true, false, true, true, true, true}},
                      UpdateCase{"last", Selected::LastPage, {true, true, false, true, true, true}},
                      UpdateCase{"open", Selected::OpenPage, {true, true, false, false, false, false}},
                      UpdateCase{"folder", Selected::Folder, {false, false, false, false, false, false}},
                      UpdateCase{"onlyBackground", Selected::OnlyBackground, {true, false, false, true, true, true}},
                      UpdateCase{"solePageItem", Selected::SolePageItem, {true, false, false, true, false, false}}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.label); });

TEST_F(PageTransfer, MovingAPageChangesTheSavedOrderAndIsNoTask)
{
    newProject();
    project->m_pSelectedItem = page(QStringLiteral("StartPage"));
    Hints hints;
    project->AddView(&hints);
    ASSERT_TRUE(run(*project, ID_PROJECT_MOVE_DOWN));
    EXPECT_EQ(names(project->pagesFolder()), (QStringList{QStringLiteral("Page1"), QStringLiteral("StartPage")}));
    EXPECT_TRUE(hints.seen.contains(qMakePair(int(UpdateHint::ZOrderChanged), static_cast<void*>(page(QStringLiteral("StartPage"))))));
    // Moving a page leaves no entry in the task list, so there is nothing to undo.
    EXPECT_EQ(project->taskList().count(), 0);
    project->RemoveView(&hints);
    run(*project, ID_PROJECT_MOVE_DOWN); // already last: nothing moves
    EXPECT_EQ(names(project->pagesFolder()).last(), QStringLiteral("StartPage"));

    const QString path = file(QStringLiteral("moved.pvp"));
    saveAndClose(path);
    // Reopening builds the project anew from the file. From here pages are looked up by name,
    // because pointers taken earlier belong to the closed project.
    reopen(path);
    EXPECT_EQ(names(project->pagesFolder()), (QStringList{QStringLiteral("Page1"), QStringLiteral("StartPage")}));
}

TEST_F(PageTransfer, DeletingABackgroundIsUndoneWithThePagesThatUsedIt)
{
    newProject();
    // With a second background behind it, Back has a position to return to. Undo must put it first
    // again; with a single background an item appended at the end would look the same.
    CProjItemPage* second = project->backgroundsFolder()->AddNewPage(QStringLiteral("Back2"));
    second->m_bBackground = 1;
    page1->m_nBackgroundId = back->GetId();
    project->m_pSelectedItem = back;

    ASSERT_TRUE(run(*project, ID_EDIT_CLEAR));
    EXPECT_EQ(names(project->backgroundsFolder()), QStringList{QStringLiteral("Back2")});
    // An index of -1 marks an item that is in no folder. The item object itself still exists while
    // the undo entry can bring it back, which is why it can be read here.
    EXPECT_EQ(back->m_nIndex, -1);
    // Zero means that the page has no background. Deleting the background clears the reference,
    // and the undo below has to restore it together with the item.
    EXPECT_EQ(page1->m_nBackgroundId, 0u);

    project->taskList().Undo();
    EXPECT_EQ(names(project->backgroundsFolder()), (QStringList{QStringLiteral("Back"), QStringLiteral("Back2")}));
    EXPECT_EQ(page1->m_nBackgroundId, back->GetId());

    // The last ordinary page may go while a background remains.
    QList<quint32> ignored;
    // After this Page1 is the only ordinary page, but Back and Back2 are still there. That is the
    // difference from the "solePageItem" row, where nothing else is left and Delete is disabled.
    project->RemovePageItem(page(QStringLiteral("StartPage")), ignored);
    project->m_pSelectedItem = page1;
    ASSERT_TRUE(enabled(*project, ID_EDIT_CLEAR));
    run(*project, ID_EDIT_CLEAR);
    EXPECT_EQ(project->pagesFolder()->GetPageCount(), 0);
}

TEST_F(PageTransfer, APageCopiedFromOneProjectIsPastedIntoAnotherWithFreshIds)
{
    newProject();
    fillPage1();
    const QList<Seen> original = objectsOf(page1);
    ASSERT_EQ(original.size(), 2);
    // Listing the objects left the page open, and Copy would be disabled for it.
    ProjectHost::current().closePageDocument(page1->GetDocument());
    project->m_pSelectedItem = page1;
    ASSERT_FALSE(enabled(*project, ID_EDIT_PASTE));
    ASSERT_TRUE(run(*project, ID_EDIT_COPY));
    ASSERT_TRUE(ProjectClipboard::current().hasFormat(pageFormat()));
    // Closing the source project before pasting shows that the clipboard holds a complete image of
    // the page and does not lean on the project it came from.
    closeProject();

    newProject();
    ASSERT_TRUE(enabled(*project, ID_EDIT_PASTE));
    // Lower ids may already belong to items of this project, so each pasted object must get this
    // number or a higher one.
    const quint32 firstFree = project->PeekNextId();
    ASSERT_TRUE(run(*project, ID_EDIT_PASTE));
    CProjItemPage* pasted = page(QStringLiteral("Page2"));
    ASSERT_TRUE(pasted) << names(project->pagesFolder()).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(project->taskList().GetUndoName(), QStringLiteral("Paste"));

    // A second paste of the same clipboard contents. Page1 exists in each new project and the
    // first paste took Page2, so this one becomes Page3.
    ASSERT_TRUE(run(*project, ID_EDIT_PASTE));
    CProjItemPage* again = page(QStringLiteral("Page3"));
    ASSERT_TRUE(again);

    // One set covers both pastes, so an id used twice within a page is caught as well as one
    // shared by the two copies.
    QSet<quint32> ids;
    for (CProjItemPage* item : {pasted, again}) {
        const QList<Seen> copy = objectsOf(item);
        ASSERT_EQ(copy.size(), original.size());
        for (int i = 0; i < copy.size(); ++i) {
            EXPECT_EQ(copy[i].name, original[i].name);
            EXPECT_TRUE(copy[i].rect == original[i].rect);
            EXPECT_GE(copy[i].id, firstFree);
            EXPECT_FALSE(ids.contains(copy[i].id)) << "ids are never shared";
            ids.insert(copy[i].id);
        }
    }
    ProjectHost::current().closePageDocument(again->GetDocument());
    ProjectHost::current().closePageDocument(pasted->GetDocument());

    // Takes back just the latest paste, so Page3 leaves its folder while Page2 stays. The saved
    // file is then expected to contain Page2 and not Page3.
    project->taskList().Undo();
    EXPECT_EQ(again->m_nIndex, -1);

    // The pasted page reaches the file with the next save.
    const QString path = file(QStringLiteral("pasted.pvp"));
    saveAndClose(path);
    reopen(path);
    ASSERT_TRUE(page(QStringLiteral("Page2")));
    EXPECT_FALSE(page(QStringLiteral("Page3")));
    EXPECT_EQ(objectsOf(page(QStringLiteral("Page2"))).size(), original.size());
}

TEST_F(PageTransfer, APastedPageIsRenamedPastNamesInUseAndItsOwnObjectNames)
{
    newProject();
    CDocPage* doc = open(page1);
    // The button takes the very name that a copy of Page1 would get first.
    place(doc, BuiltinClassIds::PushBtn, rectOf(0, 0, 50, 20), QStringLiteral("Page2"));
    ProjectHost::current().closePageDocument(doc);
    project->m_pSelectedItem = page1;
    run(*project, ID_EDIT_COPY);
    project->m_pSelectedItem = page(QStringLiteral("StartPage"));
    // This copy replaces Page1 on the clipboard, so the paste that follows concerns StartPage. Its
    // name has no number to count up, hence StartPage1.
    run(*project, ID_EDIT_COPY);

    run(*project, ID_EDIT_PASTE);
    EXPECT_TRUE(page(QStringLiteral("StartPage1")));

    // Page1 would become Page2, and no page has that name, but the button inside the copy does.
    // The search goes on to Page3.
    project->m_pSelectedItem = page1;
    run(*project, ID_EDIT_COPY);
    run(*project, ID_EDIT_PASTE);
    EXPECT_FALSE(page(QStringLiteral("Page2"))) << "the page's own object holds that name";
    EXPECT_TRUE(page(QStringLiteral("Page3")));
}

// The parameter selects one way of spoiling a valid clipboard payload, which begins with a
// four-byte little-endian length.
class DamagedPagePayload : public PageTransfer, public ::testing::WithParamInterface<int>
{
};

TEST_P(DamagedPagePayload, ChangesNothing)
{
    newProject();
    project->m_pSelectedItem = page1;
    run(*project, ID_EDIT_COPY);
    const QByteArray good = ProjectClipboard::current().data(pageFormat());
    // Several cases overwrite or keep the first four bytes and alter what follows, so the payload
    // must be longer than its length field.
    ASSERT_GT(good.size(), 4);
    QByteArray bad;
    switch (GetParam()) {
    // Three bytes end inside the length field itself.
    case 0: bad = good.left(3); break;
    case 1: bad = good.left(good.size() - 1); break; // shorter than its length says
    // The stated length is 4294967280, far more than the data holds; read as a signed number it is
    // -16, which a plain "not larger than" comparison would let through. Writing through data()
    // detaches the copy, so the good payload stays as it was.
    case 2: bad = good; qToLittleEndian<quint32>(0xFFFFFFF0u, bad.data()); break;
    // The length still fits, so the damage shows only when the body is read as a page.
    case 3: bad = good.left(4) + QByteArray(good.size() - 4, '\x5a'); break;
    // The length claims an empty body although bytes follow it.
    case 4: bad = good; qToLittleEndian<quint32>(0u, bad.data()); break;
    }
    ProjectClipboard::current().setData(pageFormat(), bad);
    project->SetModifiedFlag(false);
    const QStringList before = names(project->pagesFolder());
    // A refused paste must not use up ids either, so the next free one is compared as well as the
    // page list.
    const quint32 next = project->PeekNextId();

    run(*project, ID_EDIT_PASTE);
    EXPECT_EQ(names(project->pagesFolder()), before);
    EXPECT_EQ(project->taskList().count(), 0);
    EXPECT_EQ(project->PeekNextId(), next);
    EXPECT_FALSE(project->IsModified());
    // The command's result is ignored above, so this direct call shows that the refusal is also
    // reported to the caller.
    EXPECT_FALSE(project->PastePage(bad));
}

// The range excludes its end and gives 0 to 4, matching the switch. A value without a case there
// would test an empty payload.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPagePayload, ::testing::Range(0, 5));

// --- import from another project file ---

TEST_F(PageTransfer, ImportingAPageCopiesItsObjectsAndContentFilesWithIdsOfThisProject)
{
    newProject();
    fillPage1();
    const QList<Seen> original = objectsOf(page1);
    ASSERT_EQ(original.size(), 2);
    const QString sourcePath = file(QStringLiteral("source/source.pvp"));
    QDir().mkpath(QFileInfo(sourcePath).path());
    saveAndClose(sourcePath);

    QList<CPageSummary> summaries;
    CProjectStorage::ReadPageSummaries(sourcePath, summaries);
    QStringList listed;
    // Points into the list of summaries, so the list must not be rebuilt or grown while the
    // pointer is in use.
    CPageSummary* wanted = nullptr;
    for (CPageSummary& s : summaries) {
        listed << s.m_strName;
        if (s.m_strName == QLatin1String("Page1"))
            wanted = &s;
    }
    // Ordinary pages come first in folder order, followed by the backgrounds. Later tests rely on
    // this when they take the entry at index 1 as Page1.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("StartPage"), QStringLiteral("Page1"), QStringLiteral("Back")}));
    ASSERT_TRUE(wanted);
    // Reading a file that does not exist leaves the three entries already in the list.
    CProjectStorage::ReadPageSummaries(file(QStringLiteral("missing.pvp")), summaries);
    EXPECT_EQ(summaries.size(), 3);

    newProject();
    const QString targetPath = file(QStringLiteral("target/target.pvp"));
    QDir().mkpath(QFileInfo(targetPath).path());
    // The project needs a file of its own before the import, because content files are copied into
    // the folder of that file.
    ASSERT_TRUE(project->OnSaveDocument(targetPath));
    // Import fills a page that already exists. Creating it before the next id is read keeps the
    // page's own id out of the comparison with the objects' ids.
    CProjItemPage* item = project->AddNewPage();
    const quint32 firstFree = project->PeekNextId();
    wanted->m_pDestination = item;
    wanted->m_strNewName = item->GetName();
    ASSERT_TRUE(project->storage().ImportPage(sourcePath, *wanted));

    const QList<Seen> imported = objectsOf(item);
    ASSERT_EQ(imported.size(), original.size());
    for (int i = 0; i < imported.size(); ++i) {
        EXPECT_EQ(imported[i].name, original[i].name);
        EXPECT_GE(imported[i].id, firstFree);
    }
    // The document is still open from the listing of the imported objects.
    CDrawObj* pic = item->GetDocument()->FindObject(QStringLiteral("Pic"));
    ASSERT_TRUE(pic);
    // The object must name the copy in this project's folder, no longer the picture it was given
    // in the source project.
    const QString copied = file(QStringLiteral("target/graphics/pic.png"));
    EXPECT_EQ(textProperty(pic, QStringLiteral("FileName")), copied);
    EXPECT_EQ(bytesOf(copied), QByteArray("picture bytes"));

    saveAndClose(targetPath);
    reopen(targetPath);
    EXPECT_EQ(objectsOf(page(QStringLiteral("Page2"))).size(), original.size());

    CPageSummary absent;
    absent.m_nPageId = 99999;
    absent.m_pDestination = project->AddNewPage();
    EXPECT_FALSE(project->storage().ImportPage(sourcePath, absent));
}

TEST_F(PageTransfer, RenumberingNeverLetsOldAndNewIdsClash)
{
    // Objects stored as 3 and 4, new ids from 3: first -3 and -4, then 3 and 4
    // again; a stray storage "5" on the page is skipped over.
    StoragePtr pageStorage = Storage::create();
    // Each storage carries its original name as its content, so after renumbering the content
    // tells which storage ended up under which number.
    for (const char* name : {"3", "4", "5"})
        pageStorage->createStorage(QString::fromLatin1(name))->createStream(QStringLiteral("Tag"))->setData(name);
    // The list holds the old ids on entry and the new ones on return, in the same order. The
    // callback hands out numbers on demand, with a few to spare for those that are skipped.
    QList<quint32> ids{3, 4};
    QList<quint32> handed{3, 4, 5, 6};
    ASSERT_TRUE(CProjectStorage::RenumberObjectStorages(*pageStorage, ids, [&handed] { return handed.takeFirst(); }));
    EXPECT_EQ(ids, (QList<quint32>{3, 4}));
    EXPECT_EQ(pageStorage->openStorage(QStringLiteral("3"))->openStream(QStringLiteral("Tag"))->data(), QByteArray("3"));
    EXPECT_EQ(pageStorage->openStorage(QStringLiteral("4"))->openStream(QStringLiteral("Tag"))->data(), QByteArray("4"));

    ids = {3, 4};
    // Now the first object's new id, 4, is the second one's old id, so renaming directly would
    // collide. The second is offered 5, which the stray storage holds, and takes 6: 3 becomes 4
    // and 4 becomes 6.
    handed = {4, 5, 6, 7};
    ASSERT_TRUE(CProjectStorage::RenumberObjectStorages(*pageStorage, ids, [&handed] { return handed.takeFirst(); }));
    EXPECT_EQ(ids, (QList<quint32>{4, 6}));
    EXPECT_EQ(pageStorage->openStorage(QStringLiteral("6"))->openStream(QStringLiteral("Tag"))->data(), QByteArray("4"));
    EXPECT_EQ(pageStorage->openStorage(QStringLiteral("5"))->openStream(QStringLiteral("Tag"))->data(), QByteArray("5"));
}

// --- content files ---

struct ContentCase {
    const char* label;
    const char* file;     // $S: the source project's folder, $D: this project's folder
    const char* existing; // contents already at $D/<subfolder>/pic.png; "=" the same as the source
    const char* clsid;    // the object's control; null for an object without one
    // Whether the call is told the path of the source project, in whose folder a file can be
    // searched for when its stated path does not exist.
    bool withSource;
    bool ok;
    // The expected path of the copy, compared only when the call is expected to succeed.
    const char* placed;
};

// Sets up two folders side by side: a source with the same picture under graphics and audio, and a
// target with a saved but otherwise empty project.
class ContentFiles : public PageTransfer, public ::testing::WithParamInterface<ContentCase>
{
protected:
    void SetUp() override
    {
        PageTransfer::SetUp();
        source = file(QStringLiteral("src"));
        target = file(QStringLiteral("dst"));
        for (const char* sub : {"graphics", "audio"}) {
            QDir().mkpath(source + QLatin1Char('/') + QLatin1String(sub));
            QFile f(source + QLatin1Char('/') + QLatin1String(sub) + QStringLiteral("/pic.png"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("source picture");
        }
        QDir().mkpath(target);
        newProject();
        ASSERT_TRUE(project->OnSaveDocument(target + QStringLiteral("/p.pvp")));
    }
    // The table of cases is built before the scratch folder is known, so its paths use
    // placeholders that are filled in here for the input and the expected result alike.
    QString expand(const char* text) const
    {
        QString s = QString::fromUtf8(text);
        s.replace(QStringLiteral("$S"), source);
        s.replace(QStringLiteral("$D"), target);
        return s;
    }
    QString source;
    QString target;
};

TEST_P(ContentFiles, AreCopiedIntoTheProjectFolderOnly)
{
    const ContentCase& c = GetParam();
    // Repeats the rule under test: an audio control's files go to "audio", while those of an
    // object-less call go to "graphics".
    const QString sub = c.clsid && QByteArray(c.clsid) == BuiltinClassIds::Audio ? QStringLiteral("audio") : QStringLiteral("graphics");
    const QString existingPath = target + QLatin1Char('/') + sub + QStringLiteral("/pic.png");
    if (c.existing) {
        QDir().mkpath(QFileInfo(existingPath).path());
        QFile f(existingPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(c.existing) == "=" ? QByteArray("source picture") : QByteArray(c.existing));
    }
    CDrawRect* obj = c.clsid ? project->storage().CreateTempControlObject(QString::fromLatin1(c.clsid)) : nullptr;
    if (c.clsid) {
        ASSERT_TRUE(obj->GetControlItem());
    }
    // A starting value that no case expects, so a successful call that failed to write the path
    // would be noticed.
    QString placed = QStringLiteral("unchanged");
    // No s.pvp is ever created in the source folder. Its path is enough to tell the call where to
    // look.
    const bool ok = project->storage().CopyContentFile(expand(c.file), obj, &placed, c.withSource ? source + QStringLiteral("/s.pvp") : QString());
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(placed, expand(c.placed));
        // A web address is kept as it is, so there is no local file to compare.
        if (!KesString(placed).IsWWW()) {
            EXPECT_EQ(bytesOf(placed), QByteArray("source picture"));
        }
    }
    if (c.existing && QByteArray(c.existing) != "=") {
        EXPECT_EQ(bytesOf(existingPath), QByteArray(c.existing)) << "never overwritten";
    }
    // This is the folder above both projects. A copy here would mean that a name such as ".." had
    // led out of the target folder.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("pic.png"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("src/graphics/pic1.png"))));
    if (obj)
        obj->Delete();
}

// In "differentFileKept" the target already has a pic.png with other contents, so the copy is
// placed as pic1.png and the old file stays. In "identicalFileReused" the bytes match, so the
// existing file is named and no numbered copy is made. In "oldPathFoundInSourceProject" the stated
// path does not exist, but graphics/pic.png does under the source folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentFiles,
    ::testing::Values(
        ContentCase{"intoGraphics", "$S/graphics/pic.png", nullptr, nullptr, false, true, "$D/graphics/pic.png"},
        ContentCase{"controlsSubfolder", "$S/audio/pic.png", nullptr, BuiltinClassIds::Audio, false, true, "$D/audio/pic.png"},
        ContentCase{"webAddressKept", "http://example.com/pic.png", nullptr, nullptr, false, true, "http://example.com/pic.png"},
        ContentCase{"emptyName", "", nullptr, nullptr, false, false, ""},
        ContentCase{"dotDotName", "$S/graphics/..", nullptr, nullptr, true, false, ""},
        ContentCase{"oldPathFoundInSourceProject", "C:\\old\\graphics\\pic.png", nullptr, nullptr, true, true, "$D/graphics/pic.png"},
        ContentCase{"oldPathWithoutSource", "C:\\old\\graphics\\pic.png", nullptr, nullptr, false, false, ""},
        ContentCase{"differentFileKept", "$S/graphics/pic.png", "someone else's", nullptr, false, true, "$D/graphics/pic1.png"},
        ContentCase{"identicalFileReused", "$S/graphics/pic.png", "=", nullptr, false, true, "$D/graphics/pic.png"},
        ContentCase{"alreadyInPlace", "$D/graphics/pic.png", "=", nullptr, false, true, "$D/graphics/pic.png"}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.label); });

TEST_F(PageTransfer, ContentFilesAreNeverWrittenThroughALinkOutOfTheProjectOrWithoutAProjectFile)
{
    const QString outside = file(QStringLiteral("outside"));
    const QString project1 = file(QStringLiteral("p1"));
    QDir().mkpath(outside);
    QDir().mkpath(project1);
    // Here the whole subfolder is a link, so a path that looks as if it were inside the project
    // would be written to the outside folder.
    ASSERT_TRUE(QFile::link(outside, project1 + QStringLiteral("/graphics")));
    const QString picture = file(QStringLiteral("pic.png"));
    ASSERT_TRUE(KesFile::CreateTextFile(picture, QStringLiteral("x")));

    newProject();
    QString placed;
    // A new project that was never saved has no folder to copy into, so the call fails before the
    // link matters.
    EXPECT_FALSE(project->storage().CopyContentFile(picture, nullptr, &placed, QString())) << "no project folder yet";
    ASSERT_TRUE(project->OnSaveDocument(project1 + QStringLiteral("/p.pvp")));
    EXPECT_FALSE(project->storage().CopyContentFile(picture, nullptr, &placed, QString()));
    EXPECT_TRUE(QDir(outside).isEmpty());

    // The file's own name planted as a link out, dangling or live: refused by name.
    RecordingMessageService messages;
    ASSERT_TRUE(KesFile::CreateTextFile(outside + QStringLiteral("/live.png"), QStringLiteral("outside file")));
    // The first target does not exist and the second does. An existence check follows links and
    // would report the dangling one as a free name, and writing to it would then create the file
    // outside.
    for (const QString& to : {outside + QStringLiteral("/made.png"), outside + QStringLiteral("/live.png")}) {
        const QString project2 = file(QStringLiteral("p2"));
        // Each round needs a fresh folder, because creating a link fails when the name is still
        // taken by the previous round's link.
        QDir(project2).removeRecursively();
        QDir().mkpath(project2 + QStringLiteral("/graphics"));
        ASSERT_TRUE(QFile::link(to, project2 + QStringLiteral("/graphics/pic.png")));
        ASSERT_TRUE(project->OnSaveDocument(project2 + QStringLiteral("/p.pvp")));
        messages.shown.clear();
        EXPECT_FALSE(project->storage().CopyContentFile(picture, nullptr, &placed, QString())) << to.toStdString();
        EXPECT_EQ(messages.texts(), QStringList({"\"" + project2 + "/graphics/pic.png\" is a link that leads out of the "
                                                                    "project folder; nothing was copied to it."}));
        // Finding live.png alone shows that made.png was not created through the dangling link.
        EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList({"live.png"}));
        EXPECT_EQ(bytesOf(outside + QStringLiteral("/live.png")), QByteArray("outside file"));
    }
}

// Stands in for the outside services during a test: compile requests are only noted down, and the
// files named by actions are supplied by the test instead of being worked out from the action
// lines.
class RecordingHooks : public PageCommandHooks
{
public:
    void startCompileHelper(const QString& file, const QString& objectName) override { compiled << file + '|' + objectName; }
    // Reports the prepared files only if the object has action lines, so objects without actions
    // don't cause any copying.
    QStringList toDoContentFiles(const QStringList& lines) override { return lines.isEmpty() ? QStringList() : toDoFiles; }
    QStringList compiled;
    QStringList toDoFiles;
};

TEST_F(PageTransfer, AnAnimationBringsItsFolderAlongAndIsCompiledWithoutReplacingFiles)
{
    RecordingHooks hooks;
    // The hooks are installed as a pointer to a local object, so they have to be replaced by null
    // before the test ends.
    PageCommandHooks::install(&hooks);
    const QString anims = file(QStringLiteral("src/anims"));
    const QString target = file(QStringLiteral("dst"));
    QDir().mkpath(anims);
    QDir().mkpath(target);
    ASSERT_TRUE(KesFile::CreateTextFile(anims + QStringLiteral("/walk.anim"), QStringLiteral("animation")));
    ASSERT_TRUE(KesFile::CreateTextFile(anims + QStringLiteral("/walk1.gif"), QStringLiteral("frame")));
    ASSERT_TRUE(KesFile::CreateTextFile(anims + QStringLiteral("/note.txt"), QStringLiteral("new")));
    // The target has its own note.txt, which the animation's folder also contains. The other files
    // must arrive while this one keeps its text.
    ASSERT_TRUE(KesFile::CreateTextFile(target + QStringLiteral("/note.txt"), QStringLiteral("mine")));
    newProject();
    ASSERT_TRUE(project->OnSaveDocument(target + QStringLiteral("/p.pvp")));

    CDrawRect* anim = project->storage().CreateTempControlObject(QString::fromLatin1(BuiltinClassIds::Animator));
    ASSERT_TRUE(anim->IsAnimationObject());
    anim->m_strName = QStringLiteral("Walker");
    QString placed;
    EXPECT_TRUE(project->storage().CopyContentFile(anims + QStringLiteral("/walk.anim"), anim, &placed, QString()));
    anim->Delete();
    // An animation is placed directly in the project folder, unlike pictures and sounds, which go
    // into a subfolder.
    EXPECT_EQ(placed, target + QStringLiteral("/walk.anim"));
    EXPECT_EQ(bytesOf(target + QStringLiteral("/walk1.gif")), QByteArray("frame"));
    EXPECT_EQ(bytesOf(target + QStringLiteral("/note.txt")), QByteArray("mine"));
    // The helper is asked exactly once, with the path of the copy and the object's name.
    EXPECT_EQ(hooks.compiled, QStringList{placed + QStringLiteral("|Walker")});
    PageCommandHooks::install(nullptr);
}

TEST_F(PageTransfer, ToDoFilesComeAlongOnImportButNotOnPaste)
{
    RecordingHooks hooks;
    PageCommandHooks::install(&hooks);
    const QString sound = file(QStringLiteral("source/graphics/ding.au"));
    QDir().mkpath(QFileInfo(sound).path());
    ASSERT_TRUE(KesFile::CreateTextFile(sound, QStringLiteral("ding")));
    // This path does not exist. The sound can only be found by its folder and name,
    // graphics/ding.au, beside the source project file.
    hooks.toDoFiles = QStringList{QStringLiteral("C:\\elsewhere\\graphics\\ding.au")};

    newProject();
    CDocPage* doc = open(page1);
    // One Click action that plays the sound.
    place(doc, BuiltinClassIds::PushBtn, rectOf(0, 0, 50, 20), QStringLiteral("Ringer"))
        ->ReadToDoList({QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("2;0;T;Do Always"),
                        QStringLiteral("{S9 Do Always }"), QStringLiteral("T;F;F;2;Ringer.playSound=ding.au"),
                        QStringLiteral("T;Ringer.playSound={S7 ding.au }")});
    ProjectHost::current().closePageDocument(doc);
    const QString sourcePath = file(QStringLiteral("source/s.pvp"));
    saveAndClose(sourcePath);

    newProject();
    const QString target = file(QStringLiteral("target"));
    QDir().mkpath(target);
    ASSERT_TRUE(project->OnSaveDocument(target + QStringLiteral("/t.pvp")));
    QList<CPageSummary> summaries;
    CProjectStorage::ReadPageSummaries(sourcePath, summaries);
    ASSERT_EQ(summaries.size(), 3);
    CPageSummary summary;
    // A separate copy of the summary can be given its own destination and new name without
    // changing the list.
    summary.CopyFrom(summaries[1]);
    EXPECT_EQ(summary.m_strName, QStringLiteral("Page1"));
    summary.m_pDestination = project->AddNewPage();
    summary.m_strNewName = QStringLiteral("Imported");

    // Pasting an image of the page (no source project) leaves the to-do files alone.
    StoragePtr image = Storage::create();
    CompoundFile::ReadResult read = CompoundFile::readFile(sourcePath);
    ASSERT_TRUE(read);
    StoragePtr stored = CProjectStorage::OpenItemStorage(summary.m_nPageId, read.root->openStorage(CProjectStorage::kPageRoot).get(), false);
    ASSERT_TRUE(stored);
    // Follows the paste route: the page's storage is passed in directly and the empty source path
    // leaves no project folder from which to fetch the sound.
    ASSERT_TRUE(project->storage().ImportPageStorage(*stored, summary, QString()));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/graphics/ding.au")));

    // The first destination has already been filled, so the import from the file gets a page of
    // its own. The same page now brings the sound along, because the source project is known.
    summary.m_pDestination = project->AddNewPage();
    ASSERT_TRUE(project->storage().ImportPage(sourcePath, summary));
    EXPECT_EQ(bytesOf(target + QStringLiteral("/graphics/ding.au")), QByteArray("ding"));
    PageCommandHooks::install(nullptr);
}

TEST_F(PageTransfer, ImportedFileActionsNameTheCopies)
{
    RecordingHooks hooks;
    PageCommandHooks::install(&hooks);
    const QString sound = file(QStringLiteral("source/graphics/ding.au"));
    QDir().mkpath(QFileInfo(sound).path());
    ASSERT_TRUE(KesFile::CreateTextFile(sound, QStringLiteral("ding")));
    // The same path goes into the button's action and into the hook's list, so the import can
    // match the action's value with the file it copied.
    const QString named = QStringLiteral("C:\\elsewhere\\graphics\\ding.au");
    hooks.toDoFiles = QStringList{named};

    newProject();
    CDocPage* doc = open(page1);
    place(doc, BuiltinClassIds::PushBtn, rectOf(0, 0, 50, 20), QStringLiteral("Ringer"))
        ->ReadToDoList({QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("2;0;T;Do Always"),
                        QStringLiteral("{S9 Do Always }"), QStringLiteral("T;F;F;2;Ringer.FileName=\"") + named + QStringLiteral("\""),
                        QStringLiteral("T;Ringer.FileName={S7 ding.au }"), QStringLiteral("T;F;F;2;Ringer.Left=5"),
                        QStringLiteral("T;Ringer.Left={I5}")});
    ProjectHost::current().closePageDocument(doc);
    const QString sourcePath = file(QStringLiteral("source/s.pvp"));
    saveAndClose(sourcePath);

    newProject();
    const QString target = file(QStringLiteral("target"));
    QDir().mkpath(target);
    ASSERT_TRUE(project->OnSaveDocument(target + QStringLiteral("/t.pvp")));
    QList<CPageSummary> summaries;
    CProjectStorage::ReadPageSummaries(sourcePath, summaries);
    ASSERT_EQ(summaries.size(), 3);
    CPageSummary summary;
    summary.CopyFrom(summaries[1]);
    summary.m_pDestination = project->AddNewPage();
    summary.m_strNewName = QStringLiteral("Imported");
    ASSERT_TRUE(project->storage().ImportPage(sourcePath, summary));
    EXPECT_EQ(bytesOf(target + QStringLiteral("/graphics/ding.au")), QByteArray("ding"));

    CDocPage* imported = open(summary.m_pDestination);
    ASSERT_NE(imported, nullptr);
    CDrawObj* ringer = imported->FindObject(QStringLiteral("Ringer"));
    ASSERT_NE(ringer, nullptr);
    const CToDoList* list = ringer->GetActionList(QStringLiteral("Click"), QStringLiteral("Do Always"), true);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2);
    // The action must no longer hold the old folder but must still name the sound, which shows
    // that its value was redirected to the copy.
    EXPECT_FALSE(list->at(0)->m_strValue.contains(QStringLiteral("elsewhere"))) << list->at(0)->m_strValue.toStdString();
    EXPECT_TRUE(list->at(0)->m_strValue.contains(QStringLiteral("ding.au"))) << list->at(0)->m_strValue.toStdString();
    // An action that sets something other than a file keeps its value through the import.
    EXPECT_EQ(list->at(1)->m_strValue, QStringLiteral("5"));
    PageCommandHooks::install(nullptr);
}

} // namespace
