/*
 * Checks how an edit path keeps its points and rectangle, answers hit tests, draws itself, and
 * turns into an effect's positions and back. The fixture tests start from one horizontal line,
 * (10, 10) to (30, 10), in a document that is in path edit mode and reports its hints to a list.
 * Several of them change that line step by step, so later expectations rest on earlier calls. The
 * table tests build their own path, fill an effect from it, read the positions and load a second
 * path from the effect.
 */
#include "AnimTestSupport.h"

#include "animation/CAnimAudio.h"
#include "animation/CAnimObjectStore.h"
#include "animation/CAnimPath.h"
#include "animation/CEffect.h"
#include "animation/CEffectPath.h"
#include "animation/CStageTracker.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A view at twice the stage's size.
class ZoomedView : public CStageTrackerView
{
public:
    // Integer division drops the half, so seven view pixels become three stage pixels, as the
    // handle test expects.
    CPoint ViewToStage(const CPoint& p) const override { return CPoint(p.x / 2, p.y / 2); }
    CPoint StageToView(const CPoint& p) const override { return CPoint(p.x * 2, p.y * 2); }
    bool IsSelectToolCurrent() const override { return true; }
    bool IsPathEditMode() const override { return true; }
    int GetActivePathPoint() const override { return 0; }
    CAnimPath* GetEditPath() const override { return nullptr; }
    bool IsSnapActive() const override { return false; }
    CPoint GetGridSpacing() const override { return CPoint(10, 10); }
    QList<CAnimObject*> GetSelection() const override { return {}; }
    bool SetObjectRect(CAnimObject*, const CRect&, bool) override { return false; }
    void ShowPointInStatusBar(const CPoint&) override {}
    void ShowRectInStatusBar(const CRect&) override {}
};

class PathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // HitTestLine answers 0 outside path edit mode, so the line hits depend on this.
        doc.SetPathEditMode(true);
        doc.SetViewListener([this](int hint, CAnimObject*) { hints << hint; });
        line.SetDocument(&doc);
        line.AddPoint(10, 10);
        line.AddPoint(30, 10);
        // Adding points can set the flag and send hints, so both are reset for the tests to see
        // just their own changes.
        doc.SetModifiedFlag(false);
        hints.clear();
    }
    // Declared before the line, so it is destroyed after the path that was given its address.
    CDocAnimator doc;
    CAnimPath line{1, CAnimObject::ClassPolylinePath};
    QList<int> hints;
};

TEST_F(PathTest, PointsAreAppendedInsertedAndBoundTheRectangle)
{
    // The rectangle is the bounding box of the points grown by 5 on each side: x 10 to 30 and y 10
    // to 10 give (5, 5, 35, 15).
    EXPECT_EQ(line.GetRect(), CRect(5, 5, 35, 15));
    line.AddPoint(30, 10);
    EXPECT_EQ(line.GetPointCount(), 2) << "a repeat of the last point is not appended";
    // The refused repeat must not count as an edit.
    EXPECT_FALSE(doc.IsModified());
    line.AddPoint(30, 10, 1);
    EXPECT_EQ(line.GetPoints(), (QList<CPoint>{{10, 10}, {30, 10}, {30, 10}})) << "an inserted repeat is kept";
    // Index 1 puts the point before the one now there; its y of 40 pushes the bottom edge to 45.
    line.AddPoint(20, 40, 1);
    EXPECT_EQ(line.GetPoints().at(1), CPoint(20, 40));
    EXPECT_EQ(line.GetRect(), CRect(5, 5, 35, 45));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(hints.contains(HintRedrawObject));
    line.AddPoint(99, 99, 50);
    EXPECT_EQ(line.GetPoints().last(), CPoint(99, 99)) << "an index past the end appends";
    line.ReversePoints();
    EXPECT_EQ(line.GetPoints().first(), CPoint(99, 99));
    EXPECT_EQ(line.GetPoints().last(), CPoint(10, 10));
}

