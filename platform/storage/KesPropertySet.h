#pragma once

#include "platform/storage/Guid.h"
#include "platform/storage/KesPropertySection.h"

#include <QByteArray>
#include <QString>

#include <list>

class StorageStream;

// A property set in the published serialized form: byte order mark 0xFFFE,
// format version, OS version, class id, then the (format id, offset) table
// of its sections and the sections themselves.
class KesPropertySet {
public:
    // Win32 platform in the high word, system version 5.1 in the low word.
    static constexpr quint32 kDefaultOSVersion = 0x00020105;
    // A property-set stream larger than this is refused before it is parsed.
    static constexpr qint64 kMaxStreamSize = 64 * 1024 * 1024;

    KesPropertySet() = default;
    virtual ~KesPropertySet() = default;
    KesPropertySet(const KesPropertySet&) = default;
    KesPropertySet& operator=(const KesPropertySet&) = default;

    quint16 GetFormatVersion() const { return m_formatVersion; }
    void SetFormatVersion(quint16 version) { m_formatVersion = version; }
    quint32 GetOSVersion() const { return m_osVersion; }
    void SetOSVersion(quint32 version) { m_osVersion = version; }
    Guid GetClassID() const { return m_classId; }
    void SetClassID(const Guid& id) { m_classId = id; }

    // The section of that format id, added at the end when there is none.
    KesPropertySection* AddSection(const Guid& formatId);
    KesPropertySection* GetSection(const Guid& formatId);
    const KesPropertySection* GetSection(const Guid& formatId) const;
    KesPropertySection* GetSection(int index);
    int GetCount() const { return int(m_sections.size()); }
    bool RemoveSection(const Guid& formatId);
    void RemoveAll();

    QByteArray toBytes() const;
    // Replaces the whole set by the parsed bytes; on failure the set is
    // left as it was and `error` tells why. Trailing bytes are ignored.
    bool fromBytes(const QByteArray& bytes, QString* error = nullptr);

    // Reads from the stream's position to its end.
    bool ReadFromStream(StorageStream& stream, QString* error = nullptr);
    // Writes at the stream's position; a longer old stream is not truncated.
    bool WriteToStream(StorageStream& stream) const;

private:
    quint16 m_formatVersion = 0;
    quint32 m_osVersion = kDefaultOSVersion;
    Guid m_classId;
    std::list<KesPropertySection> m_sections; // stable addresses for callers
};
