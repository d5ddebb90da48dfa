/*
 * Checks what the stage view paints, by reading pixels back from grabs and renders, and how it
 * behaves while an animation plays. The picture tests turn stage points into view points with
 * StageToView before they read a pixel, because border and zoom shift them. The playback tests
 * install their own message pump and clock, so time moves by counted steps instead of real
 * waiting. A view listener records each frame change and stops the timeline from inside the
 * running loop, and the results are examined once the play command has returned.
 */
#include "StageFixture.h"

#include "animation/CPropRecord.h"
#include "animation/PropIds.h"
#include "platform/MessagePump.h"

#include <QImage>

namespace {

const CRect kA(100, 100, 160, 140);
const CRect kB(200, 150, 280, 200);

// Accepts near black only: each channel must be below 60, so the hatch grey of 128 does not pass.
bool isDark(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; }

}

TEST_F(StageTest, ScreenshotShowsTheStageGridBorderObjectsAndTrackers)
{
    // A white stage turns the inverted grid points black, which is what isDark looks for.
    Start(WriteAnimation("Shot", {kA, kB}, 320, 240, [](CDocAnimator& d) {
        d.GetStage()->SetBackgroundColor(RGB(255, 255, 255));
    }));
    Click(110, 110);
    Pump(50);
    const QString path = TestEnv::artefactDir() + "/stage.png";
    ASSERT_TRUE(view().viewport()->grab().save(path));
    // The picture is read back from the saved file, so the pixels tested are the ones a person
    // sees in the artefact.
    QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // RGB32 pixels read as fully opaque, which makes them comparable with qRgb values.
    shot = shot.convertToFormat(QImage::Format_RGB32);
    const auto px = [this, &shot](int x, int y) {
        const CPoint p = view().StageToView(CPoint(x, y));
        return shot.pixel(p.x, p.y);
    };
    // The grid inverts the white stage at every 10 pixels, and only there.
    EXPECT_TRUE(isDark(px(20, 20)));
    EXPECT_TRUE(isDark(px(310, 230)));
    EXPECT_EQ(px(25, 25), qRgb(255, 255, 255));
    EXPECT_EQ(px(21, 20), qRgb(255, 255, 255));
    // The black frame one pixel outside the stage.
    EXPECT_TRUE(isDark(px(-1, 50)));
    EXPECT_TRUE(isDark(px(320, 50)));
    // The hatched border: both the face colour and the hatch lines show.
    QSet<QRgb> border;
    // A run of 30 columns is collected, so the test does not depend on which exact pixel a hatch
    // line crosses.
    for (int x = -40; x < -10; ++x)
        border << px(x, 60);
    EXPECT_TRUE(border.contains(qRgb(128, 128, 128)));
    EXPECT_TRUE(border.contains(qRgb(192, 192, 192)));
    // The selected object shows its handles outside its corners, the other none.
    EXPECT_TRUE(isDark(px(kA.right + 2, kA.bottom + 2)));
    // Right and bottom lie one past the last pixel, so 2 beyond them and 3 before left and top are
    // both the third pixel outside the object: 162 after 159, and 97 before 100.
    EXPECT_TRUE(isDark(px(kA.left - 3, kA.top - 3)));
    EXPECT_FALSE(isDark(px(kB.right + 2, kB.bottom + 2)));
    // A repaint of part of the stage inverts its grid points once again in a
    // fresh image, so they never cancel out.
    view().viewport()->repaint(QRect(view().StageToView(CPoint(0, 0)).x, view().StageToView(CPoint(0, 0)).y, 35, 35));
    const QImage again = view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const CPoint p = view().StageToView(CPoint(20, 20));
    EXPECT_TRUE(isDark(again.pixel(p.x, p.y)));
}

TEST_F(StageTest, WithoutTheBorderTheFrameHugsTheStage)
{
    CViewStage::Settings().showBorder = false;
    Start(WriteAnimation("NoBorder", {kA}, 320, 240, [](CDocAnimator& d) {
        d.GetStage()->SetBackgroundColor(RGB(255, 255, 255));
    }));
    // Set again after Start and then applied with RecalcBorder, so the view measures itself
    // without a border whatever Start did to the setting.
    CViewStage::Settings().showBorder = false;
    view().RecalcBorder();
    const int* b = view().border();
    EXPECT_EQ(QList<int>({b[0], b[1], b[2], b[3]}), QList<int>({0, 0, 0, 0}));
    const QImage shot = view().Render(QRect(0, 0, 340, 260));
    const auto px = [this, &shot](int x, int y) {
        const CPoint p = view().StageToView(CPoint(x, y));
        return shot.pixel(p.x, p.y);
    };
    // With no border there is no room outside the stage, so the frame is drawn over its own edge:
    // for a width of 320 that is column 319.
    EXPECT_TRUE(isDark(px(319, 50))) << "the last column carries the frame";
    EXPECT_EQ(px(318, 51), qRgb(255, 255, 255));
}

