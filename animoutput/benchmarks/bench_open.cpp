// Opening an animation of many objects: the time per object must stay the
// same whatever the count, so a file ten times as large opens in ten times
// the time. Each run reads the text into a fresh document, as File > Open
// does after closing the one before.
#include "animation/CDocAnimator.h"
#include "animoutput/CAnimationText.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>

#include <chrono>
#include <memory>

namespace {

// Objects with names of their own, and now and then one under a name taken
// before (as an edited file may have it), which is then made unique.
QByteArray animationText(int objects)
{
    QStringList lines{QStringLiteral("QOX 1.1 %1 7 0").arg(objects + 1), "121 100", "120 10", "127 0",
                      "129 192,192,192", "130 ", "131 0,0,0", "132 1", "Stage 1 2", "103 640", "104 480"};
    for (int i = 0; i < objects; ++i) {
        const QString name = i % 100 ? QStringLiteral("Text%1").arg(i) : QStringLiteral("Text1");
        lines << QStringLiteral("%1 2 8").arg(name) << QStringLiteral("124 %1").arg(name) << "100 10" << "101 10"
              << "103 110" << "104 30" << QStringLiteral("116 Line %1").arg(i) << "125 1" << "126 100";
    }
    return lines.join("\r\n").toUtf8() + "\r\n";
}

void BM_OpenAnimation(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QByteArray text = animationText(objects);
    double totalNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CDocAnimator>();
        state.ResumeTiming();
        CAnimationText reader(*doc);
        const auto start = std::chrono::steady_clock::now();
        const bool read = reader.ReadBytes(text);
        totalNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
        if (!read || doc->GetLayerList().GetCount() != objects + 1)
            state.SkipWithError("the animation was not read whole");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_object"] = totalNs / 1000.0 / double(state.iterations()) / objects;
}
BENCHMARK(BM_OpenAnimation)->Arg(5000)->Arg(20000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
