/*
 * Runs a project document from creation or loading through saving to closing, and looks after its
 * pages, ids and names meanwhile. Opening and saving go through the project storage, which calls
 * back into SerializeProject to move settings, variables, controls and the item tree. Items are
 * looked up by id in a process-wide map; a removed page stays in that map with index -1 until
 * PurgeDeletedPages frees it, so code that walks the ids must allow for such pages. Work on page
 * contents goes through VisitPages, which opens closed pages hidden and closes them again. Closing
 * asks about unsaved pages first, then the project, then a pending format upgrade.
 */
#include "project/CDocProject.h"

#include "platform/FoldedNameSet.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/KesWinApp.h"
#include "platform/storage/KesSummaryInfo.h"
#include "project/CDocPage.h"
#include "project/CPageVisitor.h"
#include "project/CPagePropSet.h"
#include "project/CProjItemPage.h"
#include "project/UpdateHints.h"
#include "project/CProjItemWindow.h"
#include "project/CProjectPropSet.h"
#include "project/ProjectControlList.h"
#include "project/ProjectHost.h"
#include "project/ProjectStrings.h"

namespace {
// The destructor clears this only if it still points to the dying project, so a project created
// later stays current.
CDocProject* g_current = nullptr;

// QChar's own digit and letter tests also accept other scripts; these ranges limit the characters
// taken from a proposed name to ASCII.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Gathers the item's name and the names of all its descendants, folders included.
// MakeUniquePageName can then test thousands of candidates against one set instead of walking the
// tree for each.
void collectTreeNames(const CProjItem& item, FoldedNameSet& names)
{
    names.insert(item.GetName());
    for (const CProjItem* child : item.children())
        collectTreeNames(*child, names);
}

// Depth-first search that stops at the first match. Case is ignored, so "page1" matches "Page1",
// and the item itself is compared before its children.
bool treeHasName(const CProjItem& item, const QString& name)
{
    if (item.GetName().compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const CProjItem* child : item.children())
        if (treeHasName(*child, name))
            return true;
    return false;
}
}

bool CDocProject::s_bProjectClosing = false;
bool CDocProject::s_bOpenHidden = false;

CDocProject::CDocProject() : m_pControls(ProjectControlList::create())
{
    // The flag is static, so the strings are loaded for the first project of the process and not
    // again for later ones.
    static bool stringsLoaded = false;
    if (!stringsLoaded) {
        ProjectStrings::load();
        stringsLoaded = true;
    }
    // Set before projectCreated below, so a host that asks GetCurrent from that call already gets
    // this project.
    g_current = this;
    m_tasks.SetOwner(this);
    m_tasks.AttachCommands(*this);
    onCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    onCommand(ID_FILE_SUMMARY, [this] { OnFileSummary(); });
    // The command is handled but has no effect, and its update handler keeps it disabled.
    onCommand(ID_VIEW_PROJECT, [] {});
    onUpdate(ID_VIEW_PROJECT, [](CmdUI& ui) { ui.Enable(false); });
    registerPageCommands();
    ProjectHost::current().projectCreated(this);
}

CDocProject::~CDocProject()
{
    // Pages still open lose their project rather than call into a dead one.
    for (CDocPage* page : std::as_const(m_openPages))
        page->ForgetProject();
    m_openPages.clear();
    // Removed pages are not in the tree: without this they would stay in the id map.
    PurgeDeletedPages(false);
    // Members are destroyed in reverse order of declaration, so m_pControls goes before m_root.
    // Emptying the tree here frees the items while the controls and the storage still exist.
    m_root.DeleteChildren();
    // The host hears of it once the project is no longer current.
    if (g_current == this)
        g_current = nullptr;
    ProjectHost::current().projectDestroyed(this);
}

CDocProject* CDocProject::GetCurrent() { return g_current; }

