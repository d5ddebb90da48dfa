/*
 * Manages a list of heap-allocated records that the array owns, so shrinking, replacing, clearing
 * and copying over it all delete the entries that go. Null entries count toward the size, and a
 * copy keeps them so that indexes still match, while Records and Find pass over them.
 */
#include "animation/CPropRecord.h"

CPropRecordArray& CPropRecordArray::operator=(const CPropRecordArray& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CPropRecordArray::DeleteAll()
{
    qDeleteAll(m_records);
    m_records.clear();
}

void CPropRecordArray::SetSize(int size)
{
    size = std::max(0, size);
    while (m_records.size() > size)
        delete m_records.takeLast();
    while (m_records.size() < size)
        m_records.append(nullptr);
}

CPropRecord* CPropRecordArray::GetAt(int index) const
{
    return index >= 0 && index < m_records.size() ? m_records[index] : nullptr;
}

void CPropRecordArray::SetAt(int index, CPropRecord* record)
{
    if (index < 0)
        return;
    // SetAt(5, r) on an array of two leaves entries 2 to 4 null.
    if (index >= m_records.size())
        SetSize(index + 1);
    // Storing the pointer that is already there must not delete it, or the slot would dangle.
    if (m_records[index] != record)
        delete m_records[index];
    m_records[index] = record;
}

void CPropRecordArray::CopyFrom(const CPropRecordArray& other)
{
    if (this == &other)
        return;
    DeleteAll();
    for (const CPropRecord* r : other.m_records)
        m_records.append(r ? new CPropRecord(*r) : nullptr);
}

QList<CPropRecord> CPropRecordArray::Records() const
{
    QList<CPropRecord> out;
    for (const CPropRecord* r : m_records)
        if (r && r->GetId() != -1)
            out.append(*r);
    return out;
}

const CPropRecord* CPropRecordArray::Find(int id) const
{
    for (const CPropRecord* r : m_records)
        if (r && r->GetId() == id)
            return r;
    return nullptr;
}
