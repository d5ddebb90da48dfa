/*
 * Drives the stage tracker with scripted mouse input and checks the rectangle, the status text and
 * the object moves that result. FakeView converts between view and stage points by a fixed shift
 * and logs the moves asked of it. A drag runs either in one go through Track, fed by the queue
 * that script() builds, or step by step through BeginTrack, TrackTo and EndTrack, so that the
 * state in between can be checked. In these drags tracker rectangles are in view pixels and object
 * rectangles in stage pixels, so the tests convert between them. The options are shared by the
 * whole process, and TrackerTest saves and restores them around its tests.
 */
#include "animation/AnimObjectOptions.h"
#include "animation/CAnimAudio.h"
#include "animation/CAnimPath.h"
#include "animation/CStageTracker.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using Event = CRectTracker::TrackEvent;

// A stage shown with its (0, 0) at view point `origin`.
class FakeView : public CStageTrackerView
{
public:
    // The two shifts differ and neither is zero, so a skipped conversion or swapped axes would
    // change the expected numbers.
    CPoint origin{3, 7};
    bool selectTool = true;
    bool pathEdit = false;
    int activePoint = 0;
    CAnimPath* editPath = nullptr;
    bool snap = false;
    CPoint grid{10, 10};
    QList<CAnimObject*> selection;
    struct Call {
        CAnimObject* object;
        CRect rect;
        bool byUser;
    };
    // Every SetObjectRect in the order it came. An empty list means that the tracker moved no
    // object through the view.
    QList<Call> calls;
    QString status;

    CPoint ViewToStage(const CPoint& p) const override { return CPoint(p.x - origin.x, p.y - origin.y); }
    CPoint StageToView(const CPoint& p) const override { return CPoint(p.x + origin.x, p.y + origin.y); }
    using CStageTrackerView::StageToView;
    using CStageTrackerView::ViewToStage;
    bool IsSelectToolCurrent() const override { return selectTool; }
    bool IsPathEditMode() const override { return pathEdit; }
    int GetActivePathPoint() const override { return activePoint; }
    CAnimPath* GetEditPath() const override { return editPath; }
    bool IsSnapActive() const override { return snap; }
    CPoint GetGridSpacing() const override { return grid; }
    QList<CAnimObject*> GetSelection() const override { return selection; }
    // Logs the call before passing it on, so a rectangle the object refuses is in the log too. The
    // result is the object's own answer.
    bool SetObjectRect(CAnimObject* object, const CRect& rect, bool byUser) override
    {
        calls.append({object, rect, byUser});
        return object->SetRect(rect, byUser);
    }
    void ShowPointInStatusBar(const CPoint& p) override { status = QStringLiteral("%1,%2").arg(p.x).arg(p.y); }
    // Width and height are printed as they come, so a rectangle inverted during a drag shows
    // negative sizes, as in "17,13 -10x-10".
    void ShowRectInStatusBar(const CRect& r) override
    {
        status = QStringLiteral("%1,%2 %3x%4").arg(r.left).arg(r.top).arg(r.Width()).arg(r.Height());
    }
};

// Feeds the drag: the moves, then a release at the last point, or a cancel.
CRectTracker::EventSource script(QList<CPoint> moves, bool cancel)
{
    // The returned function is copyable and its copies must eat from one queue, hence the shared
    // pointer. A list captured by value would be replayed from the start by each copy.
    auto queue = std::make_shared<QList<Event>>();
    for (const CPoint& p : moves)
        queue->append(Event{Event::Move, p});
    // The ending repeats the last move's point. With no moves at all it falls back to a default
    // point.
    queue->append(Event{cancel ? Event::Cancel : Event::Release, moves.isEmpty() ? CPoint() : moves.last()});
    // Once the queue is empty each further request gives Cancel, so a loop that asks for too many
    // events still ends.
    return [queue]() { return queue->isEmpty() ? Event{Event::Cancel, CPoint()} : queue->takeFirst(); };
}

class TrackerTest : public ::testing::Test
{
protected:
    // current() gives a reference that the tests write to directly. Without the copy put back in
    // TearDown, one test's drag mode would leak into the next.
    void SetUp() override { saved = AnimObjectOptions::current(); }
    void TearDown() override { AnimObjectOptions::current() = saved; }
    AnimObjectOptions saved;
};