// Hands out the counter's value and then advances it: with the counter at 7 the caller gets 7 and
// 8 is kept for the next call.
quint32 CDocProject::TakeNextId()
{
    // A file with a missing or zero "Next ID" must not hand out 0, which
    // names no item, nor the id of "no project".
    if (m_nNextId == 0 || m_nNextId == CProjItem::kNoProjectId)
        m_nNextId = 1;
    return m_nNextId++;
}

// Guards against a stored counter that lags behind the ids in use. With a stored value of 5, a
// page with id 12 and an object on it with id 40, the counter becomes 41.
void CDocProject::raiseNextIdAboveStoredIds()
{
    quint32 highest = 0;
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    for (quint32 id : std::as_const(ids)) {
        if (id == CProjItem::kNoProjectId)
            continue;
        highest = qMax(highest, id);
        CProjItem* item = CProjItem::FindById(id);
        // Objects on a page are not items of the id map, so their ids have to be read from the
        // page's own list.
        if (item->GetKind() == CProjItem::KindPage)
            for (quint32 objectId : std::as_const(static_cast<CProjItemPage*>(item)->m_objectIds))
                if (objectId != CProjItem::kNoProjectId)
                    highest = qMax(highest, objectId);
    }
    // The upper bound keeps highest + 1 below kNoProjectId; when the highest id is too close to
    // it, the counter keeps its stored value.
    if (m_nNextId <= highest && highest < CProjItem::kNoProjectId - 1)
        m_nNextId = highest + 1;
    if (m_nNextId == 0)
        m_nNextId = 1;
}

// Used for a new project and also on loading, where a file without a backgrounds folder is given
// an empty one.
CProjItemWindow* CDocProject::addBackgroundsFolder()
{
    CProjItemWindow* folder = m_root.AddNewWindow(StringTable::text(ProjectStrings::IDS_BACKGROUNDS));
    folder->m_nFolderType = CProjItemWindow::BackgroundsFolder;
    folder->SetStyleBits(CProjItem::Style1 | CProjItem::Style2, true);
    m_pBackgroundsFolder = folder;
    return folder;
}

// Builds the smallest usable project: a root, a pages folder holding one start page, and an empty
// backgrounds folder. The controls are loaded before the palette is built.
bool CDocProject::OnNewDocument()
{
    if (!Document::OnNewDocument())
        return false;
    m_root.SetName(StringTable::text(ProjectStrings::IDS_APPLICATION));
    m_root.m_nVersion = 100;
    m_root.SetStyleBits(CProjItem::Style1 | CProjItem::Style8, true);

    m_pSummaryInfo = std::make_unique<KesSummaryInfo>();
    m_pSummaryInfo->StartEditTimeCount();
    m_pSummaryInfo->RecordCreateDate();
    // Matches the single start page added below; saving and the summary sheet count afresh.
    m_pSummaryInfo->SetNumPages(1);
    m_pSummaryInfo->SetAppname(StringTable::text(ProjectStrings::IDS_APP_TITLE));

    CProjItemWindow* pages = m_root.AddNewWindow(StringTable::text(ProjectStrings::IDS_START_WINDOW));
    pages->m_nFolderType = CProjItemWindow::PagesFolder;
    pages->SetStyleBits(CProjItem::Style1 | CProjItem::Style2 | CProjItem::Style8, true);
    m_pPagesFolder = pages;
    CProjItemPage* start = pages->AddNewPage(StringTable::text(ProjectStrings::IDS_START_PAGE));
    start->SetStyleBits(CProjItem::Style4, true);
    addBackgroundsFolder();

    // A new project counts as changed at once, so SaveModified does not take its early exit even
    // if the user has edited nothing.
    SetModifiedFlag(true);
    m_pControls->LoadDefaultControls();
    ProjectHost::current().buildObjectPalette();
    return true;
}

