#include "BenchAnimation.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

using BenchAnimation::kFrames;
using BenchAnimation::Load;
constexpr double kBudgetMs = 1000.0 / 30; // one frame at 30 frames per second

// Milliseconds per frame, the budget of a frame at 30 fps, and the share of
// it that the frame change uses.
void report(benchmark::State& state, double elapsedMs, double frames)
{
    const double perFrame = frames > 0 ? elapsedMs / frames : 0;
    state.counters["ms_per_frame"] = perFrame;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["budget_share"] = perFrame / kBudgetMs;
}

// Shows every frame of the animation in turn, as playback does; reports the
// time per frame and the share of the 30-fps frame budget it takes.
void goToEveryFrame(benchmark::State& state, Load load)
{
    CDocAnimator doc;
    BenchAnimation::fill(doc, load);
    int frame = 1;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        doc.GetTimeline().GoToFrame(frame);
        frame = frame % kFrames + 1;
    }
    report(state, double(timer.nsecsElapsed()) / 1e6, double(state.iterations()));
}

void BM_GoToEveryFrame(benchmark::State& state) { goToEveryFrame(state, Load::Busy); }
BENCHMARK(BM_GoToEveryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GoToEveryFrameWithoutTurnOrZoom(benchmark::State& state) { goToEveryFrame(state, Load::Flat); }
BENCHMARK(BM_GoToEveryFrameWithoutTurnOrZoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GoToEveryFrameTurningPictures(benchmark::State& state) { goToEveryFrame(state, Load::Turning); }
BENCHMARK(BM_GoToEveryFrameTurningPictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One pass over all 1000 frames per iteration: the whole animation's cost.
void BM_WholeAnimation(benchmark::State& state)
{
    CDocAnimator doc;
    BenchAnimation::fill(doc, Load::Busy);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        for (int frame = 1; frame <= kFrames; ++frame)
            doc.GetTimeline().GoToFrame(frame);
    report(state, double(timer.nsecsElapsed()) / 1e6, double(state.iterations()) * kFrames);
}
BENCHMARK(BM_WholeAnimation)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
