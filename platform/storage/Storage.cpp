/*
 * Holds a tree of named storages and byte streams in memory. A storage keeps its children in order
 * and finds them by name, ignoring case, through an index that is rebuilt on the next lookup after
 * it went stale. Creating and copying add to a storage through put, which keeps names unique and
 * sets the parent link used to refuse copies into the copied tree. Stream objects are handles with
 * their own position over data shared with the tree, so other handles see what one writes.
 */
#include "platform/storage/Storage.h"

namespace {
// Large enough for any stream the programs write, small enough that a bad
// seek or size cannot ask for an absurd allocation.
constexpr qint64 kMaxStreamSize = 0x7FFFFFFF;
} // namespace

StoragePtr Storage::create(const QString& name)
{
    // A shared pointer must own the object: put and deepCopy take weak_from_this() as the parent
    // link, which is empty otherwise.
    return StoragePtr(new Storage(name));
}

Storage::Storage(const QString& name) : m_name(name) {}

Storage::~Storage() = default;

QString Storage::childName(const Child& child)
{
    if (const auto* s = std::get_if<StoragePtr>(&child))
        return (*s)->m_name;
    return std::get<StreamDataPtr>(child)->name;
}

int Storage::indexOf(const QString& name) const
{
    if (!m_indexValid) {
        m_index.clear();
        for (int i = 0; i < m_children.size(); ++i)
            m_index.insert(childName(m_children[i]).toCaseFolded(), i);
        m_indexValid = true;
    }
    return m_index.value(name.toCaseFolded(), -1);
}

StoragePtr Storage::storageAt(int index) const
{
    if (index < 0 || index >= m_children.size())
        return nullptr;
    const auto* s = std::get_if<StoragePtr>(&m_children[index]);
    return s ? *s : nullptr;
}

StreamPtr Storage::streamAt(int index) const
{
    if (index < 0 || index >= m_children.size())
        return nullptr;
    const auto* d = std::get_if<StreamDataPtr>(&m_children[index]);
    return d ? StreamPtr(new StorageStream(*d)) : nullptr;
}

bool Storage::isValidName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!')
            return false;
        // Names such as "\005SummaryInformation" start with a control
        // character on purpose; only NUL is impossible in a stored name.
        if (c.unicode() == 0)
            return false;
    }
    return true;
}

StoragePtr Storage::openStorage(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        return nullptr;
    if (const auto* s = std::get_if<StoragePtr>(&m_children[i]))
        return *s;
    return nullptr;
}

StreamPtr Storage::openStream(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        return nullptr;
    if (const auto* d = std::get_if<StreamDataPtr>(&m_children[i]))
        return StreamPtr(new StorageStream(*d));
    return nullptr;
}

bool Storage::hasStorage(const QString& name) const
{
    const int i = indexOf(name);
    return i >= 0 && std::holds_alternative<StoragePtr>(m_children[i]);
}

bool Storage::hasStream(const QString& name) const
{
    const int i = indexOf(name);
    return i >= 0 && std::holds_alternative<StreamDataPtr>(m_children[i]);
}

void Storage::detach(Child& child)
{
    // A caller may still hold the removed storage; without this, contains would go on climbing
    // from it into the old tree.
    if (auto* s = std::get_if<StoragePtr>(&child))
        (*s)->m_parent.reset();
}

void Storage::put(Child child)
{
    const int i = indexOf(childName(child));
    if (auto* s = std::get_if<StoragePtr>(&child))
        (*s)->m_parent = weak_from_this();
    if (i >= 0) {
        detach(m_children[i]);
        // The new child takes the old one's place, whatever kind either is, and the old content
        // leaves the tree. The folded name is the same, so the index entry stays right.
        m_children[i] = std::move(child);
    } else {
        const QString key = childName(child).toCaseFolded();
        m_children.append(std::move(child));
        if (m_indexValid)
            m_index.insert(key, int(m_children.size()) - 1);
    }
}

StoragePtr Storage::createStorage(const QString& name)
{
    if (!isValidName(name))
        return nullptr;
    StoragePtr s(new Storage(name));
    put(s);
    return s;
}

StreamPtr Storage::createStream(const QString& name)
{
    if (!isValidName(name))
        return nullptr;
    auto d = std::make_shared<StreamData>();
    d->name = name;
    put(d);
    return StreamPtr(new StorageStream(d));
}

bool Storage::destroyElement(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    detach(m_children[i]);
    m_children.removeAt(i);
    // Later children moved down by one, so their indexed positions are wrong now.
    m_indexValid = false;
    return true;
}

bool Storage::renameElement(const QString& from, const QString& to)
{
    const int i = indexOf(from);
    if (i < 0 || !isValidName(to))
        return false;
    const int j = indexOf(to);
    // An equal index means only the case changes, such as Data to DATA, which is allowed.
    if (j >= 0 && j != i)
        return false;
    if (auto* s = std::get_if<StoragePtr>(&m_children[i]))
        (*s)->m_name = to;
    else
        std::get<StreamDataPtr>(m_children[i])->name = to;
    m_indexValid = false;
    return true;
}

