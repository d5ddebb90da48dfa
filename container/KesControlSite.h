/*
 * Declares the object that a hosted control sees as its surroundings. One COM object answers the
 * site interfaces and IDispatch, while change notifications go to a nested sink with an identity
 * of its own that writes back into the site. From CreateControl until Destroy the site and the
 * control refer to each other, so Destroy has to run before the site can go away. Callbacks that
 * need no work are answered inline with fixed codes, such as S_OK to let the control proceed or
 * E_NOTIMPL for a service not offered.
 */
#pragma once

#include "platform/com/ComInterfaces.h"

#include <QList>
#include <QRect>

class KesControlContainer;
class KesControlItem;
class QPainter;

// Connects one control to its container: the client-side interfaces the
// control talks to, creation, sizing and drawing, and the queue of the
// dispatch ids of properties the control reported as changed.
class KesControlSite : public ComObject<IOleClientSite, IOleInPlaceSite, IOleControlSite, IDispatch>
{
public:
    static constexpr int MaxQueuedChanges = 11;

    // Null is allowed: the site then has no window, no frame and no ambient properties to offer.
    KesControlContainer* m_container = nullptr; // not owned
    KesControlItem* m_item = nullptr;           // not owned
    CLSID m_clsid;
    // In pixels. After SetExtent its size is the one the control accepted.
    QRect m_position;
    ComPtr<IOleObject> m_control;
    ComPtr<IOleInPlaceObject> m_inPlaceObject;
    // 0 means that the sink is not connected; any other value is needed for Unadvise.
    quint32 m_sinkCookie = 0;
    quint32 m_miscStatus = 0;
    ControlInfo m_controlInfo;
    // Set whenever CreateControl has succeeded.
    ComPtr<IViewObject2> m_viewObject;
    // Used by Draw when the caller passes -1 as the aspect.
    quint32 m_drawAspect = DVASPECT_CONTENT;
    // Oldest first, with at most MaxQueuedChanges entries.
    QList<DISPID> m_changes;

    virtual HRESULT CreateControl(const CLSID& clsid, const QRect& position);
    virtual HRESULT DoVerb(qint32 verb);
    bool SetExtent(QSize& size);
    bool FitRectToExtent(QRect& rect);
    bool Draw(QPainter* painter, const QRect& bounds, int aspect);
    void ReadControlInfo();
    // Disconnects and releases the control; the item calls this before it lets the site go.
    void Destroy();
    IPropertyNotifySink* notifySink() { return &m_sink; }

    // IOleClientSite
    HRESULT SaveObject() override { return E_NOTIMPL; }
    HRESULT GetMoniker() override { return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer** container) override;
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(bool) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleInPlaceSite
    HRESULT GetWindow(WindowHandle* window) override;
    HRESULT ContextSensitiveHelp(bool) override { return E_NOTIMPL; }
    HRESULT CanInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceActivate() override { return S_OK; }
    HRESULT OnUIActivate() override { return S_OK; }
    HRESULT GetWindowContext(IOleInPlaceFrame** frame, void** document, QRect* position, QRect* clip, FrameInfo* info) override;
    HRESULT Scroll(const QSize&) override { return S_FALSE; }
    HRESULT OnUIDeactivate(bool) override { return S_OK; }
    HRESULT OnInPlaceDeactivate() override { return S_OK; }
    HRESULT DiscardUndoState() override { return S_OK; }
    HRESULT DeactivateAndUndo() override;
    HRESULT OnPosRectChange(const QRect& position) override;
    // IOleControlSite
    HRESULT OnControlInfoChanged() override;
    HRESULT LockInPlaceActive(bool) override { return E_NOTIMPL; }
    HRESULT GetExtendedControl(IDispatch**) override { return E_NOTIMPL; }
    HRESULT TransformCoords(QPoint* himetric, QPointF* container, quint32 flags) override;
    HRESULT TranslateAccelerator(quint32, quint32) override { return E_NOTIMPL; }
    HRESULT OnFocus(bool) override { return S_OK; }
    HRESULT ShowPropertyFrame() override { return E_NOTIMPL; }
    // IDispatch: the ambient properties
    HRESULT GetIDsOfNames(const QString&, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, quint16 flags, const QList<Variant>& args, Variant* result) override;

protected:
    // Protected, so that sites are made through makeComObject or a derived class.
    explicit KesControlSite(KesControlContainer* container) : m_container(container), m_sink(this) {}
    ~KesControlSite() override;
    template <class T, class... A>
    friend ComPtr<T> makeComObject(A&&...);

private:
    // The change sink lives as long as the site and is not counted.
    struct Sink : IPropertyNotifySink {
        explicit Sink(KesControlSite* s) : site(s) {}
        HRESULT QueryInterface(const IID& iid, void** out) override;
        // The sink is a member of the site, so a count must never delete it. For the same reason a
        // control's reference to the sink does not keep the site alive, and the sink must be
        // disconnected before the site goes.
        quint32 AddRef() override { return 1; }
        quint32 Release() override { return 0; }
        HRESULT OnChanged(DISPID id) override;
        HRESULT OnRequestEdit(DISPID) override { return S_OK; }
        KesControlSite* site;
    };
    Sink m_sink;
};
