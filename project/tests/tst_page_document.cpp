/*
 * Checks the page document over its life: adding and naming objects, saving and reopening,
 * selection, pasting, backgrounds and families. The round-trip tests copy what they need into
 * plain values, close the project, reopen the file and look everything up again, because page and
 * object pointers do not outlive the project. Two tests also change the saved compound file in
 * between, going down from the root to the storage of one object, to see how loading copes with an
 * unknown class and with damage. Tests that watch notifications attach a local HintRecorder as a
 * view and detach it before the page closes.
 */
#include "PageFixture.h"

#include "project/CDrawObjList.h"
#include "project/CObjectPropSet.h"
#include "project/CProjectStorage.h"
#include "project/CShapePropSet.h"

namespace {

using Page = PageFixture;

// Holds copies and no pointers, so it can be compared after the project is closed.
struct Snapshot {
    quint32 id;
    QString name;
    PageRect rect;
    int z;
    bool shown;
};

QList<Snapshot> snapshot(CDocPage* page)
{
    QList<Snapshot> out;
    for (CDrawObj* obj : page->objects())
        out.append({obj->GetId(), obj->GetName(), obj->m_rect, obj->m_nZIndex, obj->m_bShown});
    return out;
}

void expectSame(const QList<Snapshot>& a, const QList<Snapshot>& b)
{
    // Stops this helper when the sizes differ, so the loop cannot run past the end of b. ASSERT
    // leaves just this function; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        // The page's own object takes a new id with its item at every load.
        if (i > 0) {
            EXPECT_EQ(a[i].id, b[i].id) << i;
        }
        EXPECT_EQ(a[i].name, b[i].name) << i;
        EXPECT_TRUE(a[i].rect == b[i].rect) << i;
        EXPECT_EQ(a[i].z, b[i].z) << i;
        EXPECT_EQ(a[i].shown, b[i].shown) << i;
    }
}

// The storage of one object in a saved project file.
StoragePtr objectStorage(const StoragePtr& root, quint32 pageId, quint32 objectId)
{
    // Walks from the root to the page's storage and on to the object's, giving null when a level
    // cannot be opened. The root itself must not be null.
    StoragePtr pages = root->openStorage(CProjectStorage::kPageRoot);
    StoragePtr page = pages ? CProjectStorage::OpenItemStorage(pageId, pages.get(), false) : nullptr;
    return page ? CProjectStorage::OpenItemStorage(objectId, page.get(), false) : nullptr;
}

} // namespace

