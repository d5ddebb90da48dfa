// Project/Run of a saved project in our own applet viewer on a virtual
// display: the viewer's window appears and the page player in it runs.
#include "EditorFixture.h"

#include "editor/EditorIds.h"
#include "project/CDocProject.h"
#include "project/CProjItemWindow.h"
#include "testsupport/TestEnv.h"
#include "testsupport/XvfbServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

namespace {
QStringList readLines(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
}
} // namespace

TEST_F(EditorTest, RunShowsTheSavedProjectsPageInOurViewer)
{
    for (const char* tool : {"Xvfb", "xwininfo", "java"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    if (!QFileInfo::exists(TestEnv::binaryDir() + "/tools/appletviewer/appletviewer"))
        GTEST_SKIP() << "the applet viewer was not built (no JDK at configure time)";
    XvfbServer display;
    QString error;
    ASSERT_TRUE(display.start(&error)) << error.toStdString();

    const QString folder = TestEnv::scratchDir() + "/run_viewer";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString project = folder + "/Tour.plv";
    {
        CDocProject doc;
        doc.OnNewDocument();
        doc.pagesFolder()->AddNewPage("Welcome");
        doc.pagesFolder()->AddNewPage("Second");
        doc.backgroundsFolder()->AddNewPage("Back");
        ASSERT_TRUE(doc.OnSaveDocument(project));
    }
    start();
    ASSERT_TRUE(m_app->OpenDocumentFile(project));
    // Run saves it first, which writes the applet's data file and page.
    CDocProject::GetCurrent()->SetModifiedFlag(true);
    // The viewer is the default one (no path set); it records what the player asks of it.
    m_app->options().m_bUseAppletViewer = 1;
    m_app->options().m_bPromptOnSave = 0;
    const QString record = folder + "/calls.txt";
    const QString script = folder + "/script.txt";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("wait 1000\ncapture " + (folder + "/shot.png").toUtf8() + "\nwait 1500\nquit\n");
    }
    qputenv("DISPLAY", display.display().toLocal8Bit());
    qputenv("MORVANE_VIEWER_RECORD", record.toLocal8Bit());
    qputenv("MORVANE_VIEWER_SCRIPT", script.toLocal8Bit());

    router().execute(ID_PROJECT_RUN);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();

    // The viewer's window on the display, while its script runs.
    QString tree;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && !tree.contains("Applet Viewer: Pivra.player.PivraPlayer")) {
        QProcess xwininfo;
        xwininfo.start("xwininfo", {"-display", display.display(), "-root", "-tree"});
        xwininfo.waitForFinished(5000);
        tree = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    }
    EXPECT_TRUE(tree.contains("Applet Viewer: Pivra.player.PivraPlayer")) << tree.toStdString();
    QStringList calls;
    qint64 pid = 0;
    while (!deadline.hasExpired()) {
        calls = readLines(record);
        for (const QString& l : calls)
            if (l.section(' ', 1, 1) == "started")
                pid = l.section(' ', -1).toLongLong();
        if (!calls.isEmpty() && (calls.last().section(' ', 1) == "quit" || calls.last().contains(" failed ")))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    }
    if ((calls.isEmpty() || calls.last().section(' ', 1) != "quit") && pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    for (const char* name : {"DISPLAY", "MORVANE_VIEWER_RECORD", "MORVANE_VIEWER_SCRIPT"})
        qunsetenv(name);
    const auto called = [&calls](const QString& what) {
        for (const QString& l : calls)
            if (l.section(' ', 1) == what)
                return true;
        return false;
    };
    // The page the main frame runs, at its size, read by the player from the saved data file.
    const QString page = frame().runPage();
    const QSize size(frame().runWidth(), frame().runHeight());
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(called("status Pivra page " + page + ": 0 objects")) << calls.join('\n').toStdString();
    EXPECT_TRUE(called(QString("started Pivra.player.PivraPlayer %1x%2 pid %3").arg(size.width()).arg(size.height()).arg(pid)))
        << calls.join('\n').toStdString();
    // The player painted the page: white where the viewer's own window is grey.
    const QImage shot(folder + "/shot.png");
    ASSERT_EQ(shot.size(), size);
    EXPECT_EQ(shot.pixel(size.width() / 2, size.height() / 2), qRgb(255, 255, 255));
}
