/*
 * Checks what effects do to an object over the frames, how they are read from and written to text
 * records, and how tracks name them and keep their ranges apart. Most frame tests add an effect to
 * an object of a small document by applying a record, then ask the object for its level, angle,
 * rectangle, visibility or layer at a frame. Path tests work on the effect itself, which turns
 * drawn points or an ellipse into one position per frame. Expected values sit mainly at the first
 * and last frame and just outside them, where the rules differ.
 */
#include "AnimTestSupport.h"

#include "animation/CAnimText.h"
#include "animation/CEffectFade.h"
#include "animation/CEffectLayerChange.h"
#include "animation/CEffectPath.h"
#include "animation/CEffectRotate.h"
#include "animation/CEffectZoom.h"
#include "animation/CObjectList.h"
#include "animation/PropIds.h"
#include "animation/StringIds.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A 100-frame animation with the stage and three text objects A, B and C
// (frames 1..100, 100 x 50 at 10, 10), in this base order.
class AnimationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadAnimatorStrings();
        doc.GetTimeline().SetFrameCount(100);
        doc.SetLoading(true);
        // The stage, class 1, has to be added first: the accessors below count on it being at
        // index 0 of the base list.
        for (int classId : {1, 2, 2, 2}) {
            CAnimObject* o = doc.NewObject(classId, CRect(10, 10, 110, 60));
            o->SetFirstFrame(1);
            o->SetLastFrame(100);
            doc.AddObject(o);
        }
        a().SetName("A");
        b().SetName("B");
        c().SetName("C");
    }
    // These look in the base list because layer changes reorder the layer list from frame to
    // frame, where A would not stay at index 1.
    CAnimObject& a() { return *doc.GetBaseList().GetAt(1); }
    CAnimObject& b() { return *doc.GetBaseList().GetAt(2); }
    CAnimObject& c() { return *doc.GetBaseList().GetAt(3); }
    // A failed ASSERT here leaves only this helper, and the test that called it runs on without
    // the effect.
    void addEffect(CAnimObject& o, int type, const QString& text) { ASSERT_TRUE(ApplyRecord(o, type, text)); }

    CDocAnimator doc;
};

struct FrameCase {
    int type;
    const char* record;
    int frame;
    int expected;
};

// gtest finds this operator through the argument's type and prints the case with it when a check
// fails.
std::ostream& operator<<(std::ostream& os, const FrameCase& c)
{
    return os << c.type << " '" << c.record << "' at " << c.frame;
}

class FrameComputation : public AnimationFixture, public ::testing::WithParamInterface<FrameCase> {};

// The value an effect kind computes for the object at a frame: the fade
// level, the angle, the zoom percentage (the width of a 100-pixel object),
// the visibility, or the left edge along a path.
int valueAt(CAnimObject& o, int type, int frame)
{
    // Placing the object for the frame comes first because zoom and rotation start from the
    // rectangle it has. It also undoes the rectangle an earlier frame left behind.
    o.ApplyPathAtFrame(frame, true);
    switch (type) {
    case CEffect::TypeFade:
        return o.GetFadeLevelAtFrame(frame);
    case CEffect::TypeRotate:
        return o.ApplyRotateAtFrame(frame);
    case CEffect::TypeZoom:
        o.ApplyZoomAtFrame(frame);
        return o.GetRect().Width();
    case CEffect::TypeHide:
        return o.IsVisibleAtFrame(frame);
    default:
        return o.GetRect().left;
    }
}

TEST_P(FrameComputation, GivesTheValueOfTheFrame)
{
    const FrameCase& c = GetParam();
    addEffect(a(), c.type, QString::fromLatin1(c.record));
    EXPECT_EQ(valueAt(a(), c.type, c.frame), c.expected);
}

