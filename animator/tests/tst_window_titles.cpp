// The animator's windows, as the window system names them: each title is
// the window's own, with no program name added to it by the toolkit.
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

QString xdotool(const QString& display, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The visible windows' names, waiting until one matches `pattern`.
QStringList namesOnceShown(const QString& display, const QString& pattern, QProcess& program)
{
    QDeadlineTimer up(30000);
    while (!up.hasExpired() && program.state() == QProcess::Running) {
        if (!xdotool(display, {"search", "--onlyvisible", "--name", pattern}).isEmpty())
            break;
        QThread::msleep(100);
    }
    QStringList names;
    for (const QString& id : xdotool(display, {"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
        names << xdotool(display, {"getwindowname", id});
    return names;
}

}

TEST(WindowTitles, TheAnimatorsWindowsCarryTheirOwnTitlesOnly)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are needed to read the window system's titles";
    XvfbServer x;
    QString error;
    ASSERT_TRUE(x.start(&error)) << error.toStdString();

    const QString home = TestEnv::scratchDir() + "/window-titles";
    TestEnv::makeProgramHome(home);

    QProcess animator;
    QProcessEnvironment env = TestEnv::programEnvironment(home, x.display());
    animator.setProcessEnvironment(env);
    animator.setWorkingDirectory(home);
    animator.start(TestEnv::binaryDir() + "/animator/animator", {});
    ASSERT_TRUE(animator.waitForStarted(10000));

    // The start-up dialog and the main window, then the help window F1 opens.
    QStringList names = namesOnceShown(x.display(), "^Pivra Animator$", animator);
    ASSERT_TRUE(names.contains("Pivra Animator")) << names.join(" | ").toStdString();
    xdotool(x.display(), {"key", "Escape"});
    QThread::msleep(500);
    // No window manager gives the main window the keyboard: it is given here.
    const QString main = xdotool(x.display(), {"search", "--onlyvisible", "--name", "^Pivra Animator$"}).section('\n', 0, 0);
    ASSERT_FALSE(main.isEmpty());
    xdotool(x.display(), {"windowfocus", "--sync", main});
    xdotool(x.display(), {"key", "--window", main, "F1"});
    names = namesOnceShown(x.display(), "Help", animator);
    EXPECT_TRUE(names.contains("Pivra Animator Help")) << names.join(" | ").toStdString();
    for (const QString& name : std::as_const(names))
        EXPECT_FALSE(name.contains(QStringLiteral(" \u2014 "))) << "a program name added: " << name.toStdString();

    animator.terminate();
    if (!animator.waitForFinished(10000))
        animator.kill();
}
