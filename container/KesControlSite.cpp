/*
 * Hosts one control: creates it from its class id, gives it this object as client site, sizes and
 * draws it, and answers the calls it makes back. CreateControl has to succeed first; it fills the
 * interface pointers that the other methods test before use. m_position is shared by sizing, verbs
 * and the in-place answers, so a change in one shows in the others. Property changes take a
 * separate path through the nested sink into m_changes. Destroy ends the connections and clears
 * the pointers, so a second call finds nothing left to do.
 */
#include "container/KesControlSite.h"

#include "container/KesContainerDoc.h"
#include "container/KesControlItem.h"
#include "platform/com/ClassRegistry.h"

KesControlSite::~KesControlSite()
{
    Destroy();
}

// The sink goes first, because its connection point is reached through m_control. Deactivation
// comes before the client site is taken away, so the control can still call back into this site
// while it deactivates. The cookie and pointers are cleared once used, which lets the destructor
// run this again after the owner already did.
void KesControlSite::Destroy()
{
    if (m_sinkCookie && m_control) {
        ComPtr<IConnectionPointContainer> cpc = comQuery<IConnectionPointContainer>(m_control);
        ComPtr<IConnectionPoint> point;
        if (cpc && SUCCEEDED(cpc->FindConnectionPoint(IPropertyNotifySink::IID_, point.put())))
            point->Unadvise(m_sinkCookie);
    }
    m_sinkCookie = 0;
    if (m_inPlaceObject) {
        m_inPlaceObject->InPlaceDeactivate();
        m_inPlaceObject.reset();
    }
    if (m_control) {
        // The control holds a reference to this site until it is told to let go;
        // the owner calls Destroy while it still holds its own reference.
        m_control->SetClientSite(nullptr);
        m_control.reset();
    }
    m_viewObject.reset();
    m_changes.clear();
}

// The size in position is only a request; SetExtent replaces it with what the control accepts. A
// control without IViewObject2 is given up at the end with E_NOINTERFACE, since Draw has no other
// way to paint it.
HRESULT KesControlSite::CreateControl(const CLSID& clsid, const QRect& position)
{
    ComPtr<IClassFactory> factory;
    HRESULT hr = ClassRegistry::CoGetClassObject(clsid, IClassFactory::IID_, factory.putVoid());
    if (SUCCEEDED(hr))
        hr = factory->CreateInstance(nullptr, IOleObject::IID_, m_control.putVoid());
    factory.reset();
    if (FAILED(hr)) {
        m_control.reset();
        return hr;
    }
    m_control->GetMiscStatus(DVASPECT_CONTENT, &m_miscStatus);
    hr = m_control->SetClientSite(static_cast<IOleClientSite*>(this));
    if (FAILED(hr)) {
        m_control.reset();
        return hr;
    }
    // IPersistStreamInit is optional, and a control without it goes on as created. When InitNew
    // fails, the client site is taken back before the release, as the control was already given
    // it.
    if (ComPtr<IPersistStreamInit> init = comQuery<IPersistStreamInit>(m_control)) {
        hr = init->InitNew();
        if (FAILED(hr)) {
            m_control->SetClientSite(nullptr);
            m_control.reset();
            return hr;
        }
    }
    m_position = position;
    m_clsid = clsid;

    if (ComPtr<IConnectionPointContainer> cpc = comQuery<IConnectionPointContainer>(m_control)) {
        ComPtr<IConnectionPoint> point;
        quint32 cookie = 0;
        // A control that offers no change notifications is still accepted: the cookie stays 0, and
        // Destroy then skips Unadvise.
        if (SUCCEEDED(cpc->FindConnectionPoint(IPropertyNotifySink::IID_, point.put())) && SUCCEEDED(point->Advise(&m_sink, &cookie)))
            m_sinkCookie = cookie;
    }
    // SetExtent writes the accepted size back through its argument, so it gets a copy and not the
    // constant position.
    QSize size = position.size();
    SetExtent(size);

    m_inPlaceObject = comQuery<IOleInPlaceObject>(m_control);
    if (m_inPlaceObject) {
        KesHostWindow* host = m_container ? m_container->m_hostWindow : nullptr;
        // With a window, the control is activated, hidden and then given its rectangle; the chain
        // stops at the first failure, and the control information is then not read. A failure here
        // does not fail the creation. Without a window handle there is nothing to activate in, so
        // only the information is read.
        if (host && host->handle()) {
            if (SUCCEEDED(DoVerb(OLEIVERB_INPLACEACTIVATE)) && SUCCEEDED(DoVerb(OLEIVERB_HIDE))
                && SUCCEEDED(m_inPlaceObject->SetObjectRects(m_position, m_position)))
                ReadControlInfo();
        } else {
            ReadControlInfo();
        }
    }

    m_viewObject = comQuery<IViewObject2>(m_control);
    if (m_viewObject)
        return S_OK;
    m_inPlaceObject.reset();
    if (m_sinkCookie) {
        ComPtr<IConnectionPoint> point;
        if (ComPtr<IConnectionPointContainer> cpc = comQuery<IConnectionPointContainer>(m_control))
            if (SUCCEEDED(cpc->FindConnectionPoint(IPropertyNotifySink::IID_, point.put())))
                point->Unadvise(m_sinkCookie);
        m_sinkCookie = 0;
    }
    m_control->SetClientSite(nullptr);
    m_control.reset();
    return E_NOINTERFACE;
}

