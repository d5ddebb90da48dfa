/*
 * Runs an animation timeline inside a real in-memory document and checks frame moves, settings and
 * their text records, range checks and clamping, the search for free effect ranges, and the rows
 * listed for objects and effects. Most tests share a fixture with one text object and give it
 * effects by applying text records, so effects go through record reading before the timeline sees
 * them. A recording view collects update hints, and a recording message service keeps what was
 * shown and supplies answers that a test must queue before the call that asks.
 */
#include "DocTestSupport.h"

#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/CTimelineRow.h"
#include "animation/CEffect.h"
#include "animation/CEffectTrack.h"
#include "animation/DocStringIds.h"
#include "animation/PropIds.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// As a base class this runs before the fixture's members are constructed, so the strings are
// loaded before doc exists. A call in SetUp would come too late for that.
struct Loaded {
    Loaded() { LoadAnimatorStrings(); }
};

// A 100-frame animation with one text object spanning 1..20.
class Timeline : public ::testing::Test, private Loaded
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on with
        // o still null.
        ASSERT_TRUE(doc.NewAnimation("/anim", "Movie", 400, 300));
        doc.GetTimeline().SetFrameCount(100);
        o = doc.NewObject(CAnimObject::ClassText, CRect(0, 0, 10, 10));
        doc.AddObject(o);
        o->SetFirstFrame(1);
        o->SetLastFrame(20);
        // Registered last, so the hints sent while the object is being set up never reach the
        // view.
        doc.AddView(&view);
    }
    // The text holds the name, first frame and last frame, then two more fields. New effects go to
    // the end of the track, so the last entry is the one just made. The check is an EXPECT because
    // ASSERT macros cannot be used in a function that returns a value.
    CEffect* fade(const QString& text)
    {
        EXPECT_TRUE(ApplyRecord(*o, PropId::Fade, text));
        const CEffectTrack& t = o->GetTracks().GetTrackAt(CEffect::TrackFade);
        return t.GetAt(t.GetCount() - 1);
    }
    // Lists the fades in track order, which is the order of insertion and not of frames, so a
    // changed order shows up in comparisons too.
    QStringList fades() const
    {
        QStringList out;
        for (const CEffect* e : o->GetTracks().GetTrackAt(CEffect::TrackFade))
            out << QStringLiteral("%1 %2..%3").arg(e->GetName()).arg(e->GetStartFrame()).arg(e->GetEndFrame());
        return out;
    }
    CAnimationTimeline& timeline() { return doc.GetTimeline(); }

    // Declared before doc, so it is constructed first and destroyed last, and can record messages
    // during the document's whole life.
    RecordingMessageService messages;
    CDocAnimator doc;
    RecordingView view;
    CAnimObject* o = nullptr;
};

// Frames count from 1. Anything below 1 goes to the last frame and anything above the count goes
// to 1; the overshoot is not carried over, so -5 gives 100 and not 95.
TEST_F(Timeline, GoToFrameWrapsAndTellsTheViews)
{
    struct Case {
        int asked;
        int shown;
    };
    int previous = timeline().GetCurrentFrame();
    for (const Case c : {Case {0, 100}, Case {101, 1}, Case {-5, 100}, Case {42, 42}, Case {100, 100}}) {
        // Cleared for each jump, so the last hint and the count below belong to this jump alone.
        view.hints.clear();
        timeline().GoToFrame(c.asked);
        EXPECT_EQ(timeline().GetCurrentFrame(), c.shown) << c.asked;
        EXPECT_EQ(timeline().GetPreviousFrame(), previous);
        previous = c.shown;
        // The frame hint has to come after the object hints. With one object in the document, two
        // object hints mean it is announced more than once per jump.
        EXPECT_EQ(view.hints.last().hint, UpdateHint::FrameChanged);
        EXPECT_EQ(view.count(UpdateHint::ObjectChanged) >= 2, true) << "every object is redrawn";
    }
}

