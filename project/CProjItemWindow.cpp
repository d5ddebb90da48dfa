/*
 * Keeps the pages of a folder in order, with m_nIndex of each listed page equal to its position,
 * and stores the folder's frame and type. The methods here that change the list renumber it before
 * they return. In memory the frame is held as four edges, in the file as a corner and a size, and
 * SerializeItem converts between the two.
 */
#include "project/CProjItemWindow.h"

#include "project/CProjItemPage.h"
#include "project/CProjectStorage.h"

CProjItemWindow::CProjItemWindow(quint32 id) : CProjItem(KindWindow)
{
    SetId(id);
    const QSize screen = CPropSet::screenSize();
    m_nRight = screen.width();
    m_nBottom = screen.height();
}

CProjItemWindow::~CProjItemWindow() = default;

CProjItemPage* CProjItemWindow::AddNewPage(const QString& name, bool atHead)
{
    auto* page = new CProjItemPage(NextProjectId());
    page->m_nIndex = GetPageCount();
    AddChild(page, name, atHead);
    // The index set above is right only at the tail; a page added at the head gets 0 and the
    // others move up by one.
    RenumberPages();
    return page;
}

void CProjItemWindow::InsertPage(CProjItemPage* page, int index)
{
    AddChild(page, page->GetName(), false);
    RenumberPages();
    if (page->m_nIndex != index)
        MovePage(page, index);
}

void CProjItemWindow::RemovePage(CProjItemPage* page)
{
    // CProjectStorage::removedPages finds the page in the id map by this mark, and a save then
    // leaves it out of the file. Renumbering cannot overwrite the mark because the page is no
    // longer in the list.
    page->m_nIndex = -1;
    RemoveChild(page);
    RenumberPages();
}

void CProjItemWindow::MovePage(CProjItemPage* page, int index)
{
    // Without this check a page of another folder would end up in both lists.
    if (!m_children.contains(page))
        return;
    RemoveChild(page);
    // The index counts positions after the page is taken out: with A, B, C, moving A to 1 gives B,
    // A, C, and 5 is cut to 2, giving B, C, A.
    index = qBound(0, index, int(m_children.size()));
    m_children.insert(index, page);
    RenumberPages();
}

void CProjItemWindow::RenumberPages()
{
    for (int i = 0; i < m_children.size(); ++i)
        static_cast<CProjItemPage*>(m_children[i])->m_nIndex = i;
}

CProjItemPage* CProjItemWindow::GetPage(int index) const
{
    return index >= 0 && index < m_children.size() ? static_cast<CProjItemPage*>(m_children[index]) : nullptr;
}

CProjItem* CProjItemWindow::CreateChild(quint32 id, CProjectStorage& storage, bool loading)
{
    auto* page = new CProjItemPage(id);
    page->m_nIndex = GetPageCount();
    AddChild(page, QString(), false);
    RenumberPages();
    page->SerializeItem(storage, loading);
    return page;
}

bool CProjItemWindow::SerializeItem(CProjectStorage& storage, bool loading)
{
    StoragePtr own = CProjectStorage::OpenItemStorage(GetId(), storage.windowRoot().get(), !loading);
    if (!own)
        return loading; // a folder without storage keeps its defaults; one that cannot be stored fails the save
    if (loading) {
        SerializeSection(storage, true, m_propSet, own.get());
        m_nLeft = int(m_propSet.GetWindowXCoord());
        m_nTop = int(m_propSet.GetWindowYCoord());
        // Needs m_nLeft from above: left 100 and width 640 give right 740.
        m_nRight = int(m_propSet.GetWindowWidth()) + m_nLeft;
        m_nBottom = int(m_propSet.GetWindowHeight()) + m_nTop;
        m_nClientWidth = int(m_propSet.GetClientWidth());
        m_nClientHeight = int(m_propSet.GetClientHeight());
        m_nFolderType = m_propSet.GetFolderType();
        return true;
    }
    m_propSet.SetWindowXCoord(quint32(m_nLeft));
    m_propSet.SetWindowYCoord(quint32(m_nTop));
    m_propSet.SetWindowWidth(quint32(m_nRight - m_nLeft));
    m_propSet.SetWindowHeight(quint32(m_nBottom - m_nTop));
    m_propSet.SetClientWidth(quint32(m_nClientWidth));
    m_propSet.SetClientHeight(quint32(m_nClientHeight));
    // Loading does not copy this style, icon name and title into members; each save writes the
    // same fixed values.
    m_propSet.SetWindowStyle(5555);
    m_propSet.SetWindowIconFilename(QStringLiteral("No file name yet"));
    m_propSet.SetWindowTitle(QStringLiteral("No title yet"));
    m_propSet.SetFolderType(m_nFolderType);
    return SerializeSection(storage, false, m_propSet, own.get());
}
