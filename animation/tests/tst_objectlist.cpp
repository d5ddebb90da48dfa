/*
 * Exercises object naming, layer order, selection flags, alignment, object creation and hit
 * testing through a document built in memory. The Objects fixture makes a fresh document for each
 * test and each parameter row, so rows cannot affect one another. A row holds either input values
 * or a small operation, and the shared test body applies it and compares names, rectangles or
 * flags with the row's expected result. The order in which objects are added fixes their layers,
 * and the order in which they are selected fixes the anchor, so neither can be changed without
 * changing the expected values.
 */
#include "DocTestSupport.h"

#include "animation/CAnimObjectStore.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CObjectList.h"
#include "animation/DocStringIds.h"
#include "animation/PropIds.h"
#include "animation/StringIds.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Used as a base class, so its constructor runs before the fixture's members are built and the
// strings are loaded by the time the document exists.
struct Loaded {
    Loaded() { LoadAnimatorStrings(); }
};

// A stage of 400 x 300 and three text objects A, B, C, bottom to top.
class Objects : public ::testing::Test, private Loaded
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp and gtest skips the test body, so no test runs with a, b
        // and c still null.
        ASSERT_TRUE(doc.NewAnimation("/anim", "Movie", 400, 300));
        a = add("A", CRect(10, 10, 50, 30));
        b = add("B", CRect(70, 40, 90, 100));
        c = add("C", CRect(100, 5, 160, 25));
        // The view is attached last, so it records nothing from the three additions above. Tests
        // that count its hints rely on this.
        doc.AddView(&view);
    }
    // The name must be set before AddObject, because adding is what checks the name and replaces a
    // bad or duplicate one. The returned pointer is only borrowed from the document.
    CAnimObject* add(const char* name, const CRect& rect)
    {
        CAnimObject* o = doc.NewObject(CAnimObject::ClassText, rect);
        o->SetName(QString::fromLatin1(name));
        doc.AddObject(o);
        o->PlaceAt(rect);
        return o;
    }
    QStringList names(const CObjectList& list) const
    {
        QStringList out;
        for (const CAnimObject* o : list)
            out << o->GetName();
        return out;
    }
    // The last object in the list becomes the anchor for alignment, so {a, b, c} aligns to C.
    void select(std::initializer_list<CAnimObject*> objects)
    {
        doc.DeselectAllObjects(nullptr, false);
        for (CAnimObject* o : objects)
            doc.SelectObject(o);
    }

    // Declared ahead of doc, so it is built before the document and destroyed after it.
    RecordingMessageService messages;
    CDocAnimator doc;
    RecordingView view;
    CAnimObject* a = nullptr;
    CAnimObject* b = nullptr;
    CAnimObject* c = nullptr;
};

// An expected value of 0 means the name is accepted; otherwise it is the string id of the reason
// for refusal.
struct NameCase {
    QString name;
    int expected;
};

