// The Java path end to end: an animation with every kind of object and
// effect is built by the animator's Java Preview command, compiled with the
// installed javac and played by our own applet viewer on a virtual display.
// What the player shows is read back from screen captures; what it plays
// and opens from the viewer's record of its calls.
#include "AnimatorFixture.h"

#include "animator/AnimatorProgram.h"
#include "animoutput/CAnimationJava.h"
#include "animoutput/CFrameExport.h"
#include "testsupport/XvfbServer.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <csignal>

namespace {

struct Block {
    QString header; // name and class id
    QStringList lines;
};

// The animation text: 20 frames at 10 a second, played once, started at once.
QByteArray fixtureText()
{
    const QList<Block> blocks{
        {"Stage 1", {"103 240", "104 160", "117 255,255,255", "108 1"}},
        // A green box of text that fades out over frames 1 to 10.
        {"Fader 2", {"124 Fader", "125 1", "126 20", "100 20", "101 100", "103 60", "104 30", "116 Hi",
                     "115 -16,0,0,0,400,0,0,0,0,0,0,0,0,DejaVu Sans", "117 0,160,0", "118 0,0,0", "119 0",
                     "1 Out 1 10 100 O"}},
        // A blue bar turning a quarter over frames 2 to 10.
        {"Bar 3", {"124 Bar", "125 1", "126 20", "100 150", "101 60", "103 40", "104 8", "106 blue.gif", "108 4",
                   "4 Turn 2 10 100 0 90"}},
        // A yellow square growing to three times its size over frames 2 to 10, raised over the box for a while.
        {"Grow 3", {"124 Grow", "125 1", "126 20", "100 110", "101 110", "103 10", "104 10", "106 yellow.gif",
                    "108 4", "6 Big 2 10 100 100 300", "2 Up 5 8 3 Box"}},
        // Four cells of 10 x 10: cyan, magenta, black, orange; one cell a frame.
        {"Strip 4", {"124 Strip", "125 1", "126 20", "100 180", "101 120", "103 10", "104 10", "106 strip.gif",
                     "111 4", "113 1", "114 4", "112 1", "120 10"}},
        // A purple square on a drawn path and then on an ellipse.
        {"Wander 3", {"124 Wander", "125 1", "126 20", "100 200", "101 10", "103 10", "104 10", "106 purple.gif",
                      "108 4", "8 Doodle 1 3 200,10 205,15 210,20 +3 0 0+0,0 5,5 10,10 +0",
                      "9 Ring 4 6 210,20 220,30 210,40 +0 0 0+200,10 230,50 1 90"}},
        // A red square moving right by 10 a frame over frames 1 to 11, hidden in frames 15 to 17;
        // a click on it opens a page.
        {"Box 3", {"124 Box", "125 1", "126 20", "100 10", "101 10", "103 20", "104 20", "106 red.gif", "108 4",
                   "50 4 http://example.com/clicked.html",
                   "7 Move 1 11 10,10 20,10 30,10 40,10 50,10 60,10 70,10 80,10 90,10 100,10 110,10 +0 0 0++0",
                   "5 Gone 15 17"}},
        {"Beep 5", {"124 Beep", "125 1", "126 20", "123 0", "100 0", "101 0", "103 40", "104 40", "106 beep.au"}},
    };
    const QStringList settings{"121 20", "120 10", "127 0", "129 255,255,255", "130 Loading", "131 0,0,0", "132 1"};
    const QStringList events{"3 2 chime.au", "6 4 http://example.com/next.html"};
    QStringList lines{QStringLiteral("QOX 1.1 %1 %2 %3").arg(blocks.size()).arg(settings.size()).arg(events.size())};
    lines << settings << events;
    for (const Block& b : blocks)
        lines << b.header + QStringLiteral(" %1").arg(b.lines.size()) << b.lines;
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// A second of mu-law silence with a tone: enough for the sound system to open.
QByteArray auFile()
{
    QByteArray bytes(24, '\0');
    const quint32 header[6] = {0x2e736e64, 24, 8000, 1, 8000, 1};
    for (int i = 0; i < 6; ++i)
        qToBigEndian(header[i], bytes.data() + 4 * i);
    for (int i = 0; i < 8000; ++i)
        bytes.append(char(i % 16 < 8 ? 0x20 : 0xa0));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A scratch folder with the animation's player generated and compiled, and a
// subclass of it the test brings, compiled beside it.
void buildPlayerWithSubclass(const QString& folder, const QString& text, const QString& name, int width, int height,
                             const QString& subclass, const char* source)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ASSERT_TRUE(CAnimationJava::GenerateJava(text, name, folder + "/" + name + ".qox", width, height));
    CAnimationJava::CompilerSettings settings;
    settings.compilerPath = QStandardPaths::findExecutable("javac");
    ASSERT_TRUE(CAnimationJava::CompileJava(folder + "/" + name + ".java", settings));
    ASSERT_TRUE(writeFile(folder + "/" + subclass + ".java", source));
    QProcess javac;
    javac.setWorkingDirectory(folder);
    javac.setProcessChannelMode(QProcess::MergedChannels);
    javac.start(settings.compilerPath, {"--release", "8", "-Xlint:-options", "-cp", ".", "-d", ".", subclass + ".java"});
    ASSERT_TRUE(javac.waitForFinished(60000));
    ASSERT_EQ(javac.exitCode(), 0) << javac.readAll().toStdString();
}

bool convert(const QStringList& args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("convert")), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The bounding box of the pixels near a colour (empty when there are none).
QRect boxOf(const QImage& image, QRgb colour, int tolerance = 40)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance &&
                qAbs(qBlue(p) - qBlue(colour)) <= tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 160, 0);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kPurple = qRgb(128, 0, 128);

class JavaPlayer : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        for (const char* tool : {"javac", "Xvfb", "convert"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        if (!QFileInfo::exists(TestEnv::binaryDir() + "/tools/appletviewer/appletviewer"))
            GTEST_SKIP() << "the applet viewer was not built (no JDK at configure time)";
        // What the animator's start-up installs: the file layer, the Java build, the wait window.
        AnimatorProgram::Install();
        QString error;
        ASSERT_TRUE(m_display.start(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        if (m_viewerPid > 0)
            ::kill(pid_t(m_viewerPid), SIGKILL);
        AnimatorTest::TearDown();
        AnimatorProgram::Uninstall();
        for (const char* name : {"DISPLAY", "MORVANE_VIEWER_RECORD", "MORVANE_VIEWER_SCRIPT", "MORVANE_VIEWER_OPENER"})
            qunsetenv(name);
    }
    // Waits for the viewer to end its script; the record's lines.
    QStringList waitForViewer(const QString& record, int ms = 90000)
    {
        QStringList lines;
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QFile f(record);
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            for (const QString& l : lines)
                if (l.contains(" started ") && m_viewerPid == 0)
                    m_viewerPid = l.section(' ', -1).toLongLong();
            if (!lines.isEmpty() && (lines.last().section(' ', 1) == "quit" || lines.last().contains(" failed ")))
                break;
            pumpFor(100);
        }
        if (!lines.isEmpty() && lines.last().section(' ', 1) == "quit")
            m_viewerPid = 0;
        return lines;
    }

    // Opens the animation in the animator, builds and previews it with Java
    // Preview, and has our viewer run the script; the viewer's record.
    QStringList previewWithScript(const QString& animation, const QStringList& script)
    {
        const QString folder = QFileInfo(animation).absolutePath();
        EXPECT_TRUE(writeFile(folder + "/script.txt", script.join('\n').toUtf8() + "\n"));
        const QString record = folder + "/calls.txt";
        QFile::remove(record);
        qputenv("DISPLAY", m_display.display().toLocal8Bit());
        qputenv("MORVANE_VIEWER_RECORD", record.toLocal8Bit());
        qputenv("MORVANE_VIEWER_SCRIPT", (folder + "/script.txt").toLocal8Bit());
        qputenv("MORVANE_VIEWER_OPENER", "true");
        Profile profile(QString::fromLatin1(AnimatorProfile::kBaseKey));
        profile.WriteProfileString("Application", "Compiler Path", QStandardPaths::findExecutable("javac"));
        start({animation});
        EXPECT_TRUE(doc().IsOpen());
        EXPECT_TRUE(frame().router()->execute(ID_JAVA_PREVIEW));
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        const QStringList calls = waitForViewer(record);
        EXPECT_EQ(calls.value(calls.size() - 1).section(' ', 1), "quit") << calls.join('\n').toStdString();
        return calls;
    }

    XvfbServer m_display;
    qint64 m_viewerPid = 0;
};

// A picture of one colour.
bool writePicture(const QString& path, QSize size, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// How far the pixels of a colour fall per pixel to the right (least squares).
double slope(const QImage& image, QRgb colour)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixel(x, y), colour, 40)) {
                n += 1, sx += x, sy += y, sxx += double(x) * x, sxy += double(x) * y;
            }
    const double d = n * sxx - sx * sx;
    return d > 0 ? (n * sxy - sx * sy) / d : 0;
}

