// Our applet viewer on a virtual display, with a small applet that reports
// what its page gave it: the tag read from a page or from the command line,
// the code base the classes come from, and the context's services.
#include "testsupport/TestEnv.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The applet makes one call per service under test from start(). It asks for "Title" while the
// page spells it "title", which checks that case is ignored, and for a parameter nobody gives,
// which Java prints as "null".
const char* kEcho = R"(package echo;
@SuppressWarnings({"deprecation", "removal"})
public class Echo extends java.applet.Applet
{
	private static final long serialVersionUID = 1L;
	public void start()
	{
		java.applet.AppletContext c = getAppletContext();
		c.showStatus("title=" + getParameter("Title") + " missing=" + getParameter("missing"));
		c.showStatus("code=" + getCodeBase() + " doc=" + getDocumentBase());
		c.showStatus("size=" + getWidth() + "x" + getHeight());
		java.applet.AudioClip a = getAudioClip(getDocumentBase(), "audio/a.au");
		a.loop();
		a.stop();
		try
		{
			c.showDocument(new java.net.URL(getDocumentBase(), "next.html"), "_blank");
		}
		catch (java.net.MalformedURLException e)
		{
		}
	}
}
)";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One way to start the viewer, with the lines its record must contain. The name also becomes the
// record's file name and the test's suffix, so it must be unique and made of letters, digits and
// underscores.
struct ViewerCase {
    const char* name;
    QStringList arguments;
    QStringList expected; // recorded lines, without their times; "@" is the folder's address
};

class AppletViewerTest : public ::testing::TestWithParam<ViewerCase>
{
protected:
    // Runs once for both cases: compiles the applet and writes the page they share.
    static void SetUpTestSuite()
    {
        folder = TestEnv::scratchDir() + "/viewer";
        QDir(folder).removeRecursively();
        ASSERT_TRUE(writeFile(folder + "/classes/Echo.java", kEcho));
        QProcess javac;
        javac.setWorkingDirectory(folder + "/classes");
        javac.setProcessChannelMode(QProcess::MergedChannels);
        // With "-d ." the class lands in classes/echo/Echo.class after its package, which is where
        // the page's codebase and CODE attribute together point.
        javac.start("javac", {"--release", "8", "-Xlint:-options", "-d", ".", "Echo.java"});
        ASSERT_TRUE(javac.waitForFinished(60000));
        ASSERT_EQ(javac.exitCode(), 0) << javac.readAll().toStdString();
        // Parameter names in any case, entities in values, a quoted and a bare attribute.
        ASSERT_TRUE(writeFile(folder + "/page.html",
                              "<html><body><p>before</p>\n<APPLET codebase=\"classes\" CODE='echo/Echo.class' "
                              "width=123 height=45>\n<PARAM NAME=\"title\" VALUE=\"Fish &amp; Chips &#233;\">\n"
                              "</APPLET></body></html>\n"));
    }
    // Static because SetUpTestSuite() has no test object; the cases read it afterwards.
    static inline QString folder;
};

} // namespace

TEST_P(AppletViewerTest, GivesTheAppletWhatItsTagSays)
{
    for (const char* tool : {"javac", "Xvfb"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    const QString viewer = TestEnv::binaryDir() + "/tools/appletviewer/appletviewer";
    if (!QFileInfo::exists(viewer))
        GTEST_SKIP() << "the applet viewer was not built";
    // Declared before the viewer's process, so it is destroyed after it: the display outlives the
    // viewer even when an assertion returns early.
    XvfbServer display;
    QString error;
    ASSERT_TRUE(display.start(&error)) << error.toStdString();
    const ViewerCase& c = GetParam();
    const QString record = folder + "/" + c.name + ".txt";
    // The script makes the viewer quit by itself, so the wait for its exit below can succeed.
    ASSERT_TRUE(writeFile(folder + "/script.txt", "wait 300\nquit\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display.display());
    env.insert("MORVANE_VIEWER_RECORD", record);
    env.insert("MORVANE_VIEWER_SCRIPT", folder + "/script.txt");
    env.insert("MORVANE_VIEWER_OPENER", "true");
    // The command line case names only the class echo.Echo and its code base is the working
    // folder, not classes, so the class has to be found through this path.
    env.insert("CLASSPATH", folder + "/classes");
    QProcess p;
    p.setProcessEnvironment(env);
    // Both cases depend on this folder: "page.html" is a relative argument, and the command line
    // case expects the folder as its code and document base.
    p.setWorkingDirectory(folder);
    p.start(viewer, c.arguments);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList calls;
    // Drops the first field, the time, which differs from run to run: "<time> status size=60x30"
    // becomes "status size=60x30".
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
        calls << l.section(' ', 1);
    // The canonical path has symbolic links resolved. For /tmp/x/viewer, "@/classes/" turns into
    // "file:/tmp/x/viewer/classes/".
    const QString address = "file:" + QDir(folder).canonicalPath();
    // Each line is copied because replace() changes it in place. A match needs the whole line, but
    // order and additional lines don't matter, so the command line case can leave out the clip
    // lines.
    for (QString e : c.expected)
        EXPECT_TRUE(calls.contains(e.replace("@", address))) << e.toStdString() << " in\n" << calls.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tags, AppletViewerTest,
    ::testing::Values(
        ViewerCase{"page",
                   {"page.html"},
                   {"status title=Fish & Chips \u00e9 missing=null", "status code=@/classes/ doc=@/page.html",
                    "status size=123x45", "clip @/audio/a.au", "loop @/audio/a.au", "stop @/audio/a.au",
                    "show @/next.html _blank"}},
        ViewerCase{"command_line",
                   {"/a", "width=60", "height=30", "Title=Plain", "echo.Echo"},
                   {"status title=Plain missing=null", "status code=@/ doc=@/", "status size=60x30",
                    "show @/next.html _blank"}}),
    [](const auto& info) { return std::string(info.param.name); });
