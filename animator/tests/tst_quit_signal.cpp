// The built animator, started as a desktop starts it on an X display of the
// test's own and driven with real keys and mouse moves, ended by the session
// (SIGTERM or SIGINT) while it waits for a user or works: at the start-up
// dialog, with the Export dialog up, while an export writes its frames, at
// the message about a damaged file given on the command line, with a new
// object's sheet up, and in the middle of opening a large animation. Each
// time it ends by itself with 0 and writes its settings; an export it was
// writing leaves the earlier file under that name as it was.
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

// An animation of `frames` frames on a stage of the given size with `texts`
// text objects that move, so that every frame is drawn anew.
QByteArray animationText(int frames, int width, int height, int texts)
{
    QStringList lines{QStringLiteral("QOX 1.1 %1 7 0").arg(texts + 1),
                      QStringLiteral("121 %1").arg(frames),
                      "120 10",
                      "127 0",
                      "129 192,192,192",
                      "130 ",
                      "131 0,0,0",
                      "132 1",
                      "Stage 1 3",
                      QStringLiteral("103 %1").arg(width),
                      QStringLiteral("104 %1").arg(height),
                      "117 0,128,255"};
    for (int i = 0; i < texts; ++i) {
        lines << QStringLiteral("Text%1 2 8").arg(i + 1) << QStringLiteral("124 Text%1").arg(i + 1)
              << QStringLiteral("100 %1").arg(10 + (i * 37) % qMax(1, width - 120))
              << QStringLiteral("101 %1").arg(10 + (i * 53) % qMax(1, height - 40)) << "103 110"
              << "104 30" << QStringLiteral("116 Line %1 of many").arg(i + 1) << "125 1"
              << QStringLiteral("126 %1").arg(frames);
    }
    return lines.join("\r\n").toUtf8() + "\r\n";
}

class QuitRequest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "Xvfb and xdotool are needed to see the animator's windows";
        QString error;
        ASSERT_TRUE(m_x.start(&error)) << error.toStdString();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = TestEnv::scratchDir() + "/" + QString::fromLatin1(info->name()).replace('/', '_');
        TestEnv::makeProgramHome(m_home, {"anim"});
    }

    void TearDown() override
    {
        if (m_animator.state() != QProcess::NotRunning) {
            m_animator.kill();
            m_animator.waitForFinished(5000);
        }
    }

    QString anim(const QString& name) const { return m_home + "/anim/" + name; }

    void start(const QStringList& arguments)
    {
        QProcessEnvironment env = TestEnv::programEnvironment(m_home, m_x.display());
        m_animator.setProcessEnvironment(env);
        m_animator.setWorkingDirectory(m_home);
        m_animator.setProcessChannelMode(QProcess::ForwardedChannels);
        m_animator.start(QDir(TestEnv::binaryDir()).absoluteFilePath("animator/animator"), arguments);
        ASSERT_TRUE(m_animator.waitForStarted(10000)) << m_animator.errorString().toStdString();
    }

    QString xdotool(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_x.display());
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

    QStringList windows(const QString& namePattern)
    {
        const QString found = xdotool({"search", "--onlyvisible", "--name", namePattern});
        return found.isEmpty() ? QStringList() : found.split('\n');
    }

    // The first of at least `count` visible windows whose title matches, once they show.
    QString waitForWindows(const QString& namePattern, int count = 1, int ms = 30000)
    {
        QDeadlineTimer up(ms);
        while (!up.hasExpired() && m_animator.state() == QProcess::Running) {
            const QStringList found = windows(namePattern);
            if (found.size() >= count)
                return found.first();
            QThread::msleep(100);
        }
        return QString();
    }

    // No window manager runs on the display: the window is given the focus
    // a click on it would give.
    void focus(const QString& window)
    {
        xdotool({"windowfocus", "--sync", window});
        QThread::msleep(300);
    }

    // Keys go to the window that has the focus, as a hand's keys do.
    void keys(const QStringList& sequence)
    {
        for (const QString& k : sequence) {
            xdotool({"key", "--clearmodifiers", k});
            QThread::msleep(150);
        }
    }

    void signalAndExpectAClean(int sig, const std::function<void()>& afterSignal = {})
    {
        QThread::msleep(300);
        QElapsedTimer ended;
        ended.start();
        ::kill(pid_t(m_animator.processId()), sig);
        if (afterSignal)
            afterSignal();
        const bool finished = m_animator.waitForFinished(15000);
        ASSERT_TRUE(finished) << "still running 15 s after the signal";
        EXPECT_LT(ended.elapsed(), 15000);
        EXPECT_EQ(m_animator.exitStatus(), QProcess::NormalExit) << "ended by a crash";
        EXPECT_EQ(m_animator.exitCode(), 0);

        // What the exit step writes.
        const QByteArray text = TestEnv::readFile(m_home + "/config/morvane/registry.json");
        EXPECT_TRUE(text.contains("Animator")) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains("Toolbars")) << "the bars' layout, kept when the window closed";
    }

    XvfbServer m_x;
    QString m_home;
    QProcess m_animator;
};

} // namespace

