// Saving a project of 500 pages, each with 20 objects and a to-do list, with
// the publishing that every save runs (the applet data file, the HTML page
// and the cabinet directive file), next to the storage layer alone writing
// the same tree: the cost a user waits for on Save above the file itself.
#include "container/KesControlItem.h"
#include "container/KesObjectManager.h"
#include "controls/BuiltinClassIds.h"
#include "controls/ControlRegistration.h"
#include "platform/storage/CompoundFile.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/ProjectHost.h"
#include "publishing/ControlKindTable.h"
#include "publishing/PublishOnSave.h"
#include "publishing/output/ProjectPublishing.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPages = 500;
constexpr int kObjectsPerPage = 20;

struct Fixture {
    ProjectHost host;
    KesObjectManager manager;
    QTemporaryDir dir;
    QString path;
    StoragePtr tree; // the saved file as the storage layer reads it

    Fixture()
    {
        registerBuiltinControls();
        installDefaultControls();
        ProjectHost::install(&host);
        SetProjectObjectManagerProvider([this] { return &manager; });
        manager.LoadDefaultControls();
        SetPublishOnSaveHook({});
        ProjectPublishing::Install();
        path = dir.filePath(QStringLiteral("Bench.plv"));
        build();
        tree = CompoundFile::readFile(path).root;
    }

    void build()
    {
        auto doc = std::make_unique<CDocProject>();
        doc->OnNewDocument();
        const char* kinds[] = {BuiltinClassIds::PushBtn, BuiltinClassIds::CheckBox, BuiltinClassIds::Text,
                               BuiltinClassIds::Graphic};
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
            first->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Obj4"), QStringLiteral("Visible"),
                                    QStringLiteral("False"), ControlKindTable::graphicClsid());
            first->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Page%1").arg(i % kPages + 1),
                                    QStringLiteral("Visible"), QStringLiteral("True"), ControlKindTable::graphicClsid());
            page->SaveModified();
        }
        doc->OnSaveDocument(path);
        CDocProject::s_bProjectClosing = true;
        while (!doc->openPages().isEmpty())
            ProjectHost::current().closePageDocument(doc->openPages().last());
        CDocProject::s_bProjectClosing = false;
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
