#pragma once

#include "container/KesContainerDoc.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Document.h"
#include "project/CDrawObjList.h"
#include "project/CTaskList.h"
#include "project/UpdateHints.h"

#include <QByteArray>
#include <QPoint>
#include <QStringList>

#include <cstddef>

class CDocProject;
class CDrawPage;
class CProjItemPage;
class QPainter;

// The document of one open page (visible or hidden). It owns the page's
// objects in z-order with the page's own object at the head, keeps the
// selection, the page's family names and its undo list, links background
// pages with the pages that use them, names objects, copies objects to and
// from their memory image, and tells its views what changed through the
// update hints of UpdateHints.h. A page has no file of its own: the project
// storage loads it from and stores it into the project's scratch storage.
class CDocPage : public Document, public KesContainerDoc
{
public:
    // The hints the project side sends, by their old names.
    enum Hint { HintPageSize = UpdateHint::PageSize, HintClassesChanged = UpdateHint::ClassesChanged,
                HintRenderThumbnail = UpdateHint::RenderThumbnail, HintActivated = UpdateHint::Activated,
                HintCommitEdits = UpdateHint::CommitEdits, HintOpenedHidden = UpdateHint::OpenedHidden };

    // The clipboard format of CopyObjectsToMemory's image.
    static constexpr const char* kObjectClipboardFormat = "Pivra Object";

    CDocPage();
    ~CDocPage() override;

    bool OnNewDocument() override;
    // Tells the views what changed (the hints of UpdateHints.h). The
    // container's notices come through the third form.
    void UpdateAllViews(View* sender, int hint = 0, void* object = nullptr) { Document::UpdateAllViews(sender, hint, object); }
    void UpdateAllViews(std::nullptr_t, int hint = 0, void* object = nullptr) { Document::UpdateAllViews(nullptr, hint, object); }
    void UpdateAllViews(void* sender, int hint, void* object) override;
    // Edits of a page are edits of the project: a page has no file of its own,
    // so setting the flag also marks the project.
    void SetModifiedFlag(bool modified = true) override;

    // Binds the document to its page item and loads the page from the
    // project storage; false (nothing left attached) when it cannot be loaded.
    // With no item it only activates the page again.
    virtual bool AttachPage(CProjItemPage* item, CDocProject* project, bool activate);
    // Stores the page's objects into (or loads them from) its storage; false on failure.
    virtual bool SerializePage(Storage& storage, bool load);
    // Deletes every object, the page object included.
    virtual void DeleteContents();

    // --- objects ---
    void DrawObjects(QPainter* painter, const PageRect& clip);
    void AddObject(CDrawObj* obj);
    void NameObject(CDrawObj* obj, const QString& proposed);
    QString ApplyBackgroundPrefix(const QString& name) const;
    // Takes the object off the page without deleting it; false when the user cancelled.
    bool RemoveObject(CDrawObj* obj);
    bool DeleteObjects(const CDrawObjList& list);
    // Moves or resizes an object; the dependent pages redraw it before and after.
    bool SetObjectRect(CDrawObj* obj, const PageRect& rect);
    CDrawObj* FindObject(const QString& name) const;
    CDrawObj* ObjectAt(const QPoint& point) const;

    // --- selection ---
    virtual bool IsSelected(const CDrawObj* obj) const;
    void SelectObject(CDrawObj* obj, View* sender, bool adding);
    void SelectObjectsInRect(const PageRect& rect, bool keep);
    void SelectAll(View* sender);
    void DeselectObject(CDrawObj* obj, View* sender, bool notify);
    void DeselectAll(View* sender, bool notify);
    void EnableSelectionFeedback(bool on);
    bool selectionFeedback() const { return m_bSelectionFeedback; }

    // --- names ---
    virtual bool HasFamilyName(const QString& name) const;
    virtual bool IsObjectName(const QString& name) const;
    bool IsVariableName(const QString& name) const;
    bool IsPageName(const QString& name) const;
    bool IsFamilyUsedByOther(const CDrawObj* obj, const QString& family) const;
    // True when the name was there already; otherwise a non-empty name is added.
    bool AddFamilyName(const QString& name);
    bool ValidateFamilyName(const QString& name, QString& message) const;
    bool ConfirmRemoveFamily(const QString& family);
    QStringList GetFamilyNames() const { return m_familyNames; }
    // Whether an animation object of that name is on the page.
    virtual bool HasAnimationObject(const QString& name) const;
    virtual void UpgradeObjects();
    // True when any object's references changed.
    virtual bool RenameReferences(int kind, const QString& oldName, const QString& newName);
    virtual bool IsNameReferenced(const QString& name) const;
    bool IsSelectionReferenced() const;

    // --- backgrounds ---
    CDocPage* GetBackgroundDoc() const;
    void SetBackground(const QString& pageName);
    void JoinBackground();
    void LeaveBackground();
    const QList<CDocPage*>& dependents() const { return m_dependents; }
    // UpdateAllViews on every dependent page.
    void UpdateDependents(int hint, void* object = nullptr);

    // --- the page ---
    virtual void SetPageSize(int width, int height);
    void SetProjectModified(bool modified);
    void NotifyClassesChanged();
    QWidget* GetPageFrame() const { return frame(); }
    void CloseFrame();

    // --- the object image ---
    // count, then per object its id and its flat image (32-bit length and bytes); little-endian.
    QByteArray CopyObjectsToMemory(const CDrawObjList& list);
    // Adds the objects of an image at the top of the z-order, selected. With
    // new ids each gets a fresh id and its own creation task; with the stored
    // ids an object whose id is on the page already is passed over. False,
    // with the page unchanged, when the image cannot be read.
    bool PasteObjects(const QByteArray& image, bool newIds);
    void DuplicateSelection();

    // --- editing commands of a page window (CDocPageCommands.cpp) ---
    // Registered by the first page document; nothing reads it.
    static constexpr const char* kObjectDescriptorFormat = "Object Descriptor";
    // The first selected object moved in the z-order by `operation`.
    void OnLayerCommand(void (CDrawObjList::*operation)(CDrawObj*));
    void OnShowHideObjects();
    void OnEditDelete();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnFamilyName();

    // A page saves itself into the scratch storage instead of asking.
    bool SaveModified() override;
    bool CanCloseFrame(QWidget* frame) override;
    void OnCloseDocument() override;

    CProjItemPage* pageItem() const { return m_pItem; }
    CDocProject* project() const { return m_pProject; }
    StoragePtr storage() const { return m_storage; }
    void setStorage(StoragePtr storage) { m_storage = std::move(storage); }
    // The project goes away before the page: the page keeps nothing of it.
    void ForgetProject();

    CTaskList& taskList() { return m_tasks; }
    CDrawObjList& objects() { return m_objects; }
    const CDrawObjList& objects() const { return m_objects; }
    CDrawObjList& selection() { return m_selection; }
    CDrawPage* pageObject() const;
    bool isBackgroundPage() const;

protected:
    CTaskList m_tasks;
    CProjItemPage* m_pItem = nullptr;
    CDocProject* m_pProject = nullptr;
    QStringList m_familyNames;
    CDrawObjList m_objects;
    CDrawObjList m_selection;
    QList<CDocPage*> m_dependents;
    bool m_bSelectionFeedback = true;

private:
    void registerEditCommands();
    void deleteObjects();
    // The page whose dependents list holds this page, while it does.
    CDocPage* m_pJoined = nullptr;
    // Set once the page was opened for the user (not only for its dependents);
    // tells a frameless page's visibility.
    bool m_bOpenedForUser = false;
};