namespace {

// Playback with a clock that only moves when the loop lets events through.
class CountingPump : public MessagePump
{
public:
    CountingPump() { MessagePump::install(this); }
    ~CountingPump() override { MessagePump::install(nullptr); }
    void processMessages() override
    {
        now += 25;
        QCoreApplication::processEvents();
    }
    void wait(int ms) override { now += quint32(ms); }
    quint32 now = 0;
};

// Reports the pump's counter as the time. It keeps a reference, so the pump has to be declared
// before the clock and thus destroyed after it.
class PumpClock : public TickClock
{
public:
    explicit PumpClock(CountingPump& pump) : m_pump(pump) { TickClock::install(this); }
    ~PumpClock() override { TickClock::install(nullptr); }
    quint32 tickCount() const override { return m_pump.now; }

private:
    CountingPump& m_pump;
};

}

TEST_F(StageTest, PlaybackPaintsOncePerFrameHoweverManyObjectsMove)
{
    QList<CRect> rects;
    for (int i = 0; i < 20; ++i)
        rects << CRect(10 + i * 5, 10, 40 + i * 5, 30);
    Start(WriteAnimation("Movie", rects, 400, 300, [](CDocAnimator& d) {
        d.GetTimeline().SetFrameCount(12);
        // Starts at 1 to pass over the stage, and gives all twenty objects a path so that they
        // move together.
        for (int i = 1; i < d.GetLayerList().GetCount(); ++i)
            d.GetLayerList().GetAt(i)->SetPropRecord(
                CPropRecord(PropId::PolylinePath, QStringLiteral("P 1 12 +2 30 20+0,0 300,200 +0")));
    }));
    CountingPump pump;
    PumpClock clock(pump);
    QList<int> paintsAtFrame;
    doc().SetViewListener([this, &paintsAtFrame](int hint, CAnimObject*) {
        // Frame changes outside playback are ignored, as they would add entries that belong to no
        // played frame.
        if (hint != UpdateHint::FrameChanged || !doc().GetTimeline().IsPlaying())
            return;
        paintsAtFrame << view().paintCount();
        if (paintsAtFrame.size() >= 12)
            doc().GetTimeline().Stop();
    });
    const QSize scroll = view().GetTotalSize();
    Run(ID_PLAY);
    // The listener holds a reference to a local list, so it is removed before that list goes out
    // of scope.
    doc().SetViewListener({});
    ASSERT_GE(paintsAtFrame.size(), 10);
    // At most one paint may fall between two frame changes. Painting once for each moved object
    // would show up as a difference of about twenty.
    for (int i = 1; i < paintsAtFrame.size(); ++i)
        EXPECT_LE(paintsAtFrame[i] - paintsAtFrame[i - 1], 1) << "frame " << i;
    // Twelve entries span eleven intervals, and at least ten of them must have painted. One
    // missing paint is tolerated.
    EXPECT_GE(paintsAtFrame.last() - paintsAtFrame.first(), paintsAtFrame.size() - 2) << "every frame is shown";
    EXPECT_EQ(view().GetTotalSize(), scroll) << "the scroll area stays while playing";
}

TEST_F(StageTest, AClickWhilePlayingFiresTheClickEventAndEditsNothing)
{
    Start(WriteAnimation("Clicky", {kA}, 400, 300, [](CDocAnimator& d) {
        d.GetTimeline().SetFrameCount(20);
        // A click on A goes to frame 15.
        d.GetLayerList().GetAt(1)->SetPropRecord(CPropRecord(PropId::ClickEvent, QStringLiteral("3 15")));
    }));
    const QString before = QString::fromUtf8(Text());
    CountingPump pump;
    PumpClock clock(pump);
    QList<int> shown;
    bool clicked = false;
    doc().SetViewListener([&](int hint, CAnimObject*) {
        if (hint != UpdateHint::FrameChanged || !doc().GetTimeline().IsPlaying())
            return;
        shown << doc().GetTimeline().GetCurrentFrame();
        // The click is sent from inside the playing loop, at the second frame change, and the flag
        // keeps it from being sent twice.
        if (shown.size() == 2 && !clicked) {
            clicked = true;
            Click(110, 110);
        }
        if (shown.size() >= 6)
            doc().GetTimeline().Stop();
    });
    Run(ID_PLAY);
    doc().SetViewListener({});
    ASSERT_TRUE(clicked);
    // Either frame counts, so the test does not fix whether the target is reported before the loop
    // steps on.
    EXPECT_TRUE(shown.contains(15) || shown.contains(16)) << "the click event moved the play position";
    EXPECT_FALSE(doc().IsObjectSelected(Object(1)));
    EXPECT_EQ(Rect(1), kA);
    EXPECT_EQ(QString::fromUtf8(Text()), before);
}