// The result is the index at which a new point would split the segment that was hit. The first
// segment gives 1, which leaves 0 to mean a miss.
TEST_F(PathTest, LineHitsGiveTheInsertIndex)
{
    line.AddPoint(30, 40);
    line.AddPoint(30, 40, 2); // a zero-length segment between points 2 and 3
    line.AddPoint(60, 10);    // a segment up and to the right
    // The points are now (10,10), (30,10), (30,40), (30,40), (60,10). On the flat segment four
    // pixels off is a hit and seven is a miss. (45,25) lies on the slanted segment and (47,27) is
    // about 2.8 from it. The zero-length segment must not claim these hits, which give 4.
    const QList<std::pair<CPoint, int>> cases = {
        {{20, 6}, 1}, {{20, 14}, 1}, {{20, 10}, 1}, {{20, 17}, 0}, {{20, 2}, 0},
        {{30, 25}, 2}, {{26, 25}, 2}, {{45, 25}, 4}, {{47, 27}, 4}, {{0, 0}, 0}};
    for (const auto& [point, index] : cases)
        EXPECT_EQ(line.HitTestLine(point), index) << point.x << "," << point.y;
    doc.SetPathEditMode(false);
    EXPECT_EQ(line.HitTestLine(CPoint(20, 10)), 0) << "only while a path is edited";

    // One point makes no segment, so even its own position is not a line hit.
    CAnimPath single(2, CAnimObject::ClassFreehandPath);
    single.AddPoint(5, 5);
    EXPECT_EQ(single.HitTestLine(CPoint(5, 5)), 0);
    CAnimPath none(3, CAnimObject::ClassFreehandPath);
    EXPECT_EQ(none.HitTestLine(CPoint(0, 0)), 0);
    EXPECT_EQ(none.GetHandleCount(), 0);
    EXPECT_EQ(none.HitTest(CPoint(0, 0), nullptr), 0);
}

TEST_F(PathTest, HandlesReachSevenViewPixels)
{
    EXPECT_EQ(line.GetHandleCount(), 2);
    // Without a view the reach about (30, 10) is seven stage pixels, far edges left out: x 23 to
    // 36 and y 3 to 16.
    EXPECT_EQ(line.HitTest(CPoint(36, 16), nullptr), 2);
    EXPECT_EQ(line.HitTest(CPoint(37, 10), nullptr), 0) << "right edge exclusive";
    EXPECT_EQ(line.HitTest(CPoint(3, 3), nullptr), 1) << "left and top inclusive";
    const ZoomedView zoomed;
    // In this view the reach about x 30 is 27 to 32.
    EXPECT_EQ(line.HitTest(CPoint(32, 10), &zoomed), 2);
    EXPECT_EQ(line.HitTest(CPoint(33, 10), &zoomed), 0) << "seven view pixels are three stage pixels here";
    // With the last argument false, even a position exactly on the point gives 0.
    EXPECT_EQ(line.HitTest(CPoint(30, 10), nullptr, false), 0);

    CAnimPath ellipse(4, CAnimObject::ClassEllipsePath);
    ellipse.SetRect(CRect(10, 20, 50, 61), true);
    QList<CPoint> handles;
    // Handles count from 1, since a hit test returns 0 for no handle. They run clockwise from the
    // top-left corner, and the middle of 20 and 61 is rounded down to 40.
    for (int i = 1; i <= ellipse.GetHandleCount(); ++i)
        handles << ellipse.GetHandle(i);
    EXPECT_EQ(handles, (QList<CPoint>{{10, 20}, {30, 20}, {50, 20}, {50, 40}, {50, 61}, {30, 61}, {10, 61}, {10, 40}}));
    EXPECT_EQ(ellipse.HitTest(CPoint(52, 62), nullptr), 5);
}