TEST_F(Timeline, SettingsRecordsAndDefaults)
{
    CAnimationTimeline::SetNewAnimationDefaults(30, 12);
    timeline().SetAppletText("Loading");
    // The event and the applet text are there to be wiped: SetDefaults must clear both, besides
    // taking the new count and rate.
    ASSERT_TRUE(timeline().AddEventFromRecord(CPropRecord(PropId::TimelineEvent, "5 3 1")));
    timeline().SetDefaults();
    EXPECT_EQ(timeline().GetFrameCount(), 30);
    EXPECT_EQ(timeline().GetFrameRate(), 12);
    EXPECT_EQ(timeline().GetAppletText(), QString());
    EXPECT_EQ(timeline().GetEvents().GetCount(), 0);
    EXPECT_TRUE(timeline().IsResting());
    // These defaults are static and would carry over into later tests of the same process. The
    // existing timeline is not touched, as the records below still give 30 and 12.
    CAnimationTimeline::SetNewAnimationDefaults(50, 10);

    CPropRecordArray records;
    timeline().GetPropRecords(records);
    EXPECT_EQ(RecordTexts(records),
              (QStringList {"121=30", "120=12", "127=1", "129=192,192,192", "130=", "131=0,0,0", "132=1"}));
    doc.SetModifiedFlag(false);
    // Bad values are corrected or passed over, not refused: a frame count of 0 becomes 1, and the
    // unknown id 999 does no harm. For the rate, 1000 / 2000 in whole numbers would be a period of
    // 0, which must come out as 1.
    timeline().SetPropRecords(MakeRecords({{121, "0"}, {120, "2000"}, {52, "4 3 9"}, {999, "x"}}));
    EXPECT_EQ(timeline().GetFrameCount(), 1);
    EXPECT_EQ(timeline().GetPeriod(), 1) << "a rate past 1000 still gives a period";
    EXPECT_EQ(timeline().GetEvents().GetCount(), 1);
    EXPECT_FALSE(doc.IsModified()) << "reading records does not mark";
    timeline().SetLoop(false);
    EXPECT_TRUE(doc.IsModified());
}

// The table has 216 colours, six levels per channel in steps of 51, and entry n is red + 6 * green
// + 36 * blue in levels. Entry 94 is 4 + 6 * 3 + 36 * 2, giving 204, 153, 102.
TEST_F(Timeline, ColorTableVariesTheFirstByteFastest)
{
    const auto& table = timeline().GetColorTable();
    auto entry = [&](int n) { return QList<int> {table[n * 3], table[n * 3 + 1], table[n * 3 + 2]}; };
    EXPECT_EQ(entry(0), (QList<int> {0, 0, 0}));
    EXPECT_EQ(entry(1), (QList<int> {51, 0, 0}));
    EXPECT_EQ(entry(6), (QList<int> {0, 51, 0}));
    EXPECT_EQ(entry(36), (QList<int> {0, 0, 51}));
    EXPECT_EQ(entry(36 * 2 + 6 * 3 + 4), (QList<int> {204, 153, 102}));
    EXPECT_EQ(entry(215), (QList<int> {255, 255, 255}));
}

