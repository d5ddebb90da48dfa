/*
 * Reads and writes a program's settings in the shared registry store, under the base key followed
 * by the section name. The overloads that take ids look both names up in the string table and
 * forward to those that take texts. Nothing is cached here, so each call goes to the store.
 */
#include "platform/Profile.h"

#include "platform/RegistryStore.h"
#include "platform/StringTable.h"

// Base `A\B` and section `C` give `A\B\C`. With an empty base the result starts with a backslash,
// which the store skips when it splits the key.
QString Profile::sectionKey(const QString& section) const { return m_baseKey + QLatin1Char('\\') + section; }

int Profile::GetProfileInt(const QString& section, const QString& key, int defaultValue) const
{
    const auto v = RegistryStore::instance().value(sectionKey(section), key);
    if (!v)
        return defaultValue;
    if (v->type == RegistryStore::Type::Integer)
        return int(v->integer);
    if (v->type == RegistryStore::Type::String) {
        // Profiles kept as text files store numbers as text; accept that form too.
        bool ok = false;
        // " 12 " gives 12, while "12a" gives the default.
        const int n = v->text.trimmed().toInt(&ok);
        return ok ? n : defaultValue;
    }
    return defaultValue;
}

QString Profile::GetProfileString(const QString& section, const QString& key, const QString& defaultValue) const
{
    bool ok = false;
    const QString s = RegistryStore::instance().readString(sectionKey(section), key, &ok);
    // The flag, not the text, decides, so a stored empty string is returned rather than the
    // default.
    return ok ? s : defaultValue;
}

QByteArray Profile::GetProfileBinary(const QString& section, const QString& key) const
{
    // A missing value, one of another type and an empty one all come back as an empty array.
    return RegistryStore::instance().readBinary(sectionKey(section), key);
}

bool Profile::WriteProfileInt(const QString& section, const QString& key, int value)
{
    // Stored as unsigned 32 bits: -1 becomes 4294967295, and the cast in GetProfileInt turns it
    // back into -1.
    return RegistryStore::instance().writeInteger(sectionKey(section), key, quint32(value));
}

bool Profile::WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    return RegistryStore::instance().writeString(sectionKey(section), key, value);
}

bool Profile::WriteProfileBinary(const QString& section, const QString& key, const QByteArray& value)
{
    return RegistryStore::instance().writeBinary(sectionKey(section), key, value);
}

int Profile::GetProfileInt(int sectionId, int keyId, int defaultValue) const
{
    return GetProfileInt(StringTable::text(sectionId), StringTable::text(keyId), defaultValue);
}

QString Profile::GetProfileString(int sectionId, int keyId, const QString& defaultValue) const
{
    return GetProfileString(StringTable::text(sectionId), StringTable::text(keyId), defaultValue);
}

bool Profile::WriteProfileInt(int sectionId, int keyId, int value)
{
    return WriteProfileInt(StringTable::text(sectionId), StringTable::text(keyId), value);
}

bool Profile::WriteProfileString(int sectionId, int keyId, const QString& value)
{
    return WriteProfileString(StringTable::text(sectionId), StringTable::text(keyId), value);
}
