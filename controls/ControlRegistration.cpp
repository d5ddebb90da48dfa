/*
 * Enters the built-in kinds in the class registry and the registry store.
 * registerBuiltinControls() registers a factory and writes a record for each class id, aliases
 * included, while installDefaultControls() lists only the first class id of each kind. Both go on
 * after a failed write and report it at the end.
 */
#include "controls/ControlRegistration.h"

#include "controls/BuiltinControl.h"
#include "controls/ControlKinds.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/FontObject.h"
#include "platform/RegistryStore.h"

QString builtinTypeLibraryDescription(const QString& typeName)
{
    return QStringLiteral("Morvane %1 Control Library").arg(typeName);
}

bool registerBuiltinControls()
{
    FontObject::registerClass();
    RegistryStore::Batch batch;
    const QString server = ServerModules::builtinServerPath();
    bool ok = true;
    for (const ControlKind& kind : ControlKinds::all()) {
        ServerModules::addBitmap(server, kind.bitmapId, builtinPaletteImage(kind));
        for (const CLSID& clsid : kind.clsids) {
            // The factory outlives this loop but keeps only a pointer to the kind, which holds
            // because all() returns a static list.
            const ControlKind* k = &kind;
            ClassRegistry::registerFactory(clsid, [k, clsid](const IID& iid, void** out) {
                ComPtr<BuiltinControl> c = BuiltinControl::create(*k, clsid);
                return c->QueryInterface(iid, out);
            });
            ClassRecord r;
            r.clsid = clsid;
            r.name = kind.displayName;
            // Position among the class ids plus one: ComboBox's third id gets Morvane.ComboBox.3.
            r.progId = QStringLiteral("Morvane.%1.%2").arg(kind.typeName).arg(kind.clsids.indexOf(clsid) + 1);
            r.typeLibId = kind.typeLibId;
            r.typeLibDescription = builtinTypeLibraryDescription(kind.typeName);
            r.toolboxBitmap = QStringLiteral("%1,%2").arg(server).arg(kind.bitmapId);
            r.serverPath = server;
            r.control = true;
            quint32 misc = 0;
            // A short-lived control is asked for its status bits, so the record matches what the
            // control itself reports.
            ComPtr<BuiltinControl> probe = BuiltinControl::create(kind, clsid);
            probe->GetMiscStatus(DVASPECT_CONTENT, &misc);
            r.miscStatus = misc;
            // The write stands before && so that an earlier failure does not skip it.
            ok = ClassRegistry::writeClassRecord(r) && ok;
        }
    }
    return ok;
}

bool installDefaultControls()
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Pivra\\Default Controls");
    RegistryStore& reg = RegistryStore::instance();
    if (!reg.subKeys(key).isEmpty())
        return true; // the user's own choice stays
    RegistryStore::Batch batch;
    bool ok = true;
    for (const ControlKind& kind : ControlKinds::all())
        ok = reg.writeString(key + QLatin1Char('\\') + kind.typeName, QStringLiteral("Guid"), kind.clsids.first().toString()) && ok;
    return ok;
}
