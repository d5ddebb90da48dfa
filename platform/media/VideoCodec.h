#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

// A codec the video export can use: full frames, or an encoder of libavcodec.
struct VideoCodecInfo
{
    QString key;          // stable name kept in settings: "full", "mjpeg", "mpeg4"
    QString name;         // what the choice lists
    quint32 fourcc = 0;   // the handler written into the stream header
    bool compressor = false;
    bool hasQuality = false;
    bool hasKeyFrames = false;
};

// What the user picked in the codec choice.
struct VideoCodecChoice
{
    QString key = QStringLiteral("full");
    int quality = 75;      // 1..100, for codecs that have a quality
    int keyFrameRate = 15; // a key frame every this many frames; 1 makes every frame one
};

// The input the choice is asked for: the frames' size and depth.
struct VideoCodecRequest
{
    int width = 0;
    int height = 0;
    int bitCount = 24;
    int frameRate = 10;
};

namespace VideoCodecs {
// Full frames first, then the encoders this system's libavcodec provides.
QList<VideoCodecInfo> available();
// The codec of `key`, or a null-keyed entry when it is not available.
VideoCodecInfo find(const QString& key);
}

// Compresses frames one after another with the chosen encoder. Frames are
// given as pictures of any format and converted to what the encoder takes.
class VideoCompressor
{
public:
    VideoCompressor();
    ~VideoCompressor();
    VideoCompressor(const VideoCompressor&) = delete;
    VideoCompressor& operator=(const VideoCompressor&) = delete;

    bool Start(const VideoCodecChoice& choice, int width, int height, int frameRate, QString* error = nullptr);
    // One compressed frame; `keyFrame` says whether it stands alone.
    bool Compress(const QImage& frame, QByteArray& data, bool& keyFrame);
    void End();
    // The 40-byte bitmap header of the compressed frames.
    QByteArray OutputFormat() const;
    int OutputBitCount() const { return 24; }
    bool IsStarted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