TEST_F(PathTest, MovingAndDeletingPointsKeepsTheRectangleAndTwoPoints)
{
    EXPECT_FALSE(line.MoveHandle(2, 30, 10));
    EXPECT_FALSE(line.IsChanged()) << "a point already there changes nothing";
    EXPECT_TRUE(line.MoveHandle(2, 50, 30));
    EXPECT_TRUE(line.IsChanged());
    EXPECT_EQ(line.GetRect(), CRect(5, 5, 55, 35));
    EXPECT_TRUE(doc.IsModified());
    // A handle number past the last point is refused, not taken as the last one.
    EXPECT_FALSE(line.MoveHandle(7, 1, 1));

    int beeps = 0;
    // The handler belongs to the class, not to one path, and refers to a local counter. It has to
    // be removed before the test ends, or a later beep would write to a variable that is gone.
    CAnimPath::SetBeepHandler([&beeps] { ++beeps; });
    EXPECT_FALSE(line.DeleteHandle(1));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(line.GetPointCount(), 2);
    // A third point makes one removable. It stretches the rectangle to (5, 5, 205, 205) until it
    // is deleted; then two are left and the next delete beeps again.
    line.AddPoint(200, 200);
    EXPECT_TRUE(line.DeleteHandle(3));
    EXPECT_EQ(line.GetRect(), CRect(5, 5, 55, 35)) << "the rectangle shrinks back to the points left";
    EXPECT_FALSE(line.DeleteHandle(0));
    EXPECT_EQ(beeps, 2);
    CAnimPath::SetBeepHandler(nullptr);
}

TEST_F(PathTest, MovingTheRectangleMovesThePoints)
{
    // The result tells whether anything moved, and this is the rectangle the line already has.
    EXPECT_FALSE(line.SetRect(CRect(5, 5, 35, 15), true));
    // The rectangle moves by (10, 20), and so does each point.
    EXPECT_TRUE(line.SetRect(CRect(15, 25, 45, 35), true));
    EXPECT_EQ(line.GetPoints(), (QList<CPoint>{{20, 30}, {40, 30}}));
    EXPECT_EQ(line.GetRect(), CRect(15, 25, 45, 35));
    EXPECT_TRUE(line.SetRect(CRect(0, 0, 300, 300), true));
    EXPECT_EQ(line.GetRect(), CRect(0, 0, 30, 10)) << "a line of points is moved, not stretched";

    CAnimPath ellipse(4, CAnimObject::ClassEllipsePath);
    ellipse.SetRect(CRect(10, 10, 11, 11), true);
    // Handle 5 is the bottom-right corner, so the top-left stays at (10, 10) during both drags.
    EXPECT_TRUE(ellipse.MoveHandle(5, 60, 40));
    EXPECT_EQ(ellipse.GetRect(), CRect(10, 10, 60, 40));
    EXPECT_TRUE(ellipse.MoveHandle(5, 0, 0));
    EXPECT_EQ(ellipse.GetRect(), CRect(10, 10, 0, 0)) << "dragged past the other corner it is inverted";
}

