/*
 * Keeps a tree of keys and named values in memory and mirrors it in one JSON file that several
 * programs may share. Reads first call refresh, which loads the file again only when it has
 * changed, and then walk the tree. Writes are small functions handed to mutate, which takes the
 * lock, brings the tree up to the file, applies the change and rewrites the whole file. Between
 * beginBatch and endBatch changes touch only memory and are queued; the outermost endBatch replays
 * them and writes once.
 */
#include "platform/RegistryStore.h"

#include "platform/KesSafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QLoggingCategory>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcRegistry, "morvane.registry", QtWarningMsg)

struct RegistryStore::Node {
    QString name;
    // A list rather than a map, so values keep the order in which they were added, in the file as
    // well.
    QList<std::pair<QString, Value>> values;
    std::vector<std::unique_ptr<Node>> children;

    // Names match without regard to case, and the first match wins.
    Node* child(const QString& n) const
    {
        for (const auto& c : children)
            if (c->name.compare(n, Qt::CaseInsensitive) == 0)
                return c.get();
        return nullptr;
    }
    // A new child takes the spelling given here; an existing one keeps the spelling it was created
    // with.
    Node* ensureChild(const QString& n)
    {
        if (Node* c = child(n))
            return c;
        children.push_back(std::make_unique<Node>());
        children.back()->name = n;
        return children.back().get();
    }
    int valueIndex(const QString& n) const
    {
        for (int i = 0; i < values.size(); ++i)
            if (values[i].first.compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

namespace {

using Node = RegistryStore::Node;

QStringList splitKey(const QString& key)
{
    // Empty segments come only from doubled or trailing separators; skip them.
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QJsonObject toJson(const Node& n)
{
    QJsonObject o;
    o[QStringLiteral("name")] = n.name;
    QJsonArray values;
    for (const auto& [name, v] : n.values) {
        QJsonObject jv;
        jv[QStringLiteral("name")] = name;
        switch (v.type) {
        case RegistryStore::Type::String:
            jv[QStringLiteral("type")] = QStringLiteral("string");
            jv[QStringLiteral("data")] = v.text;
            break;
        case RegistryStore::Type::Integer:
            jv[QStringLiteral("type")] = QStringLiteral("integer");
            // JSON numbers are doubles, which hold every 32-bit integer exactly.
            jv[QStringLiteral("data")] = double(v.integer);
            break;
        case RegistryStore::Type::Binary:
            jv[QStringLiteral("type")] = QStringLiteral("binary");
            jv[QStringLiteral("data")] = QString::fromLatin1(v.bytes.toBase64());
            break;
        }
        values.append(jv);
    }
    o[QStringLiteral("values")] = values;
    QJsonArray keys;
    for (const auto& c : n.children)
        keys.append(toJson(*c));
    o[QStringLiteral("keys")] = keys;
    return o;
}

// Tolerates odd input: a missing or wrongly typed field reads as empty or zero, and an unknown
// type is read as text.
void fromJson(const QJsonObject& o, Node& n, int depth)
{
    n.name = o.value(QStringLiteral("name")).toString();
    for (const QJsonValue& jv : o.value(QStringLiteral("values")).toArray()) {
        const QJsonObject vo = jv.toObject();
        RegistryStore::Value v;
        const QString type = vo.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("integer")) {
            v.type = RegistryStore::Type::Integer;
            v.integer = quint32(qint64(vo.value(QStringLiteral("data")).toDouble()));
        } else if (type == QLatin1String("binary")) {
            v.type = RegistryStore::Type::Binary;
            v.bytes = QByteArray::fromBase64(vo.value(QStringLiteral("data")).toString().toLatin1());
        } else {
            v.text = vo.value(QStringLiteral("data")).toString();
        }
        n.values.append({vo.value(QStringLiteral("name")).toString(), v});
    }
    // The root has depth 0, so a node at depth 65 still gets its values but none of its children.
    if (depth > 64)
        return; // a damaged file cannot make us recurse without end
    for (const QJsonValue& jk : o.value(QStringLiteral("keys")).toArray()) {
        n.children.push_back(std::make_unique<Node>());
        fromJson(jk.toObject(), *n.children.back(), depth + 1);
    }
}

// Never creates anything. A key without segments yields the root itself, which is why the writing
// methods refuse such keys on their own.
const Node* findNode(const Node& root, const QString& key)
{
    const Node* n = &root;
    for (const QString& part : splitKey(key)) {
        n = n->child(part);
        if (!n)
            return nullptr;
    }
    return n;
}

QString defaultLocation()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/morvane/registry.json");
}

}

RegistryStore::RegistryStore() : m_location(defaultLocation()), m_root(std::make_shared<Node>()) {}

RegistryStore& RegistryStore::instance()
{
    static RegistryStore store;
    return store;
}

void RegistryStore::setLocation(const QString& file)
{
    m_location = file;
    // At -1 reload may not reuse the tree even if the new file's bytes equal the cached ones,
    // which matters because the tree is emptied here.
    m_cachedStamp = -1;
    m_root = std::make_shared<Node>();
}

void RegistryStore::refresh() const
{
    if (m_batchDepth > 0)
        return; // the tree in memory is ahead of the file until the batch ends
    reload();
}

void RegistryStore::reload() const
{
    // Every write replaces the file by a rename, so a new inode tells of
    // another program's write even within one tick of the clock.
    struct stat st = {};
    // The stamp is taken before the file is read. If another program replaces the file in between,
    // the stored stamp is the older one and the next call reads again.
    const bool exists = ::stat(QFile::encodeName(m_location).constData(), &st) == 0;
    const QByteArray stamp = exists ? QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size))
            + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec))
                                    : QByteArray("none");
    // m_cachedStamp has three states. At 1 the tree belongs to the stamped file; at 0 it matches
    // m_cachedJson, but the file must be read to compare; at -1 it must be built anew.
    if (m_cachedStamp == 1 && stamp == m_fileStamp)
        return;
    QByteArray json;
    QFile f(m_location);
    if (f.open(QIODevice::ReadOnly))
        json = f.readAll();
    m_fileStamp = stamp;
    // Same bytes, so the tree is kept without parsing. This is the usual path for the first read
    // after our own write, which leaves the state at 0.
    if (json == m_cachedJson && m_cachedStamp >= 0) {
        m_cachedStamp = 1;
        return;
    }
    // A missing, unreadable or damaged file ends up as an empty tree.
    auto root = std::make_shared<Node>();
    if (!json.isEmpty()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
        if (doc.isObject())
            fromJson(doc.object(), *root, 0);
        else
            qCWarning(lcRegistry) << "settings file" << m_location << "is damaged and is ignored:" << err.errorString();
    }
    m_root = root;
    m_cachedJson = json;
    m_cachedStamp = 1;
}

