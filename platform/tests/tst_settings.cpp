/*
 * Checks the registry store, the profile layered on it and the lock that guards updates of its
 * file. The store is one shared instance over one file, so a test that moves it elsewhere has to
 * put the old location back. Another program is played by rewriting the file directly, behind the
 * store's cache. Reopening the store then shows what really reached the file, as opposed to what
 * the cache remembers.
 */
#include "platform/FileUpdateLock.h"
#include "platform/Profile.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QLockFile>
#include <QProcess>

#include <chrono>
#include <thread>

namespace {
const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Test");

void reopen(RegistryStore& store)
{
    // Forget the cache so the next read comes from the file.
    store.setLocation(store.location());
}
}

TEST(RegistryStore, LivesUnderXdgConfigHome)
{
    // Needs XDG_CONFIG_HOME set in the environment of the run.
    EXPECT_EQ(RegistryStore::instance().location(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/morvane/registry.json");
}

TEST(RegistryStore, KeepsTypesAndEveryCharacterOfNamesAcrossReload)
{
    RegistryStore& store = RegistryStore::instance();
    // The two names differ only in the trailing blank and must stay two separate values.
    ASSERT_TRUE(store.writeString(kKey + "\\Section", "Key with trailing blank ", "blank"));
    ASSERT_TRUE(store.writeString(kKey + "\\Section", "Key with trailing blank", "no blank"));
    // The largest 32-bit value shows that nothing on the way passes through a signed or narrower
    // number.
    ASSERT_TRUE(store.writeInteger(kKey + "\\Section", "Count", 0xFFFFFFFFu));
    // The length is given because the data starts with a zero byte; without it the array would end
    // up empty.
    ASSERT_TRUE(store.writeBinary(kKey + "\\Section", "Bytes", QByteArray("\0\1\2\xff", 4)));
    reopen(store);

    EXPECT_EQ(store.readString(kKey + "\\Section", "Key with trailing blank "), QStringLiteral("blank"));
    // Key and value names are found whatever their case, while the trailing blank still counts.
    EXPECT_EQ(store.readString(kKey + "\\section", "KEY WITH TRAILING BLANK"), QStringLiteral("no blank"));
    EXPECT_EQ(store.readInteger(kKey + "\\Section", "Count"), 0xFFFFFFFFu);
    EXPECT_EQ(store.readBinary(kKey + "\\Section", "Bytes"), QByteArray("\0\1\2\xff", 4));
    bool ok = true;
    store.readInteger(kKey + "\\Section", "Bytes", &ok);
    EXPECT_FALSE(ok) << "a binary value is not an integer";

    EXPECT_TRUE(store.keyExists(kKey));
    EXPECT_EQ(store.subKeys(kKey), QStringList{"Section"});
    ASSERT_TRUE(store.deleteValue(kKey + "\\Section", "Count"));
    EXPECT_FALSE(store.value(kKey + "\\Section", "Count").has_value());
    // Deleting the parent must take its "Section" subkey along.
    ASSERT_TRUE(store.deleteKey(kKey));
    EXPECT_FALSE(store.keyExists(kKey + "\\Section"));
}

TEST(RegistryStore, WritesFromTwoProgramsBothSurvive)
{
    // Two stores over one file stand for the editor and the animator.
    RegistryStore& store = RegistryStore::instance();
    ASSERT_TRUE(store.writeString(kKey, "first", "1"));
    QFile f(store.location());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // This snapshot holds "first" but not "second", so it serves as the older version another
    // program would have read.
    const QByteArray afterFirst = f.readAll();
    f.close();
    ASSERT_TRUE(store.writeString(kKey, "second", "2"));
    // Another program wrote "third" into the version it last read.
    {
        QByteArray other = afterFirst;
        // Renaming the entry keeps its value, which is why "third" is expected to read "1" below.
        other.replace("\"first\"", "\"third\"");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other);
        f.close();
    }
    // The write has to start from the file as it is now. Written from the store's cache, it would
    // wipe out "third".
    ASSERT_TRUE(store.writeString(kKey, "fourth", "4"));
    EXPECT_EQ(store.readString(kKey, "third"), QStringLiteral("1"));
    EXPECT_EQ(store.readString(kKey, "fourth"), QStringLiteral("4"));
    store.deleteKey(kKey);
}

TEST(RegistryStore, DamagedFileReadsAsEmptyAndIsReplacedOnWrite)
{
    RegistryStore& store = RegistryStore::instance();
    QFile f(store.location());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    // Without dropping the cache the store could answer from memory and never meet the damaged
    // text.
    reopen(store);
    EXPECT_FALSE(store.keyExists(kKey));
    ASSERT_TRUE(store.writeInteger(kKey, "n", 5));
    reopen(store);
    EXPECT_EQ(store.readInteger(kKey, "n"), 5u);
    store.deleteKey(kKey);
}

TEST(RegistryStore, UnwritableFolderReportsFailure)
{
    RegistryStore& store = RegistryStore::instance();
    const QString saved = store.location();
    // Ordinary folders cannot be created under /proc, not even by root, so this fails whoever runs
    // the test.
    store.setLocation("/proc/morvane-cannot-write/registry.json");
    // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the shared
    // store's location.
    EXPECT_FALSE(store.writeString(kKey, "x", "y"));
    EXPECT_FALSE(store.errorString().isEmpty());
    store.setLocation(saved);
}

TEST(Profile, ReadsDefaultsAndWritesBySectionAndKeyIds)
{
    // The ids stand for the section and entry names, so calls by id and calls by text must reach
    // the same value.
    StringTable::add(900, "Settings");
    StringTable::add(901, "Maximum MRU");
    StringTable::add(902, "Code Base");
    Profile profile("HKEY_CURRENT_USER\\Software\\Morvane\\ProfileTest");
    EXPECT_EQ(profile.GetProfileInt(900, 901, 4), 4);
    EXPECT_EQ(profile.GetProfileString(900, 902, "classes"), QStringLiteral("classes"));
    // A negative number is kept as its unsigned 32-bit pattern: -3 is stored as 4294967293 and
    // converted back on reading.
    ASSERT_TRUE(profile.WriteProfileInt(900, 901, -3));
    ASSERT_TRUE(profile.WriteProfileString(900, 902, ""));
    EXPECT_EQ(profile.GetProfileInt("Settings", "Maximum MRU", 4), -3);
    EXPECT_EQ(profile.GetProfileString(900, 902, "classes"), QString()) << "a stored empty text is not the default";
    EXPECT_EQ(RegistryStore::instance().readInteger(profile.sectionKey("Settings"), "Maximum MRU"), quint32(-3));
}

TEST(RegistryStore, BatchWritesOnceAtTheEndAndReadsItsOwnChanges)
{
    RegistryStore& store = RegistryStore::instance();
    store.writeString(kKey, "before", "1");
    QFile f(store.location());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray onDisk = f.readAll();
    f.close();
    {
        // The batch lasts as long as this object, so the closing brace is what triggers the write.
        RegistryStore::Batch batch;
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(store.writeInteger(kKey + "\\Many", QString("v%1").arg(i), quint32(i)));
        // Served from memory, since the file is still unchanged at this point.
        EXPECT_EQ(store.readInteger(kKey + "\\Many", "v49"), 49u);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), onDisk) << "nothing written before the batch ends";
        f.close();
    }
    reopen(store);
    EXPECT_EQ(store.valueNames(kKey + "\\Many").size(), 50);
    EXPECT_EQ(store.readString(kKey, "before"), QStringLiteral("1"));
    store.deleteKey(kKey);
}

