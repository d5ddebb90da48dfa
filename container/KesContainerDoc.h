#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/com/FontObject.h"

#include <QFont>
#include <QRect>

#include <memory>
#include <optional>

class KesControlItem;
class KesControlSite;
class Storage;

// The window in which a document's controls live: the page view. Controls
// never show a window of their own; the view only lends its handle, its
// client area, its font and its resolution.
class KesHostWindow
{
public:
    virtual ~KesHostWindow() = default;
    virtual WindowHandle handle() const = 0;
    virtual QRect clientRect() const = 0;
    // The font the window reports; none when it has none.
    virtual std::optional<QFont> font() const = 0;
    virtual int logicalDpiY() const = 0;
};

// The container object of one document: the frame and container interfaces
// controls ask for, the host window, and the ambient properties.
class KesControlContainer : public ComObject<IOleInPlaceFrame, IOleContainer>
{
public:
    // The scale-units name answered to controls.
    static const QString ScaleUnitsName;

    KesHostWindow* m_hostWindow = nullptr; // not owned
    quint32 m_backColor = 0xFFFFFFFFu;     // -1 while not decided
    quint32 m_foreColor = 0xFFFFFFFFu;
    ComPtr<IFont> m_ambientFont;

    virtual bool OnAmbientProperty(KesControlSite* site, DISPID id, Variant* result);
    // Builds the ambient font from the given font, or the default interface font.
    void CreateAmbientFont(const std::optional<QFont>& font);

    // IOleInPlaceFrame
    HRESULT GetWindow(WindowHandle* window) override;
    HRESULT ContextSensitiveHelp(bool) override { return E_NOTIMPL; }
    HRESULT SetActiveObject(IUnknown*, const QString&) override { return S_OK; }
    HRESULT SetStatusText(const QString&) override { return E_NOTIMPL; }
    HRESULT EnableModeless(bool) override { return E_NOTIMPL; }
    // IOleContainer
    HRESULT ParseDisplayName(const QString&) override { return E_NOTIMPL; }
    HRESULT EnumObjects(quint32, QList<IUnknown*>* objects) override;
    HRESULT LockContainer(bool) override { return E_NOTIMPL; }

protected:
    KesControlContainer() = default;
    template <class T, class... A>
    friend ComPtr<T> makeComObject(A&&...);
};

// The document base of the page document: owns the container object and
// carries the storage of the document's objects (set and released by the
// page document, never by this class).
class KesContainerDoc
{
public:
    KesContainerDoc() = default;
    virtual ~KesContainerDoc();
    KesContainerDoc(const KesContainerDoc&) = delete;
    KesContainerDoc& operator=(const KesContainerDoc&) = delete;

    // Creates the container object; false when that fails.
    virtual bool OnNewDocument();
    KesControlContainer* GetContainer() const { return m_container.get(); }
    void SetHostWindow(KesHostWindow* window);

    // Tells the document's views that something changed; the page document
    // routes this to its views.
    virtual void UpdateAllViews(void* sender, int hint, void* object);

    std::shared_ptr<Storage> m_storage;

private:
    ComPtr<KesControlContainer> m_container;
};
