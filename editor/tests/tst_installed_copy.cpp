// The programs as installed: `cmake --install` into a scratch prefix, the
// build tree hidden from them, and the installed korvex driven on a virtual
// display as a hand drives it. What they read at run time comes from the
// installation; where a part of it is missing, the user is told.
#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/EditorProgram.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocProject.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace {

const QString kKorvex = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");
const QString kAnimator = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Animator");
const char* const kInside = "MORVANE_TEST_BUILD_HIDDEN";

// A command that runs `program` in a mount namespace of its own, where each
// of `hidden` is covered by an empty file system: for that program the
// folders are gone, for everyone else they stay.
QStringList hiding(const QStringList& hidden, const QString& program, const QStringList& args)
{
    QString script;
    for (int i = 0; i < hidden.size(); ++i)
        script += QStringLiteral("mount -t tmpfs -o size=64k morvane-hidden \"$%1\" || exit 97; ").arg(i + 1);
    script += QStringLiteral("shift %1; exec \"$@\"").arg(hidden.size());
    return QStringList{QStringLiteral("-m"), QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                       QStringLiteral("sh")}
           + hidden + QStringList{program} + args;
}

// Why folders cannot be hidden here, or empty when they can.
QString cannotHide()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        return QStringLiteral("unshare is not installed");
    QProcess p;
    p.start(QStringLiteral("unshare"), hiding({QDir::tempPath()}, QStringLiteral("true"), {}));
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("no mount namespace can be made here: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            int* code = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool finished = p.waitForFinished(120000);
    if (code)
        *code = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll()).trimmed();
}

template <typename Done>
bool waitFor(Done done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QThread::msleep(100);
    return done();
}

class InstalledCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = TestEnv::scratchDir() + "/installed-" + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        TestEnv::makeProgramHome(home, {"projects"});
        previousStore = RegistryStore::instance().location();
        RegistryStore::instance().setLocation(home + "/config/morvane/registry.json");
        RegistryStore& s = RegistryStore::instance();
        // Nothing waits for an answer at the start; Run saves without asking and shows the viewer.
        s.writeInteger(kKorvex + "\\Application", "Show splash screen", 0);
        s.writeInteger(kKorvex + "\\Settings", "Show Startup Dialog", 0);
        s.writeInteger(kKorvex + "\\Tip", "StartUp", 1);
        s.writeInteger(kKorvex + "\\Project", "Prompt on save project", 0);
        s.writeInteger(kKorvex + "\\Project", "Use Applet Viewer", 1);
        s.writeString(kKorvex + "\\Base Directory", "File New", home + "/projects");
    }
    void TearDown() override
    {
        stopProgram();
        RegistryStore::instance().setLocation(previousStore);
    }

    QProcessEnvironment environment(const QString& display) const
    {
        QProcessEnvironment env = TestEnv::programEnvironment(home);
        env.remove("CLASSPATH");
        if (!display.isEmpty()) {
            env.insert("DISPLAY", display);
            env.insert("QT_QPA_PLATFORM", "xcb");
        }
        return env;
    }

    // Installs the programs into a scratch prefix and starts the installed
    // `name` on a display of the test's own, the build tree hidden from it
    // and the viewer recording its calls and quitting; skips when the
    // machine lacks what that needs.
    void startInstalled(const QString& name, const QStringList& args)
    {
        for (const char* tool : {"Xvfb", "xdotool", "java"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        if (!QFile::exists(TestEnv::binaryDir() + "/tools/appletviewer/appletviewer.jar"))
            GTEST_SKIP() << "the applet viewer was not built (no JDK at configure time)";
        const QString why = cannotHide();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        prefix = home + "/prefix";
        int code = 0;
        const QString installed = run(qEnvironmentVariable("MORVANE_CMAKE", "cmake"),
                                      {"--install", TestEnv::binaryDir(), "--prefix", prefix},
                                      QProcessEnvironment::systemEnvironment(), &code);
        ASSERT_EQ(code, 0) << installed.toStdString();
        QString error;
        ASSERT_TRUE(x.start(&error)) << error.toStdString();
        env = environment(x.display());
        record = home + "/viewer-calls.txt";
        env.insert("MORVANE_VIEWER_RECORD", record);
        TestEnv::writeFile(home + "/viewer-script.txt", "wait 500\nquit\n");
        env.insert("MORVANE_VIEWER_SCRIPT", home + "/viewer-script.txt");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home + "/home");
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start("unshare", hiding({QDir(TestEnv::binaryDir()).canonicalPath()}, prefix + "/bin/" + name, args));
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    QString xdotool(const QStringList& args) const { return run("xdotool", args, env); }
    // The first shown window whose name matches, once it has come up and
    // settled (bar layout, floating windows); empty when none came.
    QString windowNamed(const QString& pattern)
    {
        QString window;
        waitFor([&] {
            window = xdotool({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
            return !window.isEmpty() || program.state() != QProcess::Running;
        }, 30000);
        if (!window.isEmpty())
            QThread::msleep(1500);
        return window;
    }
    // What the viewer did, once it has quit or failed.
    QString viewerCalls(int ms)
    {
        QString calls;
        EXPECT_TRUE(waitFor([&] {
            calls = QString::fromUtf8(TestEnv::readFile(record, ""));
            return calls.contains(" quit") || calls.contains(" failed ");
        }, ms)) << calls.toStdString() << program.readAll().toStdString();
        return calls;
    }
    void stopProgram()
    {
        if (program.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(program.processId()), SIGTERM);
        if (!program.waitForFinished(20000))
            program.kill();
    }

    QString home, previousStore, prefix, record;
    XvfbServer x;
    QProcessEnvironment env;
    QProcess program;
};

} // namespace

// Installed and with the build tree out of its sight, korvex gives a new
// project the player classes, and Run shows the page in the installed viewer.
TEST_F(InstalledCopy, EditorMakesProjectsWithThePlayerAndRunsTheInstalledViewer)
{
    startInstalled("korvex", {});
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString window = windowNamed("^Pivra$");
    ASSERT_FALSE(window.isEmpty()) << "the installed editor's window comes up; it said: " << program.readAll().toStdString();
    xdotool({"windowfocus", "--sync", window});

    // File/New with the keys; the dialog's own name and folder, OK with Enter.
    xdotool({"key", "--clearmodifiers", "ctrl+n"});
    const QString dialog = windowNamed("^New Project$");
    ASSERT_FALSE(dialog.isEmpty());
    xdotool({"windowfocus", "--sync", dialog});
    xdotool({"key", "--clearmodifiers", "Return"});
    const QString player = home + "/projects/Untitled/Pivra/player/PivraPlayer.class";
    EXPECT_TRUE(waitFor([&] { return QFile::exists(player); }, 20000)) << "the new project has the player classes";
    EXPECT_EQ(TestEnv::readFile(player), TestEnv::readFile(prefix + "/share/morvane/classes/Pivra/player/PivraPlayer.class"));

    // Project/Run saves the project and starts the installed viewer on its page.
    ASSERT_TRUE(waitFor([&] { return xdotool({"search", "--onlyvisible", "--name", "^New Project$"}).isEmpty(); }, 10000));
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "--clearmodifiers", "ctrl+r"});
    const QString calls = viewerCalls(60000);
    EXPECT_TRUE(calls.contains(" started Pivra.player.PivraPlayer ")) << calls.toStdString();
    EXPECT_TRUE(calls.contains(" status Pivra page ")) << calls.toStdString();
    EXPECT_FALSE(calls.contains(" failed ")) << calls.toStdString();
    EXPECT_TRUE(QFile::exists(home + "/projects/Untitled/Untitled.VQS"));
}