// The expected code counts the corners clockwise from the top left as 0 to 3, then the edge
// middles clockwise from the top as 4 to 7. 8 is the inside and -1 a miss.
struct HitCase {
    int style;
    bool resizable;
    CRect rect;
    CPoint point;
    int hit;
};

class HitCodes : public TrackerTest, public ::testing::WithParamInterface<HitCase> {};

// The inside includes the left and top edges but not the right one: for kBox, (20, 20) gives 8
// while (80, 30) gives -1. With outside handles (17, 17) is still the top-left handle although it
// lies beyond the rectangle.
TEST_P(HitCodes, EveryHandleAndTheInside)
{
    CStageTracker tracker;
    tracker.m_nStyle = GetParam().style;
    tracker.m_rect = GetParam().rect;
    tracker.SetResizable(GetParam().resizable);
    EXPECT_EQ(tracker.HitTest(GetParam().point), GetParam().hit);
}

constexpr int kOut = CRectTracker::ResizeOutside;
constexpr int kIn = CRectTracker::ResizeInside;
// 60 wide and 40 high with its middle at (50, 40), which is where the edge handles of the table
// line up.
const CRect kBox(20, 20, 80, 60);

INSTANTIATE_TEST_SUITE_P(Handles, HitCodes, ::testing::Values(
    HitCase{kOut, true, kBox, {17, 17}, 0}, HitCase{kOut, true, kBox, {82, 17}, 1},
    HitCase{kOut, true, kBox, {82, 62}, 2}, HitCase{kOut, true, kBox, {17, 62}, 3},
    HitCase{kOut, true, kBox, {50, 17}, 4}, HitCase{kOut, true, kBox, {82, 40}, 5},
    HitCase{kOut, true, kBox, {50, 62}, 6}, HitCase{kOut, true, kBox, {17, 40}, 7},
    HitCase{kOut, true, kBox, {50, 40}, 8}, HitCase{kOut, true, kBox, {20, 20}, 8},
    HitCase{kOut, true, kBox, {80, 30}, -1}, HitCase{kOut, true, kBox, {100, 5}, -1},
    HitCase{kIn, true, kBox, {21, 21}, 0}, HitCase{kIn, true, kBox, {78, 58}, 2},
    HitCase{kIn, true, kBox, {50, 21}, 4}, HitCase{kIn, true, kBox, {50, 40}, 8},
    // Inverted rectangles are tested as they are shown.
    HitCase{kIn, true, CRect(80, 60, 20, 20), {21, 21}, 0},
    // Too short a side has no handle in its middle.
    HitCase{kOut, true, CRect(20, 20, 30, 30), {25, 17}, -1},
    HitCase{kOut, true, CRect(20, 20, 30, 30), {17, 17}, 0},
    // Without resizing there are no handles to hit, only the inside.
    HitCase{kOut, false, kBox, {17, 17}, -1}, HitCase{kIn, false, kBox, {21, 21}, 8},
    HitCase{0, true, kBox, {21, 21}, 8}));

// The press, the moves and the resulting rectangle are in view pixels, but the status text is in
// stage pixels. A move from (50, 40) to (60, 55) shifts kBox by (10, 15) to left 30 and top 35,
// and the status reads "27,28" after taking off (3, 7).
struct DragCase {
    const char* what;
    CPoint press;
    QList<CPoint> moves;
    bool cancel;
    bool allowInvert;
    bool snap;
    // What Track must return. An offset of 2 pixels stays in the dead zone and gives false, an
    // offset of 3 gives true.
    bool changed;
    CRect rect;
    const char* status;
};

class Drags : public TrackerTest, public ::testing::WithParamInterface<DragCase> {};