TEST_F(Page, ObjectsOfSeveralKindsSurviveSaveCloseAndReopen)
{
    newProject();
    CDocPage* page = open(page1);
    ASSERT_TRUE(page);
    // The id the next object will take; the button placed first has to get exactly this one.
    const quint32 firstId = project->PeekNextId();
    CDrawObj* button = place(page, BuiltinClassIds::PushBtn, rectOf(10, 20, 100, 50));
    CDrawObj* box = place(page, BuiltinClassIds::CheckBox, rectOf(200, 20, 90, 30), QStringLiteral("Agree"));
    CDrawObj* text = place(page, BuiltinClassIds::Text, rectOf(10, 200, 300, 40));
    CDrawObj* second = place(page, BuiltinClassIds::PushBtn, rectOf(10, 300, 80, 26));
    EXPECT_EQ(button->GetId(), firstId);
    // Default names are numbered per type, so the text object placed in between is Text1 and the
    // second button PushBtn2.
    EXPECT_EQ(button->GetName(), QStringLiteral("PushBtn1"));
    EXPECT_EQ(second->GetName(), QStringLiteral("PushBtn2"));
    EXPECT_EQ(text->GetName(), QStringLiteral("Text1"));
    ASSERT_TRUE(setTextProperty(button, QStringLiteral("Text"), QStringLiteral("Go on")));
    box->m_bShown = false;
    box->m_strFamilyName = QStringLiteral("Choices");
    page->AddFamilyName(box->m_strFamilyName);
    text->m_notes = QStringList{QStringLiteral("a note")};
    // In the condition line "1;0" stands for one Then and no Else action. That action takes the
    // last three lines: fields with target and value, compiled form, and class id. {S2 hi } gives
    // the length of the text, 2, before the text.
    const QStringList textToDo{QStringLiteral("1"),
                               QStringLiteral("1;T;Create"),
                               QStringLiteral("1;0;T;Do Always"),
                               QStringLiteral("{S9 Do Always }"),
                               QStringLiteral("T;F;F;2;Text1.Text=\"hi\""),
                               QStringLiteral("T;Text1.Text={S2 hi }"),
                               QString::fromLatin1(BuiltinClassIds::Text)};
    text->ReadToDoList(textToDo);
    // Moves the first button to the end of the list and renumbers, so the snapshot holds an order
    // that differs from the order of creation.
    page->objects().BringToFront(button);
    page->objects().RenumberZOrder();
    CDrawPage* pageObject = page->pageObject();
    ASSERT_TRUE(pageObject);
    // The opposite case to the list above: no Then action, one Else action, and an empty class id
    // that has to survive as an empty line.
    const QStringList pageToDo{QStringLiteral("0"),          QStringLiteral("1;F;Click"), QStringLiteral("0;1;F;x == 1"),
                               QStringLiteral("{=I1 V1 x }"), QStringLiteral("F;F;F;-5;Page1.BackgroundColor=255"),
                               QStringLiteral("F;Page1.BackgroundColor={I255 }"), QString()};
    pageObject->ReadToDoList(pageToDo);
    pageObject->SetNotes({QStringLiteral("page note")});
    ASSERT_TRUE(setTextProperty(pageObject, QStringLiteral("BackgroundColor"), QStringLiteral("255")));

    CDocPage* bg = open(back);
    CDrawObj* bgButton = place(bg, BuiltinClassIds::PushBtn, rectOf(0, 0, 50, 20));
    EXPECT_EQ(bgButton->GetName(), QStringLiteral("BgPushBtn1"));

    const QList<Snapshot> before = snapshot(page);
    const QString path = file(QStringLiteral("round.plv"));
    saveAndClose(path);

    reopen(path);
    page = open(page1);
    ASSERT_TRUE(page);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    expectSame(snapshot(page), before);
    CDrawObj* loaded = page->objects().FindObjectByName(QStringLiteral("PushBtn1"));
    // The control item must exist again too, since the Text property checked next belongs to the
    // control.
    ASSERT_TRUE(loaded && loaded->GetControlItem());
    EXPECT_EQ(textProperty(loaded, QStringLiteral("Text")), QStringLiteral("Go on"));
    CDrawObj* agree = page->FindObject(QStringLiteral("agree"));
    ASSERT_TRUE(agree);
    EXPECT_EQ(agree->m_strFamilyName, QStringLiteral("Choices"));
    EXPECT_TRUE(page->HasFamilyName(QStringLiteral("CHOICES")));
    CDrawObj* loadedText = page->FindObject(QStringLiteral("Text1"));
    EXPECT_EQ(loadedText->GetNotes(), QStringList{QStringLiteral("a note")});
    QStringList lines;
    loadedText->WriteToDoList(lines);
    EXPECT_EQ(lines, textToDo);
    lines.clear();
    page->pageObject()->WriteToDoList(lines);
    EXPECT_EQ(lines, pageToDo);
    EXPECT_EQ(page->pageObject()->GetNotes(), QStringList{QStringLiteral("page note")});
    EXPECT_EQ(textProperty(page->pageObject(), QStringLiteral("BackgroundColor")), QStringLiteral("255"));
    for (CDrawObj* obj : page->objects()) {
        if (obj != page->pageObject()) {
            EXPECT_GE(obj->GetPaletteIndex(), 0) << obj->GetName().toStdString();
        }
    }
    EXPECT_FALSE(project->IsModified()) << "loading is no edit";

    // New objects keep taking ids above everything stored.
    CDrawObj* later = place(page, BuiltinClassIds::Timer, rectOf(5, 5, 20, 20));
    for (const Snapshot& s : before)
        EXPECT_NE(later->GetId(), s.id);
    // The background was part of the same save, although page1 alone has been reopened so far.
    CDocPage* bgAgain = open(back);
    ASSERT_TRUE(bgAgain);
    EXPECT_TRUE(bgAgain->FindObject(QStringLiteral("BgPushBtn1")));
}