// Result 0 means the range is allowed, 4 that it leaves the object's 1..20, and 5 that it meets
// another effect of the track. Fade1 does not collide with itself, so 1..8 passes; 1..11 passes
// because it stops just before Fade2, while 5..12 shares frame 12 with it.
TEST_F(Timeline, EffectRangeChecks)
{
    CEffect* f = fade("Fade1 1 8 100 I");
    fade("Fade2 12 20 100 I");
    struct Case {
        int first;
        int last;
        int expected;
    };
    for (const Case c : {Case {1, 8, 0}, Case {0, 5, 4}, Case {5, 101, 4}, Case {1, 21, 4}, Case {5, 12, 5},
                         Case {9, 11, 0}, Case {1, 11, 0}}) {
        EXPECT_EQ(timeline().CheckEffectRange(*f, c.first, c.last), c.expected) << c.first << ".." << c.last;
    }
    // For a bar the limits of the animation are tested before those of the object: starting before
    // frame 1 gives 1 and ending past frame 100 gives 2, where the effect check gave 4. An object
    // bar may move to 50..90 although its fades lie outside that.
    EXPECT_EQ(timeline().CheckBarRange(CTimelineEffectRow(f), 0, 4), 1);
    EXPECT_EQ(timeline().CheckBarRange(CTimelineEffectRow(f), 3, 101), 2);
    EXPECT_EQ(timeline().CheckBarRange(CTimelineEffectRow(f), 10, 12), 5);
    EXPECT_EQ(timeline().CheckBarRange(CTimelineObjectRow(o), 50, 90), 0);

    int low = 0;
    int high = 0;
    // Fade1 may reach from the object's first frame up to 11, the frame before Fade2 starts. An
    // object is bounded by the frame count alone.
    timeline().GetBarDragLimits(CTimelineEffectRow(f), low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 11);
    timeline().GetBarDragLimits(CTimelineObjectRow(o), low, high);
    EXPECT_EQ(high, 100);
    // A whole bar can be dragged if its limits are wider than the bar: 1..8 has room within 1..11,
    // and 1..20 within 1..100.
    EXPECT_TRUE(timeline().CanDragWholeBar(CTimelineEffectRow(f)));
    EXPECT_TRUE(timeline().CanDragWholeBar(CTimelineObjectRow(o)));
    o->SetLastFrame(100);
    EXPECT_FALSE(timeline().CanDragWholeBar(CTimelineObjectRow(o))) << "an object over every frame has nowhere to go";
}

TEST_F(Timeline, Clamping)
{
    // One input range goes through both clamps, with an expected range and return value for each;
    // true means nothing had to change. A reversed range such as 25..10 is not swapped: last stays
    // 10 and first falls back to 1.
    struct Case {
        int first;
        int last;
        int objFirst;
        int objLast;
        bool objectUnchanged;
        int frameFirst;
        int frameLast;
        bool framesUnchanged;
    };
    // Object range 1..20, frame count 100.
    for (const Case c : {Case {3, 9, 3, 9, true, 3, 9, true}, Case {0, 30, 1, 20, false, 1, 30, false},
                         Case {25, 10, 1, 10, false, 1, 10, false}, Case {15, 120, 15, 20, false, 15, 100, false}}) {
        int f = c.first;
        int l = c.last;
        EXPECT_EQ(CAnimationTimeline::ClampToObjectRange(f, l, *o), c.objectUnchanged);
        EXPECT_EQ(QList<int>({f, l}), QList<int>({c.objFirst, c.objLast})) << c.first << ".." << c.last;
        // The first clamp wrote its result into f and l, so the input has to be restored before
        // the second.
        f = c.first;
        l = c.last;
        EXPECT_EQ(timeline().ClampToFrameCount(f, l), c.framesUnchanged);
        EXPECT_EQ(QList<int>({f, l}), QList<int>({c.frameFirst, c.frameLast}));
    }
    int f = 0;
    int l = 0;
    // A new effect runs from the current frame to the object's last one, here 7..20. Frame 50 lies
    // outside the object, so the whole object range 1..20 is offered instead.
    timeline().GoToFrame(7);
    timeline().GetNewEffectRange(*o, f, l);
    EXPECT_EQ(QList<int>({f, l}), QList<int>({7, 20}));
    timeline().GoToFrame(50);
    timeline().GetNewEffectRange(*o, f, l);
    EXPECT_EQ(QList<int>({f, l}), QList<int>({1, 20}));
}

// The others are fade records put on the track first. First and last are what is asked for, and
// the result pair is what the search must leave in the same variables.
struct FreeCase {
    const char* name;
    QStringList others;
    int first;
    int last;
    bool found;
    int resultFirst;
    int resultLast;
};