// Snapping goes through stage pixels and back. A move by (7, 4) takes the corner to view (27, 24),
// which is stage (24, 17); that snaps to (20, 20) and returns as view (23, 27), with the size
// still 60 by 40.
TEST_P(Drags, ResizeAndMoveWithAndWithoutConstraints)
{
    // With live dragging off only the tracker's own rectangle changes, so the view's log must stay
    // empty to the end.
    AnimObjectOptions::current().dragObjectOnMove = false;
    const DragCase& c = GetParam();
    FakeView view;
    view.snap = c.snap;
    CStageTracker tracker;
    tracker.m_nStyle = CRectTracker::ResizeOutside;
    tracker.m_rect = kBox;
    EXPECT_EQ(tracker.Track(&view, c.press, c.allowInvert, script(c.moves, c.cancel)), c.changed) << c.what;
    // A cancelled drag puts the old rectangle back. An inverted one is normalised only when it
    // ends, so its status still shows the negative size of the last move.
    EXPECT_EQ(tracker.m_rect, c.rect) << c.what;
    // A cancel does not clear the text: the cancelled case still reads "57,63" from its last move.
    // In the dead zone nothing is written at all.
    EXPECT_EQ(view.status, QString::fromUtf8(c.status)) << c.what;
    EXPECT_TRUE(view.calls.isEmpty()) << "nothing moves live";
}

// The view shows stage (0, 0) at (3, 7): snapping happens in stage pixels.
INSTANTIATE_TEST_SUITE_P(Table, Drags, ::testing::Values(
    DragCase{"move", {50, 40}, {{55, 45}, {60, 55}}, false, false, false, true, {30, 35, 90, 75}, "27,28"},
    DragCase{"bottom-right", {82, 62}, {{92, 72}}, false, false, false, true, {20, 20, 90, 70}, "17,13 70x50"},
    DragCase{"top-left", {17, 17}, {{7, 27}}, false, false, false, true, {10, 30, 80, 60}, "7,23 70x30"},
    DragCase{"top edge only", {50, 17}, {{60, 10}}, false, false, false, true, {20, 13, 80, 60}, "17,6 60x47"},
    DragCase{"inside the dead zone", {50, 40}, {{52, 42}, {48, 38}}, false, false, false, false, kBox, ""},
    DragCase{"just out of it", {50, 40}, {{53, 40}}, false, false, false, true, {23, 20, 83, 60}, "20,13"},
    DragCase{"cancelled", {50, 40}, {{90, 90}}, true, false, false, false, kBox, "57,63"},
    DragCase{"no inverting: stops at the minimum", {82, 62}, {{0, 0}}, false, false, false, true, {20, 20, 30, 30},
             "17,13 10x10"},
    DragCase{"inverting allowed, normalised at the end", {82, 62}, {{12, 12}}, false, true, false, true,
             {10, 10, 20, 20}, "17,13 -10x-10"},
    DragCase{"snapped move keeps the size", {50, 40}, {{57, 44}}, false, false, true, true, {23, 27, 83, 67}, "20,20"},
    DragCase{"snapped resize moves the dragged corner", {82, 62}, {{88, 65}}, false, false, true, true,
             {20, 20, 83, 67}, "17,13 63x47"}));

TEST(GridSnap, NearestMultipleWithHalvesAwayFromZero)
{
    const QList<std::pair<int, int>> cases = {{4, 0}, {5, 10}, {-5, -10}, {-4, 0}, {14, 10}, {15, 20}, {-15, -20}, {0, 0}};
    for (const auto& [c, snapped] : cases)
        EXPECT_EQ(SnapToGrid(c, 10), snapped) << c;
    // A spacing of zero or below returns the value unchanged, which also keeps the division by the
    // spacing out of play.
    EXPECT_EQ(SnapToGrid(7, 0), 7) << "no grid, no snapping";
    EXPECT_EQ(SnapToGrid(7, -4), 7);
    CRect r(14, 16, 47, 52);
    // For a move the left and top edges snap, each with its own spacing, and the size is kept.
    // Left 14 becomes 10 on the grid of 10, top 16 becomes 20 on the grid of 20, and the 33 by 36
    // size gives right 43 and bottom 56.
    SnapTrackerRectToGrid(r, CRectTracker::HitMiddle, CPoint(10, 20));
    EXPECT_EQ(r, CRect(10, 20, 43, 56));
}

class LiveDrag : public TrackerTest
{
protected:
    void SetUp() override
    {
        TrackerTest::SetUp();
        // Set after the base SetUp has saved the options, since the other order would save the
        // changed value and restore that.
        AnimObjectOptions::current().dragObjectOnMove = true;
        a.PlaceAt(CRect(10, 10, 50, 50));
        b.PlaceAt(CRect(100, 10, 140, 50));
    }
    CAnimAudio a{1};
    CAnimAudio b{2};
    FakeView view;
};