TEST_F(Page, AddedNamesFollowTheProjectsRules)
{
    newProject();
    // Variables, pages, objects and families are checked against each other, so each of them can
    // push a new object to another number.
    project->m_variables.AddVariable(QStringLiteral("Score"), QStringLiteral("0"), QString());
    CDocPage* page = open(page1);
    CDocPage* bg = open(back);
    place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 10, 10), QStringLiteral("Button1"));

    struct Case {
        CDocPage* page;
        const char* proposed;
        const char* expected;
    };
    // The order of the rows matters, since each placed object stays: button1 becomes button2, and
    // that is why BUTTON1 ends as BUTTON3. A trailing number is replaced and the typed case is
    // kept. On a background the Bg prefix is added, on a normal page it is taken off.
    const Case cases[] = {
        {page, "button1", "button2"},   // taken without regard to case: its base plus the first free number
        {page, "BUTTON1", "BUTTON3"},
        {page, "bgLogo", "Logo"},       // the prefix is compared without regard to case
        {bg, "Logo", "BgLogo"},
        {page, "Page1", "Page2"},       // a page's name
        {page, "score", "score1"},      // a variable's name
        {page, "", "PushBtn1"},         // no name: the type name
        {bg, "", "BgPushBtn1"},
    };
    for (const Case& c : cases) {
        CDrawObj* obj = place(c.page, BuiltinClassIds::PushBtn, rectOf(0, 0, 10, 10), QString::fromLatin1(c.proposed));
        EXPECT_EQ(obj->GetName(), QString::fromLatin1(c.expected)) << c.proposed;
    }
    page->AddFamilyName(QStringLiteral("Team"));
    EXPECT_EQ(place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 1, 1), QStringLiteral("team"))->GetName(), QStringLiteral("team1"));
}

TEST_F(Page, DefaultNamesStopAtTheLastNumber)
{
    // The list holds plain pointers; the vector below owns the objects.
    CDrawObjList list;
    std::vector<std::unique_ptr<CDrawRect>> objects;
    for (int n = 1; n <= 998; ++n) {
        objects.push_back(std::make_unique<CDrawRect>(quint32(n)));
        objects.back()->m_strName = QStringLiteral("Object%1").arg(n);
        list.append(objects.back().get());
    }
    EXPECT_EQ(list.MakeUniqueName(QStringLiteral("Object"), false), QStringLiteral("Object999"));
    objects.push_back(std::make_unique<CDrawRect>(999));
    objects.back()->m_strName = QStringLiteral("Object999");
    list.append(objects.back().get());
    // 999 is the upper end: with it taken, the same name is returned again, so the result is then
    // not unique.
    EXPECT_EQ(list.MakeUniqueName(QStringLiteral("Object"), false), QStringLiteral("Object999"));
    // An empty base falls back to Object. In the next line the space and the exclamation mark are
    // dropped, and the letter after the space becomes a capital.
    EXPECT_EQ(CDrawObjList().MakeUniqueName(QString(), false), QStringLiteral("Object1"));
    EXPECT_EQ(CDrawObjList().MakeUniqueName(QStringLiteral("push button!"), false), QStringLiteral("pushButton1"));
}