bool Storage::contains(const Storage* node) const
{
    for (const Storage* p = node; p; p = p->m_parent.lock().get()) {
        if (p == this)
            return true;
    }
    return false;
}

Storage::Child Storage::deepCopy(const Child& child, const QString& newName, Storage& newParent) const
{
    if (const auto* d = std::get_if<StreamDataPtr>(&child)) {
        auto copy = std::make_shared<StreamData>();
        copy->name = newName;
        // QByteArray shares its buffer until one side changes, so no bytes are copied yet.
        copy->bytes = (*d)->bytes;
        return copy;
    }
    const Storage& source = *std::get<StoragePtr>(child);
    StoragePtr copy(new Storage(newName));
    copy->m_classId = source.m_classId;
    copy->m_parent = newParent.weak_from_this();
    // Names are already unique in the source, so children are appended without put; the index is
    // left to the first lookup.
    for (const Child& c : source.m_children)
        copy->m_children.append(source.deepCopy(c, childName(c), *copy));
    copy->m_indexValid = false;
    return copy;
}

bool Storage::copyTo(Storage& target) const
{
    // A target equal to or below this storage is refused, because the loop would add to the tree
    // it is reading.
    if (contains(&target))
        return false;
    target.m_classId = m_classId;
    // Elements of the same name in the target are replaced whole, not merged; its others stay.
    for (const Child& c : m_children)
        target.put(deepCopy(c, childName(c), target));
    return true;
}

bool Storage::copyElementTo(const QString& name, Storage& target, const QString& newName) const
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    const QString to = newName.isEmpty() ? childName(m_children[i]) : newName;
    if (!isValidName(to))
        return false;
    if (const auto* s = std::get_if<StoragePtr>(&m_children[i])) {
        // The element is asked, not this storage, so copying A to B within one storage works,
        // while copying A into itself or below it does not.
        if ((*s)->contains(&target))
            return false;
    }
    // The copy is finished before put changes the target, which may be this storage.
    target.put(deepCopy(m_children[i], to, target));
    return true;
}

QList<StorageElement> Storage::elements() const
{
    QList<StorageElement> list;
    list.reserve(m_children.size());
    for (const Child& c : m_children) {
        StorageElement e;
        e.name = childName(c);
        if (const auto* s = std::get_if<StoragePtr>(&c)) {
            e.type = StorageElement::StorageType;
            e.classId = (*s)->m_classId;
        } else {
            e.type = StorageElement::StreamType;
            e.size = std::get<StreamDataPtr>(c)->bytes.size();
        }
        list.append(e);
    }
    return list;
}

QString StorageStream::name() const
{
    return m_data->name;
}

qint64 StorageStream::size() const
{
    return m_data->bytes.size();
}

bool StorageStream::seek(qint64 pos)
{
    if (pos < 0 || pos > kMaxStreamSize)
        return false;
    m_pos = pos;
    return true;
}

QByteArray StorageStream::read(qint64 maxSize)
{
    // Zero or negative at or past the end, where nothing is read. With 10 bytes and position 8,
    // read(5) gives 2 bytes and moves to 10.
    const qint64 available = size() - m_pos;
    if (maxSize <= 0 || available <= 0)
        return QByteArray();
    const qint64 n = qMin(maxSize, available);
    QByteArray out = m_data->bytes.mid(m_pos, n);
    m_pos += n;
    return out;
}

QByteArray StorageStream::readAll()
{
    return read(size() - m_pos);
}

qint64 StorageStream::write(const QByteArray& bytes)
{
    // A write that would pass the limit changes nothing, not even the position.
    const qint64 end = m_pos + bytes.size();
    if (end > kMaxStreamSize)
        return -1;
    QByteArray& b = m_data->bytes;
    // A gap left by seek is filled with zeros: 4 bytes, position 6 and a write of 3 give 9 bytes,
    // with offsets 4 and 5 zero. A write ending earlier keeps the tail.
    if (end > b.size())
        b.resize(end, '\0');
    std::copy(bytes.cbegin(), bytes.cend(), b.begin() + m_pos);
    m_pos = end;
    return bytes.size();
}

bool StorageStream::setSize(qint64 size)
{
    if (size < 0 || size > kMaxStreamSize)
        return false;
    // The position stays, even if it now lies past the end.
    m_data->bytes.resize(size, '\0');
    return true;
}

const QByteArray& StorageStream::data() const
{
    return m_data->bytes;
}

void StorageStream::setData(const QByteArray& bytes)
{
    m_data->bytes = bytes;
    // Only this handle goes back to the start; others on the same data keep their positions.
    m_pos = 0;
}
