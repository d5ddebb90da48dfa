// The installed animator, started as a desktop starts it, ended by the
// session (SIGTERM) while its start-up dialog waits for an answer: it ends
// at once and still writes its settings.
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace {

QString xdotool(const QString& display, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

}

TEST(QuitRequest, AtTheStartupDialogTheAnimatorEndsAndWritesItsSettings)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are needed to see the start-up dialog";
    XvfbServer x;
    QString error;
    ASSERT_TRUE(x.start(&error)) << error.toStdString();

    const QString home = TestEnv::scratchDir() + "/quit-at-startup";
    QDir(home).removeRecursively();
    for (const char* sub : {"config", "data", "runtime", "home"})
        QDir().mkpath(home + "/" + sub);
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess animator;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home + "/home");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    animator.setProcessEnvironment(env);
    animator.setWorkingDirectory(home);
    animator.setProcessChannelMode(QProcess::ForwardedChannels);
    animator.start(TestEnv::binaryDir() + "/animator/animator", {});
    ASSERT_TRUE(animator.waitForStarted(10000));

    // Up once the main window and the start-up dialog (both named after the program) show.
    QDeadlineTimer up(30000);
    int windows = 0;
    while (!up.hasExpired() && animator.state() == QProcess::Running) {
        const QString found = xdotool(x.display(), {"search", "--onlyvisible", "--name", "^Pivra Animator$"});
        windows = found.isEmpty() ? 0 : int(found.split('\n').size());
        if (windows >= 2)
            break;
        QThread::msleep(100);
    }
    ASSERT_GE(windows, 2) << "the start-up dialog came up";
    QThread::msleep(300);

    QElapsedTimer ended;
    ended.start();
    ::kill(pid_t(animator.processId()), SIGTERM);
    const bool finished = animator.waitForFinished(10000);
    if (!finished) {
        animator.kill();
        animator.waitForFinished(5000);
    }
    ASSERT_TRUE(finished) << "still running 10 s after SIGTERM";
    EXPECT_LT(ended.elapsed(), 10000);
    EXPECT_EQ(animator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(animator.exitCode(), 0);

    // What the exit step writes.
    QFile settings(home + "/config/morvane/registry.json");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "the settings were written";
    const QByteArray text = settings.readAll();
    EXPECT_TRUE(text.contains("Animator")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Toolbars")) << "the bars' layout, kept when the window closed";
}