// Without a container or host window the verb is still sent, with a window handle of 0.
HRESULT KesControlSite::DoVerb(qint32 verb)
{
    if (!m_control)
        return E_UNEXPECTED;
    KesHostWindow* host = m_container ? m_container->m_hostWindow : nullptr;
    return m_control->DoVerb(verb, static_cast<IOleClientSite*>(this), 0, host ? host->handle() : 0, m_position);
}

// The extent is read back after it is set, because a control may settle on another size than the
// one requested. Only that read-back size, turned into pixels, reaches size and m_position; on
// failure both stay as they were.
bool KesControlSite::SetExtent(QSize& size)
{
    if (!m_control)
        return false;
    if (FAILED(m_control->SetExtent(DVASPECT_CONTENT, ScreenMetrics::pixelsToHimetric(size))))
        return false;
    QSize himetric;
    if (FAILED(m_control->GetExtent(DVASPECT_CONTENT, &himetric)))
        return false;
    size = ScreenMetrics::himetricToPixels(himetric);
    m_position.setSize(size);
    return true;
}

// Changes the size of rect but not its top-left corner, and leaves m_position alone.
bool KesControlSite::FitRectToExtent(QRect& rect)
{
    QSize himetric;
    if (!m_control || FAILED(m_control->GetExtent(DVASPECT_CONTENT, &himetric)))
        return false;
    rect.setSize(ScreenMetrics::himetricToPixels(himetric));
    return true;
}

// An aspect of -1 selects m_drawAspect. Apart from a missing view object, only OLE_E_BLANK, the
// answer of an object with nothing to draw, gives false.
bool KesControlSite::Draw(QPainter* painter, const QRect& bounds, int aspect)
{
    if (!m_viewObject)
        return false;
    const quint32 a = aspect == -1 ? m_drawAspect : quint32(aspect);
    return m_viewObject->Draw(a, -1, painter, bounds, bounds) != OLE_E_BLANK;
}

// The reset comes first so that a control without IOleControl ends up with empty information and
// not with values from an earlier read.
void KesControlSite::ReadControlInfo()
{
    m_controlInfo = ControlInfo();
    if (ComPtr<IOleControl> c = comQuery<IOleControl>(m_control))
        c->GetControlInfo(&m_controlInfo);
}

HRESULT KesControlSite::GetContainer(IOleContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = nullptr;
    if (!m_container)
        return E_NOINTERFACE;
    return m_container->QueryInterface(IOleContainer::IID_, reinterpret_cast<void**>(container));
}

HRESULT KesControlSite::GetWindow(WindowHandle* window)
{
    if (!window)
        return E_POINTER;
    KesHostWindow* host = m_container ? m_container->m_hostWindow : nullptr;
    *window = host ? host->handle() : 0;
    return host ? S_OK : E_FAIL;
}

