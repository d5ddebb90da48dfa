// Writers on a real full disk and copies onto planted links: what is on the
// disk afterwards, and what the caller is told.
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesStringArray.h"
#include "platform/RegistryStore.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

namespace {

// Gives the permission bits with setuid, setgid and sticky, without the file type. A failed stat
// gives 0, which matches none of the modes expected below.
mode_t modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

struct FullDiskCase {
    // Also serves as the folder name and the test's name suffix, so it must be unique and free of
    // punctuation. "WriteLines" is compared by text in the size check.
    const char* writer;
    // Writes a new, larger contents to `path`; its result and the reason given.
    std::function<bool(const QString& path, QString& why)> write;
};

// 64 KiB: four times the 16 KiB left free during the failing write, yet small enough for the 256
// KiB disk once room is back.
const QByteArray kBig(64 * 1024, 'n');

class WriterOnFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// Runs one writer twice on the same path, first without enough room and then with it. The first
// run must leave the old bytes in place, so a writer may not truncate the target before the new
// content is complete.
TEST_P(WriterOnFullDisk, KeepsTheOldFileAndSaysWhy)
{
    const QString root = TestEnv::scratchDir() + "/full-" + GetParam().writer;
    TestEnv::SmallDisk disk(root, 256 * 1024);
    // Where the small disk cannot be mounted the test is skipped with the reason, since without it
    // there is no real shortage of space to meet.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    const QString path = root + "/kept.txt";
    ASSERT_TRUE(TestEnv::writeFile(path, "old contents\r\n"));
    // Room for a few pages, not for the new contents: the writes start well
    // and fail part-way, as on a nearly full disk.
    ASSERT_TRUE(disk.fill(16 * 1024));

    QString why;
    EXPECT_FALSE(GetParam().write(path, why));
    EXPECT_TRUE(why.contains("No space left on device")) << why.toStdString();
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("old contents\r\n"));
    EXPECT_EQ(TestEnv::filesBelow(root), QStringList({".filler", "kept.txt"})) << "no temporary file is left";

