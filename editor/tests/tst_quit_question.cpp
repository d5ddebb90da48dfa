// Both programs, started as a desktop starts them, asked by the session to
// end (SIGTERM) while they hold unsaved changes: "Save changes?" comes up,
// and a second SIGTERM while it is up leaves the question standing rather
// than ending the program unsaved. The answer is taken, the changes are
// saved and the program ends normally.
#include "platform/RegistryStore.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <functional>

namespace {

// Each test gets its own X display, home directory and program process, and drives the program
// from outside with signals and xdotool keys. Windows are told apart by id: take a set from
// windows() first, do the thing that opens a window, then let newWindow() find the id that was not
// in the set. Call start() before any of these, since the search goes by the program's process id.
class QuitQuestion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip comes before anything is started, so the TearDown that still follows finds no
        // process to stop.
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "Xvfb and xdotool are needed to see the question";
        QString error;
        ASSERT_TRUE(x.start(&error)) << error.toStdString();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home = TestEnv::scratchDir() + "/" + info->name();
        TestEnv::makeProgramHome(home);
    }
    void TearDown() override
    {
        // A failed assertion can leave the program waiting at its question. SIGKILL ends it even
        // then, where SIGTERM would only ask again.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    // The program on the test's display; it shares the test's settings.
    void start(const QString& binary, const QStringList& args)
    {
        QProcessEnvironment env = TestEnv::programEnvironment(home, x.display(), true);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(TestEnv::binaryDir() + "/" + binary, args);
        // A fatal assertion returns from this helper alone, so callers wrap start() in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    QString xdotool(const QStringList& args)
    {
        // The exit code is not looked at: a search without matches and a failed run both give an
        // empty string.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }
    // The program's windows now shown (those whose title matches `name`).
    QSet<QString> windows(const QString& name = QString())
    {
        // --all demands that process id and title both match; without it either one would do. An
        // empty `name` matches every title. Output "12\n34" becomes the set {12, 34}.
        const QString found = xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(program.processId()), "--name", name});
        QSet<QString> out;
        for (const QString& w : found.split('\n', Qt::SkipEmptyParts))
            out.insert(w);
        return out;
    }
    // Polls every 100 ms and calls `done` once more after the loop, so a condition met right at
    // the deadline still counts. `done` must therefore bear being called again after it has
    // returned true.
    bool waitFor(const std::function<bool()>& done, int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired() && program.state() == QProcess::Running)
            QThread::msleep(100);
        return done();
    }
    // A window shown since `before`, once it is up.
    QString newWindow(const QSet<QString>& before)
    {
        // With `before` = {10} and {10, 14} now shown, this returns 14. It stays empty if nothing
        // new appears in time, which callers must check.
        QString found;
        waitFor([&] {
            for (const QString& w : windows())
                if (!before.contains(w))
                    found = w;
            return !found.isEmpty();
        });
        QThread::msleep(500);
        return found;
    }
    void keyTo(const QString& window, const QString& keys)
    {
        // The key command names no window and goes to whichever has the focus, so the focus must
        // have arrived first; --sync waits for that.
        xdotool({"windowfocus", "--sync", window});
        xdotool({"key", keys});
        QThread::msleep(300);
    }
    // Needs a running program: without one the process id is 0, and kill() would signal the test's
    // own process group.
    void signal(int sig) { ::kill(pid_t(program.processId()), sig); }

    // With the question up: a second request keeps it, Return answers Yes.
    void askTwiceAndAnswerYes(const QSet<QString>& before)
    {
        signal(SIGTERM);
        const QString question = newWindow(before);
        ASSERT_FALSE(question.isEmpty()) << "the question came up";
        EXPECT_EQ(xdotool({"getwindowname", question}).isEmpty(), false);

        signal(SIGTERM);
        // Gives the program time to act on the second signal; checking at once would pass before
        // it had any effect.
        QThread::msleep(1500);
        ASSERT_EQ(program.state(), QProcess::Running) << "a second quit request does not end the program";
        // Comparing ids shows that it is the same window, not a new question in place of the
        // first.
        EXPECT_TRUE(windows().contains(question)) << "the question is still up";

        keyTo(question, "Return");
        ASSERT_TRUE(program.waitForFinished(20000)) << "the program ends once answered";
        // Death by the signal itself would be reported as CrashExit.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // Declared before `program`, so it is destroyed after it and the display outlasts its client.
    XvfbServer x;
    QString home;
    QProcess program;
};

TEST_F(QuitQuestion, TheEditorKeepsItsQuestionAndSaves)
{
    const QString profile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");
    // Clear first, then write: the program must find just these values, whatever an earlier run
    // left. They have to be in place before start().
    RegistryStore::instance().deleteKey(profile);
    RegistryStore::instance().writeInteger(profile + "\\Application", "Show splash screen", 0);
    RegistryStore::instance().writeInteger(profile + "\\Settings", "Show Startup Dialog", 0);
    RegistryStore::instance().writeInteger(profile + "\\Tip", "StartUp", 1);
    RegistryStore::instance().writeString(profile + "\\Base Directory", "File New", home);
    ASSERT_NO_FATAL_FAILURE(start("editor/korvex", {}));
    QString main;
    // The anchors accept the exact title only. While no window matches, value(0) gives an empty
    // string and the wait goes on.
    ASSERT_TRUE(waitFor([&] { return !(main = windows("^Pivra$").values().value(0)).isEmpty(); })) << "the main window came up";
    QThread::msleep(500);

    // File > New and OK: a new project with unsaved changes.
    const QSet<QString> before = windows();
    keyTo(main, "ctrl+n");
    const QString dialog = newWindow(before);
    ASSERT_FALSE(dialog.isEmpty()) << "New Project came up";
    keyTo(dialog, "Return");
    ASSERT_TRUE(waitFor([&] { return !windows().contains(dialog); })) << "New Project was accepted";
    QThread::msleep(500);
    const QString saved = home + "/Untitled/Untitled.PLV";
    // Shows that the file found at the end was written after this point.
    ASSERT_FALSE(QFile::exists(saved));

    // The set is taken afresh now that the dialog is gone, leaving the question as the window to
    // be found.
    ASSERT_NO_FATAL_FAILURE(askTwiceAndAnswerYes(windows()));
    EXPECT_TRUE(QFile::exists(saved)) << "Yes saved the project " << TestEnv::filesBelow(home).join(" ").toStdString();
}

TEST_F(QuitQuestion, TheAnimatorKeepsItsQuestionAndSaves)
{
    const QString path = home + "/score.pva";
    ASSERT_TRUE(QFile::copy(TestEnv::sourceDir() + "/animator/tests/data/score.pva", path));
    // The copy takes over the source's permissions, and a read-only source would keep the program
    // from saving.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Read before the program starts, so that any later difference comes from its save.
    const QByteArray original = TestEnv::readFile(path);
    ASSERT_NO_FATAL_FAILURE(start("animator/animator", {path}));
    QString main;
    ASSERT_TRUE(waitFor([&] { return !(main = windows("Pivra Animator").values().value(0)).isEmpty(); }))
        << "the main window came up";
    QThread::msleep(1000);

    // Every object selected and deleted: unsaved changes.
    keyTo(main, "ctrl+a");
    keyTo(main, "Delete");

    ASSERT_NO_FATAL_FAILURE(askTwiceAndAnswerYes(windows()));
    EXPECT_TRUE(TestEnv::readFile(path) != original) << "Yes saved the changed animation";
}

}
