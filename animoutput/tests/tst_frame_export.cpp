/*
 * Exports a small four-frame animation as numbered bitmaps, an animated GIF or an AVI video and
 * checks the result in the written files themselves. The fixture builds the document and default
 * parameters; a test adjusts the parameters and queued message answers, calls run(), and then
 * looks at the status, the progress list, the messages and the folder. Files are read back by raw
 * bytes, by Qt and by outside tools, whose checks are skipped when the tool gives no output.
 * Parameters and answers must be set before run(), since each call builds a fresh job from them.
 */
#include "../../animation/tests/AnimTestSupport.h"

#include "animation/CAnimGraphic.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animoutput/CFrameExport.h"
#include "animoutput/CGifWriter.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Alpha is fully set because QImage::pixel reports opaque pixels that way, so whole values can be
// compared.
constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// A file that cannot be opened gives the same empty result as an empty one, so callers compare
// contents or check the size before indexing.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a little-endian 16-bit value, so FA 00 gives 250. The casts to quint8 matter because a
// signed char of 0xFA would otherwise widen to a negative number. Both bytes must lie inside b.
int u16(const QByteArray& b, int at) { return quint8(b[at]) | quint8(b[at + 1]) << 8; }

// Runs an outside tool; empty output when it is missing or fails.
QString runTool(const QString& program, const QStringList& args)
{
    if (!QFile::exists(program))
        return QString();
    QProcess p;
    p.start(program, args);
    // A program that does not start or runs past 30 seconds ends here too, so a caller cannot tell
    // a failing tool from a missing one. Trimming below drops the final newline, which lets
    // expected texts be written without it.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Counting frames makes ffprobe decode the first video stream, so nb_read_frames is what could
// really be read and not a number taken from a header. The output is one key=value line per entry.
QString probe(const QString& path, const QString& entries)
{
    return runTool("/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                        entries, "-of", "default=nw=1", path});
}

// The blocks of a GIF file in order, as the reader walks them: "header",
// "screen", "table N", "loop N", "control F D T", "image", "trailer".
QStringList gifBlocks(const QByteArray& b)
{
    QStringList out;
    // A GIF begins with a 6-byte signature and a 7-byte screen descriptor; with less than these 13
    // bytes the fixed offsets below would run past the end.
    if (b.size() < 13)
        return {"short"};
    out << QString::fromLatin1(b.left(6));
    out << QStringLiteral("screen %1x%2").arg(u16(b, 6)).arg(u16(b, 8));
    int at = 13;
    // Bit 7 announces a global colour table and the low three bits give its size as a power of
    // two: 7 means 1 << 8 = 256 entries of 3 bytes, so 768 bytes are skipped.
    if (quint8(b[10]) & 0x80) {
        const int n = 1 << ((quint8(b[10]) & 7) + 1);
        out << QStringLiteral("table %1").arg(n);
        at += 3 * n;
    }
    // Steps over a chain of sub-blocks, each led by its length byte, and returns the position
    // after the zero length that ends the chain. pos must stand on a length byte.
    auto skipSub = [&](int pos) {
        while (pos < b.size() && quint8(b[pos]) != 0)
            pos += quint8(b[pos]) + 1;
        return pos + 1;
    };
    while (at < b.size()) {
        const quint8 c = quint8(b[at]);
        if (c == 0x3B) {
            // The trailer must be the last byte of the file. Anything behind it adds an extra
            // entry, which breaks the exact list comparisons of the tests.
            out << "trailer";
            if (at != b.size() - 1)
                out << "bytes after trailer";
            break;
        }
        if (c == 0x21 && quint8(b[at + 1]) == 0xFF) {
            // The fixed part is 3 bytes of introducer, label and length, 11 of identifier and 2
            // that open the data sub-block, 16 in all, so the loop count stands at offset 16.
            EXPECT_EQ(b.mid(at, 16), QByteArray("\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01", 16));
            out << QStringLiteral("loop %1").arg(u16(b, at + 16));
            // Starts at the length byte 0x0B, so the identifier is skipped as a first sub-block
            // and the loop data as a second one.
            at = skipSub(at + 2);
        } else if (c == 0x21 && quint8(b[at + 1]) == 0xF9) {
            // The graphic control block holds four bytes: flags, a two-byte delay in hundredths of
            // a second and the transparent index. They become F, D and T of the entry.
            EXPECT_EQ(quint8(b[at + 2]), 4);
            out << QStringLiteral("control %1 %2 %3").arg(quint8(b[at + 3])).arg(u16(b, at + 4)).arg(quint8(b[at + 6]));
            at = skipSub(at + 2);
        } else if (c == 0x2C) {
            // The flags follow the separator and four 16-bit values for position and size, 1 + 8 =
            // 9 bytes in. Bit 7 marks a table that belongs to this image alone, sized by the same
            // rule as the global one.
            const quint8 flags = quint8(b[at + 9]);
            out << ((flags & 0x80) ? QStringLiteral("image local") : QStringLiteral("image"));
            at += 10;
            if (flags & 0x80)
                at += 3 * (1 << ((flags & 7) + 1));
            at = skipSub(at + 1); // the code size, then the data
        } else {
            // The length of an unknown block cannot be told, so the walk stops and the entry makes
            // the comparison fail.
            out << QStringLiteral("unknown %1").arg(c);
            break;
        }
    }
    return out;
}

// A 64 x 48 blue stage with a red 16 x 16 picture at (8, 8) shown in frames
// 1 and 2 only, in an animation of four frames.
class FrameExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadAnimatorStrings();
        folder = TestEnv::scratchDir() + "/export";
        // The folder is emptied for each test so that files() lists only what that test wrote. The
        // picture goes into a subfolder, which files() does not count.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + "/graphics");
        ASSERT_TRUE(doc.NewAnimation(folder, "Movie", 64, 48));
        doc.GetStage()->SetBackgroundColor(RGB(0, 0, 255));
        doc.GetTimeline().SetFrameCount(4);
        doc.GetTimeline().SetFrameRate(12);
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(kRed);
        ASSERT_TRUE(red.save(folder + "/graphics/red.png"));
        // The right and bottom edges are exclusive: 24 - 8 gives the 16 pixels of the picture,
        // which is therefore drawn unscaled. Pixel (10, 10) lies inside it and (40, 40) outside.
        CAnimObject* g = doc.NewObject(CAnimObject::ClassGraphic, CRect(8, 8, 24, 24));
        g->SetFirstFrame(1);
        g->SetLastFrame(2);
        doc.AddObject(g);
        g->SetPropRecords(MakeRecords({{106, "red.png"}}));
        // Frame 3 is neither the first nor the last of the default range, so run() can tell
        // whether the export put the timeline back or left it at the last frame drawn.
        doc.GetTimeline().GoToFrame(3);
        params.firstFrame = 1;
        params.lastFrame = 4;
        params.progress = [this](int n, void*) { progress << n; };
    }
    // Runs one export with the parameters as they stand and checks, whatever the outcome, that the
    // timeline has left export mode and shows its earlier frame. Refused, failed and cancelled
    // exports are held to this as well.
    ExportResult run()
    {
        CFrameExport job(doc, params);
        const ExportResult r = job.Run();
        EXPECT_FALSE(doc.GetTimeline().IsExporting());
        EXPECT_EQ(doc.GetTimeline().GetCurrentFrame(), 3) << "the frame shown before is shown again";
        return r;
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QString folder;
    CDocAnimator doc;
    ExportParams params;
    // Numbers passed to the progress callback, counted from 1 within the range and not by frame:
    // exporting 2 to 4 gives 1, 2, 3. Tests that export several times clear it when they depend on
    // its length.
    QList<int> progress;
    RecordingMessageService messages;
};

// Frames are numbered from 1, so 0 and 5 lie just outside the four-frame animation and give a null
// image. Frame 3 is the first one after the picture has ended.
TEST_F(FrameExport, RendersEachFrameAtTheStageSize)
{
    const QImage one = CFrameExport::RenderFrame(doc, 1);
    ASSERT_EQ(one.size(), QSize(64, 48));
    EXPECT_EQ(one.pixel(10, 10), kRed);
    EXPECT_EQ(one.pixel(40, 40), kBlue);
    EXPECT_EQ(CFrameExport::RenderFrame(doc, 3).pixel(10, 10), kBlue);
    EXPECT_TRUE(CFrameExport::RenderFrame(doc, 0).isNull());
    EXPECT_TRUE(CFrameExport::RenderFrame(doc, 5).isNull());
}

// A .bmp ending is dropped in either case before the number and a lower-case .bmp are added.
// Another ending counts as part of the name, so movie.gif becomes movie.gif1.bmp. Numbers are not
// padded.
TEST(FrameExportNames, NumberedBitmapNames)
{
    const struct {
        const char* pattern;
        int n;
        const char* name;
    } cases[] = {
        {"/out/frames.bmp", 1, "/out/frames1.bmp"},
        {"/out/frames.bmp", 12, "/out/frames12.bmp"},
        {"/out/Frames.BMP", 2, "/out/Frames2.bmp"},
        {"/out/movie", 3, "/out/movie3.bmp"},
        {"/out/movie.gif", 1, "/out/movie.gif1.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFrameExport::NumberedBitmapName(c.pattern, c.n), QString(c.name)) << c.pattern;
}

// The parameter is the number of bits per pixel.
class BitmapDepth : public FrameExport, public ::testing::WithParamInterface<int>
{
};

TEST_P(BitmapDepth, WritesNumberedFilesOfTheRange)
{
    params.outputType = ExportParams::Bitmaps;
    params.colorDepth = GetParam();
    // A range that starts past frame 1 shows that the file numbers count from the start of the
    // range: frames 2, 3 and 4 become files 1, 2 and 3.
    params.firstFrame = 2;
    params.lastFrame = 4;
    params.filePath = folder + "/frames.bmp";
    const ExportResult r = run();
    EXPECT_EQ(r.status, ExportResult::Done);
    EXPECT_EQ(r.framesWritten, 3);
    EXPECT_EQ(files(), QStringList({"frames1.bmp", "frames2.bmp", "frames3.bmp"}));
    EXPECT_EQ(progress, QList<int>({1, 2, 3}));
    EXPECT_TRUE(messages.shown.isEmpty());
    for (int n = 1; n <= 3; ++n) {
        const QString path = folder + QStringLiteral("/frames%1.bmp").arg(n);
        const QByteArray bytes = readBytes(path);
        // The file header takes 14 bytes and the info header 40. More than 54 bytes means there is
        // pixel data, and that the bit count at offset 28 can be read.
        ASSERT_GT(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(u16(bytes, 28), GetParam()) << "bits per pixel";
        const QImage back(path);
        ASSERT_EQ(back.size(), QSize(64, 48)) << path.toStdString();
        // frames1.bmp is frame 2, where the picture still shows.
        EXPECT_EQ(back.pixel(10, 10), n == 1 ? kRed : kBlue) << path.toStdString();
        EXPECT_EQ(back.pixel(63, 47), kBlue) << path.toStdString();
        const QString seen = runTool("/usr/bin/identify", {"-format", "%w %h %[pixel:p{10,10}]", path});
        if (!seen.isEmpty()) {
            EXPECT_EQ(seen, n == 1 ? "64 48 srgb(255,0,0)" : "64 48 srgb(0,0,255)") << path.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDepth, ::testing::Values(4, 8, 24));

TEST_F(FrameExport, ColoursAreFittedToTheDepth)
{
    // An orange that neither fixed palette holds.
    doc.GetStage()->SetBackgroundColor(RGB(250, 140, 10));
    params.outputType = ExportParams::Bitmaps;
    // Frame 3 is plain background. With a single frame the file number is 1, so the pattern d4.bmp
    // yields d41.bmp, the name read back below.
    params.firstFrame = params.lastFrame = 3;
    const struct {
        int depth;
        // At 8 bits each channel lands on the nearest multiple of 51: 250 to 255, 140 to 153 and
        // 10 to 0. At 4 bits yellow is the nearer colour: its squared distance is 25 + 13225 + 100
        // = 13350, against 15128 for (128, 128, 0). At 24 bits the colour is unchanged.
        QRgb colour;
    } cases[] = {{4, qRgb(255, 255, 0)}, {8, qRgb(255, 153, 0)}, {24, qRgb(250, 140, 10)}};
    for (const auto& c : cases) {
        params.colorDepth = c.depth;
        params.filePath = folder + QStringLiteral("/d%1.bmp").arg(c.depth);
        ASSERT_EQ(run().status, ExportResult::Done);
        EXPECT_EQ(QImage(folder + "/d" + QString::number(c.depth) + "1.bmp").pixel(40, 40), c.colour) << c.depth;
    }
}

// Only f2.bmp exists beforehand, so one question is expected. No skips that file and the export
// still ends as done; Cancel stops there, and f1.bmp, already written, remains.
TEST_F(FrameExport, ExistingBitmapAsksPerFile)
{
    params.outputType = ExportParams::Bitmaps;
    params.filePath = folder + "/f.bmp";
    const struct {
        int answer;
        ExportResult::Status status;
        QStringList written; // files rewritten by the export
        bool oldKept;
    } cases[] = {
        {IDYES, ExportResult::Done, {"f1.bmp", "f2.bmp", "f3.bmp", "f4.bmp"}, false},
        {IDNO, ExportResult::Done, {"f1.bmp", "f3.bmp", "f4.bmp"}, true},
        {IDCANCEL, ExportResult::Cancelled, {"f1.bmp"}, true},
    };
    for (const auto& c : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile old(folder + "/f2.bmp");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        messages.shown.clear();
        messages.answers = {c.answer};
        const ExportResult r = run();
        EXPECT_EQ(r.status, c.status) << c.answer;
        EXPECT_EQ(messages.texts(), QStringList({"File " + folder + "/f2.bmp exists.  Overwrite?"}));
        EXPECT_EQ(readBytes(folder + "/f2.bmp") == "old", c.oldKept) << c.answer;
        QStringList present = files();
        // A kept f2.bmp is in the folder without having been rewritten, so it is taken out before
        // the comparison with the written files.
        if (c.oldKept)
            present.removeAll("f2.bmp");
        EXPECT_EQ(present, c.written) << c.answer;
    }
}

TEST_F(FrameExport, InvalidRangeIsRefusedWithoutOutput)
{
    params.filePath = folder + "/movie.gif";
    // The pairs cover a start before frame 1, an end before frame 1, an end past frame 4 and a
    // start after the end.
    const std::pair<int, int> ranges[] = {{0, 2}, {1, 0}, {1, 5}, {3, 2}};
    for (const auto& [first, last] : ranges) {
        params.firstFrame = first;
        params.lastFrame = last;
        EXPECT_EQ(run().status, ExportResult::Refused) << first << ".." << last;
    }
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(progress.isEmpty());
}

// The file stores repeats after the first play, so three plays become loop 2. Zero plays means for
// ever and is stored as 0; a single play needs no looping block.
struct GifCase {
    int playCount;
    const char* loopBlock; // null: none
};

class GifExport : public FrameExport, public ::testing::WithParamInterface<GifCase>
{
};

TEST_P(GifExport, WritesOneScreenTheLoopAndAControlBlockPerFrame)
{
    // The output type is left alone, as an animated GIF is the default; the default depth leads to
    // the 256-entry table expected below.
    params.filePath = folder + "/movie.gif";
    params.playCount = GetParam().playCount;
    params.delay = 25 * 10; // 2.5 seconds as the dialog gives it
    params.firstFrame = 2;
    params.lastFrame = 4;
    ASSERT_EQ(run().status, ExportResult::Done);
    EXPECT_EQ(files(), QStringList({"movie.gif"}));
    const QByteArray bytes = readBytes(folder + "/movie.gif");
    QStringList expected = {"GIF89a", "screen 64x48", "table 256"};
    if (GetParam().loopBlock)
        expected << GetParam().loopBlock;
    // Disposal 2 (restore to background), no transparency, 250 hundredths.
    for (int i = 0; i < 3; ++i)
        expected << "control 8 250 0" << "image";
    expected << "trailer";
    EXPECT_EQ(gifBlocks(bytes), expected);

    // The first image is frame 2 with the picture and the second is frame 3 without it, so the
    // order of the frames is checked as well as their number.
    QImageReader reader(folder + "/movie.gif");
    EXPECT_EQ(reader.imageCount(), 3);
    EXPECT_EQ(reader.read().pixel(10, 10), kRed);
    EXPECT_EQ(reader.read().pixel(10, 10), kBlue);

    const QString probed = probe(folder + "/movie.gif", "stream=codec_name,width,height,nb_read_frames");
    if (!probed.isEmpty()) {
        EXPECT_EQ(probed, "codec_name=gif\nwidth=64\nheight=48\nnb_read_frames=3");
    }
    // The format text is printed once for each image, with the delay in hundredths, so three equal
    // parts stand for three frames.
    const QString seen = runTool("/usr/bin/identify", {"-format", "%T %w %h;", folder + "/movie.gif"});
    if (!seen.isEmpty()) {
        EXPECT_EQ(seen, "250 64 48;250 64 48;250 64 48;");
    }
    if (GetParam().loopBlock) {
        const QString verbose = runTool("/usr/bin/identify", {"-verbose", folder + "/movie.gif"});
        if (!verbose.isEmpty()) {
            // ImageMagick counts plays: the stored loop count plus one, 0 for ever.
            EXPECT_TRUE(verbose.contains("Iterations: " + QString::number(GetParam().playCount)))
                << "the looping block is read";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlayCounts, GifExport,
                         ::testing::Values(GifCase{0, "loop 0"}, GifCase{3, "loop 2"}, GifCase{1, nullptr}));

// Flags 9 are disposal 2, which sits from bit 2 up and makes 8, plus bit 0 for transparency. The
// last number is the palette index of the transparent colour.
TEST_F(FrameExport, GifTransparencyFindsTheColourInThePalette)
{
    params.filePath = folder + "/t.gif";
    params.colorDepth = 4;
    // A single play leaves out the looping block, so the first control block is entry 3 of the
    // list, after signature, screen and table. The second half of the test relies on that
    // position.
    params.playCount = 1;
    params.lastFrame = 2;
    params.transparent = true;
    params.transparentColor = RGB(0, 0, 255); // VGA entry 12
    ASSERT_EQ(run().status, ExportResult::Done);
    EXPECT_EQ(gifBlocks(readBytes(params.filePath)),
              QStringList({"GIF89a", "screen 64x48", "table 16", "control 9 0 12", "image", "control 9 0 12", "image", "trailer"}));

    params.transparentColor = RGB(1, 2, 3); // in no palette: the encoder's setting stays
    ASSERT_EQ(run().status, ExportResult::Done);
    // Only flags and delay are compared, because the index has no meaning while the transparency
    // bit is clear. value() gives an empty text for a list that is too short, so the check fails
    // without reading past the end.
    EXPECT_TRUE(gifBlocks(readBytes(params.filePath)).value(3).startsWith("control 8 0 "))
        << "the flag stays as the encoder wrote it: no transparency";
}

// Both images hold index 0 throughout and differ only in their palettes. Read with the first
// table, the second image would be red as well, so it must bring its own. The single trailer at
// the end shows that appending leaves no trailer between the frames.
TEST(GifWriter, LaterFrameWithOtherColoursCarriesItsOwnTable)
{
    auto solid = [](const QList<QRgb>& palette, int index) {
        QImage image(4, 4, QImage::Format_Indexed8);
        image.setColorTable(palette);
        image.fill(index);
        return image;
    };
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    CGifWriter writer;
    ASSERT_TRUE(writer.AppendFrame(solid({kRed, kBlue}, 0), buffer, 1, 1, 10, false, 0));
    ASSERT_TRUE(writer.AppendFrame(solid({kBlue, kRed}, 0), buffer, 2, 1, 10, false, 0));
    EXPECT_EQ(gifBlocks(buffer.data()),
              QStringList({"GIF89a", "screen 4x4", "table 2", "control 8 10 0", "image", "control 8 10 0", "image local", "trailer"}));
    // Writing has moved the position of the buffer, and the reader starts from the current one.
    buffer.seek(0);
    QImageReader reader(&buffer, "gif");
    EXPECT_EQ(reader.read().pixel(0, 0), kRed);
    EXPECT_EQ(reader.read().pixel(0, 0), kBlue);
    // 65535 plays are stored as 65534 repeats, which is FFFE, with the low byte first.
    EXPECT_EQ(CGifWriter::LoopingBlock(65535).mid(16, 2), QByteArray("\xFE\xFF", 2));
}

TEST_F(FrameExport, CancelKeepsACompleteFileAndNoLeftovers)
{
    const struct {
        int type;
        const char* name;
    } cases[] = {{ExportParams::AnimatedGif, "c.gif"}, {ExportParams::Video, "c.avi"}};
    for (const auto& c : cases) {
        params.outputType = c.type;
        params.filePath = folder + "/" + c.name;
        // The callback below cancels once two numbers are in the list. Without clearing it, the
        // video case would be cancelled before its first frame.
        progress.clear();
        params.cancelled = [this] { return progress.size() >= 2; };
        const ExportResult r = run();
        EXPECT_EQ(r.status, ExportResult::Cancelled) << c.name;
        // Progress for a frame is reported before the frame counts as written, so cancelling at
        // the second report leaves one complete frame.
        EXPECT_EQ(r.framesWritten, 1) << c.name;
    }
    EXPECT_EQ(files(), QStringList({"c.avi", "c.gif"})) << "no temporary files stay behind";
    EXPECT_EQ(gifBlocks(readBytes(folder + "/c.gif")).count("image"), 1);
    const QString probed = probe(folder + "/c.avi", "stream=nb_read_frames");
    if (!probed.isEmpty()) {
        EXPECT_EQ(probed, "nb_read_frames=1");
    }
}

TEST_F(FrameExport, DeclinedOrCancelledOverwriteKeepsTheOldFile)
{
    params.outputType = ExportParams::Video;
    params.filePath = folder + "/old.avi";
    QFile old(params.filePath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    messages.answers = {IDNO};
    bool asked = false;
    // Returning false stands for a cancelled codec choice; the comma expression also records that
    // the question was reached.
    params.chooseCodec = [&](const VideoCodecRequest&, VideoCodecChoice&) { return asked = true, false; };
    EXPECT_EQ(run().status, ExportResult::Refused);
    EXPECT_FALSE(asked) << "No ends the export before the codec choice";
    EXPECT_EQ(messages.texts(), QStringList({"File " + params.filePath + " exists.  Overwrite?"}));

    // With the overwrite allowed, the export gets as far as the codec choice and is refused there.
    // The old file must still be whole, so agreeing to overwrite must not by itself empty or
    // remove it.
    messages.answers = {IDYES};
    EXPECT_EQ(run().status, ExportResult::Refused);
    EXPECT_TRUE(asked);
    EXPECT_EQ(readBytes(params.filePath), "old") << "a cancelled codec choice keeps the file it would have replaced";
    EXPECT_EQ(files(), QStringList({"old.avi"}));
}

// The target folder does not exist, and the export must not create it. GIF and video fail as a
// whole, while bitmaps are separate files, so each of the four frames counts as a failure.
TEST_F(FrameExport, UnwritableOutputFailsAndLeavesNothing)
{
    params.filePath = folder + "/missing/movie.gif";
    EXPECT_EQ(run().status, ExportResult::Failed);
    params.outputType = ExportParams::Video;
    params.filePath = folder + "/missing/movie.avi";
    EXPECT_EQ(run().status, ExportResult::Failed);
    params.outputType = ExportParams::Bitmaps;
    params.filePath = folder + "/missing/f.bmp";
    const ExportResult r = run();
    EXPECT_EQ(r.framesFailed, 4) << "failed frames are counted, not reported as written";
    EXPECT_EQ(r.framesWritten, 0);
    EXPECT_FALSE(QDir(folder + "/missing").exists());
}

// On a disk that fills up part-way every kind of export fails, says why and
// leaves the file it would have replaced as it was.
TEST_F(FrameExport, FullDiskFailsAndKeepsTheOldExport)
{
    const QString full = folder + "/full";
    TestEnv::SmallDisk disk(full, 512 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    const struct {
        int type;
        const char* name;
    } cases[] = {{ExportParams::AnimatedGif, "old.gif"}, {ExportParams::Video, "old.avi"}, {ExportParams::Bitmaps, "f.bmp"}};
    for (const auto& c : cases) {
        params.outputType = c.type;
        params.filePath = full + "/" + c.name;
        params.chooseCodec = [](const VideoCodecRequest&, VideoCodecChoice& choice) {
            choice.key = "full";
            return true;
        };
        // Bitmap names are numbered, so the file at risk is f1.bmp and not the f.bmp of the
        // pattern.
        const QString kept = c.type == ExportParams::Bitmaps ? CFrameExport::NumberedBitmapName(params.filePath, 1) : params.filePath;
        // The old file has to be written before the disk is filled, since there would be no room
        // for it afterwards.
        ASSERT_TRUE(TestEnv::writeFile(kept, "a complete earlier export"));
        ASSERT_TRUE(disk.fill());
        messages.answers = {IDYES, IDYES, IDYES, IDYES, IDYES};
        const ExportResult r = run();
        if (c.type == ExportParams::Bitmaps) {
            EXPECT_EQ(r.framesWritten, 0) << c.name;
            EXPECT_EQ(r.framesFailed, 4) << c.name;
        } else {
            EXPECT_EQ(r.status, ExportResult::Failed) << c.name;
            EXPECT_TRUE(r.message.contains("No space left on device")) << c.name << ": " << r.message.toStdString();
        }
        if (c.type == ExportParams::Video) {
            // Messages pile up over the cases, so only the latest is compared.
            EXPECT_EQ(messages.texts().value(messages.texts().size() - 1), "Could not create avi file");
        }
        EXPECT_EQ(readBytes(kept), "a complete earlier export") << c.name;
        // The listing includes hidden files and allows nothing but the old export, so the space is
        // released first. The old file is then removed to give the next case an empty disk.
        disk.release();
        EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList({QFileInfo(kept).fileName()}))
            << c.name << ": no temporary file stays behind";
        QFile::remove(kept);
    }
}

struct AviCase {
    const char* codec;
    int depth;
    const char* probed; // codec, size, rate, frames
};

class AviExport : public FrameExport, public ::testing::WithParamInterface<AviCase>
{
};

TEST_P(AviExport, FfprobeReadsCodecRateAndFrames)
{
    // A codec that is not available is found with an empty key, and the case is skipped instead of
    // failing.
    if (VideoCodecs::find(GetParam().codec).key.isEmpty())
        GTEST_SKIP() << "no " << GetParam().codec << " encoder";
    params.outputType = ExportParams::Video;
    params.colorDepth = GetParam().depth;
    params.filePath = folder + "/movie.avi";
    // Keeps a copy of the request, so that its values can be checked after run() has returned.
    VideoCodecRequest asked;
    params.chooseCodec = [&](const VideoCodecRequest& request, VideoCodecChoice& choice) {
        asked = request;
        choice.key = GetParam().codec;
        // A key frame is asked for at every second frame, which for the four frames of mpeg4 gives
        // the pattern key, other, key, other.
        choice.keyFrameRate = 2;
        return true;
    };
    const ExportResult r = run();
    ASSERT_EQ(r.status, ExportResult::Done) << r.message.toStdString();
    EXPECT_EQ(r.framesWritten, 4);
    EXPECT_EQ(asked.width, 64);
    EXPECT_EQ(asked.height, 48);
    EXPECT_EQ(asked.bitCount, GetParam().depth);
    const QByteArray bytes = readBytes(params.filePath);
    // An AVI file is a RIFF container: the tag, a 4-byte size, and then the form type at offset 8.
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 4), "AVI ");
    const QString probed = probe(params.filePath, "stream=codec_name,width,height,r_frame_rate,nb_read_frames");
    if (probed.isEmpty())
        GTEST_SKIP() << "ffprobe is not available";
    EXPECT_EQ(probed, GetParam().probed);
    const QString keys = runTool("/usr/bin/ffprobe", {"-v", "error", "-show_entries", "packet=flags", "-of", "default=nw=1:nk=1", params.filePath});
    // Uncompressed and mjpeg frames each stand alone, so all four packets are key frames whatever
    // rate was asked for.
    const bool uncompressed = QString(GetParam().codec) == "full";
    EXPECT_EQ(keys, uncompressed || QString(GetParam().codec) == "mjpeg" ? "K_\nK_\nK_\nK_" : "K_\n__\nK_\n__");
}

// The rate 12/1 comes from the timeline set up by the fixture. The test names join codec and
// depth, as full8 and full24, because names within a suite must be unique and full occurs twice.
INSTANTIATE_TEST_SUITE_P(
    Codecs, AviExport,
    ::testing::Values(
        AviCase{"full", 8, "codec_name=rawvideo\nwidth=64\nheight=48\nr_frame_rate=12/1\nnb_read_frames=4"},
        AviCase{"full", 24, "codec_name=rawvideo\nwidth=64\nheight=48\nr_frame_rate=12/1\nnb_read_frames=4"},
        AviCase{"mjpeg", 24, "codec_name=mjpeg\nwidth=64\nheight=48\nr_frame_rate=12/1\nnb_read_frames=4"},
        AviCase{"mpeg4", 8, "codec_name=mpeg4\nwidth=64\nheight=48\nr_frame_rate=12/1\nnb_read_frames=4"}),
    [](const auto& info) { return std::string(info.param.codec) + std::to_string(info.param.depth); });

// No codec callback is set, so this also covers the default choice. The exact colour comparison
// works only because nothing is lost to compression.
TEST_F(FrameExport, UncompressedVideoFramesReadBackAsDrawn)
{
    params.outputType = ExportParams::Video;
    params.colorDepth = 24;
    params.filePath = folder + "/raw.avi";
    ASSERT_EQ(run().status, ExportResult::Done);
    const QString out = folder + "/frame2.png";
    // The filter counts frames from 0, so n equal to 1 picks frame 2, and the backslash keeps the
    // comma from ending the filter. A successful run prints nothing either, so the test is skipped
    // only if the picture is absent too.
    if (runTool("/usr/bin/ffmpeg", {"-v", "error", "-i", params.filePath, "-vf", "select=eq(n\\,1)", "-frames:v", "1", out}).isNull()
        && !QFile::exists(out))
        GTEST_SKIP() << "ffmpeg is not available";
    const QImage frame(out);
    ASSERT_EQ(frame.size(), QSize(64, 48));
    EXPECT_EQ(frame.pixel(10, 10), kRed) << "frame 2 still shows the picture";
    EXPECT_EQ(frame.pixel(40, 40), kBlue);
}

}
