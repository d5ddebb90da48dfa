#pragma once

#include <QList>
#include <QString>

// One numbered property and its value as text: the common currency in which
// the animation settings, objects, effects and events export and rebuild
// their state (files, clipboard, undo and property sheets).
class CPropRecord
{
public:
    CPropRecord() = default;
    CPropRecord(int id, const QString& value) : m_id(id), m_value(value) {}
    virtual ~CPropRecord() = default;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const QString& GetValue() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }

    friend bool operator==(const CPropRecord& a, const CPropRecord& b) { return a.m_id == b.m_id && a.m_value == b.m_value; }

private:
    int m_id = -1; // -1: not set
    QString m_value;
};

// An owning array of records. Entries may be null where an exporter had
// nothing to say; readers skip null entries and records whose id is -1.
class CPropRecordArray
{
public:
    CPropRecordArray() = default;
    CPropRecordArray(const CPropRecordArray& other) { CopyFrom(other); }
    CPropRecordArray& operator=(const CPropRecordArray& other);
    virtual ~CPropRecordArray() { DeleteAll(); }

    virtual void DeleteAll();
    // Grows with null entries or shrinks, deleting what falls off.
    void SetSize(int size);
    int GetSize() const { return int(m_records.size()); }
    CPropRecord* GetAt(int index) const;
    // Replaces (and deletes) the entry at `index`; the array takes `record`.
    void SetAt(int index, CPropRecord* record);
    void Add(CPropRecord* record) { m_records.append(record); }
    void Add(int id, const QString& value) { m_records.append(new CPropRecord(id, value)); }
    // A deep copy of another array.
    void CopyFrom(const CPropRecordArray& other);

    // The non-null records with an id, in order (for comparisons and texts).
    QList<CPropRecord> Records() const;
    // The first record with the id, or null.
    const CPropRecord* Find(int id) const;

private:
    QList<CPropRecord*> m_records;
};