bool CDocProject::OnOpenDocument(const QString& path)
{
    if (!Document::OnOpenDocument(path))
        return false;
    m_bAskUpgradeOnSave = true;
    // Must exist before the storage is opened: SerializeProject reads the summary through this
    // pointer without checking it.
    m_pSummaryInfo = std::make_unique<KesSummaryInfo>();
    m_pSummaryInfo->StartEditTimeCount();
    if (!m_storage.Open(this, path))
        return false;
    ProjectHost::current().buildObjectPalette();
    // Comes after the open because it depends on the file version and the item tree that
    // SerializeProject has loaded.
    UpgradePages();
    return true;
}

// Both directions share the item tree at the end but differ before it. Loading copies stored
// values into the host's settings, the variables and the controls; saving writes the summary and
// property set first and gives up before the tree if any of that fails.
bool CDocProject::SerializeProject(bool load)
{
    ProjectSettingsValues& settings = ProjectHost::current().projectSettings();
    CProjectPropSet set;
    if (load) {
        set.ReadContents(m_storage.project().get());
        m_nNextId = set.GetNextID();
        // A stored width or height of 0 leaves the host's current value in place; the settings
        // after these two are taken as read.
        if (set.GetPageWidth() != 0)
            settings.m_nWidth = int(set.GetPageWidth());
        if (set.GetPageHeight() != 0)
            settings.m_nHeight = int(set.GetPageHeight());
        settings.m_nProgressiveRendering = int(set.GetProgressiveRendering());
        settings.m_nFramesPerSecond = int(set.GetFramesPerSecond());
        settings.m_nCodeBase = int(set.GetCodeBase());
        settings.m_strCodeBasePath = set.GetCodeBasePath();
        settings.m_strStartupMessage = set.GetStartupMessage();
        settings.m_strStartupColor = set.GetStartupColor();
        settings.m_strStatusMessage = set.GetStatusMessage();
        QStringList variables;
        if (set.GetGlobalVariables(variables)) {
            CVariableList read;
            read.SetFromTexts(variables);
            // The variables are moved out of the temporary list, so it no longer holds them when
            // it goes out of scope. They are appended to whatever m_variables already contains.
            while (!read.isEmpty())
                m_variables.append(read.takeFirst());
        }
        m_nFileVersion = set.GetVersion();
        // The major version sits in the upper 16 bits, so 0x20000 is 2.0 and anything below
        // 0x10000 has major version 0. The user is told, and loading goes on.
        if (m_nFileVersion < 0x10000)
            Messages::box(ProjectStrings::IDS_OLD_UNSUPPORTED_FORMAT, MB_OK | MB_ICONEXCLAMATION);
        m_pControls->SerializeControlList(m_storage.controls().get(), true);
        m_pSummaryInfo->ReadFromStorage(*m_storage.root());
    } else {
        bool ok = m_pSummaryInfo->WriteToStorage(*m_storage.root());
        set.SetNextID(m_nNextId);
        set.SetPageWidth(quint32(settings.m_nWidth));
        set.SetPageHeight(quint32(settings.m_nHeight));
        set.SetProgressiveRendering(quint32(settings.m_nProgressiveRendering));
        set.SetFramesPerSecond(quint32(settings.m_nFramesPerSecond));
        set.SetCodeBase(quint32(settings.m_nCodeBase));
        set.SetCodeBasePath(settings.m_strCodeBasePath);
        set.SetStartupMessage(settings.m_strStartupMessage);
        set.SetStartupColor(settings.m_strStartupColor);
        set.SetStatusMessage(settings.m_strStatusMessage);
        if (!m_variables.isEmpty())
            set.SetGlobalVariables(m_variables.GetTexts());
        set.SetProjectFolder(KesString(m_storage.path()).GetPath());
        // The write stands before "&& ok" so that it runs even after a failed summary. The control
        // list below has the opposite order and is skipped once something has failed.
        ok = set.WriteContents(m_storage.project().get()) && ok;
        ok = ok && m_pControls->SerializeControlList(m_storage.controls().get(), false);
        if (!ok)
            return false;
    }

    const bool ok = m_root.SerializeItem(m_storage, load);
    if (load) {
        // Needs the loaded tree, and must come before a backgrounds folder may be added below,
        // since new folders take their ids from this counter.
        raiseNextIdAboveStoredIds();
        // The folder pointers are found again from the loaded tree. A missing pages folder is
        // reported and the pointer stays null, which is why other methods test it before use.
        m_pPagesFolder = CProjItem::FindFolder(CProjItemWindow::PagesFolder);
        if (!m_pPagesFolder)
            Messages::box(ProjectStrings::IDS_PROJECT_FOLDERS_MISSING);
        m_pBackgroundsFolder = CProjItem::FindFolder(CProjItemWindow::BackgroundsFolder);
        if (!m_pBackgroundsFolder)
            addBackgroundsFolder();
    }
    tellRunPage();
    return ok;
}