// The pixels of `a` whose colour (within the tolerance) no pixel of `b` at
// most one pixel away has: two drawings of the same picture whose rounding
// differs by a pixel at the edges give none.
int unmatched(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && near(a.pixel(x, y), b.pixel(x + dx, y + dy), tolerance);
            count += found ? 0 : 1;
        }
    return count;
}

// Every pixel the mean colour of the 8 x 8 pixels around it (as far as the
// image reaches): a fade the stage dithers with 8 x 8 patterns and one the
// applet blends come out alike.
QImage averaged(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            int n = 0, r = 0, g = 0, b = 0;
            for (int v = y - 4; v < y + 4; ++v)
                for (int u = x - 4; u < x + 4; ++u)
                    if (image.valid(u, v)) {
                        const QRgb p = image.pixel(u, v);
                        ++n, r += qRed(p), g += qGreen(p), b += qBlue(p);
                    }
            out.setPixel(x, y, qRgb(r / n, g / n, b / n));
        }
    return out;
}

// A frame as the applet showed it (its capture) and as the animator renders
// it, both kept in the test artefacts under the given name.
struct FrameShots {
    QImage applet, stage;
};
FrameShots shotsOf(CDocAnimator& doc, const QString& capture, int frame, const QString& name)
{
    FrameShots shots{QImage(capture).convertToFormat(QImage::Format_RGB32), CFrameExport::RenderFrame(doc, frame)};
    shots.stage.save(TestEnv::artefactDir() + QString("/%1_stage%2.png").arg(name).arg(frame));
    QFile::remove(TestEnv::artefactDir() + QString("/%1_applet%2.png").arg(name).arg(frame));
    QFile::copy(capture, TestEnv::artefactDir() + QString("/%1_applet%2.png").arg(name).arg(frame));
    return shots;
}

// Within a region both shots show the same picture: at most a few pixels of
// either have no like-coloured pixel near them in the other. Averaged, each
// is compared after `averaged`, so that fades are compared by how much of
// the object shows.
void expectAlike(const FrameShots& shots, const QRect& region, int tolerance, bool average = false)
{
    ASSERT_FALSE(shots.applet.isNull()) << "no capture";
    ASSERT_EQ(shots.stage.size(), shots.applet.size());
    const QImage applet = (average ? averaged(shots.applet) : shots.applet).copy(region);
    const QImage stage = (average ? averaged(shots.stage) : shots.stage).copy(region);
    EXPECT_LE(unmatched(applet, stage, tolerance), 4) << "applet pixels the stage does not show";
    EXPECT_LE(unmatched(stage, applet, tolerance), 4) << "stage pixels the applet does not show";
}

} // namespace

TEST_F(JavaPlayer, BuiltByJavaPreviewAndPlayedInOurViewer)
{
    const QString folder = TestEnv::scratchDir() + "/player";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(writeFile(folder + "/Player.pva", fixtureText()));
    ASSERT_TRUE(writeFile(folder + "/audio/beep.au", auFile()));
    ASSERT_TRUE(writeFile(folder + "/audio/chime.au", auFile()));
    const QString graphics = folder + "/graphics/";
    QDir().mkpath(graphics);
    ASSERT_TRUE(convert({"-size", "20x20", "xc:#ff0000", graphics + "red.gif"}));
    ASSERT_TRUE(convert({"-size", "40x8", "xc:#0000ff", graphics + "blue.gif"}));
    ASSERT_TRUE(convert({"-size", "10x10", "xc:#ffff00", graphics + "yellow.gif"}));
    ASSERT_TRUE(convert({"-size", "10x10", "xc:#800080", graphics + "purple.gif"}));
    ASSERT_TRUE(convert({"-size", "10x10", "xc:#00ffff", "-size", "10x10", "xc:#ff00ff", "-size", "10x10", "xc:#000000",
                         "-size", "10x10", "xc:#ff8000", "+append", graphics + "strip.gif"}));

    // The viewer plays the animation through once (2 s), then, stopped, shows
    // chosen frames for capture and clicks the red box in frame 1.
    const QList<int> frames{1, 5, 10, 11, 16, 18};
    QStringList script{"wait 4000", "call Stop"};
    for (int f : frames)
        script << QString("call GotoFrame %1").arg(f) << "wait 400" << QString("capture %1/frame%2.png").arg(folder).arg(f);
    script << "call GotoFrame 1" << "wait 300" << "click 20 20" << "wait 800" << "quit";
    ASSERT_TRUE(writeFile(folder + "/script.txt", script.join('\n').toUtf8() + "\n"));
    const QString record = folder + "/calls.txt";
    qputenv("DISPLAY", m_display.display().toLocal8Bit());
    qputenv("MORVANE_VIEWER_RECORD", record.toLocal8Bit());
    qputenv("MORVANE_VIEWER_SCRIPT", (folder + "/script.txt").toLocal8Bit());
    qputenv("MORVANE_VIEWER_OPENER", "true"); // pages are recorded, not opened

    Profile profile(QString::fromLatin1(AnimatorProfile::kBaseKey));
    profile.WriteProfileString("Application", "Compiler Path", QStandardPaths::findExecutable("javac"));
    start({folder + "/Player.pva"});
    ASSERT_TRUE(doc().IsOpen());
    ASSERT_TRUE(frame().router()->execute(ID_JAVA_PREVIEW));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + "/PivraAnimator/Player.class"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Compile.log")) << "a clean build leaves no log";

    const QStringList calls = waitForViewer(record);
    ASSERT_FALSE(calls.isEmpty()) << "the viewer never started";
    ASSERT_EQ(calls.last().section(' ', 1), "quit") << calls.join('\n').toStdString();
    const auto called = [&calls](const QString& what) {
        for (const QString& l : calls)
            if (l.section(' ', 1) == what)
                return true;
        return false;
    };
    const QString base = "file:" + folder; // as Java writes a file address
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const QString& l) {
        return l.section(' ', 1, 3) == "started PivraAnimator.Player 240x160";
    })) << "the page's class at the stage's size";
    EXPECT_TRUE(called("play " + base + "/audio/beep.au")) << "the audio object plays";
    EXPECT_FALSE(called("loop " + base + "/audio/beep.au")) << "its loop flag is off";
    EXPECT_TRUE(called("play " + base + "/audio/chime.au")) << "the timeline event plays its sound";
    EXPECT_TRUE(called("show http://example.com/next.html _self")) << "the timeline event goes to its page";
    EXPECT_TRUE(called("show http://example.com/clicked.html _self")) << "the click runs the box's action";

    QMap<int, QImage> shot;
    for (int f : frames) {
        const QString name = QString("java_player_frame%1.png").arg(f);
        QFile::remove(TestEnv::artefactDir() + "/" + name);
        QFile::copy(QString("%1/frame%2.png").arg(folder).arg(f), TestEnv::artefactDir() + "/" + name);
        shot[f] = QImage(QString("%1/frame%2.png").arg(folder).arg(f));
        ASSERT_EQ(shot[f].size(), QSize(240, 160)) << "frame " << f;
    }
    // The box moves 10 a frame along its path, stays at its end and is hidden in frames 15 to 17.
    EXPECT_EQ(boxOf(shot[1], kRed), QRect(10, 10, 20, 20));
    EXPECT_EQ(boxOf(shot[5], kRed), QRect(50, 10, 20, 20));
    EXPECT_EQ(boxOf(shot[11], kRed), QRect(110, 10, 20, 20));
    EXPECT_TRUE(boxOf(shot[16], kRed).isEmpty());
    EXPECT_EQ(boxOf(shot[18], kRed), QRect(110, 10, 20, 20));
    // The bar lies flat in frame 1 and stands upright about its centre once turned.
    const QRect flat = boxOf(shot[1], kBlue), upright = boxOf(shot[10], kBlue);
    EXPECT_EQ(flat, QRect(150, 60, 40, 8));
    EXPECT_NEAR(upright.width(), 8, 2);
    EXPECT_NEAR(upright.height(), 40, 2);
    EXPECT_NEAR(upright.center().x(), flat.center().x(), 2);
    EXPECT_NEAR(upright.center().y(), flat.center().y(), 2);
    // The text box fades from green in frame 1 over paler in frame 5 to nothing at the end of its fade.
    const QRgb early = shot[1].pixel(22, 102), half = shot[5].pixel(22, 102);
    EXPECT_GT(qGreen(early), qRed(early) + 100);
    EXPECT_GT(qRed(half), qRed(early) + 40);
    EXPECT_LT(qRed(half), 230);
    EXPECT_TRUE(boxOf(shot[10], kGreen, 10).isEmpty());
    // The square grows about its centre to three times its size.
    const QRect small = boxOf(shot[1], kYellow), grown = boxOf(shot[10], kYellow);
    EXPECT_EQ(small, QRect(110, 110, 10, 10));
    EXPECT_NEAR(grown.width(), 30, 2);
    EXPECT_NEAR(grown.center().x(), small.center().x(), 2);
    // The strip shows one cell a frame, in order.
    EXPECT_EQ(shot[1].pixel(185, 125), qRgb(0, 255, 255));
    EXPECT_EQ(shot[5].pixel(185, 125), qRgb(0, 255, 255));
    EXPECT_EQ(shot[10].pixel(185, 125), qRgb(255, 0, 255));
    EXPECT_EQ(shot[11].pixel(185, 125), qRgb(0, 0, 0));
    // The purple square is somewhere else once it follows the ellipse.
    EXPECT_NE(boxOf(shot[1], kPurple), boxOf(shot[5], kPurple));
    EXPECT_FALSE(boxOf(shot[5], kPurple).isEmpty());
}

// A current build is not compiled again, but Java Preview still shows it:
// again after the viewer was closed, and after the built animation was
// opened anew.
TEST_F(JavaPlayer, JavaPreviewShowsACurrentBuild)
{
    const QString folder = TestEnv::scratchDir() + "/again";
    QDir(folder).removeRecursively();
    const QString animation = folder + "/Again.pva";
    ASSERT_TRUE(writeFile(animation, "QOX 1.1 2 2 0\r\n121 5\r\n120 5\r\nStage 1 3\r\n103 60\r\n104 40\r\n"
                                     "117 0,0,255\r\nHi 2 5\r\n124 Hi\r\n125 1\r\n126 5\r\n100 5\r\n101 5\r\n"));
    const QStringList calls = previewWithScript(animation, {"wait 200", "quit"});
    const auto started = [](const QStringList& lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [](const QString& l) { return l.section(' ', 1, 3) == "started PivraAnimator.Again 60x40"; });
    };
    ASSERT_TRUE(started(calls)) << calls.join('\n').toStdString();
    const QString classFile = folder + "/PivraAnimator/Again.class";
    const QDateTime built = QFileInfo(classFile).lastModified();
    ASSERT_TRUE(built.isValid());

    const auto previewAgain = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString record = folder + "/calls.txt";
        QFile::remove(record);
        messages.shown.clear();
        EXPECT_TRUE(frame().router()->execute(ID_JAVA_PREVIEW));
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        const QStringList again = waitForViewer(record, 30000);
        EXPECT_TRUE(started(again)) << "no viewer: " << again.join('\n').toStdString();
        EXPECT_EQ(QFileInfo(classFile).lastModified(), built) << "a current build is not compiled again";
    };
    previewAgain("the viewer was closed");
    frame().close();
    m_app->ExitInstance();
    m_app.reset();
    start({animation});
    ASSERT_TRUE(doc().IsOpen());
    previewAgain("the animation was opened anew");
}

namespace {
// A player that reports every repaint to the viewer's status line (and so to
// its record) and, with the parameter "slow", takes that long to draw frame 1.
const char* kWatched = R"(package PivraAnimator;
@SuppressWarnings({"deprecation", "removal"})
public class Watched extends Steps
{
	public void repaint()
	{
		getAppletContext().showStatus("painted " + lastDrawn);
		super.repaint();
	}
	void drawFrame(int f)
	{
		super.drawFrame(f);
		String slow = getParameter("slow");
		if (slow != null && f == 0)
			try { Thread.sleep(Integer.parseInt(slow)); } catch (InterruptedException e) { }
	}
}
)";

struct RunCase {
    const char* name;
    const char* params;
    QStringList script;
    QList<int> painted; // frame indexes painted after the script's "call", or from the start
};
} // namespace

// How the running player moves on: frames drawn too late are skipped but the
// last one is always painted; a go-to-frame while it runs shows that frame next.
TEST_F(JavaPlayer, RunningPlayerPaintsTheRightFrames)
{
    const QString folder = TestEnv::scratchDir() + "/steps";
    const QString text = "QOX 1.1 1 7 0\r\n121 10\r\n120 5\r\n127 0\r\n129 255,255,255\r\n130 x\r\n131 0,0,0\r\n132 1\r\n"
                         "Stage 1 3\r\n103 40\r\n104 30\r\n117 0,0,255\r\n";
    ASSERT_NO_FATAL_FAILURE(buildPlayerWithSubclass(folder, text, "Steps", 40, 30, "Watched", kWatched));

    const QList<RunCase> cases{
        {"late frames skipped to the end", "<param name=slow value=2500>", {"wait 3500", "quit"}, {-1, 0, 9}},
        {"go to frame while running", "", {"wait 100", "call GotoFrame 7", "wait 600", "quit"}, {6, 7, 8}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString record = folder + "/" + QString(c.name).replace(' ', '_') + ".txt";
        ASSERT_TRUE(writeFile(folder + "/page.html",
                              QString("<applet code=\"PivraAnimator.Watched.class\" width=40 height=30>%1</applet>")
                                  .arg(c.params)
                                  .toUtf8()));
        ASSERT_TRUE(writeFile(folder + "/script.txt", c.script.join('\n').toUtf8() + "\n"));
        QProcess viewer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display.display());
        env.insert("MORVANE_VIEWER_RECORD", record);
        env.insert("MORVANE_VIEWER_SCRIPT", folder + "/script.txt");
        viewer.setProcessEnvironment(env);
        viewer.setWorkingDirectory(folder);
        viewer.start(TestEnv::binaryDir() + "/tools/appletviewer/appletviewer", {"page.html"});
        ASSERT_TRUE(viewer.waitForFinished(60000)) << "the viewer did not end its script";
        QFile f(record);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QList<int> painted;
        bool counting = !c.script.join(' ').contains("call");
        for (const QString& l : lines) {
            if (l.contains(" script call "))
                counting = true;
            else if (counting && l.section(' ', 1, 2) == "status painted")
                painted << l.section(' ', 3).toInt();
        }
        ASSERT_GE(painted.size(), c.painted.size()) << lines.join('\n').toStdString();
        EXPECT_EQ(painted.mid(0, c.painted.size()), c.painted) << lines.join('\n').toStdString();
    }
}

