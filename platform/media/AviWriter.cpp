/*
 * Builds an AVI file in order: Open, one CreateStream, any number of WriteFrame calls, then Close.
 * CreateStream writes headers with zero counts, since the number of frames and the largest one are
 * not known yet. WriteFrame appends a chunk and remembers its place in m_index and its size in
 * m_maxChunk. Close writes the index from that list, seeks back to fill in the headers and
 * commits. Errors go through fail, and Abandon resets the state from any point.
 */
#include "platform/media/AviWriter.h"

#include <QtEndian>

namespace {

constexpr quint32 kAvifHasIndex = 0x10;
constexpr quint32 kAviifKeyFrame = 0x10;
// Fixed offsets of the header lists, which Close fills in.
constexpr qint64 kRiffSize = 4;
constexpr qint64 kHdrlSize = 16;
constexpr qint64 kAvih = 32;   // the main header's data
constexpr qint64 kStrlSize = 96;
constexpr qint64 kStrh = 108;  // the stream header's data

void add32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}
void add16(QByteArray& b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}
void addFourCC(QByteArray& b, const char* code) { b.append(code, 4); }

// Returns 56 bytes whatever the values, so Close can write it over the first version in place. At
// rate 30000 and scale 1001 a frame lasts 33366.67 microseconds, which the added 0.5 rounds to
// 33367.
QByteArray mainHeader(const AviVideoStream& s, quint32 frames, quint32 maxChunk)
{
    QByteArray b;
    const double rate = s.scale > 0 ? double(s.rate) / s.scale : 1.0;
    add32(b, quint32(rate > 0 ? 1000000.0 / rate + 0.5 : 0)); // microseconds per frame
    add32(b, quint32(maxChunk * (rate > 0 ? rate : 1)));      // maximum bytes per second
    add32(b, 0);                                               // padding granularity
    add32(b, kAvifHasIndex);
    add32(b, frames);
    add32(b, 0);                                               // initial frames
    add32(b, 1);                                               // streams
    add32(b, quint32(std::max(maxChunk, quint32(s.suggestedBufferSize))));
    add32(b, quint32(s.width));
    add32(b, quint32(s.height));
    for (int i = 0; i < 4; ++i)
        add32(b, 0);
    return b;
}

// Also 56 bytes every time, for the same overwriting. Rate and scale are stored as the given pair,
// so a rate such as 30000/1001 stays exact here.
QByteArray streamHeader(const AviVideoStream& s, quint32 frames, quint32 maxChunk)
{
    QByteArray b;
    addFourCC(b, "vids");
    add32(b, s.handler);
    add32(b, 0);        // flags
    add16(b, 0);        // priority
    add16(b, 0);        // language
    add32(b, 0);        // initial frames
    add32(b, quint32(s.scale));
    add32(b, quint32(s.rate));
    add32(b, 0);        // start
    add32(b, frames);   // length in samples
    add32(b, quint32(std::max(maxChunk, quint32(s.suggestedBufferSize))));
    add32(b, 0);        // quality
    add32(b, 0);        // sample size: one frame per sample
    add16(b, 0);
    add16(b, 0);
    add16(b, quint16(s.width));
    add16(b, quint16(s.height));
    return b;
}

}

AviWriter::AviWriter() = default;

AviWriter::~AviWriter() { Abandon(); }

// Keeps the first message until the next Open, because later errors tend to be results of the
// first. Returning false lets callers report and leave in one statement.
bool AviWriter::fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool AviWriter::put(const QByteArray& bytes)
{
    if (!m_file || m_file->write(bytes) != bytes.size())
        return fail(m_file ? m_file->errorString() : QStringLiteral("the file is not open"));
    return true;
}

bool AviWriter::Open(const QString& path)
{
    // A file still being written is dropped here, and the counts of the previous one are reset.
    Abandon();
    m_error.clear();
    m_file = std::make_unique<KesSafeFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        m_file.reset();
        return fail(why);
    }
    return true;
}