// Gives the host the name and size of the first page in the pages folder, read from its stored
// properties and not from the item. Without a page, or when the properties cannot be read, the
// host is not called.
void CDocProject::tellRunPage()
{
    if (!m_pPagesFolder || m_pPagesFolder->GetPageCount() == 0)
        return;
    StoragePtr stored = CProjectStorage::OpenItemStorage(m_pPagesFolder->GetPage(0)->GetId(),
                                                         m_storage.pageRoot().get(), false);
    CPagePropSet set;
    if (stored && set.ReadContents(stored.get()))
        ProjectHost::current().setRunPageInfo(set.GetName(), int(set.GetWidth()), int(set.GetHeight()));
}

bool CDocProject::OnSaveDocument(const QString& path)
{
    // Pending edits in the Object Editor reach the project before it is written.
    UpdateAllViews(nullptr, UpdateHint::CommitEdits);
    if (!m_pSummaryInfo)
        m_pSummaryInfo = std::make_unique<KesSummaryInfo>();
    // A save that fails leaves the summary as it was, too.
    const KesSummaryInfo summaryBefore = *m_pSummaryInfo;
    // A project's first file (a new project, or one saved under a new name)
    // is one the user will want to open again.
    const bool newFile = m_storage.m_bCreateOnSave;
    m_pSummaryInfo->RecordSaveDate();
    m_pSummaryInfo->IncrRevNum();
    m_pSummaryInfo->SetLastAuthor(m_pSummaryInfo->GetAuthor());
    // The running count is added to the total before it is restarted, so the time up to this save
    // is kept.
    m_pSummaryInfo->AddCountToEditTime();
    m_pSummaryInfo->StartEditTimeCount();
    const int pages = m_pPagesFolder ? m_pPagesFolder->GetPageCount() : 0;
    const int backgrounds = m_pBackgroundsFolder ? m_pBackgroundsFolder->GetPageCount() : 0;
    // Backgrounds count as pages here: three pages and one background give 4. A missing folder
    // counts as 0.
    m_pSummaryInfo->SetNumPages(pages + backgrounds);
    if (!m_storage.Save(this, path)) {
        *m_pSummaryInfo = summaryBefore;
        return false;
    }
    // An empty path stands for the document's own path, so that one goes on the list instead.
    if (newFile && KesWinApp::instance())
        KesWinApp::instance()->AddToRecentFileList(path.isEmpty() ? GetPathName() : path);
    return true;
}

// True means that the caller may go on, not that a file was written: it is also returned for an
// unmodified project and for one whose changes the user declined to save.
bool CDocProject::SaveModified()
{
    if (!IsModified())
        return true;
    if (!ProjectHost::current().promptBeforeSaving())
        return DoFileSave();
    const bool result = Document::SaveModified();
    if (result && IsModified())
        PurgeDeletedPages(false); // the user declined: removed pages go, the file stays as it is
    return result;
}

// Settles a pending format upgrade before anything is written, then saves to the known path or,
// for a project without one, through the host's save-as.
bool CDocProject::DoFileSave()
{
    if (m_bUpgradePending && m_bAskUpgradeOnSave) {
        const int answer = ConfirmFormatUpgrade();
        if (answer == IDCANCEL)
            return false;
        // Declining the upgrade is no error: true is returned, but nothing is written and the file
        // keeps its old format.
        if (answer == IDNO)
            return true;
        m_bUpgradePending = false;
    }
    if (GetPathName().isEmpty())
        return ProjectHost::current().saveProjectAs(*this);
    return Document::DoFileSave();
}