// Timeline already derives from the framework's test class, so just the parameter interface is
// added; TestWithParam would bring in that base a second time.
class FreeRange : public Timeline, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeRange, Find)
{
    for (const QString& text : GetParam().others)
        fade(text);
    // Records are applied without an overlap check, so this goes onto frame 1 even where another
    // fade already covers it.
    CEffect* e = fade("New 1 1 100 I");
    int first = GetParam().first;
    int last = GetParam().last;
    // A failed search shows one message and leaves first and last as they were passed; a
    // successful one is silent.
    EXPECT_EQ(timeline().FindFreeEffectRange(*e, first, last, true), GetParam().found);
    EXPECT_EQ(QList<int>({first, last}), QList<int>({GetParam().resultFirst, GetParam().resultLast}));
    EXPECT_EQ(messages.shown.size(), GetParam().found ? 0 : 1);
    if (GetParam().found) {
        EXPECT_EQ(timeline().CheckEffectRange(*e, first, last), 0) << "the range found is free";
    }
}

// A range that is free is kept, cut to the object's end: 5..30 becomes 5..20. Otherwise it moves
// to a gap and is shortened if it must be: 3..7 needs five frames but gets 9..11, while 2..5 keeps
// its four frames as 4..7. With nested effects the taken span still runs to 15 after B ends at 8,
// so 1..5 moves to 16..20.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FreeRange,
    ::testing::Values(
        FreeCase {"alone", {}, 5, 30, true, 5, 20},
        FreeCase {"already_free", {"A 1 4 100 I"}, 6, 9, true, 6, 9},
        FreeCase {"gap_shorter_than_asked", {"A 1 8 100 I", "B 12 20 100 I"}, 3, 7, true, 9, 11},
        FreeCase {"gap_that_holds_it", {"A 1 3 100 I", "B 12 20 100 I"}, 2, 5, true, 4, 7},
        FreeCase {"last_frame_left", {"A 1 9 100 I"}, 1, 1, true, 10, 10},
        FreeCase {"no_slot", {"A 1 20 100 I"}, 3, 5, false, 3, 5},
        // An effect lying inside an earlier longer one must not open a gap
        // that runs backwards or reaches into the longer one.
        FreeCase {"nested_effects", {"A 1 15 100 I", "B 5 8 100 I"}, 1, 5, true, 16, 20}),
    [](const ::testing::TestParamInfo<FreeCase>& info) { return std::string(info.param.name); });

TEST_F(Timeline, FittingEffectsToAShorterObject)
{
    o->SetLastFrame(100);
    fade("Cut 5 95 100 I");
    fade("Gone 92 99 100 O");
    fade("Kept 20 30 100 I");
    doc.SetModifiedFlag(false);

    messages.answers << IDCANCEL;
    EXPECT_EQ(timeline().FitEffectsToObjectRange(*o, 10, 90), 2);
    EXPECT_EQ(fades(), (QStringList {"Cut 5..95", "Gone 92..99", "Kept 20..30"}));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, StringTable::text(IDS_EFFECTS_OUT_OF_RANGE));

    messages.answers << IDOK;
    EXPECT_EQ(timeline().FitEffectsToObjectRange(*o, 10, 90), 0);
    // Cut sticks out at both ends and is trimmed to 10..90. Gone starts after frame 90, so nothing
    // of it would be left and it is deleted. Kept already fits.
    EXPECT_EQ(fades(), (QStringList {"Cut 10..90", "Kept 20..30"}));
    EXPECT_EQ(messages.shown.size(), 2) << "asked once per call";
    CAnimTaskList& tasks = doc.GetTaskList();
    EXPECT_EQ(tasks.GetCount(), 2) << "one edit and one delete, recorded without running again";
    EXPECT_TRUE(doc.IsModified());
    tasks.Undo();
    tasks.Undo();
    // Undoing the delete puts Gone back at the end of the track and not at its old place, so the
    // order differs from the start though the ranges are the same.
    EXPECT_EQ(fades(), (QStringList {"Cut 5..95", "Kept 20..30", "Gone 92..99"}));

    // 11..110 is 100 frames long, like the object's 1..100, so it counts as a move and no question
    // is asked, although the effects as they stand would not fit it.
    EXPECT_EQ(timeline().FitEffectsToObjectRange(*o, 11, 110), 1) << "a move keeps the length: nothing to do";
    EXPECT_EQ(timeline().FitEffectsToObjectRange(*o, 1, 99), 1) << "everything fits";
}

