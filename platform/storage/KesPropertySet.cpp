/*
 * Builds and reads the byte form of a property set: a fixed header, a table of section ids and
 * offsets, then the section bodies, which the sections encode themselves. Writing serializes the
 * bodies first, because the table in front of them needs their sizes. Reading checks the header
 * and table against the buffer, collects sections in a local list and assigns the members last.
 * Adding and parsing both look for an existing id, so ids stay unique.
 */
#include "platform/storage/KesPropertySet.h"

#include "platform/storage/PropertyCodec.h"
#include "platform/storage/Storage.h"

using namespace PropertyCodec;

namespace {
constexpr quint16 kByteOrderMark = 0xFFFE;
// 2 + 2 + 4 + 16 + 4 bytes: byte order mark, format version, OS version, class id, section count.
constexpr qint64 kHeaderSize = 28;
// 16 bytes of format id and 4 of offset.
constexpr qint64 kSectionEntrySize = 20;

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}
} // namespace

KesPropertySection* KesPropertySet::AddSection(const Guid& formatId)
{
    // A returned pointer dangles once its section is removed or a successful fromBytes replaces
    // the list.
    if (KesPropertySection* s = GetSection(formatId))
        return s;
    m_sections.emplace_back(formatId);
    return &m_sections.back();
}

KesPropertySection* KesPropertySet::GetSection(const Guid& formatId)
{
    for (KesPropertySection& s : m_sections) {
        if (s.GetFormatID() == formatId)
            return &s;
    }
    return nullptr;
}

const KesPropertySection* KesPropertySet::GetSection(const Guid& formatId) const
{
    return const_cast<KesPropertySet*>(this)->GetSection(formatId);
}

KesPropertySection* KesPropertySet::GetSection(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    auto it = m_sections.begin();
    std::advance(it, index);
    return &*it;
}

bool KesPropertySet::RemoveSection(const Guid& formatId)
{
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (it->GetFormatID() == formatId) {
            m_sections.erase(it);
            return true;
        }
    }
    return false;
}

void KesPropertySet::RemoveAll()
{
    m_sections.clear();
}

QByteArray KesPropertySet::toBytes() const
{
    QList<QByteArray> bodies;
    for (const KesPropertySection& s : m_sections)
        bodies.append(s.serialize());

    QByteArray out;
    putU16(out, kByteOrderMark);
    putU16(out, m_formatVersion);
    putU32(out, m_osVersion);
    out.append(m_classId.toBytes());
    putU32(out, quint32(m_sections.size()));
    // Offsets count from the start of the set. With two sections the first body starts at 28 + 2 *
    // 20 = 68; if it has 100 bytes, the second starts at 168.
    qint64 offset = kHeaderSize + kSectionEntrySize * qint64(m_sections.size());
    int i = 0;
    for (const KesPropertySection& s : m_sections) {
        out.append(s.GetFormatID().toBytes());
        putU32(out, quint32(offset));
        offset += bodies[i++].size();
    }
    for (const QByteArray& body : bodies)
        out.append(body);
    return out;
}

bool KesPropertySet::fromBytes(const QByteArray& bytes, QString* error)
{
    if (bytes.size() > kMaxStreamSize)
        return fail(error, QStringLiteral("property set of %1 bytes is too large").arg(bytes.size()));
    const ByteReader r(bytes.constData(), bytes.size());
    quint16 order = 0;
    quint16 version = 0;
    quint32 osVersion = 0;
    quint32 count = 0;
    if (!r.u16(0, order) || !r.u16(2, version) || !r.u32(4, osVersion) || !r.u32(24, count))
        return fail(error, QStringLiteral("property set header is truncated"));
    if (order != kByteOrderMark)
        return fail(error, QStringLiteral("wrong byte order mark 0x%1").arg(order, 4, 16, QLatin1Char('0')));
    if (version > 1)
        return fail(error, QStringLiteral("unknown property set format version %1").arg(version));
    // Reading the count at offset 24 proved that 28 bytes are there, so the difference is not
    // negative. A 70-byte stream has 42 left and can hold 2 entries. The loop reads ids and
    // offsets untested because of this bound.
    if (qint64(count) > (bytes.size() - kHeaderSize) / kSectionEntrySize)
        return fail(error, QStringLiteral("property set claims %1 sections, more than the stream holds").arg(count));

    std::list<KesPropertySection> sections;
    for (quint32 i = 0; i < count; ++i) {
        const qint64 entry = kHeaderSize + kSectionEntrySize * qint64(i);
        const Guid fmtid = Guid::fromBytes(r.at(entry));
        quint32 offset = 0;
        r.u32(entry + 16, offset);
        if (!r.has(offset, 8))
            return fail(error, QStringLiteral("section %1 starts beyond the stream").arg(fmtid.toString()));
        bool duplicate = false;
        for (const KesPropertySection& s : sections)
            duplicate = duplicate || s.GetFormatID() == fmtid;
        // The first section with an id wins; a later one is not parsed, so errors in its body do
        // not fail the read.
        if (duplicate)
            continue;
        KesPropertySection section(fmtid);
        QString why;
        if (!section.parse(r.at(offset), bytes.size() - offset, &why))
            return fail(error, QStringLiteral("section %1: %2").arg(fmtid.toString(), why));
        sections.push_back(std::move(section));
    }

    m_formatVersion = version;
    m_osVersion = osVersion;
    m_classId = Guid::fromBytes(r.at(8));
    m_sections = std::move(sections);
    return true;
}

bool KesPropertySet::ReadFromStream(StorageStream& stream, QString* error)
{
    // A position past the end gives a negative difference and passes here; readAll then returns
    // nothing and the header check fails.
    if (stream.size() - stream.pos() > kMaxStreamSize)
        return fail(error, QStringLiteral("property set stream is too large"));
    return fromBytes(stream.readAll(), error);
}

bool KesPropertySet::WriteToStream(StorageStream& stream) const
{
    const QByteArray bytes = toBytes();
    // write returns -1 when the stream would grow too large, which counts as failure here.
    return stream.write(bytes) == bytes.size();
}