TEST_F(LiveDrag, EscapeAfterALiveMoveKeepsTheMoveAndReportsIt)
{
    view.selection = {&a};
    CStageTracker& tracker = a.GetTracker();
    // The tracker does not follow the object by itself here; its rectangle has to be loaded in
    // view pixels before each drag.
    tracker.m_rect = view.StageToView(a.GetRect());
    ASSERT_TRUE(tracker.BeginTrack(&view, CPoint(20, 20), false));
    tracker.TrackTo(CPoint(40, 20));
    tracker.TrackTo(CPoint(60, 20));
    EXPECT_FALSE(tracker.DrawTrackerRect()) << "the object itself follows the mouse";
    EXPECT_EQ(a.GetRect(), CRect(50, 10, 90, 50));
    // The argument true cancels the drag. The live moves have already reached the object, so they
    // stand and the result is true; the same call with live dragging off returns false.
    EXPECT_TRUE(tracker.EndTrack(true));
    EXPECT_EQ(view.ViewToStage(tracker.m_rect), CRect(50, 10, 90, 50));
    EXPECT_EQ(a.GetBaseRect(), CRect(50, 10, 90, 50));
    // One call for each of the two moves and none for the ending.
    ASSERT_EQ(view.calls.size(), 2);
    EXPECT_TRUE(view.calls.last().byUser);

    // A press and release within the dead zone changes nothing.
    view.calls.clear();
    tracker.m_rect = view.StageToView(a.GetRect());
    EXPECT_FALSE(tracker.Track(&view, CPoint(60, 20), false, script({{62, 22}}, false)));
    EXPECT_TRUE(view.calls.isEmpty());
}

TEST_F(LiveDrag, WithoutLiveDraggingOnlyTheOutlineMovesAndEscapeRestoresIt)
{
    AnimObjectOptions::current().dragObjectOnMove = false;
    view.selection = {&a};
    CStageTracker& tracker = a.GetTracker();
    const CRect start = view.StageToView(a.GetRect());
    tracker.m_rect = start;
    ASSERT_TRUE(tracker.BeginTrack(&view, CPoint(20, 20), false));
    tracker.TrackTo(CPoint(60, 20));
    EXPECT_TRUE(tracker.DrawTrackerRect());
    // The outline is shifted by the cursor's way from the press, 60 - 20 = 40 pixels to the right,
    // while m_rect goes back to the start on a cancel.
    EXPECT_EQ(tracker.GetTrackingOutline(), CRect(start.left + 40, start.top, start.right + 40, start.bottom));
    EXPECT_FALSE(tracker.EndTrack(true));
    EXPECT_EQ(tracker.m_rect, start);
    EXPECT_EQ(a.GetRect(), CRect(10, 10, 50, 50));
    EXPECT_TRUE(view.calls.isEmpty());
}

TEST_F(LiveDrag, SeveralObjectsMoveByTheOffsetAndAPathPointAlone)
{
    view.selection = {&a, &b};
    CStageTracker group;
    // The box around both objects. The drag moves it by (40, 35) - (30, 30) = (10, 5), and each
    // selected object gets that same offset instead of the box's rectangle.
    group.m_rect = view.StageToView(CRect(10, 10, 140, 50));
    EXPECT_TRUE(group.Track(&view, CPoint(30, 30), false, script({{35, 30}, {40, 35}}, false)));
    EXPECT_EQ(a.GetRect(), CRect(20, 15, 60, 55));
    EXPECT_EQ(b.GetRect(), CRect(110, 15, 150, 55));
    for (const FakeView::Call& c : view.calls)
        EXPECT_TRUE(c.byUser) << "outside path editing the moves are the user's";

    // During path editing a dragged point moves alone, to the cursor.
    CAnimPath path(9, CAnimObject::ClassPolylinePath);
    path.AddPoint(10, 10);
    path.AddPoint(60, 10);
    view.pathEdit = true;
    // The active point is the one added last, (60, 10), and m_rect is a small box around it.
    view.activePoint = 2;
    view.editPath = &path;
    view.selection = {&path, &a};
    view.calls.clear();
    CStageTracker point;
    point.m_rect = view.StageToView(CRect(55, 5, 65, 15));
    // The release at view (80, 40) is stage (77, 33), the point's new place. Neither the path nor
    // the selected audio object goes through SetObjectRect.
    EXPECT_TRUE(point.Track(&view, view.StageToView(CPoint(60, 10)), false, script({{80, 40}}, false)));
    EXPECT_EQ(path.GetPoints().last(), CPoint(77, 33));
    EXPECT_EQ(a.GetRect(), CRect(20, 15, 60, 55));
    EXPECT_TRUE(view.calls.isEmpty());
}