// Both ends of 1..100 are accepted. The two refusals show one message each and the accepted values
// show none. Without the fixture, the strings and the recorder have to be set up here before the
// first check.
TEST(Smoothness, CheckedWithAMessage)
{
    LoadAnimatorStrings();
    RecordingMessageService messages;
    EXPECT_TRUE(CAnimationTimeline::CheckSmoothness(1));
    EXPECT_TRUE(CAnimationTimeline::CheckSmoothness(100));
    EXPECT_FALSE(CAnimationTimeline::CheckSmoothness(0));
    EXPECT_FALSE(CAnimationTimeline::CheckSmoothness(101));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, StringTable::text(IDS_INVALID_SMOOTHNESS));
}

}

TEST_F(Timeline, DragLimitsNeverCrossForEffectsAFileLeftOutOfPlace)
{
    CEffect* first = fade("Fade1 1 8 100 I");
    CEffect* second = fade("Fade2 12 20 100 I");
    // As a file may leave them: the second fade lies past its object's last
    // frame, and the first ends after that frame too.
    first->SetEndFrame(11);
    // Fade1 now ends at 11 and Fade2 starts at 12, both past the object's last frame 10, so that
    // frame cannot serve as the upper limit for either.
    o->SetLastFrame(10);
    for (CEffect* e : {first, second}) {
        int low = 0;
        int high = 0;
        timeline().GetBarDragLimits(CTimelineEffectRow(e), low, high);
        // The limits must take in the bar's present place, or a drag would begin outside its own
        // bounds.
        EXPECT_LE(low, e->GetStartFrame()) << e->GetName().toStdString();
        EXPECT_GE(high, e->GetEndFrame()) << e->GetName().toStdString();
        EXPECT_LE(low, high) << e->GetName().toStdString();
    }
}

TEST_F(Timeline, RowsListObjectsThenTheirEffectsTrackByTrack)
{
    // The effects are added as zoom, fade, hide but listed as fade, hide, zoom: rows follow the
    // order of the tracks and not that of creation.
    ApplyRecord(*o, PropId::Zoom, "Grow 2 4 5 100 200");
    fade("Fade1 1 8 100 I");
    ApplyRecord(*o, PropId::Hide, "Blink 9 9");
    CAnimObject* second = doc.NewObject(CAnimObject::ClassText, CRect(0, 0, 10, 10));
    doc.AddObject(second);
    // A star marks a row that is the last of its level: Grow closes the first object's effects and
    // the second object closes the objects.
    auto labels = [](const CTimelineRowArray& rows) {
        QStringList out;
        for (int i = 0; i < rows.GetSize(); ++i)
            out << rows.GetAt(i)->GetLabel() + (rows.GetAt(i)->IsLast() ? "*" : "");
        return out;
    };
    CTimelineRowArray rows;
    o->SetExpanded(true);
    second->SetExpanded(true);
    rows.Rebuild(doc.GetLayerList());
    EXPECT_EQ(labels(rows), (QStringList{o->GetName(), "Fade1", "Blink", "Grow*", second->GetName() + "*"}));
    // The parent is given as a row index; Blink in row 2 belongs to the object in row 0. The cast
    // holds because row 2 is an effect row.
    EXPECT_EQ(static_cast<const CTimelineEffectRow*>(rows.GetAt(2))->GetParentRow(), 0);

    // A path being drawn on top has no row; the row before it closes the list.
    second->SetExpanded(false);
    // Once removed, the object is the caller's to delete. The rows were built while it was in the
    // list, so they are not read again until the next Rebuild.
    doc.RemoveObject(second, false);
    delete second;
    CAnimObject* path = doc.NewEditPath(CAnimObject::ClassPolylinePath);
    ASSERT_TRUE(path);
    ASSERT_EQ(doc.GetLayerList().GetTail(), path);
    rows.Rebuild(doc.GetLayerList());
    EXPECT_EQ(labels(rows), (QStringList{o->GetName() + "*", "Fade1", "Blink", "Grow*"}));
    doc.DeleteEditPath();
}
