#include "DocTestSupport.h"

#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"
#include "platform/MessageService.h"
#include "platform/media/SoundOutput.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// An object that only records the notifications it is given.
class NoticeLog : public CAnimObject
{
public:
    NoticeLog(int id, QList<int>& log) : CAnimObject(id), m_log(log) { SetClassId(ClassText); }
    void OnNotify(int code) override { m_log << code; }
    void Draw(QPainter&, bool, bool) override {}
    void SetDefaults() override {}

private:
    QList<int>& m_log;
};

struct Loaded {
    Loaded() { LoadAnimatorStrings(); }
};

class Playback : public ::testing::Test, private Loaded
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.NewAnimation("/anim", "Movie", 200, 100));
        doc.AddView(&view);
        doc.AddObject(new NoticeLog(900, notices));
        pump.onPump = [this] {
            if (++pumpsSinceFrame > 100000)
                doc.GetTimeline().Stop(); // a runaway loop fails instead of hanging
            if (stopAfterFrames > 0 && shown.size() >= stopAfterFrames)
                doc.GetTimeline().Stop();
            if (hook)
                hook();
        };
        // Drawing a frame costs `drawMs` of the clock; the frame is recorded with its time.
        doc.SetViewListener([this](int hint, CAnimObject*) {
            if (hint != UpdateHint::FrameChanged)
                return;
            shown << doc.GetTimeline().GetCurrentFrame();
            times << int(clock.now);
            clock.now += quint32(drawMs);
            pumpsSinceFrame = 0;
        });
    }
    void setUp(int frames, int rate, bool loop)
    {
        CPropRecordArray settings = MakeRecords({{PropId::FrameCount, ""}, {PropId::FrameRate, ""}, {PropId::Loop, ""}});
        settings.GetAt(0)->SetValue(QString::number(frames));
        settings.GetAt(1)->SetValue(QString::number(rate));
        settings.GetAt(2)->SetValue(loop ? "1" : "0");
        doc.GetTimeline().SetPropRecords(settings);
    }
    void addEvent(const char* text)
    {
        ASSERT_TRUE(doc.GetTimeline().AddEventFromRecord(CPropRecord(PropId::TimelineEvent, QString::fromLatin1(text))));
    }

    RecordingMessageService messages;
    RecordingSoundOutput sound;
    FakeClock clock;
    FakePump pump {clock};
    CDocAnimator doc;
    RecordingView view;
    QList<int> notices;
    QList<int> shown;
    QList<int> times;
    int drawMs = 0;
    int stopAfterFrames = 0;
    int pumpsSinceFrame = 0;
    std::function<void()> hook;
};

struct PlayCase {
    const char* name;
    int frames;
    int rate;
    bool loop;
    int drawMs; // what showing one frame costs
    QList<const char*> events;
    int stopAfter; // frames shown before Stop is pressed; 0: never
    QList<int> expected;
};

class PlaybackTable : public Playback, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlaybackTable, ShowsExactlyTheseFrames)
{
    const PlayCase& c = GetParam();
    setUp(c.frames, c.rate, c.loop);
    for (const char* e : c.events)
        addEvent(e);
    drawMs = c.drawMs;
    stopAfterFrames = c.stopAfter;
    doc.GetTimeline().GoToFrame(1);
    shown.clear();
    times.clear();
    doc.GetTimeline().Play();
    EXPECT_EQ(shown, c.expected);
    EXPECT_FALSE(doc.GetTimeline().IsPlaying());
    EXPECT_EQ(doc.GetTimeline().GetCurrentFrame(), c.expected.last()) << "the last frame shown stays current";
}

