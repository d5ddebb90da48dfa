#pragma once

#include "platform/KesSafeFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// Four characters as the little-endian 32-bit code RIFF files use.
constexpr quint32 MakeFourCC(char a, char b, char c, char d)
{
    return quint32(quint8(a)) | quint32(quint8(b)) << 8 | quint32(quint8(c)) << 16 | quint32(quint8(d)) << 24;
}

// One video stream of an AVI file as its stream header and format carry it.
struct AviVideoStream
{
    quint32 handler = 0;        // the codec's four-character code, 0 for full frames
    int width = 0;
    int height = 0;
    int rate = 1;               // frames per `scale` seconds
    int scale = 1;
    int suggestedBufferSize = 0;
    bool compressed = false;    // frames are stored as "00dc" rather than "00db"
    QByteArray format;          // the stream format: a 40-byte bitmap header, then any palette
};

// Writes a RIFF AVI file with one video stream and an index. The file is
// built under a temporary name beside the target and takes the target's
// name only on Close, so a failed or abandoned write never leaves a partial
// file, and an existing file stays until the new one is complete.
class AviWriter
{
public:
    AviWriter();
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    bool Open(const QString& path);
    bool IsOpen() const { return bool(m_file); }
    bool HasStream() const { return m_streamWritten; }
    bool CreateStream(const AviVideoStream& stream);
    // Appends one sample; `keyFrame` marks it in the index.
    bool WriteFrame(const QByteArray& data, bool keyFrame);
    // Completes the headers and the index and gives the file its name.
    bool Close();
    // Drops everything written; the target is left as it was.
    void Abandon();
    int FrameCount() const { return int(m_index.size()); }
    QString ErrorString() const { return m_error; }

private:
    struct IndexEntry {
        quint32 offset;
        quint32 size;
        bool key;
    };
    bool fail(const QString& message);
    bool put(const QByteArray& bytes);

    std::unique_ptr<KesSafeFile> m_file;
    AviVideoStream m_stream;
    bool m_streamWritten = false;
    qint64 m_moviListPos = 0;
    quint32 m_maxChunk = 0;
    QList<IndexEntry> m_index;
    QString m_error;
};
