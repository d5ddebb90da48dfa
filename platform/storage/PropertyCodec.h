#pragma once

#include <QByteArray>
#include <QtEndian>

// Little-endian reading with bounds, shared by the property-set reader and
// the compound-file checks. Every read says whether the bytes were there.
class ByteReader {
public:
    ByteReader(const char* data, qint64 size) : m_data(data), m_size(size) {}

    qint64 size() const { return m_size; }
    bool has(qint64 pos, qint64 count) const { return pos >= 0 && count >= 0 && pos <= m_size && count <= m_size - pos; }
    bool u8(qint64 pos, quint8& v) const
    {
        if (!has(pos, 1))
            return false;
        v = quint8(m_data[pos]);
        return true;
    }
    bool u16(qint64 pos, quint16& v) const
    {
        if (!has(pos, 2))
            return false;
        v = qFromLittleEndian<quint16>(m_data + pos);
        return true;
    }
    bool u32(qint64 pos, quint32& v) const
    {
        if (!has(pos, 4))
            return false;
        v = qFromLittleEndian<quint32>(m_data + pos);
        return true;
    }
    bool u64(qint64 pos, quint64& v) const
    {
        if (!has(pos, 8))
            return false;
        v = qFromLittleEndian<quint64>(m_data + pos);
        return true;
    }
    const char* at(qint64 pos) const { return m_data + pos; }

private:
    const char* m_data;
    qint64 m_size;
};

namespace PropertyCodec {

inline void putU16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
inline void putU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
inline void putU64(QByteArray& out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}
inline void pad4(QByteArray& out)
{
    while (out.size() % 4)
        out.append('\0');
}

// The length of the raw value of `type` stored at `pos` (after the type
// word), or -1 when its type is not known or it does not fit in `reader`.
qint64 rawValueSize(const ByteReader& reader, qint64 pos, quint32 type);
// Whether rawValueSize knows how to measure values of `type`.
bool isKnownType(quint32 type);

} // namespace PropertyCodec
