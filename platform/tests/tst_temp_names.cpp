// Temporaries left by a process that died are recognised and removed by a
// later run; those of a live process, and files that only look alike, stay.
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesTempName.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdlib>

namespace {

// A real process of this machine: running, or ended once `end` is called.
struct Sleeper {
    QProcess process;
    Sleeper()
    {
        // Sixty seconds is only an upper limit, as end() kills the process much sooner.
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        process.waitForStarted(10000);
    }
    // Also runs when an ASSERT leaves a test early, so no sleeper stays behind.
    ~Sleeper() { end(); }
    // Call this before end(): a finished QProcess has process id 0, so its owner can no longer be
    // worked out.
    KesTempName::Owner owner() const { return KesTempName::OfProcess(process.processId()); }
    void end()
    {
        // Makes a second call harmless, which matters because the destructor calls end() again.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            // Waiting also collects the dead child. Until then it would linger as a zombie whose
            // process id still exists.
            process.waitForFinished(10000);
        }
    }
};

QString fresh(const QString& name)
{
    const QString folder = TestEnv::scratchDir() + QLatin1Char('/') + name;
    // Clears what an earlier run left, so the exact listings in the tests start from an empty
    // folder.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QStringList namesIn(const QString& folder)
{
    // Hidden is needed because many temporaries begin with a dot, and System so that broken links
    // are listed too. The order by name lets tests compare whole lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString tempsIn(const QString& folder)
{
    // Returned as one text, so a failed comparison with the empty string prints the offending
    // names.
    QStringList found;
    for (const QString& name : namesIn(folder))
        if (KesTempName::Parse(name))
            found << name;
    return found.join(QLatin1Char(' '));
}

}

TEST(TempNames, EveryTemporaryCarriesThisProcessAndFitsOneName)
{
    const QString folder = fresh(QStringLiteral("names"));
    // The name is only parsed here; the owner read from it must be the running test itself.
    const QString made = KesFile::GetTempFileName(folder, QStringLiteral("plv"));
    KesTempName::Owner owner;
    ASSERT_TRUE(KesTempName::Parse(QFileInfo(made).fileName(), &owner)) << made.toStdString();
    EXPECT_EQ(owner.pid, QCoreApplication::applicationPid());
    EXPECT_NE(owner.start, 0u) << "the start time makes a reused process id harmless";
    EXPECT_FALSE(KesTempName::OwnerIsGone(owner));
    EXPECT_TRUE(made.endsWith(QStringLiteral(".tmp")));

    // A long target name still leaves room for the temporary's mark.
    const QString target = folder + QLatin1Char('/') + QString(250, QChar(0x00e9)).left(120) + QStringLiteral(".pva");
    // The target name has 120 letters of two UTF-8 bytes each plus ".pva", 244 bytes in all.
    // Against the usual limit of 255 that leaves 11, so the temporary cannot simply add its mark
    // to the full name.
    KesSafeFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
    ASSERT_TRUE(KesTempName::Parse(QFileInfo(f.temporaryName()).fileName(), &owner));
    EXPECT_EQ(owner.pid, QCoreApplication::applicationPid());
    EXPECT_EQ(f.write("x"), 1);
    // Up to here the byte sits in the temporary; the commit puts it under the target's name.
    EXPECT_TRUE(f.commit()) << f.errorString().toStdString();
    EXPECT_EQ(TestEnv::readFile(target), QByteArray("x"));
}

TEST(TempNames, ASweepRemovesOnlyWhatADeadProcessOfThisMachineLeft)
{
    Sleeper dying;
    Sleeper alive;
    // Taken while the process still runs, since its id is unavailable after end().
    const KesTempName::Owner dead = dying.owner();
    dying.end();
    ASSERT_TRUE(KesTempName::OwnerIsGone(dead));
    KesTempName::Owner reused = alive.owner();
    // A process with this id is running but began at another moment, as happens when the system
    // hands out an id again. Its file therefore counts as left behind.
    reused.start += 1;
    KesTempName::Owner rebooted = alive.owner();
    // Id and start time match a live process, but they belong to another boot, so they prove
    // nothing about this one.
    rebooted.boot = QStringLiteral("0badb007");
    KesTempName::Owner elsewhere = dead;
    // The id is dead on this machine, yet the mark names a different one, whose processes cannot
    // be judged from here. Such a file must stay.
    elsewhere.machine = QStringLiteral("0e15e0e1");

    const QString folder = fresh(QStringLiteral("sweep"));
    // Lies outside the swept folder and is the target of the link made below, to show that
    // removing the link spares the file.
    const QString outside = fresh(QStringLiteral("sweep-outside")) + QStringLiteral("/precious.gif");
    ASSERT_TRUE(TestEnv::writeFile(outside, "precious"));
    // Builds a name as stem, owner mark, six characters and optional tail. Feeding a result back
    // in as the stem gives a name with two marks, of which the last one counts.
    auto name = [](const QString& stem, const KesTempName::Owner& o, const QString& tail = QString()) {
        return stem + KesTempName::Tag(o) + QStringLiteral("Ab12Cd") + tail;
    };
    const QStringList gone{
        name(QStringLiteral(".Demo.plv"), dead),                            // a save's replacement file
        name(QStringLiteral("plv"), dead, QStringLiteral(".tmp")),          // the project's temporary
        name(QStringLiteral("Backup of Demo.plv"), dead),                   // a relocation's backup
        name(QStringLiteral("zip"), dead, QStringLiteral(".tmp.Qw3Er5")),   // libzip's own file beside ours
        name(QStringLiteral(".show.avi"), reused),                          // its process id runs again
        name(QStringLiteral(".show.gif"), rebooted),                        // the machine started since
        name(QStringLiteral(".a.gif"), dead),                               // a link: only the link goes
        name(QStringLiteral("korvex-wizard"), dead),                        // a folder, with what it holds
        name(name(QStringLiteral(".x"), alive.owner()), dead),              // the last mark decides
    };
    // These stay because their owner is alive, because it belongs to another machine, or because
    // the name does not parse as a temporary. The last entry has the right machine and boot but
    // "12x4" where a plain number belongs.
    const QStringList kept{
        name(QStringLiteral(".Live.plv"), alive.owner()),
        name(QStringLiteral(".Mine.plv"), KesTempName::Self()),
        name(QStringLiteral(".Other.plv"), elsewhere),
        name(name(QStringLiteral(".y"), dead), alive.owner()),
        QStringLiteral("plv123456.tmp"),
        QStringLiteral(".Demo.plv.Ab12Cd"),
        QStringLiteral("Backup of Demo.plv"),
        QStringLiteral("notes~kes-about-the-show.txt"),
        QStringLiteral(".z~kes-%1-%2-12x4-0-Ab12Cd").arg(dead.machine, dead.boot),
    };
    for (const QString& n : gone + kept) {
        // Three kinds of entry are made: a link to the outside file, a folder that comes into
        // being through the file written inside it, and plain files for the rest.
        if (n.startsWith(QStringLiteral(".a.gif")))
            ASSERT_TRUE(QFile::link(outside, folder + QLatin1Char('/') + n));
        else if (n.startsWith(QStringLiteral("korvex-wizard")))
            ASSERT_TRUE(TestEnv::writeFile(folder + QLatin1Char('/') + n + QStringLiteral("/wiz.vux"), "x"));
        else
            ASSERT_TRUE(TestEnv::writeFile(folder + QLatin1Char('/') + n, "left"));
    }

    // The count is of entries directly in the folder, so the wizard folder counts once in spite of
    // the file in it.
    EXPECT_EQ(KesTempName::Sweep(folder), int(gone.size()));
    // Sorted because namesIn lists by name. Comparing the full list catches both a leftover and a
    // file removed by mistake.
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(TestEnv::readFile(outside), QByteArray("precious")) << "a link is never followed";
}

TEST(TempNames, ASaveInAFolderTakesAwayADeadProcesssLeftovers)
{
    Sleeper dying;
    const KesTempName::Owner dead = dying.owner();
    dying.end();
    Sleeper alive;
    const QString folder = fresh(QStringLiteral("save-sweeps"));
    // The leftover belongs to ".a.txt" while the save below writes "c.txt", so the clean-up must
    // cover the whole folder and not just the file being saved.
    const QString left = folder + QLatin1Char('/') + QStringLiteral(".a.txt") + KesTempName::Tag(dead) + QStringLiteral("Zz99Yy");
    const QString live = folder + QLatin1Char('/') + QStringLiteral(".b.txt") + KesTempName::Tag(alive.owner()) + QStringLiteral("Zz99Yy");
    ASSERT_TRUE(TestEnv::writeFile(left, "half"));
    ASSERT_TRUE(TestEnv::writeFile(live, "being written"));

    QString why;
    ASSERT_TRUE(KesFile::WriteFileSafely(folder + QStringLiteral("/c.txt"), "whole", &why)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(live));
    // Also shows that the save's own temporary is gone.
    EXPECT_EQ(namesIn(folder), QStringList({QFileInfo(live).fileName(), QStringLiteral("c.txt")}));
}

// Run by KilledCopy below as a process of its own: a copy into a folder,
// slowed down so that it can be stopped or killed half-way.
TEST(KilledCopy, ChildCopiesSlowly)
{
    // The paths come through the environment, because the parent starts this same test program
    // with a filter for just this test. In a normal run they are unset and the test skips itself.
    const QString from = qEnvironmentVariable("MORVANE_SLOW_COPY_FROM");
    const QString to = qEnvironmentVariable("MORVANE_SLOW_COPY_TO");
    if (from.isEmpty() || to.isEmpty())
        GTEST_SKIP() << "only run as a child of KilledCopy";
    // The callback sleeps 150 ms at each progress report and returns true, and the copy is
    // expected to run to its end.
    QString why;
    EXPECT_TRUE(KesFile::CopyFile(from, to, true, [](qint64, qint64) { QThread::msleep(150); return true; }, &why))
        << why.toStdString();
}

TEST(KilledCopy, TheNextCopyIntoTheFolderRemovesAKilledOnesFileAndKeepsARunningOnes)
{
    const QString source = fresh(QStringLiteral("copy-source")) + QStringLiteral("/big.bin");
    QByteArray bytes(12 * 1024 * 1024, '\0');
    // The pattern repeats every 251 bytes, which fits no power-of-two block size, so a lost or
    // swapped block shows up in the comparison at the end.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    ASSERT_TRUE(TestEnv::writeFile(source, bytes));
    const QString destination = fresh(QStringLiteral("copy-destination"));

    // Starts this program again as a child limited to the slow copy, keeping the inherited
    // environment and adding the two paths.
    auto startCopy = [&](QProcess& p, const QString& name) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MORVANE_SLOW_COPY_FROM"), source);
        env.insert(QStringLiteral("MORVANE_SLOW_COPY_TO"), destination + QLatin1Char('/') + name);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KilledCopy.ChildCopiesSlowly")});
        return p.waitForStarted(10000);
    };
    // Finds a child's temporary by the process id in its name, since both children write into the
    // same folder. It works only while the child runs, as processId() is 0 afterwards.
    auto temporaryOf = [&](const QProcess& p) {
        for (const QString& n : namesIn(destination)) {
            KesTempName::Owner o;
            if (KesTempName::Parse(n, &o) && o.pid == p.processId())
                return n;
        }
        return QString();
    };
    QProcess killed;
    QProcess stopped;
    ASSERT_TRUE(startCopy(killed, QStringLiteral("a.bin")));
    ASSERT_TRUE(startCopy(stopped, QStringLiteral("b.bin")));
    QDeadlineTimer deadline(20000);
    // Waits until both children have their temporary in place. On timeout the loop just ends and
    // the checks below report it.
    while (!deadline.hasExpired() && (temporaryOf(killed).isEmpty() || temporaryOf(stopped).isEmpty()))
        QThread::msleep(10);
    // Kept as text, because temporaryOf can no longer find it once the process has been killed.
    const QString killedTemp = temporaryOf(killed);
    ASSERT_FALSE(killedTemp.isEmpty());
    // Both copies must be under way before the signals. SIGSTOP freezes a process that still
    // counts as alive, while SIGKILL cannot be caught and so leaves no chance to clean up.
    ASSERT_FALSE(temporaryOf(stopped).isEmpty());
    ::kill(pid_t(stopped.processId()), SIGSTOP);
    ::kill(pid_t(killed.processId()), SIGKILL);
    // Collects the killed child, so that its process id is really free before the next copy judges
    // it.
    ASSERT_TRUE(killed.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(destination + QLatin1Char('/') + killedTemp)) << "a killed copy leaves its file";
    // The copy works under its temporary name, so a half-written file never appears as a.bin.
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral("/a.bin")));

    QString why;
    // Runs in the test's own process and has to clear the killed child's file on the way.
    ASSERT_TRUE(KesFile::CopyFile(source, destination + QStringLiteral("/c.bin"), true, {}, &why)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(destination + QLatin1Char('/') + killedTemp)) << "the killed copy's file is gone";
    EXPECT_FALSE(temporaryOf(stopped).isEmpty()) << "a running copy keeps its file";

    ::kill(pid_t(stopped.processId()), SIGCONT);
    ASSERT_TRUE(stopped.waitForFinished(30000));
    EXPECT_EQ(stopped.exitCode(), 0) << stopped.readAllStandardOutput().toStdString();
    // Complete contents prove that the frozen copy's temporary was left untouched while it could
    // not act.
    EXPECT_EQ(TestEnv::readFile(destination + QStringLiteral("/b.bin")), bytes);
    EXPECT_EQ(TestEnv::readFile(destination + QStringLiteral("/c.bin")), bytes);
    EXPECT_EQ(tempsIn(destination), QString());
    EXPECT_EQ(namesIn(destination), QStringList({QStringLiteral("b.bin"), QStringLiteral("c.bin")}));
}