int CDocProject::ConfirmFormatUpgrade()
{
    // No question is needed when nothing is pending and the major version is current. Version
    // 0x10005 gives 0x10005 >> 16 = 1, below 2, so it asks; 0x20000 gives 2 and passes.
    if (!m_bUpgradePending && (m_nFileVersion >> 16) >= kCurrentMajor)
        return IDYES;
    const int answer = Messages::box(ProjectStrings::IDS_CONFIRM_FORMAT_UPGRADE, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer != IDYES)
        return answer;
    // UpgradePages raises the pending flag itself, so a clear flag here means its visitors have
    // not yet run on the old version.
    if (!m_bUpgradePending)
        UpgradePages();
    UpdateVersion();
    SetModifiedFlag(true);
    return IDYES;
}

// Compares the whole version, unlike ConfirmFormatUpgrade, which looks at the major part. The
// pages are upgraded in memory; the pending flag makes a later save or close ask for consent.
void CDocProject::UpgradePages()
{
    if (m_nFileVersion >= kCurrentVersion)
        return;
    m_bUpgradePending = true;
    CTouchPageVisitor touch;
    VisitPages(touch);
    // The version changes between the two passes: during the first, GetFileVersion still returns
    // the old number, during the second the current one.
    UpdateVersion();
    CUpgradePageVisitor upgrade;
    VisitPages(upgrade);
}

bool CDocProject::CanCloseFrame(QWidget* frame)
{
    ProjectHost& host = ProjectHost::current();
    const bool prompt = host.promptBeforeSaving();
    if ((m_nFileVersion >> 16) < kCurrentMajor)
        m_bUpgradePending = true;

    const bool wasModified = IsModified();
    bool pagesSaved = true;
    // Works on a copy because saving a page may close pages and change m_openPages. The contains
    // test below skips pages that have gone since the copy was made.
    const QList<CDocPage*> pages = m_openPages;
    for (CDocPage* page : pages)
        if (m_openPages.contains(page) && !page->SaveModified())
            pagesSaved = false;
    const bool allowed = pagesSaved ? Document::CanCloseFrame(frame) : true;
    if (!allowed)
        return false;
    // Still modified after permission to close: the project was not saved, so the upgrade question
    // is left out. The open pages are closed later, by OnCloseDocument.
    if (wasModified && IsModified())
        return true;

    // Reached with no ordinary changes to save, when the upgrade alone could make writing the file
    // necessary.
    if (m_bUpgradePending && !IsModified()) {
        const int answer = ConfirmFormatUpgrade();
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO)
            return true;
        // These three settings make SaveModified save without a dialog: DoFileSave does not repeat
        // the upgrade question, the save prompt is off, and the modified flag prevents the early
        // exit.
        m_bAskUpgradeOnSave = false;
        host.setPromptBeforeSaving(false);
        SetModifiedFlag(true);
        const bool saved = Document::CanCloseFrame(frame);
        m_bAskUpgradeOnSave = true;
        if (!saved) {
            // The forced save failed: the project stays open rather than close unsaved.
            host.setPromptBeforeSaving(prompt);
            return false;
        }
    }

    s_bProjectClosing = true;
    closeOpenPages();
    s_bProjectClosing = false;
    // Restores what the forced save switched off. The returns for IDCANCEL and IDNO come before
    // that change, so they have nothing to restore.
    host.setPromptBeforeSaving(prompt);
    return true;
}

// A page that closes leaves the list through OnPageClosed, so the loop takes the last entry again
// and again until none is left. No iterator is held, because each close changes the list.
void CDocProject::closeOpenPages()
{
    while (!m_openPages.isEmpty()) {
        CDocPage* page = m_openPages.last();
        ProjectHost::current().closePageDocument(page);
        // A page that would not close is let go, so the loop always ends.
        if (m_openPages.contains(page)) {
            m_openPages.removeAll(page);
            if (page->pageItem())
                m_storage.ClosePageStorage(page->pageItem());
            page->ForgetProject();
        }
    }
}

