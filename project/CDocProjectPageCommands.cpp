// The project document's page commands: new pages and backgrounds, moving,
// removing and re-inserting page items, and pages on the clipboard.

#include "project/CDocProject.h"

#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "platform/storage/CompoundFile.h"
#include "project/CPageSummary.h"
#include "project/CPageVisitor.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/PageCommandHooks.h"
#include "project/PageCommandIds.h"
#include "project/ProjectClipboard.h"
#include "project/ProjectHost.h"
#include "project/ProjectStrings.h"
#include "project/UpdateHints.h"

#include <QtEndian>

namespace {
const QString kPageFormat = QString::fromLatin1(CDocProject::kPageClipboardFormat);

// The compound-file image of clipboard data; null when the data is damaged.
StoragePtr pageImageOf(const QByteArray& data)
{
    // Four bytes are needed for the length prefix, and the check also keeps size - 4 below from
    // going negative.
    if (data.size() < 4)
        return nullptr;
    const quint32 length = qFromLittleEndian<quint32>(data.constData());
    // Data longer than announced is accepted, since a clipboard may round a block up, and the
    // extra bytes are ignored. An announced length of 1536 needs at least 1540 bytes in total.
    if (length == 0 || length > quint32(data.size() - 4))
        return nullptr;
    CompoundFile::ReadResult read = CompoundFile::fromBytes(data.mid(4, qsizetype(length)));
    return read ? read.root : nullptr;
}
}

// Pairs each command with an update handler. Most commands repeat the test of their update
// handler, because a command may arrive when the selection has changed since the last update.
void CDocProject::registerPageCommands()
{
    using namespace PageCommand;
    onCommand(ID_PROJECT_OPEN_ITEM, [this] {
        if (CProjItemPage* page = selectedPage())
            OpenPage(page->GetId(), false);
    });
    onUpdate(ID_PROJECT_OPEN_ITEM, [this](CmdUI& ui) { ui.Enable(selectedPage() != nullptr); });
    onCommand(ID_PROJECT_MOVE_UP, [this] {
        if (CProjItemPage* page = selectedPage(); page && page->m_nIndex > 0)
            MovePageItem(page, page->m_nIndex - 1);
    });
    onUpdate(ID_PROJECT_MOVE_UP, [this](CmdUI& ui) {
        CProjItemPage* page = selectedPage();
        ui.Enable(page && page->m_nIndex > 0);
    });
    onCommand(ID_PROJECT_MOVE_DOWN, [this] {
        CProjItemPage* page = selectedPage();
        // folderOf needs no null check here, as selectedPage returns a page only when its folder
        // exists. With three pages, index 2 is the last and 2 < 2 stops the move.
        if (page && page->m_nIndex < folderOf(page)->GetPageCount() - 1)
            MovePageItem(page, page->m_nIndex + 1);
    });
    onUpdate(ID_PROJECT_MOVE_DOWN, [this](CmdUI& ui) {
        CProjItemPage* page = selectedPage();
        ui.Enable(page && page->m_nIndex < folderOf(page)->GetPageCount() - 1);
    });
    onCommand(ID_EDIT_COPY, [this] {
        if (canCopySelectedPage())
            OnEditCopy();
    });
    onUpdate(ID_EDIT_COPY, [this](CmdUI& ui) { ui.Enable(canCopySelectedPage()); });
    // Shared by Cut and Clear. The removal goes through the task list instead of calling
    // RemovePageItem directly, so that it can be undone.
    auto deletePage = [this] {
        ProjectWaitCursor wait;
        if (canDeleteSelectedPage())
            m_tasks.AddTask(new CProjTaskDeletePage(selectedPage(), this), true);
    };
    onCommand(ID_EDIT_CUT, [this, deletePage] {
        if (!canDeleteSelectedPage())
            return;
        ProjectWaitCursor wait;
        // The copy must come first: once removed, the page has index -1 and selectedPage no longer
        // returns it.
        OnEditCopy();
        deletePage();
    });
    onUpdate(ID_EDIT_CUT, [this](CmdUI& ui) { ui.Enable(canDeleteSelectedPage()); });
    onCommand(ID_EDIT_CLEAR, deletePage);
    onUpdate(ID_EDIT_CLEAR, [this](CmdUI& ui) { ui.Enable(canDeleteSelectedPage()); });
    onCommand(ID_EDIT_PASTE, [this] {
        ProjectWaitCursor wait;
        // Damaged data would leave a task that pasted nothing on the undo list.
        if (pageImageOf(ProjectClipboard::current().data(kPageFormat)))
            m_tasks.AddTask(new CProjTaskPastePage(this), true);
    });
    // Checks just for the format, which is cheap enough for frequent updates; the data itself is
    // examined when the command runs.
    onUpdate(ID_EDIT_PASTE, [](CmdUI& ui) { ui.Enable(ProjectClipboard::current().hasFormat(kPageFormat)); });
}

