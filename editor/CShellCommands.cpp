#include "editor/CShellCommands.h"

#include "editor/CDlgCompileWait.h"
#include "editor/CDlgSaveProjectAs.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorModal.h"
#include "editor/ShellIds.h"
#include "platform/AppletViewerProgram.h"
#include "platform/KesFile.h"
#include "platform/KesFileTree.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"
#include "publishing/vux/CVuxFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>

namespace {
CShellCommands::ProgramLookup& lookup()
{
    static CShellCommands::ProgramLookup l;
    return l;
}

QString registeredProgram(const QString& name)
{
    if (lookup().registeredProgram)
        return lookup().registeredProgram(name);
    return QStandardPaths::findExecutable(name);
}

QString programForExtension(const QString& extension)
{
    if (lookup().programForExtension)
        return lookup().programForExtension(extension);
    // The desktop opens a page with the program it associates with its type.
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

bool hasSeparator(const QString& s) { return s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('\\')); }

// Copies the old folder's files beside the project saved in the new one. The
// project just written there is never replaced by the old folder's copy.
// The whole old folder, sub-folders included, but never over the project
// just saved there. False when anything could not be copied.
bool copyProjectFiles(const QString& oldFolder, const QString& newFolder, const QString& newProject)
{
    return KesFile::CopyTree(oldFolder, newFolder, [&newProject](const QString& target) {
        return KesString::PathsEqual(target, newProject);
    });
}

// Opens the project again from its new file and shows the pages that were
// open, the active one last so that it is the one in front: the user goes on
// with the page being edited, not with whatever page opening shows first.
void reopenWithSamePages(CEditorApp& app, const QString& path)
{
    QList<quint32> shown;
    quint32 active = 0;
    if (CDocProject* project = CDocProject::GetCurrent()) {
        for (CDocPage* page : project->openPages()) {
            if (!page->pageItem() || !page->frame() || !page->frame()->isVisible())
                continue;
            shown << page->pageItem()->GetId();
            if (app.mainFrame() && app.mainFrame()->mdiArea()->activeSubWindow() == page->frame())
                active = page->pageItem()->GetId();
        }
    }
    if (active) {
        shown.removeAll(active);
        shown << active;
    }
    if (!app.OpenDocumentFile(path))
        return;
    CDocProject* reopened = CDocProject::GetCurrent();
    for (quint32 id : shown) {
        if (!reopened || !reopened->OpenPage(id, false))
            continue;
        if (CProjItem* item = CProjItem::FindById(id); item && item->GetKind() == CProjItem::KindPage)
            if (CDocPage* page = static_cast<CProjItemPage*>(item)->GetDocument(); page && page->frame())
                if (auto* sub = qobject_cast<QMdiSubWindow*>(page->frame()); sub && app.mainFrame())
                    app.mainFrame()->mdiArea()->setActiveSubWindow(sub);
    }
}
}

void CShellCommands::SetProgramLookup(ProgramLookup l) { lookup() = std::move(l); }

bool CShellCommands::CanExportVux() { return true; }

bool CShellCommands::BuildRunSpec(const RunInputs& in, ProcessSpec& spec, QString* missingExtension)
{
    const KesString project(in.projectPath);
    QString page = project.ReplaceExt(StringTable::text(IDS_PAGE_EXTENSION));
    if (!KesFile::IsFile(page))
        page = project.ReplaceExt(StringTable::text(IDS_PAGE_EXTENSION_SHORT));

    QString program;
    if (in.useAppletViewer) {
        program = in.appletViewer;
    } else {
        program = in.browser;
        if (!program.isEmpty() && !hasSeparator(program)) {
            const QString found = registeredProgram(program);
            if (!found.isEmpty())
                program = found;
        }
    }
    // Without a viewer path the page goes to the desktop's program for pages,
    // which takes the page itself, not the viewer's options.
    const bool viewer = in.useAppletViewer && !program.isEmpty();
    if (program.isEmpty())
        program = programForExtension(StringTable::text(IDS_PAGE_EXTENSION));
    if (program.isEmpty()) {
        if (missingExtension)
            *missingExtension = StringTable::text(IDS_PAGE_EXTENSION);
        return false;
    }

    spec = ProcessSpec();
    spec.program = program;
    spec.detached = true;
    if (viewer) {
        // The viewer runs in the page's folder and is given names relative to it.
        const QString folder = KesString(page).GetPath();
        if (!folder.isEmpty()) {
            spec.workingDirectory = folder;
            page = KesString(page).GetFileName();
        }
        spec.arguments << QStringLiteral("/a")
                       << QStringLiteral("filename=") + KesString(page).ReplaceExt(StringTable::text(IDS_APPLET_DATA_EXTENSION))
                       << QStringLiteral("fps=%1").arg(in.framesPerSecond)
                       << QStringLiteral("page=") + in.runPage
                       << QStringLiteral("progressiveRendering=")
                              + StringTable::text(in.progressiveRendering ? IDS_TRUE : IDS_FALSE)
                       << QStringLiteral("width=%1").arg(in.runWidth) << QStringLiteral("height=%1").arg(in.runHeight)
                       << StringTable::text(IDS_PLAYER_CLASS);
    } else {
        spec.arguments << page;
    }
    return true;
}