TEST_F(QuitRequest, AtTheStartupDialogTheAnimatorEndsAndWritesItsSettings)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    // Up once the main window and the start-up dialog (both named after the program) show.
    ASSERT_FALSE(waitForWindows("^Pivra Animator$", 2).isEmpty()) << "the start-up dialog came up";
    signalAndExpectAClean(SIGTERM);
}

// Opened from the command line, so no start-up dialog; File > Export by its keys.
TEST_F(QuitRequest, WithTheExportDialogUpTheAnimatorEndsAndKeepsTheEarlierExport)
{
    ASSERT_TRUE(TestEnv::writeFile(anim("show.pva"), animationText(20, 320, 240, 3)));
    const QByteArray earlier = "GIF89a an earlier export, kept";
    ASSERT_TRUE(TestEnv::writeFile(anim("show.gif"), earlier));
    ASSERT_NO_FATAL_FAILURE(start({anim("show.pva")}));
    const QString main = waitForWindows("^show - Pivra Animator$");
    ASSERT_FALSE(main.isEmpty());
    focus(main);
    keys({"alt+f", "p"});
    ASSERT_FALSE(waitForWindows("^Export$").isEmpty()) << "the Export dialog came up";
    signalAndExpectAClean(SIGINT);
    EXPECT_EQ(TestEnv::readFile(anim("show.gif")), earlier);
}

// A long export of a large stage over the earlier file: the quit request
// comes while the frames are written.
TEST_F(QuitRequest, WhileAnExportWritesItsFramesTheEarlierFileStaysWhole)
{
    ASSERT_TRUE(TestEnv::writeFile(anim("long.pva"), animationText(1000, 1000, 700, 40)));
    const QByteArray earlier = "GIF89a an earlier export, kept whole";
    ASSERT_TRUE(TestEnv::writeFile(anim("long.gif"), earlier));
    ASSERT_NO_FATAL_FAILURE(start({anim("long.pva")}));
    const QString main = waitForWindows("^long - Pivra Animator$");
    ASSERT_FALSE(main.isEmpty());
    focus(main);
    keys({"alt+f", "p"});
    ASSERT_FALSE(waitForWindows("^Export$").isEmpty()) << "the Export dialog came up";
    // The file name, then OK, then Yes to replacing the earlier file.
    keys({"alt+i"});
    xdotool({"type", "--delay", "20", anim("long.gif")});
    keys({"Return"});
    ASSERT_FALSE(waitForWindows("^Pivra Animator$").isEmpty()) << "the overwrite question came up";
    keys({"Return"});
    // The progress window, named after the program, while the Export dialog has gone.
    QDeadlineTimer writing(20000);
    while (!writing.hasExpired() && (!windows("^Export$").isEmpty() || windows("^Pivra Animator$").isEmpty()))
        QThread::msleep(100);
    ASSERT_FALSE(writing.hasExpired()) << "the export started";
    QThread::msleep(700);
    ASSERT_EQ(m_animator.state(), QProcess::Running);
    ASSERT_FALSE(windows("^Pivra Animator$").isEmpty()) << "the export was still writing";
    signalAndExpectAClean(SIGTERM);
    EXPECT_EQ(TestEnv::readFile(anim("long.gif")), earlier) << "a shorter export took the earlier one's place";
}

