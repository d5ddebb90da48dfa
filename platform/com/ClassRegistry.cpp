/*
 * Creates objects through factories held in memory, and separately writes and reads class records
 * in RegistryStore. The two are independent: creation looks only at the factories, while status
 * and ProgID look-ups read only the store. CoCreateInstance goes through CoGetClassObject, which
 * wraps the factory in a class object. The second half keeps use counts and images for server
 * files in a map keyed by absolute path; attaching an image neither counts as a load nor needs the
 * file to exist.
 */
#include "platform/com/ClassRegistry.h"

#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMap>

const QString ClassRegistry::ClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT");
const QString ClassRegistry::ClsidRoot = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID");

namespace {

// Built on the first call, so factories can be registered even from static initialisers in other
// files.
QHash<Guid, ClassRegistry::Factory>& factories()
{
    static QHash<Guid, ClassRegistry::Factory> f;
    return f;
}

// The class object handed out for a registered factory.
class FactoryObject : public ComObject<IClassFactory>
{
public:
    explicit FactoryObject(ClassRegistry::Factory f) : m_factory(std::move(f)) {}
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Checked after *out is cleared, so a caller asking for aggregation gets a null pointer
        // along with the error.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return m_factory(iid, out);
    }

private:
    ClassRegistry::Factory m_factory;
};

// Writes the key's default value, the one with the empty name, only if it differs. Testing ok as
// well tells a missing value from a stored empty text, so an empty text is still written the first
// time.
bool writeDefault(const QString& key, const QString& text)
{
    RegistryStore& reg = RegistryStore::instance();
    bool ok = false;
    if (reg.readString(key, QString(), &ok) == text && ok)
        return true;
    return reg.writeString(key, QString(), text);
}

bool ensureKey(const QString& key)
{
    RegistryStore& reg = RegistryStore::instance();
    return reg.keyExists(key) || reg.createKey(key);
}

} // namespace

void ClassRegistry::registerFactory(const CLSID& clsid, Factory factory)
{
    factories().insert(clsid, std::move(factory));
}

void ClassRegistry::unregisterFactory(const CLSID& clsid)
{
    factories().remove(clsid);
}

bool ClassRegistry::hasFactory(const CLSID& clsid)
{
    return factories().contains(clsid);
}

HRESULT ClassRegistry::CoGetClassObject(const CLSID& clsid, const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const auto it = factories().constFind(clsid);
    if (it == factories().constEnd())
        return REGDB_E_CLASSNOTREG;
    // Each call makes a new class object with its own copy of the factory, so one already handed
    // out keeps working after unregisterFactory.
    ComPtr<FactoryObject> f = makeComObject<FactoryObject>(*it);
    // QueryInterface adds the caller's reference, raising the count from 1 to 2, and f drops its
    // own on return. If iid is refused, that drop deletes the object.
    return f->QueryInterface(iid, out);
}

HRESULT ClassRegistry::CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** out)
{
    ComPtr<IClassFactory> factory;
    const HRESULT hr = CoGetClassObject(clsid, IClassFactory::IID_, factory.putVoid());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, iid, out);
}

QString ClassRegistry::classKey(const CLSID& clsid)
{
    return classKey(clsid.toString());
}

QString ClassRegistry::classKey(const QString& clsidText)
{
    return ClsidRoot + QLatin1Char('\\') + clsidText;
}

bool ClassRegistry::writeClassRecord(const ClassRecord& r)
{
    const QString key = classKey(r.clsid);
    // Below, each write stands to the left of "&& ok", so it runs even after an earlier one
    // failed. Swapping the operands would skip the remaining entries after the first failure.
    bool ok = writeDefault(key, r.name);
    if (r.control)
        ok = ensureKey(key + QStringLiteral("\\Control")) && ok;
    if (r.insertable)
        ok = ensureKey(key + QStringLiteral("\\Insertable")) && ok;
    ok = writeDefault(key + QStringLiteral("\\InprocServer32"), r.serverPath) && ok;
    if (!r.progId.isEmpty()) {
        ok = writeDefault(key + QStringLiteral("\\ProgID"), r.progId) && ok;
        // The way back from ProgID to class id, which CLSIDFromProgID reads.
        ok = writeDefault(ClassesRoot + QLatin1Char('\\') + r.progId + QStringLiteral("\\CLSID"), r.clsid.toString()) && ok;
    }
    if (!r.version.isEmpty())
        ok = writeDefault(key + QStringLiteral("\\Version"), r.version) && ok;
    if (!r.toolboxBitmap.isEmpty())
        ok = writeDefault(key + QStringLiteral("\\ToolboxBitmap32"), r.toolboxBitmap) && ok;
    if (!r.typeLibId.isNull()) {
        ok = writeDefault(key + QStringLiteral("\\TypeLib"), r.typeLibId.toString()) && ok;
        ok = writeDefault(ClassesRoot + QStringLiteral("\\TypeLib\\") + r.typeLibId.toString() + QLatin1Char('\\') + r.version,
                          r.typeLibDescription) && ok;
    }
    // Stored as decimal text, under the key itself and under aspect 1. OleRegGetMiscStatus thus
    // finds aspect 1 directly, while aspect 4 falls back to the key's default value.
    const QString misc = QString::number(r.miscStatus);
    ok = writeDefault(key + QStringLiteral("\\MiscStatus"), misc) && ok;
    ok = writeDefault(key + QStringLiteral("\\MiscStatus\\1"), misc) && ok;
    return ok;
}

