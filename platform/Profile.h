#pragma once

#include <QByteArray>
#include <QString>

// A program's profile: values grouped in sections, kept in the registry store
// under one base key per program. Section and key names are given either as
// texts or as string-table ids whose texts are the names.
class Profile
{
public:
    explicit Profile(const QString& baseKey = QString()) : m_baseKey(baseKey) {}
    QString baseKey() const { return m_baseKey; }
    void setBaseKey(const QString& key) { m_baseKey = key; }

    int GetProfileInt(const QString& section, const QString& key, int defaultValue) const;
    QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    QByteArray GetProfileBinary(const QString& section, const QString& key) const;
    bool WriteProfileInt(const QString& section, const QString& key, int value);
    bool WriteProfileString(const QString& section, const QString& key, const QString& value);
    bool WriteProfileBinary(const QString& section, const QString& key, const QByteArray& value);

    int GetProfileInt(int sectionId, int keyId, int defaultValue) const;
    QString GetProfileString(int sectionId, int keyId, const QString& defaultValue = QString()) const;
    bool WriteProfileInt(int sectionId, int keyId, int value);
    bool WriteProfileString(int sectionId, int keyId, const QString& value);

    QString sectionKey(const QString& section) const;

private:
    QString m_baseKey;
};
