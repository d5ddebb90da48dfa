/*
 * Times the timeline's windows on a large animation: full repaints, single scroll steps, row
 * rebuilds and the marker's move during playback. Each benchmark builds its own Score, which fills
 * a document and shows a view on it, and starts its timer only afterwards. report turns the
 * elapsed time into milliseconds per iteration and a share of the time one frame has at 30 per
 * second.
 */
#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"
#include "animator/AnimatorStrings.h"
#include "animator/CViewTimeLine.h"
#include "animator/CWndFrameRuler.h"
#include "animator/CWndRowTree.h"
#include "animator/CWndScore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

namespace {

constexpr int kFrames = 1000;
constexpr int kObjects = 200; // with six effects each and expanded: 1,400 rows
constexpr double kBudgetMs = 1000.0 / 30;

// Objects and effects are staggered so that bars start and end in different columns. Object 27
// runs from frame 28 to 973, and with s at 559 its last effect ends at 958, still inside the
// object.
void fill(CDocAnimator& doc)
{
    doc.NewAnimation("/anim", "Bench", 800, 600);
    doc.GetTimeline().SetFrameCount(kFrames);
    doc.SetLoading(true);
    for (int i = 0; i < kObjects; ++i) {
        CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(i, i, i + 80, i + 20));
        o->SetFirstFrame(1 + i % 50);
        o->SetLastFrame(kFrames - i % 50);
        o->SetName(QStringLiteral("O%1").arg(i));
        doc.AddObject(o);
        // At least 60, past the latest first frame of 50, so no effect starts before its object.
        const int s = 60 + (i * 37) % 500;
        auto effect = [&](int id, const QString& text) { o->SetPropRecord(CPropRecord(id, text)); };
        effect(PropId::PolylinePath, QStringLiteral("P %1 %2 +2 80 20+0,0 700,500 +0").arg(s).arg(s + 300));
        effect(PropId::Fade, QStringLiteral("F %1 %2 100 I").arg(s + 10).arg(s + 200));
        // The target wraps round: object 195 names O2. For most objects the named one has not been
        // added yet at this point.
        effect(PropId::LayerChange, QStringLiteral("L %1 %2 0 O%3").arg(s + 50).arg(s + 250).arg((i + 7) % kObjects));
        effect(PropId::Rotate, QStringLiteral("R %1 %2 100 0 360").arg(s).arg(s + 390));
        effect(PropId::Hide, QStringLiteral("H %1 %2").arg(s + 395).arg(s + 399));
        effect(PropId::Zoom, QStringLiteral("Z %1 %2 100 50 200").arg(s + 20).arg(s + 380));
        o->SetExpanded(true);
    }
    doc.SetLoading(false);
    doc.SetOpen(true);
}

// The score as a user sees it: a window of a common size over the whole animation.
struct Score {
    Score()
    {
        fill(doc);
        view = std::make_unique<CViewTimeLine>(doc);
        view->resize(1280, 720);
        view->show();
        doc.UpdateAllViews(UpdateHint::Opened, nullptr);
        // Lets the pending show and paint events run here, so that they do not count in the first
        // measured iteration.
        QCoreApplication::processEvents();
    }
    // The view is detached while the document still exists. The document is declared before the
    // view, so it is also destroyed after it.
    ~Score() { view->Detach(); }
    CDocAnimator doc;
    std::unique_ptr<CViewTimeLine> view;
};

void report(benchmark::State& state, double elapsedMs, double count)
{
    // With no iterations the result is 0 rather than a division by zero. A result of 5 ms is a
    // budget share of 0.15.
    const double each = count > 0 ? elapsedMs / count : 0;
    state.counters["ms_each"] = each;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["budget_share"] = each / kBudgetMs;
}

// Row tree, ruler and score painted whole.
void BM_FullRepaint(benchmark::State& state)
{
    Score s;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        // repaint paints before it returns, whereas update would only post a request that this
        // loop never processes.
        s.view->GetRowTree()->repaint();
        s.view->GetRuler()->repaint();
        s.view->GetScore()->repaint();
    }
    report(state, double(timer.nsecsElapsed()) / 1e6, double(state.iterations()));
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// One scroll step, frames (the ruler and the score move) or rows (the row
// tree and the score move), and the uncovered strip painted.
void scrollStep(benchmark::State& state, bool frames)
{
    Score s;
    QCoreApplication::processEvents();
    int step = 1;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        if (frames)
            s.view->ScrollFrames(step);
        else
            s.view->ScrollRows(step);
        // The paint requests of the step are handled here, inside the measured time.
        QCoreApplication::processEvents();
        const int at = frames ? s.view->GetFrameOffset() : s.view->GetFirstRow();
        const int end = frames ? s.view->GetMaxFrameOffset() : s.view->GetMaxFirstRow();
        // Turns round at either end so that the steps keep moving the view: with an end of 3 the
        // positions run 1, 2, 3, 2, 1, 0, 1.
        if (at == 0 || at == end)
            step = -step;
    }
    report(state, double(timer.nsecsElapsed()) / 1e6, double(state.iterations()));
}
void BM_ScrollOneFrame(benchmark::State& state) { scrollStep(state, true); }
void BM_ScrollOneRow(benchmark::State& state) { scrollStep(state, false); }
BENCHMARK(BM_ScrollOneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMillisecond);

// Events are not processed in the loop, so a repaint that a rebuild posts is not part of the
// figure.
void BM_RebuildRows(benchmark::State& state)
{
    Score s;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        s.view->RebuildRows();
    report(state, double(timer.nsecsElapsed()) / 1e6, double(state.iterations()));
    benchmark::DoNotOptimize(s.view->GetRowCount());
}
BENCHMARK(BM_RebuildRows)->Unit(benchmark::kMillisecond);

// What playback costs the score per frame: the ruler's marker moved and its
// two columns painted. The frame change of the objects themselves is the
// model's benchmark.
void BM_RulerPerPlaybackFrame(benchmark::State& state)
{
    Score s;
    CAnimationTimeline& t = s.doc.GetTimeline();
    // Only the playing state is set; the loop below chooses the frames itself.
    t.SetPlaying(true);
    int frame = 1;
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The frame change is kept out of both measurements: the benchmark's clock is paused and
        // the local timer has not started.
        t.GoToFrame(frame);
        // Runs through 1 to 150 and starts again at 1.
        frame = frame % 150 + 1;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        // Called on the view directly, so the figure covers this view's response and the painting
        // that follows.
        s.view->OnUpdate(nullptr, UpdateHint::FrameChanged, nullptr, nullptr);
        QCoreApplication::processEvents();
        ms += double(timer.nsecsElapsed()) / 1e6;
    }
    t.SetPlaying(false);
    report(state, ms, double(state.iterations()));
}
BENCHMARK(BM_RulerPerPlaybackFrame)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnimatorStrings::Load();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
