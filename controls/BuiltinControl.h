#pragma once

#include "controls/ControlKinds.h"
#include "controls/KesControlInterfaces.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/FontObject.h"

#include <QImage>
#include <QMap>
#include <QRect>

class KesPropertySet;

// Sends property changes to the sinks that advised.
class PropertyNotifyPoint : public ComObject<IConnectionPoint>
{
public:
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT Advise(IUnknown* sink, quint32* cookie) override;
    HRESULT Unadvise(quint32 cookie) override;
    void notifyChanged(DISPID id);
    int sinkCount() const { return m_sinks.size(); }

private:
    QMap<quint32, ComPtr<IPropertyNotifySink>> m_sinks;
    quint32 m_nextCookie = 1;
};

// One built-in page-object control. Its kind (see ControlKinds) gives its
// members; the object holds the values, draws itself, answers its host's
// standard interfaces and persists its state as a property set with a
// dictionary in the "Contents" stream of a storage.
class BuiltinControl
    : public ComObject<IOleObject, IOleInPlaceObject, IOleControl, IViewObject2, IDispatch, IProvideClassInfo,
                       IPerPropertyBrowsing, IPersistStreamInit, IDataObject, IConnectionPointContainer, IKesControl,
                       IKesFileProperty>
{
public:
    static ComPtr<BuiltinControl> create(const ControlKind& kind, const CLSID& clsid);

    const ControlKind& kind() const { return m_kind; }
    // The value of a property by name, as a Variant; empty for unknown names.
    Variant value(const QString& name) const;
    bool isInPlaceActive() const { return m_inPlaceActive; }
    bool isShown() const { return m_shown; }

    // The state as a property set, and back. Reading accepts a set written by
    // another version: missing properties keep their values, unknown ones are
    // passed over.
    KesPropertySet saveState() const;
    bool loadState(const KesPropertySet& set);

    // IOleObject
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override;
    HRESULT Close(quint32 saveOption) override;
    HRESULT DoVerb(qint32 verb, IOleClientSite* site, qint32 lindex, WindowHandle parent, const QRect& position) override;
    HRESULT GetUserClassID(CLSID* clsid) override;
    HRESULT SetExtent(quint32 aspect, const QSize& himetric) override;
    HRESULT GetExtent(quint32 aspect, QSize* himetric) override;
    HRESULT GetMiscStatus(quint32 aspect, quint32* status) override;
    // IOleInPlaceObject
    HRESULT GetWindow(WindowHandle* window) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override;
    HRESULT SetObjectRects(const QRect& position, const QRect& clip) override;
    // IOleControl
    HRESULT GetControlInfo(ControlInfo* info) override;
    HRESULT OnAmbientPropertyChange(DISPID id) override;
    // IViewObject2
    HRESULT Draw(quint32 aspect, qint32 lindex, QPainter* painter, const QRect& bounds, const QRect& window) override;
    // IDispatch
    HRESULT GetIDsOfNames(const QString& name, DISPID* id) override;
    HRESULT Invoke(DISPID id, quint16 flags, const QList<Variant>& args, Variant* result) override;
    // IProvideClassInfo
    HRESULT GetClassInfo(std::shared_ptr<const ClassDescription>* info) override;
    // IPerPropertyBrowsing
    HRESULT GetDisplayString(DISPID id, QString* text) override;
    HRESULT MapPropertyToPage(DISPID id, CLSID* page) override;
    HRESULT GetPredefinedStrings(DISPID id, QStringList* strings, QList<quint32>* cookies) override;
    HRESULT GetPredefinedValue(DISPID id, quint32 cookie, Variant* value) override;
    // IPersistStreamInit
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Load(QIODevice* stream) override;
    HRESULT Save(QIODevice* stream, bool clearDirty) override;
    HRESULT InitNew() override;
    // IDataObject
    HRESULT EnumFormatEtc(DataDirection direction, QList<FormatEtc>* formats) override;
    HRESULT GetDataHere(const FormatEtc& format, StorageMedium& medium) override;
    HRESULT SetData(const FormatEtc& format, const StorageMedium& medium, bool release) override;
    // IConnectionPointContainer
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override;
    // IKesControl
    HRESULT GetHelperKind(DISPID id, int* kind) override;
    HRESULT GetDefaultPropertyName(QString* name) override;
    HRESULT GetExtraEvents(QString* names) override;
    HRESULT GetOpenFileRecord(const QString& currentText, OpenFileRecord* record) override;
    HRESULT GetFileFilter(QString* filter) override;
    // IKesFileProperty
    HRESULT GetContentSubfolder(const QString& projectFolder, QString* subfolder) override;

protected:
    BuiltinControl(const ControlKind& kind, const CLSID& clsid);
    template <class T, class... A>
    friend ComPtr<T> makeComObject(A&&...);

private:
    int indexOf(DISPID id) const;
    void setDefaults();
    HRESULT putValue(int index, const Variant& v);
    void changed(DISPID id);
    ComPtr<IFont> ambientFont() const;

    const ControlKind& m_kind;
    CLSID m_clsid;
    QList<Variant> m_values; // one per property of the kind, in its order
    QSize m_extent;          // HIMETRIC
    QRect m_position;
    ComPtr<IOleClientSite> m_site;
    ComPtr<PropertyNotifyPoint> m_notify;
    bool m_inPlaceActive = false;
    bool m_shown = false;
    bool m_dirty = false;
};

// Draws a control of a kind with the given property values into bounds.
void drawBuiltinControl(QPainter& painter, const QRect& bounds, const ControlKind& kind, const BuiltinControl& control);
// The 16 x 15 palette image of a kind.
QImage builtinPaletteImage(const ControlKind& kind);
