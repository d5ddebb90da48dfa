#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"
#include "animator/CViewStage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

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

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
