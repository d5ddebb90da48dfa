// Saving and reopening a project of 500 pages, next to the storage layer's
// own write and read of the same tree, so that the cost of the project
// document above the storage layer shows.
#include "platform/storage/CompoundFile.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "publishing/PublishOnSave.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 500;

// Builds the project file once and keeps its storage tree, so that the document and the storage
// layer are measured on the same content.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    StoragePtr tree; // the saved file as the storage layer reads it

    Fixture()
    {
        // Saving calls this stub in place of real publishing, which would otherwise distort the
        // times. It must be set before the first save.
        SetPublishOnSaveHook([](const QString&, int) { return 1; });
        path = dir.filePath(QStringLiteral("bench.plv"));
        {
            CDocProject doc;
            doc.OnNewDocument();
            for (int i = 1; i < kPages; ++i) {
                // Every tenth number goes to the backgrounds: Page10 and Page20 do, Page11 does
                // not. The flag set below has to agree with the folder.
                CProjItemWindow* folder = i % 10 == 0 ? doc.backgroundsFolder() : doc.pagesFolder();
                CProjItemPage* page = folder->AddNewPage(QStringLiteral("Page%1").arg(i));
                page->m_bBackground = folder == doc.backgroundsFolder();
                // Only ids are recorded, eight to a page; no drawing objects are built for them.
                for (int k = 0; k < 8; ++k)
                    page->m_objectIds << doc.TakeNextId();
                page->m_toDoList = {QStringLiteral("Click|T|"), QStringLiteral("Show|Page%1").arg(i)};
                page->m_notes = {QStringLiteral("A note on page %1").arg(i)};
                page->m_strFileName = QStringLiteral("graphics/back%1.gif").arg(i);
            }
            doc.OnSaveDocument(path);
        }
        // The document has left its scope by now, so the tree comes from the finished file alone.
        tree = CompoundFile::readFile(path).root;
    }
};

Fixture& fixture()
{
    // Built on first use and shared by all the benchmarks. Each calls it ahead of its timed loop,
    // so the setup is not measured.
    static Fixture f;
    return f;
}

void BM_ProjectSave(benchmark::State& state)
{
    Fixture& f = fixture();
    CDocProject doc;
    doc.OnOpenDocument(f.path);
    for (auto _ : state) {
        // The flag is set again so that each save starts from a modified document.
        doc.SetModifiedFlag(true);
        benchmark::DoNotOptimize(doc.OnSaveDocument(f.path));
    }
    // Makes the report show pages per second: 10 iterations count as 5000 items.
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_ProjectOpen(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // The document is created and destroyed inside the loop, so the time covers its
        // construction and teardown as well as the opening.
        CDocProject doc;
        benchmark::DoNotOptimize(doc.OnOpenDocument(f.path));
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_StorageWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    // A separate file keeps this benchmark from overwriting the project that the others open.
    const QString out = f.dir.filePath(QStringLiteral("plain.plv"));
    for (auto _ : state)
        benchmark::DoNotOptimize(CompoundFile::writeFile(*f.tree, out));
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_StorageRead(benchmark::State& state)
{
    Fixture& f = fixture();
    // Reads the same file as BM_ProjectOpen; the difference between the two is what the document
    // adds.
    for (auto _ : state)
        benchmark::DoNotOptimize(CompoundFile::readFile(f.path));
    state.SetItemsProcessed(state.iterations() * kPages);
}

} // namespace

BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorageWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorageRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
