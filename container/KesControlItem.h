#pragma once

#include "platform/com/ComInterfaces.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class KesContainerDoc;
class KesControlSite;
class KesHostWindow;
class QPainter;
class Storage;

// What an item needs of the page object that owns it.
class KesControlItemOwner
{
public:
    virtual ~KesControlItemOwner() = default;
    virtual QRect GetItemRect() const = 0;
    virtual void SetItemRect(const QRect& rect) = 0;
};

// The control of one page object: created in the document's container,
// kept in-place active but hidden, drawn on request, sized, and its state
// moved into and out of the object's storage.
class KesControlItem
{
public:
    // Project file versions below this keep controls' fonts as nested property sets.
    static constexpr quint32 FontBlobVersion = 0x20000;

    KesControlItem(KesContainerDoc* document, KesControlItemOwner* owner);
    ~KesControlItem();
    KesControlItem(const KesControlItem&) = delete;
    KesControlItem& operator=(const KesControlItem&) = delete;

    // rect comes in as the wanted place and size in page pixels and goes out
    // with the control's own size. True when the control exists.
    bool CreateControl(const CLSID& clsid, QRect& rect);
    // aspect -1: the site's default aspect.
    bool Draw(QPainter* painter, const QRect& bounds, int aspect = -1);
    bool SetExtent(const QRect& rect, KesHostWindow* view);
    HRESULT DoVerb(qint32 verb);
    // One reference for the caller, or null.
    void* QueryControlInterface(const IID& iid) const;
    template <class T>
    ComPtr<T> QueryControl() const
    {
        return ComPtr<T>::adopt(static_cast<T*>(QueryControlInterface(T::IID_)));
    }
    void SerializeState(bool loading, Storage* objectStorage);
    void ClearPropertyChanges();
    bool GetNextPropertyChange(DISPID& id);
    void UpdateAllViews(void* sender);
    bool OnPosRectChange(const QRect& newPosition);

    // The class id text of the created control; empty without one.
    QString GetClsidText() const { return m_strClsid; }
    IOleObject* GetControlObject() const { return m_controlObject; }
    KesControlSite* GetSite() const { return m_site.get(); }
    KesContainerDoc* GetDocument() const { return m_document; }

    // A control whose class is not registered here keeps the class id it was
    // asked for and the state it was loaded with, so that saving the object
    // writes both back unchanged.
    QString GetStoredClassIdText() const { return m_strClsid.isEmpty() ? m_strRequestedClsid : m_strClsid; }
    bool HasKeptState() const { return m_keptState != nullptr; }

    // The current project's file version, for the old-font upgrade; the
    // project layer installs the provider (without one no upgrade runs).
    static void SetProjectFileVersionProvider(std::function<quint32()> provider);

private:
    KesContainerDoc* m_document;
    KesControlItemOwner* m_owner;
    QString m_strClsid;
    QString m_strRequestedClsid;
    ComPtr<KesControlSite> m_site;
    IOleObject* m_controlObject = nullptr; // the site's pointer, no reference of its own
    std::shared_ptr<Storage> m_keptState;
};

// Converts the first nested "Font" property set of the storage's "Contents"
// stream into a persisted font object; anything it cannot read is left as it was.
void UpgradeOldFontProperties(Storage* storage);
