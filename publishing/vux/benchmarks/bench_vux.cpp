// A project of 500 pages, each with 10 objects and a to-do list, written as
// Vux text and imported from it, next to saving and opening its project
// file: the exchange text should cost at most twice the project file.
#include "container/KesControlItem.h"
#include "container/KesObjectManager.h"
#include "controls/BuiltinClassIds.h"
#include "controls/ControlRegistration.h"
#include "platform/MessageService.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/ProjectHost.h"
#include "publishing/ControlKindTable.h"
#include "publishing/PublishOnSave.h"
#include "publishing/vux/CVuxFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPages = 500;
constexpr int kObjectsPerPage = 10;

void closePages(CDocProject& doc)
{
    CDocProject::s_bProjectClosing = true;
    while (!doc.openPages().isEmpty())
        ProjectHost::current().closePageDocument(doc.openPages().last());
    CDocProject::s_bProjectClosing = false;
}

struct Fixture {
    ProjectHost host;
    KesObjectManager manager;
    RecordingMessageService messages;
    QTemporaryDir dir;
    QString path;
    QString vux;

    Fixture()
    {
        registerBuiltinControls();
        installDefaultControls();
        ProjectHost::install(&host);
        SetProjectObjectManagerProvider([this] { return &manager; });
        manager.LoadDefaultControls();
        // The project file alone: publishing is measured elsewhere.
        SetPublishOnSaveHook([](const QString&, int) { return 1; });
        path = dir.filePath(QStringLiteral("Bench.plv"));
        vux = dir.filePath(QStringLiteral("Bench.vux"));
        build();
    }

    void build()
    {
        auto doc = std::make_unique<CDocProject>();
        doc->OnNewDocument();
        const char* kinds[] = {BuiltinClassIds::PushBtn, BuiltinClassIds::CheckBox, BuiltinClassIds::Text, BuiltinClassIds::Graphic};
        for (int i = 1; i <= kPages; ++i) {
            CProjItemPage* item = doc->pagesFolder()->AddNewPage(QStringLiteral("Page%1").arg(i));
            doc->OpenPage(item->GetId(), true);
            CDocPage* page = item->GetDocument();
            CDrawObj* first = nullptr;
            for (int k = 0; k < kObjectsPerPage; ++k) {
                const PageRect r{k % 5 * 80, k / 5 * 30, k % 5 * 80 + 70, k / 5 * 30 + 24};
                auto* obj = new CDrawRect(doc->TakeNextId(), &r);
                obj->SetPage(page);
                auto control = std::make_unique<KesControlItem>(page, obj);
                QRect placed(r.left, r.top, r.width(), r.height());
                control->CreateControl(Guid::fromString(QString::fromLatin1(kinds[k % 4])), placed);
                obj->SetControlItem(std::move(control));
                obj->m_strName = QStringLiteral("Obj%1").arg(k + 1);
                page->AddObject(obj);
                if (!first)
                    first = obj;
            }
            first->AddEvent(QStringLiteral("Click"));
            first->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Obj4"), QStringLiteral("Visible"), QStringLiteral("False"),
                                    ControlKindTable::graphicClsid());
            page->SaveModified();
        }
        doc->OnSaveDocument(path);
        doc->SetPathName(path, false);
        CVuxFile(vux).Write();
        closePages(*doc);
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
        closePages(*doc);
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