// Null for a folder, for a page that was taken out of its folder and for one whose folder does not
// exist. Callers may therefore use the index and folderOf of the result unchecked.
CProjItemPage* CDocProject::selectedPage() const
{
    CProjItem* item = m_pSelectedItem;
    if (!item || item->GetKind() != CProjItem::KindPage)
        return nullptr;
    auto* page = static_cast<CProjItemPage*>(item);
    return page->m_nIndex >= 0 && folderOf(page) ? page : nullptr;
}

// The page's background flag alone picks the folder, so it must be right before a page is moved,
// removed or inserted. The result is null when the project lacks that folder.
CProjItemWindow* CDocProject::folderOf(const CProjItemPage* item) const
{
    return item->m_bBackground ? m_pBackgroundsFolder : m_pPagesFolder;
}

// An open page cannot be copied: the copy is taken from the project storage, not from the
// document.
bool CDocProject::canCopySelectedPage() const
{
    CProjItemPage* page = selectedPage();
    return page && !page->GetDocument() && !page->GetName().isEmpty();
}

// At least one page or background must remain. The two folders are counted together, so with one
// page and one background either may go, and the pages folder can end up empty.
bool CDocProject::canDeleteSelectedPage() const
{
    const int pages = m_pPagesFolder ? m_pPagesFolder->GetPageCount() : 0;
    const int backgrounds = m_pBackgroundsFolder ? m_pBackgroundsFolder->GetPageCount() : 0;
    return canCopySelectedPage() && pages + backgrounds >= 2;
}

// --- new pages ---

CProjItemPage* CDocProject::CreatePage(const QString& name, const QString& backgroundName)
{
    if (!m_pPagesFolder)
        return nullptr;
    // A name given by the caller is used as it is; only an empty one is replaced by a free default
    // name.
    QString pageName = name;
    if (pageName.isEmpty())
        MakeUniquePageName(StringTable::text(ProjectStrings::IDS_PAGE), pageName);
    CProjItemPage* page = m_pPagesFolder->AddNewPage(pageName);
    if (!backgroundName.isEmpty())
        page->SetBackgroundByName(backgroundName);
    return page;
}

CProjItemPage* CDocProject::CreateBackground(const QString& name)
{
    if (!m_pBackgroundsFolder)
        return nullptr;
    QString pageName = name;
    if (pageName.isEmpty())
        MakeUniquePageName(StringTable::text(PageCommandStrings::IDS_BACKGROUND), pageName);
    CProjItemPage* page = m_pBackgroundsFolder->AddNewPage(pageName);
    // Set after the page is added, since the folder does not do it here; folderOf and
    // RemovePageItem depend on it.
    page->m_bBackground = 1;
    return page;
}

// Adds to CreatePage the notice to the views and the modified flag. PastePage calls CreatePage
// directly because it may still have to take the page back.
CProjItemPage* CDocProject::AddNewPage()
{
    CProjItemPage* page = CreatePage(QString(), QString());
    if (page) {
        UpdateAllViews(nullptr, UpdateHint::SelectionChanged, page);
        SetModifiedFlag(true);
    }
    return page;
}

CProjItemPage* CDocProject::AddNewBackground()
{
    CProjItemPage* page = CreateBackground(QString());
    if (page) {
        UpdateAllViews(nullptr, UpdateHint::SelectionChanged, page);
        SetModifiedFlag(true);
    }
    return page;
}

// --- moving, removing, inserting ---

void CDocProject::MovePageItem(CProjItemPage* item, int index)
{
    // A null item or a missing folder makes this a no-op. The index is not checked here; the move
    // commands test the range before they call.
    CProjItemWindow* folder = item ? folderOf(item) : nullptr;
    if (!folder)
        return;
    folder->MovePage(item, index);
    UpdateAllViews(nullptr, UpdateHint::ZOrderChanged, item);
    SetModifiedFlag(true);
}

// Takes the page out of its folder without freeing it. The returned index and the dependents are
// what InsertPageItem needs to put everything back.
int CDocProject::RemovePageItem(CProjItemPage* item, QList<quint32>& dependents)
{
    dependents.clear();
    PageCommandHooks::current().showNoSelection();
    // Read before the removal, which changes the item's index to -1.
    const int index = item->m_nIndex;
    if (CProjItemWindow* folder = folderOf(item))
        folder->RemovePage(item);
    if (item->m_bBackground)
        UnlinkDependents(item->GetId(), dependents);
    UpdateAllViews(nullptr, UpdateHint::RedrawObject, item);
    SetModifiedFlag(true);
    return index;
}

// Reverses RemovePageItem when given its index and dependents. False means that the folder is
// missing and nothing was inserted.
bool CDocProject::InsertPageItem(CProjItemPage* item, int index, const QList<quint32>& dependents)
{
    PageCommandHooks::current().showNoSelection();
    CProjItemWindow* folder = folderOf(item);
    if (!folder)
        return false;
    folder->InsertPage(item, index);
    if (item->m_bBackground)
        RelinkDependents(item->GetId(), dependents);
    UpdateAllViews(nullptr, UpdateHint::SelectionChanged, item);
    SetModifiedFlag(true);
    return true;
}

