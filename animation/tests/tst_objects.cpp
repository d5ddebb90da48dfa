/*
 * Checks how animation objects and the timeline load from and save to lists of numbered text
 * records, and how effects, events, cells and user moves behave on top of that. The fixture
 * prepares a document with a folder and 50 frames, and make adds an object of a given class to it.
 * Tests then apply records through SetPropRecords or ApplyRecord and export them again, mostly
 * comparing the texts. Records take effect one after another, so their order is part of each
 * test's input.
 */
#include "AnimTestSupport.h"

#include "animation/CAnimAudio.h"
#include "animation/CAnimGraphic.h"
#include "animation/CAnimImageStrip.h"
#include "animation/CAnimStage.h"
#include "animation/CAnimText.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CEffect.h"
#include "animation/CObjectList.h"
#include "animation/PropIds.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class ObjectRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadAnimatorStrings();
        doc.SetFolder("/anim");
        // Last frames and effects are clipped to this count when records are read, so it must be
        // in place before a test applies any.
        doc.GetTimeline().SetFrameCount(50);
        doc.SetLoading(true);
    }
    // The document keeps the object, so the returned pointer must not be deleted.
    CAnimObject* make(int classId)
    {
        CAnimObject* o = doc.NewObject(classId, CRect(0, 0, 10, 10));
        doc.AddObject(o);
        return o;
    }
    // Applies the records to a fresh object of the class and exports again.
    QStringList roundTrip(int classId, const CPropRecordArray& in)
    {
        CAnimObject* o = make(classId);
        o->SetPropRecords(in);
        CPropRecordArray out;
        o->GetPropRecords(out);
        return RecordTexts(out);
    }
    CDocAnimator doc;
};

struct KindCase {
    int classId;
    QStringList records; // "id=value" in export order, "null" for left-out entries
};

class KindRoundTrip : public ObjectRecords, public ::testing::WithParamInterface<KindCase> {};