// Run by CrashedCopy below as a process of its own: a copy into a folder
// that crashes half-way, the way named by MORVANE_CRASH.
TEST(CrashedCopy, ChildCrashesHalfWay)
{
    const QString from = qEnvironmentVariable("MORVANE_SLOW_COPY_FROM");
    const QString to = qEnvironmentVariable("MORVANE_SLOW_COPY_TO");
    const QString how = qEnvironmentVariable("MORVANE_CRASH");
    if (from.isEmpty() || to.isEmpty() || how.isEmpty())
        GTEST_SKIP() << "only run as a child of CrashedCopy";
    // Must come before the copy, so that the clean-up is already arranged when the crash happens.
    KesTempName::RemoveOnCrash();
    // The first progress report crashes the process: "abort" raises SIGABRT, and any other word
    // goes on to write through a null pointer. The volatile keeps the compiler from dropping that
    // write.
    KesFile::CopyFile(from, to, true, [&](qint64, qint64) {
        if (how == QLatin1String("abort"))
            std::abort();
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        return true;
    });
}

TEST(CrashedCopy, TakesItsTemporaryWithIt)
{
    const QString source = fresh(QStringLiteral("crash-source")) + QStringLiteral("/big.bin");
    // The copy must report progress at least once, or the child would end normally and fail the
    // CrashExit check.
    ASSERT_TRUE(TestEnv::writeFile(source, QByteArray(3 * 1024 * 1024, 'c')));
    for (const char* way : {"abort", "fault"}) {
        const QString how = QString::fromLatin1(way);
        // Each way of crashing gets its own folder, so leftovers of one cannot be blamed on the
        // other.
        const QString destination = fresh(QStringLiteral("crash-") + how);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MORVANE_SLOW_COPY_FROM"), source);
        env.insert(QStringLiteral("MORVANE_SLOW_COPY_TO"), destination + QStringLiteral("/a.bin"));
        env.insert(QStringLiteral("MORVANE_CRASH"), how);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CrashedCopy.ChildCrashesHalfWay")});
        ASSERT_TRUE(child.waitForFinished(30000));
        // The clean-up must still let the signal end the process; turning the crash into a normal
        // exit would hide it from whoever started the program.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << how.toStdString();
        EXPECT_EQ(namesIn(destination), QStringList()) << how.toStdString() << ": nothing is left behind";
    }
}