// Only frame is required; the other outputs are filled when the caller passes them. The container
// itself serves as the frame, and the reference obtained by QueryInterface belongs to the caller.
// Without a host window the clip rectangle is empty.
HRESULT KesControlSite::GetWindowContext(IOleInPlaceFrame** frame, void** document, QRect* position, QRect* clip, FrameInfo* info)
{
    if (document)
        *document = nullptr;
    if (!frame)
        return E_POINTER;
    *frame = nullptr;
    if (!m_container || FAILED(m_container->QueryInterface(IOleInPlaceFrame::IID_, reinterpret_cast<void**>(frame))))
        return E_FAIL;
    KesHostWindow* host = m_container->m_hostWindow;
    if (position)
        *position = m_position;
    if (clip)
        *clip = host ? host->clientRect() : QRect();
    if (info) {
        info->mdiApp = false;
        info->frame = host ? host->handle() : 0;
        info->accelerators = 0;
        info->acceleratorCount = 0;
    }
    return S_OK;
}

HRESULT KesControlSite::DeactivateAndUndo()
{
    if (m_inPlaceObject)
        m_inPlaceObject->UIDeactivate();
    return S_OK;
}

// The item is told first, while m_position still holds the old rectangle.
HRESULT KesControlSite::OnPosRectChange(const QRect& position)
{
    if (m_item)
        m_item->OnPosRectChange(position);
    m_position = position;
    return S_OK;
}

HRESULT KesControlSite::OnControlInfoChanged()
{
    ReadControlInfo();
    return S_OK;
}

HRESULT KesControlSite::TransformCoords(QPoint* himetric, QPointF* container, quint32 flags)
{
    if (!himetric || !container)
        return E_POINTER;
    // The screen in HIMETRIC mapping: the y axis points up in HIMETRIC and down in pixels.
    const double dpiX = ScreenMetrics::logicalDpiX();
    const double dpiY = ScreenMetrics::logicalDpiY();
    auto toDevice = [&](QPoint p) { return QPoint(qRound(p.x() * dpiX / 2540.0), qRound(-p.y() * dpiY / 2540.0)); };
    auto toLogical = [&](QPoint p) { return QPoint(qRound(p.x() * 2540.0 / dpiX), qRound(-p.y() * 2540.0 / dpiY)); };
    // At 96 dpi the position (2540, -2540) becomes (96, 96) pixels, as 2540 units make one inch.
    // For the size (2540, 2540), p1 is (96, -96), and subtracting its y from p0 turns the height
    // positive again: (96, 96).
    if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
        const QPoint p0 = toDevice(QPoint(0, 0));
        const QPoint p1 = toDevice(*himetric);
        if (flags & XFORMCOORDS_SIZE)
            *container = QPointF(p1.x() - p0.x(), p0.y() - p1.y());
        else if (flags & XFORMCOORDS_POSITION)
            *container = QPointF(p1);
        else
            return E_INVALIDARG;
        return S_OK;
    }
    if (flags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
        const QPoint p0 = toLogical(QPoint(0, 0));
        // Fractions are cut toward zero before the conversion, so 10.9 pixels count as 10.
        const QPoint p1 = toLogical(QPoint(int(container->x()), int(container->y())));
        if (flags & XFORMCOORDS_SIZE)
            *himetric = QPoint(p1.x() - p0.x(), p0.y() - p1.y());
        else if (flags & XFORMCOORDS_POSITION)
            *himetric = p1;
        else
            return E_INVALIDARG;
        return S_OK;
    }
    return E_INVALIDARG;
}

// Each id is taken as a read of an ambient property, whatever the flags and arguments say. The
// container receives this site along with the id, so its answer can differ between controls.
HRESULT KesControlSite::Invoke(DISPID id, quint16, const QList<Variant>&, Variant* result)
{
    Variant v;
    if (!m_container || !m_container->OnAmbientProperty(this, id, &v))
        return DISP_E_MEMBERNOTFOUND;
    if (result)
        *result = v;
    return S_OK;
}

HRESULT KesControlSite::Sink::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IUnknown::IID_ || iid == IPropertyNotifySink::IID_) {
        *out = static_cast<IPropertyNotifySink*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT KesControlSite::Sink::OnChanged(DISPID id)
{
    // With 11 ids queued, a twelfth pushes out the oldest. Repeated ids are kept and not merged.
    if (site->m_changes.size() >= MaxQueuedChanges)
        site->m_changes.removeFirst();
    site->m_changes.append(id);
    return S_OK;
}
