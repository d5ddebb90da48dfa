// The application's services around the project folder: new projects, the
// default files to publish, the player classes and the wizard library.
#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorIds.h"
#include "editor/ShellIds.h"
#include "platform/KesFile.h"
#include "platform/KesFileTree.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/CTemplateProject.h"
#include "publishing/CPackageBuilder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
const QString kBaseSection = QStringLiteral("Base Directory");
const QString kFileNewKey = QStringLiteral("File New");
const QString kPlayerFolder = QStringLiteral("Pivra");

}

void CEditorApp::OnNewProject()
{
    CDlgNewProject dlg(mainWindow());
    dlg.m_strFolder = profile().GetProfileString(kBaseSection, kFileNewKey, QDir::currentPath());
    dlg.m_nWidth = quint32(qMax(1, m_projectSettings.m_nWidth));
    dlg.m_nHeight = quint32(qMax(1, m_projectSettings.m_nHeight));
    if (dlg.DoModal() != IDOK)
        return;
    if (!CreateNewProject(int(dlg.m_nHeight), int(dlg.m_nWidth), dlg.m_strFolder, dlg.m_strName))
        return;
    CDocProject* project = CDocProject::GetCurrent();
    CProjItemWindow* pages = project ? project->pagesFolder() : nullptr;
    if (pages && pages->GetPageCount() > 0)
        project->OpenPage(pages->GetPage(0)->GetId(), false);
}

QString CEditorApp::ProjectFileFor(const QString& folder, const QString& name)
{
    const QString extension = QLatin1Char('.') + StringTable::text(IDS_PROJECT_EXTENSION);
    QString path = KesString(folder).AppendFile(name);
    if (!path.endsWith(extension, Qt::CaseInsensitive) || KesString(path).GetFileBase().isEmpty())
        path += extension;
    return path;
}

bool CEditorApp::CreateNewProject(int height, int width, const QString& folder, const QString& name)
{
    const QString path = ProjectFileFor(folder, name);
    // A project whose file cannot exist there would only fail at every save:
    // it is refused before anything is closed, with the reason.
    const auto refuse = [](const QString& why) {
        CDlgNewProject::RefuseFolder(why);
        return false;
    };
    if (const QString why = CDlgNewProject::PathProblem(path); !why.isEmpty())
        return refuse(why);
    if (!SaveAndCloseAll())
        return false;
    // The folder comes first: a project whose folder cannot be made would
    // only fail at its first save.
    if (QString why; !CDlgNewProject::MakeFolder(folder, &why))
        return refuse(why);
    m_projectSettings.m_nHeight = height;
    m_projectSettings.m_nWidth = width;
    auto* project = dynamic_cast<CDocProject*>(m_pTemplateProject->OpenDocumentFile(QString()));
    if (!project)
        return false;

    project->SetPathName(path, false);
    project->storage().m_bCreateOnSave = true;

    if (!folder.isEmpty() && !name.isEmpty()) {
        // A folder named after the project is remembered by its parent, so the
        // next File/New offers the parent again.
        QString remembered = QDir::cleanPath(KesString(folder).NormalizedPath());
        const QString ownFolder = QDir::cleanPath(KesString(name).NormalizedPath());
        if (remembered.endsWith(QLatin1Char('/') + ownFolder))
            remembered.chop(ownFolder.size() + 1);
        profile().WriteProfileString(kBaseSection, kFileNewKey, remembered);
    }
    return true;
}

void CEditorApp::ReopenProject()
{
    if (!m_publishingPath.isEmpty())
        OpenDocumentFile(m_publishingPath);
}

void CEditorApp::GetDistributionFiles(QStringList& files) const
{
    files.clear();
    CDocProject* project = CDocProject::GetCurrent();
    const KesString path = project && !project->GetPathName().isEmpty() ? project->GetPathName() : m_publishingPath;
    if (path.isEmpty())
        return;
    const KesString folder = path.GetPath();
    files << path.ReplaceExt(StringTable::text(IDS_APPLET_DATA_EXTENSION));
    for (int ext : {int(IDS_PAGE_EXTENSION), int(IDS_PAGE_EXTENSION_SHORT)}) {
        const QString page = path.ReplaceExt(StringTable::text(ext));
        if (KesFile::IsFile(page)) {
            files << page;
            break;
        }
    }
    const QString root = QDir(folder).absolutePath();
    QDirIterator folders(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList subfolders;
    while (folders.hasNext())
        subfolders << folders.next();
    subfolders.sort();
    for (const QString& sub : std::as_const(subfolders)) {
        const QString relative = QDir(root).relativeFilePath(sub);
        // The player classes are published in their own cabinet.
        if (relative == kPlayerFolder || relative.startsWith(kPlayerFolder + QLatin1Char('/')))
            continue;
        for (const QString& file : KesFile::EnumDirToStringArray(sub))
            if (KesFile::IsFile(KesString(sub).AppendFile(file)))
                files << KesString(sub).AppendFile(file);
    }
    for (const QString& file : KesFile::EnumDirToStringArray(folder, QStringLiteral("*.class")))
        files << folder.AppendFile(file);
}

QString CEditorApp::GetClassDir()
{
    // The recorded class library, else the one installed with the programs,
    // as the publishing code finds it.
    QString folder;
    return CPackageBuilder::GetClassDir(folder) ? folder : QString();
}

bool CEditorApp::CopyPlayerClasses(const QString& projectFolder)
{
    if (projectFolder.isEmpty())
        return false;
    const QString player = QStringLiteral("player/PivraPlayer.class");
    const KesString destination = KesString(projectFolder).AppendDir(kPlayerFolder);
    const QString installed = GetClassDir();
    const KesString source = KesString(installed.isEmpty() ? CPackageBuilder::ExpectedClassDir() : installed).AppendDir(kPlayerFolder);
    // Without a class library there is nothing to copy from (an empty
    // folder would mean the current directory); a project that has its
    // player already still runs, one without it is told why it cannot.
    if (installed.isEmpty() || !KesFile::IsFile(source + player)) {
        if (!KesFile::IsFile(destination + player))
            Messages::box(IDS_NO_PLAYER_CLASSES, MB_OK | MB_ICONEXCLAMATION, QDir::cleanPath(source), QDir::cleanPath(projectFolder));
        return false;
    }
    bool needed = !KesFile::IsDirectory(destination);
    if (!needed) {
        const QFileInfo from(source + player);
        const QFileInfo to(destination + player);
        needed = !from.exists() || !to.exists() || from.lastModified() > to.lastModified();
    }
    if (!needed)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool copied = KesFile::CopyTree(source, destination);
    QApplication::restoreOverrideCursor();
    return copied;
}