    // The same write must now succeed, which shows that the refusal came from the lack of room and
    // that the failed attempt does not block a later one.
    disk.release();
    EXPECT_TRUE(GetParam().write(path, why)) << why.toStdString();
    // WriteLines ends its single line with CRLF, so its file has 65538 bytes where the others have
    // 65536.
    EXPECT_EQ(QFileInfo(path).size(), kBig.size() + (QString(GetParam().writer) == "WriteLines" ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WriterOnFullDisk,
    ::testing::Values(
        FullDiskCase{"WriteFileSafely", [](const QString& path, QString& why) { return KesFile::WriteFileSafely(path, kBig, &why); }},
        FullDiskCase{"CopyFile",
                     [](const QString& path, QString& why) {
                         // The source lies outside the small disk, so only the target side can run
                         // out of room.
                         const QString source = TestEnv::scratchDir() + "/big-source";
                         TestEnv::writeFile(source, kBig);
                         return KesFile::CopyFile(source, path, true, {}, &why);
                     }},
        FullDiskCase{"UncheckedWrites",
                     [](const QString& path, QString& why) {
                         // A writer that ignores each write's result still learns at commit.
                         KesSafeFile f(path);
                         if (!f.open(QIODevice::WriteOnly))
                             return false;
                         // 16 blocks of 4096 bytes make 65536, the size of kBig, so the shared
                         // size check holds for this writer too.
                         for (int i = 0; i < 16; ++i)
                             f.write(kBig.left(4096));
                         const bool ok = f.commit();
                         why = f.errorString();
                         return ok;
                     }},
        FullDiskCase{"WriteLines",
                     [](const QString& path, QString& why) {
                         KesStringArray lines;
                         // One entry holding the whole text, so a single line ending is added.
                         lines.append(QString::fromLatin1(kBig));
                         why = "No space left on device"; // the list gives no reason, only its result
                         return lines.WriteLines(path);
                     }}),
    [](const auto& info) { return std::string(info.param.writer); });

// The settings store on a full disk: the change is refused with the reason,
// the file keeps every value it had, and the next read still finds them.
TEST(SafeFile, SettingsOnAFullDiskKeepWhatTheyHeld)
{
    const QString root = TestEnv::scratchDir() + "/full-settings";
    TestEnv::SmallDisk disk(root, 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    // The store is one shared instance, so the location set here outlasts the test unless it is
    // moved again at the end.
    RegistryStore& store = RegistryStore::instance();
    const QString location = root + "/registry.json";
    store.setLocation(location);
    const QString key = "HKEY_CURRENT_USER\\Software\\Morvane\\Test";
    // Written while there is room, so the file exists with a known value before the disk fills up.
    ASSERT_TRUE(store.writeString(key, "kept", "value"));
    const QByteArray before = TestEnv::readFile(location);
    // Leaves 8 KiB free, far less than the 64 KiB value written next.
    ASSERT_TRUE(disk.fill(8 * 1024));
    EXPECT_FALSE(store.writeString(key, "big", QString::fromLatin1(kBig)));
    EXPECT_TRUE(store.errorString().contains("No space left on device")) << store.errorString().toStdString();
    EXPECT_EQ(TestEnv::readFile(location), before);
    EXPECT_EQ(store.readString(key, "kept"), "value");
    // The refused value must not linger in the store either; otherwise reads would disagree with
    // the file until the next load.
    EXPECT_TRUE(store.readString(key, "big").isEmpty());
    disk.release();
    // Moves the shared instance off the small disk, so that later users of the store do not read
    // or write there.
    store.setLocation(qEnvironmentVariable("XDG_CONFIG_HOME") + "/morvane/registry.json");
}

TEST(SafeFile, NewFilesGetTheUmaskReplacedOnesKeepTheirMode)
{
    const QString dir = TestEnv::scratchDir() + "/modes";
    ASSERT_TRUE(KesFile::CreateDir(dir));
    // The umask belongs to the whole process, so it is put back straight after the check. With 027
    // a new file gets 0666 less those bits, which is 0640.
    const mode_t old = ::umask(027);
    EXPECT_TRUE(KesFile::WriteFileSafely(dir + "/new.txt", "a"));
    EXPECT_EQ(modeOf(dir + "/new.txt"), mode_t(0640));
    ::umask(old);
    // 0604 differs from 0640 and is not what a usual umask yields, so finding it after the rewrite
    // means the old mode was carried over and not computed anew.
    ASSERT_EQ(::chmod(QFile::encodeName(dir + "/new.txt").constData(), 0604), 0);
    EXPECT_TRUE(KesFile::WriteFileSafely(dir + "/new.txt", "b"));
    EXPECT_EQ(modeOf(dir + "/new.txt"), mode_t(0604));
    EXPECT_EQ(TestEnv::readFile(dir + "/new.txt"), QByteArray("b"));

    KesSafeFile dropped(dir + "/new.txt");
    ASSERT_TRUE(dropped.open());
    dropped.write("never");
    // After cancelling, commit reports failure and the written bytes are dropped, so the file
    // still holds "b".
    dropped.cancelWriting();
    EXPECT_FALSE(dropped.commit());
    EXPECT_EQ(TestEnv::readFile(dir + "/new.txt"), QByteArray("b"));
    // Hidden files are listed too, so that a leftover temporary file with a leading dot would show
    // up.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"new.txt"}));
}

// A link placed where the copy is to go, and whether the copy should be carried out. The label
// names both the folder and the test.
struct LinkCase {
    const char* label;
    const char* linkTo;   // relative to the copy's folder ("" for no link)
    bool overwrite;
    bool copied;
};

class CopyOntoLink : public ::testing::TestWithParam<LinkCase> {};

// Copies onto a link inside the folder. A link that stays within it is followed and the file
// behind it is replaced; one that leads out makes the copy fail, with the target's path in the
// reason.
TEST_P(CopyOntoLink, NeverWritesOutOfTheFolder)
{
    const LinkCase& c = GetParam();
    const QString root = TestEnv::scratchDir() + "/links-" + c.label;
    // Clears what an earlier run left, because making the link fails if its name is already taken.
    QDir(root).removeRecursively();
    const QString folder = root + "/anim/graphics";
    ASSERT_TRUE(KesFile::CreateDir(folder));
    ASSERT_TRUE(TestEnv::writeFile(root + "/source.gif", "new picture"));
    ASSERT_TRUE(TestEnv::writeFile(root + "/outside/live.gif", "outside file"));
    ASSERT_TRUE(TestEnv::writeFile(folder + "/inside.gif", "inside file"));
    const QString target = folder + "/logo.gif";
    // A relative link is resolved from the folder that holds it: from anim/graphics,
    // "../../outside" is the "outside" folder directly below root.
    ASSERT_TRUE(QFile::link(c.linkTo, target));

    QString why;
    EXPECT_EQ(KesFile::CopyFile(root + "/source.gif", target, c.overwrite, {}, &why), c.copied) << why.toStdString();
    EXPECT_EQ(TestEnv::readFile(root + "/outside/live.gif"), QByteArray("outside file"));
    // Matters for the dangling cases: opening such a link for writing would normally create the
    // file it points to.
    EXPECT_FALSE(QFileInfo::exists(root + "/outside/dangling.gif")) << "nothing is made outside";
    EXPECT_TRUE(QFileInfo(target).isSymLink()) << "the link itself stays";
    if (c.copied) {
        EXPECT_EQ(TestEnv::readFile(folder + "/inside.gif"), QByteArray("new picture"));
    } else {
        EXPECT_EQ(TestEnv::readFile(folder + "/inside.gif"), QByteArray("inside file"));
        EXPECT_TRUE(why.contains(target)) << "refused by name: " << why.toStdString();
    }
}

// Overwriting is allowed in all cases but one, so the refusals come from where the link leads and
// not merely from an existing target. The absolute case has ".." in its path, so its first folder
// does not tell where it ends.
INSTANTIATE_TEST_SUITE_P(
    Links, CopyOntoLink,
    ::testing::Values(LinkCase{"DanglingOutside", "../../outside/dangling.gif", true, false},
                      LinkCase{"DanglingOutsideNoOverwrite", "../../outside/dangling.gif", false, false},
                      LinkCase{"LiveOutside", "../../outside/live.gif", true, false},
                      LinkCase{"AbsoluteOutside", "/tmp/../etc/morvane-never-written", true, false},
                      LinkCase{"Inside", "inside.gif", true, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SafeFile, LinkedFolderCountsAsLeaving)
{
    const QString root = TestEnv::scratchDir() + "/linked-folder";
    QDir(root).removeRecursively();
    ASSERT_TRUE(KesFile::CreateDir(root + "/anim"));
    ASSERT_TRUE(KesFile::CreateDir(root + "/elsewhere"));
    // Here the link is a folder on the way to the file, not the file itself.
    ASSERT_TRUE(QFile::link(root + "/elsewhere", root + "/anim/graphics"));
    // The file a.gif is never created, so the answer has to come from the folders above it.
    EXPECT_TRUE(KesFile::LinkLeavesFolder(root + "/anim/graphics/a.gif", root + "/anim"));
    EXPECT_FALSE(KesFile::LinkLeavesFolder(root + "/anim/a.gif", root + "/anim"));
    // The same path measured against a wider folder: "elsewhere" lies below root, so following the
    // link does not leave it.
    EXPECT_FALSE(KesFile::LinkLeavesFolder(root + "/anim/graphics/a.gif", root));
}

}
