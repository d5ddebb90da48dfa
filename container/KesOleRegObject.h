#pragma once

#include <QString>

// Reads class entries under HKEY_CLASSES_ROOT\CLSID of the registry store.
// Reads return 0 for success or a registry error code, leaving their output
// unchanged on failure. A value longer than the 260-byte buffer the readers
// use does not read (ERROR_MORE_DATA).
class KesOleRegObject
{
public:
    static constexpr long ERROR_FILE_NOT_FOUND = 2;
    static constexpr long ERROR_MORE_DATA = 234;
    static constexpr int BufferSize = 260;

    KesOleRegObject() = default;
    ~KesOleRegObject() { CloseRoot(); }

    long OpenRoot();
    bool IsRootOpen() const { return m_rootOpen; }
    void CloseRoot();
    long OpenClass(const QString& keyName);
    void CloseClass();
    QString ClassKeyName() const { return m_className; }

    // Whether the open class has a subkey of that name.
    bool HasSubKey(const QString& sub) const;
    // The default value of a subkey of the open class (the class key itself for an empty name).
    long ReadDefault(const QString& sub, QString* value) const;
    // The default value of any key below HKEY_CLASSES_ROOT.
    static long ReadRootDefault(const QString& key, QString* value);
    // The name of subkey `index` of the CLSID root; ERROR_NO_MORE_ITEMS past the end.
    long EnumClass(int index, QString* name) const;
    static constexpr long ERROR_NO_MORE_ITEMS = 259;

private:
    bool m_rootOpen = false;
    bool m_classOpen = false;
    QString m_className;
};
