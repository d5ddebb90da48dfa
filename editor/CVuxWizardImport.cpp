/*
 * Turns the wizard's answer into an import into the current project and ties the importer to the
 * editor's windows. Run sets up a CVuxFile according to the context, imports the exchange file
 * through it and then deletes that file. InstallRefresh gives CVuxFile a callback that brings the
 * object tree and Object Editor up to date. The callback holds the application by reference, so
 * RemoveRefresh has to be called before the application object goes.
 */
#include "editor/CVuxWizardImport.h"

#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMainFrame.h"
#include "editor/CViewObjectTree.h"
#include "editor/EditorIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "publishing/vux/CVuxFile.h"

#include <QFile>
#include <QFileInfo>

namespace CVuxWizardImport {

bool Run(CEditorApp& app, int result, const QString& exchangeFile, int context, CDocPage* activePage,
         const QString& wizardLibrary)
{
    Q_UNUSED(app)
    bool imported = false;
    CDocProject* project = CDocProject::GetCurrent();
    if (project && (result == kWizardFinish || result == kWizardForDocument)) {
        CVuxFile vux(exchangeFile);
        if (!wizardLibrary.isEmpty())
            vux.m_contentSourceFolders << QFileInfo(wizardLibrary).absolutePath();
        if (result == kWizardFinish) {
            // A new project's own start page yields its name to an imported
            // page and goes once the import brought pages of its own.
            CProjItemPage* start = nullptr;
            // The yielding page's id has to be set before the import runs. Only the first page of
            // a new project is treated as its start page.
            if (context == 0 && project->pagesFolder() && project->pagesFolder()->GetPageCount() > 0) {
                start = project->pagesFolder()->GetPage(0);
                vux.m_nYieldingPageId = start->GetId();
            }
            if (context == 2 && activePage) {
                // Clearing the old selection first leaves only the imported objects selected
                // afterwards.
                activePage->DeselectAll(nullptr, true);
                vux.m_bSelectImportedObjects = true;
            }
            imported = vux.ImportAndRefresh(exchangeFile);
            if (imported && start && !start->GetDocument()) {
                // The clear command carries no argument, so the start page is made the selected
                // item before it is sent. A start page that has a document is kept.
                project->m_pSelectedItem = start;
                project->OnCmdMsg(ID_EDIT_CLEAR);
            }
        } else {
            imported = vux.Import(exchangeFile);
        }
    }
    // This stands outside the project and answer checks, so a cancelled wizard leaves no file
    // behind either.
    if (QFileInfo::exists(exchangeFile))
        QFile::remove(exchangeFile);
    return imported;
}

void InstallRefresh(CEditorApp& app)
{
    CVuxFile::SetRefreshHook([&app] {
        // The frame is looked up on each call, so the hook may be installed before there is one.
        CMainFrame* frame = app.mainFrame();
        if (!frame)
            return;
        if (auto* page = dynamic_cast<CMDIPage*>(frame->activeChildFrame())) {
            if (CViewObjectTree* tree = page->treeView()) {
                tree->RebuildTree();
                frame->router()->execute(ID_VIEW_TREE_EXPAND_ALL);
            }
        }
        if (ObjectEditorWindow* editor = frame->GetObjectEditor())
            editor->ShowNoSelection(IDS_NO_ITEMS_SELECTED);
    });
}

void RemoveRefresh() { CVuxFile::SetRefreshHook({}); }

}
