/*
 * Times GoToFrame on a document that is built once before the measured loop, so the cost of
 * creating objects and parsing records stays out of the result.
 */
#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

// Frame changes of a 100-frame animation with 50 objects, each carrying a
// path, a fade, a layer change, a rotation and a zoom: the work of playback.
static void BM_GoToFrame(benchmark::State& state)
{
    CDocAnimator doc;
    doc.GetTimeline().SetFrameCount(100);
    doc.SetLoading(true);
    doc.AddObject(doc.NewObject(CAnimObject::ClassStage, CRect()));
    for (int i = 0; i < 50; ++i) {
        CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(i, i, i + 80, i + 20));
        o->SetFirstFrame(1);
        o->SetLastFrame(100);
        doc.AddObject(o);
        o->SetName(QStringLiteral("O%1").arg(i));
        o->SetPropRecord(CPropRecord(PropId::PolylinePath, "P 1 100 +2 80 20+0,0 300,200 +0"));
        o->SetPropRecord(CPropRecord(PropId::Fade, "F 1 30 100 I"));
        // Object 0 names O7, which does not exist yet at this point; from object 43 on the sum
        // wraps round to O0 and up.
        o->SetPropRecord(CPropRecord(PropId::LayerChange, QStringLiteral("L 40 60 0 O%1").arg((i + 7) % 50)));
        o->SetPropRecord(CPropRecord(PropId::Rotate, "R 20 80 100 0 360"));
        o->SetPropRecord(CPropRecord(PropId::Zoom, "Z 10 90 100 50 200"));
    }
    int frame = 1;
    for (auto _ : state) {
        doc.GetTimeline().GoToFrame(frame);
        // Runs 1 to 100 and wraps: 99 gives 100, and 100 gives 0 + 1 = 1.
        frame = frame % 100 + 1;
    }
}
BENCHMARK(BM_GoToFrame);

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