// Goes through the id map instead of the folders, so pages that were removed but not yet freed
// lose the background as well. If pages 3 and 5 use background 9, both are set to 0 and 3 and 5
// are appended to ids.
void CDocProject::UnlinkDependents(quint32 backgroundId, QList<quint32>& ids)
{
    QList<quint32> all;
    CProjItem::GetAllIds(all);
    for (quint32 id : std::as_const(all)) {
        CProjItem* item = CProjItem::FindById(id);
        if (!item || item->GetKind() != CProjItem::KindPage || id == backgroundId)
            continue;
        auto* page = static_cast<CProjItemPage*>(item);
        if (page->m_nBackgroundId == backgroundId) {
            page->m_nBackgroundId = 0;
            ids << id;
        }
    }
}

void CDocProject::RelinkDependents(quint32 backgroundId, const QList<quint32>& ids)
{
    for (quint32 id : ids) {
        CProjItem* item = CProjItem::FindById(id);
        // An id whose page has been freed in the meantime is passed over.
        if (item && item->GetKind() == CProjItem::KindPage)
            static_cast<CProjItemPage*>(item)->m_nBackgroundId = backgroundId;
    }
}

// --- the clipboard ---

bool CDocProject::WritePageToArchive(QByteArray& out)
{
    CProjItemPage* page = selectedPage();
    if (!page)
        return false;
    StoragePtr image = Storage::create();
    if (!m_storage.CopyPageTo(*image, page))
        return false;
    const QByteArray bytes = CompoundFile::toBytes(*image);
    if (bytes.isEmpty())
        return false;
    // The output is touched only from here on, so a failed copy leaves it unchanged. An image of
    // 1536 bytes (0x600) gets the prefix 00 06 00 00.
    out.resize(4);
    qToLittleEndian<quint32>(quint32(bytes.size()), out.data());
    out += bytes;
    return true;
}

void CDocProject::OnEditCopy()
{
    ProjectWaitCursor wait;
    QByteArray data;
    // When the page cannot be written, the clipboard keeps what it had.
    if (WritePageToArchive(data))
        ProjectClipboard::current().setData(kPageFormat, data);
}

CProjItemPage* CDocProject::PastePageFromClipboard()
{
    ProjectClipboard& clipboard = ProjectClipboard::current();
    if (!clipboard.hasFormat(kPageFormat))
        return nullptr;
    return PastePage(clipboard.data(kPageFormat));
}

CProjItemPage* CDocProject::PastePage(const QByteArray& data)
{
    StoragePtr image = pageImageOf(data);
    if (!image)
        return nullptr;
    CPageSummary summary;
    CProjectStorage::FillPageSummary(image.get(), summary, 0);
    QStringList objectNames;
    CProjectStorage::GetStoredObjectNames(*image, objectNames);

    const QString oldName = summary.m_strName;
    QString name = oldName;
    // The tests run from cheap to costly: FindNameOnPages may open every page and is reached only
    // if the others find no clash.
    if (name.isEmpty() || IsVariableName(name) || IsPageName(name) || FindNameOnPages(name, nullptr, nullptr)) {
        QString unique;
        // The names of the objects on the pasted page are reserved too, as that page is not yet in
        // the project to be searched. Pasting a copy of "Page1" gives "Page2" if that is free.
        MakeUniquePageName(oldName, unique, &objectNames);
        name = unique;
    }

    CProjItemPage* item = nullptr;
    if (summary.m_bBackground) {
        item = CreateBackground(name);
    } else {
        item = CreatePage(name, QString());
        // The stored background is kept only when it is a background page
        // here: an id of another project may name anything in this one.
        CProjItem* background = item ? CProjItem::FindById(summary.m_nBackgroundId) : nullptr;
        if (background && background->GetKind() == CProjItem::KindPage
            && static_cast<CProjItemPage*>(background)->m_bBackground && background != item)
            item->m_nBackgroundId = summary.m_nBackgroundId;
    }
    if (!item)
        return nullptr;
    summary.m_strNewName = name;
    summary.m_pDestination = item;
    if (!m_storage.ImportPageStorage(*image, summary, QString())) {
        // Takes back what creating the item did: out of the folder, out of the storage, then
        // freed. The views have not been told of the item yet, so they need no notice.
        folderOf(item)->RemovePage(item);
        m_storage.ForgetPage(item);
        delete item;
        return nullptr;
    }
    // A new name must also reach uses of the old one inside the pasted page. VisitPage is called
    // for that page alone, so other pages that mean the original are left as they are.
    if (!oldName.isEmpty() && oldName != name) {
        const bool wasHidden = s_bOpenHidden;
        // VisitPage leaves this switch to its caller; without it the page would be opened for the
        // rename with the switch off.
        s_bOpenHidden = true;
        CRenameVisitor rename;
        rename.m_strOldName = oldName;
        rename.m_strNewName = name;
        rename.m_nKind = 1;
        VisitPage(item, rename);
        s_bOpenHidden = wasHidden;
    }
    // Sent after the import and the rename, so the views first meet the page in its final state.
    UpdateAllViews(nullptr, UpdateHint::SelectionChanged, item);
    SetModifiedFlag(true);
    return item;
}