TEST_F(Page, AnObjectOfAnUnregisteredClassKeepsItsClassIdAndState)
{
    newProject();
    CDocPage* page = open(page1);
    CDrawObj* button = place(page, BuiltinClassIds::PushBtn, rectOf(1, 2, 30, 40), QStringLiteral("Odd"));
    ASSERT_TRUE(setTextProperty(button, QStringLiteral("Text"), QStringLiteral("kept")));
    // Both ids are noted now, as they are the way back into the file's storages after closing.
    const quint32 id = button->GetId();
    const quint32 pageId = page1->GetId();
    const QString path = file(QStringLiteral("unknown.plv"));
    saveAndClose(path);

    // The file now names a class nobody registered.
    const QString unknown = QStringLiteral("{0BADC0DE-0000-4000-8000-000000000001}");
    CompoundFile::ReadResult read = CompoundFile::readFile(path);
    ASSERT_TRUE(read);
    StoragePtr obj = objectStorage(read.root, pageId, id);
    ASSERT_TRUE(obj);
    CObjectPropSet common;
    // The class id is the one thing changed in the common data; name and rectangle stay, so they
    // can be checked after loading.
    ASSERT_TRUE(common.ReadFromStorage(obj.get(), CObjectPropSet::kStreamName));
    common.SetGuid(unknown);
    ASSERT_TRUE(common.WriteToStorage(obj.get(), CObjectPropSet::kStreamName));
    // The control's own bytes, which must come through a load and a save unchanged although no
    // control was there to write them.
    const QByteArray state = obj->openStream(QStringLiteral("Contents"))->data();
    ASSERT_FALSE(state.isEmpty());
    // The changes so far are in the storage tree in memory; this puts them on disk.
    ASSERT_TRUE(CompoundFile::writeFile(*read.root, path));

    reopen(path);
    page = open(page1);
    ASSERT_TRUE(page);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Failed to create object.  Make sure the object is entered in the system registry.")});
    CDrawObj* odd = page->objects().FindObjectById(id);
    // The object still opens with its name, rectangle and class id, but it has no control item and
    // no place in the palette, hence the -1 below.
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->GetControlItem());
    EXPECT_EQ(odd->GetName(), QStringLiteral("Odd"));
    EXPECT_TRUE(odd->m_rect == rectOf(1, 2, 30, 40));
    EXPECT_EQ(odd->GetClassIdText(), unknown);
    EXPECT_EQ(odd->GetPaletteIndex(), -1);
    // The edit and the modified flag make the page write the object anew; otherwise the old bytes
    // could match simply because nothing was saved.
    odd->m_strHowToShow = QStringLiteral("edited");
    page->SetModifiedFlag(true);
    saveAndClose(path);

    read = CompoundFile::readFile(path);
    ASSERT_TRUE(read);
    obj = objectStorage(read.root, pageId, id);
    ASSERT_TRUE(obj);
    ASSERT_TRUE(common.ReadFromStorage(obj.get(), CObjectPropSet::kStreamName));
    EXPECT_EQ(common.GetGuid(), unknown);
    EXPECT_EQ(common.GetHowToShow(), QStringLiteral("edited"));
    ASSERT_TRUE(obj->openStream(QStringLiteral("Contents")));
    EXPECT_EQ(obj->openStream(QStringLiteral("Contents"))->data(), state);
}

// Damage done to the saved file of a page with three objects A, B, C.
enum class Damage { MissingStorage, GarbageCommon, GarbageInternal, GarbageContents, RepeatedId, UnknownId, EmptyStorage };

struct DamageCase {
    Damage damage;
    QStringList expected; // the objects that open, in order
};

// The test library finds this through argument-dependent lookup, so it has to stay in the
// namespace of DamageCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << "damage " << int(c.damage); }

