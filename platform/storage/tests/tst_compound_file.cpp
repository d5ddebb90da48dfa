/*
 * Sends storage trees through CompoundFile, in memory and on disk, and compares what comes back by
 * listing, by field or through an outside reader. Bad inputs start as a valid image in which one
 * case at a time damages a spot, mostly found through Layout from the header fields. The commit
 * tests break the file system around a commit, and each case hands back the function that repairs
 * it, which has to run before the results are checked. Tests that touch the disk work in a folder
 * of their own, emptied first.
 */
#include "OleReader.h"

#include "platform/storage/CompoundFile.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Two different ids, so a root id that lands on a sub-storage, or the reverse, shows up in the
// comparisons.
const Guid kRootId = Guid::fromString(QStringLiteral("{F2F73FC0-8E33-11CF-B496-00AA005C6344}"));
const Guid kSubId = Guid::fromString(QStringLiteral("{A49A7280-9120-11CF-B496-00AA005C6344}"));

// Byte i is seed + 7 * i cut to eight bits, so seed 1 gives 1, 8, 15 and so on. Since 7 is odd,
// the run takes 256 bytes to repeat.
QByteArray pattern(int size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + i * 7);
    return b;
}

// A root with a class id, an empty storage, a storage with a class id holding
// a large and a small stream, and an empty stream.
StoragePtr sampleTree()
{
    StoragePtr root = Storage::create();
    root->setClassId(kRootId);
    root->createStorage(QStringLiteral("Empty"));
    StoragePtr sub = root->createStorage(QStringLiteral("Page Root"));
    sub->setClassId(kSubId);
    // 10000 bytes are over the format's 4096-byte limit for small streams and 100 are under it, so
    // the tree uses both ways of storing a stream: whole sectors and the shared small-sector area.
    sub->createStream(QStringLiteral("Big"))->write(pattern(10000, 1));
    sub->createStream(QStringLiteral("Small"))->write(pattern(100, 2));
    // Nothing is written to it, so an element of size 0 has to survive as well.
    root->createStream(QStringLiteral("Nothing"));
    root->createStream(QStringLiteral("\005SummaryInformation"))->write(pattern(300, 3));
    return root;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so one that vanished after a failed
    // commit differs from the bytes read before.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString scratch(const QString& name)
{
    const QString dir = TestEnv::scratchDir() + u'/' + name;
    // Files left by an earlier run must go, since the commit tests expect exactly one file in the
    // folder.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST(CompoundFileBytes, RoundTripKeepsTreeStreamsAndClassIds)
{
    StoragePtr tree = sampleTree();
    QString error;
    const QByteArray bytes = CompoundFile::toBytes(*tree, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    // The signature that starts a compound file. It has no zero byte, so the literal is compared
    // at its full eight bytes.
    EXPECT_TRUE(bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));

    CompoundFile::ReadResult back = CompoundFile::fromBytes(bytes);
    ASSERT_TRUE(back) << back.error.toStdString();
    // A listing holds class ids, sizes and content hashes but is sorted, so the order of elements
    // is not checked here.
    EXPECT_EQ(OleReader::listing(*back.root), OleReader::listing(*tree));
}

TEST(CompoundFileBytes, OutsideReaderSeesStoragesStreamsAndClassIds)
{
    const QString path = scratch(QStringLiteral("outside")) + QStringLiteral("/sample.plv");
    ASSERT_TRUE(CompoundFile::writeFile(*sampleTree(), path));

    // The script prints one JSON object: streams carry a size and an MD5, storages a class id, and
    // paths are joined with a slash, as the lookups below spell them.
    const QString script = QStringLiteral(R"(
import hashlib, json, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
out = {"root": ole.root.clsid, "entries": []}
for path in ole.listdir(streams=True, storages=True):
    name = "/".join(path)
    kind = ole.get_type(path)
    e = {"path": name, "kind": kind}
    if kind == olefile.STGTY_STREAM:
        data = ole.openstream(path).read()
        e["size"] = len(data)
        e["md5"] = hashlib.md5(data).hexdigest()
    else:
        e["clsid"] = ole.getclsid(path)
    out["entries"].append(e)
print(json.dumps(out))
)");
    QString error;
    const QJsonDocument doc = OleReader::run(script, path, &error);
    ASSERT_FALSE(doc.isNull()) << error.toStdString();
    const QJsonObject o = doc.object();
    // Guid's text has 38 characters with its braces and olefile's has none, so mid(1, 36) cuts
    // them off.
    EXPECT_EQ(o[QStringLiteral("root")].toString(), kRootId.toString().mid(1, 36));
    QMap<QString, QJsonObject> byPath;
    for (const QJsonValue& v : o[QStringLiteral("entries")].toArray())
        byPath.insert(v.toObject()[QStringLiteral("path")].toString(), v.toObject());
    // A missing path would read as an empty object in the lookups below, so this stops first and
    // prints the paths that were found.
    ASSERT_TRUE(byPath.contains(QStringLiteral("Page Root/Big"))) << QStringList(byPath.keys()).join(u',').toStdString();
    EXPECT_EQ(byPath[QStringLiteral("Page Root")][QStringLiteral("clsid")].toString(), kSubId.toString().mid(1, 36));
    EXPECT_EQ(byPath[QStringLiteral("Empty")][QStringLiteral("clsid")].toString(), QString());
    EXPECT_EQ(byPath[QStringLiteral("Page Root/Big")][QStringLiteral("size")].toInt(), 10000);
    EXPECT_EQ(byPath[QStringLiteral("Page Root/Big")][QStringLiteral("md5")].toString(),
              QString::fromLatin1(QCryptographicHash::hash(pattern(10000, 1), QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(byPath[QStringLiteral("Page Root/Small")][QStringLiteral("size")].toInt(), 100);
    EXPECT_EQ(byPath[QStringLiteral("Nothing")][QStringLiteral("size")].toInt(), 0);
    EXPECT_TRUE(byPath.contains(QStringLiteral("\005SummaryInformation")));
}

// Bad input: a valid file, damaged in one way, must give an error and nothing else.
namespace {

// Finds its way in an image with 512-byte sectors. The accessors check no bounds, so a position
// must leave room for four bytes.
struct Layout {
    QByteArray bytes;
    quint32 u32(qint64 pos) const { return qFromLittleEndian<quint32>(bytes.constData() + pos); }
    void put(qint64 pos, quint32 v) { qToLittleEndian(v, bytes.data() + pos); }
    // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 3 at 2048.
    qint64 sector(quint32 s) const { return (qint64(s) + 1) * 512; }
    // Header offset 76 names the first table sector. It holds 512 / 4 = 128 entries, while the
    // 10000-byte stream takes 20 sectors and the rest of the test tree a few more.
    qint64 fatEntry(quint32 s) const { return sector(u32(76)) + 4 * qint64(s); } // first FAT sector is enough here
    // Offset of the directory entry with that name (names are UTF-16 in the entry).
    qint64 entry(const QString& name) const
    {
        // Header offset 48 names the first directory sector. Its 512 bytes hold four entries of
        // 128, just enough for the root, Sub, Big and Small.
        const qint64 dir = sector(u32(48));
        for (int i = 0; i < 4; ++i) {
            const qint64 e = dir + 128 * i;
            // The length at offset 64 counts bytes and includes the closing NUL: "Big" is stored
            // as 8, and 8 / 2 - 1 gives 3 characters.
            const QString n = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + e),
                                                 qFromLittleEndian<quint16>(bytes.constData() + e + 64) / 2 - 1);
            if (n == name)
                return e;
        }
        return -1;
    }
};

// One way to spoil an image. The text in what serves both as the failure message and, with its
// punctuation replaced, as the test's name.
struct Damage {
    const char* what;
    std::function<void(Layout&)> apply;
};

class DamagedCompoundFile : public ::testing::TestWithParam<Damage> {};

} // namespace

TEST_P(DamagedCompoundFile, GivesAnErrorAndNoTree)
{
    StoragePtr tree = Storage::create();
    StoragePtr sub = tree->createStorage(QStringLiteral("Sub"));
    sub->createStream(QStringLiteral("Big"))->write(pattern(10000, 1));
    tree->createStream(QStringLiteral("Small"))->write(pattern(100, 2));
    Layout l{CompoundFile::toBytes(*tree)};
    // The untouched image must read, or the cases would pass for a reason other than their damage.
    ASSERT_TRUE(CompoundFile::fromBytes(l.bytes));
    // Several cases add field offsets to this position, and -1 would make them overwrite some
    // other place.
    ASSERT_GE(l.entry(QStringLiteral("Big")), 0);
    GetParam().apply(l);
    const CompoundFile::ReadResult r = CompoundFile::fromBytes(l.bytes);
    EXPECT_FALSE(r) << GetParam().what;
    EXPECT_FALSE(r.error.isEmpty());
}

// The header fields hit here are the byte order at 28, the sector size as a power of two at 30,
// the number of allocation-table sectors at 44, the first directory sector at 48 and the first
// small-table sector at 60. A 30 in the size field asks for sectors of 2^30 bytes. The last case
// sets the root entry's child, at offset 76 of the entry, to 5000 in a directory of four.
INSTANTIATE_TEST_SUITE_P(
    BadInput, DamagedCompoundFile,
    ::testing::Values(
        Damage{"empty", [](Layout& l) { l.bytes.clear(); }},
        Damage{"truncated header", [](Layout& l) { l.bytes.truncate(300); }},
        Damage{"truncated body", [](Layout& l) { l.bytes.truncate(l.bytes.size() / 2); }},
        Damage{"not a compound file", [](Layout& l) { l.bytes[0] = 'X'; }},
        Damage{"wrong byte order", [](Layout& l) { l.bytes[28] = char(0xFF); l.bytes[29] = char(0xFE); }},
        Damage{"absurd sector size", [](Layout& l) { l.bytes[30] = 30; }},
        Damage{"allocation table count beyond the file", [](Layout& l) { l.put(44, 0xFFFFFF00); }},
        Damage{"directory beyond the file", [](Layout& l) { l.put(48, 0x00FFFFFF); }},
        Damage{"directory chain cycle", [](Layout& l) { l.put(l.fatEntry(l.u32(48)), l.u32(48)); }},
        Damage{"stream chain cycle",
               [](Layout& l) {
                   // Offset 116 of a directory entry holds the stream's first sector.
                   const quint32 start = l.u32(l.entry(QStringLiteral("Big")) + 116);
                   // Taking Big's sectors as consecutive, the third now leads back to the first.
                   // Twenty sectors can be counted off such a loop without meeting an end mark, so
                   // the stream's size alone does not reveal it.
                   l.put(l.fatEntry(start + 2), start);
               }},
        Damage{"stream chain shorter than its size",
               [](Layout& l) {
                   const quint32 start = l.u32(l.entry(QStringLiteral("Big")) + 116);
                   // 0xFFFFFFFE marks the end of a chain, so Big keeps two sectors, 1024 bytes,
                   // against a stated size of 10000.
                   l.put(l.fatEntry(start + 1), 0xFFFFFFFE);
               }},
        Damage{"stream size beyond the file", [](Layout& l) { l.put(l.entry(QStringLiteral("Big")) + 120, 0x7FFFFFF0); }},
        Damage{"small stream chain cycle",
               [](Layout& l) {
                   // The small-sector table's first entry points at itself.
                   l.put(l.sector(l.u32(60)), 0);
               }},
        Damage{"directory tree loop",
               [](Layout& l) {
                   const qint64 sub = l.entry(QStringLiteral("Sub"));
                   // Offset 68 is an entry's left sibling. Big gets the index of Sub, the storage
                   // that contains it, so a walk through Sub's children comes back to Sub. An
                   // entry 128 bytes into the directory has index 1.
                   l.put(l.entry(QStringLiteral("Big")) + 68, (sub - l.sector(l.u32(48))) / 128);
               }},
        Damage{"directory id beyond the directory", [](Layout& l) { l.put(l.sector(l.u32(48)) + 76, 5000); }}),
    [](const ::testing::TestParamInfo<Damage>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "disk full"
        // has to become disk_full; two texts must not turn into the same name.
        std::string n = info.param.what;
        for (char& c : n)
            c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

TEST(CompoundFileBytes, RefusesStoragesNestedTooDeeply)
{
    StoragePtr root = Storage::create();
    StoragePtr s = root;
    // root has to be kept: a storage holds its children, but a child refers to its parent only
    // weakly. The name can repeat because each "d" sits in a different storage.
    for (int i = 0; i < CompoundFile::kMaxDepth + 2; ++i)
        s = s->createStorage(QStringLiteral("d"));
    const QByteArray bytes = CompoundFile::toBytes(*root);
    // Writing sets no such limit, so it is the reading that has to refuse the depth.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(CompoundFile::fromBytes(bytes));
}

TEST(CompoundFileOnDisk, CommitReplacesTheFileAndRevertRereadsIt)
{
    const QString dir = scratch(QStringLiteral("commit"));
    const QString path = dir + QStringLiteral("/project.plv");
    QString error;
    std::unique_ptr<CompoundFile> file = CompoundFile::create(path, &error);
    ASSERT_TRUE(file) << error.toStdString();
    EXPECT_TRUE(CompoundFile::readFile(path)) << "created files exist at once";

    file->root()->createStorage(QStringLiteral("Project"))->createStream(QStringLiteral("Contents"))->write("v1");
    ASSERT_TRUE(file->commit(&error)) << error.toStdString();
    file->root()->createStream(QStringLiteral("Uncommitted"));
    // The handle taken before the revert must still be the root afterwards: revert refills the
    // same node instead of putting a new one in its place.
    StoragePtr heldRoot = file->root();
    ASSERT_TRUE(file->revert());
    EXPECT_EQ(heldRoot, file->root());
    EXPECT_FALSE(heldRoot->hasStream(QStringLiteral("Uncommitted")));

    std::unique_ptr<CompoundFile> reopened = CompoundFile::open(path);
    ASSERT_TRUE(reopened);
    // The lower-case names also check that lookups ignore case in a tree read from disk.
    EXPECT_EQ(reopened->root()->openStorage(QStringLiteral("project"))->openStream(QStringLiteral("contents"))->readAll(),
              QByteArray("v1"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("project.plv")}) << "no temporary files left";
    EXPECT_FALSE(CompoundFile::open(dir + QStringLiteral("/missing.plv")));
}

namespace {

struct CommitFailure {
    const char* what;
    bool rootIgnoresIt; // permissions do not stop root, who runs CI
    // Breaks the commit of `file`; returns a function that undoes the damage.
    std::function<std::function<void()>(const QString& dir, const QString& path)> arrange;
};

class FailedCommit : public ::testing::TestWithParam<CommitFailure> {};

} // namespace

TEST_P(FailedCommit, LeavesThePreviousFileAsItWas)
{
    if (GetParam().rootIgnoresIt && geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    const QString dir = scratch(QStringLiteral("failed"));
    const QString path = dir + QStringLiteral("/project.plv");
    std::unique_ptr<CompoundFile> file = CompoundFile::create(path);
    ASSERT_TRUE(file);
    file->root()->createStream(QStringLiteral("Contents"))->write("before");
    ASSERT_TRUE(file->commit());
    const QByteArray before = readAll(path);

    // 200000 bytes are well over the 64 KB limit of the disk-full case, so the write must run into
    // it.
    file->root()->createStream(QStringLiteral("Contents"))->write(pattern(200000, 5));
    const std::function<void()> undo = GetParam().arrange(dir, path);
    QString error;
    const bool committed = file->commit(&error);
    // The damage is undone before any check, so a failed check cannot leave the limit or the
    // permissions in force for later tests, and the target is back in place to be read.
    undo();
    EXPECT_FALSE(committed) << GetParam().what;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(readAll(path) == before) << "the previous file changed";
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("project.plv")}) << "no temporary files left";
}

INSTANTIATE_TEST_SUITE_P(
    Commit, FailedCommit,
    ::testing::Values(
        // A file-size limit fails the write as a full disk would, even for root.
        CommitFailure{"disk full", false,
                      [](const QString&, const QString&) -> std::function<void()> {
                          rlimit old{};
                          getrlimit(RLIMIT_FSIZE, &old);
                          rlimit small = old;
                          // Only the soft limit drops. The hard one stays, which lets the undo
                          // raise the soft limit again without privileges.
                          small.rlim_cur = 64 * 1024;
                          // The signal's default action would end the test process; ignored, it
                          // leaves the write to fail with an error.
                          std::signal(SIGXFSZ, SIG_IGN);
                          setrlimit(RLIMIT_FSIZE, &small);
                          return [old] { setrlimit(RLIMIT_FSIZE, &old); };
                      }},
        CommitFailure{"target replaced by a folder", false,
                      [](const QString&, const QString& path) -> std::function<void()> {
                          const QString aside = path + QStringLiteral(".aside");
                          QFile::rename(path, aside);
                          // The inner folder keeps the target from being empty, so a rename cannot
                          // replace it.
                          QDir().mkpath(path + QStringLiteral("/busy"));
                          return [path, aside] {
                              // The folder must go first, since QFile::rename does not overwrite
                              // an existing target.
                              QDir(path).removeRecursively();
                              QFile::rename(aside, path);
                          };
                      }},
        CommitFailure{"read-only folder", true,
                      [](const QString& dir, const QString&) -> std::function<void()> {
                          // Without write permission no file can be created or renamed in the
                          // folder. The existing file itself stays writable, so a commit that
                          // wrote in place would get through and fail the test.
                          QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
                          return [dir] {
                              QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                          };
                      }}),
    [](const ::testing::TestParamInfo<CommitFailure>& info) {
        // Same naming rule as for the damaged files: "read-only folder" becomes read_only_folder.
        std::string n = info.param.what;
        for (char& c : n)
            c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });
