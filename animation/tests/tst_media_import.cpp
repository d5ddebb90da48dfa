/*
 * Checks how pictures, strips and sounds are brought into an animation's own folder. The suite
 * makes its source files once, then a test runs an import against a fresh folder and looks at the
 * returned flag, the path argument that the importer rewrites, and the bytes on disk. Tests that
 * go through the file choice first put a scripted chooser and a message recorder in place, so
 * nothing waits for a user. The last tests build an oversized GIF and planted links, and check
 * that a refusal leaves nothing behind.
 */
#include "AnimTestSupport.h"

#include "animation/CMediaImporter.h"
#include "platform/MessageService.h"
#include "platform/imaging/ImagingKit.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that can't be opened reads as empty, so a copy that was never made compares unequal to a
// source that has content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void. When it fails it leaves this helper, not the
// test that called it, though the failure is still recorded.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Stands in for the file dialog while it is in scope: the constructor installs it and the
// destructor uninstalls it. An empty answer plays the part of a cancelled dialog, and the last
// arguments are kept so that a test can check what the importer asked for.
class FakeChooser : public CMediaFileChooser
{
public:
    FakeChooser() { install(this); }
    ~FakeChooser() override { install(nullptr); }
    bool ChooseFile(QObject*, int kind, bool animatedGif, QString& path, QString& ext) override
    {
        lastKind = kind;
        lastAnimated = animatedGif;
        path = answer;
        ext = convertExt;
        return !answer.isEmpty();
    }
    QString answer;
    QString convertExt;
    int lastKind = -1;
    bool lastAnimated = false;
};

class MediaImport : public ::testing::Test
{
protected:
    // Runs once for the suite, so the tests share these sources and must leave them as they are.
    // The sounds are made by the external sox program; if it can't be started, the exit code is
    // not 0 and the setup fails.
    static void SetUpTestSuite()
    {
        LoadAnimatorStrings();
        const QString root = TestEnv::scratchDir();
        src = root + "/src";
        QDir().mkpath(src);
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(src + "/pic.bmp"));
        ASSERT_TRUE(picture.save(src + "/photo.jpg"));
        writeBytes(src + "/still.gif", ImagingKit::encodeGif(picture));
        // Sits beside pic.bmp under the name its conversion would get, so a conversion that wrote
        // next to the source would destroy it and be noticed.
        writeBytes(src + "/pic.gif", "the user's own file");
        // Three pictures sharing one colour table make an animated GIF.
        constexpr int kHead = 6 + 7 + 3 * 256;
        // Joins three single GIFs into one. The first gives its 781 leading bytes (6 + 7 + 768),
        // which hold the header, the screen description and the colour table. All three give what
        // follows, less their final byte, which is the end mark; a single ';' then closes the
        // whole. This works because the pictures share size and colour table.
        QByteArray anim;
        for (QColor c : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) {
            picture.fill(c);
            const QByteArray gif = ImagingKit::encodeGif(picture, -1, 10);
            if (anim.isEmpty())
                anim = gif.left(kHead);
            anim += gif.mid(kHead, gif.size() - kHead - 1);
        }
        writeBytes(src + "/anim.gif", anim + ';');
        writeBytes(src + "/junk.bmp", "not a picture");
        ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16", src + "/sound.wav", "synth", "0.1", "sine", "440"}), 0);
        ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "-e", "mu-law", src + "/beep.au", "synth", "0.1", "sine", "440"}), 0);
    }
    void SetUp() override
    {
        // The counter gives a new folder per test, anim1, anim2 and so on, so no import meets
        // files left by another. The graphics and audio folders are not made here; the importer
        // has to do that.
        folder = TestEnv::scratchDir() + "/anim" + QString::number(++counter);
        QDir().mkpath(folder);
        importer.SetFolder(folder);
    }
    static QString src;
    static int counter;
    QString folder;
    CMediaImporter importer;
};
QString MediaImport::src;
int MediaImport::counter = 0;

// ImportFile takes the source in path and hands back the placed file in the same variable, which
// is why path is set again before each call.
TEST_F(MediaImport, PicturesAreCopiedOrConvertedIntoTheGraphicsFolder)
{
    QString path = src + "/pic.bmp";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindPicture, path, false));
    EXPECT_EQ(path, folder + "/graphics/pic.gif");
    EXPECT_EQ(QImageReader(path).format(), QByteArray("gif"));
    EXPECT_EQ(QImage(path).size(), QSize(8, 6));
    EXPECT_EQ(readAll(src + "/pic.gif"), QByteArray("the user's own file")) << "the conversion replaced a user's file";

    // The "gif" argument does not turn a JPEG into a GIF: the name and the bytes stay those of the
    // source. The still GIF below, given "bmp", is converted.
    path = src + "/photo.jpg";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindPicture, path, false, nullptr, "gif"));
    EXPECT_EQ(path, folder + "/graphics/photo.jpg");
    EXPECT_EQ(readAll(path), readAll(src + "/photo.jpg"));

    // Asking for animation changes nothing for a GIF with one picture; it is copied byte for byte.
    path = src + "/still.gif";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindPicture, path, true));
    EXPECT_EQ(readAll(path), readAll(src + "/still.gif"));
    path = src + "/still.gif";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindPicture, path, false, nullptr, "bmp"));
    EXPECT_EQ(path, folder + "/graphics/still.bmp");
    EXPECT_EQ(QImageReader(path).format(), QByteArray("bmp"));

    // Source and target are the same file here. The bytes are compared afterwards because copying
    // a file onto itself could empty it.
    path = folder + "/graphics/photo.jpg";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindPicture, path, false)) << "a file already in its place";
    EXPECT_EQ(path, folder + "/graphics/photo.jpg");
    EXPECT_EQ(readAll(path), readAll(src + "/photo.jpg"));
}

TEST_F(MediaImport, AnimatedGifsBecomeStripsOnlyWhenAsked)
{
    // Without the animation flag the GIF is copied unchanged and counts as one frame, although it
    // holds three pictures.
    QString path = src + "/anim.gif";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindStripPicture, path, false));
    EXPECT_EQ(readAll(path), readAll(src + "/anim.gif"));
    EXPECT_EQ(importer.GetFrameCount(), 1);

    path = src + "/anim.gif";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindStripPicture, path, true));
    EXPECT_EQ(path, folder + "/graphics/anim.gif");
    EXPECT_EQ(importer.GetFrameCount(), 3);
    const QImage strip(path);
    // The pictures are stacked downwards: three of 8 x 6 give 8 x 18. Row 8 falls in the second
    // cell, rows 6 to 11, which is blue.
    EXPECT_EQ(strip.size(), QSize(8, 18));
    EXPECT_EQ(strip.pixel(1, 8), QColor(Qt::blue).rgb());
}

TEST_F(MediaImport, SoundsBecomeSunAudioInTheAudioFolder)
{
    QString path = src + "/sound.wav";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindSound, path, false));
    EXPECT_EQ(path, folder + "/audio/sound.au");
    // Asks soxi for the real type of the file, since the .au ending alone would not prove that a
    // conversion took place.
    QProcess soxi;
    soxi.start("soxi", {"-t", path});
    soxi.waitForFinished();
    EXPECT_EQ(soxi.readAllStandardOutput().trimmed(), QByteArray("au"));
    // The converted file belongs in the audio folder alone; none may appear beside the user's
    // source.
    EXPECT_FALSE(QFile::exists(src + "/sound.au"));

    path = src + "/beep.au";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindSound, path, false));
    EXPECT_EQ(path, folder + "/audio/beep.au");
    EXPECT_EQ(readAll(path), readAll(src + "/beep.au"));
}

TEST_F(MediaImport, AddressesStayAndFailuresEmptyThePath)
{
    // A web address is accepted as it stands. This comes first in the test because the missing
    // graphics folder proves that nothing was copied, and a later import could create it.
    QString path = "http://host/pictures/logo.gif";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindPicture, path, false));
    EXPECT_EQ(path, QStringLiteral("http://host/pictures/logo.gif"));
    EXPECT_FALSE(QDir(folder + "/graphics").exists());

    // Three ways to fail: no such file, a file that is not a picture, and a path ending in a
    // slash. A caller that ignores the returned flag is still left with an empty path, not a stale
    // one.
    for (const QString& bad : {src + "/missing.gif", src + "/junk.bmp", src + "/pic.bmp/"}) {
        QString p = bad;
        EXPECT_FALSE(importer.ImportFile(CMediaImporter::KindPicture, p, false)) << bad.toStdString();
        EXPECT_TRUE(p.isEmpty()) << bad.toStdString();
    }
    QString empty;
    // Starts with a value so that the check shows the failed copy clearing its output argument.
    QString result = "x";
    EXPECT_FALSE(importer.CopyToMediaFolder(CMediaImporter::KindPicture, empty, result));
    EXPECT_TRUE(result.isEmpty());

    CMediaImporter nowhere;
    nowhere.SetFolder(TestEnv::scratchDir() + "/no/such/folder");
    path = src + "/photo.jpg";
    EXPECT_FALSE(nowhere.ImportFile(CMediaImporter::KindPicture, path, false));
}

