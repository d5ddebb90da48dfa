#pragma once

#include "platform/storage/Guid.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <variant>

class Storage;
class StorageStream;
using StoragePtr = std::shared_ptr<Storage>;
using StreamPtr = std::shared_ptr<StorageStream>;

// What enumerating a storage reports of each element.
struct StorageElement {
    enum Type { StorageType, StreamType };
    QString name;
    Type type = StreamType;
    qint64 size = 0;     // bytes of a stream; 0 for a storage
    Guid classId;        // class id of a storage; null for a stream
};

// One storage of an in-memory tree of storages and streams, the shape of a
// compound file. Element names compare without regard to case and keep the
// spelling they were created with. A storage is shared: opening a sub-storage
// twice gives the same node, and a node destroyed in its parent stays usable
// by whoever still holds it, only detached from the tree. Turning a tree into
// compound-file bytes and back, and committing it to disk, is CompoundFile's.
class Storage : public std::enable_shared_from_this<Storage> {
public:
    // A new empty storage that belongs to no tree (a root, or a memory storage).
    static StoragePtr create(const QString& name = QString());

    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    QString name() const { return m_name; }
    Guid classId() const { return m_classId; }
    void setClassId(const Guid& id) { m_classId = id; }

    // Null when there is no element of that name and kind.
    StoragePtr openStorage(const QString& name) const;
    StreamPtr openStream(const QString& name) const;
    // Create a new empty element, replacing any element of that name
    // (whatever its kind). Null for a name that a compound file cannot hold.
    StoragePtr createStorage(const QString& name);
    StreamPtr createStream(const QString& name);

    bool hasStorage(const QString& name) const;
    bool hasStream(const QString& name) const;
    bool destroyElement(const QString& name);
    // Fails when `from` is missing, `to` is taken by another element, or `to` is not a valid name.
    bool renameElement(const QString& from, const QString& to);
    // Deep copy of every element and the class id into `target`; elements of
    // `target` with the same names are replaced, others stay. Refused when
    // `target` is this storage or lies inside it.
    bool copyTo(Storage& target) const;
    // Deep copy of one element into `target` under `newName` (the same name when empty).
    bool copyElementTo(const QString& name, Storage& target, const QString& newName = QString()) const;

    // Elements in the order they were created (or read from a file).
    QList<StorageElement> elements() const;
    int elementCount() const { return int(m_children.size()); }
    // The element at `index` of that order, null when it is of the other kind.
    StoragePtr storageAt(int index) const;
    StreamPtr streamAt(int index) const;
    // The storage that holds this one; null for a root or a detached storage.
    StoragePtr parent() const { return m_parent.lock(); }

    // 1 to 31 characters, none of '/', '\\', ':', '!' and no control characters.
    static bool isValidName(const QString& name);
    static constexpr int kMaxNameLength = 31;

private:
    friend class StorageStream;
    struct StreamData {
        QString name;
        QByteArray bytes;
    };
    using StreamDataPtr = std::shared_ptr<StreamData>;
    using Child = std::variant<StoragePtr, StreamDataPtr>;

    explicit Storage(const QString& name);
    int indexOf(const QString& name) const;
    static QString childName(const Child& child);
    bool contains(const Storage* node) const;
    void put(Child child);
    void detach(Child& child);
    Child deepCopy(const Child& child, const QString& newName, Storage& newParent) const;

    QString m_name;
    Guid m_classId;
    std::weak_ptr<Storage> m_parent;
    QList<Child> m_children;
    // Case-folded name to position, rebuilt after removals and renames.
    mutable QHash<QString, int> m_index;
    mutable bool m_indexValid = true;
};

// An open stream: a cursor over the bytes of one stream element. Each open
// gets its own cursor at position 0; every handle on the element sees the
// same bytes. Writing past the end grows the stream; writing never shrinks
// it (use setSize).
class StorageStream {
public:
    QString name() const;
    qint64 size() const;
    qint64 pos() const { return m_pos; }
    // Positions past the end are allowed (a later write fills the gap with zeros); negative ones are not.
    bool seek(qint64 pos);
    QByteArray read(qint64 maxSize);
    QByteArray readAll(); // from the current position to the end
    qint64 write(const QByteArray& bytes);
    bool setSize(qint64 size);
    // The whole contents, independent of the cursor.
    const QByteArray& data() const;
    void setData(const QByteArray& bytes);

private:
    friend class Storage;
    explicit StorageStream(std::shared_ptr<Storage::StreamData> data) : m_data(std::move(data)) {}
    std::shared_ptr<Storage::StreamData> m_data;
    qint64 m_pos = 0;
};
