/*
 * Lists the video codecs that can be offered and compresses pictures with libavcodec. Start opens
 * an encoder and allocates one frame, one packet and one colour converter, which Compress then
 * reuses for picture after picture. The state lives in Impl, whose presence is what marks the
 * compressor as started; End or a failed Start drops it. OutputFormat describes the stream from
 * that same state, so it has to be asked for before End.
 */
#include "platform/media/VideoCodec.h"

#include "platform/media/AviWriter.h"

#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

struct CodecRow {
    const char* key;
    const char* name;
    quint32 fourcc;
    AVCodecID id;
    AVPixelFormat pixels;
};

const CodecRow kCodecs[] = {
    {"mjpeg", "Motion JPEG", MakeFourCC('M', 'J', 'P', 'G'), AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P},
    {"mpeg4", "MPEG-4 Video", MakeFourCC('F', 'M', 'P', '4'), AV_CODEC_ID_MPEG4, AV_PIX_FMT_YUV420P},
};

// The pointer refers to the static table, so Impl can keep it. "full" has no row and gives null.
const CodecRow* rowOf(const QString& key)
{
    for (const CodecRow& r : kCodecs)
        if (key == QLatin1String(r.key))
            return &r;
    return nullptr;
}

}

QList<VideoCodecInfo> VideoCodecs::available()
{
    QList<VideoCodecInfo> list;
    list.append({QStringLiteral("full"), QStringLiteral("Full Frames (Uncompressed)"), MakeFourCC('D', 'I', 'B', ' '), false, false, false});
    // An encoder that this build of libavcodec lacks is left out of the list.
    for (const CodecRow& r : kCodecs)
        if (avcodec_find_encoder(r.id))
            list.append({QLatin1String(r.key), QLatin1String(r.name), r.fourcc, true, true, true});
    return list;
}

VideoCodecInfo VideoCodecs::find(const QString& key)
{
    for (const VideoCodecInfo& info : available())
        if (info.key == key)
            return info;
    return VideoCodecInfo();
}

struct VideoCompressor::Impl
{
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    const CodecRow* row = nullptr;
    int width = 0;
    int height = 0;
    // Timestamp of the next frame, counted in frames because the time base is one frame long.
    qint64 next = 0;

    // The free functions accept null, so an Impl that Start filled in halfway can be destroyed
    // too.
    ~Impl()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

VideoCompressor::VideoCompressor() = default;
// Defined here because the unique_ptr can delete Impl only where its type is complete.
VideoCompressor::~VideoCompressor() { End(); }

bool VideoCompressor::IsStarted() const { return bool(m_impl); }

bool VideoCompressor::Start(const VideoCodecChoice& choice, int width, int height, int frameRate, QString* error)
{
    // Runs before the checks, so a failed restart also ends the earlier compression and leaves the
    // compressor not started.
    End();
    auto failWith = [&](const QString& why) {
        if (error)
            *error = why;
        m_impl.reset();
        return false;
    };
    // Uncompressed frames have no row here, so asking for "full" fails with the missing encoder
    // message.
    const CodecRow* row = rowOf(choice.key);
    const AVCodec* codec = row ? avcodec_find_encoder(row->id) : nullptr;
    if (!codec)
        return failWith(QStringLiteral("no encoder for \"%1\"").arg(choice.key));
    if (width <= 0 || height <= 0 || frameRate <= 0)
        return failWith(QStringLiteral("invalid frame size or rate"));
    // The libraries' notes would go to the terminal; failures are reported here.
    av_log_set_level(AV_LOG_ERROR);
    m_impl = std::make_unique<Impl>();
    Impl& d = *m_impl;
    d.row = row;
    d.width = width;
    d.height = height;
    d.context = avcodec_alloc_context3(codec);
    d.frame = av_frame_alloc();
    d.packet = av_packet_alloc();
    if (!d.context || !d.frame || !d.packet)
        return failWith(QStringLiteral("out of memory"));
    d.context->width = width;
    d.context->height = height;
    d.context->pix_fmt = row->pixels;
    d.context->time_base = AVRational{1, frameRate};
    d.context->framerate = AVRational{frameRate, 1};
    d.context->gop_size = std::max(1, choice.keyFrameRate);
    d.context->max_b_frames = 0;
    d.context->codec_tag = row->fourcc;
    // Quality 100 is the finest quantiser, 1 the coarsest.
    const int q = std::clamp(choice.quality, 1, 100);
    // Maps quality linearly onto a scale of 2 to 31 in integer arithmetic: 100 gives 2, 75 gives 2
    // + 725 / 99 = 9, and 1 gives 2 + 29 = 31.
    const int scale = 2 + (100 - q) * 29 / 99;
    d.context->flags |= AV_CODEC_FLAG_QSCALE;
    d.context->global_quality = FF_QP2LAMBDA * scale;
    if (row->id == AV_CODEC_ID_MJPEG)
        d.context->color_range = AVCOL_RANGE_JPEG;
    if (avcodec_open2(d.context, codec, nullptr) < 0)
        return failWith(QStringLiteral("the encoder did not open"));
    d.frame->format = row->pixels;
    d.frame->width = width;
    d.frame->height = height;
    if (av_frame_get_buffer(d.frame, 0) < 0)
        return failWith(QStringLiteral("out of memory"));
    // Source and target sizes are equal, so this converts the colour format and does no resizing.
    // Compress must therefore bring a picture to the stream's size first.
    d.scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, row->pixels, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!d.scaler)
        return failWith(QStringLiteral("no colour conversion"));
    return true;
}