// Levels run from 0 to 20, and the first frame already counts as a step. Over frames 1..10 a fade
// in gives 20 * 1 / 10 = 2 at frame 1 and 20 at frame 10; a fade out gives 20 - 2 = 18 and then 0.
// Results are rounded: 20 / 30 becomes 1. Before a fade out the object has the full 20, and after
// it 0.
INSTANTIATE_TEST_SUITE_P(Fade, FrameComputation, ::testing::Values(
    FrameCase{1, "F 1 10 100 I", 1, 2}, FrameCase{1, "F 1 10 100 I", 5, 10}, FrameCase{1, "F 1 10 100 I", 10, 20},
    FrameCase{1, "F 1 10 100 I", 11, 20}, FrameCase{1, "F 1 10 100 O", 1, 18}, FrameCase{1, "F 1 10 100 O", 10, 0},
    FrameCase{1, "F 1 10 100 O", 11, 0}, FrameCase{1, "F 5 5 100 I", 5, 20}, FrameCase{1, "F 5 5 100 O", 5, 0},
    FrameCase{1, "F 5 5 100 O", 4, 20}, FrameCase{1, "F 1 30 100 I", 1, 1}, FrameCase{1, "F 1 3 100 x", 2, 7}));

// The angle moves in last - first steps, so 0 to 360 over frames 1..10 goes 360 / 9 = 40 per frame
// and ends at 360, given as 0. Fractions go up: 0.1 becomes 1 and 67.5 becomes 68. A one-frame
// effect shows the from-angle at its frame and the to-angle from the next one on.
INSTANTIATE_TEST_SUITE_P(Rotate, FrameComputation, ::testing::Values(
    FrameCase{4, "R 1 10 100 0 360", 1, 0}, FrameCase{4, "R 1 10 100 0 360", 2, 40},
    FrameCase{4, "R 1 10 100 0 360", 10, 0}, FrameCase{4, "R 1 10 100 0 360", 11, 0},
    FrameCase{4, "R 1 101 100 0 10", 2, 1}, FrameCase{4, "R 1 5 100 90 0", 2, 68},
    FrameCase{4, "R 1 5 100 90 10", 9, 10}, FrameCase{4, "R 3 3 100 0 45", 3, 0}, FrameCase{4, "R 3 3 100 0 45", 4, 45},
    FrameCase{4, "R 3 9 100 0 45", 2, 0}));

// Steps are counted as for rotation: 100 to 200 over frames 1..11 adds 100 / 10 = 10 per frame.
// Before the effect the object keeps its own size, so "Z 4 8 100 50 300" gives 100 at frame 2, not
// 50.
INSTANTIATE_TEST_SUITE_P(Zoom, FrameComputation, ::testing::Values(
    FrameCase{6, "Z 1 11 100 100 200", 1, 100}, FrameCase{6, "Z 1 11 100 100 200", 2, 110},
    FrameCase{6, "Z 1 11 100 100 200", 11, 200}, FrameCase{6, "Z 1 11 100 100 200", 12, 200},
    FrameCase{6, "Z 1 5 100 200 100", 3, 150}, FrameCase{6, "Z 4 4 100 100 300", 4, 100},
    FrameCase{6, "Z 4 4 100 100 300", 5, 300}, FrameCase{6, "Z 4 8 100 50 300", 2, 100}));

// Both ends of the range are hidden frames. Frames 0 and 101 give 0 for another reason: they lie
// outside the object's own frames 1..100.
INSTANTIATE_TEST_SUITE_P(Hide, FrameComputation, ::testing::Values(
    FrameCase{5, "H 5 9", 4, 1}, FrameCase{5, "H 5 9", 5, 0}, FrameCase{5, "H 5 9", 9, 0}, FrameCase{5, "H 5 9", 10, 1},
    FrameCase{5, "H 7 7", 7, 0}, FrameCase{5, "H 7 7", 0, 0}, FrameCase{5, "H 7 7", 101, 0}));

// A polyline drawn through 0,0 10,0 20,0 with the anchor at the object's
// size, so the positions are the drawn points, over frames 3..5.
INSTANTIATE_TEST_SUITE_P(Path, FrameComputation, ::testing::Values(
    FrameCase{7, "P 3 5 0,0 10,0 20,0 +3 100 50+0,0 10,0 20,0 +0", 2, 10},
    FrameCase{7, "P 3 5 0,0 10,0 20,0 +3 100 50+0,0 10,0 20,0 +0", 3, 0},
    FrameCase{7, "P 3 5 0,0 10,0 20,0 +3 100 50+0,0 10,0 20,0 +0", 4, 10},
    FrameCase{7, "P 3 5 0,0 10,0 20,0 +3 100 50+0,0 10,0 20,0 +0", 5, 20},
    FrameCase{7, "P 3 5 0,0 10,0 20,0 +3 100 50+0,0 10,0 20,0 +0", 6, 20},
    FrameCase{8, "P 4 4 7,0 +1 100 50+7,0 +1", 4, 7}));

