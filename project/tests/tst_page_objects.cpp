/*
 * These tests build a fresh project through the shared fixture, open a page and place objects on
 * it, then read the results back from storage, properties, list order and view hints. Most of them
 * change a page or object first and then compare both the returned value and the state left
 * behind, so a refused change has to leave the old state in place. The name and property tests
 * also tie the page object to its project item, because a property set through one must be
 * readable from the other. Text checks fetch the expected message from the string table, so they
 * depend on its being loaded.
 */
#include "PageFixture.h"

#include "project/CDrawObjList.h"
#include "project/CObjectPropSet.h"
#include "project/PageStrings.h"
#include "project/ProjectStrings.h"
#include "project/CProjectStorage.h"
#include "platform/StringTable.h"

namespace {
using Objects = PageFixture;
}

TEST_F(Objects, StoredObjectsKeepWidthAndHeightAndMissingSetsLeaveDefaults)
{
    newProject();
    CDocPage* page = open(page1);
    // rectOf takes left, top, width and height, whereas PageRect holds four edges. The same object
    // therefore reads as width 100 and height 50 from storage and as right 110 and bottom 70 after
    // loading.
    CDrawObj* obj = place(page, BuiltinClassIds::PushBtn, rectOf(10, 20, 100, 50), QStringLiteral("Stored"));
    StoragePtr storage = Storage::create();
    ASSERT_TRUE(obj->StoreInPage(*storage));
    // Each object writes into a storage of its own inside the page's storage, and that storage is
    // found by the object's id.
    StoragePtr own = CProjectStorage::OpenItemStorage(obj->GetId(), storage.get(), false);
    ASSERT_TRUE(own);
    CObjectPropSet common;
    ASSERT_TRUE(common.ReadFromStorage(own.get(), CObjectPropSet::kStreamName));
    EXPECT_EQ(common.GetX(), 10u);
    EXPECT_EQ(common.GetY(), 20u);
    EXPECT_EQ(common.GetWidth(), 100u);
    EXPECT_EQ(common.GetHeight(), 50u);
    EXPECT_EQ(common.GetGuid(), QString::fromLatin1(BuiltinClassIds::PushBtn));

    // The copy is given the stored object's id, since that is how LoadFromPage finds the data.
    // Edges are rebuilt from position and size: 10 + 100 = 110 and 20 + 50 = 70.
    CDrawRect copy(obj->GetId());
    copy.SetPage(page);
    ASSERT_TRUE(copy.LoadFromPage(*storage));
    EXPECT_TRUE(copy.m_rect == (PageRect{10, 20, 110, 70}));
    EXPECT_TRUE(copy.m_bLoaded);

    // An object storage without its two sets.
    own->destroyElement(QStringLiteral("Common"));
    own->destroyElement(QStringLiteral("Internal"));
    CDrawRect bare(obj->GetId());
    bare.SetPage(page);
    // A new object starts out shown, so the flag is turned off first. A load that fell back to the
    // defaults would turn it on again and be noticed.
    bare.m_bShown = false;
    bare.m_bEnabled = false;
    bare.LoadFromPage(*storage);
    EXPECT_FALSE(bare.m_bShown) << "a missing set leaves the values as they were";
    // This object has had no values set on it, so what remains after the load is what its
    // constructor gave it: the three flags on, an empty rectangle and no control item.
    CDrawRect fresh(obj->GetId());
    fresh.SetPage(page);
    fresh.LoadFromPage(*storage);
    EXPECT_TRUE(fresh.m_bShown && fresh.m_bEnabled && fresh.m_bVisible);
    EXPECT_TRUE(fresh.m_rect == PageRect{});
    EXPECT_FALSE(fresh.GetControlItem());
}

TEST_F(Objects, SetRectRedrawsOnlyForAChange)
{
    newProject();
    CDocPage* page = open(page1);
    CDrawObj* obj = place(page, BuiltinClassIds::Graphic, rectOf(0, 0, 40, 40));
    HintRecorder views;
    page->AddView(&views);
    // SetRect is virtual and its two levels answer differently for an unchanged rectangle. The
    // object's own version returns true, while the qualified call below reaches the base, which
    // returns false. Callers cannot take true to mean that something moved; the hints tell that.
    EXPECT_TRUE(obj->SetRect(obj->m_rect)) << "the concrete object answers true";
    EXPECT_TRUE(views.hints.isEmpty());
    EXPECT_FALSE(obj->CDrawObj::SetRect(obj->m_rect)) << "the base says nothing changed";
    EXPECT_TRUE(views.hints.isEmpty());
    EXPECT_TRUE(obj->SetRect(rectOf(5, 5, 40, 40)));
    // One real move sends exactly two redraw hints.
    EXPECT_EQ(views.hints, (QList<int>{UpdateHint::RedrawObject, UpdateHint::RedrawObject}));
    EXPECT_TRUE(page->IsModified());
    // The recorder is a local variable and the page outlives it, so it has to be detached before
    // the test returns.
    page->RemoveView(&views);
}

