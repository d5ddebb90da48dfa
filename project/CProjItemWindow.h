#pragma once

#include "project/CProjItem.h"
#include "project/CWindowPropSet.h"

class CProjItemPage;

// A folder of pages ("window"). Folder type 0 holds the ordinary pages (its
// first page is the start page), 1 the background pages.
class CProjItemWindow : public CProjItem
{
public:
    enum FolderType { PagesFolder = 0, BackgroundsFolder = 1 };

    explicit CProjItemWindow(quint32 id);
    ~CProjItemWindow() override;

    // A new page with the next project id, added under `name`.
    CProjItemPage* AddNewPage(const QString& name, bool atHead = false);
    // Adds an existing page item at the tail and moves it to `index`.
    void InsertPage(CProjItemPage* page, int index);
    // Takes the page out of the folder (index -1) without deleting it: it
    // stays in the id map until the project purges removed pages.
    void RemovePage(CProjItemPage* page);
    void MovePage(CProjItemPage* page, int index);
    void RenumberPages();
    int GetPageCount() const { return int(m_children.size()); }
    CProjItemPage* GetPage(int index) const;

    CProjItem* CreateChild(quint32 id, CProjectStorage& storage, bool loading) override;
    bool SerializeItem(CProjectStorage& storage, bool loading) override;

    CWindowPropSet m_propSet;
    int m_nFolderType = PagesFolder;
    // The frame rectangle: left, top, right, bottom.
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
};
