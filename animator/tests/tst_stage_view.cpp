#include "StageFixture.h"

#include "animation/CPropRecord.h"
#include "animation/PropIds.h"
#include "platform/MessagePump.h"

#include <QImage>

namespace {

const CRect kA(100, 100, 160, 140);
const CRect kB(200, 150, 280, 200);

bool isDark(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; }

}

TEST_F(StageTest, ScreenshotShowsTheStageGridBorderObjectsAndTrackers)
{
    Start(WriteAnimation("Shot", {kA, kB}, 320, 240, [](CDocAnimator& d) {
        d.GetStage()->SetBackgroundColor(RGB(255, 255, 255));
    }));
    Click(110, 110);
    Pump(50);
    const QString path = TestEnv::artefactDir() + "/stage.png";
    ASSERT_TRUE(view().viewport()->grab().save(path));
    QImage shot(path);
    ASSERT_FALSE(shot.isNull());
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
    for (int x = -40; x < -10; ++x)
        border << px(x, 60);
    EXPECT_TRUE(border.contains(qRgb(128, 128, 128)));
    EXPECT_TRUE(border.contains(qRgb(192, 192, 192)));
    // The selected object shows its handles outside its corners, the other none.
    EXPECT_TRUE(isDark(px(kA.right + 2, kA.bottom + 2)));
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
    CViewStage::Settings().showBorder = false;
    view().RecalcBorder();
    const int* b = view().border();
    EXPECT_EQ(QList<int>({b[0], b[1], b[2], b[3]}), QList<int>({0, 0, 0, 0}));
    const QImage shot = view().Render(QRect(0, 0, 340, 260));
    const auto px = [this, &shot](int x, int y) {
        const CPoint p = view().StageToView(CPoint(x, y));
        return shot.pixel(p.x, p.y);
    };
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
        for (int i = 1; i < d.GetLayerList().GetCount(); ++i)
            d.GetLayerList().GetAt(i)->SetPropRecord(
                CPropRecord(PropId::PolylinePath, QStringLiteral("P 1 12 +2 30 20+0,0 300,200 +0")));
    }));
    CountingPump pump;
    PumpClock clock(pump);
    QList<int> paintsAtFrame;
    doc().SetViewListener([this, &paintsAtFrame](int hint, CAnimObject*) {
        if (hint != UpdateHint::FrameChanged || !doc().GetTimeline().IsPlaying())
            return;
        paintsAtFrame << view().paintCount();
        if (paintsAtFrame.size() >= 12)
            doc().GetTimeline().Stop();
    });
    const QSize scroll = view().GetTotalSize();
    Run(ID_PLAY);
    doc().SetViewListener({});
    ASSERT_GE(paintsAtFrame.size(), 10);
    for (int i = 1; i < paintsAtFrame.size(); ++i)
        EXPECT_LE(paintsAtFrame[i] - paintsAtFrame[i - 1], 1) << "frame " << i;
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
    EXPECT_TRUE(shown.contains(15) || shown.contains(16)) << "the click event moved the play position";
    EXPECT_FALSE(doc().IsObjectSelected(Object(1)));
    EXPECT_EQ(Rect(1), kA);
    EXPECT_EQ(QString::fromUtf8(Text()), before);
}
