// Writing and reading back a compound file of 1,000 storages with a property
// set each, beside a plain copy of a file of the same size through the same
// folder: the ratio of the two shows how far the storage layer is from the
// disk's own limit. The folder is $MORVANE_BENCH_DIR, or the system's temporary folder.
#include "platform/storage/CompoundFile.h"
#include "platform/storage/KesPropertySet.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

constexpr int kStorages = 1000;
const Guid kFormat(0xE49AAC20, 0x9165, 0x11CF, 0xB2, 0xD6, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);

QString benchFolder()
{
    const QString dir = qEnvironmentVariable("MORVANE_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

// A page-like record: names, numbers, texts, a vector and a small blob.
QByteArray pageSet(int id)
{
    KesPropertySet set;
    set.SetClassID(kFormat);
    KesPropertySection* s = set.AddSection(kFormat);
    s->SetCodePage(KesPropertySection::kUtf8CodePage);
    s->SetName(2, QStringLiteral("Version"));
    s->SetName(3, QStringLiteral("Name"));
    s->SetName(257, QStringLiteral("Child Object ID's"));
    s->SetUInt32(2, 0x10000);
    s->SetString(3, QStringLiteral("Page%1").arg(id));
    s->SetUInt32Vector(257, {quint32(id + 1), quint32(id + 2), quint32(id + 3)});
    s->SetStringVector(256, {QStringLiteral("Event Click 1"), QStringLiteral("  ?{T} 1 0")});
    for (quint32 pid = 514; pid < 527; ++pid)
        s->SetUInt32(pid, pid * 7);
    s->SetString(517, QStringLiteral("images/background%1.gif").arg(id));
    s->SetBlob(519, QByteArray(200, char(id)));
    return set.toBytes();
}

StoragePtr sampleTree()
{
    StoragePtr root = Storage::create();
    StoragePtr pages = root->createStorage(QStringLiteral("Page Root"));
    for (int i = 0; i < kStorages; ++i) {
        StoragePtr page = pages->createStorage(QString::number(i + 1));
        page->setClassId(kFormat);
        page->createStream(QStringLiteral("Contents"))->write(pageSet(i));
    }
    return root;
}

void BM_CompoundFileWriteAndRead(benchmark::State& state)
{
    QTemporaryDir dir(benchFolder() + QStringLiteral("/bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("project.plv"));
    const StoragePtr tree = sampleTree();
    qint64 size = 0;
    for (auto _ : state) {
        if (!CompoundFile::writeFile(*tree, path)) {
            state.SkipWithError("write failed");
            return;
        }
        const CompoundFile::ReadResult back = CompoundFile::readFile(path);
        if (!back) {
            state.SkipWithError("read failed");
            return;
        }
        size = QFile(path).size();
        benchmark::DoNotOptimize(back.root);
    }
    state.counters["file_bytes"] = double(size);
    state.SetBytesProcessed(state.iterations() * size * 2);
}

// The same bytes through the same folder: write a file beside the target,
// sync it, rename it over the target, read it back.
void BM_PlainCopyOfTheSameSize(benchmark::State& state)
{
    QTemporaryDir dir(benchFolder() + QStringLiteral("/bench-XXXXXX"));
    const QByteArray bytes = CompoundFile::toBytes(*sampleTree());
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    for (auto _ : state) {
        QFile in(source);
        in.open(QIODevice::ReadOnly);
        const QByteArray data = in.readAll();
        const QString temp = target + QStringLiteral(".tmp");
        QFile out(temp);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(data);
        out.flush();
        ::fsync(out.handle());
        out.close();
        ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData());
        QFile back(target);
        back.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(back.readAll());
    }
    state.counters["file_bytes"] = double(bytes.size());
    state.SetBytesProcessed(state.iterations() * bytes.size() * 2);
}

// The in-memory part alone, to tell the codec's cost from the disk's.
void BM_CompoundFileBytesOnly(benchmark::State& state)
{
    const StoragePtr tree = sampleTree();
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = CompoundFile::toBytes(*tree);
        const CompoundFile::ReadResult back = CompoundFile::fromBytes(bytes);
        size = bytes.size();
        benchmark::DoNotOptimize(back.root);
    }
    state.SetBytesProcessed(state.iterations() * size * 2);
}

} // namespace

BENCHMARK(BM_CompoundFileWriteAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyOfTheSameSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompoundFileBytesOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