// At 10 fps a frame is due every 100 ms. Drawing in 250 ms makes every pass
// end 2.5 periods after its frame was due, so two frames are skipped, then
// (as the lateness grows by less) one.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlaybackTable,
    ::testing::Values(
        PlayCase {"in_time_without_loop", 10, 10, false, 0, {}, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        PlayCase {"in_time_with_loop_wraps", 5, 10, true, 0, {}, 8, {1, 2, 3, 4, 5, 1, 2, 3}},
        PlayCase {"late_skips_but_shows_the_last_frame", 10, 10, false, 250, {}, 0, {1, 4, 7, 9, 10}},
        // 50 ms a frame, drawn in 120 ms.
        PlayCase {"late_at_20_fps", 12, 20, false, 120, {}, 0, {1, 4, 6, 9, 11, 12}},
        // 333 ms a frame, drawn in 400 ms: one skip, then the lateness stays under a period.
        PlayCase {"late_at_3_fps", 5, 3, false, 400, {}, 0, {1, 3, 4, 5}},
        PlayCase {"late_never_skips_an_audio_frame", 10, 10, false, 250, {"5 2 bang.au"}, 0, {1, 4, 5, 9, 10}},
        PlayCase {"late_never_skips_a_goto_frame", 10, 10, false, 250, {"8 3 9"}, 0, {1, 4, 7, 8, 9, 10}},
        PlayCase {"two_kept_frames_in_one_late_stretch", 10, 10, false, 250, {"5 2 a.au", "6 2 b.au"}, 0,
                  {1, 4, 5, 6, 10}},
        PlayCase {"goto_jumps_ahead", 10, 10, false, 0, {"3 3 7"}, 0, {1, 2, 3, 7, 8, 9, 10}},
        PlayCase {"goto_back_with_stop", 6, 10, false, 0, {"4 3 2"}, 9, {1, 2, 3, 4, 2, 3, 4, 2, 3}},
        PlayCase {"goto_own_frame_is_ignored", 6, 10, false, 0, {"4 3 4"}, 0, {1, 2, 3, 4, 5, 6}},
        PlayCase {"goto_last_on_last_holds_it", 4, 10, false, 0, {"4 3 4"}, 7, {1, 2, 3, 4, 4, 4, 4}},
        // Frame 0 shows as the last frame and playback goes on from frame 1.
        PlayCase {"goto_not_a_number_shows_the_last_frame", 6, 10, false, 0, {"2 3 x"}, 5, {1, 2, 6, 1, 2}},
        PlayCase {"one_frame_animation", 1, 5, false, 0, {}, 0, {1}}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

TEST_F(Playback, FramesFollowThePeriodOfTheRate)
{
    struct Rate {
        int rate;
        int period;
    };
    for (const Rate r : {Rate {10, 100}, Rate {3, 333}, Rate {7, 142}, Rate {20, 50}}) {
        SCOPED_TRACE(r.rate);
        setUp(6, r.rate, false);
        EXPECT_EQ(doc.GetTimeline().GetPeriod(), r.period);
        doc.GetTimeline().GoToFrame(1);
        shown.clear();
        times.clear();
        const quint32 start = clock.now;
        doc.GetTimeline().Play();
        ASSERT_EQ(shown, (QList<int> {1, 2, 3, 4, 5, 6}));
        // The starting frame's time is over at once; from then on frame p
        // follows when p - 1 periods have passed since the start.
        for (int p = 3; p <= 6; ++p)
            EXPECT_EQ(times[p - 1] - int(start), (p - 2) * r.period) << "frame " << p;
    }
}

TEST_F(Playback, BetweenFramesTheLoopWaitsInsteadOfPolling)
{
    setUp(10, 10, false);
    doc.GetTimeline().GoToFrame(1);
    shown.clear();
    doc.GetTimeline().Play();
    ASSERT_EQ(shown, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // One pass of events per frame; the rest of each period is one wait
    // (the fake pump's wait moves the clock by all of it).
    EXPECT_LE(pump.calls, shown.size() + 1);
}

TEST_F(Playback, NoticesSoundsAndSelection)
{
    setUp(3, 10, true);
    CAnimObject* text = doc.NewObject(CAnimObject::ClassText, CRect(0, 0, 10, 10));
    doc.AddObject(text);
    doc.SelectObject(text);
    stopAfterFrames = 7;
    doc.GetTimeline().GoToFrame(1);
    shown.clear();
    doc.GetTimeline().Play();
    EXPECT_EQ(shown, (QList<int> {1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(notices, (QList<int> {NotifyPlay, NotifyLoop, NotifyLoop, NotifyStop}));
    EXPECT_EQ(sound.stops, 3) << "purged at each wrap and at the end";
    EXPECT_TRUE(doc.GetSelection().IsEmpty()) << "playing deselects";
    EXPECT_EQ(view.count(UpdateHint::Selection), 1) << "only the selection itself sent hint 2";
}

TEST_F(Playback, PlayStartedFromThePumpIsRefusedAndOneStopEndsPlayback)
{
    setUp(20, 10, false);
    doc.GetTimeline().GoToFrame(1);
    shown.clear();
    bool again = false;
    hook = [&] {
        if (!again && shown.size() == 3) {
            again = true;
            doc.GetTimeline().Play();
        }
        if (shown.size() == 7)
            doc.GetTimeline().Stop();
    };
    doc.GetTimeline().Play();
    EXPECT_EQ(shown, (QList<int> {1, 2, 3, 4, 5, 6, 7})) << "no second loop runs inside the first";
    EXPECT_EQ(notices, (QList<int> {NotifyPlay, NotifyStop}));
    EXPECT_FALSE(doc.GetTimeline().IsPlaying());
}

TEST_F(Playback, CloseDuringPlaybackEndsItWithoutTouchingTheObjects)
{
    setUp(20, 10, true);
    doc.GetTimeline().GoToFrame(1);
    shown.clear();
    messages.answers << IDNO;
    hook = [&] {
        if (shown.size() == 4 && doc.IsOpen()) {
            ASSERT_TRUE(doc.Close());
        }
    };
    doc.GetTimeline().Play();
    EXPECT_EQ(shown, (QList<int> {1, 2, 3, 4}));
    EXPECT_EQ(notices, (QList<int> {NotifyPlay})) << "the closed animation's objects get no stop notice";
    EXPECT_FALSE(doc.GetTimeline().IsPlaying());
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
    EXPECT_EQ(doc.GetTimeline().GetCurrentFrame(), 1);
}

}
