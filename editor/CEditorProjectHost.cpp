/*
 * Answers the project document's requests with the editor's own services, so that project code
 * need not know the application or its windows. Each call is forwarded to the application, the
 * main frame or a dialog, and no state is kept here beyond the application reference. Requests for
 * the main frame are dropped when there is none.
 */
#include "editor/CEditorProjectHost.h"

#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/CProjectControls.h"
#include "editor/CPshFileSummary.h"
#include "editor/CShellCommands.h"
#include "project/CDocPage.h"
#include "project/CTemplateProject.h"

#include <QApplication>

// The caller gets a reference to the application's settings, so what it writes there takes effect
// directly.
ProjectSettingsValues& CEditorProjectHost::projectSettings() { return m_app.projectSettings(); }

bool CEditorProjectHost::promptBeforeSaving() const { return CEditorApp::PromptBeforeSaving(); }

void CEditorProjectHost::setPromptBeforeSaving(bool on) { CEditorApp::SetPromptBeforeSaving(on); }

// Without a page template the base class makes the document. The result is null if the template
// yields something other than a page document, so callers must check it.
CDocPage* CEditorProjectHost::createPageDocument(bool visible)
{
    if (!m_app.pageTemplate())
        return ProjectHost::createPageDocument(visible);
    return dynamic_cast<CDocPage*>(m_app.pageTemplate()->OpenDocumentFile(QString(), visible));
}

void CEditorProjectHost::buildObjectPalette()
{
    if (CMainFrame* frame = m_app.mainFrame())
        frame->BuildObjectPalette(true);
}

void CEditorProjectHost::setRunPageInfo(const QString& name, int width, int height)
{
    if (CMainFrame* frame = m_app.mainFrame())
        frame->SetRunPageInfo(name, width, height);
}

void CEditorProjectHost::takeControlList(ProjectControlList& list)
{
    // The palette keeps offering the closing project's controls.
    auto* project = dynamic_cast<CProjectControls*>(&list);
    CMainFrame* frame = m_app.mainFrame();
    auto* defaults = frame ? dynamic_cast<CProjectControls*>(frame->defaultControls()) : nullptr;
    // Lists of another type are ignored, and the default list is never copied onto itself. The
    // class servers are loaded before the copy, so the palette's list receives the classes as they
    // stand after loading.
    if (!project || !defaults || project == defaults)
        return;
    project->LoadClassServers();
    defaults->manager().m_classes.CopyFrom(project->manager().m_classes);
}

bool CEditorProjectHost::editSummary(KesSummaryInfo& info) { return CPshFileSummary::Edit(info, m_app.mainWindow()); }

// Qt stacks override cursors, so each call needs its own endWaitCursor(), on failure paths too;
// one left out keeps the wait cursor showing.
void CEditorProjectHost::beginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CEditorProjectHost::endWaitCursor() { QApplication::restoreOverrideCursor(); }

bool CEditorProjectHost::saveProjectAs(CDocProject&)
{
    // Reached from inside a save of every document (Save, Run, Exit): the
    // project stays open under its new name instead of being opened again.
    return CShellCommands::SaveProjectAs(m_app, CShellCommands::KeepOpen);
}

// Only the tab is refreshed. The project pointer is ignored, as the object is on its way out.
void CEditorProjectHost::projectDestroyed(CDocProject*)
{
    if (CMainFrame* frame = m_app.mainFrame(); frame && frame->GetObjectEditor())
        frame->GetObjectEditor()->UpdateTab(ObjectEditorWindow::Variables);
}
