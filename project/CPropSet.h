#pragma once

#include "platform/storage/KesPropertySet.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class Storage;

// The common base of the project file's records: a property set with one
// section, set up with the header values, the code page and the base
// properties (2 "Version", 3 "Name", 4 "Style"), read from and written to a
// named stream of a storage.
class CPropSet : public KesPropertySet {
public:
    static constexpr quint32 PID_VERSION = 2;
    static constexpr quint32 PID_NAME = 3;
    static constexpr quint32 PID_STYLE = 4;
    static const QString kContentsStream; // "Contents"

    explicit CPropSet(const Guid& formatId);
    ~CPropSet() override;
    // Copies point at their own section.
    CPropSet(const CPropSet& other);
    CPropSet& operator=(const CPropSet& other);

    // Rebuilds the set: header values, one section of `formatId`, code page,
    // base names, Version 0x10000 and an empty Name.
    void InitSection(const Guid& formatId);
    void SetBaseNames();
    Guid GetFormatId() const { return m_formatId; }
    KesPropertySection* GetPropertySection() const { return m_section; }

    // A null text stores an empty string; GetName is null when PID 3 is absent.
    void SetName(const QString& name);
    QString GetName() const;
    void SetVersion(quint32 version) { SetUInt(PID_VERSION, version); }
    quint32 GetVersion() const { return GetUInt(PID_VERSION); }
    void SetStyle(quint32 style) { SetUInt(PID_STYLE, style); }
    quint32 GetStyle() const { return GetUInt(PID_STYLE); }

    // Two 32-bit values as a vector of VT_UI4; a null pair stores 0, 0.
    void SetDWordPair(quint32 pid, const quint32* pair);
    void SetDWordPair(quint32 pid, quint32 first, quint32 second);
    // The getters leave the array untouched and return false when the property is absent.
    bool GetDWordVector(quint32 pid, QList<quint32>& values) const;
    void SetDWordVector(quint32 pid, const QList<quint32>& values);
    bool GetStringVector(quint32 pid, QStringList& texts) const;
    void SetStringVector(quint32 pid, const QStringList& texts);
    // True only for a VT_BLOB with bytes; `data` points into the set and stays
    // valid until the property changes.
    bool GetBlob(quint32 pid, const char** data, quint32* size) const;
    bool GetBlob(quint32 pid, QByteArray& bytes) const;
    bool SetBlob(quint32 pid, const char* bytes, quint32 size);
    bool SetBlob(quint32 pid, const QByteArray& bytes) { return SetBlob(pid, bytes.constData(), quint32(bytes.size())); }

    // Reading replaces the whole set by the stream's contents. False for a
    // null storage, a missing stream, a damaged set (which leaves the set as
    // it was) or a set without this section (which leaves an empty section,
    // so that every getter reports its fallback).
    bool ReadFromStorage(Storage* storage, const QString& streamName);
    // Creates or replaces the stream. False for a null storage or a stream that cannot be created.
    bool WriteToStorage(Storage* storage, const QString& streamName) const;
    bool ReadContents(Storage* storage) { return ReadFromStorage(storage, kContentsStream); }
    bool WriteContents(Storage* storage) const { return WriteToStorage(storage, kContentsStream); }

    // Typed helpers for the sections.
    quint32 GetUInt(quint32 pid, quint32 fallback = 0) const;
    void SetUInt(quint32 pid, quint32 value);
    qint32 GetInt(quint32 pid, qint32 fallback = 0) const;
    void SetInt(quint32 pid, qint32 value);
    QString GetString(quint32 pid) const;
    void SetString(quint32 pid, const QString& text);
    void SetPropertyName(quint32 pid, const QString& name);

    // The screen size that new windows and pages default to.
    static QSize screenSize();

private:
    Guid m_formatId;
    KesPropertySection* m_section = nullptr;
};
