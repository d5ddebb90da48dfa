/*
 * Saves projects to compound files and checks what comes back, covering intact files, moved ones,
 * damaged ones and writes that fail halfway. A typical test builds a document through the fixture,
 * saves it, lets it go, and then either reopens the file or reads its storages directly. The
 * project settings live in the host rather than in the document, so they are set before a save and
 * compared after an open. Item lookup by id or name is static and not tied to one document, which
 * is why tests close a document before they open the next. Later tests follow a page's edits from
 * its document into the scratch storage and from there into the project file.
 */
#include "ProjectFixture.h"

#include "platform/storage/KesSummaryInfo.h"
#include "project/CApplicationPropSet.h"
#include "project/CObjectPropSet.h"
#include "project/CPagePropSet.h"
#include "project/CProjectPropSet.h"
#include "project/CWindowPropSet.h"
#include "project/ProjectControlList.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Everything of the item tree that is stored, one line per item.
QStringList dumpTree(CDocProject& doc)
{
    // Turning the tree into text lets one comparison cover ids, order and values, and a mismatch
    // shows the line that differs. Children are written in tree order, so two trees with the same
    // items in another order do not match.
    QStringList out;
    const CProjItemProject& root = doc.rootItem();
    out << QStringLiteral("root %1 v%2 s%3").arg(root.GetName()).arg(root.m_nVersion).arg(root.GetStyle());
    for (const CProjItem* f : root.children()) {
        // The static casts rely on the fixed depth of the tree: children of the root are folders
        // and children of a folder are pages. Nothing checks this at run time.
        const auto* folder = static_cast<const CProjItemWindow*>(f);
        out << QStringLiteral("folder %1 %2 type%3 s%4 rect %5,%6,%7,%8 client %9x%10")
                   .arg(folder->GetId())
                   .arg(folder->GetName())
                   .arg(folder->m_nFolderType)
                   .arg(folder->GetStyle())
                   .arg(folder->m_nLeft)
                   .arg(folder->m_nTop)
                   .arg(folder->m_nRight)
                   .arg(folder->m_nBottom)
                   .arg(folder->m_nClientWidth)
                   .arg(folder->m_nClientHeight);
        for (const CProjItem* p : folder->children()) {
            const auto* page = static_cast<const CProjItemPage*>(p);
            QStringList objects;
            for (quint32 id : page->m_objectIds)
                objects << QString::number(id);
            // Each arg() call fills the lowest numbered marker still left, so the calls must stay
            // in the order of %1 to %20. The thumbnail is reduced to its size, with "-" for none,
            // so a change of pixels alone does not show.
            out << QStringLiteral("  page %1 %2 #%3 s%4 bg%5 uses%6 %7x%8 colour%9 draw%10 file[%11] keep%12 on%13 "
                                  "drop%14 cursor%15 user%16 objects[%17] todo[%18] notes[%19] thumb%20")
                       .arg(page->GetId())
                       .arg(page->GetName())
                       .arg(page->m_nIndex)
                       .arg(page->GetStyle())
                       .arg(page->m_bBackground)
                       .arg(page->m_nBackgroundId)
                       .arg(page->m_nWidth)
                       .arg(page->m_nHeight)
                       .arg(page->m_backgroundColor)
                       .arg(page->m_nDrawStyle)
                       .arg(page->m_strFileName)
                       .arg(page->m_nPreserveState)
                       .arg(page->m_nEnabled)
                       .arg(page->m_nDragDropTarget)
                       .arg(page->m_nCursorName)
                       .arg(page->m_nUserData)
                       .arg(objects.join(u','))
                       .arg(page->m_toDoList.join(u'|'))
                       .arg(page->m_notes.join(u'|'))
                       .arg(page->m_thumbnail.isNull() ? QStringLiteral("-") : QStringLiteral("%1x%2").arg(page->m_thumbnail.width()).arg(page->m_thumbnail.height()));
        }
    }
    return out;
}

// The width of 800 and the 24 frames differ from the 640 and 15 that a missing project section
// yields, so a test can tell settings that were loaded from settings that fell back.
ProjectSettingsValues sampleSettings()
{
    ProjectSettingsValues s;
    s.m_nWidth = 800;
    s.m_nHeight = 600;
    s.m_nCodeBase = 1;
    s.m_strCodeBasePath = QStringLiteral("classes/");
    s.m_nProgressiveRendering = 1;
    s.m_nFramesPerSecond = 24;
    s.m_strStatusMessage = QStringLiteral("Loading...");
    s.m_strStartupMessage = QStringLiteral("Welcome");
    s.m_strStartupColor = QStringLiteral("10, 20, 30");
    return s;
}