TEST_F(Objects, LayerMovesKeepThePageObjectAtTheBack)
{
    newProject();
    CDocPage* page = open(page1);
    CDrawObj* a = place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 5, 5), QStringLiteral("A"));
    CDrawObjList& objects = page->objects();
    // The page object holds index 0 and nothing may go below it, so an object at index 1 stays
    // there.
    objects.MoveBackward(a);
    EXPECT_EQ(objects.indexOf(a), 1);
    CDrawObj* b = place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 5, 5), QStringLiteral("B"));
    CDrawObj* c = place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 5, 5), QStringLiteral("C"));
    objects.SendToBack(c);
    EXPECT_EQ(objects, (CDrawObjList() << page->pageObject() << c << a << b));
    // Traced from page, C, A, B: B is already on top and stays, C goes to the top giving page, A,
    // B, C, and A then steps over B giving page, B, A, C. Renumbering sets each z index from the
    // list position, hence 3 for C.
    objects.MoveForward(b);
    objects.BringToFront(c);
    objects.MoveForward(a);
    objects.RenumberZOrder();
    EXPECT_EQ(objects, (CDrawObjList() << page->pageObject() << b << a << c));
    EXPECT_EQ(c->m_nZIndex, 3);

    // The last argument decides whether the selection is replaced (false) or extended (true). The
    // stats are recomputed after each change, before the flags are read.
    page->SelectObject(c, nullptr, false);
    CDrawObjList& selection = page->selection();
    selection.UpdateSelectionStats();
    EXPECT_TRUE(selection.m_bCanDelete && selection.m_bCanCenter && selection.m_bCanMoveBackward);
    // C is the topmost object, so it cannot go forward, and a single object has nothing to align
    // with.
    EXPECT_FALSE(selection.m_bCanMoveForward || selection.m_bCanAlign);
    c->m_bShown = false;
    page->SelectObject(a, nullptr, true);
    selection.UpdateSelectionStats();
    // One hidden and one shown object give the mixed state, 2.
    EXPECT_EQ(selection.m_nShownState, 2);
    page->DeselectAll(nullptr, false);
    // The page object can be selected, but it must not be cut, deleted or moved in the order.
    page->SelectObject(page->pageObject(), nullptr, false);
    selection.UpdateSelectionStats();
    EXPECT_FALSE(selection.m_bCanCut || selection.m_bCanDelete || selection.m_bCanMoveBackward);
}

TEST(ObjectNames, SyntaxRules)
{
    struct Case {
        QString name;
        int message;
    };
    // A message of 0 marks a valid name. The length limit is tested on both sides: 128 characters
    // pass and 129 fail.
    const Case cases[] = {
        {QStringLiteral("_a"), 0},
        {QStringLiteral("Button_2"), 0},
        {QString(), PageStrings::IDS_NAME_EMPTY},
        {QString(129, QLatin1Char('a')), PageStrings::IDS_NAME_TOO_LONG},
        {QString(128, QLatin1Char('a')), 0},
        {QStringLiteral("1a"), PageStrings::IDS_NAME_STARTS_WITH_DIGIT},
        {QStringLiteral("a b"), PageStrings::IDS_NAME_BAD_CHARACTER},
        {QStringLiteral("n\u00e4me"), PageStrings::IDS_NAME_BAD_CHARACTER},
    };
    // This test runs without the fixture, so it loads the strings itself before comparing texts.
    ProjectStrings::load();
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(CheckObjectNameSyntax(c.name, &message), c.message == 0) << c.name.left(20).toStdString();
        EXPECT_EQ(message, c.message ? StringTable::text(c.message) : QString()) << c.name.left(20).toStdString();
    }
}