// The applet shows every effect as the stage does. It turns objects
// clockwise for a turn from 0 to 90 and back for one from 90 to 0; fades in
// and out and zooms in and out by the stage's steps, starting from the
// effect's first value in its first frame. Mid-effect frames show the same
// picture as the animator's own rendering of that frame. (The effects have
// smoothness 100: the stage ignores smoothness, the applet steps by it.)
TEST_F(JavaPlayer, EffectsShowAsOnTheStage)
{
    const QString folder = TestEnv::scratchDir() + "/effects";
    QDir(folder).removeRecursively();
    const auto object = [](const QString& name, int x, int y, int w, int h, const QString& picture, const QString& effect) {
        return QStringList{QString("%1 3 10").arg(name), "124 " + name, "125 1", "126 12", QString("100 %1").arg(x),
                           QString("101 %1").arg(y), QString("103 %1").arg(w), QString("104 %1").arg(h), "106 " + picture,
                           "108 4", effect};
    };
    QStringList lines{"QOX 1.1 7 4 0", "121 12", "120 10", "127 0", "132 1",
                      "Stage 1 4", "103 240", "104 160", "117 255,255,255", "108 1"};
    lines << object("Right", 20, 46, 40, 8, "blue.png", "4 Clockwise 1 10 100 0 90")
          << object("Left", 100, 46, 40, 8, "red.png", "4 Back 1 10 100 90 0")
          << object("In", 10, 100, 40, 40, "green.png", "1 Appear 1 10 100 I")
          << object("Out", 60, 100, 40, 40, "purple.png", "1 Vanish 1 10 100 O")
          << object("Grow", 125, 110, 20, 20, "black.png", "6 Larger 3 7 100 100 200")
          << object("Shrink", 190, 110, 20, 20, "orange.png", "6 Smaller 3 5 100 300 100");
    ASSERT_TRUE(writeFile(folder + "/Effects.pva", lines.join("\r\n").toLatin1() + "\r\n"));
    ASSERT_TRUE(writePicture(folder + "/graphics/blue.png", QSize(40, 8), kBlue));
    ASSERT_TRUE(writePicture(folder + "/graphics/red.png", QSize(40, 8), kRed));
    ASSERT_TRUE(writePicture(folder + "/graphics/green.png", QSize(40, 40), kGreen));
    ASSERT_TRUE(writePicture(folder + "/graphics/purple.png", QSize(40, 40), kPurple));
    ASSERT_TRUE(writePicture(folder + "/graphics/black.png", QSize(20, 20), qRgb(0, 0, 0)));
    ASSERT_TRUE(writePicture(folder + "/graphics/orange.png", QSize(20, 20), qRgb(255, 128, 0)));
    // Turned 20, 30 and 60 degrees, none a multiple of 90; faded in to 30, 40
    // and 70 % and out to 70, 60 and 30 %; grown to 100, 125 and 200 % and
    // shrunk to 300, 200 and 100 %.
    const QList<int> frames{3, 4, 7};
    QStringList script{"wait 2000", "call Stop"};
    for (int f : frames)
        script << QString("call GotoFrame %1").arg(f) << "wait 300" << QString("capture %1/frame%2.png").arg(folder).arg(f);
    script << "quit";
    previewWithScript(folder + "/Effects.pva", script);

    const QRect turns(0, 0, 240, 85), fadesAndZooms(0, 85, 240, 75);
    for (int f : frames) {
        SCOPED_TRACE(f);
        const FrameShots shots = shotsOf(doc(), QString("%1/frame%2.png").arg(folder).arg(f), f, "java_effects");
        ASSERT_EQ(shots.applet.size(), QSize(240, 160));
        // Mid-turn, both bars lie askew and slope down to the right (a
        // clockwise angle below 90), so a mirrored turn cannot pass.
        for (QRgb colour : {kBlue, kRed}) {
            const QImage stage = shots.stage.copy(turns);
            const QRect box = boxOf(stage, colour);
            EXPECT_GT(box.width(), 12);
            EXPECT_GT(box.height(), 12);
            EXPECT_GT(slope(stage, colour), 0.2);
        }
        expectAlike(shots, turns, 40);
        // The stage dithers a fade and the applet blends it: averaged, the
        // two show as much of each object, within 5 %.
        expectAlike(shots, fadesAndZooms, 12, true);
    }
}