TEST_F(PathTest, TheLineAndTheHandlesShowOnAnyBackground)
{
    QImage image(60, 60, QImage::Format_RGB32);
    // The two mid greys are the hard cases: inverting 128 gives 127, which nobody could see. Black
    // and white are both 127 or 128 away from them, so only nearly pure black or white passes the
    // limit.
    for (const QColor background : {QColor(128, 128, 128), QColor(127, 127, 127), QColor(Qt::black), QColor(Qt::white)}) {
        image.fill(background);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&image);
            line.Draw(p, false, false);
        }
        // Along the line between the handles, pixels stand out from the
        // background by at least half the range, a few every six.
        int contrasting = 0;
        // The handles at x 10 and 30 reach three pixels with their frames, so 14 to 26 holds
        // nothing but the line.
        for (int x = 14; x <= 26; ++x)
            contrasting += qAbs(qGray(image.pixel(x, 10)) - qGray(background.rgb())) >= 127;
        EXPECT_GE(contrasting, 5) << background.name().toStdString();
        EXPECT_EQ(image.pixel(20, 12), background.rgb()) << "beside the line";
    }
    image.fill(QColor(128, 128, 128));
    {
        QPainter p(&image);
        line.Draw(p, false, false);
    }
    EXPECT_EQ(image.pixel(8, 8), 0xFF000000u) << "the corner of the first point's handle";
    EXPECT_EQ(image.pixel(7, 7), 0xFFFFFFFFu) << "its white frame";
    EXPECT_EQ(image.pixel(6, 6), qRgb(128, 128, 128));

    // An inverted ellipse is drawn in its normalised rectangle.
    CAnimPath ellipse(4, CAnimObject::ClassEllipsePath);
    // The corners are given backwards; sorted, they are (10, 30, 50, 50).
    ellipse.SetRect(CRect(50, 50, 10, 30), true);
    image.fill(QColor(128, 128, 128));
    {
        QPainter p(&image);
        ellipse.Draw(p, false, false);
    }
    const auto drawnIn = [&image](int x0, int x1, int y) {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += image.pixel(x, y) != qRgb(128, 128, 128);
        return n;
    };
    // Away from the handles' patches (two pixels about each handle).
    EXPECT_GT(drawnIn(23, 27, 30), 0) << "the top of the ellipse";
    // The top handles with their frames reach up to row 27, so row 26 must be untouched.
    EXPECT_EQ(drawnIn(0, 59, 26), 0) << "nothing above it (nor its handles)";
    EXPECT_EQ(drawnIn(20, 40, 40), 0) << "its inside is not filled";
    // Row 35 passes between the handles at y 30 and y 40, and the outline crosses it near x 12.7.
    EXPECT_GT(drawnIn(9, 16, 35), 0) << "its left side";

    CAnimPath empty(5, CAnimObject::ClassFreehandPath);
    image.fill(Qt::white);
    // The copy shares its pixels with the image only until something is painted, so it keeps the
    // white state.
    const QImage blank = image;
    {
        QPainter p(&image);
        empty.Draw(p, false, false);
    }
    EXPECT_EQ(image, blank);
}

struct EffectCase {
    const char* what;
    int classId;
    QList<CPoint> points; // drawn points, or the ellipse's two corners
    // Both ends count: 3 to 5 is three frames and needs three positions.
    int first, last;
    QList<CPoint> positions;
};

class PathToEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(PathToEffect, PathsBecomeOnePositionPerFrame)
{
    const EffectCase& c = GetParam();
    CAnimAudio follower(7); // 40 x 40
    follower.PlaceAt(CRect(0, 0, 40, 40));
    CAnimPath path(1, c.classId);
    if (path.IsEllipse()) {
        path.SetRect(CRect(c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y), true);
    } else {
        // The explicit index asks for an insert, because a plain append drops a repeat and the
        // zero-length case needs its second (7, 9).
        for (const CPoint& p : c.points)
            path.AddPoint(p.x, p.y, path.GetPointCount() > 0 ? path.GetPointCount() : 0);
    }
    // The follower's bottom-right corner is on the path: its top-left is the point.
    path.SetLinkOffset(CPoint(40, 40));
    CEffectPath effect;
    effect.SetOwner(&follower);
    effect.SetStartAngle(0);
    effect.SetStartFrame(c.first);
    path.FillEffect(effect);
    // The last frame is set after the path has filled the effect, and the positions read below
    // have to cover the whole range.
    effect.SetEndFrame(c.last);
    EXPECT_EQ(effect.GetTypeId(), path.GetEffectType()) << c.what;
    EXPECT_EQ(effect.GetPositions(), c.positions) << c.what;

    // Editing it again gives back the same path.
    CAnimPath again(2, c.classId);
    // The second path knows only its class and the effect, so points, offset and rectangle must
    // all be recoverable from the effect.
    again.LoadFromEffect(effect);
    EXPECT_EQ(again.GetPoints(), path.GetPoints()) << c.what;
    EXPECT_EQ(again.GetLinkOffset(), CPoint(40, 40)) << c.what;
    if (path.IsEllipse()) {
        // An ellipse comes back with sorted corners: (40, 40, 0, 0) returns as (0, 0, 40, 40).
        CRect r = path.GetRect();
        r.NormalizeRect();
        EXPECT_EQ(again.GetRect(), r) << c.what;
    }
}