// The base rectangle is 100 x 50 around 60,35. At 110 percent it is 110 x 55, from 60 - 55 = 5 to
// 115 across and from 7.5, rounded to 8, to 63 down. At 200 percent it is 200 x 100 around the
// same point.
TEST_F(AnimationFixture, ZoomGrowsAroundTheCentreAndRotationKeepsThePictureCentred)
{
    addEffect(a(), CEffect::TypeZoom, "Z 1 11 100 100 200");
    a().ApplyZoomAtFrame(2);
    EXPECT_EQ(a().GetRect(), CRect(5, 8, 115, 63));
    EXPECT_TRUE(a().IsZoomed());
    a().ApplyPathAtFrame(20, true);
    a().ApplyZoomAtFrame(20);
    EXPECT_EQ(a().GetRect(), CRect(-40, -15, 160, 85));

    addEffect(b(), CEffect::TypeRotate, "R 1 10 100 90 90");
    EXPECT_EQ(b().ApplyRotateAtFrame(1), 90);
    EXPECT_TRUE(b().IsRotated());
    // A 100 x 50 picture turned a quarter is 50 x 100, centred on the same point.
    EXPECT_EQ(b().GetRect(), CRect(35, -15, 85, 85));
    // The path call puts the base rectangle back, the rotation turns it, and the zoom, of which b
    // has none, must leave the turned rectangle alone.
    b().ApplyPathAtFrame(11, true);
    b().ApplyRotateAtFrame(11);
    b().ApplyZoomAtFrame(11);
    EXPECT_EQ(b().GetRect(), CRect(35, -15, 85, 85)) << "the to-angle stays after the effect";
}

TEST_F(AnimationFixture, WysiwygOffShowsTheObjectUnchanged)
{
    addEffect(a(), CEffect::TypeHide, "H 1 10");
    addEffect(a(), CEffect::TypeFade, "F 1 10 100 I");
    addEffect(a(), CEffect::TypeRotate, "R 1 10 100 0 360");
    addEffect(a(), CEffect::TypeZoom, "Z 1 10 100 100 200");
    // Frame 5 lies inside all four effects. With the mode on, A would be hidden, at fade level 10
    // and turned by 4 * 40 = 160 degrees.
    doc.GetTimeline().SetWysiwyg(false);
    EXPECT_TRUE(a().IsVisibleAtFrame(5));
    EXPECT_EQ(a().GetFadeLevelAtFrame(5), 20);
    EXPECT_EQ(a().ApplyRotateAtFrame(5), 0);
    a().ApplyZoomAtFrame(5);
    EXPECT_EQ(a().GetRect(), a().GetBaseRect());
}

// Base layers are A 1, B 2, C 3. Taking A out and putting it above C gives B 1, C 2, A 3 for
// frames 5..9, and frame 10 is back to the base order. The target "c" finds the object C, so its
// case does not matter.
TEST_F(AnimationFixture, LayerChangesPlaceTheObjectAboveItsTarget)
{
    addEffect(a(), CEffect::TypeLayerChange, "L 5 9 0 c");
    addEffect(b(), CEffect::TypeLayerChange, "L 20 20 0 nobody");
    EXPECT_EQ(a().GetLayerAtFrame(4), 1);
    EXPECT_EQ(a().GetLayerAtFrame(5), 3);
    EXPECT_EQ(c().GetLayerAtFrame(5), 2);
    EXPECT_EQ(a().GetLayerAtFrame(10), 1);
    EXPECT_EQ(b().GetLayerAtFrame(20), 3) << "an unknown target sends the object to the top";

    doc.GetTimeline().GoToFrame(7);
    EXPECT_EQ(doc.GetLayerList().IndexOf(&a()), 3);
    EXPECT_EQ(a().GetLayerIndex(), 3);
    EXPECT_EQ(doc.GetLayerList().GetAt(0)->GetClassId(), 1) << "the stage stays at the bottom";
    doc.GetTimeline().GoToFrame(1);
    EXPECT_EQ(doc.GetLayerList().IndexOf(&a()), 1);

    // The third number was read as 0 and is written as 3, the layer the effect gave A. The target
    // keeps the spelling it was read with.
    CPropRecord record;
    a().GetTracks().GetTrackAt(CEffect::TrackLayerChange).GetAt(0)->WriteRecord(record);
    EXPECT_EQ(record.GetValue(), QStringLiteral("L 5 9 3 c"));
}

