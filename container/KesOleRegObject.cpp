/*
 * Reads class entries as a two-level cursor over the registry store: the CLSID root is opened
 * first, then a class by its key name, and then its subkeys and values can be read. An object has
 * at most one class open and holds just its name, not a handle, so each read asks the store again
 * and sees its present content.
 */
#include "container/KesOleRegObject.h"

#include "platform/com/ClassRegistry.h"
#include "platform/RegistryStore.h"

long KesOleRegObject::OpenRoot()
{
    if (!RegistryStore::instance().keyExists(ClassRegistry::ClsidRoot))
        return ERROR_FILE_NOT_FOUND;
    m_rootOpen = true;
    return 0;
}

void KesOleRegObject::CloseRoot()
{
    CloseClass();
    m_rootOpen = false;
}

long KesOleRegObject::OpenClass(const QString& keyName)
{
    CloseClass();
    // Refusing a backslash keeps the name to a direct child of the CLSID root. The previous class
    // is closed by now, so a failed open leaves none open.
    if (!m_rootOpen || keyName.isEmpty() || keyName.contains(QLatin1Char('\\'))
        || !RegistryStore::instance().keyExists(ClassRegistry::classKey(keyName)))
        return ERROR_FILE_NOT_FOUND;
    m_classOpen = true;
    m_className = keyName;
    return 0;
}

void KesOleRegObject::CloseClass()
{
    m_classOpen = false;
    m_className.clear();
}

bool KesOleRegObject::HasSubKey(const QString& sub) const
{
    return m_classOpen && RegistryStore::instance().keyExists(ClassRegistry::classKey(m_className) + QLatin1Char('\\') + sub);
}

namespace {
long readDefaultAt(const QString& key, QString* value)
{
    bool ok = false;
    const QString text = RegistryStore::instance().readString(key, QString(), &ok);
    if (!ok)
        return KesOleRegObject::ERROR_FILE_NOT_FOUND;
    // The limit counts UTF-8 bytes, not characters: 259 bytes still read, 260 do not.
    if (text.toUtf8().size() >= KesOleRegObject::BufferSize)
        return KesOleRegObject::ERROR_MORE_DATA;
    *value = text;
    return 0;
}
}

long KesOleRegObject::ReadDefault(const QString& sub, QString* value) const
{
    if (!m_classOpen)
        return ERROR_FILE_NOT_FOUND;
    QString key = ClassRegistry::classKey(m_className);
    if (!sub.isEmpty())
        key += QLatin1Char('\\') + sub;
    return readDefaultAt(key, value);
}

long KesOleRegObject::ReadRootDefault(const QString& key, QString* value)
{
    return readDefaultAt(ClassRegistry::ClassesRoot + QLatin1Char('\\') + key, value);
}

long KesOleRegObject::EnumClass(int index, QString* name) const
{
    if (!m_rootOpen)
        return ERROR_FILE_NOT_FOUND;
    // The keys are listed anew on each call, so adding or removing classes during an enumeration
    // shifts the indexes.
    const QStringList keys = RegistryStore::instance().subKeys(ClassRegistry::ClsidRoot);
    if (index < 0 || index >= keys.size())
        return ERROR_NO_MORE_ITEMS;
    if (keys[index].size() >= BufferSize) {
        name->clear();
        return ERROR_MORE_DATA;
    }
    *name = keys[index];
    return 0;
}
