// A project of 500 pages, each with 10 objects and a to-do list, written as
// Vux text and imported from it, next to saving and opening its project
// file: the exchange text should cost at most twice the project file.
#include "platform/MessageService.h"
#include "publishing/PublishOnSave.h"
#include "publishing/benchmarks/BenchProject.h"
#include "publishing/vux/CVuxFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPages = 500;
constexpr int kObjectsPerPage = 10;

struct Fixture {
    BenchProject::Environment environment;
    RecordingMessageService messages;
    QTemporaryDir dir;
    QString path;
    QString vux;

    Fixture()
    {
        // The project file alone: publishing is measured elsewhere.
        SetPublishOnSaveHook([](const QString&, int) { return 1; });
        path = dir.filePath(QStringLiteral("Bench.plv"));
        vux = dir.filePath(QStringLiteral("Bench.vux"));
        auto doc = std::make_unique<CDocProject>();
        doc->OnNewDocument();
        BenchProject::AddPages(*doc, kPages, kObjectsPerPage, false);
        doc->OnSaveDocument(path);
        doc->SetPathName(path, false);
        CVuxFile(vux).Write();
        BenchProject::ClosePages(*doc);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ProjectSave(benchmark::State& state)
{
    Fixture& f = fixture();
    CDocProject doc;
    doc.OnOpenDocument(f.path);
    doc.SetPathName(f.path, false);
    for (auto _ : state) {
        doc.SetModifiedFlag(true);
        benchmark::DoNotOptimize(doc.OnSaveDocument(f.path));
    }
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

void BM_VuxWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    CDocProject doc;
    doc.OnOpenDocument(f.path);
    doc.SetPathName(f.path, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(CVuxFile(f.vux).Write());
    state.counters["vux_bytes"] = double(QFileInfo(f.vux).size());
}
BENCHMARK(BM_VuxWrite)->Unit(benchmark::kMillisecond);

void BM_ProjectOpen(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto doc = std::make_unique<CDocProject>();
        benchmark::DoNotOptimize(doc->OnOpenDocument(f.path));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);

void BM_VuxImport(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto doc = std::make_unique<CDocProject>();
        doc->OnNewDocument();
        doc->SetPathName(f.dir.filePath(QStringLiteral("Imported.plv")), false);
        benchmark::DoNotOptimize(CVuxFile(f.vux).Import(f.vux));
        // The import leaves its pages open, as opening a project leaves it open.
        state.PauseTiming();
        BenchProject::ClosePages(*doc);
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VuxImport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The control classes register themselves in the registry store: keep it private.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
