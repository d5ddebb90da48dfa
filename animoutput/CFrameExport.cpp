/*
 * Steps through a range of timeline frames, paints them into images and passes these to one of
 * three outputs: an animated GIF, one numbered bitmap per frame, or an AVI. Run() holds a scope
 * object that restores the timeline while runFrames() does the work: checks and questions first,
 * then the frame loop, then the commit or discard of the output. GIF and AVI are a single file
 * finished after the loop, so a stop is settled there; bitmaps are completed one by one. A frame
 * that cannot be drawn or encoded is counted and the loop goes on.
 */
#include "animoutput/CFrameExport.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animoutput/CGifWriter.h"
#include "animoutput/ExportStrings.h"
#include "animoutput/FramePixels.h"
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/media/AviWriter.h"
#include "platform/media/VideoCodec.h"

#include <QFileInfo>
#include <QPainter>

namespace {

// Sets the exporting flag for the export's lifetime and shows the frame that
// was current before, whatever way the export ends.
class ExportingScope
{
public:
    explicit ExportingScope(CAnimationTimeline& t) : m_t(t), m_frame(t.GetCurrentFrame()) { m_t.SetExporting(true); }
    ~ExportingScope()
    {
        // The old frame is shown again while the exporting flag is still set; the flag drops last.
        m_t.GoToFrame(m_frame);
        m_t.SetExporting(false);
    }

private:
    CAnimationTimeline& m_t;
    int m_frame;
};

bool saveFile(const QString& path, const QByteArray& bytes)
{
    KesSafeFile f(path);
    // commit() is reached only after the full byte count was written, so a short write is not
    // committed.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

}

CFrameExport::CFrameExport(CDocAnimator& document, ExportParams& params) : m_doc(document), m_params(params) {}

QImage CFrameExport::RenderFrame(CDocAnimator& document, int frame)
{
    CAnimationTimeline& t = document.GetTimeline();
    CAnimStage* stage = document.GetStage();
    if (frame < 1 || frame > t.GetFrameCount() || !stage || stage->GetWidth() <= 0 || stage->GetHeight() <= 0)
        return QImage();
    QImage bitmap(stage->GetWidth(), stage->GetHeight(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    // This moves the document's own current frame and does not put it back; during an export the
    // ExportingScope does that.
    t.GoToFrame(frame);
    QPainter painter(&bitmap);
    for (CAnimObject* o : document.GetLayerList())
        o->Draw(painter, false, false);
    painter.end();
    return bitmap;
}

QString CFrameExport::NumberedBitmapName(const QString& pattern, int position)
{
    const KesString path(pattern);
    const KesString name = path.GetFileName();
    // A name without the bmp extension is kept whole: at position 3 "a.bmp" becomes "a3.bmp",
    // while "a.png" becomes "a.png3.bmp".
    const QString base = name.GetExt().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0 ? name.GetFileBase() : name;
    return path.GetPath() + base + QString::number(position) + QLatin1String(".bmp");
}

bool CFrameExport::confirmReplace(const QString& path)
{
    // True means the file may be written: either replacing was agreed beforehand or there is
    // nothing to replace.
    if (m_params.overwriteConfirmed || !KesFile::IsFile(path))
        return true;
    return Messages::box(IDS_EXPORT_FILE_EXISTS, MB_YESNO | MB_ICONQUESTION, path) == IDYES;
}

ExportResult CFrameExport::Run()
{
    ExportStrings::ensure();
    ExportingScope scope(m_doc.GetTimeline());
    return runFrames();
}

ExportResult CFrameExport::runFrames()
{
    ExportResult result;
    ExportParams& p = m_params;
    const int frameCount = m_doc.GetTimeline().GetFrameCount();
    CAnimStage* stage = m_doc.GetStage();
    if (p.firstFrame < 1 || p.lastFrame < 1 || p.lastFrame > frameCount || p.firstFrame > p.lastFrame || !stage) {
        result.status = ExportResult::Refused;
        result.message = QStringLiteral("invalid frame range");
        return result;
    }
    // Any depth other than 4 or 8 counts as 24, which the GIF check below then refuses.
    const int depth = p.colorDepth == 4 || p.colorDepth == 8 ? p.colorDepth : 24;
    const int type = p.outputType;
    if (type == ExportParams::AnimatedGif && depth == 24) {
        result.status = ExportResult::Refused;
        result.message = QStringLiteral("an animated GIF needs 16 or 256 colours");
        return result;
    }
    // Replacing is agreed here, but the old file stays until the new one is complete.
    if (type != ExportParams::Bitmaps && !confirmReplace(p.filePath)) {
        result.status = ExportResult::Refused;
        return result;
    }

    const int width = stage->GetWidth(), height = stage->GetHeight();
    KesSafeFile gifFile(p.filePath);
    CGifWriter gif;
    AviWriter avi;
    VideoCompressor compressor;
    VideoCodecInfo codec;
    VideoCodecChoice choice;
    bool videoStopped = false;
    // Fills in the shared result and returns a copy, so the frame counts gathered so far go out
    // with the failure.
    auto failWith = [&](const QString& why) {
        result.status = ExportResult::Failed;
        result.message = why;
        return result;
    };

    if (type == ExportParams::AnimatedGif && !gifFile.open(QIODevice::WriteOnly))
        return failWith(gifFile.errorString());
    if (type == ExportParams::Video) {
        const VideoCodecRequest request{width, height, depth, m_doc.GetTimeline().GetFrameRate()};
        if (p.chooseCodec && !p.chooseCodec(request, choice)) {
            result.status = ExportResult::Refused;
            return result;
        }
        // Looked up after chooseCodec, which may have changed the choice; with no callback the
        // default choice is used.
        codec = VideoCodecs::find(choice.key);
        if (codec.key.isEmpty())
            return failWith(QStringLiteral("the codec \"%1\" is not available").arg(choice.key));
        if (!avi.Open(p.filePath))
            return failWith(avi.ErrorString());
    }

    // Both ends count: frames 5 to 9 make 5.
    const int count = p.lastFrame - p.firstFrame + 1;
    // Stops the loop; a quit request wins over a Cancel seen at the same time.
    auto stopped = [&] {
        if (p.IsInterrupted())
            result.status = ExportResult::Interrupted;
        else if (p.IsCancelled())
            result.status = ExportResult::Cancelled;
        else
            return false;
        return true;
    };
    for (int i = 0; i < count; ++i) {
        if (stopped())
            break;
        // Position within the export, not the timeline frame: for frames 5 to 9, frame 5 is n = 1.
        // Progress, GIF position and bitmap names use it.
        const int n = i + 1;
        if (p.progress)
            p.progress(n, p.progressUserData);
        // Handling messages can bring in a cancel or quit request, so stopped() is asked again
        // before the frame is drawn.
        KesMsgPump::ProcessMessages();
        if (stopped())
            break;
        const QImage frame = FramePixels::fitToDepth(RenderFrame(m_doc, p.firstFrame + i), depth);
        if (frame.isNull()) {
            ++result.framesFailed;
            continue;
        }
        if (type == ExportParams::AnimatedGif) {
            // False has two meanings: if the file itself failed the export ends, otherwise only
            // this frame is lost and the next is tried.
            if (!gif.AppendFrame(frame, gifFile, n, p.playCount, p.delay, p.transparent, p.transparentColor)) {
                // A short write leaves the file unusable: nothing is kept.
                if (gifFile.failed()) {
                    gifFile.cancelWriting();
                    return failWith(gifFile.errorString());
                }
                ++result.framesFailed;
                continue;
            }
            ++result.framesWritten;
        } else if (type == ExportParams::Bitmaps) {
            const QString name = NumberedBitmapName(p.filePath, n);
            if (KesFile::IsFile(name)) {
                // No skips this one file and goes on; Cancel ends the loop and keeps the bitmaps
                // already saved.
                const int answer = Messages::box(IDS_EXPORT_FILE_EXISTS, MB_YESNOCANCEL | MB_ICONQUESTION, name);
                if (answer == IDCANCEL) {
                    result.status = ExportResult::Cancelled;
                    break;
                }
                if (answer != IDYES) {
                    ++result.framesSkipped;
                    continue;
                }
            }
            if (saveFile(name, FramePixels::encodeBmp(frame, depth)))
                ++result.framesWritten;
            else
                ++result.framesFailed;
        } else {
            const FramePixels::Dib dib = FramePixels::toDib(frame, depth);
            // The stream is created with the first drawn frame because its buffer size and,
            // without a compressor, its format come from that frame's bitmap. Later frames reuse
            // it.
            if (!avi.HasStream()) {
                AviVideoStream s;
                s.handler = codec.compressor ? codec.fourcc : 0;
                s.width = width;
                s.height = height;
                s.rate = m_doc.GetTimeline().GetFrameRate();
                s.suggestedBufferSize = dib.bits.size();
                s.compressed = codec.compressor;
                bool started = true;
                if (codec.compressor) {
                    QString why;
                    started = compressor.Start(choice, width, height, s.rate, &why);
                    const QByteArray out = compressor.OutputFormat();
                    // A palette follows the format only when compressor output and export depth
                    // are both 8 bits or less.
                    s.format = compressor.OutputBitCount() <= 8 && depth <= 8 ? out + dib.palette : out;
                } else {
                    s.format = dib.header + dib.palette;
                }
                // When the compressor did not start, CreateStream() is not called. The user is
                // told here, and reported is set after the loop so the caller can tell.
                if (!started || !avi.CreateStream(s)) {
                    Messages::box(IDS_EXPORT_AVI_FAILED);
                    videoStopped = true;
                    break;
                }
            }
            QByteArray data = dib.bits;
            bool key = true;
            // Compress() replaces the raw bits and the key-frame mark; without a compressor the
            // bits go out as they are, marked as key.
            if (codec.compressor && !compressor.Compress(frame, data, key)) {
                ++result.framesFailed;
                continue;
            }
            if (!avi.WriteFrame(data, key)) {
                avi.Abandon();
                return failWith(avi.ErrorString());
            }
            ++result.framesWritten;
        }
    }

    if (result.status == ExportResult::Interrupted) {
        // A shorter file must not take the place of a whole earlier one.
        if (type == ExportParams::AnimatedGif)
            gifFile.cancelWriting();
        else if (type == ExportParams::Video) {
            compressor.End();
            avi.Abandon();
        }
        return result;
    }
    if (type == ExportParams::AnimatedGif) {
        // A cancel before the first written frame drops the file but stays Cancelled; only a run
        // that reached its end turns into a failure.
        if (result.framesWritten == 0) {
            // A GIF without a frame is no picture at all.
            gifFile.cancelWriting();
            if (result.status == ExportResult::Done)
                return failWith(QStringLiteral("no frame could be written"));
        } else if (!gifFile.commit()) {
            return failWith(gifFile.errorString());
        }
    } else if (type == ExportParams::Video) {
        compressor.End();
        // Without a stream there is no video to finish, so the AVI is abandoned rather than
        // closed.
        if (videoStopped || !avi.HasStream()) {
            const QString why = avi.ErrorString();
            avi.Abandon();
            if (videoStopped) {
                result.reported = true;
                return failWith(why.isEmpty() ? QStringLiteral("Could not create avi file")
                                              : QStringLiteral("Could not create avi file: %1").arg(why));
            }
            if (result.status == ExportResult::Done)
                return failWith(QStringLiteral("no frame could be written"));
        } else if (!avi.Close()) {
            return failWith(avi.ErrorString());
        }
    }
    return result;
}