TEST_F(MediaImport, ChoosingAFileImportsItOrSaysItCouldNot)
{
    RecordingMessageService messages;
    FakeChooser chooser;
    QString path;
    // The chooser's answer is still empty, so this is a cancel: it returns false like a failure
    // but must stay silent.
    EXPECT_FALSE(importer.ChooseFile(nullptr, CMediaImporter::KindPicture, path, true)) << "cancelled";
    EXPECT_TRUE(messages.shown.isEmpty());

    chooser.answer = src + "/anim.gif";
    ASSERT_TRUE(importer.ChooseFile(nullptr, CMediaImporter::KindStripPicture, path, true));
    // 2 is the value of KindStripPicture, the kind passed on to the chooser.
    EXPECT_EQ(chooser.lastKind, 2);
    EXPECT_TRUE(chooser.lastAnimated);
    EXPECT_EQ(path, folder + "/graphics/anim.gif");
    EXPECT_EQ(importer.GetFrameCount(), 3);

    chooser.answer = src + "/junk.bmp";
    EXPECT_FALSE(importer.ChooseFile(nullptr, CMediaImporter::KindPicture, path, false));
    EXPECT_EQ(messages.texts(), QStringList({"Cound not open file ."}));
    // The import before this one left a count of 3; a failed one must set it back to 1.
    EXPECT_EQ(importer.GetFrameCount(), 1);

    EXPECT_EQ(CMediaImporter::LoadFilter(CMediaImporter::KindSound).size(), 3);
    EXPECT_EQ(CMediaImporter::LoadFilter(CMediaImporter::KindPicture).first().second, QStringLiteral("*.gif;*.jpg"));
}

}

TEST_F(MediaImport, ADifferentFileOfTheSameNameIsReplacedOnlyWhenTheUserAgrees)
{
    RecordingMessageService messages;
    FakeChooser chooser;
    const QString placed = folder + "/graphics/photo.jpg";
    QDir().mkpath(folder + "/graphics");
    // Same name as the source but different bytes, which is what makes the importer ask.
    writeBytes(placed, "another picture in use");

    chooser.answer = src + "/photo.jpg";
    messages.answers = {IDNO};
    QString path;
    EXPECT_FALSE(importer.ChooseFile(nullptr, CMediaImporter::KindPicture, path, false));
    EXPECT_EQ(messages.texts(),
              QStringList({"A different file named \"photo.jpg\" is already in the animation's graphics folder.  "
                           "Replace it?"}))
        << "a refused copy says nothing more";
    EXPECT_EQ(readAll(placed), QByteArray("another picture in use"));

    // Recorded messages pile up, so they are cleared before the next step is judged.
    messages.shown.clear();
    messages.answers = {IDYES};
    ASSERT_TRUE(importer.ChooseFile(nullptr, CMediaImporter::KindPicture, path, false));
    EXPECT_EQ(readAll(placed), readAll(src + "/photo.jpg"));

    // The same file again: nothing to ask.
    messages.shown.clear();
    ASSERT_TRUE(importer.ChooseFile(nullptr, CMediaImporter::KindPicture, path, false));
    EXPECT_TRUE(messages.shown.isEmpty());
}

namespace {
// A GIF of `frames` one-pixel pictures on a logical screen of `screen` x
// `screen` pixels: a few kilobytes that decode to a full screen each.
QByteArray tinyGifOnAHugeScreen(int screen, int frames)
{
    // The lengths are given to QByteArray explicitly below because the data holds zero bytes, at
    // which a plain C string would end.
    QByteArray gif("GIF89a");
    // Writes the low byte first, as GIF wants: 4000 is 0x0FA0 and goes out as A0 0F.
    const auto u16 = [&gif](int v) {
        gif += char(v & 0xFF);
        gif += char((v >> 8) & 0xFF);
    };
    u16(screen);
    u16(screen);
    gif += char(0x80); // a global table of two colours
    gif += char(0);
    gif += char(0);
    gif += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
    for (int i = 0; i < frames; ++i) {
        gif += QByteArray("\x21\xF9\x04\x00\x01\x00\x00\x00", 8); // 1/100 s
        gif += char(0x2C);
        u16(0);
        u16(0);
        u16(1);
        u16(1);
        gif += char(0);
        // Code size 2: clear, colour 0, end.
        gif += QByteArray("\x02\x02\x44\x01\x00", 5);
    }
    return gif + ';';
}

// Gives the size of this process's address space in bytes, or 0 if it can't be read. The kernel
// reports the VmSize line in units of 1024 bytes, so "VmSize: 1000 kB" gives 1024000.
qint64 addressSpace()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}
}