void CDocProject::OnCloseDocument()
{
    // The host takes the control list before the pages close and the project ends, since
    // m_pControls belongs to the project.
    m_pControls->LoadClassServers();
    ProjectHost::current().takeControlList(*m_pControls);
    s_bProjectClosing = true;
    closeOpenPages();
    s_bProjectClosing = false;
    // Stands last so that nothing here touches the project after the base class has closed it.
    Document::OnCloseDocument();
}

// CanCloseFrame does the asking and saving and may already have closed the pages; OnCloseDocument
// then finds the list of open pages empty.
void CDocProject::OnFileClose()
{
    if (CanCloseFrame(frame()))
        OnCloseDocument();
}

void CDocProject::OnFileSummary()
{
    if (!m_pSummaryInfo)
        m_pSummaryInfo = std::make_unique<KesSummaryInfo>();
    const int pages = m_pPagesFolder ? m_pPagesFolder->GetPageCount() : 0;
    const int backgrounds = m_pBackgroundsFolder ? m_pBackgroundsFolder->GetPageCount() : 0;
    m_pSummaryInfo->SetNumPages(pages + backgrounds);
    // The project counts as changed only when the host reports the sheet as accepted; refreshing
    // the page count alone does not mark it.
    if (ProjectHost::current().editSummary(*m_pSummaryInfo))
        SetModifiedFlag(true);
}

CProjItem* CDocProject::FindItemById(quint32 id) const { return CProjItem::FindById(id); }

// Null for an unknown id, for an item that is not a page, and for a page that is not open.
CDocPage* CDocProject::GetPageDoc(quint32 pageId) const
{
    CProjItem* item = CProjItem::FindById(pageId);
    if (!item || item->GetKind() != CProjItem::KindPage)
        return nullptr;
    return static_cast<CProjItemPage*>(item)->GetDocument();
}

// Calls back into OpenPage, so backgrounds of backgrounds open too. If page 5 uses 8 and 8 uses 5,
// opening 5 starts 8, which finds 5 in m_opening; 8 then loses its background and opens, and 5
// opens on top of it.
bool CDocProject::openBackgroundChain(CProjItemPage* page)
{
    const quint32 backgroundId = page->m_nBackgroundId;
    CProjItem* background = CProjItem::FindById(backgroundId);
    if (!background || background->GetKind() != CProjItem::KindPage || m_opening.contains(backgroundId))
        return false;
    return OpenPage(backgroundId, true);
}

bool CDocProject::OpenPage(quint32 pageId, bool hidden)
{
    ProjectWaitCursor wait;
    CProjItem* item = CProjItem::FindById(pageId);
    if (!item || item->GetKind() != CProjItem::KindPage)
        return false;
    auto* page = static_cast<CProjItemPage*>(item);
    const ProjectSettingsValues& settings = ProjectHost::current().projectSettings();
    page->m_nWidth = settings.m_nWidth;
    page->m_nHeight = settings.m_nHeight;

    // One document per page: a page that is already open is shown through the document it has, and
    // a hidden request leaves it alone.
    if (CDocPage* open = page->GetDocument()) {
        if (!hidden)
            open->AttachPage(nullptr, this, true);
        return true;
    }

    m_opening << pageId;
    // A background id of 0 means none. A background that fails to open does not stop the page; the
    // link is dropped and the project marked as changed.
    if (page->m_nBackgroundId != 0 && !openBackgroundChain(page)) {
        page->m_nBackgroundId = 0;
        SetModifiedFlag(true);
        Messages::box(ProjectStrings::IDS_BACKGROUND_NOT_OPENED);
    }

    // The old value is put back instead of false, because the switch may already be on when this
    // runs inside VisitPages.
    const bool wasHidden = s_bOpenHidden;
    s_bOpenHidden = hidden;
    ProjectHost& host = ProjectHost::current();
    CDocPage* doc = host.createPageDocument(!hidden);
    if (doc && doc->AttachPage(page, this, !hidden)) {
        m_openPages << doc;
    } else {
        if (doc)
            host.destroyPageDocument(doc);
        Messages::box(ProjectStrings::IDS_PAGE_NOT_OPENED);
    }
    s_bOpenHidden = wasHidden;
    m_opening.removeAll(pageId);
    return page->GetDocument() != nullptr;
}

