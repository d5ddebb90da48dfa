/*
 * Keeps what the palette knows about a class of page objects: its server handle, its small image
 * and the members read from a live control. LoadServer and LoadToolboxBitmap work from the
 * registry texts in the record, while LoadTypeInfo needs a control and sorts its default
 * interfaces into properties, methods and events. KesControlClassList owns such records, and
 * copying a list builds new records that share neither server load nor image with the old ones.
 */
#include "container/KesControlClass.h"

#include <QPainter>

KesControlClass::~KesControlClass()
{
    if (m_serverModule)
        ServerModules::free(m_serverModule);
}

bool KesControlClass::LoadServer()
{
    // The new load comes before the old handle is freed, so a failed load returns with the
    // previous handle still held.
    const ServerModules::Handle h = ServerModules::load(m_strServerPath);
    if (!h)
        return false;
    // Each load is balanced by one free: the record frees the handle it holds.
    if (m_serverModule)
        ServerModules::free(m_serverModule);
    m_serverModule = h;
    return true;
}

bool KesControlClass::LoadToolboxBitmap()
{
    QString file;
    QString number;
    // The source reads as file, comma, number: "/a/b.ocx,102" gives the file "/a/b.ocx" and the
    // number "102". Without a comma the whole text is the number; with the comma in first place
    // both stay empty.
    const int comma = m_strToolboxBitmapSource.indexOf(QLatin1Char(','));
    if (comma < 0) {
        number = m_strToolboxBitmapSource;
    } else if (comma > 0) {
        file = m_strToolboxBitmapSource.left(comma);
        number = m_strToolboxBitmapSource.mid(comma + 1);
    }
    // When that file cannot be opened, the server's own file takes its place. The number falls
    // back to 0 with it, since the one given belonged to the other file.
    if (!ServerModules::openAsData(file)) {
        file = ServerFileOf(m_strServerPath);
        number = QStringLiteral("0");
        if (!ServerModules::openAsData(file))
            return false;
    }
    // Text that is not a number becomes 0, and the cast keeps the low 16 bits: -1 becomes 65535
    // and 65537 becomes 1. For a control the result is a bitmap id; otherwise it is a position in
    // the list of icon groups.
    const int id = int(quint16(number.trimmed().toInt()));
    if (m_isControl) {
        QImage img;
        if (!ServerModules::bitmap(file, id, &img) || img.isNull())
            return false;
        m_toolboxBitmap = img;
        return true;
    }
    // Insertable objects: the icon group at that position, on the button face, scaled to 16 x 15.
    const QStringList groups = ServerModules::iconGroups(file);
    if (id < 0 || id >= groups.size())
        return false;
    QImage icon;
    if (!ServerModules::iconGroup(file, groups[id], &icon))
        return false;
    if (icon.isNull())
        return true; // the icon itself could not be made: no image, but not a failure
    QImage face(icon.size(), QImage::Format_RGB32);
    face.fill(QColor(192, 192, 192));
    {
        // The inner block ends the painter before face is read for scaling. The grey was filled in
        // first, so it shows wherever the icon is transparent.
        QPainter p(&face);
        p.drawImage(0, 0, icon);
    }
    m_toolboxBitmap = face.scaled(16, 15, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return true;
}

// Takes over the registry data, the image and the server load. The member lists are left out, so a
// new copy has m_hasTypeInfo false and reads them through its own LoadTypeInfo call.
void KesControlClass::CopyFrom(const KesControlClass& o)
{
    m_strClsid = o.m_strClsid;
    m_strName = o.m_strName;
    m_strTypeLibDescription = o.m_strTypeLibDescription;
    m_strTypeLibId = o.m_strTypeLibId;
    m_strServerPath = o.m_strServerPath;
    m_strProgId = o.m_strProgId;
    m_strShortName = o.m_strShortName;
    m_strVersion = o.m_strVersion;
    m_strToolboxBitmapSource = o.m_strToolboxBitmapSource;
    m_miscStatus = o.m_miscStatus;
    m_useCount = o.m_useCount;
    m_isControl = o.m_isControl;
    m_isInsertable = o.m_isInsertable;
    m_selected = o.m_selected;
    m_inProcess = o.m_inProcess;
    // The copy holds a load of its own, so each record frees exactly what it loaded.
    if (m_serverModule)
        ServerModules::free(m_serverModule);
    m_serverModule = o.m_serverModule ? ServerModules::load(o.m_strServerPath) : 0;
    m_toolboxBitmap = o.m_toolboxBitmap.copy();
}

QString ServerFileOf(const QString& serverPath)
{
    // Paths begin with "/" here, so a local server's switches are the words
    // after the first blank that starts one with "-" or "/".
    QString file = serverPath;
    // Each pass cuts at its first match, so the result ends before whichever switch comes first:
    // "/a/srv -x /y" and "/a/srv /y -x" both give "/a/srv".
    for (const QLatin1String sw : {QLatin1String(" -"), QLatin1String(" /")}) {
        const int at = file.indexOf(sw);
        if (at >= 0)
            file = file.left(at);
    }
    while (file.endsWith(QLatin1Char(' ')))
        file.chop(1);
    return file;
}

QString ShortNameFromProgID(const QString& progId)
{
    const int first = progId.indexOf(QLatin1Char('.'));
    if (first < 0)
        return progId;
    const QString rest = progId.mid(first + 1);
    const int second = rest.indexOf(QLatin1Char('.'));
    if (second >= 0)
        return rest.left(second);
    // With a single dot, a rest made of digits is taken as a version and the first part is the
    // name. An empty rest passes the test as well: "A." gives "A".
    bool digitsOnly = true;
    for (QChar c : rest)
        if (!c.isDigit())
            digitsOnly = false;
    return digitsOnly ? progId.left(first) : rest;
}

bool KesControlClass::LoadTypeInfo(IUnknown* control, const QString& clsidText)
{
    const CLSID clsid = Guid::fromString(clsidText);
    // A repeated call for the same class returns false and leaves the lists as they are. The class
    // is noted before anything can fail, so a control without class information is not asked again
    // either.
    if (m_hasTypeInfo && clsid == m_lastClassId)
        return false;
    m_lastClassId = clsid;
    m_hasTypeInfo = true;

    // Class information is required; browsing is optional and only adds predefined values and
    // property pages.
    ComPtr<IProvideClassInfo> provide = comQuery<IProvideClassInfo>(control);
    ComPtr<IPerPropertyBrowsing> browsing = comQuery<IPerPropertyBrowsing>(control);
    if (!provide)
        return false;
    std::shared_ptr<const ClassDescription> coclass;
    if (FAILED(provide->GetClassInfo(&coclass)) || !coclass)
        return false;

    for (const ClassDescription::Implemented& impl : coclass->interfaces) {
        const int flags = impl.flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE | IMPLTYPEFLAG_FRESTRICTED);
        // FDEFAULT is 1 and FSOURCE is 2, so 1 marks the default interface the control implements
        // and 3 the default one it fires events through. FRESTRICTED stays in the mask to shut
        // restricted interfaces out: 1 + 4 = 5 matches neither.
        if ((flags != 1 && flags != 3) || !impl.type)
            continue;
        const bool incoming = flags == 1;
        const InterfaceDescription& type = *impl.type;
        if (incoming) {
            for (int j = 0; j < type.vars.size(); ++j) {
                const VarDescription& var = type.vars[j];
                KesPropertyMember m;
                m.index = j;
                m.dispid = var.memid;
                m.helperKind = (var.memid == -513 || var.memid == -501) ? 2 : var.memid == -512 ? 3 : 0;
                m.type = var.type;
                m.name = var.name;
                if (browsing) {
                    QStringList strings;
                    QList<quint32> cookies;
                    // Compared with S_OK because S_FALSE also counts as success and would mark the
                    // property as offering values.
                    if (browsing->GetPredefinedStrings(var.memid, &strings, &cookies) == S_OK) {
                        m.hasPredefinedValues = true;
                        // Only as many values as there are both strings and cookies.
                        for (int k = 0; k < qMin(strings.size(), cookies.size()); ++k) {
                            KesPredefinedValue v;
                            v.text = strings[k];
                            v.cookie = cookies[k];
                            v.valuesRead = true;
                            browsing->GetPredefinedValue(var.memid, cookies[k], &v.value);
                            m.predefinedValues.append(v);
                        }
                    }
                    CLSID page;
                    if (SUCCEEDED(browsing->MapPropertyToPage(var.memid, &page))) {
                        m.hasPropertyPage = true;
                        m.propertyPage = page;
                    }
                }
                m_properties.append(m);
            }
        }
        QList<KesFunctionMember>& target = incoming ? m_methods : m_events;
        for (int j = 0; j < type.funcs.size(); ++j) {
            const FuncDescription& f = type.funcs[j];
            KesFunctionMember m;
            m.index = j;
            m.dispid = f.memid;
            m.returnType = f.returnType;
            m.parameterCount = qint16(f.params.size());
            m.optionalParameterCount = f.optionalCount;
            m.name = f.name;
            for (const ParamDescription& p : f.params) {
                m.parameterTypes.append(p.type);
                m.parameterNames.append(p.name);
            }
            target.append(m);
        }
    }
    return true;
}

KesControlClass* KesControlClassList::GetAt(int index) const
{
    // The list keeps ownership. Records sit behind unique_ptr, so a returned pointer survives
    // later Append calls and dies with the removal of its record.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_records[size_t(index)].get();
}

void KesControlClassList::Append(std::unique_ptr<KesControlClass> record)
{
    // The record must not be null: GetIndexOf and CopyFrom read through the entries without
    // testing them.
    m_records.push_back(std::move(record));
}

void KesControlClassList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_records.erase(m_records.begin() + index);
}

int KesControlClassList::GetIndexOf(const QString& clsidText) const
{
    // Class ids are compared as plain text, case included, and the first of several equal entries
    // wins.
    for (int i = 0; i < GetCount(); ++i)
        if (m_records[size_t(i)]->m_strClsid == clsidText)
            return i;
    return -1;
}

void KesControlClassList::CopyFrom(const KesControlClassList& other)
{
    // The old records are destroyed here, so pointers obtained from GetAt before this call must
    // not be used after it.
    RemoveAll();
    for (const auto& r : other.m_records) {
        auto copy = std::make_unique<KesControlClass>();
        copy->CopyFrom(*r);
        Append(std::move(copy));
    }
}