namespace {
// Read, change and write happen under one lock, so two programs changing the
// store at the same moment cannot write over each other's change.
class StoreLock
{
public:
    explicit StoreLock(const QString& location) : m_lock(location + QStringLiteral(".lock"))
    {
        // The lock file lies beside the settings file, so the folder has to exist before locking.
        QDir().mkpath(QFileInfo(location).absolutePath());
        m_lock.setStaleLockTime(10000);
        // Waits at most five seconds, then goes on without the lock rather than losing the change.
        m_locked = m_lock.tryLock(5000);
        if (!m_locked)
            qCWarning(lcRegistry) << "settings file" << location << "stays locked; writing without the lock";
    }
    ~StoreLock()
    {
        if (m_locked)
            m_lock.unlock();
    }

private:
    QLockFile m_lock;
    bool m_locked = false;
};
}

// The change must own all it uses: in a batch a copy is kept and run again after the caller has
// returned, so the lambdas capture by value. Returning false means nothing was changed, and then
// nothing is queued or written.
bool RegistryStore::mutate(const std::function<bool(Node&)>& change)
{
    if (m_batchDepth > 0) {
        // Applied now so the batch reads its own changes, and again at its
        // end onto the file as it is then.
        if (!change(*m_root))
            return false;
        m_pending.push_back(change);
        m_batchDirty = true;
        return true;
    }
    StoreLock lock(m_location);
    // A change always starts from the bytes on disk now, whatever the stamp says.
    m_cachedStamp = std::min<qint64>(m_cachedStamp, 0);
    reload();
    if (!change(*m_root))
        return false;
    return writeFile();
}

// Expects the caller to hold the lock and to have reloaded first, since the whole file is replaced
// by the tree in memory.
bool RegistryStore::writeFile()
{
    const QByteArray json = QJsonDocument(toJson(*m_root)).toJson(QJsonDocument::Indented);
    QDir().mkpath(QFileInfo(m_location).absolutePath());
    KesSafeFile f(m_location);
    if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size() || !f.commit()) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_location, f.errorString());
        qCWarning(lcRegistry).noquote() << m_error;
        // The tree now holds a change the file lacks; the next reload rebuilds it from the file
        // and so drops that change.
        m_cachedStamp = -1;
        return false;
    }
    m_cachedJson = json;
    m_cachedStamp = 0; // the tree is what the file holds; its stamp is taken at the next read
    return true;
}

void RegistryStore::beginBatch()
{
    // Only the outermost batch loads the file and clears the queue; inner ones just count.
    if (m_batchDepth == 0) {
        m_cachedStamp = std::min<qint64>(m_cachedStamp, 0);
        reload();
        m_batchDirty = false;
        m_pending.clear();
    }
    ++m_batchDepth;
}

bool RegistryStore::endBatch()
{
    // An inner or unmatched end returns true without writing, so only the outermost call reports
    // whether the changes were saved.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return true;
    const bool dirty = m_batchDirty;
    m_batchDirty = false;
    const auto pending = std::move(m_pending);
    m_pending.clear();
    if (!dirty)
        return true;
    // What other programs wrote while the batch ran is kept: the batch's
    // changes are replayed onto the file as it is now.
    StoreLock lock(m_location);
    m_cachedStamp = std::min<qint64>(m_cachedStamp, 0);
    // If the file is unchanged since the batch began, this keeps the tree that already carries the
    // changes, and the replay runs them a second time. A change must therefore end in the same
    // state when repeated: setting a value does, and a delete that finds nothing returns false,
    // which the replay ignores.
    reload();
    for (const auto& change : pending)
        change(*m_root);
    return writeFile();
}