// The view paints only what was exposed, next to pixels painted before, so a
// render of any part of the view must be exactly that part of a whole render.
TEST_F(StageTest, APartialRenderIsTheSameRectangleOfTheWholeRender)
{
    const CRect selected(40, 40, 121, 71);
    const CRect turned(150, 60, 250, 90);
    // Begins at x = -31, so it is cut by the left edge of the stage. The last rectangle crosses
    // the right and bottom edges of the 320 by 240 stage instead.
    const CRect offStage(-31, 151, 61, 181);
    const CRect empty(201, 171, 291, 203);
    const CRect beyond(280, 205, 361, 257);
    Start(WriteAnimation("Partial", {selected, turned, offStage, empty, beyond}, 320, 240, [](CDocAnimator& d) {
        d.GetStage()->SetBackgroundColor(RGB(255, 255, 255));
        d.GetTimeline().SetFrameCount(10);
        CAnimObject* t = d.GetLayerList().GetAt(2);
        t->SetPropRecord(CPropRecord(PropId::Text, QStringLiteral("Turned Wg")));
        t->SetPropRecord(CPropRecord(PropId::Rotate, QStringLiteral("R 1 10 100 33 33")));
        t->SetPropRecord(CPropRecord(PropId::Zoom, QStringLiteral("Z 1 10 100 130 130")));
        d.GetLayerList().GetAt(5)->SetPropRecord(CPropRecord(PropId::Text, QStringLiteral("Beyond")));
    }));
    doc().GetTimeline().GoToFrame(2);
    Click(50, 50);
    Pump(50);
    ASSERT_TRUE(doc().IsObjectSelected(Object(1)));
    // Makes sure that frame 2 really shows the second object turned and zoomed. Otherwise the
    // comparison would pass without covering that way of drawing.
    ASSERT_TRUE(Object(2)->IsRotated() && Object(2)->IsZoomed());

    for (const int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        view().SetZoom(zoom);
        const QSize size = view().GetTotalSize();
        // GetTotalSize is taken as unscaled, so the zoom is applied here: at 200 the image is
        // twice as wide and high.
        const QSize total(size.width() * zoom / 100, size.height() * zoom / 100);
        const QRect all(QPoint(0, 0), total);
        const QImage whole = view().Render(all);
        ASSERT_EQ(whole.size(), total);

        // Corners off the 8-pixel hatch, rectangles that end on or start at
        // the corners of every outline, and one-pixel strips across it all.
        QList<QRect> parts{{3, 5, 61, 47}, {13, 1, 100, 9}, {all.right() - 16, all.bottom() - 10, 17, 11}};
        // The remainder keeps each starting point inside the view, and the growing sizes vary
        // where the edges fall. A part may run past the right or bottom edge.
        for (int i = 0; i < 9; ++i)
            parts << QRect(i * 37 % total.width(), i * 23 % total.height(), 50 + i * 7, 30 + i * 5);
        // The first outline is the stage frame, one pixel outside the 320 by 240 stage on every
        // side.
        QList<CRect> outlines{CRect(-1, -1, 321, 241)};
        for (int i = 1; i <= 5; ++i)
            outlines << Object(i)->GetRect();
        for (const CRect& o : outlines) {
            const CRect r = view().StageToView(o);
            for (const QPoint c : {QPoint(r.left, r.top), QPoint(r.right - 1, r.top), QPoint(r.left, r.bottom - 1),
                                   QPoint(r.right - 1, r.bottom - 1)}) {
                // The first part ends exactly on the corner pixel (6 left of it, 7 wide), the
                // second starts on it, and the third has it inside.
                parts << QRect(c - QPoint(6, 4), QSize(7, 5)) << QRect(c, QSize(9, 3))
                      << QRect(c - QPoint(2, 3), QSize(5, 5));
            }
        }
        // Every column, and below every row, is rendered alone, so each pixel of the view is drawn
        // at least twice with a different clip.
        for (int x = 0; x < total.width(); ++x)
            parts << QRect(x, 0, 1, total.height());
        for (int y = 0; y < total.height(); ++y)
            parts << QRect(0, y, total.width(), 1);

        int wrong = 0;
        for (const QRect& part : parts) {
            // Parts that overrun the view are cut first, as copying beyond the image would fill in
            // pixels that were never rendered.
            const QRect r = part.intersected(all);
            const QImage got = view().Render(r);
            const QImage want = whole.copy(r);
            if (got == want)
                continue;
            // Further bad parts are still counted but not described, which keeps a broad failure
            // readable.
            if (++wrong > 8)
                continue;
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    if (got.pixel(x, y) != want.pixel(x, y)) {
                        ADD_FAILURE() << "render of (" << r.x() << "," << r.y() << " " << r.width() << "x"
                                      << r.height() << ") at view pixel (" << r.x() + x << "," << r.y() + y
                                      << "): " << std::hex << got.pixel(x, y) << " instead of " << want.pixel(x, y);
                        // Ends the outer loop too, so a part reports just its first differing
                        // pixel.
                        y = r.height();
                        break;
                    }
        }
        EXPECT_EQ(wrong, 0) << "of " << parts.size() << " partial renders";
        // Rendering the whole view once more shows that the partial renders changed no state that
        // later painting depends on.
        EXPECT_TRUE(view().Render(all) == whole) << "partial renders left the view as it was";
    }
}
