#pragma once

#include "platform/storage/Guid.h"
#include "platform/storage/KesProperty.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// One section of a property set: its format id, its properties in stored
// order, and its dictionary of property names (property id 0 of the
// serialized form). Property id 1 holds the code page of the section's 8-bit
// strings; the text helpers below convert with it (65001, UTF-8, unless the
// section says otherwise).
class KesPropertySection {
public:
    static constexpr quint32 kDictionaryId = 0;
    static constexpr quint32 kCodePageId = 1;
    static constexpr quint16 kUtf8CodePage = 65001;

    explicit KesPropertySection(const Guid& formatId = Guid()) : m_formatId(formatId) {}

    Guid GetFormatID() const { return m_formatId; }
    void SetFormatID(const Guid& id) { m_formatId = id; }
    // Kept in memory for callers that name their section; not serialized.
    QString GetSectionName() const { return m_sectionName; }
    void SetSectionName(const QString& name) { m_sectionName = name; }

    // Properties, without the dictionary, in stored order.
    const QList<KesProperty>& GetProperties() const { return m_properties; }
    int GetCount() const { return int(m_properties.size()); }
    const KesProperty* Get(quint32 id) const;
    bool Has(quint32 id) const { return Get(id) != nullptr; }
    // Replaces the property of the same id where it stands, or appends it.
    // Id 0 is the dictionary and cannot be set this way.
    bool Set(const KesProperty& property);
    bool Remove(quint32 id);
    void RemoveAll();

    // Dictionary names, in stored order.
    void SetName(quint32 id, const QString& name);
    QString GetName(quint32 id) const; // null when there is none
    bool RemoveName(quint32 id);
    const QList<QPair<quint32, QString>>& GetNames() const { return m_names; }
    void RemoveAllNames() { m_names.clear(); }
    // First property whose dictionary name equals `name` ignoring case, or null.
    const KesProperty* FindByName(const QString& name) const;

    // The code page of PID 1 as an unsigned 16-bit value; 65001 when absent.
    quint16 GetCodePage() const;
    void SetCodePage(quint16 codePage); // stored as VT_I2

    // Typed helpers over Set/Get, converting text with the code page.
    void SetInt32(quint32 id, qint32 value) { Set(KesProperty::fromInt32(id, value)); }
    void SetUInt32(quint32 id, quint32 value) { Set(KesProperty::fromUInt32(id, value)); }
    void SetBool(quint32 id, bool value) { Set(KesProperty::fromBool(id, value)); }
    void SetString(quint32 id, const QString& text);
    void SetStringVector(quint32 id, const QStringList& texts);
    void SetUInt32Vector(quint32 id, const QList<quint32>& values) { Set(KesProperty::fromUInt32Vector(id, values)); }
    void SetBlob(quint32 id, const QByteArray& bytes) { Set(KesProperty::fromBlob(id, bytes)); }

    // Empty when absent or not of a fitting type.
    std::optional<qint64> GetInteger(quint32 id) const;
    // Null when absent or not a string.
    QString GetString(quint32 id) const;
    // False (lists untouched) when absent or not of the vector type.
    bool GetStringVector(quint32 id, QStringList& texts) const;
    bool GetUInt32Vector(quint32 id, QList<quint32>& values) const;
    bool GetBlob(quint32 id, QByteArray& bytes) const;

    QByteArray encodeText(const QString& text) const;
    QString decodeText(const QByteArray& bytes) const;

    // The serialized section: size, count, (id, offset) pairs, values.
    QByteArray serialize() const;
    // Parses a section found at `data` with at most `available` bytes; the
    // section's own size must fit within them. Replaces this section's
    // properties and names (the format id is the caller's).
    bool parse(const char* data, qint64 available, QString* error);

private:
    Guid m_formatId;
    QString m_sectionName;
    QList<KesProperty> m_properties;
    QList<QPair<quint32, QString>> m_names;
};
