// The installed animator, started with an animation, takes away what a run
// that died left beside it and in the temporary folder (half-written
// animation, export and import files), and keeps what a running program is
// still writing.
#include "platform/KesTempName.h"
#include "platform/RegistryStore.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

const QString kAnimator = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Animator");

// Lists hidden and system entries too, because several of the planted names begin with a dot.
// Sorting by name lets the result be compared with a fixed list.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}

TEST(Leftovers, TheAnimatorStartedWithAnAnimationRemovesADeadRunsFilesAndKeepsALiveOnes)
{
    const QString home = TestEnv::scratchDir() + "/leftovers";
    TestEnv::makeProgramHome(home, {"tmp", "show"});
    // The store is pointed at the registry file of the program about to start just long enough to
    // switch off the splash screen and the start-up dialog, which would wait for a user. Then it
    // goes back for the tests that follow in this process.
    const QString previous = RegistryStore::instance().location();
    RegistryStore::instance().setLocation(home + "/config/morvane/registry.json");
    RegistryStore::instance().writeInteger(kAnimator + "\\Application", "Show Splash Screen", 0);
    RegistryStore::instance().writeInteger(kAnimator + "\\Application", "Show Startup Dialog", 0);
    RegistryStore::instance().setLocation(previous);

    const QString show = home + "/show";
    const QString animation = show + "/score.pva";
    ASSERT_TRUE(QFile::copy(TestEnv::sourceDir() + "/animator/tests/data/score.pva", animation));
    const QByteArray original = TestEnv::readFile(animation);

    QProcess dying;
    dying.start("sleep", {"60"});
    ASSERT_TRUE(dying.waitForStarted(10000));
    // The owner is read while the process still runs. Only then is it killed and waited for, so
    // that it has really ended before the animator looks.
    const KesTempName::Owner dead = KesTempName::OfProcess(dying.processId());
    dying.kill();
    ASSERT_TRUE(dying.waitForFinished(10000));
    // Has to outlive the animator's whole run, so it is ended on the last lines of the test.
    QProcess running;
    running.start("sleep", {"60"});
    ASSERT_TRUE(running.waitForStarted(10000));
    const KesTempName::Owner alive = KesTempName::OfProcess(running.processId());

    auto plant = [](const QString& path) { return TestEnv::writeFile(path, QByteArray(4096, 'h')); };
    // Every name carries the dead owner's tag. The media entry is a file inside a tagged folder,
    // so there the whole folder has to go.
    const QStringList gone{show + "/.score.pva" + KesTempName::Tag(dead) + "Ab12Cd",
                           show + "/pva" + KesTempName::Tag(dead) + "Ab12Cd.tmp",
                           show + "/.score.avi" + KesTempName::Tag(dead) + "Ab12Cd",
                           home + "/tmp/animator-media" + KesTempName::Tag(dead) + "Ab12Cd/frame.gif",
                           home + "/tmp/snd" + KesTempName::Tag(dead) + "Ab12Cd.wav"};
    // Built like the names above; only the owner in the tag differs.
    const QString live = show + "/.score.gif" + KesTempName::Tag(alive) + "Ab12Cd";
    for (const QString& path : gone + QStringList{live})
        ASSERT_TRUE(plant(path));
    ASSERT_TRUE(plant(show + "/score.pva.Ab12Cd")); // the user's own, only alike
    // Has the prefix and ending of a tagged sound file but no owner tag, so it must stay.
    ASSERT_TRUE(plant(home + "/tmp/snd123456.wav"));

    QProcess animator;
    QProcessEnvironment env = TestEnv::programEnvironment(home);
    // Makes the planted tmp folder the one the animator uses for temporary files.
    env.insert("TMPDIR", home + "/tmp");
    animator.setProcessEnvironment(env);
    animator.setWorkingDirectory(home);
    animator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    animator.start(TestEnv::binaryDir() + "/animator/animator", {animation});
    ASSERT_TRUE(animator.waitForStarted(10000));
    QDeadlineTimer up(60000);
    // The endpoint's appearance is the sign that the program is up. QDir lists sockets only under
    // the System filter.
    while (!up.hasExpired() && QDir(home + "/runtime/morvane").entryList({"endpoint-*"}, QDir::System).isEmpty())
        QThread::msleep(50);
    // Leaves time for start-up work that follows the endpoint.
    QThread::msleep(500);
    ::kill(pid_t(animator.processId()), SIGTERM);
    ASSERT_TRUE(animator.waitForFinished(30000));
    EXPECT_EQ(animator.exitCode(), 0);

    EXPECT_EQ(namesIn(show), QStringList({QFileInfo(live).fileName(), "score.pva", "score.pva.Ab12Cd"}));
    EXPECT_EQ(namesIn(home + "/tmp"), QStringList({"snd123456.wav"}));
    // Cleaning up beside the animation must not change a byte of it.
    EXPECT_EQ(TestEnv::readFile(animation), original);
    running.kill();
    running.waitForFinished(10000);
}