class DamagedPage : public PageFixture, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedPage, OpensWithWhatCanBeRead)
{
    newProject();
    CDocPage* page = open(page1);
    QList<quint32> ids;
    for (const char* name : {"A", "B", "C"})
        ids << place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 20, 20), QString::fromLatin1(name))->GetId();
    const quint32 pageId = page1->GetId();
    const QString path = file(QStringLiteral("damaged.plv"));
    saveAndClose(path);

    CompoundFile::ReadResult read = CompoundFile::readFile(path);
    ASSERT_TRUE(read);
    StoragePtr pageStorage = CProjectStorage::OpenItemStorage(pageId, read.root->openStorage(CProjectStorage::kPageRoot).get(), false);
    ASSERT_TRUE(pageStorage);
    StoragePtr b = objectStorage(read.root, pageId, ids[1]);
    ASSERT_TRUE(b);
    CPagePropSet section;
    // Read for every kind of damage and written back below; the two cases that change the id list
    // alter it, the others pass it through.
    ASSERT_TRUE(section.ReadContents(pageStorage.get()));
    switch (GetParam().damage) {
    case Damage::MissingStorage:
        // The page's id list still names B but there is no storage to load, so B is left out.
        pageStorage->destroyElement(CProjectStorage::IdToName(ids[1]));
        break;
    case Damage::GarbageCommon:
        b->openStream(QStringLiteral("Common"))->setData(QByteArray("\xfe\xff garbage", 10));
        break;
    case Damage::GarbageInternal:
        // Damage here or in Contents costs B neither its name nor its place, unlike damage to
        // Common.
        b->openStream(QStringLiteral("Internal"))->setData(QByteArray(3, 'x'));
        break;
    case Damage::GarbageContents:
        b->openStream(QStringLiteral("Contents"))->setData(QByteArray(7, '\x01'));
        break;
    case Damage::RepeatedId:
        // Repeats are ignored after the first occurrence: A, B, A, C, B loads as A, B, C.
        section.WriteChildIds({ids[0], ids[1], ids[0], ids[2], ids[1]});
        break;
    case Damage::UnknownId:
        // An id with no storage behind it is skipped, and the ones after it still load.
        section.WriteChildIds({ids[0], 0xFFFFFFF0u, ids[1], ids[2]});
        break;
    case Damage::EmptyStorage:
        // Unlike a removed storage, an emptied one still yields an object, which is then named
        // Object1.
        for (const StorageElement& e : b->elements())
            b->destroyElement(e.name);
        break;
    }
    section.WriteContents(pageStorage.get());
    ASSERT_TRUE(CompoundFile::writeFile(*read.root, path));

    reopen(path);
    page = open(page1);
    ASSERT_TRUE(page);
    QStringList names;
    for (CDrawObj* obj : page->objects())
        if (obj != page->pageObject())
            names << obj->GetName();
    EXPECT_EQ(names, GetParam().expected);
    // What opened saves again.
    page->SetModifiedFlag(true);
    saveAndClose(path);
    reopen(path);
    page = open(page1);
    ASSERT_TRUE(page);
    // One more than the expected names, for the page's own object.
    EXPECT_EQ(page->objects().size(), GetParam().expected.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedPage,
    ::testing::Values(DamageCase{Damage::MissingStorage, {"A", "C"}},
                      // Without its common data the object has no name and no class: it is named afresh
                      DamageCase{Damage::GarbageCommon, {"A", "Object1", "C"}},
                      DamageCase{Damage::GarbageInternal, {"A", "B", "C"}},
                      DamageCase{Damage::GarbageContents, {"A", "B", "C"}},
                      DamageCase{Damage::RepeatedId, {"A", "B", "C"}},
                      DamageCase{Damage::UnknownId, {"A", "B", "C"}},
                      DamageCase{Damage::EmptyStorage, {"A", "Object1", "C"}}));

TEST_F(Page, EditsOfAPageMarkTheProjectModified)
{
    newProject();
    CDocPage* page = open(page1);
    CDrawObj* obj = place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 20, 20));
    const QString path = file(QStringLiteral("modified.plv"));
    // Gives a baseline with the flag clear while the page stays open, so the change seen next
    // comes from the move.
    page->SaveModified();
    ASSERT_TRUE(project->OnSaveDocument(path));
    ASSERT_FALSE(project->IsModified());

    // A move recorded on the page's own list: without the project knowing,
    // closing the project would not offer to save it and the move would be lost.
    page->taskList().AddTask(new CPageTaskMoveObj(obj->GetId(), obj->m_rect, rectOf(50, 60, 20, 20)), true);
    EXPECT_TRUE(project->IsModified());
    saveAndClose(path);
    reopen(path);
    page = open(page1);
    // Nothing but the recorded task moves the object, so adding it must also have carried the move
    // out, and the save must have included it.
    EXPECT_TRUE(page->objects().last()->m_rect == rectOf(50, 60, 20, 20));
    // Opening a page visibly is no edit of the project.
    EXPECT_FALSE(project->IsModified());
}