// Visits pages and backgrounds alike until the visitor returns false. The ids are copied first and
// each is looked up again, as a visit may free items that come later in the list.
void CDocProject::VisitPages(CPageVisitor& visitor)
{
    ProjectWaitCursor wait;
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    const bool wasHidden = s_bOpenHidden;
    s_bOpenHidden = true;
    for (quint32 id : std::as_const(ids)) {
        CProjItem* item = CProjItem::FindById(id);
        if (item && !VisitPage(item, visitor))
            break;
    }
    s_bOpenHidden = wasHidden;
}

// True means carry on with the next item, so items that are passed over also return true.
// s_bOpenHidden is not set here; a caller other than VisitPages has to set and restore it.
bool CDocProject::VisitPage(CProjItem* item, CPageVisitor& visitor)
{
    if (item->GetKind() != CProjItem::KindPage)
        return true;
    auto* page = static_cast<CProjItemPage*>(item);
    // Index -1 marks a page that was taken out of its folder; it is not part of the project's
    // contents.
    if (page->m_nIndex == -1)
        return true;
    ProjectHost& host = ProjectHost::current();
    CDocPage* doc = page->GetDocument();
    const bool openedHere = doc == nullptr;
    if (openedHere) {
        doc = host.createPageDocument(false);
        if (!doc)
            return true;
        if (!doc->AttachPage(page, this, false)) {
            host.destroyPageDocument(doc);
            return true; // a page that cannot be opened is passed over
        }
        m_openPages << doc;
    }
    const bool result = visitor.Visit(doc);
    // Pages that were open before the visit stay open. The list is checked because the visitor may
    // have closed the document itself.
    if (openedHere && m_openPages.contains(doc))
        host.closePageDocument(doc);
    return result;
}

// Undoes what opening set up: the page's storage is closed, the item's link to the document
// cleared if it still points to this one, and the entry in m_openPages removed.
void CDocProject::OnPageClosed(CDocPage* page)
{
    if (CProjItemPage* item = page->pageItem()) {
        m_storage.ClosePageStorage(item);
        if (item->GetDocument() == page)
            item->SetDocument(nullptr);
    }
    m_openPages.removeAll(page);
}

bool CDocProject::SavePage(CDocPage* page)
{
    ProjectWaitCursor wait;
    // A document without a page item has no place in the storage, so the result is false.
    return page->pageItem() && m_storage.SavePage(page, page->pageItem());
}

void CDocProject::UpdateAllPages()
{
    for (CDocPage* page : std::as_const(m_openPages))
        page->UpdateAllViews(nullptr, CDocPage::HintClassesChanged);
}

// Closed pages are not touched; OpenPage gives them the size from the project settings when they
// are opened.
void CDocProject::SetAllPagesSize(int width, int height)
{
    for (CDocPage* page : std::as_const(m_openPages))
        page->SetPageSize(width, height);
    SetModifiedFlag(true);
}