// A GIF of 300 pictures on a 4000 x 4000 screen would need gigabytes as a
// strip: it is refused with a message before a picture is decoded, in a
// process that may not grow by more than 256 MB.
TEST_F(MediaImport, AnAnimatedGifTooLargeForAStripIsRefusedBeforeDecoding)
{
    const QString huge = src + "/huge.gif";
    const QByteArray bytes = tinyGifOnAHugeScreen(4000, 300);
    // 19 bytes of header, 23 for each of the 300 pictures and the end mark make 6920 bytes. The
    // file's size therefore gives no hint of how much it decodes to.
    ASSERT_LT(bytes.size(), 8000);
    writeBytes(huge, bytes);

    // The limit can't be allowed to bind the test process itself, so the import runs in a child. A
    // gtest failure there would not reach the parent, so the result travels as the exit code.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit is what the process already uses plus 256 MB, since a fixed figure could lie
        // below the present use. A size of 0 means it could not be read, and the child gives up
        // with 3.
        const qint64 now = addressSpace();
        struct rlimit limit = {rlim_t(now + (qint64(256) << 20)), rlim_t(now + (qint64(256) << 20))};
        if (now <= 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        RecordingMessageService messages;
        QString path = huge;
        bool refused = false;
        const bool imported = importer.ImportFile(CMediaImporter::KindStripPicture, path, true, &refused);
        const QString said = messages.texts().join("|");
        const bool told = said == "The animated GIF \"huge.gif\" would make a strip of 300 pictures of 4000 x 4000 "
                                  "pixels, more than can be imported.";
        ::_exit(!imported && refused && told && path.isEmpty() && !QFile::exists(folder + "/graphics/huge.gif") ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Running out of memory may end the child by a signal instead of an exit, so that is told
    // apart before the exit code is read.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no limit set, 2: not refused with its message";

    // A strip within the bounds is still made, one picture to a cell.
    writeBytes(src + "/small.gif", tinyGifOnAHugeScreen(4, 5));
    QString path = src + "/small.gif";
    ASSERT_TRUE(importer.ImportFile(CMediaImporter::KindStripPicture, path, true));
    EXPECT_EQ(importer.GetFrameCount(), 5);
    // A cell has the size of the logical screen, 4 x 4, not of the one-pixel picture in it, so
    // five frames give 4 x 20.
    EXPECT_EQ(QImage(path).size(), QSize(4, 20));
}

// A name in the media folder planted as a link out of the animation's folder
// (dangling or live, or the media folder itself linked elsewhere) is refused
// by name; nothing outside is made or replaced.
TEST_F(MediaImport, ALinkLeadingOutOfTheFolderIsNeverWrittenThrough)
{
    RecordingMessageService messages;
    FakeChooser chooser;
    // The outside folder's path begins with the animation folder's own path, so comparing the two
    // as plain text prefixes would take it for inside.
    const QString outside = folder + "-outside";
    QDir().mkpath(outside);
    writeBytes(outside + "/live.jpg", "the outside file");
    const struct {
        const char* label;
        std::function<void()> plant;
        QString refusedName;
    } cases[] = {
        {"dangling", [&] { QFile::link(outside + "/made.jpg", folder + "/graphics/photo.jpg"); }, folder + "/graphics/photo.jpg"},
        {"live", [&] { QFile::link(outside + "/live.jpg", folder + "/graphics/photo.jpg"); }, folder + "/graphics/photo.jpg"},
        {"folder", [&] { QFile::link(outside, folder + "/graphics"); }, folder + "/graphics/photo.jpg"},
    };
    // The folder case has to stay last. A round starts by emptying graphics, and if that name were
    // still a link, the emptying would reach into the outside folder.
    for (const auto& c : cases) {
        QDir(folder + "/graphics").removeRecursively();
        QFile::remove(folder + "/graphics");
        // The folder case needs the name graphics free, because the link itself takes it.
        if (QString(c.label) != "folder")
            QDir().mkpath(folder + "/graphics");
        c.plant();
        messages.shown.clear();
        // A yes is ready in case the importer asks about replacing. The import must fail all the
        // same, with one message, so the refusal can't hang on the user's answer.
        messages.answers = {IDYES};
        chooser.answer = src + "/photo.jpg";
        QString path;
        EXPECT_FALSE(importer.ChooseFile(nullptr, CMediaImporter::KindPicture, path, false)) << c.label;
        ASSERT_EQ(messages.texts().size(), 1) << c.label << ": " << messages.texts().join(" | ").toStdString();
        EXPECT_TRUE(messages.texts()[0].startsWith("\"" + c.refusedName + "\" is a link that leads out of the animation's folder"))
            << messages.texts()[0].toStdString();
        EXPECT_EQ(readAll(outside + "/live.jpg"), QByteArray("the outside file")) << c.label;
        // Listing the whole folder also catches a made.jpg created through the dangling link.
        EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList({"live.jpg"})) << c.label;
    }
}