// Runs a Python script on the file and parses its standard output as JSON. Output that is not JSON
// ends as an empty object, which the caller has to check for. The checks here are EXPECT and not
// ASSERT because a function that returns a value cannot use the fatal kind.
QJsonObject runLayoutReader(const QString& path)
{
    QProcess p;
    p.start(TestEnv::systemPython(),
            {TestEnv::sourceDir() + QStringLiteral("/project/tests/ole_layout.py"), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// JSON keys are text and come in text order, where "256" stands before "3". Converting and then
// sorting gives 1, 2, 3, 256, which can be compared with a list written in numeric order.
QList<int> pidsOf(const QJsonObject& set)
{
    QList<int> pids;
    for (const QString& k : set[QStringLiteral("props")].toObject().keys())
        pids << k.toInt();
    std::sort(pids.begin(), pids.end());
    return pids;
}

// A missing set or property falls through as an undefined value, which toInt() turns into 0 and
// toString() into an empty string. An expected 0 would therefore not prove that the property is
// stored.
QJsonValue prop(const QJsonObject& set, int pid)
{
    return set[QStringLiteral("props")].toObject()[QString::number(pid)].toObject()[QStringLiteral("value")];
}

// A value that is not an array gives an empty list, so a missing property looks the same as an
// empty list of ids.
QList<int> intList(const QJsonValue& v)
{
    QList<int> out;
    for (const QJsonValue& e : v.toArray())
        out << e.toInt();
    return out;
}

} // namespace

// Base of the other fixtures in these tests, which all start from a saved project of this kind.
class Storage_ : public ProjectFixture
{
protected:
    // Three pages and two backgrounds with stored properties set on all of them.
    std::unique_ptr<CDocProject> sampleProject()
    {
        // The document stores the settings that the host holds, so they have to be in place before
        // a test saves.
        host.projectSettings() = sampleSettings();
        // Both counts are additions to what a project needs anyway: two pages beside the start
        // page make three, and with the two backgrounds there are five page items. GetPage(0) is
        // the start page.
        auto doc = newProject(2, 2);
        CProjItemWindow* pages = doc->pagesFolder();
        pages->m_nLeft = 10;
        pages->m_nTop = 20;
        pages->m_nRight = 110;
        pages->m_nBottom = 70;
        pages->m_nClientWidth = 90;
        pages->m_nClientHeight = 40;
        CProjItemPage* page1 = pages->GetPage(1);
        page1->m_nBackgroundId = doc->backgroundsFolder()->GetPage(0)->GetId();
        // The object ids come from the document's own counter, so the counter that gets saved
        // already stands above them.
        page1->m_objectIds = {doc->TakeNextId(), doc->TakeNextId()};
        // One entry contains the separator that dumpTree() uses and one is empty. Joined they read
        // "Click|T|", so losing the empty entry would show as a missing bar at the end.
        page1->m_toDoList = {QStringLiteral("Click|T"), QStringLiteral("")};
        page1->m_notes = {QStringLiteral("note one")};
        page1->m_strFileName = QStringLiteral("graphics/back.gif");
        page1->m_backgroundColor = 0x123456;
        page1->m_nDrawStyle = 2;
        page1->m_nPreserveState = 0;
        page1->m_nEnabled = 0;
        page1->m_nDragDropTarget = 1;
        page1->m_nCursorName = 3;
        page1->m_nWidth = 320;
        page1->m_nHeight = 240;
        page1->m_nUserData = 77;
        // In an Indexed8 image fill(1) writes palette index 1, here white, and not a colour value.
        // The sides differ, so the dump would also show a swapped width and height.
        QImage thumb(16, 12, QImage::Format_Indexed8);
        thumb.setColorCount(2);
        thumb.setColor(0, qRgb(0, 0, 0));
        thumb.setColor(1, qRgb(255, 255, 255));
        thumb.fill(1);
        page1->m_thumbnail = thumb;
        doc->m_variables.AddVariable(QStringLiteral("Score"), QStringLiteral("0"), QStringLiteral("points"));
        return doc;
    }
};

// The file is checked through a separate reader, because a writer and a reader that share a
// mistake would still agree with each other. The names, format ids and property numbers below are
// the file format itself, so changing one of them changes what existing files mean.
TEST_F(Storage_, SavedProjectHasTheLayoutAnOutsideReaderExpects)
{
    auto doc = sampleProject();
    const QString path = file(QStringLiteral("layout.plv"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const QJsonObject o = runLayoutReader(path);
    // Stops here when the reader gave nothing, since the lookups below would then fail one by one
    // without showing the cause.
    ASSERT_FALSE(o.isEmpty());

    const QJsonObject storages = o[QStringLiteral("storages")].toObject();
    const QJsonObject sets = o[QStringLiteral("sets")].toObject();
    for (const char* name : {"Project", "Controls", "Application", "Window Root", "Page Root"})
        EXPECT_TRUE(storages.contains(QString::fromUtf8(name))) << name;

    // The name begins with the control character 5, as is usual for property set streams at the
    // root of a compound file. An octal escape takes at most three digits, so the S that follows
    // is not part of it.
    const QString summary = QStringLiteral("\005SummaryInformation");
    ASSERT_TRUE(sets.contains(summary));
    EXPECT_EQ(sets[summary].toObject()[QStringLiteral("fmtid")].toString(),
              QStringLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}"));

    struct Expected {
        QString stream;
        QString fmtid;
    };
    const QList<Expected> expected{
        {QStringLiteral("Project/Contents"), QStringLiteral("{F2F73FC0-8E33-11CF-B496-00AA005C6344}")},
        {QStringLiteral("Controls/Contents"), QStringLiteral("{A49A7280-9120-11CF-B496-00AA005C6344}")},
        {QStringLiteral("Application/Contents"), QStringLiteral("{3FB568C0-8ED7-11CF-B2D6-444553540000}")},
    };
    // For these three streams the class id in the header repeats the format id of the section, and
    // there is exactly one section.
    for (const Expected& e : expected) {
        ASSERT_TRUE(sets.contains(e.stream)) << e.stream.toStdString();
        const QJsonObject set = sets[e.stream].toObject();
        EXPECT_EQ(set[QStringLiteral("fmtid")].toString(), e.fmtid) << e.stream.toStdString();
        EXPECT_EQ(set[QStringLiteral("clsid")].toString(), e.fmtid) << "class id = format id";
        EXPECT_EQ(set[QStringLiteral("sections")].toInt(), 1);
    }

    const QJsonObject project = sets[QStringLiteral("Project/Contents")].toObject();
    // The whole list is compared, so an extra property fails the test just as a missing one does.
    EXPECT_EQ(pidsOf(project), (QList<int>{1, 2, 3, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267}));
    EXPECT_EQ(prop(project, 2).toInt(), 0x20000);
    // The stored counter is compared with the live one after the save has ended, so nothing may
    // take an id once the counter has been written.
    EXPECT_EQ(prop(project, 256).toInt(), int(doc->PeekNextId()));
    EXPECT_EQ(prop(project, 257).toInt(), 800);
    // The folder the file was saved into is part of the file. The relocation tests check that this
    // value follows a project that was moved.
    EXPECT_EQ(prop(project, 259).toString(), KesString(path).GetPath());
    EXPECT_EQ(prop(project, 266).toString(), QStringLiteral("10, 20, 30"));
    // A variable is stored as one text with its name, value and description joined by bars.
    EXPECT_EQ(prop(project, 264).toArray().at(0).toString(), QStringLiteral("Score|0|points"));
    // The same properties under a second key, here as plain values by number and without the type
    // and value wrapper that prop() takes apart.
    const QJsonObject viaOlefile = o[QStringLiteral("olefile_project")].toObject();
    EXPECT_EQ(viaOlefile[QStringLiteral("256")].toInt(), int(doc->PeekNextId()));
    EXPECT_EQ(viaOlefile[QStringLiteral("263")].toString(), QStringLiteral("classes/"));

    // Folders in "Window Root", pages in "Page Root", each named by its id in decimal.
    const QJsonObject app = sets[QStringLiteral("Application/Contents")].toObject();
    // Property 257 is the list of child ids on each level: the application section lists the
    // folders, a folder its pages and a page its objects. The lists are compared in order, so the
    // order in the tree must also be the stored order.
    QList<int> folderIds;
    for (const CProjItem* f : doc->rootItem().children())
        folderIds << int(f->GetId());
    EXPECT_EQ(intList(prop(app, 257)), folderIds);
    EXPECT_EQ(prop(app, 3).toString(), QStringLiteral("Application"));
    for (const CProjItem* f : doc->rootItem().children()) {
        const auto* folder = static_cast<const CProjItemWindow*>(f);
        const QString stream = QStringLiteral("Window Root/%1/Contents").arg(folder->GetId());
        ASSERT_TRUE(sets.contains(stream)) << stream.toStdString();
        const QJsonObject set = sets[stream].toObject();
        EXPECT_EQ(set[QStringLiteral("fmtid")].toString(), QStringLiteral("{65320440-8EE7-11CF-B2D6-444553540000}"));
        // The type is checked apart from the value because a JSON number does not tell which
        // integer type was stored.
        EXPECT_EQ(set[QStringLiteral("props")].toObject()[QStringLiteral("519")].toObject()[QStringLiteral("type")].toInt(), 3)
            << "folder type is VT_I4";
        EXPECT_EQ(prop(set, 519).toInt(), folder->m_nFolderType);
        QList<int> pageIds;
        for (const CProjItem* p : folder->children()) {
            pageIds << int(p->GetId());
            const QString pageStream = QStringLiteral("Page Root/%1/Contents").arg(p->GetId());
            ASSERT_TRUE(sets.contains(pageStream)) << pageStream.toStdString();
            const QJsonObject pageSet = sets[pageStream].toObject();
            EXPECT_EQ(pageSet[QStringLiteral("fmtid")].toString(), QStringLiteral("{E49AAC20-9165-11CF-B2D6-444553540000}"));
            EXPECT_EQ(prop(pageSet, 3).toString(), p->GetName());
            // Pages and backgrounds must both carry exactly this set. The gaps count as well: a
            // property written under 513 or 516 fails the test.
            EXPECT_EQ(pidsOf(pageSet), (QList<int>{1, 2, 3, 4, 256, 257, 258, 512, 514, 515, 517, 518, 519, 520, 521,
                                                   522, 523, 524, 525, 526, 527}));
        }
        // Can only be compared after the loop, which collects the ids while it checks the pages
        // one by one.
        EXPECT_EQ(intList(prop(set, 257)), pageIds);
    }
    const CProjItemPage* page1 = doc->pagesFolder()->GetPage(1);
    const QJsonObject page1Set = sets[QStringLiteral("Page Root/%1/Contents").arg(page1->GetId())].toObject();
    EXPECT_EQ(intList(prop(page1Set, 257)), (QList<int>{int(page1->m_objectIds[0]), int(page1->m_objectIds[1])}));
    EXPECT_EQ(prop(page1Set, 520).toInt(), int(page1->m_nBackgroundId));
    // In a folder's section 519 is the folder type, and here it is the thumbnail. A property
    // number has a meaning only together with the format id of its section.
    EXPECT_GT(prop(page1Set, 519).toInt(), 0) << "the thumbnail blob is stored";
    const CProjItemPage* bg = doc->backgroundsFolder()->GetPage(0);
    EXPECT_EQ(prop(sets[QStringLiteral("Page Root/%1/Contents").arg(bg->GetId())].toObject(), 521).toInt(), 1);
}

TEST_F(Storage_, OpenAfterSaveGivesTheSameTreeIdsNamesAndSettings)
{
    const QString path = file(QStringLiteral("round.plv"));
    QStringList before;
    quint32 nextId = 0;
    {
        // The inner scope destroys the first document before the file is opened again, so nothing
        // in the comparison can come from items still in memory.
        auto doc = sampleProject();
        before = dumpTree(*doc);
        nextId = doc->PeekNextId();
        ASSERT_TRUE(doc->OnSaveDocument(path));
        // A successful save leaves the document clean, which the publish test relies on as well.
        EXPECT_FALSE(doc->IsModified());
    }
    // Clears the host's copy first. Without this the settings would compare equal even if the file
    // held none.
    host.projectSettings() = ProjectSettingsValues();
    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(dumpTree(*doc), before);
    EXPECT_EQ(host.projectSettings(), sampleSettings());
    EXPECT_EQ(doc->m_variables.GetTexts(), QStringList{QStringLiteral("Score|0|points")});
    EXPECT_EQ(doc->GetFileVersion(), 0x20000u);
    EXPECT_EQ(doc->summaryInfo()->GetAppname(), QStringLiteral("Pivra"));
    // Backgrounds count as pages here: three pages and two backgrounds make 5.
    EXPECT_EQ(doc->summaryInfo()->GetNumPages(), 5);
    EXPECT_EQ(doc->summaryInfo()->GetRevNum(), QStringLiteral("1"));
    EXPECT_EQ(host.runPage, QStringLiteral("StartPage"));
    // Each loaded page item takes one id for its own page object.
    EXPECT_EQ(doc->PeekNextId(), nextId + 5);
    // The ids taken while loading must not count as an edit, or a project that was merely opened
    // would ask to be saved.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Storage_, StoredControlListIsCarriedThroughOpenAndSave)
{
    const QString path = file(QStringLiteral("controls.plv"));
    {
        auto doc = newProject();
        // The cast is valid only while no other factory is set, since FailedSave shows that the
        // kind of control list can be exchanged.
        auto& list = static_cast<StoredControlList&>(doc->controlList());
        list.m_classIds = {QStringLiteral("{11111111-2222-3333-4444-555555555555}"),
                           QStringLiteral("{66666666-7777-8888-9999-000000000000}")};
        // Two class ids but only one count. The file gives both lists the same length, so the
        // missing count comes back as 0 and the expected list below is {3, 0}.
        list.m_useCounts = {3};
        list.m_bShowSelItems = true;
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    auto& list = static_cast<StoredControlList&>(doc->controlList());
    EXPECT_EQ(list.m_classIds.size(), 2);
    EXPECT_EQ(list.m_useCounts, (QList<quint32>{3, 0}));
    EXPECT_TRUE(list.m_bShowInsertables);
    EXPECT_TRUE(list.m_bShowSelItems);
}

TEST_F(Storage_, PublishRunsOncePerSaveAfterTheDataAndBeforeTheCommit)
{
    const QString path = file(QStringLiteral("publish.plv"));
    auto doc = sampleProject();
    int checks = 0;
    // What the disk must hold while the hook runs: nothing during the first save, when there is no
    // file yet, and the first version during the second.
    QByteArray onDisk;
    // The hook captures locals by reference, so it may run only while this test is still in its
    // body.
    onPublish = [&](const QString&) {
        ++checks;
        // The data are in the open storage, the document is clean, the disk still has the old file.
        StoragePtr pageRoot = doc->storage().pageRoot();
        EXPECT_TRUE(pageRoot && pageRoot->hasStorage(QString::number(doc->pagesFolder()->GetPage(1)->GetId())));
        // The section is read back from the document's open storage and not from the disk, which
        // shows that the data are complete before the hook is called.
        CProjectPropSet set;
        EXPECT_TRUE(set.ReadContents(doc->storage().project().get()));
        EXPECT_EQ(set.GetNextID(), doc->PeekNextId());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(bytesOf(path), onDisk);
    };
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // Comparing the whole list also proves that the hook ran once for the save and not several
    // times.
    EXPECT_EQ(publishCalls, QStringList{path});
    EXPECT_EQ(publishFlags, QList<int>{1});

    // Has to be read between the two saves, when the first commit is done and the second has not
    // begun.
    onDisk = bytesOf(path);
    doc->pagesFolder()->AddNewPage(QStringLiteral("Later"));
    // An empty path saves under the current name, so the hook receives the same path a second
    // time.
    ASSERT_TRUE(doc->OnSaveDocument(QString()));
    EXPECT_EQ(publishCalls, (QStringList{path, path}));
    EXPECT_EQ(checks, 2);
}

// A control list whose write fails stands for any failure while the project data are written.
class FailingControlList : public StoredControlList
{
public:
    // Loading is passed on, so a project still opens with this list. Only the save fails, and it
    // does so without writing anything.
    bool SerializeControlList(Storage* storage, bool load) override
    {
        return load ? StoredControlList::SerializeControlList(storage, load) : false;
    }
};

// The faults sit at different points of a save: while the sections are written to the storage,
// while the bytes go to the temporary file, and where the target path itself is refused. The same
// checks have to hold for each of them.
enum class Failure { ProjectData, DiskWrite, LinkLeadingOut };
class FailedSave : public Storage_, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedSave, LeavesThePreviousFileIntactAndPublishesNothing)
{
    const QString path = file(QStringLiteral("keep.plv"));
    {
        auto doc = sampleProject();
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    const QByteArray original = bytesOf(path);
    // The save that made the file has published too. Without this the check for an empty list
    // would fail.
    publishCalls.clear();

    // A project from someone else whose file is a link to a file outside its folder.
    const QString outside = folder() + QStringLiteral("-outside.plv");
    if (GetParam() == Failure::LinkLeadingOut) {
        // The target lies next to the test folder and may be left from an earlier run.
        // QFile::rename() does not overwrite, so it has to go first.
        QFile::remove(outside);
        ASSERT_TRUE(QFile::rename(path, outside));
        // From here on the project path is a link, and the real file lies outside the folder.
        ASSERT_TRUE(QFile::link(outside, path));
    }
    // The fault must be in place before the project is opened, because the document gets its
    // control list from the factory.
    if (GetParam() == Failure::ProjectData)
        ProjectControlList::setFactory([] { return std::make_unique<FailingControlList>(); });
    else if (GetParam() == Failure::DiskWrite)
        CProjectStorage::setFileWriter([](const QByteArray& bytes, const QString& temp, QString*) {
            // Leaving half a file behind checks that the caller removes the temporary file after a
            // failure and does not count on the writer to do it.
            QFile f(temp); // half the file, then the disk gives up
            f.open(QIODevice::WriteOnly);
            f.write(bytes.left(bytes.size() / 2));
            return false;
        });
    auto doc = openProject(path);
    // Later documents get the normal list again, while the one just opened keeps the list that
    // fails.
    ProjectControlList::setFactory({});
    ASSERT_TRUE(doc);
    // The edits make the document differ from the file, so a save that got through in part would
    // show in the bytes.
    doc->pagesFolder()->GetPage(0)->SetName(QStringLiteral("Renamed"));
    doc->pagesFolder()->AddNewPage(QStringLiteral("Extra"));
    doc->SetModifiedFlag(true);

    EXPECT_FALSE(doc->OnSaveDocument(path));
    // Reading follows the link, so in the link case this compares the file outside the folder and
    // shows that it was not written through the link.
    EXPECT_EQ(bytesOf(path), original);
    EXPECT_TRUE(publishCalls.isEmpty());
    // The edits are not on the disk, so the document must stay modified or they could be lost
    // without a question.
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().last().startsWith(QStringLiteral("Failed to save document.\n\n") + path))
        << "the message names the file: " << messages.texts().last().toStdString();
    // A link to a file counts as a file here too, so the expected list is the same for each fault.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("keep.plv")}) << "no temporary file is left";

    if (GetParam() == Failure::LinkLeadingOut) {
        EXPECT_TRUE(messages.texts().last().contains(QStringLiteral(" is a link that leads out of the folder")));
        // A save must not put a regular file in the place of the link.
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        // Removes the link and not the file it points to, so the next save finds a free name
        // inside the folder.
        ASSERT_TRUE(QFile::remove(path));
    }

    // Once the fault is gone the same document saves.
    CProjectStorage::setFileWriter({});
    // The document holds on to its failing control list, so this fault cannot be lifted without
    // opening the project again.
    if (GetParam() != Failure::ProjectData) {
        EXPECT_TRUE(doc->OnSaveDocument(path));
        EXPECT_EQ(publishCalls.size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSave, ::testing::Values(Failure::ProjectData, Failure::DiskWrite, Failure::LinkLeadingOut));

TEST_F(Storage_, SavingUnderANewNameLeavesTheOldFileAlone)
{
    const QString first = file(QStringLiteral("first.plv"));
    const QString second = file(QStringLiteral("second.plv"));
    auto doc = sampleProject();
    ASSERT_TRUE(doc->OnSaveDocument(first));
    const QByteArray original = bytesOf(first);
    doc->pagesFolder()->AddNewPage(QStringLiteral("OnlyInSecond"));
    ASSERT_TRUE(doc->OnSaveDocument(second));
    EXPECT_EQ(bytesOf(first), original);
    // Closes the document so that the lookup by name below can only find an item loaded from the
    // second file.
    doc.reset();
    auto reopened = openProject(second);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(CProjItem::FindByName(QStringLiteral("OnlyInSecond")));
    // The three sample pages and the one added before the second save.
    EXPECT_EQ(reopened->pagesFolder()->GetPageCount(), 4);
}

// --- relocation ---

class Relocation : public Storage_
{
protected:
    // A project saved in folder A whose page names a picture and whose
    // objects name files, then copied to folder B.
    QString movedProject()
    {
        // The copy still names folder a as its project folder but is opened from folder b. This
        // difference is what the tests below work with.
        const QString a = file(QStringLiteral("a"));
        const QString b = file(QStringLiteral("b"));
        QDir().mkpath(a);
        QDir().mkpath(b);
        const QString original = a + QStringLiteral("/moved.plv");
        {
            auto doc = newProject();
            CProjItemPage* page = doc->pagesFolder()->GetPage(0);
            // Only the last folder and the file name are expected to survive the move: from this
            // path "graphics/back.gif" is kept and put behind the new project folder.
            page->m_strFileName = QStringLiteral("C:\\old\\graphics\\back.gif");
            // Fixed ids, so that the object storages added by hand below can be given matching
            // names.
            page->m_objectIds = {100, 101, 102};
            // Kept as a number because the item is destroyed together with the document at the end
            // of this scope.
            m_pageId = page->GetId();
            EXPECT_TRUE(doc->OnSaveDocument(original));
        }
        // The controls' own state, as the page objects would have stored it.
        std::unique_ptr<CompoundFile> cf = CompoundFile::open(original);
        StoragePtr pageStorage = cf->root()->openStorage(QStringLiteral("Page Root"))->openStorage(QString::number(m_pageId));
        // Two names differ only in case and both must be updated. The third property holds a path
        // as well, but its name does not mark it as a file name, so it must stay as it is.
        addObject(*pageStorage, 100, QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"),
                  {{QStringLiteral("filename"), QStringLiteral("C:\\old\\audio\\beep.au")},
                   {QStringLiteral("Filename"), QStringLiteral("C:\\old\\x\\case.gif")},
                   {QStringLiteral("other"), QStringLiteral("C:\\old\\y\\z.gif")}});
        // A web address under the right name must be left alone, since it does not point into the
        // old folder.
        addObject(*pageStorage, 101, QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}"),
                  {{QStringLiteral("filename"), QStringLiteral("http://example.org/a.gif")}});
        addObject(*pageStorage, 102, kAnimationClass, {{QStringLiteral("filename"), QStringLiteral("C:\\old\\anim\\walk.ani")}});
        // The commit has to come before the copy, which takes the file from the disk and would
        // otherwise lack the objects.
        EXPECT_TRUE(cf->commit());
        const QString moved = b + QStringLiteral("/moved.plv");
        EXPECT_TRUE(QFile::copy(original, moved));
        // Tells the storage which class ids are animations. It must be set before the project is
        // opened, because the file names are rewritten during the open.
        CProjectStorage::setAnimationClassTest([](const QString& classId) { return classId == kAnimationClass; });
        return moved;
    }

    // Builds an object storage with two streams: "Common" carries the class id, and "Contents"
    // holds the control's state as named properties.
    static void addObject(Storage& page, quint32 id, const QString& classId, const QList<QPair<QString, QString>>& props)
    {
        StoragePtr object = page.createStorage(QString::number(id));
        CObjectPropSet common;
        common.SetGuid(classId);
        common.WriteToStorage(object.get(), QStringLiteral("Common"));
        KesPropertySet state;
        KesPropertySection* s = state.AddSection(Guid(0x12345678, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
        // Property ids 0 and 1 are reserved in a property set for the dictionary and the code
        // page, so the first free id is 2.
        quint32 pid = 2;
        for (const auto& p : props) {
            s->SetName(pid, p.first);
            s->SetString(pid, p.second);
            ++pid;
        }
        state.WriteToStream(*object->createStream(QStringLiteral("Contents")));
    }

    // The "filename"-like values of an object's state in a tree, by dictionary name.
    static QMap<QString, QString> objectFiles(const Storage& root, quint32 pageId, quint32 objectId)
    {
        // The keys keep their case, so "filename" and "Filename" stay two entries and can be
        // checked apart.
        QMap<QString, QString> out;
        StoragePtr object = root.openStorage(QStringLiteral("Page Root"))->openStorage(QString::number(pageId))->openStorage(QString::number(objectId));
        KesPropertySet state;
        state.ReadFromStream(*object->openStream(QStringLiteral("Contents")));
        const KesPropertySection* s = state.GetSection(0);
        for (const auto& n : s->GetNames())
            out.insert(n.second, s->GetString(n.first));
        return out;
    }

    // Being static, it can be used in the lambda that movedProject() installs without a capture.
    static inline const QString kAnimationClass = QStringLiteral("{AAAAAAAA-0000-0000-0000-0000000000AA}");
    quint32 m_pageId = 0;
};

TEST_F(Relocation, OpeningFromAnotherFolderPointsContentFilesIntoIt)
{
    const QString moved = movedProject();
    // Taken before the open, because the open already rewrites the file.
    const QByteArray copied = bytesOf(moved);
    // GetPath() keeps the slash at the end, so the expected names can be appended directly.
    const QString b = KesString(moved).GetPath();
    auto doc = openProject(moved);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'\n').toStdString();

    auto* page = static_cast<CProjItemPage*>(CProjItem::FindById(m_pageId));
    EXPECT_EQ(page->m_strFileName, b + QStringLiteral("graphics/back.gif"));

    // The file on disk was rewritten; its original sits beside it as the backup.
    CompoundFile::ReadResult onDisk = CompoundFile::readFile(moved);
    ASSERT_TRUE(onDisk);
    QMap<QString, QString> files = objectFiles(*onDisk.root, m_pageId, 100);
    // "C:\old\audio\beep.au" keeps its last folder and becomes "audio/beep.au" below the new
    // folder.
    EXPECT_EQ(files[QStringLiteral("filename")], b + QStringLiteral("audio/beep.au"));
    EXPECT_EQ(files[QStringLiteral("Filename")], b + QStringLiteral("x/case.gif")) << "the name is matched in any case";
    EXPECT_EQ(files[QStringLiteral("other")], QStringLiteral("C:\\old\\y\\z.gif"));
    EXPECT_EQ(objectFiles(*onDisk.root, m_pageId, 101)[QStringLiteral("filename")], QStringLiteral("http://example.org/a.gif"));
    // For an animation the last folder is dropped too: "C:\old\anim\walk.ani" becomes "walk.ani"
    // directly in the project folder.
    EXPECT_EQ(objectFiles(*onDisk.root, m_pageId, 102)[QStringLiteral("filename")], b + QStringLiteral("walk.ani"))
        << "an animation's files sit beside it";
    CProjectPropSet project;
    project.ReadContents(onDisk.root->openStorage(QStringLiteral("Project")).get());
    // The stored folder is updated along with the names, so the file now agrees with the place
    // where it lies.
    EXPECT_EQ(project.GetProjectFolder(), b);

    const QString backup = doc->storage().backupName();
    // Only the start of the name is checked, because another name has to be chosen when a backup
    // already exists.
    EXPECT_TRUE(KesString(backup).GetFileName().startsWith(QStringLiteral("Backup of moved.plv"))) << backup.toStdString();
    EXPECT_TRUE(KesString::PathsEqual(KesString(backup).GetPath(), b));
    // The backup must be the file as it was before the open, byte for byte.
    EXPECT_EQ(bytesOf(backup), copied);

    // The next save takes the backup away.
    ASSERT_TRUE(doc->OnSaveDocument(moved));
    EXPECT_FALSE(QFile::exists(backup));
}

TEST_F(Relocation, OpeningFromTheSameFolderChangesNothing)
{
    const QString path = file(QStringLiteral("here.plv"));
    {
        auto doc = newProject();
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    const QByteArray before = bytesOf(path);
    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    // No backup name and unchanged bytes together show that nothing was rewritten, not even with
    // the same content.
    EXPECT_TRUE(doc->storage().backupName().isEmpty());
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("here.plv")});
}

TEST_F(Relocation, AnExistingBackupIsNeverReplaced)
{
    const QString moved = movedProject();
    const QString b = KesString(moved).GetPath();
    const QString earlier = b + QStringLiteral("Backup of moved.plv");
    // Takes the name that the backup would otherwise get.
    ASSERT_TRUE(KesFile::CreateTextFile(earlier, QStringLiteral("an earlier backup")));
    auto doc = openProject(moved);
    ASSERT_TRUE(doc);
    const QString backup = doc->storage().backupName();
    EXPECT_NE(backup, earlier);
    EXPECT_TRUE(KesString::PathsEqual(KesString(backup).GetPath(), b));
    EXPECT_EQ(bytesOf(earlier), QByteArray("an earlier backup"));
    // Closing the document removes its own backup even without a save, but must leave the earlier
    // file alone.
    doc.reset();
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_TRUE(QFile::exists(earlier));
}

TEST_F(Relocation, AFailedRewriteKeepsTheProjectAsItWas)
{
    const QString moved = movedProject();
    const QByteArray copied = bytesOf(moved);
    // This writer fails without creating a file, so only the rewrite during the open is disturbed.
    CProjectStorage::setFileWriter([](const QByteArray&, const QString&, QString*) { return false; });
    auto doc = openProject(moved);
    ASSERT_TRUE(doc);
    // The project opens all the same, and the user gets exactly one message about it.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("Error encountered while attempting to update object filename properties.")));
    // The style combines icon and button bits, so the mask picks out the icon before the
    // comparison.
    EXPECT_EQ(messages.shown[0].style & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(bytesOf(moved), copied);
    auto* page = static_cast<CProjItemPage*>(CProjItem::FindById(m_pageId));
    // The names in memory must keep their old values as well. Items and storage would otherwise
    // point to the new folder while the file still names the old one.
    EXPECT_EQ(page->m_strFileName, QStringLiteral("C:\\old\\graphics\\back.gif"));
    EXPECT_EQ(objectFiles(*doc->storage().root(), m_pageId, 100)[QStringLiteral("filename")], QStringLiteral("C:\\old\\audio\\beep.au"));
}

// --- damaged and foreign input ---

struct BadFile {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    // Receives the bytes of a valid project and returns the bad file. An entry that needs no base
    // ignores the argument.
    std::function<QByteArray(const QByteArray& good)> make;
};
class BadInput : public Storage_, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadInput, IsRefusedWithAMessage)
{
    const QString good = file(QStringLiteral("good.plv"));
    {
        // The scope closes the good project, so a current document or a registered id at the end
        // could only come from the refused file.
        auto doc = sampleProject();
        ASSERT_TRUE(doc->OnSaveDocument(good));
    }
    const QString bad = file(QStringLiteral("bad.plv"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().make(bytesOf(good)));
    // Closing writes out the buffered bytes before the file is read back.
    f.close();
    const QByteArray before = bytesOf(bad);

    EXPECT_FALSE(openProject(bad));
    // Exactly one message, which names the file and then gives a reason. The reason differs from
    // case to case and is not checked.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith("Failed to open document.\n\n" + bad + ": "))
        << messages.texts().first().toStdString();
    // A file that cannot be opened must not be changed in the attempt.
    EXPECT_EQ(bytesOf(bad), before);
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    EXPECT_TRUE(ids.isEmpty()) << "nothing of a refused file stays registered";
}

// Writes the tree out again as a well formed compound file, so that the only thing wrong is the
// missing storage and not the container.
QByteArray withoutStorage(const QByteArray& good, const QString& name)
{
    CompoundFile::ReadResult r = CompoundFile::fromBytes(good);
    r.root->destroyElement(name);
    return CompoundFile::toBytes(*r.root);
}

// The entries go from bytes that are no compound file, through files cut short, to sound
// containers that lack a storage a project needs. The last argument names the tests after the
// entries instead of numbering them.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(BadFile{"text", [](const QByteArray&) { return QByteArray("not a project at all\n"); }},
                      BadFile{"empty", [](const QByteArray&) { return QByteArray(); }},
                      BadFile{"truncated", [](const QByteArray& g) { return g.left(g.size() / 2); }},
                      BadFile{"header_only", [](const QByteArray& g) { return g.left(512); }},
                      BadFile{"foreign_compound",
                              [](const QByteArray&) {
                                  // A sound container with none of the project's storages, so it
                                  // has to be refused for its content.
                                  StoragePtr root = Storage::create();
                                  root->createStorage(QStringLiteral("WordDocument"));
                                  return CompoundFile::toBytes(*root);
                              }},
                      BadFile{"no_page_root", [](const QByteArray& g) { return withoutStorage(g, QStringLiteral("Page Root")); }},
                      BadFile{"no_project", [](const QByteArray& g) { return withoutStorage(g, QStringLiteral("Project")); }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(Storage_, MissingStreamsAndStoragesOpenWithDefaults)
{
    const QString path = file(QStringLiteral("holes.plv"));
    // The ids are noted while the document is open, because they are the names of the storages
    // damaged below.
    quint32 startPage = 0, page1 = 0;
    {
        auto doc = sampleProject();
        startPage = doc->pagesFolder()->GetPage(0)->GetId();
        page1 = doc->pagesFolder()->GetPage(1)->GetId();
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    std::unique_ptr<CompoundFile> cf = CompoundFile::open(path);
    StoragePtr root = cf->root();
    root->openStorage(QStringLiteral("Project"))->destroyElement(QStringLiteral("Contents"));
    root->openStorage(QStringLiteral("Controls"))->destroyElement(QStringLiteral("Contents"));
    root->destroyElement(KesSummaryInfo::kStreamName);
    // Two kinds of damage to pages: the start page loses its whole storage, while the next page
    // keeps its storage and loses only the section inside.
    root->openStorage(QStringLiteral("Page Root"))->destroyElement(QString::number(startPage));
    root->openStorage(QStringLiteral("Page Root"))->openStorage(QString::number(page1))->destroyElement(QStringLiteral("Contents"));
    ASSERT_TRUE(cf->commit());

    // Starts from values that are not defaults, so the open has to reset them: 800 must become 640
    // and 24 must become 15.
    host.projectSettings() = sampleSettings();
    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    // A missing project section reads as the section's defaults.
    EXPECT_EQ(host.projectSettings().m_nWidth, 640);
    EXPECT_EQ(host.projectSettings().m_nFramesPerSecond, 15);
    EXPECT_EQ(doc->GetFileVersion(), 0x20000u);
    // Both pages stay in the tree with their defaults: an empty name.
    ASSERT_EQ(doc->pagesFolder()->GetPageCount(), 3);
    EXPECT_EQ(doc->pagesFolder()->GetPage(0)->GetName(), QString());
    EXPECT_EQ(doc->pagesFolder()->GetPage(1)->GetName(), QString());
    // The page after the two damaged ones loads normally, so one gap does not stop the rest of the
    // folder.
    EXPECT_EQ(doc->pagesFolder()->GetPage(2)->GetName(), QStringLiteral("Page2"));
    // No "Next ID": new ids still start above every stored one.
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    // The stored counter went with the project section, so the ids in the tree are all that is
    // left to derive a new one from. The list is not empty, since the pages were counted above.
    const quint32 highest = *std::max_element(ids.begin(), ids.end());
    const quint32 fresh = doc->TakeNextId();
    EXPECT_NE(fresh, 0u);
    EXPECT_GT(fresh, highest);
}

TEST_F(Storage_, MissingFoldersAreReportedOrRecreated)
{
    const QString path = file(QStringLiteral("folders.plv"));
    quint32 pagesId = 0, backgroundsId = 0;
    {
        auto doc = sampleProject();
        pagesId = doc->pagesFolder()->GetId();
        backgroundsId = doc->backgroundsFolder()->GetId();
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    // Each case starts from these bytes, because the file itself is overwritten with the damaged
    // version.
    const QByteArray saved = bytesOf(path);
    // The root lists only one of the two folders.
    auto keepOnly = [&](quint32 folderId) {
        CompoundFile::ReadResult r = CompoundFile::fromBytes(saved);
        StoragePtr app = r.root->openStorage(QStringLiteral("Application"));
        CApplicationPropSet set;
        ASSERT_TRUE(set.ReadContents(app.get()));
        // Only the list of children changes. The storage of the other folder stays in the file but
        // is no longer referred to. An ASSERT in this lambda leaves the lambda and not the test.
        set.WriteChildIds({folderId});
        ASSERT_TRUE(set.WriteContents(app.get()));
        ASSERT_TRUE(CompoundFile::writeFile(*r.root, path));
    };

    keepOnly(pagesId);
    {
        auto doc = openProject(path);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(messages.shown.isEmpty()) << "a missing backgrounds folder comes back silently";
        ASSERT_TRUE(doc->backgroundsFolder());
        EXPECT_EQ(doc->backgroundsFolder()->GetName(), QStringLiteral("Backgrounds"));
        EXPECT_EQ(doc->backgroundsFolder()->m_nFolderType, 1);
        // The folder is created anew with its own id and does not take over the old storage that
        // is no longer listed.
        EXPECT_NE(doc->backgroundsFolder()->GetId(), backgroundsId);
    }

    keepOnly(backgroundsId);
    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Unable to find all project folders.  File is invalid.")});
    // Without the pages folder the document still opens, so code that uses pagesFolder() must be
    // ready for a null pointer.
    EXPECT_EQ(doc->pagesFolder(), nullptr);
    EXPECT_EQ(doc->backgroundsFolder()->GetPageCount(), 2);
    EXPECT_TRUE(doc->OnSaveDocument(path)) << "a project without pages folder still saves";
}

TEST_F(Storage_, ZeroNextIdNeverHandsOutIdZero)
{
    const QString path = file(QStringLiteral("zero.plv"));
    {
        auto doc = newProject();
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    {
        std::unique_ptr<CompoundFile> cf = CompoundFile::open(path);
        StoragePtr project = cf->root()->openStorage(QStringLiteral("Project"));
        CProjectPropSet set;
        ASSERT_TRUE(set.ReadContents(project.get()));
        // Zero would be handed out as the first new id if it were taken as it stands.
        set.SetNextID(0);
        ASSERT_TRUE(set.WriteContents(project.get()));
        ASSERT_TRUE(cf->commit());
    }
    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    // Three ids in a row, each of which must be nonzero and not belong to a loaded item.
    for (int i = 0; i < 3; ++i) {
        const quint32 id = doc->TakeNextId();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(CProjItem::FindById(id), nullptr);
    }
}

// --- pages in the scratch storage ---

TEST_F(Storage_, EditedPagesLiveInTheScratchStorageUntilTheProjectSaves)
{
    const QString path = file(QStringLiteral("scratch.plv"));
    auto doc = newProject();
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // The page is added after the save, so the file knows nothing of it when it is opened.
    const quint32 id = doc->pagesFolder()->AddNewPage(QStringLiteral("Page1"))->GetId();

    ASSERT_TRUE(doc->OpenPage(id, true));
    auto* page = static_cast<TextPage*>(doc->GetPageDoc(id));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->serializations, 0) << "a page never stored is not loaded";
    page->m_text = QStringLiteral("first edit");
    // Closing the page moves its edit to the scratch storage. The project's own storage is written
    // only when the project is saved.
    host.closePageDocument(page);
    EXPECT_EQ(doc->GetPageDoc(id), nullptr);
    EXPECT_TRUE(doc->storage().HasScratchPage(id));
    // The page may already have a storage in the project for its item's section, but the page
    // document's "Data" stream must not be there yet.
    EXPECT_FALSE(doc->storage().pageRoot()->hasStorage(QString::number(id)) &&
                 doc->storage().pageRoot()->openStorage(QString::number(id))->hasStream(QStringLiteral("Data")));

    // Reopened before a save: the edit comes from the scratch storage.
    ASSERT_TRUE(doc->OpenPage(id, true));
    page = static_cast<TextPage*>(doc->GetPageDoc(id));
    EXPECT_EQ(page->m_text, QStringLiteral("first edit"));
    host.closePageDocument(page);

    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_FALSE(doc->storage().HasScratchPage(id)) << "closed pages leave the scratch storage at a save";
    doc.reset();

    auto reopened = openProject(path);
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(reopened->OpenPage(id, false));
    EXPECT_EQ(static_cast<TextPage*>(reopened->GetPageDoc(id))->m_text, QStringLiteral("first edit"));
    // The two opens above passed true and only this one passed false, so a count of 1 shows that
    // true opens a page without showing it.
    EXPECT_EQ(host.createdVisible, 1);
    // The page's own section was written by the item tree, not lost with the scratch copy.
    CPagePropSet set;
    // Item and page document write different streams into the same storage. Taking over the
    // scratch copy must therefore add its streams and not replace the whole storage.
    EXPECT_TRUE(set.ReadContents(reopened->storage().pageRoot()->openStorage(QString::number(id)).get()));
    EXPECT_EQ(set.GetName(), QStringLiteral("Page1"));
}

TEST_F(Storage_, AnOpenPageIsCommittedAndStaysInTheScratchStorage)
{
    const QString path = file(QStringLiteral("open.plv"));
    auto doc = newProject();
    const quint32 id = doc->pagesFolder()->GetPage(0)->GetId();
    ASSERT_TRUE(doc->OpenPage(id, false));
    auto* page = static_cast<TextPage*>(doc->GetPageDoc(id));
    page->m_text = QStringLiteral("open edit");
    // Brings the edit from the open page into the scratch storage, from where the project save can
    // take it.
    ASSERT_TRUE(doc->SavePage(page));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // The page document is still open and goes on using its scratch copy, so unlike a closed page
    // it must not lose it at the save.
    EXPECT_TRUE(doc->storage().HasScratchPage(id));
    CompoundFile::ReadResult onDisk = CompoundFile::readFile(path);
    StoragePtr stored = onDisk.root->openStorage(QStringLiteral("Page Root"))->openStorage(QString::number(id));
    ASSERT_TRUE(stored && stored->hasStream(QStringLiteral("Data")));
    EXPECT_EQ(stored->openStream(QStringLiteral("Data"))->data(), QByteArray("open edit"));
    EXPECT_TRUE(stored->hasStream(QStringLiteral("Contents")));
}

TEST_F(Storage_, RemovedPagesLeaveTheFileOnlyWhenTheProjectSaves)
{
    const QString path = file(QStringLiteral("removed.plv"));
    auto doc = newProject(2);
    ASSERT_TRUE(doc->OnSaveDocument(path));
    CProjItemPage* page1 = doc->pagesFolder()->GetPage(1);
    CProjItemPage* page2 = doc->pagesFolder()->GetPage(2);
    // Names and ids are noted first, because the items do not outlive the steps below.
    const QString name1 = QString::number(page1->GetId());
    const QString name2 = QString::number(page2->GetId());
    const quint32 id1 = page1->GetId();

    // Removing a page only takes it out of its folder. The item itself is deleted when the project
    // is saved or the changes are given up.
    doc->pagesFolder()->RemovePage(page1);
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(CProjItem::FindById(id1), nullptr) << "the removed item is deleted at the save";
    EXPECT_FALSE(CompoundFile::readFile(path).root->openStorage(QStringLiteral("Page Root"))->hasStorage(name1));

    // Edited, removed, then the user declines to save: the item goes, the file keeps the page.
    const quint32 id2 = page2->GetId();
    ASSERT_TRUE(doc->OpenPage(id2, true));
    // Closing the page leaves a scratch copy, which gives the refused save below something to
    // clean up.
    host.closePageDocument(doc->GetPageDoc(id2));
    ASSERT_TRUE(doc->storage().HasScratchPage(id2));
    doc->pagesFolder()->RemovePage(page2);
    doc->SetModifiedFlag(true);
    // Queued before the call, as the answer to the question that SaveModified() asks.
    messages.answers << IDNO;
    // True means that the caller may go on, and declining to save counts as that too.
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(CProjItem::FindByName(QStringLiteral("Page2")), nullptr);
    EXPECT_TRUE(CompoundFile::readFile(path).root->openStorage(QStringLiteral("Page Root"))->hasStorage(name2));
    EXPECT_FALSE(doc->storage().HasScratchPage(id2)) << "nothing refers to the deleted item any more";
    // Only the two real saves have published; the declined one adds nothing.
    EXPECT_EQ(publishCalls.size(), 2);
    EXPECT_TRUE(doc->OnSaveDocument(path));
}

TEST_F(Storage_, RepeatedChildIdsOfADamagedFileLoadOnce)
{
    const QString path = file(QStringLiteral("repeated.plv"));
    quint32 pagesId = 0, startId = 0;
    {
        auto doc = newProject(1);
        pagesId = doc->pagesFolder()->GetId();
        startId = doc->pagesFolder()->GetPage(0)->GetId();
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    std::unique_ptr<CompoundFile> cf = CompoundFile::open(path);
    StoragePtr app = cf->root()->openStorage(QStringLiteral("Application"));
    CApplicationPropSet appSet;
    ASSERT_TRUE(appSet.ReadContents(app.get()));
    QList<quint32> folders;
    appSet.ReadChildIds(folders);
    // The pages folder is listed a second time, followed by the id 0, which no item may have.
    appSet.WriteChildIds(folders + QList<quint32>{pagesId, 0});
    ASSERT_TRUE(appSet.WriteContents(app.get()));
    StoragePtr window = cf->root()->openStorage(QStringLiteral("Window Root"))->openStorage(QString::number(pagesId));
    CWindowPropSet windowSet;
    ASSERT_TRUE(windowSet.ReadContents(window.get()));
    QList<quint32> pages;
    windowSet.ReadChildIds(pages);
    // The start page is repeated, and the folder is listed as its own child. Following that entry
    // would put the folder inside itself.
    windowSet.WriteChildIds(pages + QList<quint32>{startId, pagesId});
    ASSERT_TRUE(windowSet.WriteContents(window.get()));
    ASSERT_TRUE(cf->commit());

    auto doc = openProject(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->rootItem().children().size(), 2);
    // The start page and the one added page, each counted once.
    EXPECT_EQ(doc->pagesFolder()->GetPageCount(), 2);
    EXPECT_EQ(CProjItem::FindById(startId), doc->pagesFolder()->GetPage(0));
    // With the document gone no id may remain, which would show an item that was registered a
    // second time and belongs to no folder.
    doc.reset();
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(Storage_, APageThatFailsToLoadIsLeftClosedWithAMessage)
{
    const QString path = file(QStringLiteral("fails.plv"));
    auto doc = newProject();
    const quint32 id = doc->pagesFolder()->GetPage(0)->GetId();
    // Opening and closing the page first leaves a scratch copy, so the next open has something to
    // load and can fail at it.
    ASSERT_TRUE(doc->OpenPage(id, true));
    static_cast<TextPage*>(doc->GetPageDoc(id))->m_text = QStringLiteral("x");
    host.closePageDocument(doc->GetPageDoc(id));
    TextPage::s_failLoad = true;
    EXPECT_FALSE(doc->OpenPage(id, false));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Could not open page.")});
    auto* item = static_cast<CProjItemPage*>(CProjItem::FindById(id));
    // The failed open must be undone completely: no document, no open storage and no entry in the
    // list of open pages. Otherwise the page would seem to be open and could not be opened again.
    EXPECT_EQ(item->GetDocument(), nullptr);
    EXPECT_EQ(item->m_pOpenStorage, nullptr);
    EXPECT_TRUE(doc->openPages().isEmpty());
    EXPECT_TRUE(doc->storage().HasScratchPage(id)) << "the page's earlier edits stay where they were";
}

// --- renumbering object storages ---

TEST_F(Storage_, RenumberingMovesObjectStoragesWithoutClashes)
{
    StoragePtr page = Storage::create();
    page->createStorage(QStringLiteral("3"))->createStream(QStringLiteral("Common"))->setData("three");
    page->createStorage(QStringLiteral("4"))->createStream(QStringLiteral("Common"))->setData("four");
    QList<quint32> ids{3, 4, 9}; // 9 has no storage
    // The counter hands out 3, 4 and 5, so the first two new ids are names still in use by the
    // storages being renumbered.
    quint32 next = 3;
    ASSERT_TRUE(CProjectStorage::RenumberObjectStorages(*page, ids, [&] { return next++; }));
    // An id without a storage gets a new number as well: 9 becomes 5.
    EXPECT_EQ(ids, (QList<quint32>{3, 4, 5}));
    EXPECT_EQ(page->openStorage(QStringLiteral("3"))->openStream(QStringLiteral("Common"))->data(), QByteArray("three"));
    EXPECT_EQ(page->openStorage(QStringLiteral("4"))->openStream(QStringLiteral("Common"))->data(), QByteArray("four"));
    // Still two storages, so no intermediate name is left and none was created for the id without
    // one.
    EXPECT_EQ(page->elementCount(), 2);
}

TEST_F(Storage_, RenumberingGivesUpWhenEveryIdIsTaken)
{
    StoragePtr page = Storage::create();
    page->createStorage(QStringLiteral("1"));
    // This storage is not in the list of ids, so its name never becomes free during the
    // renumbering.
    page->createStorage(QStringLiteral("7"));
    QList<quint32> ids{1};
    int calls = 0;
    EXPECT_FALSE(CProjectStorage::RenumberObjectStorages(*page, ids, [&] {
        ++calls;
        return 7u; // always taken
    }));
    // A source of ids that keeps returning a taken one must not make the loop run without end.
    EXPECT_LT(calls, 10);
    // Storage 1 has been set aside under its negative number before a new id is looked for. After
    // the failure it keeps that name, so its content is not lost and storage 7 is not overwritten.
    EXPECT_TRUE(page->hasStorage(QStringLiteral("-1"))) << "the storage keeps a name of its own";
}