// Frees the pages with index -1. The flag decides whether the storage deletes their data or just
// lets go of them.
void CDocProject::PurgeDeletedPages(bool destroyStorage)
{
    // The tasks hold the removed page items that are freed below.
    m_tasks.RemoveAll();
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    for (quint32 id : std::as_const(ids)) {
        CProjItem* item = CProjItem::FindById(id);
        if (!item || item->GetKind() != CProjItem::KindPage)
            continue;
        auto* page = static_cast<CProjItemPage*>(item);
        if (page->m_nIndex != -1)
            continue;
        // A document still attached must leave the list and lose its project before its item is
        // freed below.
        if (CDocPage* doc = page->GetDocument()) {
            m_openPages.removeAll(doc);
            doc->ForgetProject();
        }
        if (destroyStorage)
            m_storage.DeletePage(page);
        else
            m_storage.ForgetPage(page);
        // Without this the selection would point to freed memory.
        if (m_pSelectedItem == page)
            m_pSelectedItem = nullptr;
        delete page;
    }
}

bool CDocProject::IsVariableName(const QString& name) const { return m_variables.HasVariable(name); }

// Looks at the whole tree, so the names of the root and the folders count as taken too.
bool CDocProject::IsPageName(const QString& name) const { return treeHasName(m_root, name); }

// Can be slow, as every closed page may have to be opened for the search. Either result pointer
// may be null.
bool CDocProject::FindNameOnPages(const QString& name, bool* asFamily, bool* asObject)
{
    CFindNameVisitor visitor;
    visitor.m_strName = name;
    VisitPages(visitor);
    if (asFamily)
        *asFamily = visitor.m_bFoundAsFamily;
    if (asObject)
        *asObject = visitor.m_bFoundAsObject;
    return visitor.m_bFoundAsFamily || visitor.m_bFoundAsObject;
}

bool CDocProject::IsAnimationNameUsed(const QString& name, CDocPage* excluded)
{
    CFindAnimationVisitor visitor;
    visitor.m_strName = name;
    visitor.m_pExcluded = excluded;
    VisitPages(visitor);
    return visitor.m_bFound;
}

// Scans back from the end to the last non-digit: in "Page12" it stops at i = 3 on the "e" and
// keeps 6 - 3 + 1 = 4 characters, "Page". The first character is not examined, so "2024" comes
// back whole.
void CDocProject::StripTrailingNumber(const QString& source, QString& out)
{
    out = source;
    const int length = int(source.size());
    for (int i = 1; i < length; ++i) {
        if (!isAsciiDigit(source[length - i])) {
            out = source.left(length - i + 1);
            return;
        }
    }
}

// Reduces the proposal to ASCII letters, digits and underscores, then appends the first free
// number. "my page-1" becomes "myPage1", the stem "myPage" and start 2, so "myPage2" is tried
// first. The result always ends in a number, even if the proposal itself was free.
bool CDocProject::MakeUniquePageName(const QString& proposed, QString& out, const QStringList* extraNames) const
{
    constexpr int kLimit = 10000;
    QString base;
    bool afterSpace = false;
    for (QChar c : proposed) {
        if (c.isSpace()) {
            afterSpace = true;
            continue;
        }
        if (isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('_'))
            base += afterSpace && isAsciiLetter(c) ? c.toUpper() : c;
        afterSpace = false;
    }
    // Happens for an empty proposal and for one made up entirely of dropped characters, such as a
    // name in a non-Latin script.
    if (base.isEmpty())
        base = StringTable::text(ProjectStrings::IDS_PAGE);

    int start = 1;
    QString stripped;
    StripTrailingNumber(base, stripped);
    if (stripped.compare(base, Qt::CaseInsensitive) != 0) {
        bool ok = false;
        const int number = base.mid(stripped.size()).toInt(&ok);
        base = stripped;
        // A number past the range starts the count again rather than try nothing.
        start = ok && number + 1 < kLimit ? number + 1 : 1;
    }
    FoldedNameSet taken;
    collectTreeNames(m_root, taken);
    if (extraNames)
        for (const QString& name : *extraNames)
            taken.insert(name);
    for (int n = start; n < kLimit; ++n) {
        const QString candidate = base + QString::number(n);
        if (taken.contains(candidate))
            continue;
        out = candidate;
        return true;
    }
    // No number from start up to 9999 was free. The output is filled in here too, so the return
    // value alone tells a caller that the name is already taken.
    out = base + QString::number(kLimit - 1);
    return false;
}
