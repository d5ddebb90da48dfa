/*
 * Declares the abstract interfaces through which a host and its controls call each other, in Qt
 * types where Qt has a fitting one. A host drives a control through the object, view, persistence
 * and dispatch interfaces, and the control calls back through the site interfaces and the frame.
 * Each interface derives straight from IUnknown and carries its id as IID_, so moving from one to
 * another takes QueryInterface, not a cast. Methods return an HRESULT and hand results back
 * through pointers. The conversions at the end turn host pixels into the HIMETRIC extents these
 * calls expect.
 */
#pragma once

#include "platform/com/ComBase.h"
#include "platform/com/TypeDescription.h"
#include "platform/com/Variant.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QStringList>

// Forward declarations are enough here, because these classes appear only as pointers.
class QIODevice;
class QPainter;
class Storage;

// The interfaces between hosts and controls. Sizes passed as "extent" are in
// HIMETRIC (1/100 mm); positions in host pixels.

using WindowHandle = quintptr;

constexpr quint32 DVASPECT_CONTENT = 1;

// Negative numbers are the predefined verbs; a control numbers its own verbs from zero up, with
// zero as the primary one.
enum OleVerb : qint32 {
    OLEIVERB_PRIMARY = 0,
    OLEIVERB_SHOW = -1,
    OLEIVERB_OPEN = -2,
    OLEIVERB_HIDE = -3,
    OLEIVERB_UIACTIVATE = -4,
    OLEIVERB_INPLACEACTIVATE = -5,
};

// Bits that GetMiscStatus combines into one value, so test them with a mask and not by equality.
enum OleMisc : quint32 {
    OLEMISC_RECOMPOSEONRESIZE = 0x1,
    OLEMISC_INSIDEOUT = 0x80,
    OLEMISC_ACTIVATEWHENVISIBLE = 0x100,
    OLEMISC_INVISIBLEATRUNTIME = 0x400,
    // Asks the host to call SetClientSite before it loads or initialises the control, so that
    // ambient properties can already be read during loading.
    OLEMISC_SETCLIENTSITEFIRST = 0x20000,
};

// Invoke receives these as a mask. The values equal those of InvokeKind, so a member's kind and a
// call's flag agree bit for bit.
enum DispatchFlags : quint16 {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
};

// IOleObject names the client site before that interface is defined.
struct IOleClientSite;
struct IOleContainer;
struct IOleInPlaceFrame;

