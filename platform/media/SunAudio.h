#pragma once

#include <QByteArray>
#include <QString>

// Sun audio (.au) files: a header of six 32-bit words (magic, header size,
// data size, encoding, sample rate, channels), an annotation up to the header
// size, then the samples. Files are normally big-endian; the byte-reversed
// magic marks a little-endian file, whose words and 16-bit samples are
// little-endian too.
namespace SunAudio {

enum Encoding : quint32 { MuLaw8 = 1, Linear8 = 2, Linear16 = 3 };
constexpr quint32 kUnknownDataSize = 0xFFFFFFFFu;
constexpr int kHeaderSize = 24;

struct File
{
    quint32 encoding = MuLaw8;
    quint32 sampleRate = 8000;
    quint32 channels = 1;
    QString annotation;
    // The sample bytes as stored in the file; `littleEndian` tells their order.
    QByteArray data;
    bool littleEndian = false;
};

enum class ReadResult { Ok, BadMagic, Malformed, UnsupportedEncoding };

// Reads a whole file image. Every field is checked against the bytes at hand:
// a header size below 24 or past the end, zero channels or sample rate, and
// encodings other than the three above are refused with `error` set. A data
// size beyond the end (or the "unknown" size) takes the samples that are there.
ReadResult read(const QByteArray& bytes, File& out, QString* error = nullptr);
// Writes a big-endian file; `file.data` must already be in big-endian order
// (for 16-bit samples). The annotation is padded with NULs to a multiple of 4.
QByteArray write(const File& file);

}
