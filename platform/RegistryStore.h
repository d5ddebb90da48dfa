#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The hierarchical key/value store that stands in for the registry. Key paths
// are "\"-separated and start with a root ("HKEY_CURRENT_USER\Software\...").
// Key and value names keep every character (blanks included) and are found
// without regard to case, as the registry does. The store lives in one file,
// $XDG_CONFIG_HOME/morvane/registry.json; every change rereads the file,
// applies itself and writes the file back atomically, so two programs
// writing different values do not lose each other's changes.
class FileUpdateLock;

class RegistryStore
{
public:
    enum class Type { String, Integer, Binary };
    struct Value {
        Type type = Type::String;
        QString text;
        quint32 integer = 0;
        QByteArray bytes;
    };

    static RegistryStore& instance();
    // The file in use; tests may point the store elsewhere.
    QString location() const { return m_location; }
    void setLocation(const QString& file);

    bool keyExists(const QString& key) const;
    bool createKey(const QString& key);
    // Removes the key with everything below it.
    bool deleteKey(const QString& key);
    bool deleteValue(const QString& key, const QString& name);
    QStringList subKeys(const QString& key) const;
    QStringList valueNames(const QString& key) const;

    std::optional<Value> value(const QString& key, const QString& name) const;
    // Typed reads; `ok` false when the value is missing or of another type.
    QString readString(const QString& key, const QString& name, bool* ok = nullptr) const;
    quint32 readInteger(const QString& key, const QString& name, bool* ok = nullptr) const;
    QByteArray readBinary(const QString& key, const QString& name, bool* ok = nullptr) const;

    // Writes create the key path as needed; false when the file cannot be written.
    bool writeString(const QString& key, const QString& name, const QString& text);
    bool writeInteger(const QString& key, const QString& name, quint32 value);
    bool writeBinary(const QString& key, const QString& name, const QByteArray& bytes);

    // Groups many changes into one read and one write of the file (bulk
    // registration). Batches nest; the outermost end writes.
    void beginBatch();
    bool endBatch();

    class Batch
    {
    public:
        Batch() { RegistryStore::instance().beginBatch(); }
        ~Batch() { RegistryStore::instance().endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // The last failure's description.
    QString errorString() const { return m_error; }

    struct Node;

private:
    RegistryStore();
    void refresh() const;
    void reload() const;
    bool mutate(const std::function<bool(struct Node&)>& change);
    bool writeValue(const QString& key, const QString& name, const Value& v);

    QString m_location;
    mutable QByteArray m_cachedJson;
    // -1: the tree is not known to match anything; 0: it matches m_cachedJson;
    // 1: it matches the file as m_fileStamp found it.
    mutable qint64 m_cachedStamp = -1;
    mutable QByteArray m_fileStamp;
    mutable std::shared_ptr<Node> m_root;
    QString m_error;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
    std::vector<std::function<bool(struct Node&)>> m_pending;
    bool writeFile();
    bool lockTaken(const FileUpdateLock& lock);
};
