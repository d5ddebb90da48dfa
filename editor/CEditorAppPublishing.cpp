// The Publishing Procedures sub-menu: one item per stored procedure, run
// after a question and a save of the whole project.
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorIds.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/NumberedMenu.h"
#include "project/CDocProject.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {
constexpr int IDS_DISTRIBUTE_WITH_PROCEDURE = 32816;

CEditorApp::DistributionRun& distributionRun()
{
    static CEditorApp::DistributionRun run;
    return run;
}

CEditorApp::PublishingWizard& publishingWizard()
{
    static CEditorApp::PublishingWizard wizard;
    return wizard;
}

// Without its directive file the next save writes it again. Saving writes
// it as ".ddf"; a project brought from elsewhere may have ".DDF".
void markForDirectiveFile(CDocProject* project, const QString& path)
{
    const KesString file(path);
    if (project && !KesFile::IsFile(file.ReplaceExt(QStringLiteral("ddf")))
        && !KesFile::IsFile(file.ReplaceExt(QStringLiteral("DDF"))))
        project->SetModifiedFlag(true);
}
}

void CEditorApp::SetDistributionRun(DistributionRun run) { distributionRun() = std::move(run); }
void CEditorApp::SetPublishingWizard(PublishingWizard wizard) { publishingWizard() = std::move(wizard); }
bool CEditorApp::HasPublishingWizard() { return bool(publishingWizard()); }

void CEditorApp::OnPublishingWizard()
{
    CDocProject* project = CDocProject::GetCurrent();
    if (!project || !publishingWizard())
        return;
    m_publishingPath = project->GetPathName();
    const std::function<void()> distribute = publishingWizard()(mainWindow(), m_publishingPath);
    if (!distribute)
        return;
    markForDirectiveFile(project, m_publishingPath);
    if (!KesFile::IsFile(m_publishingPath) || project->m_bUpgradePending) {
        project->SetModifiedFlag(true);
        project->m_bUpgradePending = false;
        SaveAllNoPrompt();
    }
    if (SaveAndCloseAll())
        distribute();
}

void CEditorApp::RebuildProcedureMenu(QMenu* menu)
{
    if (!menu || !m_mainFrame || !CDocProject::GetCurrent())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    KesStringArray names;
    m_procedures.GetNames(names);
    NumberedMenu::Fill(menu, m_mainFrame->router(), names, ID_PUBLISHING_PROCEDURE_FIRST, ID_PUBLISHING_PROCEDURE_LAST,
                       m_procedurePlaceholder);
    QApplication::restoreOverrideCursor();
}

void CEditorApp::OnPublishingProcedure(int id)
{
    // The item's place in the menu is the procedure's place in the list: two
    // procedures whose names differ only in case stay apart.
    const int index = id - ID_PUBLISHING_PROCEDURE_FIRST;
    if (index < 0 || index >= m_procedures.GetCount())
        return;
    const CDistributionProfile procedure = *m_procedures.at(index);
    if (Messages::box(IDS_DISTRIBUTE_WITH_PROCEDURE, MB_YESNO | MB_ICONQUESTION, procedure.m_name) != IDYES)
        return;
    if (CDocProject* project = CDocProject::GetCurrent()) {
        m_publishingPath = project->GetPathName();
        markForDirectiveFile(project, m_publishingPath);
    }
    if (!SaveAndCloseAll())
        return;
    if (distributionRun())
        distributionRun()(procedure, m_publishingPath); // it reopens the project when done
    else
        ReopenProject();
}