namespace {
// Object i of the many-pictures animation: its picture's colour.
QRgb cellColour(int i)
{
    return qRgb(20 + (i % 14) * 16, 20 + (i / 14) * 20, 40 + (i * 53) % 200);
}
} // namespace

// More pictures than a signed byte can count: every object still draws its
// own picture, the 129th and later ones too.
TEST_F(JavaPlayer, EveryObjectOfManyPicturesDraws)
{
    const QString folder = TestEnv::scratchDir() + "/many";
    QDir(folder).removeRecursively();
    const int count = 140;
    QStringList lines{QString("QOX 1.1 %1 4 0").arg(count + 1), "121 2", "120 10", "127 0", "132 1",
                      "Stage 1 4", "103 140", "104 100", "117 255,255,255", "108 1"};
    for (int i = 0; i < count; ++i) {
        const QString name = QString("P%1").arg(i);
        lines << name + " 3 9" << "124 " + name << "125 1" << "126 2" << QString("100 %1").arg(i % 14 * 10)
              << QString("101 %1").arg(i / 14 * 10) << "103 10" << "104 10" << QString("106 p%1.png").arg(i) << "108 4";
        ASSERT_TRUE(writePicture(QString("%1/graphics/p%2.png").arg(folder).arg(i), QSize(10, 10), cellColour(i)));
    }
    ASSERT_TRUE(writeFile(folder + "/Many.pva", lines.join("\r\n").toLatin1() + "\r\n"));
    previewWithScript(folder + "/Many.pva", {"wait 1500", QString("capture %1/shown.png").arg(folder), "quit"});

    const QImage applet = QImage(folder + "/shown.png").convertToFormat(QImage::Format_RGB32);
    const QImage stage = CFrameExport::RenderFrame(doc(), 2);
    ASSERT_EQ(applet.size(), QSize(140, 100));
    QStringList missing;
    for (int i = 0; i < count; ++i) {
        const QPoint centre(i % 14 * 10 + 5, i / 14 * 10 + 5);
        EXPECT_TRUE(near(stage.pixel(centre), cellColour(i), 4)) << "stage, object " << i;
        if (!near(applet.pixel(centre), cellColour(i), 4))
            missing << QString::number(i);
    }
    EXPECT_TRUE(missing.isEmpty()) << "objects the applet does not show: " << missing.join(' ').toStdString();
}

