/*
 * Keeps the project's list of control classes and fills it from a saved property set, from the
 * default controls in the registry or from the user's choice in the palette dialog. All three
 * routes take their class data from ReadClassFromRegistry, warn about classes whose server file is
 * missing, and load the servers of in-process classes. Type information comes later, when
 * LoadClassTypeInfo is called for an item; the property, method and event getters then hand out
 * lists from the same class record. The dialog and the project's manager are reached through
 * callables that must be installed beforehand.
 */
#include "container/KesObjectManager.h"

#include "container/KesControlItem.h"
#include "container/KesCustomizePaletteDlg.h"
#include "container/KesOleRegObject.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "platform/storage/KesPropertySet.h"
#include "platform/storage/Storage.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

// Marks both the saved set and its one section; loading finds the section by this id.
const Guid KesObjectManager::ControlListFormatId = Guid::fromString(QStringLiteral("{A49A7280-9120-11CF-B496-00AA005C6344}"));
const QString KesObjectManager::DefaultControlsKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Pivra\\Default Controls");

namespace {

// These numbers are written to storage as property ids, so changing one would make saved projects
// lose that value.
enum ListIds : quint32 { IdShowInsertables = 256, IdShowControls = 257, IdShowSelItems = 258, IdGuidArray = 259, IdUseCountArray = 260 };

// A static inside a function is created on first use, so a provider can be installed whatever the
// order in which global objects are initialised.
std::function<KesObjectManager*()>& projectProvider()
{
    static std::function<KesObjectManager*()> p;
    return p;
}

KesObjectManager::DialogRunner& dialogRunner()
{
    static KesObjectManager::DialogRunner r;
    return r;
}

// The wait cursor while lists are built, when there is a screen to show it on.
struct WaitCursor {
    // Qt stacks override cursors, so each set needs exactly one restore; pairing them in
    // constructor and destructor keeps this true on early returns.
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

// Adds the text only when the table lacks it, so an entry already there wins and repeated calls
// change nothing.
void ContainerStrings::ensureLoaded()
{
    if (!StringTable::contains(ControlCannotBeInstalled))
        StringTable::add(ControlCannotBeInstalled, QStringLiteral("Project contains a control that can not be installed."));
}

// The provider is asked at each call and its answer is not kept. Null means that no provider is
// installed or that it has no manager to give.
KesObjectManager* GetProjectObjectManager()
{
    return projectProvider() ? projectProvider()() : nullptr;
}

void SetProjectObjectManagerProvider(std::function<KesObjectManager*()> provider)
{
    projectProvider() = std::move(provider);
}

void KesObjectManager::SetDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

KesObjectManager::KesObjectManager() = default;

// Fills r from the class key and tells whether the class can be used. The refusals up to the
// server check leave r untouched, but a control without a library description is refused after its
// fields were written. The root is opened on demand and left open, so one reg can serve many
// classes in a row.
bool KesObjectManager::ReadClassFromRegistry(const QString& keyName, KesOleRegObject& reg, KesControlClass* r)
{
    if (!reg.IsRootOpen() && reg.OpenRoot() != 0)
        return false;
    if (reg.OpenClass(keyName) != 0)
        return false;
    // Closes the class key on each return below, which leaves reg ready for the next key.
    struct CloseAtEnd {
        KesOleRegObject& reg;
        ~CloseAtEnd() { reg.CloseClass(); }
    } closer{reg};

    if (reg.HasSubKey(QStringLiteral("Ole1Class")))
        return false;
    const bool isControl = reg.HasSubKey(QStringLiteral("Control"));
    const bool isInsertable = reg.HasSubKey(QStringLiteral("Insertable"));
    if (!isControl && !isInsertable)
        return false;
    QString server;
    bool inProcess = false;
    // An in-process server wins when both kinds are registered; a class with neither is refused.
    if (reg.HasSubKey(QStringLiteral("InprocServer32"))) {
        inProcess = true;
        reg.ReadDefault(QStringLiteral("InprocServer32"), &server);
    } else if (reg.HasSubKey(QStringLiteral("LocalServer32"))) {
        reg.ReadDefault(QStringLiteral("LocalServer32"), &server);
    } else {
        return false;
    }
    r->m_isInsertable = isInsertable;
    r->m_isControl = isControl;
    r->m_strClsid = keyName;
    r->m_strServerPath = server;
    r->m_inProcess = inProcess;

    reg.ReadDefault(QString(), &r->m_strName);
    reg.ReadDefault(QStringLiteral("Version"), &r->m_strVersion);
    if (reg.HasSubKey(QStringLiteral("ToolboxBitmap32")))
        reg.ReadDefault(QStringLiteral("ToolboxBitmap32"), &r->m_strToolboxBitmapSource);
    else
        reg.ReadDefault(QStringLiteral("DefaultIcon"), &r->m_strToolboxBitmapSource);
    reg.ReadDefault(QStringLiteral("TypeLib"), &r->m_strTypeLibId);
    // The class version also selects the library version: with the id {X} and version 1.0, the key
    // read is TypeLib\{X}\1.0.
    if (!r->m_strTypeLibId.isEmpty() && !r->m_strVersion.isEmpty())
        KesOleRegObject::ReadRootDefault(QStringLiteral("TypeLib\\%1\\%2").arg(r->m_strTypeLibId, r->m_strVersion),
                                         &r->m_strTypeLibDescription);

    // The palette shows a control under this description, so without it the row would have no
    // text.
    if (r->m_isControl && r->m_strTypeLibDescription.isEmpty())
        return false;
    reg.ReadDefault(QStringLiteral("ProgID"), &r->m_strProgId);
    r->m_strShortName = ShortNameFromProgID(r->m_strProgId);
    if (!r->m_strClsid.isEmpty()) {
        bool ok = false;
        const CLSID clsid = Guid::fromString(r->m_strClsid, &ok);
        quint32 misc = 0;
        // An id that does not parse, or a class without a registered status, leaves m_miscStatus
        // as it was.
        if (ok && ClassRegistry::OleRegGetMiscStatus(clsid, 1, &misc))
            r->m_miscStatus = misc;
    }
    return true;
}

void KesObjectManager::EnumerateRegisteredClasses(KesControlClassList& list)
{
    list.RemoveAll();
    KesOleRegObject reg;
    if (reg.OpenRoot() != 0)
        return;
    for (int i = 0;; ++i) {
        QString name;
        const long err = reg.EnumClass(i, &name);
        // A key name too long for the buffer is passed over and does not end the walk; any other
        // error does.
        if (err == KesOleRegObject::ERROR_MORE_DATA)
            continue;
        if (err != 0)
            break;
        auto record = std::make_unique<KesControlClass>();
        if (ReadClassFromRegistry(name, reg, record.get()))
            list.Append(std::move(record));
    }
}

// Only the switches, class ids and use counts are stored. Everything else is read again from the
// registry on load, so a project shows its classes as they are registered on the present machine.
// If the stream or section is missing, the switches keep their values.
void KesObjectManager::SerializeControlList(Storage* storage, bool load)
{
    if (load) {
        KesPropertySet set;
        StreamPtr stream = storage ? storage->openStream(QStringLiteral("Contents")) : nullptr;
        const KesPropertySection* s = nullptr;
        if (stream && set.ReadFromStream(*stream))
            s = set.GetSection(ControlListFormatId);
        if (s) {
            // A missing flag reads as false. The value is cut to 16 bits before the test, so a
            // stored -1 becomes 65535 and reads as true.
            auto flag = [s](quint32 id) { return quint16(s->GetInteger(id).value_or(0)) != 0; };
            m_showInsertables = flag(IdShowInsertables);
            m_showControls = flag(IdShowControls);
            m_showSelItems = flag(IdShowSelItems);
            QStringList ids;
            QList<quint32> counts;
            s->GetStringVector(IdGuidArray, ids);
            s->GetUInt32Vector(IdUseCountArray, counts);
            for (int i = 0; i < ids.size(); ++i) {
                auto r = std::make_unique<KesControlClass>();
                r->m_strClsid = ids[i];
                // The arrays are matched by index: with three ids and two counts, the third class
                // gets 0.
                r->m_useCount = i < counts.size() ? counts[i] : 0;
                m_classes.Append(std::move(r));
            }
        }
        // Has to come before the bitmaps and servers are loaded, because it fills in their paths
        // and removes the classes that cannot be used.
        ValidateClasses();
        for (int i = 0; i < m_classes.GetCount(); ++i)
            m_classes.GetAt(i)->LoadToolboxBitmap();
        LoadClassServers();
        return;
    }
    if (!storage)
        return;
    KesPropertySet set;
    set.SetClassID(ControlListFormatId);
    KesPropertySection* s = set.AddSection(ControlListFormatId);
    s->SetCodePage(KesPropertySection::kUtf8CodePage);
    s->SetBool(IdShowInsertables, m_showInsertables);
    s->SetName(IdShowInsertables, QStringLiteral("Show Insertables"));
    s->SetBool(IdShowControls, m_showControls);
    s->SetName(IdShowControls, QStringLiteral("Show Controls"));
    s->SetBool(IdShowSelItems, m_showSelItems);
    s->SetName(IdShowSelItems, QStringLiteral("Show SelItems"));
    QStringList ids;
    QList<quint32> counts;
    // One loop fills both arrays, which gives them the equal length and order that loading relies
    // on.
    for (int i = 0; i < m_classes.GetCount(); ++i) {
        ids.append(m_classes.GetAt(i)->m_strClsid);
        counts.append(m_classes.GetAt(i)->m_useCount);
    }
    s->SetStringVector(IdGuidArray, ids);
    s->SetName(IdGuidArray, QStringLiteral("Guid Array"));
    s->SetUInt32Vector(IdUseCountArray, counts);
    s->SetName(IdUseCountArray, QStringLiteral("Use Count Array"));
    if (StreamPtr stream = storage->createStream(QStringLiteral("Contents")))
        stream->setData(set.toBytes());
}

// Reads each class again from the registry and removes those that fail, with a message for each.
// If the registry root cannot be opened, nothing is checked and the list stays as it is.
void KesObjectManager::ValidateClasses()
{
    KesOleRegObject reg;
    if (reg.OpenRoot() != 0)
        return;
    ContainerStrings::ensureLoaded();
    // The index moves on only when a class stays, since a removal brings the next class to the
    // same index.
    for (int i = 0; i < m_classes.GetCount();) {
        KesControlClass* r = m_classes.GetAt(i);
        if (ReadClassFromRegistry(r->m_strClsid, reg, r)) {
            if (ServerFileExists(r->m_strServerPath)) {
                ++i;
                continue;
            }
            WarnCannotOpen(r->m_strName);
        } else if (r->m_strName.isEmpty()) {
            // A class just loaded from a project has nothing but its id and count, so there is no
            // name to put in the message.
            Messages::box(ContainerStrings::ControlCannotBeInstalled, MB_OK);
        } else {
            WarnCannotOpen(r->m_strName);
        }
        m_classes.RemoveAt(i);
    }
}

// Replaces the list with the classes named by the Guid values below DefaultControlsKey. A class
// that the registry reader refuses is dropped silently, while a missing server file or a bitmap
// that fails to load brings a warning.
void KesObjectManager::LoadDefaultControls()
{
    m_classes.RemoveAll();
    KesOleRegObject reg;
    RegistryStore& store = RegistryStore::instance();
    if (reg.OpenRoot() == 0 && store.keyExists(DefaultControlsKey)) {
        for (const QString& sub : store.subKeys(DefaultControlsKey)) {
            if (sub.size() >= KesOleRegObject::BufferSize)
                continue;
            bool ok = false;
            const QString guid = store.readString(DefaultControlsKey + QLatin1Char('\\') + sub, QStringLiteral("Guid"), &ok);
            if (!ok || guid.toUtf8().size() >= KesOleRegObject::BufferSize)
                continue;
            auto record = std::make_unique<KesControlClass>();
            if (!ReadClassFromRegistry(guid, reg, record.get()))
                continue;
            // The record is moved only when both tests pass, so the warning can still read its
            // path.
            if (ServerFileExists(record->m_strServerPath) && record->LoadToolboxBitmap())
                m_classes.Append(std::move(record));
            else
                WarnCannotOpen(record->m_strServerPath);
        }
    }
    LoadClassServers();
}

// Skips servers that run out of process and those already loaded, so it can be called again after
// the list grows. A failed load warns but keeps the class, and the result is true in either case.
bool KesObjectManager::LoadClassServers()
{
    for (int i = 0; i < m_classes.GetCount(); ++i) {
        KesControlClass* r = m_classes.GetAt(i);
        if (r->m_inProcess && !r->m_serverModule && !r->LoadServer())
            WarnCannotOpen(r->m_strServerPath);
    }
    return true;
}

// The dialog works on temp, a fresh list of the registered classes, so cancelling leaves m_classes
// and the switches unchanged. After IDOK the two lists are brought together: cleared classes are
// removed first, then newly checked ones are added.
int KesObjectManager::ChooseControls()
{
    KesControlClassList temp;
    {
        // The inner scope takes the wait cursor away before the dialog opens.
        WaitCursor wait;
        EnumerateRegisteredClasses(temp);
        for (int i = 0; i < temp.GetCount(); ++i)
            if (m_classes.GetIndexOf(temp.GetAt(i)->m_strClsid) >= 0)
                temp.GetAt(i)->m_selected = true;
    }
    KesCustomizePaletteDlg dlg(temp, m_showInsertables, m_showControls, m_showSelItems);
    const int result = dialogRunner() ? dialogRunner()(dlg) : int(IDCANCEL);
    if (result != IDOK)
        return result;

    WaitCursor wait;
    m_showInsertables = dlg.m_showInsertables;
    m_showControls = dlg.m_showControls;
    m_showSelItems = dlg.m_showSelItems;
    for (int i = 0; i < m_classes.GetCount();) {
        const int t = temp.GetIndexOf(m_classes.GetAt(i)->m_strClsid);
        // A class that temp does not contain is kept, because the dialog had no row in which the
        // user could clear it.
        if (t >= 0 && !temp.GetAt(t)->m_selected)
            m_classes.RemoveAt(i);
        else
            ++i;
    }
    for (int t = 0; t < temp.GetCount(); ++t) {
        KesControlClass* chosen = temp.GetAt(t);
        // A class already in the list keeps its record, and with it its use count.
        if (!chosen->m_selected || m_classes.GetIndexOf(chosen->m_strClsid) >= 0)
            continue;
        if (!ServerFileExists(chosen->m_strServerPath)) {
            WarnCannotOpen(chosen->m_strServerPath);
            continue;
        }
        auto copy = std::make_unique<KesControlClass>();
        // temp ends with this function, so the list needs a copy of its own. The selection mark
        // matters only to the dialog and is cleared below.
        copy->CopyFrom(*chosen);
        if (!copy->LoadToolboxBitmap()) {
            WarnCannotOpen(chosen->m_strServerPath);
            continue;
        }
        copy->m_selected = false;
        // Taken before the move, which leaves copy empty; the list owns the record from then on.
        KesControlClass* added = copy.get();
        m_classes.Append(std::move(copy));
        if (added->m_inProcess && !added->m_serverModule && !added->LoadServer())
            WarnCannotOpen(added->m_strServerPath);
    }
    return result;
}

KesControlClass* KesObjectManager::FindClass(const QString& clsidText) const
{
    return m_classes.GetAt(m_classes.GetIndexOf(clsidText));
}

// The registered text is first reduced to a file by ServerFileOf. An empty result or a folder
// counts as missing.
bool KesObjectManager::ServerFileExists(const QString& path)
{
    const QString file = ServerFileOf(path);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

void KesObjectManager::WarnCannotOpen(const QString& text)
{
    // The message keeps to 127 characters; a longer argument is cut.
    const QString pattern = QStringLiteral("Cound not open %1");
    // The fixed words and spaces take 15 characters, which leaves 112 for the argument.
    const QString message = pattern.arg(text).left(127);
    Messages::boxText(message, MB_OK | MB_ICONEXCLAMATION);
}

// Needs an item whose class is already in the list; otherwise nothing is read and the result is
// false.
bool KesObjectManager::LoadClassTypeInfo(KesControlItem* item)
{
    if (!item)
        return false;
    KesControlClass* r = FindClass(item->GetClsidText());
    if (!r)
        return false;
    ComPtr<IUnknown> control = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(item->QueryControlInterface(IUnknown::IID_)));
    const bool read = r->LoadTypeInfo(control.get(), item->GetClsidText());
    if (read) {
        // Stays 0 when the control has no IOleObject or the query fails, so a control counts as
        // visible at run time unless it reports otherwise.
        quint32 status = 0;
        if (ComPtr<IOleObject> ole = comQuery<IOleObject>(control))
            if (FAILED(ole->GetMiscStatus(DVASPECT_CONTENT, &status)))
                status = 0;
        r->m_visibleAtRunTime = !(status & OLEMISC_INVISIBLEATRUNTIME);
    }
    return read;
}

// The pointer handed out leads into the class record, so it holds only while that class stays in
// the list. When the result is false, the caller's pointer is left unchanged.
bool KesObjectManager::GetClassProperties(KesControlItem* item, const QList<KesPropertyMember>*& list) const
{
    const KesControlClass* r = item ? FindClass(item->GetClsidText()) : nullptr;
    if (r)
        list = &r->m_properties;
    return r != nullptr;
}

// True says that the class is known, not that LoadClassTypeInfo has already run for it.
bool KesObjectManager::GetClassMethods(KesControlItem* item, const QList<KesFunctionMember>*& list) const
{
    const KesControlClass* r = item ? FindClass(item->GetClsidText()) : nullptr;
    if (r)
        list = &r->m_methods;
    return r != nullptr;
}

// A null item gives the same answer as an unknown class.
bool KesObjectManager::GetClassEvents(KesControlItem* item, const QList<KesFunctionMember>*& list) const
{
    const KesControlClass* r = item ? FindClass(item->GetClsidText()) : nullptr;
    if (r)
        list = &r->m_events;
    return r != nullptr;
}
