/*
 * Reads and writes wave files held in memory as one format and one block of samples. Load passes a
 * file's bytes to FromBytes, which walks the chunks; Save writes what ToBytes builds. m_valid
 * links the two directions: Create or a successful parse sets it, and Save refuses without it.
 */
#include "platform/media/KesWave.h"

#include "platform/KesSafeFile.h"

#include <QFile>
#include <QtEndian>

namespace {

void putU16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void putU32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
quint16 getU16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 getU32(const char* p) { return qFromLittleEndian<quint32>(p); }

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

}

// Accepts any format and samples, empty ones included, without comparing them, so the result is
// always true.
bool KesWave::Create(const WaveFormat& format, const QByteArray& samples)
{
    m_format = format;
    m_samples = samples;
    m_valid = true;
    return true;
}

QByteArray KesWave::ToBytes() const
{
    // A format block without extra bytes is 16 bytes for PCM; other tags carry
    // the (zero) extra-size word, and a "fact" chunk with the sample count.
    const bool pcm = m_format.formatTag == WaveFormat::PCM;
    const quint32 fmtSize = pcm ? 16 : 18;
    const quint32 dataSize = quint32(m_samples.size());
    const quint32 pad = dataSize & 1;
    QByteArray b;
    // 44 bytes are the heads of a PCM file; the other 14 are the extra-size word and the 12-byte
    // "fact" chunk of other formats.
    b.reserve(int(44 + dataSize + pad + 14));
    b.append("RIFF", 4);
    putU32(b, 0); // patched below
    b.append("WAVE", 4);
    b.append("fmt ", 4);
    putU32(b, fmtSize);
    putU16(b, m_format.formatTag);
    putU16(b, m_format.channels);
    putU32(b, m_format.samplesPerSec);
    putU32(b, m_format.avgBytesPerSec);
    putU16(b, m_format.blockAlign);
    putU16(b, m_format.bitsPerSample);
    if (!pcm) {
        putU16(b, 0);
        b.append("fact", 4);
        putU32(b, 4);
        // One sample per block: 8000 bytes at a blockAlign of 1 give 8000, at 2 they give 4000. A
        // zero blockAlign gives 0 instead of a division by zero.
        putU32(b, m_format.blockAlign ? dataSize / m_format.blockAlign : 0);
    }
    b.append("data", 4);
    putU32(b, dataSize);
    b.append(m_samples);
    // The padding byte counts in the RIFF size set below but not in the data size above.
    if (pad)
        b.append('\0');
    qToLittleEndian(quint32(b.size() - 8), b.data() + 4);
    return b;
}

bool KesWave::Save(const QString& path) const
{
    if (!m_valid)
        return false;
    KesSafeFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ToBytes();
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

bool KesWave::FromBytes(const QByteArray& bytes, QString* error)
{
    // Cleared first, so an object whose parse fails cannot be saved with what it held before.
    m_valid = false;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return fail(error, QStringLiteral("not a wave file"));
    const qint64 end = bytes.size();
    qint64 pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= end) {
        const char* h = bytes.constData() + pos;
        const QByteArray id(h, 4);
        // Held in 64 bits, so adding a size near the 32-bit limit to a position cannot overflow.
        const qint64 size = getU32(h + 4);
        const qint64 body = pos + 8;
        if (id == "fmt ") {
            // Only the 16 common bytes are read; a longer block is accepted and its extra bytes
            // are skipped with the chunk.
            if (size < 16 || body + 16 > end)
                return fail(error, QStringLiteral("wave format block is too short"));
            const char* f = bytes.constData() + body;
            m_format.formatTag = getU16(f);
            m_format.channels = getU16(f + 2);
            m_format.samplesPerSec = getU32(f + 4);
            m_format.avgBytesPerSec = getU32(f + 8);
            m_format.blockAlign = getU16(f + 12);
            m_format.bitsPerSample = getU16(f + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return fail(error, QStringLiteral("wave data comes before its format"));
            // A short file keeps what it has rather than reading past its end.
            const qint64 available = std::min(size, end - body);
            // A size of 1000 with 600 bytes left yields 600. Reading ends at the first data chunk,
            // so later chunks are ignored.
            m_samples = bytes.mid(int(body), int(available));
            m_valid = true;
            return true;
        }
        // Skips an unknown chunk along with its padding: one of size 5 moves on by 8 + 5 + 1 = 14
        // bytes. Each step is at least 8, so the loop ends even when sizes are zero.
        pos = body + size + (size & 1);
    }
    return fail(error, haveFormat ? QStringLiteral("wave file has no data") : QStringLiteral("wave file has no format"));
}

bool KesWave::Load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot open %1").arg(path));
    return FromBytes(f.readAll(), error);
}
