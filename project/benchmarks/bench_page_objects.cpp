// A page of a few hundred controls: storing it into its storage and loading
// it again (each object with its control's state), and naming objects by
// default, whose search for the first free number grows with the page.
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

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The project is declared after the manager and is therefore destroyed before it, so the manager
// outlives the documents that may use it.
struct Fixture {
    RecordingMessageService messages;
    KesObjectManager manager;
    CDocProject project;
    CDocPage* page = nullptr;
    StoragePtr stored = Storage::create();

    explicit Fixture(int objects)
    {
        // The controls are registered before the manager loads its defaults, and the provider is
        // in place before the project is created.
        registerBuiltinControls();
        installDefaultControls();
        SetProjectObjectManagerProvider([this] { return &manager; });
        manager.LoadDefaultControls();
        project.OnNewDocument();
        CProjItemPage* item = project.pagesFolder()->AddNewPage(QStringLiteral("Bench"));
        project.OpenPage(item->GetId(), true);
        page = item->GetDocument();
        const char* kinds[] = {BuiltinClassIds::PushBtn, BuiltinClassIds::CheckBox, BuiltinClassIds::Text, BuiltinClassIds::Graphic};
        // The four kinds take turns, so 100 objects give 25 of each.
        for (int i = 0; i < objects; ++i)
            add(kinds[i % 4], i);
        // False stores and true loads. This single store fills the storage that BM_LoadPage reads
        // in every iteration.
        page->SerializePage(*stored, false);
    }
    // The provider captured this fixture, so it is removed before the members go.
    ~Fixture() { SetProjectObjectManagerProvider(nullptr); }

    void add(const char* clsid, int i)
    {
        // Forty objects fill a row, at steps of 10 in both directions. Object 45 is in column 5 of
        // row 1: left 50, top 10, right 110, bottom 30. Each is 60 by 20, so neighbours overlap.
        const PageRect r{i % 40 * 10, i / 40 * 10, i % 40 * 10 + 60, i / 40 * 10 + 20};
        auto* obj = new CDrawRect(project.TakeNextId(), &r);
        // The object knows its page before the control item is built on both. It receives the
        // finished item and only then joins the page.
        obj->SetPage(page);
        auto item = std::make_unique<KesControlItem>(page, obj);
        QRect q(r.left, r.top, r.width(), r.height());
        item->CreateControl(Guid::fromString(QString::fromLatin1(clsid)), q);
        obj->SetControlItem(std::move(item));
        page->AddObject(obj);
    }
};

void BM_StorePage(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        // A new storage in each iteration keeps earlier results from affecting the store; creating
        // it is part of the measured time.
        StoragePtr s = Storage::create();
        benchmark::DoNotOptimize(f.page->SerializePage(*s, false));
    }
}
BENCHMARK(BM_StorePage)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_LoadPage(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.page->SerializePage(*f.stored, true));
}
BENCHMARK(BM_LoadPage)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_DefaultNames(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    // The name found is not given to an object, so each iteration searches the same page.
    for (auto _ : state)
        benchmark::DoNotOptimize(f.page->objects().MakeUniqueName(QStringLiteral("PushBtn"), false));
}
BENCHMARK(BM_DefaultNames)->Arg(100)->Arg(400);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come first. The
    // offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The control classes register themselves in the registry store: keep it private.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The fixtures create controls, so the application must exist before the benchmarks run. It is
    // also destroyed before the temporary directory declared above it.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
