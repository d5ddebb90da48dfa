#pragma once

#include "platform/storage/Storage.h"
#include "platform/ui/Document.h"

class CDocProject;
class CProjItemPage;

// A page of the open project, edited in the project's scratch storage. The
// project document and its storage reach the page through the operations
// below; the page's objects, selection and editing come with the page model.
class CDocPage : public Document
{
public:
    // Update hints the project side sends.
    enum Hint { HintPageSize = 7, HintClassesChanged = 13, HintRenderThumbnail = 15, HintActivated = 16,
                HintCommitEdits = 18, HintOpenedHidden = 21 };

    CDocPage();
    ~CDocPage() override;

    // Binds the document to its page item and loads the page from the
    // project storage; false (nothing left attached) when it cannot be loaded.
    // With no item it only activates the page again.
    virtual bool AttachPage(CProjItemPage* item, CDocProject* project, bool activate);
    // Stores the page into (or loads it from) its storage; false on failure.
    virtual bool SerializePage(Storage& storage, bool load);
    // Empties the page.
    virtual void DeleteContents();

    // Name queries and walks the project runs over its pages.
    virtual bool HasFamilyName(const QString& name) const;
    virtual bool IsObjectName(const QString& name) const;
    // Whether an animation object of that name is on the page.
    virtual bool HasAnimationObject(const QString& name) const;
    virtual void UpgradeObjects();
    virtual void RenameReferences(int kind, const QString& oldName, const QString& newName);
    virtual bool IsNameReferenced(const QString& name) const;
    virtual void SetPageSize(int width, int height);

    // A page saves itself into the scratch storage instead of asking.
    bool SaveModified() override;
    void OnCloseDocument() override;

    CProjItemPage* pageItem() const { return m_pItem; }
    CDocProject* project() const { return m_pProject; }
    StoragePtr storage() const { return m_pStorage; }
    void setStorage(StoragePtr storage) { m_pStorage = std::move(storage); }
    // The project goes away before the page: the page keeps nothing of it.
    void ForgetProject();

protected:
    CProjItemPage* m_pItem = nullptr;
    CDocProject* m_pProject = nullptr;
    StoragePtr m_pStorage;
};