TEST_F(Objects, ValidatingANameLooksAtThePageItsObjectsAndFamilies)
{
    newProject();
    CDocPage* page = open(page1);
    CDrawObj* a = place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 5, 5), QStringLiteral("Alpha"));
    page->AddFamilyName(QStringLiteral("Crew"));
    struct Case {
        const char* name;
        int message;
    };
    // The page and family names are matched without regard to case. Passing the object being
    // renamed exempts its own name, which is why ALPHA is accepted here, while a null object below
    // makes Alpha count as taken.
    const Case cases[] = {
        {"page1", PageStrings::IDS_NAME_USED_BY_PAGE},
        {"ALPHA", 0}, // the object's own name
        {"crew", PageStrings::IDS_NAME_USED_BY_FAMILY},
        {"9lives", PageStrings::IDS_NAME_STARTS_WITH_DIGIT},
        {"Beta", 0},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(page->objects().ValidateObjectName(QString::fromLatin1(c.name), &message, a), c.message == 0) << c.name;
        EXPECT_EQ(message, c.message ? StringTable::text(c.message) : QString()) << c.name;
    }
    QString message;
    EXPECT_FALSE(page->objects().ValidateObjectName(QStringLiteral("Alpha"), &message, nullptr));
    EXPECT_EQ(message, StringTable::text(PageStrings::IDS_NAME_USED_BY_OBJECT));
}

TEST_F(Objects, ThePageObjectReadsAndWritesItsItem)
{
    newProject();
    CDocPage* bgDoc = open(back);
    CDocPage* page = open(page1);
    CDrawPage* po = page->pageObject();
    ASSERT_TRUE(po);
    EXPECT_EQ(po->GetPaletteIndex(), -5);
    EXPECT_EQ(po->GetTypeName(), QStringLiteral("Page"));
    EXPECT_EQ(po->GetName(), QStringLiteral("Page1"));
    EXPECT_FALSE(po->m_bShown || po->m_bSizable || po->m_bResizable);
    QStringList events;
    po->GetEventNames(events);
    EXPECT_EQ(events.size(), 8);
    EXPECT_EQ(events.last(), QStringLiteral("Create"));

    CPropInfo info;
    // Reading and writing are not symmetrical. A stored 2 is displayed as Center, the third name
    // in the list, but choosing Center stores 3. A test or caller that expects 2 back after
    // writing would fail.
    page1->m_nDrawStyle = 2;
    ASSERT_TRUE(po->GetPropertyInfoByName(QStringLiteral("DrawStyle"), info));
    EXPECT_EQ(info.m_id, 477);
    EXPECT_EQ(info.m_strValue, QStringLiteral("Center")) << "a stored 2 shows as Center";
    EXPECT_EQ(info.m_valueNames, (QStringList{QStringLiteral("Clip"), QStringLiteral("Tile"), QStringLiteral("Center")}));
    // Property names are matched with case, unlike page and family names.
    EXPECT_FALSE(po->GetPropertyInfoByName(QStringLiteral("drawstyle"), info));
    ASSERT_TRUE(setTextProperty(po, QStringLiteral("DrawStyle"), QStringLiteral("Center")));
    EXPECT_EQ(page1->m_nDrawStyle, 3);
    // The cursor is written as a number in text form and read back as a name.
    ASSERT_TRUE(setTextProperty(po, QStringLiteral("CursorName"), QStringLiteral("4")));
    EXPECT_EQ(page1->m_nCursorName, 4);
    EXPECT_EQ(textProperty(po, QStringLiteral("CursorName")), QStringLiteral("Text"));

    HintRecorder views;
    page->AddView(&views);
    ASSERT_TRUE(po->GetPropertyInfoByName(QStringLiteral("BackgroundPage"), info));
    EXPECT_EQ(info.m_usage, CPropInfo::UsageBoth);
    EXPECT_EQ(info.m_valueNames, (QStringList{QStringLiteral("(None)"), QStringLiteral("Back")}));
    ASSERT_TRUE(setTextProperty(po, QStringLiteral("BackgroundPage"), QStringLiteral("Back")));
    EXPECT_EQ(page1->m_nBackgroundId, back->GetId());
    EXPECT_EQ(page->GetBackgroundDoc(), bgDoc);
    EXPECT_TRUE(views.hints.contains(UpdateHint::BackgroundChanged));
    // The recorder is emptied so that a hint from the first assignment cannot hide one from the
    // repeated assignment.
    views.hints.clear();
    ASSERT_TRUE(setTextProperty(po, QStringLiteral("BackgroundPage"), QStringLiteral("Back")));
    EXPECT_TRUE(views.hints.isEmpty()) << "the same name changes nothing";
    // The first entry in the list stands for no background and is stored as id 0.
    ASSERT_TRUE(setTextProperty(po, QStringLiteral("BackgroundPage"), QStringLiteral("(None)")));
    EXPECT_EQ(page1->m_nBackgroundId, 0u);

    ASSERT_TRUE(setTextProperty(po, QStringLiteral("Width"), QStringLiteral("333")));
    EXPECT_EQ(page1->m_nWidth, 333);
    EXPECT_TRUE(views.hints.contains(UpdateHint::PageSize));
    // A rename has to reach three places: the project item, the document title and the page
    // object.
    ASSERT_TRUE(setTextProperty(po, QStringLiteral("Name"), QStringLiteral("Renamed")));
    EXPECT_EQ(page1->GetName(), QStringLiteral("Renamed"));
    EXPECT_EQ(page->GetTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(po->GetName(), QStringLiteral("Renamed"));
    page->RemoveView(&views);

    ASSERT_TRUE(bgDoc->pageObject()->GetPropertyInfoByName(QStringLiteral("BackgroundPage"), info));
    EXPECT_EQ(info.m_usage, 0) << "a background page offers no background";

    QList<CPropInfo*> infos;
    po->GetPropertyInfos(infos);
    QStringList names;
    // The caller owns the returned infos, so the names are copied out before the infos are
    // deleted. The comparison also fixes their order.
    for (CPropInfo* i : infos)
        names << i->m_strName;
    qDeleteAll(infos);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Enabled"), QStringLiteral("Name"), QStringLiteral("Width"),
                                  QStringLiteral("Height"), QStringLiteral("BackgroundColor"), QStringLiteral("DrawStyle"),
                                  QStringLiteral("Filename"), QStringLiteral("PreserveState"), QStringLiteral("BackgroundPage"),
                                  QStringLiteral("DragDropTarget"), QStringLiteral("CursorName")}));
}

