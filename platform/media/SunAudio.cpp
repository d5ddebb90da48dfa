/*
 * Turns a Sun audio file image into a File and back. Reading settles the byte order from the
 * magic, fetches the other header words in that order, checks them, and then cuts out the
 * annotation and the samples. The sample bytes are passed through as stored, with no swapping, so
 * the caller must look at the byte order flag.
 */
#include "platform/media/SunAudio.h"

#include <QtEndian>

namespace SunAudio {

namespace {

constexpr quint32 kMagic = 0x2E736E64;      // ".snd"
constexpr quint32 kMagicOld = 0x2E736400;   // ".sd\0", older files
// What a big-endian read yields for a little-endian file: the bytes of 0x2E736E64 reversed are
// 0x646E732E.
constexpr quint32 kMagicSwapped = 0x646E732E;
constexpr quint32 kMagicOldSwapped = 0x0064732E;

ReadResult fail(QString* error, ReadResult result, const QString& text)
{
    if (error)
        *error = text;
    return result;
}

}

ReadResult read(const QByteArray& bytes, File& out, QString* error)
{
    if (bytes.size() < kHeaderSize)
        return fail(error, ReadResult::Malformed,
                    QStringLiteral("The file is too short for a Sun audio header (%1 bytes).").arg(bytes.size()));
    const char* p = bytes.constData();
    const quint32 magicBig = qFromBigEndian<quint32>(p);
    bool little = false;
    if (magicBig == kMagic || magicBig == kMagicOld)
        little = false;
    else if (magicBig == kMagicSwapped || magicBig == kMagicOldSwapped)
        little = true;
    else
        return fail(error, ReadResult::BadMagic, QStringLiteral("The file is not a Sun audio file."));

    auto word = [&](int index) {
        return little ? qFromLittleEndian<quint32>(p + 4 * index) : qFromBigEndian<quint32>(p + 4 * index);
    };
    const quint32 headerSize = word(1);
    const quint32 dataSize = word(2);
    const quint32 encoding = word(3);
    const quint32 sampleRate = word(4);
    // The upper half of the word is ignored: 0x00010002 counts as 2 channels, and 0x00010000
    // becomes 0 and is refused below.
    const quint32 channels = word(5) & 0xFFFF;

    if (encoding != MuLaw8 && encoding != Linear8 && encoding != Linear16)
        return fail(error, ReadResult::UnsupportedEncoding,
                    QStringLiteral("Sun audio encoding %1 is not supported.").arg(encoding));
    // Past this check the header size lies between 24 and the file size, so the subtraction and
    // the int casts below cannot go negative.
    if (headerSize < quint32(kHeaderSize) || headerSize > quint32(bytes.size()))
        return fail(error, ReadResult::Malformed,
                    QStringLiteral("The Sun audio header size %1 does not fit the file of %2 bytes.")
                        .arg(headerSize).arg(bytes.size()));
    if (sampleRate == 0 || channels == 0)
        return fail(error, ReadResult::Malformed,
                    QStringLiteral("The Sun audio file has no sample rate or no channels."));

    File f;
    f.encoding = encoding;
    f.sampleRate = sampleRate;
    f.channels = channels;
    f.littleEndian = little;
    // The annotation is text up to its first NUL or line end.
    QByteArray note = bytes.mid(kHeaderSize, int(headerSize) - kHeaderSize);
    const int stop = note.indexOf('\0');
    if (stop >= 0)
        note.truncate(stop);
    const int lineEnd = note.indexOf('\n');
    if (lineEnd >= 0)
        note.truncate(lineEnd);
    if (note.endsWith('\r'))
        note.chop(1);
    f.annotation = QString::fromUtf8(note);

    // The samples start at the header's data offset, whatever the annotation held.
    const qint64 available = bytes.size() - qint64(headerSize);
    // With 1000 bytes claimed, 3 present and 16-bit mono, size starts as 3, the frame is 2 bytes,
    // and the remainder of 1 is dropped to leave 2.
    qint64 size = dataSize == kUnknownDataSize ? available : std::min<qint64>(dataSize, available);
    const qint64 frame = qint64(encoding == Linear16 ? 2 : 1) * channels;
    size -= size % frame; // never a partial sample
    f.data = bytes.mid(int(headerSize), int(size));
    // Assigned after the last check, so a refused file leaves the caller's structure as it was.
    out = f;
    return ReadResult::Ok;
}

QByteArray write(const File& file)
{
    QByteArray note = file.annotation.toUtf8();
    note.append('\0');
    // One NUL is already there, so even an empty annotation takes 4 bytes. "ab" becomes 3 bytes
    // with its NUL, then 4, giving a header size of 28.
    while ((kHeaderSize + note.size()) % 4)
        note.append('\0');
    QByteArray b;
    auto put = [&b](quint32 v) {
        char c[4];
        qToBigEndian(v, c);
        b.append(c, 4);
    };
    put(kMagic);
    put(quint32(kHeaderSize + note.size()));
    put(quint32(file.data.size()));
    put(file.encoding);
    put(file.sampleRate);
    put(file.channels);
    b.append(note);
    b.append(file.data);
    return b;
}

}