// A path without length holds the follower in place for each of frames 1 to 5.
const QList<CPoint> kFive(5, CPoint(7, 9));

// No points give no positions, while a single point is repeated for the whole range. When first
// and last are both 4 there is room for one position, and the path's first point takes it.
INSTANTIATE_TEST_SUITE_P(Kinds, PathToEffect, ::testing::Values(
    EffectCase{"polyline, a point per frame", CAnimObject::ClassPolylinePath, {{0, 0}, {10, 0}, {20, 0}}, 3, 5,
               {{0, 0}, {10, 0}, {20, 0}}},
    EffectCase{"freehand without points", CAnimObject::ClassFreehandPath, {}, 1, 5, {}},
    EffectCase{"one point", CAnimObject::ClassFreehandPath, {{7, 9}}, 1, 5, kFive},
    EffectCase{"zero length", CAnimObject::ClassPolylinePath, {{7, 9}, {7, 9}}, 1, 5, kFive},
    EffectCase{"one frame", CAnimObject::ClassFreehandPath, {{7, 9}, {50, 50}}, 4, 4, {{7, 9}}},
    EffectCase{"ellipse of no size", CAnimObject::ClassEllipsePath, {{7, 9}, {7, 9}}, 1, 5, kFive},
    // Samples at 0, 90 and 180 degrees, closed at 0 degrees, then one more
    // position halfway between the last two.
    EffectCase{"inverted ellipse, four quarters", CAnimObject::ClassEllipsePath, {{40, 40}, {0, 0}}, 1, 5,
               {{40, 20}, {20, 40}, {0, 20}, {20, 20}, {40, 20}}}));

TEST(PathObject, HasNoRecordsAndIsNeverCopied)
{
    CAnimPath path(1, CAnimObject::ClassEllipsePath);
    // The type name is Freehand even for an ellipse; the kind tells which path it is.
    EXPECT_STREQ(path.GetTypeName(), "Freehand");
    EXPECT_EQ(path.GetKind(), CAnimPath::KindEllipse);
    // Code that clones objects has to allow for null here.
    EXPECT_EQ(path.Clone(), nullptr);
    EXPECT_TRUE(path.IsVisibleAtFrame(-5));
    EXPECT_FALSE(path.EditProperties(0, true));
    CPropRecordArray records;
    path.GetPropRecords(records);
    EXPECT_EQ(records.GetSize(), 0);
    path.GetEventRecords(records);
    EXPECT_EQ(records.GetSize(), 0);
    EXPECT_EQ(CAnimPath::ClassForEffectType(CEffect::TypePolylinePath), CAnimObject::ClassPolylinePath);
    EXPECT_EQ(CAnimPath::ClassForEffectType(CEffect::TypeFreehandPath), CAnimObject::ClassFreehandPath);
    EXPECT_EQ(CAnimPath::ClassForEffectType(CEffect::TypeEllipsePath), CAnimObject::ClassEllipsePath);
    // A type that is not a path maps to 0, which is no class.
    EXPECT_EQ(CAnimPath::ClassForEffectType(CEffect::TypeFade), 0);
    EXPECT_EQ(path.GetMinimumStep(), 15);
}

}

TEST(PathStore, EditPathsAreMadeForEachPathClassOnly)
{
    CAnimObjectStore store;
    for (int classId : {int(CAnimObject::ClassFreehandPath), int(CAnimObject::ClassEllipsePath),
                        int(CAnimObject::ClassPolylinePath)}) {
        // The unique_ptr takes over the bare pointer at once, so a failed assertion does not leak
        // the object.
        std::unique_ptr<CAnimObject> object(store.CreateObject(classId, CRect(), nullptr));
        ASSERT_NE(object, nullptr) << classId;
        EXPECT_NE(dynamic_cast<CAnimPath*>(object.get()), nullptr) << classId;
        EXPECT_EQ(object->GetClassId(), classId);
    }
    // An id without a class gives null, not some default object.
    EXPECT_EQ(store.CreateObject(9, CRect(), nullptr), nullptr);
}