struct IClassFactory : IUnknown {
    static constexpr Guid IID_{0x00000001, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    // A non-null outer asks for aggregation, for which COM allows only IUnknown as the requested
    // interface. On success the caller owns the reference in out.
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
};

// Late-bound access to properties and methods by member id. Arguments are
// given in their declared order; a property put passes the new value as the
// only argument.
struct IDispatch : IUnknown {
    static constexpr Guid IID_{0x00020400, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    // Resolves a single name per call; FontObject matches without regard to case and answers
    // DISP_E_UNKNOWNNAME for a name it lacks.
    virtual HRESULT GetIDsOfNames(const QString& name, DISPID* id) = 0;
    // The result pointer may be null when the caller wants no value, as SetFontCString does for
    // its property puts.
    virtual HRESULT Invoke(DISPID id, quint16 flags, const QList<Variant>& args, Variant* result) = 0;
};

struct IProvideClassInfo : IUnknown {
    static constexpr Guid IID_{0xB196B283, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};
    // The description is shared and constant: callers may keep it, but must not expect to change
    // it.
    virtual HRESULT GetClassInfo(std::shared_ptr<const ClassDescription>* info) = 0;
};

struct IPerPropertyBrowsing : IUnknown {
    static constexpr Guid IID_{0x376BD3AA, 0x3845, 0x101B, 0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13};
    virtual HRESULT GetDisplayString(DISPID id, QString* text) = 0;
    // Yields the class id of the property page that edits the member, not the page itself.
    virtual HRESULT MapPropertyToPage(DISPID id, CLSID* page) = 0;
    // S_OK with the display strings and their cookies; S_FALSE when the
    // property has no predefined values.
    virtual HRESULT GetPredefinedStrings(DISPID id, QStringList* strings, QList<quint32>* cookies) = 0;
    // The cookie must be one that GetPredefinedStrings returned for the same property; it stands
    // for the value whose display string has the same position in the list.
    virtual HRESULT GetPredefinedValue(DISPID id, quint32 cookie, Variant* value) = 0;
};

// A new object gets either Load or InitNew, not both: InitNew sets the defaults when there is no
// saved state to load.
struct IPersistStreamInit : IUnknown {
    static constexpr Guid IID_{0x7FD52380, 0x4E07, 0x101B, 0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13};
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    // S_OK means changed and S_FALSE means unchanged. Both pass SUCCEEDED, so compare with S_OK.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(QIODevice* stream) = 0;
    virtual HRESULT Save(QIODevice* stream, bool clearDirty) = 0;
    virtual HRESULT InitNew() = 0;
};

// Has the methods of IPersistStreamInit without InitNew, but is no base of it: an object that
// offers both must answer both ids. OleSaveToStream and OleLoadFromStream work through this one.
struct IPersistStream : IUnknown {
    static constexpr Guid IID_{0x00000109, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(QIODevice* stream) = 0;
    virtual HRESULT Save(QIODevice* stream, bool clearDirty) = 0;
};

// Data transfer of a control's state into and out of a storage.
enum DataDirection { DATADIR_GET = 1, DATADIR_SET = 2 };
constexpr quint32 TYMED_ISTORAGE = 8;

// The defaults describe whole content passed in a storage, so a caller usually has only the format
// name to fill in.
struct FormatEtc {
    QString format; // the registered format's name
    quint32 aspect = DVASPECT_CONTENT;
    // -1 asks for all of the data, not one numbered piece of it.
    qint32 index = -1;
    quint32 tymed = TYMED_ISTORAGE;
};

struct StorageMedium {
    quint32 tymed = TYMED_ISTORAGE;
    // The provider of the medium must keep the storage alive for the whole call.
    Storage* storage = nullptr; // not owned
};

struct IDataObject : IUnknown {
    static constexpr Guid IID_{0x0000010E, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    // DATADIR_GET lists what GetDataHere can supply, DATADIR_SET what SetData accepts.
    virtual HRESULT EnumFormatEtc(DataDirection direction, QList<FormatEtc>* formats) = 0;
    // Writes into the storage the caller provides.
    virtual HRESULT GetDataHere(const FormatEtc& format, StorageMedium& medium) = 0;
    virtual HRESULT SetData(const FormatEtc& format, const StorageMedium& medium, bool release) = 0;
};

struct IOleObject : IUnknown {
    static constexpr Guid IID_{0x00000112, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT Close(quint32 saveOption) = 0;
    // The verb is an OleVerb or one of the control's own numbers; position is relative to the
    // parent window.
    virtual HRESULT DoVerb(qint32 verb, IOleClientSite* site, qint32 lindex, WindowHandle parent, const QRect& position) = 0;
    virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
    // The host converts its pixel size first: 96 pixels on a 96 dpi screen are passed as 2540.
    virtual HRESULT SetExtent(quint32 aspect, const QSize& himetric) = 0;
    virtual HRESULT GetExtent(quint32 aspect, QSize* himetric) = 0;
    // The status is a combination of OleMisc bits.
    virtual HRESULT GetMiscStatus(quint32 aspect, quint32* status) = 0;
};

struct IOleInPlaceObject : IUnknown {
    static constexpr Guid IID_{0x00000113, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT GetWindow(WindowHandle* window) = 0;
    // Ends UI activation as well, if the control still has it; UIDeactivate ends only that and
    // leaves the control active in place.
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT UIDeactivate() = 0;
    // Both rectangles use the parent window's coordinates; the control shows only the part of
    // position that lies inside clip.
    virtual HRESULT SetObjectRects(const QRect& position, const QRect& clip) = 0;
};

// The defaults describe a control without accelerators.
struct ControlInfo {
    quint32 cb = 16;
    quintptr accelerators = 0;
    quint16 acceleratorCount = 0;
    quint32 flags = 0;
};

struct IOleControl : IUnknown {
    static constexpr Guid IID_{0xB196B288, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};
    virtual HRESULT GetControlInfo(ControlInfo* info) = 0;
    // The id is one of the DISPID_AMBIENT values, or DISPID_UNKNOWN when several may have changed
    // and the control should read them all again.
    virtual HRESULT OnAmbientPropertyChange(DISPID id) = 0;
};

// Drawing onto a painter; bounds are in the painter's logical coordinates.
struct IViewObject2 : IUnknown {
    static constexpr Guid IID_{0x00000127, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT Draw(quint32 aspect, qint32 lindex, QPainter* painter, const QRect& bounds, const QRect& window) = 0;
    virtual HRESULT GetExtent(quint32 aspect, QSize* himetric) = 0;
};

// OnRequestEdit comes before a change and may refuse it with S_FALSE; OnChanged comes after it.
// DISPID_UNKNOWN covers several properties at once.
struct IPropertyNotifySink : IUnknown {
    static constexpr Guid IID_{0x9BFBBC02, 0xEFF1, 0x101A, 0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};
    virtual HRESULT OnChanged(DISPID id) = 0;
    virtual HRESULT OnRequestEdit(DISPID id) = 0;
};

struct IConnectionPoint : IUnknown {
    static constexpr Guid IID_{0xB196B286, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    // The connection point keeps a reference to the sink until Unadvise receives the same cookie,
    // so each successful Advise needs its Unadvise or the sink stays alive.
    virtual HRESULT Advise(IUnknown* sink, quint32* cookie) = 0;
    virtual HRESULT Unadvise(quint32 cookie) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr Guid IID_{0xB196B284, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};
    // The id is that of the outgoing interface a sink implements, such as IPropertyNotifySink, not
    // of the connection point.
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;
};

struct IOleContainer : IUnknown {
    static constexpr Guid IID_{0x0000011B, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT ParseDisplayName(const QString& name) = 0;
    // Always fills `objects` (empty when nothing is enumerated).
    virtual HRESULT EnumObjects(quint32 flags, QList<IUnknown*>* objects) = 0;
    // Calls with true and false must balance, since a lock keeps the container running.
    virtual HRESULT LockContainer(bool lock) = 0;
};

struct IOleClientSite : IUnknown {
    static constexpr Guid IID_{0x00000118, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT SaveObject() = 0;
    // Has no out parameter, so a site can answer with a status only.
    virtual HRESULT GetMoniker() = 0;
    virtual HRESULT GetContainer(IOleContainer** container) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(bool show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};

// The defaults describe a frame without accelerators; the control reads this from GetWindowContext
// when it activates.
struct FrameInfo {
    bool mdiApp = false;
    WindowHandle frame = 0;
    quintptr accelerators = 0;
    quint32 acceleratorCount = 0;
};

struct IOleInPlaceFrame : IUnknown {
    static constexpr Guid IID_{0x00000116, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT GetWindow(WindowHandle* window) = 0;
    virtual HRESULT ContextSensitiveHelp(bool enter) = 0;
    virtual HRESULT SetActiveObject(IUnknown* object, const QString& name) = 0;
    virtual HRESULT SetStatusText(const QString& text) = 0;
    virtual HRESULT EnableModeless(bool enable) = 0;
};

// A control asks CanInPlaceActivate, then reports OnInPlaceActivate, and OnUIActivate once it
// takes the user interface. It reports the end in reverse: OnUIDeactivate before
// OnInPlaceDeactivate.
struct IOleInPlaceSite : IUnknown {
    static constexpr Guid IID_{0x00000119, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT GetWindow(WindowHandle* window) = 0;
    virtual HRESULT ContextSensitiveHelp(bool enter) = 0;
    // S_FALSE refuses activation yet passes SUCCEEDED, so the control must compare with S_OK.
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // `document` is set to null: a host has no separate document window.
    virtual HRESULT GetWindowContext(IOleInPlaceFrame** frame, void** document, QRect* position, QRect* clip, FrameInfo* info) = 0;
    virtual HRESULT Scroll(const QSize& extent) = 0;
    virtual HRESULT OnUIDeactivate(bool undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    // The control only requests the new rectangle; it moves when the host answers with
    // SetObjectRects.
    virtual HRESULT OnPosRectChange(const QRect& position) = 0;
};

// A call combines one kind with one direction: a position going from HIMETRIC to container units
// is 1 | 4 = 5.
enum XformCoords : quint32 {
    XFORMCOORDS_POSITION = 1,
    XFORMCOORDS_SIZE = 2,
    XFORMCOORDS_HIMETRICTOCONTAINER = 4,
    XFORMCOORDS_CONTAINERTOHIMETRIC = 8,
};

struct IOleControlSite : IUnknown {
    static constexpr Guid IID_{0xB196B289, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};
    // Tells the host that its copy of ControlInfo is stale and GetControlInfo must be called
    // again.
    virtual HRESULT OnControlInfoChanged() = 0;
    virtual HRESULT LockInPlaceActive(bool lock) = 0;
    virtual HRESULT GetExtendedControl(IDispatch** control) = 0;
    // The direction flag decides which pointer is read and which is written, so both must be
    // valid. Container units are fractional, HIMETRIC whole.
    virtual HRESULT TransformCoords(QPoint* himetric, QPointF* container, quint32 flags) = 0;
    virtual HRESULT TranslateAccelerator(quint32 message, quint32 modifiers) = 0;
    virtual HRESULT OnFocus(bool gotFocus) = 0;
    virtual HRESULT ShowPropertyFrame() = 0;
};

// The ambient properties a site answers to its control.
constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
constexpr DISPID DISPID_AMBIENT_DISPLAYNAME = -702;
constexpr DISPID DISPID_AMBIENT_FONT = -703;
constexpr DISPID DISPID_AMBIENT_FORECOLOR = -704;
constexpr DISPID DISPID_AMBIENT_LOCALEID = -705;
constexpr DISPID DISPID_AMBIENT_MESSAGEREFLECT = -706;
constexpr DISPID DISPID_AMBIENT_SCALEUNITS = -707;
constexpr DISPID DISPID_AMBIENT_TEXTALIGN = -708;
// True while the control runs for a user, false while it is being designed.
constexpr DISPID DISPID_AMBIENT_USERMODE = -709;
constexpr DISPID DISPID_AMBIENT_UIDEAD = -710;
constexpr DISPID DISPID_AMBIENT_SHOWGRABHANDLES = -711;
constexpr DISPID DISPID_AMBIENT_SHOWHATCHING = -712;
constexpr DISPID DISPID_AMBIENT_DISPLAYASDEFAULT = -713;
constexpr DISPID DISPID_AMBIENT_SUPPORTSMNEMONICS = -714;
constexpr DISPID DISPID_AMBIENT_AUTOCLIP = -715;
constexpr DISPID DISPID_AMBIENT_APPEARANCE = -716;

// The name of the data format under which controls move their persisted
// property set into a storage: the text of the standard property-set
// persistence class id.
QString persistPropsetFormatName();

// Pixel and HIMETRIC conversions through the screen's logical resolution.
namespace ScreenMetrics {
// Both resolutions are positive even without a screen, so callers may divide by them.
int logicalDpiX();
int logicalDpiY();
// Whole pixels survive the round trip at usual resolutions: at 96 dpi one pixel becomes 26, and 26
// becomes 0.98, which rounds back to 1.
QSize pixelsToHimetric(const QSize& pixels);
QSize himetricToPixels(const QSize& himetric);
}