void ClassRegistry::removeClassRecord(const CLSID& clsid)
{
    RegistryStore::instance().deleteKey(classKey(clsid));
}

bool ClassRegistry::OleRegGetMiscStatus(const CLSID& clsid, quint32 aspect, quint32* status)
{
    RegistryStore& reg = RegistryStore::instance();
    const QString key = classKey(clsid) + QStringLiteral("\\MiscStatus");
    bool ok = false;
    QString text = reg.readString(key + QLatin1Char('\\') + QString::number(aspect), QString(), &ok);
    // The fallback depends only on whether the subkey's value could be read. A value that is
    // present but not a number makes the call fail below instead of trying the default.
    if (!ok)
        text = reg.readString(key, QString(), &ok);
    if (!ok)
        return false;
    const quint32 v = text.trimmed().toUInt(&ok);
    // A null status is allowed and merely tests for a valid number; on failure *status keeps its
    // old value.
    if (ok && status)
        *status = v;
    return ok;
}

CLSID ClassRegistry::CLSIDFromProgID(const QString& progId)
{
    // An empty ProgID would otherwise leave an empty name in the middle of the key path.
    if (progId.isEmpty())
        return CLSID();
    const QString text = RegistryStore::instance().readString(ClassesRoot + QLatin1Char('\\') + progId + QStringLiteral("\\CLSID"), QString());
    return Guid::fromString(text);
}

namespace {

// Bitmaps are keyed by id, so adding one again replaces it. Icons are a list, which keeps the
// order of adding; of two with one name, iconGroup finds the first.
struct ModuleData {
    int loads = 0;
    QMap<int, QImage> bitmaps;
    QList<std::pair<QString, QImage>> icons;
};

QMap<QString, ModuleData>& modules()
{
    static QMap<QString, ModuleData> m;
    return m;
}

// Relative paths resolve against the current directory at the time of the call, and symbolic links
// are not followed, so a link and its target have separate entries.
QString moduleKey(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool fileExists(const QString& path)
{
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && fi.isFile();
}

} // namespace

ServerModules::Handle ServerModules::load(const QString& path)
{
    if (!fileExists(path))
        return 0;
    auto it = modules().find(moduleKey(path));
    if (it == modules().end())
        it = modules().insert(moduleKey(path), ModuleData());
    ++it->loads;
    // Setting the lowest bit keeps the handle from being 0, which means failure: a hash of 0
    // becomes 1. free recomputes this value from the key, so both expressions must stay the same.
    return Handle(qHash(it.key()) | 1);
}

void ServerModules::free(Handle handle)
{
    if (!handle)
        return;
    for (auto it = modules().begin(); it != modules().end(); ++it) {
        // The loads test keeps the count from going below zero. The entry stays at zero loads, so
        // its images remain for later look-ups.
        if ((qHash(it.key()) | 1) == handle && it->loads > 0) {
            --it->loads;
            return;
        }
    }
}

int ServerModules::loadCount(const QString& path)
{
    // constFind rather than operator[], so that asking about an unknown path does not add an
    // entry.
    const auto it = modules().constFind(moduleKey(path));
    return it == modules().constEnd() ? 0 : it->loads;
}

QString ServerModules::builtinServerPath()
{
    return QCoreApplication::applicationFilePath();
}

void ServerModules::addBitmap(const QString& path, int id, const QImage& image)
{
    // operator[] creates the entry with zero loads when needed, so images can be attached before
    // the first load.
    modules()[moduleKey(path)].bitmaps.insert(id, image);
}

void ServerModules::addIconGroup(const QString& path, const QString& name, const QImage& image16)
{
    modules()[moduleKey(path)].icons.append({name, image16});
}

// Takes no use and gives no handle, so there is nothing to free; resources are then asked for by
// path.
bool ServerModules::openAsData(const QString& path)
{
    return fileExists(path);
}

bool ServerModules::bitmap(const QString& path, int id, QImage* image)
{
    const auto it = modules().constFind(moduleKey(path));
    if (it == modules().constEnd() || !it->bitmaps.contains(id))
        return false;
    // A null image just asks whether the bitmap exists.
    if (image)
        *image = it->bitmaps.value(id);
    return true;
}

QStringList ServerModules::iconGroups(const QString& path)
{
    QStringList out;
    const auto it = modules().constFind(moduleKey(path));
    if (it != modules().constEnd())
        for (const auto& i : it->icons)
            out.append(i.first);
    return out;
}

bool ServerModules::iconGroup(const QString& path, const QString& name, QImage* image16)
{
    const auto it = modules().constFind(moduleKey(path));
    if (it == modules().constEnd())
        return false;
    for (const auto& i : it->icons) {
        // The name must match exactly, including case.
        if (i.first == name) {
            if (image16)
                *image16 = i.second;
            return true;
        }
    }
    return false;
}