TEST_F(Page, AttachingSendsItsHintsAndSelectionNotifiesViews)
{
    newProject();
    CDocPage* page = open(page1);
    HintRecorder views;
    page->AddView(&views);
    CDrawObj* a = place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 50, 50));
    CDrawObj* b = place(page, BuiltinClassIds::PushBtn, rectOf(25, 25, 50, 50));
    EXPECT_TRUE(views.hints.contains(UpdateHint::ObjectAdded));
    // Drops the hints from placing the two objects, so the later checks see those of the
    // selection.
    views.hints.clear();

    // The point lies in both rectangles, which span 0 to 50 and 25 to 75 in each direction.
    EXPECT_EQ(page->ObjectAt(QPoint(30, 30)), b) << "the later one in z-order";
    b->m_bShown = false;
    EXPECT_EQ(page->ObjectAt(QPoint(30, 30)), a) << "a hidden object is never hit";
    EXPECT_EQ(page->ObjectAt(QPoint(500, 500)), nullptr);
    b->m_bShown = true;

    page->SelectObjectsInRect(rectOf(300, 300, 10, 10), false);
    ASSERT_EQ(page->selection().size(), 1);
    EXPECT_EQ(page->selection().first(), page->pageObject()) << "an empty area selects the page";
    // The area ends at 20 and b begins at 25, so just a is caught.
    page->SelectObjectsInRect(rectOf(0, 0, 20, 20), false);
    EXPECT_EQ(page->selection(), CDrawObjList() << a);
    EXPECT_TRUE(views.hints.contains(UpdateHint::BeginMultipleSelection));
    // The selection changes are bracketed by Begin and End, and no hint may follow the End.
    EXPECT_EQ(views.hints.last(), UpdateHint::EndMultipleSelection);
    page->SelectAll(nullptr);
    EXPECT_EQ(page->selection(), CDrawObjList() << a << b);
    EXPECT_TRUE(a->m_bSelected && b->m_bSelected && !page->pageObject()->m_bSelected);
    // Computes the values read below from the current selection; 1 is the state with both objects
    // shown.
    page->selection().UpdateSelectionStats();
    EXPECT_TRUE(page->selection().m_bCanAlign);
    EXPECT_EQ(page->selection().m_nShownState, 1);
    page->DeselectAll(nullptr, true);
    EXPECT_TRUE(page->selection().isEmpty());
    EXPECT_FALSE(a->m_bSelected);
    // The recorder is a local, so the page has to let go of it before the test returns.
    page->RemoveView(&views);
}

TEST_F(Page, PastedObjectsTakeNewIdsAndNamesAndADamagedImageChangesNothing)
{
    newProject();
    CDocPage* page = open(page1);
    CDocPage* bg = open(back);
    CDrawObj* button = place(page, BuiltinClassIds::PushBtn, rectOf(5, 6, 70, 20), QStringLiteral("Button1"));
    CDrawObjList list;
    // Listing the same object twice puts two copies into one image, so names must be kept apart
    // within a single paste too.
    list << button << button;
    const QByteArray image = page->CopyObjectsToMemory(list);

    ASSERT_TRUE(page->PasteObjects(image, true));
    ASSERT_EQ(page->objects().size(), 4);
    EXPECT_EQ(page->objects()[2]->GetName(), QStringLiteral("Button2"));
    EXPECT_EQ(page->objects()[3]->GetName(), QStringLiteral("Button3"));
    EXPECT_NE(page->objects()[2]->GetId(), button->GetId());
    EXPECT_TRUE(page->objects()[3]->m_rect == button->m_rect);
    EXPECT_EQ(page->selection().size(), 2);
    EXPECT_EQ(textProperty(page->objects()[3], QStringLiteral("Text")), textProperty(button, QStringLiteral("Text")));
    EXPECT_EQ(page->taskList().GetUndoName(), QStringLiteral("Create"));

    ASSERT_TRUE(bg->PasteObjects(image, true));
    // The name gets the background's prefix; the first copy takes BgButton1, so the last one is
    // BgButton2.
    EXPECT_EQ(bg->objects().last()->GetName(), QStringLiteral("BgButton2"));

    const int objects = int(page->objects().size());
    // No bytes at all, an image cut in half, four bytes alone, and a genuine start of 12 bytes
    // followed by filler.
    const QByteArray damaged[] = {
        QByteArray(),
        image.left(image.size() / 2),
        QByteArray::fromHex("ffffff7f"),
        image.left(12) + QByteArray(image.size() - 12, '\x5a'),
    };
    for (const QByteArray& bytes : damaged) {
        // A failed paste adds nothing, even where the start of the image is intact.
        EXPECT_FALSE(page->PasteObjects(bytes, true));
        EXPECT_EQ(page->objects().size(), objects);
    }
}

