#include "editor/EditorPublishing.h"

#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorIds.h"
#include "editor/ShellIds.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"
#include "publishing/ui/CPshDistributionWizard.h"

#include <QDir>
#include <QDirIterator>

QStringList DefaultDistributionFiles(const QString& projectPath)
{
    QStringList files;
    if (projectPath.isEmpty())
        return files;
    const KesString path(projectPath);
    const KesString folder = path.GetPath();
    const QString data = path.ReplaceExt(StringTable::text(IDS_APPLET_DATA_EXTENSION));
    if (KesFile::IsFile(data))
        files << data;
    for (int ext : {int(IDS_PAGE_EXTENSION), int(IDS_PAGE_EXTENSION_SHORT)}) {
        const QString page = path.ReplaceExt(StringTable::text(ext));
        if (KesFile::IsFile(page)) {
            files << page;
            break;
        }
    }
    const QString root = QDir(folder).absolutePath();
    QDirIterator below(root, QDir::Files, QDirIterator::Subdirectories);
    QStringList inFolders;
    while (below.hasNext()) {
        const QString file = below.next();
        const QString relative = QDir(root).relativeFilePath(file);
        if (!relative.contains(QLatin1Char('/')) || relative.startsWith(QLatin1String("Pivra/")))
            continue;
        inFolders << file;
    }
    inFolders.sort();
    files << inFolders;
    for (const QString& file : KesFile::EnumDirToStringArray(folder, QStringLiteral("*.class")))
        files << folder.AppendFile(file);
    return files;
}

void InstallPublishingCommands(CEditorApp& app)
{
    app.onCommand(ID_PROJECT_PUBLISHING_WIZARD, [&app] {
        CDocProject* project = CDocProject::GetCurrent();
        if (!project || project->GetPathName().isEmpty())
            return;
        const QString path = project->GetPathName();
        PublishingWizardOptions options;
        options.webServerChoice = app.mainFrame() && app.mainFrame()->frontPageAvailable();
        bool closed = false;
        options.beforeRun = [&] {
            CDocProject* open = CDocProject::GetCurrent();
            // Without its directive file the project is saved, which writes it.
            if (open && !KesFile::IsFile(KesString(path).ReplaceExt(QStringLiteral("DDF"))) && !open->DoFileSave())
                return false;
            closed = app.SaveAndCloseAll();
            return closed;
        };
        options.collectFiles = [&path] { return DefaultDistributionFiles(path); };
        RunPublishingWizard(app.mainWindow(), path, app.procedures(), app.servers(), DefaultDistributionFiles(path),
                            options);
        if (closed)
            app.OpenDocumentFile(path);
    });
    app.onUpdate(ID_PROJECT_PUBLISHING_WIZARD, [](CmdUI& ui) { ui.Enable(CDocProject::GetCurrent() != nullptr); });
    app.onCommand(ID_TOOLS_FTP_SERVERS, [&app] { RunServerMaintenance(app.mainWindow(), app.servers(), 0); });
    app.onCommand(ID_TOOLS_FRONTPAGE_SERVERS, [&app] { RunServerMaintenance(app.mainWindow(), app.servers(), 2); });
}