void CShellCommands::RunProject(CEditorApp& app)
{
    // A project that has never been written has no page to show yet: it is
    // saved first, with the same question as a changed project.
    if (CDocProject* project = CDocProject::GetCurrent();
        project && (project->GetPathName().isEmpty() || !KesFile::IsFile(project->GetPathName())))
        project->SetModifiedFlag(true);
    const bool saved = app.options().m_bPromptOnSave ? app.SaveAllModified() : app.SaveAllNoPrompt();
    if (!saved)
        return;
    if (!app.compileHelpers().isEmpty()) {
        CDlgCompileWait wait(app.compileHelpers(), app.mainWindow());
        if (wait.DoModal() != IDOK)
            return;
    }
    CDocProject* project = CDocProject::GetCurrent();
    // A project that has never been written has no page to show.
    if (!project || project->GetPathName().isEmpty() || !KesFile::IsFile(project->GetPathName()))
        return;
    app.CopyPlayerClasses(KesString(project->GetPathName()).GetPath());

    RunInputs in;
    in.projectPath = project->GetPathName();
    in.useAppletViewer = app.options().m_bUseAppletViewer != 0;
    in.appletViewer = app.profile().GetProfileString(QStringLiteral("Application"), QStringLiteral("AppletViewer Path"));
    // Browsers no longer run applets: without a viewer of the user's, our own.
    if (in.appletViewer.isEmpty()) {
        in.appletViewer = AppletViewerProgram::Path();
        // Handing the page to the desktop instead would show nothing.
        if (in.appletViewer.isEmpty() && in.useAppletViewer) {
            Messages::box(IDS_NO_APPLET_VIEWER, MB_OK | MB_ICONEXCLAMATION, AppletViewerProgram::InstalledPath());
            return;
        }
    }
    in.browser = app.options().GetBrowserFilename();
    in.framesPerSecond = app.projectSettings().m_nFramesPerSecond;
    in.progressiveRendering = app.projectSettings().m_nProgressiveRendering != 0;
    if (CMainFrame* frame = app.mainFrame()) {
        in.runPage = frame->runPage();
        in.runWidth = frame->runWidth();
        in.runHeight = frame->runHeight();
    }
    ProcessSpec spec;
    QString extension;
    if (!BuildRunSpec(in, spec, &extension)) {
        Messages::box(IDS_NO_ASSOCIATED_PROGRAM, MB_OK, extension);
        return;
    }
    if (!ProcessLauncher::current()->start(spec))
        Messages::box(IDS_UNABLE_TO_RUN);
}

bool CShellCommands::SaveProjectAs(CEditorApp& app, AfterSave after)
{
    CDocProject* project = CDocProject::GetCurrent();
    if (!project)
        return false;
    const QString oldPath = project->GetPathName();
    CDlgSaveProjectAs dlg(app.mainWindow(), oldPath, CanExportVux());
    if (EditorModal::run(dlg) != QDialog::Accepted)
        return false;
    const QString newPath = dlg.chosenPath();
    if (newPath.isEmpty())
        return false;
    if (dlg.exportChosen()) {
        // The text goes where the user chose, with the exchange extension;
        // the project keeps its own path.
        if (!app.SaveAllNoPrompt())
            return false;
        CVuxFile vux(newPath);
        return vux.Write();
    }
    // Paths differing only in case are different files here.
    if (!oldPath.isEmpty()
        && KesString::PathsEqual(QFileInfo(newPath).absoluteFilePath(), QFileInfo(oldPath).absoluteFilePath()))
        return app.SaveAllNoPrompt();
    if (!app.SaveModifiedPages())
        return false;
    // A failed save keeps the project as it was, with its own file and state.
    const bool createOnSave = project->storage().m_bCreateOnSave;
    project->storage().m_bCreateOnSave = true;
    if (!project->OnSaveDocument(newPath)) {
        project->storage().m_bCreateOnSave = createOnSave;
        return false;
    }
    project->SetPathName(newPath);
    project->SetModifiedFlag(false);
    if (dlg.copyFilesChosen() && !oldPath.isEmpty()) {
        const QString oldFolder = KesString(oldPath).GetPath();
        const QString newFolder = KesString(newPath).GetPath();
        if (!KesString::PathsEqual(QDir::cleanPath(oldFolder), QDir::cleanPath(newFolder))
            && !copyProjectFiles(oldFolder, newFolder, newPath))
            Messages::box(IDS_FOLDER_NOT_COPIED, MB_OK | MB_ICONEXCLAMATION, oldFolder, newFolder);
    }
    if (after == KeepOpen)
        return true;
    reopenWithSamePages(app, newPath);
    return true;
}