bool RegistryStore::keyExists(const QString& key) const
{
    refresh();
    return findNode(*m_root, key) != nullptr;
}

bool RegistryStore::createKey(const QString& key)
{
    if (splitKey(key).isEmpty())
        return false;
    // Creates the missing parents as well, and succeeds when the key is already there.
    return mutate([key](Node& root) {
        Node* n = &root;
        for (const QString& part : splitKey(key))
            n = n->ensureChild(part);
        return true;
    });
}

bool RegistryStore::deleteKey(const QString& key)
{
    QStringList parts = splitKey(key);
    // A top-level key cannot be deleted: `A` is refused, while `A\B` removes B. Checking existence
    // first spares the lock for a key that is not there.
    if (parts.size() < 2 || !keyExists(key))
        return false;
    const QString last = parts.takeLast();
    return mutate([parts, last](Node& root) {
        // Looked up again inside the change, because the tree may have been replaced since the
        // check above.
        Node* parent = const_cast<Node*>(findNode(root, parts.join(QLatin1Char('\\'))));
        if (!parent)
            return false;
        for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
            if ((*it)->name.compare(last, Qt::CaseInsensitive) == 0) {
                // Frees the whole subtree and invalidates the iterator, so the loop must end here.
                parent->children.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool RegistryStore::deleteValue(const QString& key, const QString& name)
{
    if (!value(key, name))
        return false;
    return mutate([key, name](Node& root) {
        Node* n = const_cast<Node*>(findNode(root, key));
        // The index is found anew on the tree being changed; one from the earlier check could be
        // out of date.
        const int i = n ? n->valueIndex(name) : -1;
        if (i < 0)
            return false;
        n->values.removeAt(i);
        return true;
    });
}

QStringList RegistryStore::subKeys(const QString& key) const
{
    refresh();
    QStringList out;
    // An unknown key gives an empty list, just like a key without children.
    if (const Node* n = findNode(*m_root, key))
        for (const auto& c : n->children)
            out.append(c->name);
    return out;
}

QStringList RegistryStore::valueNames(const QString& key) const
{
    refresh();
    QStringList out;
    if (const Node* n = findNode(*m_root, key))
        for (const auto& v : n->values)
            out.append(v.first);
    return out;
}

std::optional<RegistryStore::Value> RegistryStore::value(const QString& key, const QString& name) const
{
    refresh();
    const Node* n = findNode(*m_root, key);
    if (!n)
        return std::nullopt;
    const int i = n->valueIndex(name);
    if (i < 0)
        return std::nullopt;
    // Returned as a copy, so it stays valid when a later reload replaces the tree.
    return n->values[i].second;
}

QString RegistryStore::readString(const QString& key, const QString& name, bool* ok) const
{
    const auto v = value(key, name);
    // No conversion between types: an integer read as a string counts as not found.
    const bool good = v && v->type == Type::String;
    if (ok)
        *ok = good;
    return good ? v->text : QString();
}

quint32 RegistryStore::readInteger(const QString& key, const QString& name, bool* ok) const
{
    const auto v = value(key, name);
    const bool good = v && v->type == Type::Integer;
    if (ok)
        *ok = good;
    // Without `ok` a caller cannot tell a stored 0 from a missing value.
    return good ? v->integer : 0;
}

QByteArray RegistryStore::readBinary(const QString& key, const QString& name, bool* ok) const
{
    const auto v = value(key, name);
    const bool good = v && v->type == Type::Binary;
    if (ok)
        *ok = good;
    return good ? v->bytes : QByteArray();
}

bool RegistryStore::writeValue(const QString& key, const QString& name, const Value& v)
{
    if (splitKey(key).isEmpty())
        return false;
    return mutate([key, name, v](Node& root) {
        Node* n = &root;
        for (const QString& part : splitKey(key))
            n = n->ensureChild(part);
        const int i = n->valueIndex(name);
        // Overwriting may change the type too, but the name keeps its first spelling.
        if (i >= 0)
            n->values[i].second = v;
        else
            n->values.append({name, v});
        return true;
    });
}

bool RegistryStore::writeString(const QString& key, const QString& name, const QString& text)
{
    Value v;
    v.text = text;
    return writeValue(key, name, v);
}

bool RegistryStore::writeInteger(const QString& key, const QString& name, quint32 integer)
{
    Value v;
    v.type = Type::Integer;
    v.integer = integer;
    return writeValue(key, name, v);
}

// The bytes stay raw in memory; toJson makes them Base64, as JSON has no binary type.
bool RegistryStore::writeBinary(const QString& key, const QString& name, const QByteArray& bytes)
{
    Value v;
    v.type = Type::Binary;
    v.bytes = bytes;
    return writeValue(key, name, v);
}
