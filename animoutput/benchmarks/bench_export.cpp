// The export of the 200-object animation's first 100 frames at 800 x 600,
// side by side with the standard tools given the same frames as PNG files:
// ImageMagick for the animated GIF, ffmpeg for AVI with MJPEG and MPEG-4.
// Our export draws each frame itself; the drawing alone is timed too and
// taken off, so both sides count only the encoding. Writing the PNG files
// is counted on neither side.
#include "animation/benchmarks/BenchAnimation.h"
#include "animoutput/CFrameExport.h"
#include "animoutput/ExportParams.h"
#include "platform/media/VideoCodec.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kExportFrames = 100;

double runTool(const QString& program, const QStringList& arguments, const QString& folder)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return -1;
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    tool.start(program, arguments);
    if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double ourExport(CDocAnimator& doc, const QString& path, int type, const QString& codec)
{
    ExportParams params;
    params.firstFrame = 1;
    params.lastFrame = kExportFrames;
    params.outputType = type;
    params.colorDepth = type == ExportParams::AnimatedGif ? 8 : 24;
    params.delay = 100 / doc.GetTimeline().GetFrameRate();
    params.filePath = path;
    params.overwriteConfirmed = true;
    params.chooseCodec = [&](const VideoCodecRequest&, VideoCodecChoice& choice) {
        choice.key = codec;
        return true;
    };
    CFrameExport exporter(doc, params);
    QElapsedTimer timer;
    timer.start();
    const ExportResult result = exporter.Run();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return result.status == ExportResult::Done && result.framesWritten == kExportFrames ? ms : -1;
}

void line(const char* what, double ours, double theirs, qint64 ourSize, qint64 theirSize)
{
    std::printf("%-14s ours %8.1f ms %9lld bytes | tool %8.1f ms %9lld bytes | time ratio %.2f, size ratio %.2f\n", what,
                ours, static_cast<long long>(ourSize), theirs, static_cast<long long>(theirSize),
                theirs > 0 ? ours / theirs : 0.0, theirSize > 0 ? double(ourSize) / double(theirSize) : 0.0);
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CDocAnimator doc;
    BenchAnimation::fill(doc, BenchAnimation::Load::Busy);
    QTemporaryDir work;
    // MORVANE_BENCH_KEEP=1 leaves the frames and both sides' files for a look.
    if (qEnvironmentVariableIntValue("MORVANE_BENCH_KEEP")) {
        work.setAutoRemove(false);
        std::printf("files in %s\n", qPrintable(work.path()));
    }

    // The frames: drawn once for the tools' files, and once more timed, to
    // take the drawing off our export's time.
    for (int f = 1; f <= kExportFrames; ++f)
        CFrameExport::RenderFrame(doc, f).save(work.filePath(QString::asprintf("frame%03d.png", f)));
    QElapsedTimer timer;
    timer.start();
    for (int f = 1; f <= kExportFrames; ++f)
        CFrameExport::RenderFrame(doc, f);
    const double drawing = double(timer.nsecsElapsed()) / 1e6;
    std::printf("drawing %d frames of 800 x 600: %.1f ms (taken off our times below)\n", kExportFrames, drawing);

    const int rate = doc.GetTimeline().GetFrameRate();
    const QString delay = QString::number(100 / rate);
    const QString framerate = QString::number(rate);
    QStringList frames;
    for (int f = 1; f <= kExportFrames; ++f)
        frames << QString::asprintf("frame%03d.png", f);

    const QString ourGif = work.filePath("ours.gif");
    const double gif = ourExport(doc, ourGif, ExportParams::AnimatedGif, QString()) - drawing;
    const double convert = runTool("convert", QStringList{"-delay", delay, "-loop", "0"} << frames << "theirs.gif", work.path());
    line("animated GIF", gif, convert, QFileInfo(ourGif).size(), QFileInfo(work.filePath("theirs.gif")).size());

    for (const QString& codec : {QStringLiteral("mjpeg"), QStringLiteral("mpeg4")}) {
        if (VideoCodecs::find(codec).key.isEmpty()) {
            std::printf("AVI %s: not available here\n", qPrintable(codec));
            continue;
        }
        const QString ours = work.filePath("ours-" + codec + ".avi");
        const QString theirs = "theirs-" + codec + ".avi";
        const double avi = ourExport(doc, ours, ExportParams::Video, codec) - drawing;
        const double ffmpeg = runTool("ffmpeg",
                                      {"-loglevel", "error", "-y", "-framerate", framerate, "-i", "frame%03d.png", "-c:v",
                                       codec, theirs},
                                      work.path());
        line(qPrintable("AVI " + codec), avi, ffmpeg, QFileInfo(ours).size(), QFileInfo(work.filePath(theirs)).size());
    }
    return 0;
}