TEST_F(QuitRequest, AtTheMessageAboutADamagedFileGivenAtStartTheAnimatorEnds)
{
    // A header that announces no object: the file cannot be opened.
    ASSERT_TRUE(TestEnv::writeFile(anim("damaged.pva"), "QOX 1.1 0 7 0\r\n121 10\r\n"));
    ASSERT_NO_FATAL_FAILURE(start({anim("damaged.pva")}));
    // The main window and the message, both named after the program.
    ASSERT_FALSE(waitForWindows("^Pivra Animator$", 2).isEmpty()) << "the message came up";
    signalAndExpectAClean(SIGTERM);
}

// Insert > Text, a drag on the stage, and the new object's sheet is up; the
// session's signal ends it, and the question about the changes is answered.
TEST_F(QuitRequest, WithANewObjectsSheetUpTheAnimatorEndsAfterTheQuestionIsAnswered)
{
    struct Case
    {
        const char* answer;
        bool saved;
    };
    for (const Case& c : {Case{"Return", true}, Case{"n", false}}) {
        SCOPED_TRACE(c.answer);
        const QByteArray text = animationText(20, 900, 600, 1);
        ASSERT_TRUE(TestEnv::writeFile(anim("sheet.pva"), text));
        QFile::remove(m_home + "/config/morvane/registry.json");
        ASSERT_NO_FATAL_FAILURE(start({anim("sheet.pva")}));
        const QString main = waitForWindows("^sheet - Pivra Animator$");
        ASSERT_FALSE(main.isEmpty());
        focus(main);
        keys({"alt+i", "t"});
        xdotool({"mousemove", "--window", main, "300", "300", "mousedown", "1"});
        for (int step = 1; step <= 5; ++step)
            xdotool({"mousemove", "--window", main, QString::number(300 + 30 * step), QString::number(300 + 12 * step)});
        xdotool({"mouseup", "1"});
        ASSERT_FALSE(waitForWindows("^Text Object$").isEmpty()) << "the new object's sheet came up";
        signalAndExpectAClean(SIGTERM, [&] {
            // The sheet goes; closing asks about the changes.
            const QString question = waitForWindows("^Pivra Animator$", 1, 10000);
            ASSERT_FALSE(question.isEmpty()) << "the question about the changes came up";
            QThread::msleep(300);
            keys({c.answer});
        });
        const QByteArray after = TestEnv::readFile(anim("sheet.pva"));
        EXPECT_TRUE(after.startsWith("QOX 1.1 "));
        if (!c.saved) {
            EXPECT_EQ(after, text);
        }
    }
}

// 200,000 objects take seconds to open; the session does not wait for them.
TEST_F(QuitRequest, DuringTheOpenOfALargeAnimationTheAnimatorEndsPromptly)
{
    ASSERT_TRUE(TestEnv::writeFile(anim("large.pva"), animationText(10, 640, 480, 200000)));
    ASSERT_NO_FATAL_FAILURE(start({anim("large.pva")}));
    // The window shows before the file is read.
    ASSERT_FALSE(waitForWindows("Pivra Animator$").isEmpty());
    QThread::msleep(200);
    QElapsedTimer ended;
    ended.start();
    ::kill(pid_t(m_animator.processId()), SIGTERM);
    ASSERT_TRUE(m_animator.waitForFinished(15000));
    EXPECT_LT(ended.elapsed(), 2000) << "the open ran on after the signal";
    EXPECT_EQ(m_animator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_animator.exitCode(), 0);
    EXPECT_TRUE(TestEnv::readFile(m_home + "/config/morvane/registry.json").contains("Toolbars"));
}