bool AviWriter::CreateStream(const AviVideoStream& stream)
{
    if (!m_file || m_streamWritten)
        return fail(QStringLiteral("no file, or the stream exists"));
    // 40 bytes is the size of the bitmap header that the format must begin with. Nothing is
    // written when a value is refused.
    if (stream.width <= 0 || stream.height <= 0 || stream.rate <= 0 || stream.scale <= 0 || stream.format.size() < 40)
        return fail(QStringLiteral("invalid stream format"));
    m_stream = stream;
    QByteArray b;
    addFourCC(b, "RIFF");
    add32(b, 0);
    addFourCC(b, "AVI ");
    addFourCC(b, "LIST");
    add32(b, 0);
    addFourCC(b, "hdrl");
    addFourCC(b, "avih");
    add32(b, 56);
    b += mainHeader(stream, 0, 0);
    addFourCC(b, "LIST");
    add32(b, 0);
    addFourCC(b, "strl");
    addFourCC(b, "strh");
    add32(b, 56);
    b += streamHeader(stream, 0, 0);
    addFourCC(b, "strf");
    add32(b, quint32(stream.format.size()));
    b += stream.format;
    if (b.size() % 2)
        b.append('\0');
    const quint32 strlEnd = quint32(b.size());
    qToLittleEndian(quint32(strlEnd - kStrlSize - 4), b.data() + kStrlSize);
    qToLittleEndian(quint32(strlEnd - kHdrlSize - 4), b.data() + kHdrlSize);
    addFourCC(b, "LIST");
    add32(b, 0);
    // The list's code and size field have just been added, so its start lies 8 bytes back. The
    // size field is at +4 and "movi" at +8. The position in `b` is also the file position, as this
    // is the first write.
    m_moviListPos = b.size() - 8;
    addFourCC(b, "movi");
    if (!put(b))
        return false;
    m_streamWritten = true;
    return true;
}

// The chunk is an 8-byte head, the data and a zero byte when the length is odd, since RIFF chunks
// start at even offsets. The size field leaves the padding out: 5 data bytes take 14 in the file
// but are recorded as 5.
bool AviWriter::WriteFrame(const QByteArray& data, bool keyFrame)
{
    if (!m_streamWritten)
        return fail(QStringLiteral("no stream"));
    // Must be read before put moves the position on; it is where the chunk's head begins.
    const qint64 pos = m_file->pos();
    QByteArray chunk;
    addFourCC(chunk, m_stream.compressed ? "00dc" : "00db");
    add32(chunk, quint32(data.size()));
    chunk += data;
    if (chunk.size() % 2)
        chunk.append('\0');
    // A frame enters the index only after its bytes were written. The first one gets offset 4,
    // just behind the "movi" code.
    if (!put(chunk))
        return false;
    // Offsets are counted from the "movi" code, as readers expect.
    m_index.append({quint32(pos - (m_moviListPos + 8)), quint32(data.size()), keyFrame});
    m_maxChunk = std::max(m_maxChunk, quint32(data.size()));
    return true;
}

bool AviWriter::Close()
{
    if (!m_file)
        return fail(QStringLiteral("the file is not open"));
    if (!m_streamWritten) {
        Abandon();
        return fail(QStringLiteral("no stream was written"));
    }
    // Taken before the index is written, because the index lies outside the "movi" list and must
    // not count in its size.
    const qint64 moviEnd = m_file->pos();
    QByteArray idx;
    addFourCC(idx, "idx1");
    add32(idx, quint32(m_index.size() * 16));
    for (const IndexEntry& e : m_index) {
        addFourCC(idx, m_stream.compressed ? "00dc" : "00db");
        add32(idx, e.key ? kAviifKeyFrame : 0);
        add32(idx, e.offset);
        add32(idx, e.size);
    }
    bool ok = put(idx);
    const qint64 end = m_file->pos();
    // Once one step has failed, `ok` turns the remaining patches into no-ops.
    auto patch = [&](qint64 at, const QByteArray& bytes) {
        ok = ok && m_file->seek(at) && m_file->write(bytes) == bytes.size();
    };
    auto u32 = [](quint32 v) {
        QByteArray b;
        add32(b, v);
        return b;
    };
    const quint32 frames = quint32(m_index.size());
    // A RIFF size leaves out the 8 bytes of its own code and size field.
    patch(kRiffSize, u32(quint32(end - 8)));
    patch(kAvih, mainHeader(m_stream, frames, m_maxChunk));
    patch(kStrh, streamHeader(m_stream, frames, m_maxChunk));
    patch(m_moviListPos + 4, u32(quint32(moviEnd - m_moviListPos - 8)));
    ok = ok && m_file->seek(end);
    if (!ok) {
        // The message has to be fetched before Abandon destroys the file object.
        fail(m_file->errorString());
        Abandon();
        return false;
    }
    const bool committed = m_file->commit();
    if (!committed)
        fail(m_file->errorString());
    m_file.reset();
    m_streamWritten = false;
    m_index.clear();
    return committed;
}

void AviWriter::Abandon()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    m_streamWritten = false;
    m_index.clear();
    m_maxChunk = 0;
}