class ObjectNameRule : public Objects, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ObjectNameRule, CheckObjectName)
{
    EXPECT_EQ(doc.CheckObjectName(GetParam().name, a, false), GetParam().expected) << qPrintable(GetParam().name);
    // The third argument was false, so even a refused name must not bring up a message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A name of only blanks counts as empty, and 128 characters is the longest allowed. Length is
// judged before the characters: 129 dashes give the too-long result although a dash is itself
// invalid. Clashes ignore case, so "b" meets B and "STAGE" meets the stage, while "a" passes
// because the object being checked is left out of the comparison.
INSTANTIATE_TEST_SUITE_P(
    Names, ObjectNameRule,
    ::testing::Values(NameCase {"", IDS_NAME_EMPTY}, NameCase {"   ", IDS_NAME_EMPTY},
                      NameCase {QString(128, 'x'), 0}, NameCase {QString(129, 'x'), IDS_NAME_TOO_LONG},
                      NameCase {QString(129, '-'), IDS_NAME_TOO_LONG}, NameCase {"a-b", IDS_OBJECT_NAME_INVALID},
                      NameCase {"my picture", IDS_OBJECT_NAME_INVALID},
                      NameCase {QString::fromUtf8("caf\u00e9"), IDS_OBJECT_NAME_INVALID},
                      NameCase {"Under_score_9", 0}, NameCase {"b", IDS_NAME_IN_USE}, NameCase {"STAGE", IDS_NAME_IN_USE},
                      NameCase {"a", 0} /* its own name in another case */));

TEST_F(Objects, NameCheckShowsItsMessageOnlyWhenAsked)
{
    EXPECT_EQ(doc.CheckObjectName("c", a, true), IDS_NAME_IN_USE);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, StringTable::text(IDS_NAME_IN_USE));
    // The mask leaves just the icon bits, so the button flags in the style do not matter here.
    EXPECT_EQ(messages.shown[0].style & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
}

struct UniqueCase {
    QString text;
    QStringList taken;
    QString expected;
};

// Needs no document: a bare store and list are enough, because MakeUniqueName looks at nothing but
// the names in its list.
class UniqueName : public ::testing::TestWithParam<UniqueCase>, private Loaded {};

TEST_P(UniqueName, MakeUniqueName)
{
    // The store is declared before the list, so the list goes away first and never outlasts the
    // objects it points to.
    CAnimObjectStore store;
    CObjectList list;
    for (const QString& name : GetParam().taken) {
        CAnimObject* o = store.CreateObject(CAnimObject::ClassText, CRect(), nullptr);
        o->SetName(name);
        store.Adopt(o);
        list.AddTail(o);
    }
    EXPECT_EQ(list.MakeUniqueName(GetParam().text), GetParam().expected);
}

// Builds base1 up to baseN, to fill the number range up to its limit without spelling out every
// name.
QStringList numbered(const QString& base, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << base + QString::number(i);
    return out;
}

// Invalid characters are dropped and the letter after a gap is capitalised, so "3D box!" becomes
// "3DBox" and then takes 1. The lowest free number wins: with just Text2 taken the result is
// Text1, not Text3. Taken names are compared without regard to case, and a text with no usable
// characters falls back to "Object".
INSTANTIATE_TEST_SUITE_P(
    Names, UniqueName,
    ::testing::Values(UniqueCase {"3D box!", {}, "3DBox1"}, UniqueCase {"my picture", {}, "myPicture1"},
                      UniqueCase {"Text", {"Text1", "text2"}, "Text3"}, UniqueCase {"Text", {"Text2"}, "Text1"},
                      UniqueCase {"", {}, "Object1"}, UniqueCase {"!!", {"Object1"}, "Object2"},
                      UniqueCase {"Pic", numbered("PIC", 998), "Pic999"},
                      UniqueCase {"Pic", numbered("Pic", 999), "Pic999"} /* the last number is reused */));

// Digits are removed from the end only, so "a1b2" keeps its inner 1. A name made wholly of digits
// is returned whole, since stripping it would leave nothing.
TEST(ObjectNames, StripTrailingDigits)
{
    const QList<QPair<QString, QString>> cases = {
        {"Text12", "Text"}, {"123", "123"}, {"a", "a"}, {"a1b2", "a1b"}, {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CObjectList::StripTrailingDigits(in), out) << qPrintable(in);
}

TEST_F(Objects, AddedObjectsGetValidUniqueNames)
{
    CAnimObject* clash = doc.NewObject(CAnimObject::ClassText, CRect());
    clash->SetName("c");
    doc.AddObject(clash);
    // "c" clashes with the fixture's C, so it becomes a base and gets the first free number,
    // keeping its own lower case.
    EXPECT_EQ(clash->GetName(), "c1");

    CAnimObject* spaced = doc.NewObject(CAnimObject::ClassText, CRect());
    spaced->SetName("my picture");
    doc.AddObject(spaced);
    EXPECT_EQ(spaced->GetName(), "myPicture1");

    // Depends on the first step of this test: c1 already exists, so "C1" clashes, shrinks to "C",
    // finds 1 taken and gets 2.
    CAnimObject* numbered = doc.NewObject(CAnimObject::ClassText, CRect());
    numbered->SetName("C1");
    doc.AddObject(numbered);
    EXPECT_EQ(numbered->GetName(), "C2") << "trailing digits stripped, then the first free number";

    // An empty name takes its base from the object's class, hence Graphic and not Object.
    CAnimObject* unnamed = doc.NewObject(CAnimObject::ClassGraphic, CRect());
    unnamed->SetName("");
    doc.AddObject(unnamed);
    EXPECT_EQ(unnamed->GetName(), "Graphic1");
    // The stage has index 0, A to C have 1 to 3, and the four objects added here follow as 4 to 7.
    EXPECT_EQ(unnamed->GetLayerIndex(), 7);
    EXPECT_EQ(doc.GetCurrentObject(), unnamed);
    EXPECT_EQ(view.count(UpdateHint::ObjectAdded), 4);
}

TEST(AnimationNames, CheckAnimationAndEffectName)
{
    struct Case {
        QString name;
        int animation;
        int effect;
    };
    // Animation names behave like folder names: spaces and inner dots pass, but a slash, a
    // trailing dot and the reserved device name CON do not. Effect names follow the stricter rule
    // of letters, digits and underscores, so CON is fine there. The limit of 128 characters shows
    // up just for effects; 129 is still accepted for an animation.
    const QList<Case> cases = {
        {"", IDS_NAME_EMPTY, IDS_NAME_EMPTY},
        {"  ", IDS_NAME_EMPTY, IDS_NAME_EMPTY},
        {"My Movie 2.0", 0, IDS_EFFECT_NAME_INVALID},
        {"Fade_1", 0, 0},
        {"a/b", IDS_ANIMATION_NAME_INVALID, IDS_EFFECT_NAME_INVALID},
        {"CON", IDS_ANIMATION_NAME_INVALID, 0},
        {"ends.", IDS_ANIMATION_NAME_INVALID, IDS_EFFECT_NAME_INVALID},
        {QString(129, 'f'), 0, IDS_NAME_TOO_LONG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDocAnimator::CheckAnimationName(c.name), c.animation) << qPrintable(c.name);
        EXPECT_EQ(CDocAnimator::CheckEffectName(c.name), c.effect) << qPrintable(c.name);
    }
}

struct LayerCase {
    const char* name;
    // Receives the layer list, then the stage, A, B and C, so a row can name the object it moves
    // without access to the fixture.
    std::function<void(CObjectList&, CAnimObject*, CAnimObject*, CAnimObject*, CAnimObject*)> op;
    QStringList expected;
};

class LayerMove : public Objects, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMove, Order)
{
    CObjectList& layers = doc.GetLayerList();
    GetParam().op(layers, doc.GetStage(), a, b, c);
    EXPECT_EQ(names(layers), GetParam().expected);
}

// The stage keeps the bottom place: it cannot be moved itself, and sending C to the back puts it
// right above the stage. Moves past either end leave the order alone. MoveAbove finds its target
// without regard to case: A leaves Stage, B, C and goes back in after B, giving Stage, B, A, C. An
// unknown target sends the object to the top.
INSTANTIATE_TEST_SUITE_P(
    Layers, LayerMove,
    ::testing::Values(
        LayerCase {"backward_above_stage", [](CObjectList& l, auto, auto a, auto, auto) { l.MoveBackward(a); }, {"Stage", "A", "B", "C"}},
        LayerCase {"backward", [](CObjectList& l, auto, auto, auto, auto c) { l.MoveBackward(c); }, {"Stage", "A", "C", "B"}},
        LayerCase {"forward_top", [](CObjectList& l, auto, auto, auto, auto c) { l.MoveForward(c); }, {"Stage", "A", "B", "C"}},
        LayerCase {"forward", [](CObjectList& l, auto, auto a, auto, auto) { l.MoveForward(a); }, {"Stage", "B", "A", "C"}},
        LayerCase {"forward_stage", [](CObjectList& l, auto s, auto, auto, auto) { l.MoveForward(s); }, {"Stage", "A", "B", "C"}},
        LayerCase {"to_back", [](CObjectList& l, auto, auto, auto, auto c) { l.SendToBack(c); }, {"Stage", "C", "A", "B"}},
        LayerCase {"to_front", [](CObjectList& l, auto, auto a, auto, auto) { l.SendToFront(a); }, {"Stage", "B", "C", "A"}},
        LayerCase {"stage_to_front", [](CObjectList& l, auto s, auto, auto, auto) { l.SendToFront(s); }, {"Stage", "A", "B", "C"}},
        LayerCase {"above_named", [](CObjectList& l, auto, auto a, auto, auto) { l.MoveAbove(a, "b"); }, {"Stage", "B", "A", "C"}},
        LayerCase {"above_unknown", [](CObjectList& l, auto, auto a, auto, auto) { l.MoveAbove(a, "zz"); }, {"Stage", "B", "C", "A"}}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

TEST_F(Objects, LayerCommandMovesBothOrdersAndStaysModifiedThroughUndo)
{
    // Building the fixture may have set the flag, so it is cleared to make sure the layer move
    // alone sets it again.
    doc.SetModifiedFlag(false);
    doc.MoveLayer(a, CDocAnimator::SendToFront);
    EXPECT_EQ(names(doc.GetLayerList()), (QStringList {"Stage", "B", "C", "A"}));
    // The base list has to follow the layer list; otherwise the two orders would disagree after
    // the command.
    EXPECT_EQ(names(doc.GetBaseList()), (QStringList {"Stage", "B", "C", "A"}));
    EXPECT_EQ(a->GetLayerIndex(), 3);
    EXPECT_TRUE(doc.IsModified());
    const QList<int> hints = view.numbers();
    // Only the last four hints are compared, in order, so anything sent to the view earlier has no
    // effect on the check.
    EXPECT_EQ(hints.mid(hints.size() - 4), (QList<int> {3, 14, 1, 14}));
    doc.GetTaskList().Undo();
    EXPECT_TRUE(doc.IsModified()) << "nothing undoes a layer move, so the content still differs from the file";
}

struct StateCase {
    const char* name;
    QList<int> selected; // 0 stage, 1 A, 2 B, 3 C, in selection order
    bool pathOnB;
    QList<bool> flags; // cut, copy, delete, forward, backward, align, center
};

class SelectionState : public Objects, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SelectionState, Flags)
{
    if (GetParam().pathOnB) {
        ASSERT_TRUE(ApplyRecord(*b, PropId::PolylinePath, "P 1 5 0,0 1,1 2,2 3,3 4,4 +0 0 0++0"));
    }
    CAnimObject* objects[] = {doc.GetStage(), a, b, c};
    // Adding an object makes it the current one, so the selection left by SetUp has to be cleared
    // before the row's own is made.
    doc.DeselectAllObjects(nullptr, false);
    for (int i : GetParam().selected)
        doc.SelectObject(objects[i]);
    CObjectList& s = doc.GetSelection();
    const QList<bool> flags = {s.CanCut(), s.CanCopy(), s.CanDelete(), s.CanMoveForward(), s.CanMoveBackward(),
                               s.CanAlign(), s.CanCenter()};
    EXPECT_EQ(flags, GetParam().flags);
}

// Layer moves need exactly one object with room in that direction: A at the bottom can go forward
// only, C at the top backward only. Aligning needs two or more objects and centring at least one,
// and the stage in the selection rules out both. A path holds its object in place, so B with a
// path still permits aligning when it is the anchor, which does not move, but not when A is.
// Centring moves every object, so a path on B blocks it in both orders.
INSTANTIATE_TEST_SUITE_P(
    Selection, SelectionState,
    ::testing::Values(StateCase {"none", {}, false, {0, 0, 0, 0, 0, 0, 0}},
                      StateCase {"stage", {0}, false, {0, 0, 0, 0, 0, 0, 0}},
                      StateCase {"bottom", {1}, false, {1, 1, 1, 1, 0, 0, 1}},
                      StateCase {"top", {3}, false, {1, 1, 1, 0, 1, 0, 1}},
                      StateCase {"two", {1, 2}, false, {1, 1, 1, 0, 0, 1, 1}},
                      StateCase {"with_stage", {0, 1, 2}, false, {1, 1, 1, 0, 0, 0, 0}},
                      StateCase {"path_anchor", {1, 2}, true, {1, 1, 1, 0, 0, 1, 0}},
                      StateCase {"path_other", {2, 1}, true, {1, 1, 1, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(Objects, StateIsRecomputedOnlyWhenStale)
{
    select({a});
    // This first query makes the selection work out its state, so the later one would return the
    // old answer if the layer move did not mark it stale.
    EXPECT_TRUE(doc.GetSelection().CanMoveForward());
    doc.MoveLayer(a, CDocAnimator::SendToFront);
    EXPECT_FALSE(doc.GetSelection().CanMoveForward()) << "a layer move marks the state stale";
    EXPECT_EQ(doc.GetSelection().GetTopLayerIndex(), 3);
}

struct AlignCase {
    const char* name;
    std::function<void(CObjectList&, CDocAnimator&)> op;
    QList<CRect> expected; // A, B, C afterwards; C is the anchor
};

class Alignment : public Objects, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(Alignment, MovesToTheAnchorAndUndoes)
{
    select({a, b, c});
    GetParam().op(doc.GetSelection(), doc);
    EXPECT_EQ((QList<CRect> {a->GetRect(), b->GetRect(), c->GetRect()}), GetParam().expected);
    // Three objects take part but a single task is recorded, so one Undo must bring back all the
    // rectangles together.
    ASSERT_EQ(doc.GetTaskList().GetDoneCount(), 1);
    EXPECT_EQ(doc.GetTaskList().GetUndoName(), StringTable::text(IDS_TASK_ALIGNMENT));
    doc.GetTaskList().Undo();
    EXPECT_EQ((QList<CRect> {a->GetRect(), b->GetRect(), c->GetRect()}),
              (QList<CRect> {CRect(10, 10, 50, 30), CRect(70, 40, 90, 100), CRect(100, 5, 160, 25)}));
}

// C, the anchor, keeps its rectangle except when centring, which shifts the whole group by one
// offset and so keeps the gaps. Offsets use integer division: in the vertical row 205 / 2 gives
// 102, and the half is dropped.
INSTANTIATE_TEST_SUITE_P(
    Layout, Alignment,
    ::testing::Values(
        AlignCase {"left", [](CObjectList& s, CDocAnimator& d) { s.AlignLeft(d); },
                   {CRect(100, 10, 140, 30), CRect(100, 40, 120, 100), CRect(100, 5, 160, 25)}},
        AlignCase {"right", [](CObjectList& s, CDocAnimator& d) { s.AlignRight(d); },
                   {CRect(120, 10, 160, 30), CRect(140, 40, 160, 100), CRect(100, 5, 160, 25)}},
        AlignCase {"top", [](CObjectList& s, CDocAnimator& d) { s.AlignTop(d); },
                   {CRect(10, 5, 50, 25), CRect(70, 5, 90, 65), CRect(100, 5, 160, 25)}},
        AlignCase {"bottom", [](CObjectList& s, CDocAnimator& d) { s.AlignBottom(d); },
                   {CRect(10, 5, 50, 25), CRect(70, -35, 90, 25), CRect(100, 5, 160, 25)}},
        AlignCase {"same_width", [](CObjectList& s, CDocAnimator& d) { s.MakeSameWidth(d); },
                   {CRect(10, 10, 70, 30), CRect(70, 40, 130, 100), CRect(100, 5, 160, 25)}},
        AlignCase {"same_size", [](CObjectList& s, CDocAnimator& d) { s.MakeSameSize(d); },
                   {CRect(10, 10, 70, 30), CRect(70, 40, 130, 60), CRect(100, 5, 160, 25)}},
        // Spanning x 10..160 on a stage 400 wide: (10 + 400 - 160) / 2 - 10 = 115.
        AlignCase {"center_horizontally", [](CObjectList& s, CDocAnimator& d) { s.CenterHorizontally(d, 400); },
                   {CRect(125, 10, 165, 30), CRect(185, 40, 205, 100), CRect(215, 5, 275, 25)}},
        // Spanning y 5..100 on a stage 300 high: (5 + 300 - 100) / 2 - 5 = 97.
        AlignCase {"center_vertically", [](CObjectList& s, CDocAnimator& d) { s.CenterVertically(d, 300); },
                   {CRect(10, 107, 50, 127), CRect(70, 137, 90, 197), CRect(100, 102, 160, 122)}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

TEST_F(Objects, CenterExampleAndMakeSameSkipsFixedSizeObjects)
{
    a->PlaceAt(CRect(10, 0, 50, 10));
    b->PlaceAt(CRect(70, 0, 90, 10));
    select({a, b});
    // The group spans x 10..90, so the offset is (10 + 400 - 90) / 2 - 10 = 150, which takes A
    // from 10 to 160 and B from 70 to 220.
    doc.GetSelection().CenterHorizontally(doc, 400);
    EXPECT_EQ(a->GetRect().left, 160);
    EXPECT_EQ(b->GetRect().left, 220);

    a->SetResizable(false);
    // C is the anchor and A cannot be resized, so nothing is left to change and the count stays at
    // the one task from centring.
    select({a, c});
    doc.GetSelection().MakeSameWidth(doc);
    EXPECT_EQ(a->GetRect(), CRect(160, 0, 200, 10)) << "a fixed-size object keeps its size";
    EXPECT_EQ(doc.GetTaskList().GetDoneCount(), 1) << "no object qualified, so no task";
}

TEST(ObjectStore, CreatesByClassWithGrowingIds)
{
    CAnimObjectStore store;
    struct Case {
        int classId;
        bool made;
        int icon;
    };
    int expectedId = 0;
    // Classes 9 and 0 cannot be created. The valid row after them shows that failures leave no
    // gap: its object gets id 5, straight after the 4 of the fifth row.
    for (const Case& c : {Case {1, true, 0}, Case {2, true, 1}, Case {3, true, 3}, Case {4, true, 2}, Case {5, true, 4},
                          Case {9, false, -1}, Case {0, false, -1}, Case {2, true, 1}}) {
        // The object is not adopted by the store here, so the test owns it and frees it at the end
        // of each round.
        std::unique_ptr<CAnimObject> o(store.CreateObjectInRange(c.classId, CRect(1, 2, 3, 4), nullptr, 5, 9));
        EXPECT_EQ(bool(o), c.made) << c.classId;
        EXPECT_EQ(ClassIdToImageIndex(c.classId), c.icon);
        if (!o)
            continue;
        EXPECT_EQ(o->GetId(), expectedId++);
        EXPECT_EQ(o->GetClassId(), c.classId);
        EXPECT_EQ(o->GetFirstFrame(), 5);
        EXPECT_EQ(o->GetLastFrame(), 9);
        if (c.classId == CAnimObject::ClassText) {
            EXPECT_EQ(o->GetRect(), CRect(1, 2, 3, 4));
        }
    }
    EXPECT_EQ(store.GetNextId(), 6) << "failed creations take no id";
    EXPECT_TRUE(IsPathClass(6));
    EXPECT_FALSE(IsPathClass(5));
}

TEST_F(Objects, HitTestFindsTheTopmostVisibleObject)
{
    // B now covers the whole of A, so the point (20, 20) lies in both and the layer order decides.
    b->PlaceAt(CRect(0, 0, 60, 60));
    EXPECT_EQ(doc.HitTestObject(CPoint(20, 20)), b);
    b->SetLastFrame(0);
    EXPECT_EQ(doc.HitTestObject(CPoint(20, 20)), a) << "an object outside its frames is not hit";
    // The right and bottom edges of a rectangle are exclusive, so this is the last point inside
    // the 400 by 300 stage.
    EXPECT_EQ(doc.HitTestObject(CPoint(399, 299)), doc.GetStage());
    CRect bounds;
    EXPECT_TRUE(doc.GetLayerList().GetBoundingRect(bounds));
    // The stage is left out, or the result would be 400 by 300. B still counts although it is
    // outside its frames: without it the bounds would be (10, 5, 160, 30).
    EXPECT_EQ(bounds, CRect(0, 0, 160, 60));
}

}