TEST_F(LiveDrag, RubberBandsHaveNoDeadZoneAndMoveNothing)
{
    view.selection = {&a};
    CStageTracker band;
    // The offset of (1, 2) is too small to start an ordinary drag, yet here it already makes a
    // rectangle.
    EXPECT_TRUE(band.TrackRubberBand(&view, CPoint(10, 10), true, script({{11, 12}}, false)));
    EXPECT_EQ(band.m_rect, CRect(10, 10, 11, 12));
    EXPECT_TRUE(view.calls.isEmpty()) << "the selected object stays where it is";
    EXPECT_EQ(a.GetRect(), CRect(10, 10, 50, 50));
    EXPECT_FALSE(band.TrackRubberBand(&view, CPoint(10, 10), true, script({{30, 30}}, true)));
}

TEST(ObjectTracker, FixedSizeObjectsShowHandlesButOfferNone)
{
    CAnimAudio audio(1);
    audio.PlaceAt(CRect(10, 10, 50, 50));
    audio.SetSelected(true);
    EXPECT_EQ(audio.GetTrackerHandles(), CAnimObject::HandlesInside);
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    audio.DrawTracker(painter, true, false);
    // Painting has to be finished before the pixels are read.
    painter.end();
    EXPECT_EQ(image.pixel(11, 11), 0xFF000000u) << "top-left handle";
    // Right and bottom are exclusive, so the last pixel of the object is 49 and (48, 48) lies
    // within the corner handle.
    EXPECT_EQ(image.pixel(48, 48), 0xFF000000u) << "bottom-right handle";
    EXPECT_EQ(image.pixel(30, 10), 0xFF000000u) << "the solid outline of an icon";
    EXPECT_EQ(image.pixel(30, 30), 0xFFFFFFFFu);

    CStageTracker& tracker = audio.GetTracker();
    tracker.m_nStyle |= CRectTracker::ResizeInside;
    tracker.m_rect = audio.GetRect();
    // The style asks for inside handles but the object's tracker offers none, so a point on a
    // drawn handle counts as the middle and starts a move, not a resize.
    EXPECT_EQ(tracker.GetHandleMask(), 0u);
    EXPECT_EQ(tracker.HitTest(CPoint(11, 11)), CRectTracker::HitMiddle);
}

TEST(ObjectTracker, OutlineWrittenDirectlyEqualsThePaintersOutline)
{
    // A plain picture takes the outline pixel by pixel, a clipped painter
    // draws it itself; rectangles inside, across every edge and outside.
    const QList<QRect> rects = {{5, 5, 10, 8},  {0, 0, 40, 30}, {-6, 3, 20, 10}, {30, 25, 25, 12},
                                {-50, -50, 10, 10}, {3, -4, 2, 9}, {10, 10, 2, 2}, {-3, -3, 46, 36}};
    for (const QRect& r : rects) {
        // Both runs draw the same outline; the clip only selects the way of drawing. It covers the
        // whole image even after the shift, so it cuts off no pixel itself.
        const auto draw = [&](bool clipped) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            // The shift makes the painter's transform count. The 40 by 30 rectangle at (0, 0) then
            // reaches (41, 32) and crosses the right and bottom edges of the image.
            painter.translate(1, 2);
            if (clipped)
                painter.setClipRect(-10, -10, 100, 100);
            CRectTracker tracker;
            tracker.m_rect = CRect::fromQRect(r);
            tracker.m_nStyle = CRectTracker::SolidLine;
            tracker.Draw(painter);
            painter.end();
            return image;
        };
        EXPECT_EQ(draw(false), draw(true)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}

}