bool VideoCompressor::Compress(const QImage& picture, QByteArray& data, bool& keyFrame)
{
    data.clear();
    keyFrame = false;
    if (!m_impl)
        return false;
    Impl& d = *m_impl;
    QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // The default mode of scaled ignores the aspect ratio, so the result has exactly the stream's
    // size and the converter reads no rows beyond the picture.
    if (rgb.width() != d.width || rgb.height() != d.height)
        rgb = rgb.scaled(d.width, d.height);
    // The encoder may still hold a reference to the buffers of the previous frame. This call gives
    // the frame its own buffers in that case, so writing the new picture cannot alter the earlier
    // one.
    if (av_frame_make_writable(d.frame) < 0)
        return false;
    const uint8_t* src[1] = {rgb.constBits()};
    // QImage pads its lines to 4 bytes, so the stride can exceed width * 3: a width of 5 takes 16
    // bytes, not 15.
    const int stride[1] = {int(rgb.bytesPerLine())};
    sws_scale(d.scaler, src, stride, 0, d.height, d.frame->data, d.frame->linesize);
    d.frame->pts = d.next++;
    d.frame->quality = d.context->global_quality;
    if (avcodec_send_frame(d.context, d.frame) < 0)
        return false;
    // Without B-frames each frame gives its packet at once.
    const int got = avcodec_receive_packet(d.context, d.packet);
    if (got < 0)
        return false;
    // A deep copy, needed because the unref below releases the packet's buffer.
    data = QByteArray(reinterpret_cast<const char*>(d.packet->data), d.packet->size);
    keyFrame = (d.packet->flags & AV_PKT_FLAG_KEY) != 0;
    av_packet_unref(d.packet);
    return true;
}

void VideoCompressor::End() { m_impl.reset(); }

QByteArray VideoCompressor::OutputFormat() const
{
    if (!m_impl)
        return QByteArray();
    QByteArray h(40, '\0');
    char* p = h.data();
    qToLittleEndian(quint32(40), p);
    qToLittleEndian(qint32(m_impl->width), p + 4);
    qToLittleEndian(qint32(m_impl->height), p + 8);
    qToLittleEndian(quint16(1), p + 12);
    qToLittleEndian(quint16(OutputBitCount()), p + 14);
    qToLittleEndian(m_impl->row->fourcc, p + 16);
    // Size of the picture before compression, at 3 bytes a pixel: 32 x 16 gives 1536. The fields
    // after this one stay zero.
    qToLittleEndian(quint32(m_impl->width * m_impl->height * 3), p + 20);
    return h;
}
