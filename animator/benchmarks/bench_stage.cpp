#include "animation/CAnimObject.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"
#include "animation/UpdateHint.h"
#include "animator/CViewStage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

namespace {

constexpr int kFrames = 300;
constexpr int kObjects = 200;
constexpr double kBudgetMs = 1000.0 / 30; // one frame at 30 frames per second

// An 800 x 600 stage with 200 text objects, each moving along a path and
// fading over part of the animation; with `turning` they also rotate and
// zoom, which redraws their pictures at every frame.
void fill(CDocAnimator& doc, bool turning)
{
    doc.NewAnimation("/anim", "Stage", 800, 600);
    doc.GetTimeline().SetFrameCount(kFrames);
    doc.SetLoading(true);
    for (int i = 0; i < kObjects; ++i) {
        const int x = (i * 53) % 720;
        const int y = (i * 31) % 560;
        CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(x, y, x + 80, y + 20));
        o->SetFirstFrame(1);
        o->SetLastFrame(kFrames);
        o->SetName(QStringLiteral("O%1").arg(i));
        doc.AddObject(o);
        o->PlaceAt(CRect(x, y, x + 80, y + 20));
        const int s = 1 + (i * 37) % 150;
        const auto effect = [o](int id, const QString& text) { o->SetPropRecord(CPropRecord(id, text)); };
        effect(PropId::PolylinePath, QStringLiteral("P %1 %2 +2 80 20+0,0 700,500 +0").arg(s).arg(s + 140));
        effect(PropId::Fade, QStringLiteral("F %1 %2 100 I").arg(s + 10).arg(s + 100));
        if (!turning)
            continue;
        effect(PropId::Rotate, QStringLiteral("R %1 %2 100 0 360").arg(s).arg(s + 120));
        effect(PropId::Zoom, QStringLiteral("Z %1 %2 100 50 200").arg(s + 20).arg(s + 130));
    }
    doc.SetLoading(false);
}

// Every frame in turn: the frame change, then the whole stage with its
// border and grid painted into the view's backing image, as playback shows it.
void BM_FrameAndPaint(benchmark::State& state)
{
    CDocAnimator doc;
    fill(doc, state.range(0) != 0);
    CViewStage view(doc, nullptr);
    view.resize(900, 700);
    view.RecalcBorder();
    const QSize total = view.GetTotalSize();
    const QRect area(0, 0, total.width(), total.height());
    int frame = 1;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        doc.GetTimeline().GoToFrame(frame);
        benchmark::DoNotOptimize(view.Render(area));
        frame = frame % kFrames + 1;
    }
    const double perFrame = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.counters["ms_per_frame"] = perFrame;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["budget_share"] = perFrame / kBudgetMs;
    view.Detach();
}
// 0: moving and fading objects; 1: rotating and zooming as well.
BENCHMARK(BM_FrameAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);


double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A light animation (ten texts moving over a 640 x 480 stage) played for
// five seconds at 15 frames per second in a shown stage view, with the real
// message pump and clock: the processor time of the whole process (user and
// system, from getrusage) over the time it played, and how late each frame
// came after the time it was due.
void BM_PlaybackProcessorShare(benchmark::State& state)
{
    constexpr int kRate = 15;
    constexpr int kPlayMs = 5000;
    for (auto _ : state) {
        CDocAnimator doc;
        doc.NewAnimation("/anim", "Light", 640, 480);
        CAnimationTimeline& timeline = doc.GetTimeline();
        timeline.SetFrameCount(kRate * kPlayMs / 1000 + 30);
        timeline.SetFrameRate(kRate);
        timeline.SetLoop(false);
        doc.SetLoading(true);
        for (int i = 0; i < 10; ++i) {
            CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(10, 10 + i * 40, 90, 30 + i * 40));
            o->SetFirstFrame(1);
            o->SetLastFrame(timeline.GetFrameCount());
            o->SetName(QStringLiteral("T%1").arg(i));
            doc.AddObject(o);
            o->PlaceAt(CRect(10, 10 + i * 40, 90, 30 + i * 40));
            o->SetPropRecord(CPropRecord(PropId::Text, QStringLiteral("Text %1").arg(i)));
            o->SetPropRecord(CPropRecord(PropId::PolylinePath, QStringLiteral("P 1 %1 +2 80 20+0,0 500,%2 +0")
                                                                   .arg(timeline.GetFrameCount())
                                                                   .arg(20 * i)));
        }
        doc.SetLoading(false);
        CViewStage view(doc, nullptr);
        view.resize(700, 540);
        view.show();
        view.RecalcBorder();
        QCoreApplication::processEvents();
        timeline.GoToFrame(1);
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        clock.start();
        QList<qint64> shownAt;
        doc.SetViewListener([&](int hint, CAnimObject*) {
            if (hint == UpdateHint::FrameChanged && timeline.IsPlaying())
                shownAt << clock.nsecsElapsed();
        });
        QTimer::singleShot(kPlayMs, [&timeline] { timeline.Stop(); });
        const int paintsBefore = view.paintCount();
        const double cpuBefore = processorSeconds();
        const qint64 start = clock.nsecsElapsed();
        timeline.Play();
        const double wall = double(clock.nsecsElapsed() - start) / 1e9;
        const double cpu = processorSeconds() - cpuBefore;
        doc.SetViewListener({});

        // The first frame shows at once, frame q (from 2 on) is due q - 2
        // periods after the second.
        const double period = double(timeline.GetPeriod()) * 1e6;
        double worstLate = 0;
        double lateSum = 0;
        int overTwo = 0;
        for (int q = 2; q < shownAt.size(); ++q) {
            const double late = (double(shownAt[q] - shownAt[1]) - (q - 1) * period) / 1e6;
            worstLate = std::max(worstLate, late);
            lateSum += late;
            overTwo += late > 2.0;
        }
        state.counters["processor_share"] = wall > 0 ? cpu / wall : 0;
        state.counters["frames"] = double(shownAt.size());
        state.counters["paints"] = double(view.paintCount() - paintsBefore);
        state.counters["worst_late_ms"] = worstLate;
        state.counters["late_over_2ms"] = overTwo;
        state.counters["mean_late_ms"] = shownAt.size() > 2 ? lateSum / double(shownAt.size() - 2) : 0;
        view.Detach();
    }
}
BENCHMARK(BM_PlaybackProcessorShare)->Iterations(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