struct RecordCase {
    int type;
    const char* text;
};

class EffectRecord : public ::testing::TestWithParam<RecordCase> {};

// Positions have to be kept as read, not worked out again: those of Path2, -3,4 and 5,-6, do not
// follow from its drawn points 1,1 and 2,2. The clone must write the same text too.
TEST_P(EffectRecord, ReadsAndWritesTheSameText)
{
    const CPropRecord in(GetParam().type, QString::fromLatin1(GetParam().text));
    std::unique_ptr<CEffect> effect(CEffect::Create(in.GetId()));
    ASSERT_TRUE(effect);
    ASSERT_TRUE(effect->ReadRecord(in));
    CPropRecord out;
    effect->WriteRecord(out);
    EXPECT_EQ(out, in);
    std::unique_ptr<CEffect> copy(effect->Clone());
    CPropRecord again;
    copy->WriteRecord(again);
    EXPECT_EQ(again, in);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EffectRecord, ::testing::Values(
    RecordCase{1, "Fade1 5 9 100 I"}, RecordCase{1, "Fade2 1 1 50 O"}, RecordCase{4, "Rotate1 2 8 100 -90 360"},
    RecordCase{5, "Hide1 4 6"}, RecordCase{6, "Zoom1 1 10 100 100 200"},
    RecordCase{7, "Path1 3 4 1,2 5,6 +2 0 0+1,2 5,6 +0"}, RecordCase{8, "Path2 1 2 -3,4 5,-6 +2 7 8+1,1 2,2 +1"},
    RecordCase{9, "Path3 1 5 100,50 50,100 0,50 50,50 100,50 +0 0 0+0,0 100,100 1 0"}));

TEST(EffectRecords, DefaultsAndReadRules)
{
    LoadAnimatorStrings();
    CPropRecord r;
    CEffectZoom zoom;
    zoom.SetName("Zoom1");
    zoom.SetEndFrame(10);
    zoom.WriteRecord(r);
    EXPECT_EQ(r.GetValue(), QStringLiteral("Zoom1 1 10 100 100 200"));

    CEffectFade fade;
    ASSERT_TRUE(fade.ReadRecord(CPropRecord(1, "F 1 2 100 O")));
    EXPECT_TRUE(fade.IsFadeOut());
    ASSERT_TRUE(fade.ReadRecord(CPropRecord(1, "F 1 2 100 I")));
    EXPECT_FALSE(fade.IsFadeOut());
    ASSERT_TRUE(fade.ReadRecord(CPropRecord(1, "F 1 2 100 i")));
    EXPECT_TRUE(fade.IsFadeOut()) << "only I is a fade in";

    // Refused texts change nothing.
    const std::pair<int, const char*> refused[] = {
        {1, "F 1 2 100"}, {1, "F 1 2 x I"}, {1, ""}, {2, "L 1 2 3"}, {4, "R 1 2 3 4"}, {5, "H 1"},
        {6, "Z 1 2 3 4 x"}, {1, "F 0 5 100 I"}, {1, "F 6 5 100 I"}, {5, "H 1 99999999"}, {7, "P 1 2 1,1 2,2"},
        {7, "P 5 4 +0 0 0++0"}, {3, "X 1 2"}};
    for (const auto& [id, text] : refused) {
        // No effect exists for id 3, so a fade stands in to be offered that record. The name shows
        // that nothing is stored before the whole text has been accepted.
        std::unique_ptr<CEffect> e(CEffect::Create(id == 3 ? 1 : id));
        e->SetName("Kept");
        EXPECT_FALSE(e->ReadRecord(CPropRecord(id, text))) << text;
        EXPECT_EQ(e->GetName(), QStringLiteral("Kept")) << text;
    }
    EXPECT_EQ(CEffect::Create(3), nullptr);
    EXPECT_FALSE(fade.ReadRecord(CPropRecord(4, "R 1 2 3 4 5"))) << "another kind's record";
}

