#pragma once

#include "container/CScriptObjControl.h"
#include "container/KesControlItem.h"
#include "project/CObjectEvents.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CAppletDataWriter;
class CDocPage;
class KesHostWindow;
class QPainter;
class Storage;

// One object placed on a page: a control at a rectangle, the standard
// members of every object, its events and to-do lists, and the editor
// state a page needs (selection frame style, z-index, palette index, shown
// and expanded flags). It is stored in a sub-storage of its page's storage
// named by its id, and the same code writes and reads a flat compound-file
// image of one object for the clipboard and the undo tasks.
class CDrawObj : public CScriptObjControl, public KesControlItemOwner
{
public:
    // Frame styles of the object's selection frame.
    enum TrackerStyle : int { SolidLine = 1, DottedLine = 2, HatchedBorder = 4, ResizeInside = 8, ResizeOutside = 16 };

    // Without a rectangle all four edges are -1 (never placed).
    explicit CDrawObj(quint32 id, const PageRect* rect = nullptr);
    ~CDrawObj() override;
    CDrawObj(const CDrawObj&) = delete;
    CDrawObj& operator=(const CDrawObj&) = delete;

    // Stores the object into, or loads it from, its own storage (null on a
    // load when the object has none). Loading is false when nothing could be read.
    virtual bool Serialize(Storage* objectStorage, bool load);
    // The object's sub-storage of a page storage, named by its id.
    bool StoreInPage(Storage& pageStorage);
    bool LoadFromPage(Storage& pageStorage);
    // The flat image: a compound file holding the object's storage. Empty on failure.
    QByteArray StoreFlat();
    bool LoadFlat(const QByteArray& image);

    virtual void Draw(QPainter* painter, bool withSelection, bool primary);
    virtual bool Intersects(const PageRect& rect) const;
    // Moves or resizes the object; false when the rectangle is the same.
    virtual bool SetRect(const PageRect& rect);
    bool SyncControlExtent();
    void SetSelected(bool selected);
    void Invalidate();
    void InvalidatePage();
    virtual void Delete() { delete this; }

    // The short name of the control's class; empty when it is not listed.
    virtual QString GetTypeName() const;
    virtual int GetPaletteIndex() const;
    void UpdatePaletteIndex();
    bool IsAnimationObject() const;
    bool IsImageStripObject() const;
    bool GetDefaultPropertyName(QString& name) const;
    // A double click on the object, or a new object just placed (then
    // `openValueEditor`): the animator for an animation object, else the
    // Object Editor on the default property.
    void OnDoubleClick(bool openValueEditor);
    // The animator for this animation object, raised or started.
    void EditAnimation();

    // CScriptObj
    int ListEventNames(QStringList& names) override;
    bool GetPropertyInfoByName(const QString& name, CPropInfo& info) override;
    bool GetPropertyInfo(int id, CPropInfo& info) override;
    // The live control; null when the object has none (its class could not be created).
    KesControlItem* GetControlItem() const override;
    bool CheckFamilyName(QString& name) override;

    // KesControlItemOwner
    QRect GetItemRect() const override;
    void SetItemRect(const QRect& rect) override;

    // Hooks while the "Internal" set is written and read.
    virtual bool WriteInternalProperties() { return true; }
    virtual bool ReadInternalProperties() { return true; }