// Turns "116=Hello" into record 116 with the value "Hello". Apart from "null", each text needs an
// equals sign.
CPropRecordArray parse(const QStringList& texts)
{
    CPropRecordArray records;
    for (const QString& t : texts) {
        if (t == "null") {
            // An empty entry keeps its slot, so the records after it stay at their positions, and
            // reading must step over it.
            records.Add(nullptr);
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them.
        const int eq = int(t.indexOf('='));
        records.Add(t.left(eq).toInt(), t.mid(eq + 1));
    }
    return records;
}

TEST_P(KindRoundTrip, ExportsTheRecordsItRead)
{
    EXPECT_EQ(roundTrip(GetParam().classId, parse(GetParam().records)), GetParam().records);
}

// An optional record that does not apply leaves a null in its place, as with the stage rows that
// have no file. Empty text is different: "116=" is still written. Record 123 is written for 0 as
// well as for 1.
INSTANTIATE_TEST_SUITE_P(Kinds, KindRoundTrip, ::testing::Values(
    KindCase{1, {"103=640", "104=480", "106=back.gif", "117=1,2,3", "108=3"}},
    KindCase{1, {"103=400", "104=400", "null", "117=255,255,255", "null"}},
    KindCase{1, {"103=20", "104=30", "null", "117=0,0,0", "108=1"}},
    KindCase{2, {"124=Title", "125=3", "126=40", "100=5", "101=6", "103=70", "104=20", "116=Hello, world",
                 "115=-16,0,0,0,700,1,0,0,0,0,0,0,0,MS Sans Serif", "117=255,255,255", "118=10,20,30", "119=1"}},
    KindCase{2, {"124=Empty", "125=1", "126=50", "100=0", "101=0", "103=1", "104=1", "116=",
                 "115=-16,0,0,0,400,0,0,0,0,0,0,0,0,Face", "117=0,0,0", "118=0,0,0", "119=0"}},
    KindCase{3, {"124=Logo", "125=1", "126=50", "null", "null", "100=1", "101=2", "103=30", "104=40", "106=logo.gif", "108=4"}},
    KindCase{4, {"124=Strip", "125=2", "126=9", "100=1", "101=2", "103=30", "104=40", "106=s.gif", "111=8", "113=2",
                 "114=4", "112=0", "120=5"}},
    KindCase{5, {"124=Beep", "125=1", "126=10", "123=1", "100=7", "101=8", "103=40", "104=40", "106=beep.au"}},
    KindCase{5, {"124=Once", "125=1", "126=10", "123=0", "100=7", "101=8", "103=40", "104=40", "106=beep.au"}}));

TEST_F(ObjectRecords, GraphicWritesItsKeyColourOnlyWhenTransparentAndTiled)
{
    auto* g = static_cast<CAnimGraphic*>(make(3));
    ApplyRecord(*g, PropId::DrawStyle, "2");
    g->SetRotateFillColor(RGB(1, 2, 3));
    CPropRecordArray out;
    g->GetPropRecords(out);
    // The colour has been set, yet both slots stay null until the object is also transparent.
    EXPECT_EQ(out.GetAt(3), nullptr);
    EXPECT_EQ(out.GetAt(4), nullptr);
    g->SetTransparent(true);
    // The export replaces what the array held, so the same positions can be checked again after
    // the change.
    g->GetPropRecords(out);
    EXPECT_EQ(RecordTexts(out).mid(3, 2), QStringList({"117=1,2,3", "119=1"}));
    EXPECT_EQ(RecordTexts(out).last(), QStringLiteral("108=2"));
    // With no file name the path is empty, not just the folder.
    EXPECT_EQ(g->GetFilePath(), QString());
    // Of a full path only the file name is kept; it is then looked up in the graphics folder below
    // the document's own.
    ApplyRecord(*g, PropId::MediaFile, "c:\\old\\pic.gif");
    EXPECT_EQ(g->GetFilePath(), QStringLiteral("/anim/graphics/pic.gif"));
}

TEST_F(ObjectRecords, StageStylesAndIgnoredRecords)
{
    auto* stage = static_cast<CAnimStage*>(make(1));
    EXPECT_EQ(stage->GetName(), QStringLiteral("Stage"));
    // The value read is mapped, not stored as it is: 1 gives style 0, 3 gives 3, and both 2 and 4
    // give 1.
    for (const auto& [value, style] : {std::pair{"1", 0}, {"3", 3}, {"2", 1}, {"4", 1}}) {
        ApplyRecord(*stage, PropId::DrawStyle, value);
        EXPECT_EQ(stage->GetDrawStyle(), style) << value;
    }
    EXPECT_FALSE(ApplyRecord(*stage, PropId::DrawStyle, "x"));
    EXPECT_EQ(stage->GetDrawStyle(), 1);
    // The stage reports the fade record as accepted but keeps no effect, which the empty export
    // below shows.
    EXPECT_TRUE(ApplyRecord(*stage, PropId::Fade, "F 1 5 100 I"));
    CPropRecordArray effects;
    stage->GetEffectRecords(effects);
    EXPECT_EQ(effects.GetSize(), 0);

    auto* text = static_cast<CAnimText*>(make(2));
    CPropRecordArray before;
    text->GetPropRecords(before);
    // A text object has no cell count, so it refuses the record just as it does the unknown id
    // 999, and neither may alter its other values.
    EXPECT_FALSE(ApplyRecord(*text, PropId::CellCount, "7"));
    EXPECT_FALSE(ApplyRecord(*text, 999, "7"));
    CPropRecordArray after;
    text->GetPropRecords(after);
    EXPECT_EQ(RecordTexts(after), RecordTexts(before));
}

TEST_F(ObjectRecords, RectangleRecordsApplyInOrder)
{
    CAnimObject* o = make(2);
    // The object starts at 0..10. The width is applied first and puts the right edge at 0 + 50;
    // the left edge then moves alone to 20, leaving a width of 30.
    o->SetPropRecords(MakeRecords({{103, "50"}, {100, "20"}}));
    EXPECT_EQ(o->GetBaseRect(), CRect(20, 0, 50, 10)) << "the width was measured from the old left edge";
    // With the position first, the size is measured from the new edges: 20 + 50 = 70 and 30 + 60 =
    // 90. This is the order in which the export writes them.
    o->SetPropRecords(MakeRecords({{100, "20"}, {101, "30"}, {103, "50"}, {104, "60"}}));
    EXPECT_EQ(o->GetBaseRect(), CRect(20, 30, 70, 90));
    EXPECT_EQ(o->GetRect(), o->GetBaseRect());
}

TEST_F(ObjectRecords, EffectsAreClippedToTheFrameCountAndShiftWithTheRange)
{
    CAnimObject* o = make(2);
    o->SetFirstFrame(1);
    o->SetLastFrame(50);
    // Of the three fade records one survives: A is cut from 45..60 to 45..50, B starts after frame
    // 50 and is dropped, and "bad" cannot be read.
    o->SetPropRecords(MakeRecords({{1, "A 45 60 100 I"}, {1, "B 55 60 100 I"}, {5, "C 50 50"}, {1, "bad"}}));
    const CEffectTrack& fades = o->GetTracks().GetTrackAt(CEffect::TrackFade);
    ASSERT_EQ(fades.GetCount(), 1);
    EXPECT_EQ(fades.GetAt(0)->GetEndFrame(), 50);
    EXPECT_EQ(o->GetTracks().GetTrackAt(CEffect::TrackHide).GetCount(), 1) << "a one-frame effect on the last frame stays";

    o->SetPropRecords(MakeRecords({{126, "60"}}));
    EXPECT_EQ(o->GetLastFrame(), 50) << "the last frame is clipped";

    doc.GetTimeline().SetFrameCount(100);
    // The range goes from 1..50 to 11..60, which is still 50 frames long, so the effects move
    // along by 10 and the fade lands on 55..60.
    o->SetPropRecords(MakeRecords({{125, "11"}, {126, "60"}}));
    EXPECT_EQ(fades.GetAt(0)->GetStartFrame(), 55);
    EXPECT_EQ(fades.GetAt(0)->GetEndFrame(), 60);
    // Now 21..60 is 40 frames long, so this counts as a resize and not as a move.
    o->SetPropRecords(MakeRecords({{125, "21"}}));
    EXPECT_EQ(fades.GetAt(0)->GetStartFrame(), 55) << "a changed length does not move the effects";
}

TEST_F(ObjectRecords, CloneCopiesPropertiesAndEventsButNoEffects)
{
    CAnimObject* o = make(4);
    o->SetPropRecords(MakeRecords({{124, "Walker"}, {125, "2"}, {126, "30"}, {100, "5"}, {101, "6"}, {103, "20"},
                                   {104, "10"}, {111, "4"}, {50, "3 12"}, {6, "Z 2 5 100 100 200"}}));
    // The clone is not added to the document, so the test owns it.
    std::unique_ptr<CAnimObject> clone(o->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetClassId(), 4);
    EXPECT_NE(clone->GetId(), o->GetId());
    CPropRecordArray a, b;
    o->GetPropRecords(a);
    clone->GetPropRecords(b);
    // The name record is compared too: the clone is still called Walker, as cloning does not make
    // names unique.
    EXPECT_EQ(RecordTexts(b), RecordTexts(a));
    o->GetEventRecords(a);
    clone->GetEventRecords(b);
    EXPECT_EQ(RecordTexts(b), QStringList({"50=3 12"}));
    EXPECT_EQ(clone->GetEffectCount(), 0);
    EXPECT_EQ(o->GetEffectCount(), 1);
}

TEST_F(ObjectRecords, EffectAndEventRecordsOfAnObjectRoundTrip)
{
    // Supplies the object that the Layer1 record below refers to by the name Stage.
    make(1);
    CAnimObject* o = make(2);
    o->SetFirstFrame(1);
    o->SetLastFrame(50);
    // Listed in export order, which puts the path effect 7 first and the rest by rising id. Any
    // other order would fail the comparison even if every effect was read.
    const QStringList records = {"7=P 1 2 0,0 5,5 +2 0 0+10,10 15,15 +0", "1=Fade1 3 4 100 O", "2=Layer1 5 6 1 Stage",
                                 "4=Rotate1 1 9 100 0 90", "5=Hide1 9 9", "6=Zoom1 2 3 100 100 200"};
    o->SetPropRecords(parse(records));
    CPropRecordArray out;
    o->GetEffectRecords(out);
    EXPECT_EQ(RecordTexts(out), records);

    // The second record 50 cannot be read, and it must not wipe out the valid one before it.
    o->SetPropRecords(MakeRecords({{50, "4 http://x"}, {51, "3 7"}, {50, "9 nothing"}}));
    o->GetEventRecords(out);
    EXPECT_EQ(RecordTexts(out), QStringList({"50=4 http://x", "51=3 7"}));
}

TEST(ImageStrip, CellsAdvanceWithSpeedAndNeverDivideByZero)
{
    CAnimImageStrip strip(1);
    strip.SetFirstFrame(1);
    // Four cells at the default speed step once per frame at rate 10, so frame 5 wraps back to
    // cell 0.
    strip.SetLayout(4, 4, 1);
    QList<int> forward, backward, slow;
    for (int f = 1; f <= 5; ++f)
        forward << strip.GetCellIndexAt(f, 10);
    EXPECT_EQ(forward, (QList<int>{0, 1, 2, 3, 0}));
    // Half the frame rate means half a cell per frame, rounded down: frame 4 is 3 frames in, and 3
    // * 5 / 10 gives cell 1.
    strip.SetSpeed(5);
    for (int f = 1; f <= 5; ++f)
        slow << strip.GetCellIndexAt(f, 10);
    EXPECT_EQ(slow, (QList<int>{0, 0, 1, 1, 2}));
    strip.SetSpeed(10);
    // Direction 2 runs through the same steps from the last cell down.
    strip.SetDirection(2);
    for (int f = 1; f <= 5; ++f)
        backward << strip.GetCellIndexAt(f, 10);
    EXPECT_EQ(backward, (QList<int>{3, 2, 1, 0, 3}));

    // Zero counts, speed and rate, whether read or set, count as one.
    strip.SetPropRecords(MakeRecords({{111, "0"}, {113, "0"}, {114, "0"}, {120, "0"}, {112, "7"}}));
    EXPECT_EQ(strip.GetCellCount(), 1);
    EXPECT_EQ(strip.GetColumns(), 1);
    EXPECT_EQ(strip.GetSpeed(), 1);
    // 7 is not a known direction and falls back to 0.
    EXPECT_EQ(strip.GetDirection(), 0);
    EXPECT_TRUE(strip.IsLayoutChanged());
    strip.SetLayout(0, 0, 0);
    strip.SetSpeed(0);
    // With a single cell the index must be 0 whatever the frame, even at rate 0 or before the
    // first frame.
    EXPECT_EQ(strip.GetCellIndexAt(7, 0), 0);
    EXPECT_EQ(strip.GetCellIndexAt(-3, 10), 0);
    EXPECT_FALSE(strip.SetPropRecord(CPropRecord(111, "many")));
}

TEST(AnimationSettings, ExportSevenRecordsAndReadThemBack)
{
    LoadAnimatorStrings();
    CAnimationTimeline timeline;
    CPropRecordArray records;
    timeline.GetPropRecords(records);
    EXPECT_EQ(RecordTexts(records),
              QStringList({"121=50", "120=10", "127=1", "129=192,192,192", "130=", "131=0,0,0", "132=1"}));

    CAnimationTimeline other;
    // Colour parts are clamped to 0..255, so "300,-5,7" becomes 255,0,7. Two of the four 52
    // records are malformed and dropped, and the one starting with 3 is exported ahead of the one
    // starting with 7, although it was read later.
    other.SetPropRecords(MakeRecords({{121, "120"}, {120, "15"}, {127, "0"}, {129, "300,-5,7"}, {130, "Loading"},
                                      {131, "1,2,3"}, {132, "0"}, {52, "7 3 12"}, {52, "9 0 x"}, {52, "x 3 4"},
                                      {52, "3 4 http://a"}, {999, "1"}}));
    other.GetPropRecords(records);
    EXPECT_EQ(RecordTexts(records),
              QStringList({"121=120", "120=15", "127=0", "129=255,0,7", "130=Loading", "131=1,2,3", "132=0"}));
    other.GetEventRecords(records);
    EXPECT_EQ(RecordTexts(records), QStringList({"52=3 4 http://a", "52=7 3 12"}));

    // Zero and empty text both end up as 1, so neither the frame count nor the rate can become
    // zero.
    other.SetPropRecords(MakeRecords({{121, "0"}, {120, ""}}));
    EXPECT_EQ(other.GetFrameCount(), 1);
    EXPECT_EQ(other.GetFrameRate(), 1);
}

TEST_F(ObjectRecords, UserMovesRespectPathsSizeAndZoom)
{
    CAnimObject* o = make(2);
    o->SetFirstFrame(1);
    o->SetLastFrame(50);
    int hints = 0;
    doc.SetViewListener([&hints](int, CAnimObject*) { ++hints; });
    // Cleared after the setup calls, so the flag checked below can come only from the move.
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(o->SetRect(CRect(5, 5, 25, 15), true));
    EXPECT_EQ(o->GetBaseRect(), CRect(5, 5, 25, 15));
    EXPECT_TRUE(doc.IsModified());
    // One accepted move sends two hints to the listener.
    EXPECT_EQ(hints, 2);
    EXPECT_FALSE(o->SetRect(CRect(5, 5, 25, 15), true)) << "unchanged";

    o->SetResizable(false);
    // Asks for 80 by 80, but the object keeps its 20 by 10 and takes just the new corner.
    EXPECT_TRUE(o->SetRect(CRect(10, 10, 90, 90), true));
    EXPECT_EQ(o->GetBaseRect(), CRect(10, 10, 30, 20)) << "a fixed-size object only moves";

    ApplyRecord(*o, 7, "P 1 5 0,0 1,1 2,2 3,3 4,4 +0 0 0++0");
    EXPECT_FALSE(o->SetRect(CRect(0, 0, 20, 10), true)) << "held by its path";
    // Path edit mode lifts the hold, so the very same move that was refused now succeeds.
    doc.SetPathEditMode(true);
    EXPECT_TRUE(o->SetRect(CRect(0, 0, 20, 10), true));

    o->SetSelected(true);
    // The handles depend on both flags: selected and fixed in size gives the inside kind, selected
    // and resizable the outside kind, and an unselected object has none.
    EXPECT_EQ(o->GetTrackerHandles(), CAnimObject::HandlesInside);
    o->SetResizable(true);
    EXPECT_EQ(o->GetTrackerHandles(), CAnimObject::HandlesOutside);
    o->SetSelected(false);
    EXPECT_EQ(o->GetTrackerHandles(), CAnimObject::HandlesNone);
}

}