TEST(EffectRecords, PathRecordsAreBoundedByTheirRangeAndTokens)
{
    CEffectPath path;
    // Frames 10..12 give three positions whatever the text carries; a drawn
    // count larger than the points there are takes the points there are.
    ASSERT_TRUE(path.ReadRecord(CPropRecord(8, "P 10 12 1,1 2,2 3,3 4,4 5,5 +50 1 2+7,7 8,8 +1")));
    EXPECT_EQ(path.GetTypeId(), 8);
    EXPECT_EQ(path.GetPositions(), (QList<CPoint>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(path.GetDrawnPoints(), (QList<CPoint>{{7, 7}, {8, 8}}));
    EXPECT_EQ(path.GetAnchorOffset(), CPoint(1, 2));
    EXPECT_TRUE(path.IsSmooth()) << "the smooth flag follows the points the text has";

    // The same object now reads a record of another path kind. A single position for frames 10..12
    // is repeated to fill all three, and the empty part between the plus signs means no drawn
    // points.
    ASSERT_TRUE(path.ReadRecord(CPropRecord(7, "P 10 12 4,4 +0 0 0++1")));
    EXPECT_EQ(path.GetPositions(), (QList<CPoint>{{4, 4}, {4, 4}, {4, 4}}));
    EXPECT_TRUE(path.GetDrawnPoints().isEmpty());
    EXPECT_TRUE(path.IsSmooth());
    ASSERT_TRUE(path.ReadRecord(CPropRecord(7, "P 1 1 +garbage")));
    EXPECT_EQ(path.GetDrawnPointCount(), 0);
}

// Positions are worked out again by SetDrawnPoints, SetEndFrame and SetEllipseRect, so the checks
// can follow them directly; after SetDirection the test calls Resample itself. Both ends of a
// polyline are kept: 0 to 100 over 11 frames makes 10 steps of 10.
TEST(PathResampling, GivesOnePositionPerFrame)
{
    CEffectPath polyline(CEffect::TypePolylinePath);
    polyline.SetStartFrame(1);
    polyline.SetEndFrame(3);
    polyline.SetDrawnPoints({{0, 0}, {5, 5}, {9, 0}});
    EXPECT_EQ(polyline.GetPositions(), (QList<CPoint>{{0, 0}, {5, 5}, {9, 0}}));

    polyline.SetAnchorOffset({2, 3});
    polyline.SetEndFrame(1);
    EXPECT_EQ(polyline.GetPositions(), (QList<CPoint>{{2, 3}})) << "one frame: the first point with anchor";

    polyline.SetAnchorOffset({0, 0});
    polyline.SetDrawnPoints({{0, 0}, {100, 0}});
    polyline.SetEndFrame(11);
    QList<CPoint> line;
    for (int x = 0; x <= 100; x += 10)
        line.append({x, 0});
    EXPECT_EQ(polyline.GetPositions(), line);

    polyline.SetDrawnPoints({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    polyline.SetEndFrame(3);
    ASSERT_EQ(polyline.GetPositionCount(), 3);
    EXPECT_EQ(polyline.GetPositions().first(), CPoint(0, 0));
    EXPECT_EQ(polyline.GetPositions().last(), CPoint(4, 0));

    polyline.SetDrawnPoints({});
    polyline.SetEndFrame(20);
    EXPECT_EQ(polyline.GetPositionCount(), 0) << "no drawn points, no positions";
    CPoint p(-1, -1);
    EXPECT_FALSE(polyline.GetPositionAt(5, p));

    // Angle 0 is the rightmost point, 100,50 for a centre at 50,50 and a radius of 50. In either
    // direction the path is back there on its last frame.
    CEffectPath ellipse(CEffect::TypeEllipsePath);
    ellipse.SetStartAngle(0);
    ellipse.SetEndFrame(5);
    ellipse.SetEllipseRect({0, 0}, {100, 100});
    EXPECT_EQ(ellipse.GetPositions(), (QList<CPoint>{{100, 50}, {50, 100}, {0, 50}, {50, 50}, {100, 50}}));
    ellipse.SetDirection(0);
    ellipse.Resample();
    EXPECT_EQ(ellipse.GetPositions(), (QList<CPoint>{{100, 50}, {0, 50}, {50, 100}, {75, 75}, {100, 50}}));
    ellipse.SetEndFrame(1);
    EXPECT_EQ(ellipse.GetPositions(), (QList<CPoint>{{100, 50}})) << "one frame never divides by zero";
}

// The object's centre, 60,35, is the top left corner of the ellipse's rectangle. Angles start at
// the right and grow through the bottom, as y points down, so the nearest point lies at 180 + 45 =
// 225.
TEST_F(AnimationFixture, EllipseStartAngleIsNearestTheObjectCentre)
{
    CEffectPath ellipse(CEffect::TypeEllipsePath);
    ellipse.SetOwner(&a()); // centre 60, 35
    ellipse.SetEllipseRect({60, 35}, {160, 135});
    EXPECT_EQ(ellipse.FindEllipseStartAngle(), 225);
}

// A new name takes the lowest free number, so removing Fade1 makes that name available again
// although Fade2 is still there. "fade3" does not block Fade3, because case counts. The track
// takes over the effects added to it.
TEST(EffectTrack, NamesAreUniqueAndCaseSensitive)
{
    LoadAnimatorStrings();
    CEffectTrackArray tracks;
    CEffectTrack& fades = *tracks.GetTrack(CEffect::TypeFade);
    QString name;
    ASSERT_TRUE(fades.GetUniqueName(name));
    EXPECT_EQ(name, QStringLiteral("Fade1"));
    for (const char* n : {"Fade1", "Fade2", "fade3"}) {
        auto* f = new CEffectFade;
        f->SetName(n);
        fades.AddEffect(f);
    }
    ASSERT_TRUE(fades.GetUniqueName(name));
    EXPECT_EQ(name, QStringLiteral("Fade3"));
    ASSERT_TRUE(fades.RemoveEffect("Fade1"));
    ASSERT_TRUE(fades.GetUniqueName(name));
    EXPECT_EQ(name, QStringLiteral("Fade1"));
    EXPECT_EQ(fades.FindEffect("FADE2"), nullptr);

    const std::pair<const char*, int> names[] = {{"Fade2", IDS_NAME_IN_USE}, {"", IDS_NAME_EMPTY}, {"   ", IDS_NAME_EMPTY},
                                                 {"bad name", IDS_EFFECT_NAME_INVALID}, {"Fine_2", 0}, {"FADE2", 0}};
    for (const auto& [n, expected] : names)
        EXPECT_EQ(fades.CheckEffectName(n), expected) << n;
    EXPECT_EQ(fades.CheckEffectName(QString(129, 'a')), IDS_NAME_TOO_LONG);

    EXPECT_EQ(CEffectTrack::GetNameBase("Zoom12"), QStringLiteral("Zoom"));
    EXPECT_EQ(CEffectTrack::GetNameBase("123"), QStringLiteral("123"));
    // Numbers stop at 999: with X1 to X999 all taken the search has to report failure. The base
    // passed in replaces the track's own.
    const QString base = "X";
    QString all;
    for (int i = 1; i <= 999; ++i) {
        auto* f = new CEffectFade;
        f->SetName(QStringLiteral("X%1").arg(i));
        fades.AddEffect(f);
    }
    EXPECT_FALSE(fades.GetUniqueName(all, &base));

    // GetTrack takes menu command ids as well as effect types, and gives null for an id that is
    // neither.
    EXPECT_EQ(tracks.GetTrack(34302), tracks.GetTrack(CEffect::TypeFreehandPath));
    EXPECT_EQ(tracks.GetTrack(34500), tracks.GetTrack(CEffect::TypeRotate));
    EXPECT_EQ(tracks.GetTrack(3), nullptr);
}

struct RangeCase {
    const char* name;
    int first;
    int last;
    int expected;
};

TEST_F(AnimationFixture, EffectRangesThatOverlapAreRefused)
{
    a().SetLastFrame(50);
    addEffect(a(), CEffect::TypeFade, "F1 10 20 100 I");
    CEffectFade probe;
    probe.SetOwner(&a());
    const RangeCase cases[] = {{"F2", 5, 9, 0},   {"F2", 5, 10, 5},  {"F2", 20, 25, 5}, {"F2", 21, 30, 0},
                               {"F2", 12, 14, 5}, {"F2", 1, 50, 5},  {"F1", 10, 20, 0}, {"F1", 5, 25, 0},
                               {"F2", 0, 5, 4},   {"F2", 45, 60, 4}, {"F2", 9, 8, 4}};
    for (const RangeCase& c : cases) {
        probe.SetName(c.name);
        EXPECT_EQ(doc.GetTimeline().CheckEffectRange(probe, c.first, c.last), c.expected)
            << c.name << " " << c.first << ".." << c.last;
    }
}

}