    // --- events, conditions and actions (CDrawObjEvents.cpp) ---
    // Each takes the event name first; an unknown event or condition gives null, false or no change.
    void AddEvent(const QString& event);
    void SetEventEnabled(const QString& event, bool enabled);
    bool EventHasActions(const QString& event) const;
    void GetConditionNames(const QString& event, QStringList& names) const;
    void AddCondition(const QString& event, const QString& text, bool enabled, const QString* compiled = nullptr);
    void RemoveCondition(const QString& event, const QString& text);
    void SetConditionText(const QString& event, const QString& oldText, const QString& newText);
    void ReorderConditions(const QString& event, const QStringList& texts);
    CToDoList* GetActionList(const QString& event, const QString& condition, bool thenList) const;
    CToDoList* GetBranchActions(const QString& event, const QString& condition, bool thenList) const
    {
        return GetActionList(event, condition, thenList);
    }
    CToDoList* GetFirstActionList(const QString& event, QString& condition, bool& thenList) const;
    // The condition takes ownership of the list.
    void SetActionList(const QString& event, const QString& condition, bool thenList, CToDoList* list);
    void AddAction(const QString& event, const QString& condition, bool thenList, const QString& stored, const QString& display,
                   const QString& classId);
    void AddDefaultAction(const QString& event, const QString& object, const QString& member, const QString& value,
                          const QString& classId);
    // Copies the files the actions name into the current project; the actions then name the copies.
    bool CopyActionContentFiles(const QString& sourceProjectPath);
    CObjectEvents* FindEvents(const QString& event) const;
    const std::vector<std::unique_ptr<CObjectEvents>>& events() const { return m_events; }
    // The object's "ToDo List" lines (no writer), or its applet form.
    void WriteToDoList(QStringList& lines, CAppletDataWriter* writer = nullptr) const;
    // Rebuilds the events from stored lines; a non-empty list replaces the events the object had.
    void ReadToDoList(const QStringList& lines);

    // References to other objects, pages, variables and families by name.
    // `kind` 0 (or the new name "~delete~") removes them; otherwise they are renamed.
    virtual bool ReplaceReferences(int kind, const QString& oldName, const QString& newName);
    bool ReplaceEventReferences(bool rename, const QString& event, const QString& oldName, const QString& newName);
    virtual bool ReferencesName(const QString& name) const;
    bool EventReferencesName(const QString& event, const QString& name) const;
    virtual void RefreshActions(CDocPage* page);
    void RefreshEventActions(CDocPage* page, const QString& event);

    quint32 GetId() const { return m_nId; }
    void SetId(quint32 id) { m_nId = id; }
    CDocPage* GetPage() const { return m_pPage; }
    void SetPage(CDocPage* page) { m_pPage = page; }
    // The control item the object keeps, with or without a live control: an
    // item whose class is not registered still holds the class id and state.
    KesControlItem* GetKeptItem() const { return m_pControl.get(); }
    void SetControlItem(std::unique_ptr<KesControlItem> item) { m_pControl = std::move(item); }
    // The class id text the object writes: the control's, or the one it was loaded with.
    QString GetClassIdText() const;

    bool m_bShown = true;
    bool m_bExpanded = true;
    bool m_bLoaded = false;
    bool m_bSelected = false;
    bool m_bSizable = true;
    bool m_bResizable = true;
    int m_nZIndex = -1;
    int m_nPaletteIndex = -1;
    int m_nTrackerStyle = SolidLine;
    // The view the object's frame is drawn in; controls are sized through it.
    KesHostWindow* m_pTrackerView = nullptr;

    // The application option "Auto expand new object".
    static bool s_bAutoExpand;
    // The object-palette tool now chosen in the main frame: its class id
    // text and palette index (none and -1 for a fixed tool). Installed by the editor.
    struct PaletteChoice {
        QString clsid;
        int index = -1;
    };
    static void SetPaletteChoiceProvider(std::function<PaletteChoice()> provider);
    static PaletteChoice CurrentPaletteChoice();

protected:
    int helperKindOf(int id) const;

    quint32 m_nId;
    CDocPage* m_pPage = nullptr;
    std::unique_ptr<KesControlItem> m_pControl;
    // The event map, in the order the events were added.
    std::vector<std::unique_ptr<CObjectEvents>> m_events;
};

// The object of every control that is stored, pasted or created.
class CDrawRect : public CDrawObj
{
public:
    explicit CDrawRect(quint32 id, const PageRect* rect = nullptr) : CDrawObj(id, rect) {}
    bool Intersects(const PageRect& rect) const override;
    // True in every case; the control follows a change of size.
    bool SetRect(const PageRect& rect) override;
};

// A rectangle with its edges in order.
PageRect NormalizedRect(const PageRect& r);
bool IsRectEmpty(const PageRect& r);
