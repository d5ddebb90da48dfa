#pragma once

#include "platform/KesStringArray.h"

#include <QList>
#include <QString>

// One saved publishing procedure: what to publish and where.
class CDistributionProfile
{
public:
    QString m_name;
    int m_destinationKind = -1; // -1 none, 0 FTP server, 1 folder, 2 web server
    QString m_destination;
    int m_allClassesUncompressed = 1;
    int m_signedLibraryCabinet = 1;
    int m_cabinetOfUsedClasses = 1;
    int m_zipOfUsedClasses = 1;
    int m_automaticFileList = 1;
    KesStringArray m_fileList;

    void CopyFrom(const CDistributionProfile& other) { *this = other; }
    bool IsEqual(const CDistributionProfile& other) const;
};

// One publishing server.
class CServerInfo
{
public:
    QString m_name;
    int m_kind = -1; // 0 FTP server, 2 web server
    QString m_userName;
    QString m_password; // stored (encoded) form; never logged or shown
    QString m_address;
    int m_anonymous = 0;
    int m_rememberPassword = 1;
    QString m_directory;

    // Stores the encoded form of a plain password (empty gives empty).
    void SetPassword(const QString& plain);
    // The plain password decoded from the stored form. Pairs that are not
    // hexadecimal end the decoding; an odd last digit is ignored.
    QString GetPassword() const;

    static QString EncodePassword(const QString& plain);
    static QString DecodePassword(const QString& stored);
};

// Ordered owning lists of records with look-ups by name without regard to case.
template <typename Record>
class CRecordList
{
public:
    CRecordList() = default;
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;
    ~CRecordList() { RemoveAll(); }

    void AddTail(Record* r) { m_records.append(r); }
    int GetCount() const { return int(m_records.size()); }
    Record* at(int i) const { return m_records.value(i); }
    const QList<Record*>& records() const { return m_records; }
    Record* FindByName(const QString& name) const
    {
        for (Record* r : m_records)
            if (r->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return r;
        return nullptr;
    }
    void RemoveByName(const QString& name)
    {
        for (int i = 0; i < m_records.size(); ++i)
            if (m_records[i]->m_name.compare(name, Qt::CaseInsensitive) == 0) {
                delete m_records.takeAt(i);
                return;
            }
    }
    void RemoveAll()
    {
        qDeleteAll(m_records);
        m_records.clear();
    }

private:
    QList<Record*> m_records;
};

class CDistributionProfileList : public CRecordList<CDistributionProfile>
{
public:
    void GetNames(KesStringArray& out) const;
};

class CServerList : public CRecordList<CServerInfo>
{
public:
    void GetNamesOfKind(KesStringArray& out, int kind) const;
};
