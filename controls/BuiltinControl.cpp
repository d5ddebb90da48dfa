/*
 * Implements the COM side of the built-in controls with a single class, whose properties, methods
 * and limits come from the ControlKind it is given. Current values sit in m_values, at the same
 * index as their definitions in m_kind.properties. Writes through Invoke end in putValue, which
 * converts, stores, marks the control dirty and tells the notification sinks. Saving and loading
 * pass through saveState and loadState, whether the host uses a stream or a storage. A host should
 * set the client site before InitNew, so that font defaults can follow the site's ambient font.
 */
#include "controls/BuiltinControl.h"

#include "platform/com/FontObject.h"
#include "platform/storage/KesPropertySet.h"
#include "platform/storage/Storage.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcControls, "morvane.controls", QtWarningMsg)

namespace {
// GetDataHere writes this stream and SetData opens it, so both must use the same name.
const QString ContentsStream = QStringLiteral("Contents");

// The fallback when the site offers no ambient font. The size is in ten-thousandths of a point, so
// 100000 means 10 points.
FontDesc defaultFont()
{
    FontDesc d;
    d.faceName = QStringLiteral("Arial");
    d.size = 100000;
    return d;
}
}

HRESULT PropertyNotifyPoint::GetConnectionInterface(IID* iid)
{
    *iid = IPropertyNotifySink::IID_;
    return S_OK;
}

HRESULT PropertyNotifyPoint::Advise(IUnknown* sink, quint32* cookie)
{
    // The cookie is written on success alone. Cookies count upwards and are not handed out again
    // after Unadvise, so an old cookie cannot remove a newer sink.
    if (!sink || !cookie)
        return E_POINTER;
    ComPtr<IPropertyNotifySink> s = comQuery<IPropertyNotifySink>(sink);
    if (!s)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = m_nextCookie++;
    // The map holds a reference to the sink until Unadvise removes it.
    m_sinks.insert(*cookie, s);
    return S_OK;
}

