#pragma once

#include "platform/ui/Document.h"
#include "project/CProjItemProject.h"
#include "project/CVariableList.h"
#include "project/CProjectStorage.h"
#include "project/CProjectTask.h"
#include "project/CTaskList.h"

#include <QList>
#include <QStringList>

#include <memory>

class CDocPage;
class CPageVisitor;
class CProjItemPage;
class CProjItemWindow;
class KesSummaryInfo;
class ProjectControlList;

// The project document: owns the project item tree, the project storage,
// the summary information, the global variables, the project's control
// classes and the list of open pages. One project is open at a time; while
// it exists it is the current project and hands out the ids of new pages,
// folders and objects.
class CDocProject : public Document, public ProjectPageCommands
{
public:
    static constexpr quint32 kCurrentVersion = 0x20000; // 2.0
    static constexpr quint32 kCurrentMajor = 2;
    static constexpr quint32 kCurrentMinor = 0;

    CDocProject();
    ~CDocProject() override;

    // The open project, null when none.
    static CDocProject* GetCurrent();

    // Process-wide switches: set while the project closes its pages, and
    // while pages are opened only to be worked on (their frames stay hidden).
    static bool s_bProjectClosing;
    static bool s_bOpenHidden;

    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    bool SaveModified() override;
    bool DoFileSave() override;
    bool CanCloseFrame(QWidget* frame) override;
    // File/Close: closes the whole project when its frame may close.
    void OnFileClose();
    // File/Summary: the summary sheet on the summary information.
    void OnFileSummary();

    // Command ids the project document handles itself.
    enum Command { ID_FILE_SUMMARY = 32898, ID_VIEW_PROJECT = 32860 };

    // The project part of loading and saving, run by the storage inside its
    // open and save. Saving is false when something could not be written.
    bool SerializeProject(bool load);

    // The next id for a page, folder or object. Never 0 (nor the "no
    // project" id), whatever the file said.
    quint32 TakeNextId();
    quint32 PeekNextId() const { return m_nNextId; }

    // Asks whether to upgrade an older project; IDYES, IDNO or IDCANCEL.
    int ConfirmFormatUpgrade();
    void UpgradePages();
    void UpdateVersion() { m_nFileVersion = kCurrentVersion; }
    quint32 GetFileVersion() const { return m_nFileVersion; }

    CProjItem* FindItemById(quint32 id) const;
    CDocPage* GetPageDoc(quint32 pageId) const;
    bool OpenPage(quint32 pageId, bool hidden);
    void VisitPages(CPageVisitor& visitor);
    bool VisitPage(CProjItem* item, CPageVisitor& visitor);
    void OnPageClosed(CDocPage* page);
    bool SavePage(CDocPage* page);
    void UpdateAllPages();
    void SetAllPagesSize(int width, int height);
    void PurgeDeletedPages(bool destroyStorage);

    bool IsVariableName(const QString& name) const;
    bool IsPageName(const QString& name) const;
    bool FindNameOnPages(const QString& name, bool* asFamily, bool* asObject);
    bool IsAnimationNameUsed(const QString& name, CDocPage* excluded);
    bool MakeUniquePageName(const QString& proposed, QString& out, const QStringList* extraNames = nullptr) const;
    static void StripTrailingNumber(const QString& source, QString& out);

    CProjectStorage& storage() { return m_storage; }
    KesSummaryInfo* summaryInfo() const { return m_pSummaryInfo.get(); }
    CProjItemProject& rootItem() { return m_root; }
    CProjItemWindow* pagesFolder() const { return m_pPagesFolder; }
    CProjItemWindow* backgroundsFolder() const { return m_pBackgroundsFolder; }
    ProjectControlList& controlList() { return *m_pControls; }
    // The project's undo list (page deletions and pastes, page properties).
    CTaskList& taskList() { return m_tasks; }
    const QList<CDocPage*>& openPages() const { return m_openPages; }
    // --- page commands of the project list (CDocProjectPageCommands.cpp) ---
    static constexpr const char* kPageClipboardFormat = "Pivra Page";
    // A new page (or background) at the end of its folder, named "Page<n>"
    // ("Background<n>") with the first free number; hint 2, modified.
    CProjItemPage* AddNewPage();
    CProjItemPage* AddNewBackground();
    // Without hint: an empty name takes the first free default name.
    CProjItemPage* CreatePage(const QString& name, const QString& backgroundName);
    CProjItemPage* CreateBackground(const QString& name);
    // Moves the item within its folder; hint 3, modified.
    void MovePageItem(CProjItemPage* item, int index);
    int RemovePageItem(CProjItemPage* item, QList<quint32>& dependents) override;
    bool InsertPageItem(CProjItemPage* item, int index, const QList<quint32>& dependents) override;
    // Pages that use the background lose it (their ids are appended), or get it back.
    void UnlinkDependents(quint32 backgroundId, QList<quint32>& ids);
    void RelinkDependents(quint32 backgroundId, const QList<quint32>& ids);
    // The selected page as clipboard data: a 32-bit little-endian length and
    // the compound-file image of the page. False when it cannot be made.
    bool WritePageToArchive(QByteArray& out);
    CProjItemPage* PastePageFromClipboard() override;
    // The page of clipboard data as a new item; null, with the project
    // unchanged, when the data is damaged or the page cannot be imported.
    CProjItemPage* PastePage(const QByteArray& data);
    void OnEditCopy();
    // The selected item when it is a page item in a folder.
    CProjItemPage* selectedPage() const;
    // The project's global variables.
    CVariableList m_variables;

    // Set when an older project file was opened and must be upgraded on save.
    bool m_bUpgradePending = false;
    bool m_bAskUpgradeOnSave = false;
    CProjItem* m_pSelectedItem = nullptr;

private:
    void registerPageCommands();
    bool canCopySelectedPage() const;
    bool canDeleteSelectedPage() const;
    CProjItemWindow* folderOf(const CProjItemPage* item) const;

    CProjItemWindow* addBackgroundsFolder();
    void tellRunPage();
    void raiseNextIdAboveStoredIds();
    bool openBackgroundChain(CProjItemPage* page);
    void closeOpenPages();

    CProjectStorage m_storage;
    CTaskList m_tasks;
    std::unique_ptr<KesSummaryInfo> m_pSummaryInfo;
    quint32 m_nNextId = 1;
    quint32 m_nFileVersion = kCurrentVersion;
    CProjItemWindow* m_pPagesFolder = nullptr;
    CProjItemWindow* m_pBackgroundsFolder = nullptr;
    QList<CDocPage*> m_openPages;
    CProjItemProject m_root;
    std::unique_ptr<ProjectControlList> m_pControls;
    // Pages whose opening is under way, so that a background chain that
    // leads back to one of them is refused instead of recursing.
    QList<quint32> m_opening;
};