TEST_F(Objects, ControlsAnswerTheirTypeNamesHelpersAndEvents)
{
    newProject();
    CDocPage* page = open(page1);
    CDrawObj* animation = place(page, BuiltinClassIds::Animator, rectOf(0, 0, 50, 50));
    CDrawObj* strip = place(page, BuiltinClassIds::ImageStrip, rectOf(0, 0, 50, 50));
    EXPECT_TRUE(animation->IsAnimationObject());
    EXPECT_FALSE(strip->IsAnimationObject());
    EXPECT_TRUE(strip->IsImageStripObject());
    // An object placed without a name gets its type name followed by a number, starting at 1.
    EXPECT_EQ(animation->GetName(), animation->GetTypeName() + QStringLiteral("1"));
    // The upper-case name shows that this lookup ignores case.
    EXPECT_TRUE(page->HasAnimationObject(animation->GetName().toUpper()));
    EXPECT_EQ(animation->GetPaletteIndex(), manager.m_classes.GetIndexOf(QString::fromLatin1(BuiltinClassIds::Animator)));
    QString defaultProperty;
    EXPECT_TRUE(strip->GetDefaultPropertyName(defaultProperty));
    EXPECT_FALSE(defaultProperty.isEmpty());
    QStringList events;
    strip->ListEventNames(events);
    EXPECT_TRUE(events.contains(QStringLiteral("Create")));
    CPropInfo info;
    ASSERT_TRUE(strip->GetPropertyInfoByName(QStringLiteral("FamilyName"), info));
    page->AddFamilyName(QStringLiteral("Strips"));
    // The info is fetched again because the family list is filled in when the property is queried;
    // the earlier result does not follow later additions.
    ASSERT_TRUE(strip->GetPropertyInfoByName(QStringLiteral("FamilyName"), info));
    EXPECT_EQ(info.m_valueNames, QStringList{QStringLiteral("Strips")});

    // A family name is checked and registered on the way in.
    EXPECT_TRUE(strip->SetFamilyName(QStringLiteral("Newcomers")));
    EXPECT_TRUE(page->HasFamilyName(QStringLiteral("Newcomers")));
    // A family may not share the page's name. The refusal shows a message and leaves the previous
    // family in place.
    EXPECT_FALSE(strip->SetFamilyName(QStringLiteral("Page1")));
    EXPECT_EQ(strip->m_strFamilyName, QStringLiteral("Newcomers"));
    EXPECT_EQ(messages.texts().last(), StringTable::text(PageStrings::IDS_NAME_USED_BY_PAGE));
}