HRESULT PropertyNotifyPoint::Unadvise(quint32 cookie)
{
    return m_sinks.remove(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
}

// The copied list also keeps its sinks alive during the round. A sink removed by an earlier one is
// therefore still told about this change.
void PropertyNotifyPoint::notifyChanged(DISPID id)
{
    const auto sinks = m_sinks; // a sink may unadvise while being told
    for (const auto& s : sinks)
        s->OnChanged(id);
}

ComPtr<BuiltinControl> BuiltinControl::create(const ControlKind& kind, const CLSID& clsid)
{
    return makeComObject<BuiltinControl>(kind, clsid);
}

BuiltinControl::BuiltinControl(const ControlKind& kind, const CLSID& clsid)
    : m_kind(kind), m_clsid(clsid), m_notify(makeComObject<PropertyNotifyPoint>())
{
    // No site is set yet, so fonts start with the fallback here; InitNew repeats the step once a
    // site may be present.
    setDefaults();
}

// Gives the position shared by m_kind.properties and m_values, or -1 for an id that is not a
// property, such as a method's. Callers must check for -1 before indexing.
int BuiltinControl::indexOf(DISPID id) const
{
    for (int i = 0; i < m_kind.properties.size(); ++i)
        if (m_kind.properties[i].dispid == id)
            return i;
    return -1;
}

// Asks the client site for its font property. The result is empty if the site has no IDispatch,
// rejects the request or returns something other than a font, and setDefaults then keeps its own
// font.
ComPtr<IFont> BuiltinControl::ambientFont() const
{
    ComPtr<IDispatch> ambient = comQuery<IDispatch>(m_site);
    Variant v;
    if (!ambient || FAILED(ambient->Invoke(DISPID_AMBIENT_FONT, DISPATCH_PROPERTYGET, {}, &v)))
        return ComPtr<IFont>();
    return comQuery<IFont>(v.dispatchValue());
}

void BuiltinControl::setDefaults()
{
    // Rebuilds the list with exactly one value per property, in definition order. Each path
    // through the loop must append once, or later indexes would point at the wrong property.
    m_values.clear();
    for (const ControlPropertyDef& p : m_kind.properties) {
        if (p.type == VT_DISPATCH) {
            FontDesc d = defaultFont();
            if (ComPtr<IFont> a = ambientFont())
                d = a->desc();
            // The font is a new object made from the description, so later changes to the ambient
            // font object do not reach this value.
            m_values.append(Variant::fromDispatch(comQuery<IDispatch>(FontObject::create(d)).get()));
            continue;
        }
        // Defaults are written as text and converted to the property's type: "2" for a VT_I4
        // property becomes the number 2. Text that does not convert gives the type's zero value,
        // so the entry still has the right type.
        Variant v;
        if (FAILED(Variant(p.defaultText).changeType(p.type, &v)))
            v = Variant::zeroOf(p.type);
        m_values.append(v);
    }
    // The kind gives its size in pixels, while extents are kept in hundredths of a millimetre.
    m_extent = ScreenMetrics::pixelsToHimetric(m_kind.defaultSize);
}

// Looks the property up by name without regard to case; an unknown name gives an empty Variant,
// not an error.
Variant BuiltinControl::value(const QString& name) const
{
    for (int i = 0; i < m_kind.properties.size(); ++i)
        if (m_kind.properties[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return m_values[i];
    return Variant();
}

void BuiltinControl::changed(DISPID id)
{
    // The flag is set before the sinks run, so the control already counts as modified while they
    // are being told.
    m_dirty = true;
    m_notify->notifyChanged(id);
}

// The one path by which callers change a single value. The index must be valid. A value that
// cannot be converted returns an error before anything is stored or announced, so the old value
// stays.
HRESULT BuiltinControl::putValue(int index, const Variant& v)
{
    const ControlPropertyDef& p = m_kind.properties[index];
    if (p.type == VT_DISPATCH) {
        // A font may arrive as an object or as text such as "Courier New, 9, bold"; both are
        // reduced to a description first.
        FontDesc d;
        if (v.type() == VT_DISPATCH) {
            if (!CFontDispatch::GetFontDesc(v.dispatchValue(), &d))
                return DISP_E_TYPEMISMATCH;
        } else if (!CFontDispatch::textToDesc(v.toText(), &d)) {
            return DISP_E_TYPEMISMATCH;
        }
        // The control keeps a font of its own, so a caller's font object stays the caller's.
        m_values[index] = Variant::fromDispatch(comQuery<IDispatch>(FontObject::create(d)).get());
    } else {
        // The stored value has the property's declared type, which saveState relies on when it
        // picks a getter by that type.
        Variant converted;
        const HRESULT hr = v.changeType(p.type, &converted);
        if (FAILED(hr))
            return hr;
        m_values[index] = converted;
    }
    changed(p.dispid);

    // Values that depend on the one just set follow it.
    auto reset = [this](const char* name, const Variant& to) {
        // Does nothing if the kind lacks the property or it already has the value, so sinks hear
        // of a dependent property when it really changes. The main property, by contrast, is
        // announced even when set to the same value.
        const ControlPropertyDef* q = m_kind.propertyByName(QString::fromLatin1(name));
        if (!q)
            return;
        const int i = indexOf(q->dispid);
        if (m_values[i] != to) {
            m_values[i] = to;
            changed(q->dispid);
        }
    };
    // A newly set picture file starts again at cell 0.
    if (m_kind.typeName == QLatin1String("ImageStrip") && p.name == QLatin1String("FileName"))
        reset("CurrentCell", Variant::fromInt(0));
    // Setting the items drops the selection. With ListIndex at 2, sinks are told of Items first
    // and then of ListIndex, now -1.
    if (p.name == QLatin1String("Items"))
        reset("ListIndex", Variant::fromInt(-1));
    return S_OK;
}

// ---- IOleObject

HRESULT BuiltinControl::SetClientSite(IOleClientSite* site)
{
    // Replaces the reference to the earlier site, and null clears it. Fonts already in m_values
    // stay as they are until setDefaults runs again.
    m_site = ComPtr<IOleClientSite>(site);
    return S_OK;
}

HRESULT BuiltinControl::GetClientSite(IOleClientSite** site)
{
    // The detached pointer carries a reference that the caller must release; without a site the
    // caller receives null.
    if (!site)
        return E_POINTER;
    *site = ComPtr<IOleClientSite>(m_site).detach();
    return S_OK;
}

HRESULT BuiltinControl::Close(quint32)
{
    // The save option is ignored: closing deactivates the control but writes nothing, so the host
    // must save beforehand.
    InPlaceDeactivate();
    return S_OK;
}

HRESULT BuiltinControl::DoVerb(qint32 verb, IOleClientSite*, qint32, WindowHandle, const QRect& position)
{
    switch (verb) {
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_SHOW:
    case OLEIVERB_PRIMARY:
        // The site is consulted on the first activation alone; later verbs on an active control
        // just update position and visibility. A site that refuses leaves the control unchanged,
        // and without an in-place site activation goes ahead.
        if (!m_inPlaceActive) {
            if (ComPtr<IOleInPlaceSite> s = comQuery<IOleInPlaceSite>(m_site)) {
                if (s->CanInPlaceActivate() != S_OK)
                    return E_FAIL;
                s->OnInPlaceActivate();
            }
            m_inPlaceActive = true;
        }
        m_position = position;
        // Plain in-place activation keeps the current visibility, so a hidden control stays
        // hidden; the other verbs in this group show it.
        m_shown = verb != OLEIVERB_INPLACEACTIVATE || m_shown;
        if (verb == OLEIVERB_SHOW || verb == OLEIVERB_PRIMARY)
            m_shown = true;
        return S_OK;
    case OLEIVERB_HIDE:
        // Hiding leaves the control active in place, so a later show does not notify the site
        // again.
        m_shown = false;
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

// Reports the id the control was created with, which may be one of the kind's extra ids. Saved
// state uses the kind's first id instead.
HRESULT BuiltinControl::GetUserClassID(CLSID* clsid)
{
    *clsid = m_clsid;
    return S_OK;
}

HRESULT BuiltinControl::SetExtent(quint32 aspect, const QSize& himetric)
{
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    // Controls that have no presence at run time keep the size of their icon.
    if (m_kind.invisibleAtRunTime || himetric.width() <= 0 || himetric.height() <= 0)
        return E_FAIL;
    // Setting the same size again does not mark the control as modified.
    if (m_extent != himetric) {
        m_extent = himetric;
        m_dirty = true;
    }
    return S_OK;
}

HRESULT BuiltinControl::GetExtent(quint32 aspect, QSize* himetric)
{
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    if (!himetric)
        return E_POINTER;
    *himetric = m_extent;
    return S_OK;
}

HRESULT BuiltinControl::GetMiscStatus(quint32, quint32* status)
{
    if (!status)
        return E_POINTER;
    *status = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_RECOMPOSEONRESIZE
        | (m_kind.invisibleAtRunTime ? quint32(OLEMISC_INVISIBLEATRUNTIME) : 0u);
    return S_OK;
}

// ---- IOleInPlaceObject

HRESULT BuiltinControl::GetWindow(WindowHandle* window)
{
    if (window)
        *window = 0;
    return E_FAIL; // drawn by the host, never a window of its own
}

HRESULT BuiltinControl::InPlaceDeactivate()
{
    // Makes a repeated call harmless. The flags are cleared before the site is told, so a call
    // back into this method from the site returns at once.
    if (!m_inPlaceActive)
        return S_OK;
    m_inPlaceActive = false;
    m_shown = false;
    if (ComPtr<IOleInPlaceSite> s = comQuery<IOleInPlaceSite>(m_site))
        s->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT BuiltinControl::UIDeactivate()
{
    return S_OK;
}

HRESULT BuiltinControl::SetObjectRects(const QRect& position, const QRect&)
{
    m_position = position;
    return S_OK;
}

// ---- IOleControl

HRESULT BuiltinControl::GetControlInfo(ControlInfo* info)
{
    if (!info)
        return E_POINTER;
    *info = ControlInfo();
    return S_OK;
}

// Ambient changes are not followed: the ambient font is read in setDefaults and copied there.
HRESULT BuiltinControl::OnAmbientPropertyChange(DISPID)
{
    return S_OK;
}

// ---- IViewObject2

HRESULT BuiltinControl::Draw(quint32 aspect, qint32, QPainter* painter, const QRect& bounds, const QRect&)
{
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    if (!painter)
        return E_POINTER;
    // With an empty rectangle nothing is painted, and the host is told so by the return code.
    if (bounds.isEmpty())
        return OLE_E_BLANK;
    drawBuiltinControl(*painter, bounds, m_kind, *this);
    return S_OK;
}

// ---- IDispatch

HRESULT BuiltinControl::GetIDsOfNames(const QString& name, DISPID* id)
{
    if (!id)
        return E_POINTER;
    // Properties are searched before methods, so a property wins if both share a name. Events are
    // not found here.
    if (const ControlPropertyDef* p = m_kind.propertyByName(name)) {
        *id = p->dispid;
        return S_OK;
    }
    for (const ControlMemberDef& m : m_kind.methods) {
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) {
            *id = m.dispid;
            return S_OK;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT BuiltinControl::Invoke(DISPID id, quint16 flags, const QList<Variant>& args, Variant* result)
{
    // The id is tried as a property first, and a property id never reaches the method loop. A put
    // is tested before a get, so a call with both flags writes. A get without a result pointer
    // still succeeds.
    const int index = indexOf(id);
    if (index >= 0) {
        if (flags & DISPATCH_PROPERTYPUT) {
            if (args.size() != 1)
                return DISP_E_BADPARAMCOUNT;
            return putValue(index, args.first());
        }
        if (flags & DISPATCH_PROPERTYGET) {
            if (result)
                *result = m_values[index];
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    for (const ControlMemberDef& m : m_kind.methods) {
        if (m.dispid != id)
            continue;
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        // Optional parameters lower the minimum. With three parameters, one of them optional, two
        // or three arguments are accepted.
        if (args.size() > m.params.size() || args.size() < m.params.size() - m.optionalCount)
            return DISP_E_BADPARAMCOUNT;
        // The editor calls methods only to try them; the few that change state do so here.
        const ControlPropertyDef* itemsDef = m_kind.propertyByName(QStringLiteral("Items"));
        const ControlPropertyDef* cellDef = m_kind.propertyByName(QStringLiteral("CurrentCell"));
        // The item list is a single text joined by semicolons: adding "c" to "a;b" gives "a;b;c",
        // and empty parts are dropped. Going through putValue also resets ListIndex and tells the
        // sinks.
        if (itemsDef && (m.name == QLatin1String("AddItem") || m.name == QLatin1String("Clear"))) {
            const int items = indexOf(itemsDef->dispid);
            QStringList list = m_values[items].textValue().split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (m.name == QLatin1String("Clear"))
                list.clear();
            else
                list.append(args.first().toText());
            return putValue(items, Variant(list.join(QLatin1Char(';'))));
        }
        // Has the same effect as setting CurrentCell directly, including conversion and
        // notification.
        if (cellDef && m.name == QLatin1String("ShowCell"))
            return putValue(indexOf(cellDef->dispid), args.first());
        // Other known methods succeed without doing anything once their argument count has been
        // checked, and return an empty result.
        if (result)
            result->clear();
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---- IProvideClassInfo

HRESULT BuiltinControl::GetClassInfo(std::shared_ptr<const ClassDescription>* info)
{
    if (!info)
        return E_POINTER;
    *info = m_kind.description();
    return S_OK;
}

// ---- IPerPropertyBrowsing

HRESULT BuiltinControl::GetDisplayString(DISPID, QString*)
{
    // No display text is supplied, so the host has to form one from the value itself.
    return E_NOTIMPL;
}

HRESULT BuiltinControl::MapPropertyToPage(DISPID, CLSID*)
{
    return E_NOTIMPL; // no property has a page of its own
}

// Fills two parallel lists. The cookie is the named value's own number, so a value Two = 2 has
// cookie 2, which GetPredefinedValue turns back into a value. S_FALSE means the property has no
// named values, and the lists are then left untouched.
HRESULT BuiltinControl::GetPredefinedStrings(DISPID id, QStringList* strings, QList<quint32>* cookies)
{
    const ControlPropertyDef* p = m_kind.property(id);
    if (!p)
        return DISP_E_MEMBERNOTFOUND;
    if (p->predefined.isEmpty())
        return S_FALSE;
    strings->clear();
    cookies->clear();
    for (const auto& v : p->predefined) {
        strings->append(v.first);
        cookies->append(quint32(v.second));
    }
    return S_OK;
}

HRESULT BuiltinControl::GetPredefinedValue(DISPID id, quint32 cookie, Variant* value)
{
    const ControlPropertyDef* p = m_kind.property(id);
    if (!p || !value)
        return E_INVALIDARG;
    for (const auto& v : p->predefined) {
        // The comparison uses the same unsigned form as the cookies, so a negative number also
        // matches: -1 is 4294967295 on both sides.
        if (quint32(v.second) == cookie) {
            *value = p->type == VT_BOOL ? Variant::fromBool(v.second != 0) : Variant::fromInt(v.second, p->type);
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

// ---- persistence

KesPropertySet BuiltinControl::saveState() const
{
    // The section carries the kind's first class id whichever id created the control; loadState
    // accepts the others too.
    KesPropertySet set;
    set.SetClassID(m_kind.clsids.first());
    KesPropertySection* s = set.AddSection(m_kind.clsids.first());
    // No code-page property: texts are UTF-8, the set's default, and the
    // applet data file writes every property outside the bookkeeping ids.
    s->SetInt32(ControlKinds::StoredVersion, qint32(ControlKinds::StateVersion));
    s->SetName(ControlKinds::StoredVersion, QStringLiteral("_Version"));
    s->SetInt32(ControlKinds::StoredExtentX, m_extent.width());
    s->SetName(ControlKinds::StoredExtentX, QStringLiteral("_ExtentX"));
    s->SetInt32(ControlKinds::StoredExtentY, m_extent.height());
    s->SetName(ControlKinds::StoredExtentY, QStringLiteral("_ExtentY"));
    s->SetInt32(ControlKinds::StoredStockProps, 0);
    s->SetName(ControlKinds::StoredStockProps, QStringLiteral("_StockProps"));
    // Each value is written under its stored id together with its property name, and loadState
    // looks for the name first.
    for (int i = 0; i < m_kind.properties.size(); ++i) {
        const ControlPropertyDef& p = m_kind.properties[i];
        const Variant& v = m_values[i];
        switch (p.type) {
        case VT_BOOL:
            s->SetBool(p.storedId, v.boolValue());
            break;
        case VT_I4:
        case VT_UI4:
            // Unsigned values are stored in the same signed 32-bit form: 4294967295 is written as
            // -1, and loadState restores it for VT_UI4.
            s->SetInt32(p.storedId, qint32(v.intValue()));
            break;
        case VT_DISPATCH: {
            ComPtr<IPersistStream> persist = comQuery<IPersistStream>(v.dispatchValue());
            QBuffer buf;
            buf.open(QIODevice::WriteOnly);
            // The continue belongs to the property loop, so a font that cannot be saved gets
            // neither a value nor a name entry. On loading, that property keeps the value it had.
            if (!persist || FAILED(OleSaveToStream(persist.get(), &buf)))
                continue;
            s->SetBlob(p.storedId, buf.data());
            break;
        }
        default:
            s->SetString(p.storedId, v.textValue());
            break;
        }
        s->SetName(p.storedId, p.name);
    }
    return set;
}

bool BuiltinControl::loadState(const KesPropertySet& set)
{
    // Any of the kind's class ids will do, tried in order; failing those, the first section of the
    // set is taken. Without a section the method returns false and changes nothing.
    const KesPropertySection* s = nullptr;
    for (const CLSID& id : m_kind.clsids)
        if ((s = set.GetSection(id)))
            break;
    if (!s && set.GetCount() > 0)
        s = const_cast<KesPropertySet&>(set).GetSection(0);
    if (!s)
        return false;

    // Both sides must be present and lie between 1 and 999999, otherwise the current extent stays.
    // Kinds without a run-time presence ignore the stored size, as SetExtent does for a requested
    // one.
    if (const auto x = s->GetInteger(ControlKinds::StoredExtentX), y = s->GetInteger(ControlKinds::StoredExtentY);
        x && y && *x > 0 && *y > 0 && *x < 1000000 && *y < 1000000 && !m_kind.invisibleAtRunTime)
        m_extent = QSize(int(*x), int(*y));
    for (int i = 0; i < m_kind.properties.size(); ++i) {
        const ControlPropertyDef& p = m_kind.properties[i];
        // A name in the dictionary wins over the id, so that sets written with
        // another numbering still load.
        const KesProperty* stored = nullptr;
        for (const KesProperty& candidate : s->GetProperties()) {
            // A font still kept as an older nested set may stand beside its converted form.
            if (s->GetName(candidate.GetID()).compare(p.name, Qt::CaseInsensitive) == 0
                && (p.type != VT_DISPATCH || candidate.GetType() == PropVt::VT_BLOB)) {
                stored = &candidate;
                break;
            }
        }
        if (!stored)
            stored = s->Get(p.storedId);
        // A property missing from the set keeps its present value, as does one whose stored value
        // cannot be converted below. Loading therefore does not reset the control to its defaults.
        if (!stored)
            continue;
        bool ok = false;
        switch (p.type) {
        case VT_BOOL: {
            const bool b = stored->toBool(&ok);
            if (ok)
                m_values[i] = Variant::fromBool(b);
            break;
        }
        case VT_I4:
        case VT_UI4: {
            const qint64 n = stored->toInteger(&ok);
            // The number is cut to 32 bits and read according to the type: a stored -1 becomes
            // 4294967295 for VT_UI4 and stays -1 for VT_I4.
            if (ok)
                m_values[i] = Variant::fromInt(p.type == VT_UI4 ? qint64(quint32(n)) : qint64(qint32(n)), p.type);
            break;
        }
        case VT_DISPATCH: {
            if (stored->GetType() != PropVt::VT_BLOB)
                break; // an older nested font set is converted by the host before loading
            QBuffer buf;
            buf.setData(stored->toBlob(&ok));
            if (!ok || !buf.open(QIODevice::ReadOnly))
                break;
            ComPtr<IDispatch> font;
            // The stream itself determines which object is created, so the result must also prove
            // to be a font before it replaces the current one.
            if (SUCCEEDED(OleLoadFromStream(&buf, IDispatch::IID_, font.putVoid())) && comQuery<IFont>(font))
                m_values[i] = Variant::fromDispatch(font.get());
            break;
        }
        default: {
            const QByteArray chars = stored->toString8(&ok);
            // The bytes are decoded by the section, which knows the encoding of its texts.
            if (ok)
                m_values[i] = Variant(s->decodeText(chars));
            break;
        }
        }
    }
    // The values now match what was stored. Sinks are not told about loaded values, so a host must
    // read them again itself.
    m_dirty = false;
    return true;
}

HRESULT BuiltinControl::GetClassID(CLSID* clsid)
{
    *clsid = m_clsid;
    return S_OK;
}

HRESULT BuiltinControl::Load(QIODevice* stream)
{
    KesPropertySet set;
    QString error;
    // Reads at most kMaxStreamSize bytes and parses them before any value is touched, so
    // unreadable data leaves the control as it was.
    if (!stream || !set.fromBytes(stream->read(KesPropertySet::kMaxStreamSize), &error)) {
        qCWarning(lcControls) << "control state not read:" << error;
        return STG_E_READFAULT;
    }
    return loadState(set) ? S_OK : STG_E_READFAULT;
}

HRESULT BuiltinControl::Save(QIODevice* stream, bool clearDirty)
{
    const QByteArray bytes = saveState().toBytes();
    // A partial write counts as a failure, and the dirty flag then stays set so the state can be
    // saved again.
    if (!stream || stream->write(bytes) != bytes.size())
        return E_FAIL;
    if (clearDirty)
        m_dirty = false;
    return S_OK;
}

HRESULT BuiltinControl::InitNew()
{
    // Discards current values and size. With the site set by now, fonts can follow its ambient
    // font, which was out of reach in the constructor.
    setDefaults();
    m_dirty = false;
    return S_OK;
}

HRESULT BuiltinControl::EnumFormatEtc(DataDirection, QList<FormatEtc>* formats)
{
    if (!formats)
        return E_POINTER;
    formats->clear();
    FormatEtc f;
    // The property-set format is the one that GetDataHere and SetData accept.
    f.format = persistPropsetFormatName();
    formats->append(f);
    return S_OK;
}

HRESULT BuiltinControl::GetDataHere(const FormatEtc& format, StorageMedium& medium)
{
    // The caller supplies the storage, and the state is written into a stream inside it.
    if (format.format != persistPropsetFormatName() || medium.tymed != TYMED_ISTORAGE || !medium.storage)
        return DV_E_FORMATETC;
    StreamPtr stream = medium.storage->createStream(ContentsStream);
    if (!stream)
        return E_FAIL;
    stream->setData(saveState().toBytes());
    // Handing out the state this way counts as saving, so the control is no longer modified.
    m_dirty = false;
    return S_OK;
}

HRESULT BuiltinControl::SetData(const FormatEtc& format, const StorageMedium& medium, bool)
{
    // The reverse of GetDataHere. The set is read completely before loadState applies it, so a
    // missing or unreadable stream changes nothing.
    if (format.format != persistPropsetFormatName() || medium.tymed != TYMED_ISTORAGE || !medium.storage)
        return DV_E_FORMATETC;
    StreamPtr stream = medium.storage->openStream(ContentsStream);
    if (!stream)
        return STG_E_READFAULT;
    KesPropertySet set;
    if (!set.ReadFromStream(*stream))
        return STG_E_READFAULT;
    return loadState(set) ? S_OK : STG_E_READFAULT;
}

// ---- connection points

HRESULT BuiltinControl::FindConnectionPoint(const IID& iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    // Property notification is the one connection offered; for other interfaces the pointer has
    // already been set to null. On success the caller owns a reference to the point.
    if (iid != IPropertyNotifySink::IID_)
        return CONNECT_E_NOCONNECTION;
    *point = ComPtr<IConnectionPoint>(m_notify.get()).detach();
    return S_OK;
}

// ---- the extra interfaces

HRESULT BuiltinControl::GetHelperKind(DISPID id, int* kind)
{
    if (!kind)
        return E_POINTER;
    // An unknown id is not an error here: it gives kind 0 with S_OK.
    const ControlPropertyDef* p = m_kind.property(id);
    *kind = p ? p->helperKind : 0;
    return S_OK;
}

HRESULT BuiltinControl::GetDefaultPropertyName(QString* name)
{
    *name = m_kind.defaultProperty;
    // S_FALSE with an empty name tells the caller that the kind has no default property.
    return name->isEmpty() ? S_FALSE : S_OK;
}

HRESULT BuiltinControl::GetExtraEvents(QString* names)
{
    names->clear();
    // The kind names a property whose current text holds the extra event names, so the answer can
    // change whenever that property is set.
    if (m_kind.extraEventsProperty.isEmpty())
        return S_FALSE;
    *names = value(m_kind.extraEventsProperty).textValue();
    return S_OK;
}

HRESULT BuiltinControl::GetOpenFileRecord(const QString& currentText, OpenFileRecord* record)
{
    // A kind without a file filter has no file to open, so the record is left untouched.
    if (m_kind.fileFilter.isEmpty() || !record)
        return E_NOTIMPL;
    *record = OpenFileRecord();
    record->filter = m_kind.fileFilter;
    // Text the user has already entered takes precedence over the stored FileName, which serves as
    // the starting point when that text is empty.
    record->fileName = currentText.isEmpty() ? value(QStringLiteral("FileName")).textValue() : currentText;
    record->imageStrip = m_kind.typeName == QLatin1String("ImageStrip");
    return S_OK;
}

HRESULT BuiltinControl::GetFileFilter(QString* filter)
{
    if (m_kind.fileFilter.isEmpty())
        return E_NOTIMPL;
    *filter = m_kind.fileFilter;
    return S_OK;
}

HRESULT BuiltinControl::GetContentSubfolder(const QString&, QString* subfolder)
{
    *subfolder = m_kind.contentSubfolder;
    // An empty subfolder is reported as S_FALSE, so a caller can tell it from a real one by the
    // return code.
    return subfolder->isEmpty() ? S_FALSE : S_OK;
}