// Installed and with the build tree out of its sight, the animator builds an
// animation with the installed compile helper and class library and shows
// it in the installed viewer.
TEST_F(InstalledCopy, AnimatorPreviewsInTheInstalledViewer)
{
    if (QStandardPaths::findExecutable("javac").isEmpty())
        GTEST_SKIP() << "javac is not installed (scripts/setup.sh installs it)";
    RegistryStore& store = RegistryStore::instance();
    store.writeInteger(kAnimator + "\\Application", "Show Splash Screen", 0);
    store.writeInteger(kAnimator + "\\Application", "Show Startup Dialog", 0);
    store.writeString(kAnimator + "\\Application", "Compiler Path", QStandardPaths::findExecutable("javac"));
    const QString animation = home + "/projects/Shown/Shown.pva";
    ASSERT_TRUE(TestEnv::writeFile(animation, "QOX 1.1 2 2 0\r\n121 5\r\n120 5\r\nStage 1 3\r\n103 60\r\n104 40\r\n"
                                              "117 0,0,255\r\nHi 2 5\r\n124 Hi\r\n125 1\r\n126 5\r\n100 5\r\n101 5\r\n"));
    startInstalled("animator", {animation});
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString window = windowNamed("Shown");
    ASSERT_FALSE(window.isEmpty()) << "the installed animator's window comes up; it said: " << program.readAll().toStdString();
    // Animation > Java Preview, with the keys.
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "--clearmodifiers", "alt+a"});
    QThread::msleep(500);
    xdotool({"key", "--clearmodifiers", "j"});
    const QString calls = viewerCalls(90000);
    EXPECT_TRUE(calls.contains(" started PivraAnimator.Shown 60x40")) << calls.toStdString();
    EXPECT_FALSE(calls.contains(" failed ")) << calls.toStdString();
    EXPECT_TRUE(QFile::exists(home + "/projects/Shown/PivraAnimator/Shown.class"));
}

// What the program says without its class library and viewer: run inside a
// namespace where the build's layout is hidden, the program finds neither.
TEST_F(InstalledCopy, WithoutClassLibraryAndViewerTheUserIsTold)
{
    const QString why = cannotHide();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QProcessEnvironment env = environment(QString());
    env.insert(kInside, "1");
    const QString build = QDir(TestEnv::binaryDir()).canonicalPath();
    int code = 0;
    const QString out = run("unshare",
                            hiding({build + "/share/morvane", build + "/tools/appletviewer"}, QCoreApplication::applicationFilePath(),
                                   {"--gtest_filter=HiddenLayout.*"}),
                            env, &code);
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// The inside of the test above; does nothing when run on its own.
TEST(HiddenLayout, NewProjectAndRunSayWhatIsMissing)
{
    if (!qEnvironmentVariableIsSet(kInside))
        GTEST_SKIP() << "run by InstalledCopy.WithoutClassLibraryAndViewerTheUserIsTold";
    const QString base = TestEnv::scratchDir() + "/projects";
    ASSERT_FALSE(QFile::exists(TestEnv::binaryDir() + "/share/morvane/classes")) << "the layout is hidden";
    RegistryStore& s = RegistryStore::instance();
    s.writeInteger(kKorvex + "\\Application", "Show splash screen", 0);
    s.writeInteger(kKorvex + "\\Settings", "Show Startup Dialog", 0);
    s.writeInteger(kKorvex + "\\Tip", "StartUp", 1);
    s.writeInteger(kKorvex + "\\Project", "Prompt on save project", 0);
    s.writeInteger(kKorvex + "\\Project", "Use Applet Viewer", 1);
    EditorProgram program({});
    RecordingMessageService messages;
    ASSERT_TRUE(program.Start());
    CommandRouter& router = *program.app().mainFrame()->router();
    EditorModal::setRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CDlgNewProject*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->nameEdit()->setText("Bare");
        dlg->folderEdit()->setText(base + "/Bare");
        dlg->accept();
        return d.result();
    });
    ASSERT_TRUE(router.execute(ID_FILE_NEW));
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    const QString folder = QDir::cleanPath(base + "/Bare");
    EXPECT_FALSE(QFile::exists(folder + "/Pivra"));
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(messages.texts().first().startsWith("The player classes are not installed (they were looked for in "))
        << messages.texts().first().toStdString();
    EXPECT_TRUE(messages.texts().first().contains("the project folder " + folder + " has no Pivra folder"))
        << messages.texts().first().toStdString();

    // Run: saved, told again that the player is missing, and that there is no viewer to show the page.
    messages.shown.clear();
    ASSERT_TRUE(router.execute(ID_PROJECT_RUN));
    EXPECT_TRUE(QFile::exists(folder + "/Bare.VQS"));
    ASSERT_EQ(messages.texts().size(), 2) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(messages.texts()[0].startsWith("The player classes are not installed"));
    EXPECT_EQ(messages.texts()[1], "The applet viewer is not installed (it was looked for as "
                                       + QDir::cleanPath(QCoreApplication::applicationDirPath() + "/appletviewer")
                                       + "), so the page cannot be shown. Install the programs with their applet viewer.");
    EditorModal::setRunner({});
    if (CDocProject* project = CDocProject::GetCurrent())
        project->SetModifiedFlag(false);
    program.Finish();
}