// An animation with more pictures than the applet can address is not built:
// the user is told the limit and the count, and no source or class is made.
TEST_F(JavaPlayer, MorePicturesThanTheAppletAddressesStopTheBuild)
{
    const QString folder = TestEnv::scratchDir() + "/toomany";
    QDir(folder).removeRecursively();
    const int count = 256;
    QStringList lines{QString("QOX 1.1 %1 4 0").arg(count + 1), "121 2", "120 10", "127 0", "132 1",
                      "Stage 1 3", "103 40", "104 40", "117 255,255,255"};
    for (int i = 0; i < count; ++i)
        lines << QString("P%1 3 3").arg(i) << "103 1" << "104 1" << QString("106 p%1.png").arg(i);
    ASSERT_TRUE(writeFile(folder + "/Crowd.pva", lines.join("\r\n").toLatin1() + "\r\n"));
    qputenv("DISPLAY", m_display.display().toLocal8Bit());
    start({folder + "/Crowd.pva"});
    ASSERT_TRUE(doc().IsOpen());
    frame().router()->execute(ID_JAVA_PREVIEW);
    EXPECT_EQ(messages.texts(), QStringList{"This animation uses 256 different picture files, but its applet can show at most "
                                            "255.  Use fewer different pictures and build again."});
    EXPECT_FALSE(QFileInfo::exists(folder + "/Crowd.java"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/PivraAnimator"));
}

namespace {
// The generated player with a first initialisation that takes its time, as
// on a slow line: meanwhile the applet shows its loading text.
const char* kSlowStart = R"(package PivraAnimator;
@SuppressWarnings({"deprecation", "removal"})
public class SlowStart extends Loads
{
	void initOnce()
	{
		try { Thread.sleep(3000); } catch (InterruptedException e) { }
		super.initOnce();
	}
}
)";
} // namespace

// The loading text is painted in its own colour on the applet's colour.
TEST_F(JavaPlayer, LoadingTextInItsColour)
{
    const QString folder = TestEnv::scratchDir() + "/loads";
    const QString text = "QOX 1.1 1 7 0\r\n121 10\r\n120 5\r\n127 0\r\n129 0,0,128\r\n130 Loading the show\r\n"
                         "131 255,255,0\r\n132 1\r\nStage 1 3\r\n103 160\r\n104 40\r\n117 255,255,255\r\n";
    ASSERT_NO_FATAL_FAILURE(buildPlayerWithSubclass(folder, text, "Loads", 160, 40, "SlowStart", kSlowStart));
    ASSERT_TRUE(writeFile(folder + "/page.html", "<applet code=\"PivraAnimator.SlowStart.class\" width=160 height=40></applet>"));
    ASSERT_TRUE(writeFile(folder + "/script.txt", QString("wait 1000\ncapture %1/loading.png\nquit\n").arg(folder).toUtf8()));
    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display.display());
    env.insert("MORVANE_VIEWER_SCRIPT", folder + "/script.txt");
    viewer.setProcessEnvironment(env);
    viewer.setWorkingDirectory(folder);
    viewer.start(TestEnv::binaryDir() + "/tools/appletviewer/appletviewer", {"page.html"});
    ASSERT_TRUE(viewer.waitForFinished(60000)) << "the viewer did not end its script";

    const QImage shot = QImage(folder + "/loading.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(160, 40));
    QFile::remove(TestEnv::artefactDir() + "/java_loading.png");
    shot.save(TestEnv::artefactDir() + "/java_loading.png");
    int yellow = 0, dark = 0, other = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (near(p, kYellow, 60))
                ++yellow;
            else if (near(p, qRgb(0, 0, 128), 30))
                continue;
            else if (qRed(p) + qGreen(p) + qBlue(p) < 60)
                ++dark;
            else
                ++other;
        }
    EXPECT_GT(yellow, 40) << "the text in yellow";
    EXPECT_EQ(dark, 0) << "no text in black";
}
