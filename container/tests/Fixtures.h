#pragma once

#include "controls/BuiltinControl.h"
#include "controls/ControlRegistration.h"
#include "platform/com/ClassRegistry.h"
#include "platform/RegistryStore.h"

#include <QFile>

// Registry entries written key by key, so that tests can build catalogues
// the registration code would never write (missing keys, old classes).
struct RegistryFixture {
    QString clsid;
    QString key() const { return ClassRegistry::classKey(clsid); }
    RegistryFixture& def(const QString& sub, const QString& value)
    {
        RegistryStore::instance().writeString(sub.isEmpty() ? key() : key() + QLatin1Char('\\') + sub, QString(), value);
        return *this;
    }
    RegistryFixture& subKey(const QString& sub)
    {
        RegistryStore::instance().createKey(key() + QLatin1Char('\\') + sub);
        return *this;
    }
    static void typeLib(const QString& id, const QString& version, const QString& description)
    {
        RegistryStore::instance().writeString(QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\%1\\%2").arg(id, version), QString(), description);
    }
};

// A file that exists, to stand for a server or resource file.
inline QString existingFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

// A control class made from a kind the test describes, registered under its own class id.
inline void registerFixtureKind(const ControlKind* kind, const QString& description = QStringLiteral("Fixture Library"))
{
    const CLSID clsid = kind->clsids.first();
    ClassRegistry::registerFactory(clsid, [kind, clsid](const IID& iid, void** out) {
        return BuiltinControl::create(*kind, clsid)->QueryInterface(iid, out);
    });
    ClassRecord r;
    r.clsid = clsid;
    r.name = kind->displayName;
    r.progId = kind->progId;
    r.typeLibId = kind->typeLibId;
    r.typeLibDescription = description;
    r.serverPath = ServerModules::builtinServerPath();
    r.toolboxBitmap = QStringLiteral("%1,%2").arg(r.serverPath).arg(kind->bitmapId);
    ServerModules::addBitmap(r.serverPath, kind->bitmapId, builtinPaletteImage(*kind));
    quint32 misc = 0;
    BuiltinControl::create(*kind, clsid)->GetMiscStatus(1, &misc);
    r.miscStatus = misc;
    ClassRegistry::writeClassRecord(r);
}
