// Saving a project of 500 pages, each with 20 objects and a to-do list, with
// the publishing that every save runs (the applet data file, the HTML page
// and the cabinet directive file), next to the storage layer alone writing
// the same tree: the cost a user waits for on Save above the file itself.
#include "platform/storage/CompoundFile.h"
#include "publishing/PublishOnSave.h"
#include "publishing/benchmarks/BenchProject.h"
#include "publishing/output/ProjectPublishing.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

constexpr int kPages = 500;
constexpr int kObjectsPerPage = 20;

struct Fixture {
    BenchProject::Environment environment;
    QTemporaryDir dir;
    QString path;
    StoragePtr tree; // the saved file as the storage layer reads it

    Fixture()
    {
        SetPublishOnSaveHook({});
        ProjectPublishing::Install();
        path = dir.filePath(QStringLiteral("Bench.plv"));
        CDocProject doc;
        doc.OnNewDocument();
        BenchProject::AddPages(doc, kPages, kObjectsPerPage, true);
        doc.OnSaveDocument(path);
        BenchProject::ClosePages(doc);
        tree = CompoundFile::readFile(path).root;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_SaveWithPublishing(benchmark::State& state)
{
    Fixture& f = fixture();
    CDocProject doc;
    doc.OnOpenDocument(f.path);
    doc.SetPathName(f.path, false);
    for (auto _ : state) {
        doc.SetModifiedFlag(true);
        benchmark::DoNotOptimize(doc.OnSaveDocument(f.path));
    }
    const QFileInfo data(QFileInfo(f.path).path() + QStringLiteral("/Bench.VQS"));
    state.counters["data_file_bytes"] = double(data.size());
}
BENCHMARK(BM_SaveWithPublishing)->Unit(benchmark::kMillisecond);

void BM_StorageWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("plain.plv"));
    for (auto _ : state)
        benchmark::DoNotOptimize(CompoundFile::writeFile(*f.tree, out));
}
BENCHMARK(BM_StorageWrite)->Unit(benchmark::kMillisecond);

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