TEST(RegistryStore, BatchKeepsWhatAnotherProgramWroteBeforeAndDuringIt)
{
    RegistryStore& store = RegistryStore::instance();
    store.writeString(kKey, "mine", "1");
    // Another program's value reaches the file after this store last read it.
    auto otherProgramWrites = [&](const QByteArray& from, const QByteArray& to) {
        QFile f(store.location());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        bytes.replace(from, to);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // No close is needed: the file is flushed and closed as it goes out of scope.
        f.write(bytes);
    };
    otherProgramWrites("\"mine\"", "\"before\"");
    {
        RegistryStore::Batch batch;
        ASSERT_TRUE(store.writeString(kKey + "\\Classes", "a", "x"));
        // The file changes while "a" is pending. At its end the batch must apply just its own
        // changes to the file as it then stands; writing out its whole remembered content would
        // bring "before" back and lose "during".
        otherProgramWrites("\"before\"", "\"during\"");
        ASSERT_TRUE(store.writeString(kKey + "\\Classes", "b", "y"));
    }
    reopen(store);
    EXPECT_EQ(store.readString(kKey, "during"), QStringLiteral("1"));
    EXPECT_EQ(store.readString(kKey + "\\Classes", "a"), QStringLiteral("x"));
    EXPECT_EQ(store.readString(kKey + "\\Classes", "b"), QStringLiteral("y"));
    store.deleteKey(kKey);
}

// A program that cannot take the lock reports it instead of writing; it waits
// out a live holder and takes over a lock whose holder has died.
TEST(FileUpdateLock, WaitsForALiveHolderFailsWhenItStaysAndTakesOverFromADeadOne)
{
    using namespace std::chrono_literals;
    const QString file = TestEnv::scratchDir() + "/lock/registry.json";
    QDir().mkpath(TestEnv::scratchDir() + "/lock");
    // Uses the same lock file name as FileUpdateLock, so the two compete for it.
    QLockFile holder(file + ".lock");
    ASSERT_TRUE(holder.tryLock(0));
    {
        // The holder is this very process, so it counts as alive and the lock must give up after
        // 300 ms.
        const FileUpdateLock lock(file, 300ms);
        EXPECT_FALSE(lock.isLocked());
        EXPECT_FALSE(lock.errorString().isEmpty());
    }
    EXPECT_TRUE(QFile::exists(file + ".lock")) << "the holder's lock stays";
    {
        std::thread release([&holder] {
            std::this_thread::sleep_for(300ms);
            holder.unlock();
        });
        // The default patience has to outlast the 300 ms after which the thread releases the lock.
        const FileUpdateLock lock(file);
        // Joined before anything can leave the block, because destroying a running std::thread
        // ends the program.
        release.join();
        EXPECT_TRUE(lock.isLocked());
    }
    EXPECT_FALSE(QFile::exists(file + ".lock"));

    // The lock of a program that is gone, as a crash leaves it.
    QProcess gone;
    gone.start("true", {});
    ASSERT_TRUE(gone.waitForStarted());
    // Read while the process is still known as running; QProcess reports 0 once it has finished.
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // Follows QLockFile's layout of process id, program name and host name, one to a line. The
    // host must be this machine, or the id could not be checked for being dead.
    ASSERT_TRUE(TestEnv::writeFile(file + ".lock", QByteArray::number(pid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
    RegistryStore& store = RegistryStore::instance();
    const QString saved = store.location();
    store.setLocation(file);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(store.writeString(kKey, "after a crash", "kept"));
    EXPECT_LT(clock.elapsed(), 10000) << "taken over at once, not after the lock grew old";
    reopen(store);
    EXPECT_EQ(store.readString(kKey, "after a crash"), QStringLiteral("kept"));
    EXPECT_FALSE(QFile::exists(file + ".lock"));
    store.setLocation(saved);
}