TEST_F(Page, ABackgroundOpenedForItsDependentsGoesWithTheLastOfThem)
{
    newProject();
    // Set on the item before opening, so that opening the page brings the background along.
    page1->m_nBackgroundId = back->GetId();
    CDocPage* page = open(page1);
    ASSERT_TRUE(page);
    CDocPage* bg = back->GetDocument();
    ASSERT_TRUE(bg) << "the background opens hidden with its page";
    EXPECT_EQ(page->GetBackgroundDoc(), bg);
    EXPECT_EQ(bg->dependents(), QList<CDocPage*>{page});
    CDrawObj* shared = place(bg, BuiltinClassIds::Graphic, rectOf(0, 0, 40, 40), QStringLiteral("Logo"));
    EXPECT_EQ(page->FindObject(QStringLiteral("BgLogo")), shared) << "the background's objects are found first";

    HintRecorder views;
    page->AddView(&views);
    // An object on the background is changed, yet the hints arrive at the page's view, so the
    // background has to pass them on to its dependents.
    bg->SetObjectRect(shared, rectOf(1, 1, 40, 40));
    EXPECT_EQ(views.hints.count(UpdateHint::RedrawObject), 2) << "the dependent redraws before and after";
    page->RemoveView(&views);

    // Naming the page itself clears the background id to 0, and with no dependent left the hidden
    // background document closes.
    page->SetBackground(page1->GetName());
    EXPECT_EQ(page1->m_nBackgroundId, 0u) << "a page is not its own background";
    EXPECT_FALSE(back->GetDocument()) << "left by its last dependent";

    page->SetBackground(QStringLiteral("Back"));
    EXPECT_EQ(page1->m_nBackgroundId, back->GetId());
    ASSERT_TRUE(back->GetDocument());
    ProjectHost::current().closePageDocument(page);
    EXPECT_FALSE(page1->GetDocument());
    EXPECT_FALSE(back->GetDocument());
}

TEST_F(Page, TheFamilyQuestionRemovesTheFamilyOrCancels)
{
    newProject();
    CDocPage* page = open(page1);
    page->AddFamilyName(QStringLiteral("Team"));
    // Adding a name that is there already, in another case, still returns true.
    EXPECT_TRUE(page->AddFamilyName(QStringLiteral("team")));
    // Used up in this order: Cancel keeps the family and returns false, No removes it and returns
    // true.
    messages.answers = {IDCANCEL, IDNO};
    EXPECT_FALSE(page->ConfirmRemoveFamily(QStringLiteral("Team")));
    EXPECT_TRUE(page->HasFamilyName(QStringLiteral("Team")));
    EXPECT_TRUE(page->ConfirmRemoveFamily(QStringLiteral("TEAM")));
    EXPECT_FALSE(page->HasFamilyName(QStringLiteral("Team")));
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(page->ConfirmRemoveFamily(QStringLiteral("Other"))) << "no question for a family the page does not have";
    EXPECT_EQ(messages.shown.size(), 2);

    // Together with the variable added below and the page's name, this supplies the taken names
    // for the cases.
    place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 5, 5), QStringLiteral("Member"));
    struct Case {
        const char* name;
        bool valid;
        const char* message;
    };
    project->m_variables.AddVariable(QStringLiteral("Score"), QStringLiteral("1"), QString());
    // An empty name is valid. A taken name is found without regard to case, and the message tells
    // whether a variable, a page or an object holds it; a valid name leaves the message empty.
    const Case cases[] = {
        {"", true, ""},
        {"Group_1", true, ""},
        {"1Group", false, "A name can not start with a number, it must start with an alphabetic character."},
        {"score", false, "This name is already in use by a variable.  Please select another name."},
        {"page1", false, "This name is already in use by a page.  Please select another name."},
        {"member", false, "This name is already in use by an object.  Please select another name."},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(page->ValidateFamilyName(QString::fromLatin1(c.name), message), c.valid) << c.name;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.name;
    }
}
