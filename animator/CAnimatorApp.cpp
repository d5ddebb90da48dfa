/*
 * Starts the animator, owns its single document and main frame, and carries out the commands that
 * create, open, build and publish an animation. Factories and handlers are set through static
 * functions beforehand; start-up then loads options, installs the file reader and lets the command
 * line decide what to open. A command line that names an animation turns on linked mode, in which
 * the stage size comes from the editor and the editor is told of each opening. New and opened
 * animations end in the same state: path recorded, menu switched, views updated and title set. The
 * build step compares file times to decide whether sources must be generated and compiled before a
 * preview or a distribution.
 */
#include "animator/CAnimatorApp.h"

#include "animator/AnimatorEditing.h"
#include "animation/AnimObjectOptions.h"
#include "animator/CDlgGridSettings.h"
#include "animator/CDlgPath.h"
#include "animation/CAnimStage.h"
#include "animation/CAnimationFileIO.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/DocStringIds.h"
#include "animation/StringIds.h"
#include "animator/AnimatorIds.h"
#include "animator/AnimatorModal.h"
#include "animator/AnimatorProfile.h"
#include "animator/AnimatorStrings.h"
#include "animator/CAboutDlg.h"
#include "animator/CMainFrame.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/QuitOnSignal.h"
#include "platform/StringTable.h"
#include "platform/ipc/KesAniApi.h"
#include "platform/ipc/ProgramEndpoint.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/KesHelp.h"
#include "platform/ui/NumberedMenu.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/ui/PublishingHelp.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>

namespace {

// Set by the constructor and cleared by the destructor, so instance() gives null outside the
// application object's life.
CAnimatorApp* g_app = nullptr;

// The installable hooks live in function-local statics, which exist from their first use. They can
// therefore be set before there is an application object, and each is empty until then.
CAnimatorApp::FileIOFactory& fileIOFactory()
{
    static CAnimatorApp::FileIOFactory f;
    return f;
}

CAnimatorApp::JavaBuild& javaBuild()
{
    static CAnimatorApp::JavaBuild b;
    return b;
}

CAnimatorApp::Dialogs& defaultDialogs()
{
    static CAnimatorApp::Dialogs d;
    return d;
}

CAnimatorApp::DistributionRun& distributionRun()
{
    static CAnimatorApp::DistributionRun r;
    return r;
}

// The extension carries no dot; callers add it where they need one.
QString animationExtension() { return StringTable::text(IDS_ANIMATION_EXT).toLower(); }

}

// Resources of a static library must be pulled in by name.
static void initAnimatorAppResources() { Q_INIT_RESOURCE(animator); }
static void initAnimatorHelp() { Q_INIT_RESOURCE(animatorhelp); }

// The default dialogs are copied here, so a later SetDefaultDialogs affects only an application
// object built after it. Resources come before the strings read from them, and the strings before
// the help title that uses them.
CAnimatorApp::CAnimatorApp() : KesWinApp(QString::fromLatin1(AnimatorProfile::kBaseKey))
{
    g_app = this;
    m_dialogs = defaultDialogs();
    initAnimatorAppResources();
    AnimatorStrings::Load();
    initAnimatorHelp();
    // Help that fails to load costs only a warning; the program starts without it.
    if (m_help.load({QStringLiteral("animator"), PublishingHelp::folder(), QStringLiteral("shared")}))
        KesHelp::install(&m_help, StringTable::text(IDS_APP_TITLE) + QStringLiteral(" Help"));
    else
        qWarning("%s", qPrintable(m_help.errorString()));
    registerCommands();
    KesHelp::registerCommands(*this);
}

// The order matters: the document ends while the frame still exists and can be detached from it,
// the editing interfaces go before the window they were installed with, and the frame goes last.
CAnimatorApp::~CAnimatorApp()
{
    KesHelp::install(nullptr, QString());
    OnMainFrameClosed();
    AnimatorEditing::Uninstall();
    m_mainFrame.reset();
    // Only this object's own reader is uninstalled, so one that somebody else installed since
    // stays. It must happen before m_fileIO is destroyed, or the global pointer would dangle.
    if (CAnimationFileIO::current() == m_fileIO.get())
        CAnimationFileIO::install(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

CAnimatorApp* CAnimatorApp::instance() { return g_app; }

void CAnimatorApp::SetFileIOFactory(FileIOFactory factory) { fileIOFactory() = std::move(factory); }
void CAnimatorApp::SetDefaultDialogs(Dialogs dialogs) { defaultDialogs() = std::move(dialogs); }
void CAnimatorApp::SetJavaBuild(JavaBuild build) { javaBuild() = std::move(build); }
// Looks at the compile step alone, the one step BuildAndPreview cannot succeed without when a
// build is due.
bool CAnimatorApp::HasJavaBuild() { return bool(javaBuild().compile); }
void CAnimatorApp::SetDistributionRun(DistributionRun run) { distributionRun() = std::move(run); }

// Fills the menu with one numbered item per stored procedure, in list order, which
// OnPublishingProcedure relies on to find the procedure again. Without a document or frame the
// menu is left as it is.
void CAnimatorApp::RebuildProcedureMenu(QMenu* menu)
{
    if (!menu || !m_pDocument || !m_mainFrame)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    KesStringArray names;
    m_procedures.GetNames(names);
    NumberedMenu::Fill(menu, m_mainFrame->router(), names, ID_PUBLISHING_PROCEDURE_FIRST, ID_PUBLISHING_PROCEDURE_LAST,
                       m_strProcedureItem);
    QApplication::restoreOverrideCursor();
}

// Asks first, then builds without a preview and hands the procedure to the installed distribution
// run. The third item has the id FIRST + 2 and so picks index 2.
void CAnimatorApp::OnPublishingProcedure(int id)
{
    if (!m_mainFrame || !m_pDocument)
        return;
    // The item's place in the menu is the procedure's place in the list, so
    // two procedures whose names differ only in case stay apart.
    const CDistributionProfile* procedure = m_procedures.at(id - ID_PUBLISHING_PROCEDURE_FIRST);
    if (!procedure)
        return;
    if (Messages::box(32816, MB_YESNO | MB_ICONQUESTION, procedure->m_name) != IDYES)
        return;
    m_strPublishPath = m_strPathName;
    // Without its directive file the animation is rebuilt first; only the
    // build is out of date, not the animation (see OnPublishingWizard).
    if (!KesFile::IsFile(KesString(m_strPublishPath).ReplaceExt(QStringLiteral("DDF"))))
        m_pDocument->SetChangedSinceBuild(true);
    // A failed build stops here, so an outdated or half-built animation is not sent out.
    if (BuildAndPreview(false) && distributionRun())
        distributionRun()(*procedure, m_strPublishPath);
}

// Each step leans on earlier ones: the options and the file reader must be ready before the shell
// command, which may already create or open an animation. Returning false ends the start-up.
bool CAnimatorApp::InitInstance()
{
    m_steps.clear();
    step("base");
    if (!KesWinApp::InitInstance())
        return false;
    Messages::setCaption(StringTable::text(IDS_APP_TITLE));
    step("object model");
    if (!initObjectModel()) {
        Messages::box(IDS_OLE_INIT_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    step("options");
    // The options are shared at once, because the frame count and rate given to a linked animation
    // come from them.
    m_options.Load(profile());
    ShareObjectOptions();
    step("recent files");
    LoadStdProfileSettings(7);
    // The document's reader and writer, as far as the file layer provides one.
    step("file io");
    // Without a factory the reader is null, and OpenAnimationFile then treats every open as
    // failed.
    m_fileIO = fileIOFactory() ? fileIOFactory()() : nullptr;
    CAnimationFileIO::install(m_fileIO.get());
    // The shell's registration of the file type comes with the installed
    // .desktop and MIME files.
    step("command line");
    m_cmdInfo = CAnimatorCommandLineInfo();
    m_cmdInfo.ParseCommandLine(arguments());
    // Must be known before the shell command runs, since the main frame takes this flag in its
    // constructor.
    m_bLinkedMode = !m_cmdInfo.m_strAnimationName.isEmpty();
    m_bOpenedFile = m_cmdInfo.m_nShellCommand == CommandLineInfo::FileOpen;
    step("shell command");
    if (!ProcessShellCommand(m_cmdInfo))
        return false;
    step("distribution settings");
    m_distribSettings.Load(GetDistributionFileName());
    return true;
}

int CAnimatorApp::ExitInstance()
{
    // Merged with the file as it is now; a start-up that failed before the
    // load, or a run that changed nothing, leaves the file as it was.
    m_distribSettings.Save();
    m_options.Save(profile());
    return KesWinApp::ExitInstance();
}

QString CAnimatorApp::GetDistributionFileName() { return CDistribSettingsFile::DefaultFileName(); }

// Creates document and frame together once; later calls find the document and return true. The
// document comes first because the frame is built on a reference to it. The window is not shown
// here, which lets the desktop open request keep it hidden.
bool CAnimatorApp::createDocumentAndFrame()
{
    if (m_pDocument)
        return true;
    m_pDocument = std::make_unique<CDocAnimator>();
    m_pDocument->SetEditorLink(this);
    // Paths are drawn and edited with the Path dialog; an object held by a
    // path tells the user once why it does not simply move.
    m_pDocument->SetPathDialogFactory(&CDlgPath::Create);
    m_pDocument->SetPathMoveNotice([this] {
        m_options.ShowPathMoveWarning([this] { return CDlgMoveObjectNotice::Show(m_mainFrame.get()); });
    });
    m_mainFrame = std::make_unique<CMainFrame>(*m_pDocument, m_bLinkedMode);
    if (!m_mainFrame->LoadFrame()) {
        // Undone in reverse order: the frame refers to the document, so it has to go first.
        // Cutting the link then keeps the dying document from calling back into this object.
        m_mainFrame.reset();
        m_pDocument->SetEditorLink(nullptr);
        m_pDocument.reset();
        return false;
    }
    m_mainFrame->LoadBarState();
    setMainWindow(m_mainFrame.get());
    AnimatorEditing::Install(m_mainFrame.get());
    // The frame's number for the editor; without a safe runtime folder the
    // animator still works, it only cannot be reached.
    m_endpoint = std::make_unique<ProgramEndpoint>();
    if (m_endpoint->open()) {
        CMainFrame* frame = m_mainFrame.get();
        m_endpoint->setRaiseHandler([frame] {
            frame->show();
            frame->raise();
            frame->activateWindow();
        });
    } else {
        m_endpoint.reset();
    }
    return true;
}

// Gives 0 when there is no frame or when the endpoint could not be opened.
quint32 CAnimatorApp::MainWindowHandle() const
{
    return m_mainFrame && m_endpoint ? m_endpoint->number() : 0;
}

// Ends the document but keeps the frame object. It may run twice, once when the window closes and
// again from the destructor; the second call finds no document and returns.
void CAnimatorApp::OnMainFrameClosed()
{
    if (!m_pDocument)
        return;
    // The frame lets go of the document before it is destroyed, or it would be left with a dead
    // reference.
    if (m_mainFrame)
        m_mainFrame->DetachDocument();
    // Ending the document tells a linked editor the animator has closed.
    m_pDocument.reset();
}

// Only stops the timeline, so playback does not go on while the program is being asked to quit.
void CAnimatorApp::OnQuitRequest()
{
    if (m_pDocument)
        m_pDocument->GetTimeline().Stop();
}

// An open animation named "walk" gives "walk - " followed by the application's title; a closed or
// nameless one gives the title alone.
void CAnimatorApp::setTitle()
{
    QString title = StringTable::text(IDS_APP_TITLE);
    if (m_pDocument && m_pDocument->IsOpen() && !m_pDocument->GetName().isEmpty())
        title = m_pDocument->GetName() + QStringLiteral(" - ") + title;
    if (m_mainFrame)
        m_mainFrame->setWindowTitle(title);
}

// The result says whether the program has a window to run with, not whether a file was read: an
// open that fails on its file still returns true once the frame exists.
bool CAnimatorApp::ProcessShellCommand(const CommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CommandLineInfo::FileNew:
        OnFileNew();
        return m_mainFrame != nullptr;
    case CommandLineInfo::FileOpen:
        OpenAnimationFile(info.m_strFileName);
        return m_mainFrame != nullptr;
    case CommandLineInfo::FileDDE:
        // A desktop open request: the window stays hidden until a file comes.
        return createDocumentAndFrame();
    default:
        return true;
    }
}

// Plays two parts. With a document in place it runs the wizard; the first call, at start-up, only
// creates and shows the window, and in linked mode starts the animation the editor asked for.
void CAnimatorApp::OnFileNew()
{
    if (m_pDocument) {
        RunNewAnimationWizard();
        return;
    }
    if (!createDocumentAndFrame())
        return;
    m_mainFrame->show();
    m_mainFrame->setWindowTitle(StringTable::text(IDS_APP_TITLE));
    if (m_bLinkedMode)
        NewLinkedAnimation();
}

// With the extension "pva", "walk" becomes "walk.pva" while "walk.PVA" is kept, as case is
// ignored. A path with an empty base name gets the extension even if it already ends in it.
QString CAnimatorApp::AnimationPath(const QString& folder, const QString& name)
{
    KesString path = KesString(folder).AppendFile(name);
    const QString ext = QLatin1Char('.') + animationExtension();
    if (!path.endsWith(ext, Qt::CaseInsensitive) || path.GetFileBase().isEmpty())
        path += ext;
    return path;
}

QString CAnimatorApp::OpenFilter() { return QStringLiteral("Pivra Animator Animation(*.pva);;All Files (*)"); }

// Nothing of the open animation is touched until the wizard has finished and the old animation has
// agreed to close. After that the document is filled, saved and announced to the views. False
// means cancelled, refused, or no wizard installed.
bool CAnimatorApp::RunNewAnimationWizard()
{
    if (!m_pDocument || !m_dialogs.newAnimation)
        return false;
    NewAnimationValues v;
    v.folder = profile().GetProfileString(IDS_SECTION_BASE_DIRECTORY, IDS_KEY_FILE_NEW, QDir::currentPath().left(260));
    // Values stored out of the wizard's ranges start at the nearest it allows.
    v.width = qBound(1, m_options.m_defaultWidth, int(CAnimObject::kMaxExtent));
    v.height = qBound(1, m_options.m_defaultHeight, int(CAnimObject::kMaxExtent));
    v.frames = qBound(1, m_options.m_defaultFrames, 1000);
    // A stored rate of 50 starts the wizard at 20 and a stored 0 starts it at 1.
    v.frameRate = qBound(1, m_options.m_defaultFrameRate, 20);
    // Remembered because the wizard is able to clear the flag of the open animation; a cancel must
    // not make unsaved changes look saved.
    const bool wasModified = m_pDocument->IsModified();
    if (!m_dialogs.newAnimation(v)) {
        m_pDocument->SetModifiedFlag(wasModified);
        return false;
    }
    // The user can still refuse to give up the old animation here, and the wizard's answers are
    // then dropped.
    if (!m_pDocument->CloseAnimation(true))
        return false;
    CAnimStage* stage = m_pDocument->GetStage();
    stage->SetSize(v.width, v.height);
    stage->PlaceAt(CRect(0, 0, v.width, v.height));
    // The wizard counts draw styles from 0 and the stage from 1, so choice 0 is stored as style 1.
    stage->SetDrawStyle(v.drawStyleChoice + 1);
    stage->SetBackgroundColor(v.colour);
    m_pDocument->SetName(v.name);
    // The wizard's folder ends in a separator and the document's does not: "/work/walk/" is stored
    // as "/work/walk".
    QString folder = v.folder;
    if (!folder.isEmpty())
        folder.chop(1);
    // The picture is looked for in the new animation's own graphics folder.
    m_pDocument->SetFolder(folder);
    stage->SetImageFile(v.picture);
    if (v.frames > 0)
        m_pDocument->GetTimeline().SetFrameCount(v.frames);
    if (v.frameRate > 0)
        m_pDocument->GetTimeline().SetFrameRate(v.frameRate);
    m_pDocument->SetOpen(true);
    m_pDocument->OnNewDocument();
    m_mainFrame->SwitchMenu(true);
    // The chosen size becomes the default for the next wizard; the chosen frame count and rate are
    // not carried over, so those defaults change only through the options.
    m_options.m_defaultWidth = v.width;
    m_options.m_defaultHeight = v.height;
    m_options.m_changed = true;
    CreateMediaFolders(v.folder);
    m_strPathName = AnimationPath(v.folder, v.name);
    // The animation's file exists from the start, so the recent-file entry
    // and the wizard's next overwrite question find it.
    if (!m_pDocument->OnSaveDocument(m_strPathName))
        Messages::box(IDS_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION, m_strPathName);
    AddToRecentFileList(m_strPathName);
    if (!v.folder.isEmpty() && !v.name.isEmpty()) {
        // The next wizard starts in the folder above one named after the animation.
        QString name = QDir::cleanPath(v.name);
        QString chosen = v.folder;
        while (chosen.endsWith(QLatin1Char('/')) || chosen.endsWith(QLatin1Char('\\')))
            chosen.chop(1);
        QString base = v.folder;
        // For "/a/walk/" and the name "walk", the character before the name is a separator, so the
        // base becomes "/a". For "/a/boardwalk/" it is a "d", and the folder is kept whole. The
        // length test keeps the index from going below zero when folder and name are equal.
        if (chosen.endsWith(name) && chosen.size() > name.size()) {
            const QChar sep = chosen.at(chosen.size() - name.size() - 1);
            if (sep == QLatin1Char('/') || sep == QLatin1Char('\\'))
                base = chosen.left(chosen.size() - name.size() - 1);
        }
        profile().WriteProfileString(IDS_SECTION_BASE_DIRECTORY, IDS_KEY_FILE_NEW, base);
        profile().WriteProfileString(IDS_SECTION_APPLICATION, IDS_KEY_OPEN_PATH, m_pDocument->GetFolder());
    }
    m_pDocument->UpdateAllViews(UpdateHint::Opened, nullptr);
    setTitle();
    return true;
}

// Sets up the animation from the command line alone: name, folder and stage size all come from
// there. The editor is told only after the document is ready, since the message reports the
// stage's current size.
bool CAnimatorApp::NewLinkedAnimation()
{
    const int width = m_cmdInfo.m_nStageWidth;
    const int height = m_cmdInfo.m_nStageHeight;
    // Nothing is written, and no folder made, until the user saves.
    if (!m_pDocument->NewAnimation(m_cmdInfo.m_strFolder, m_cmdInfo.m_strAnimationName, width, height))
        return false;
    m_pDocument->GetStage()->SetDrawStyle(2);
    m_mainFrame->SwitchMenu(true);
    // The path is recorded although no such file need exist yet, so later steps know where the
    // animation belongs.
    m_strPathName = AnimationPath(m_cmdInfo.m_strFolder, m_cmdInfo.m_strAnimationName);
    AddToRecentFileList(m_strPathName);
    m_pDocument->UpdateAllViews(UpdateHint::Opened, nullptr);
    setTitle();
    NotifyEditor(KesAniApi::Opened);
    return true;
}

// An empty path means the user cancelled, and nothing is closed. An openFile hook, when set, takes
// the place of the file dialog.
bool CAnimatorApp::OpenAnimation()
{
    const QString initial = profile().GetProfileString(IDS_SECTION_APPLICATION, IDS_KEY_OPEN_PATH);
    QString path;
    if (m_dialogs.openFile) {
        path = m_dialogs.openFile(initial);
    } else {
        QFileDialog dlg(mainWindow(), QString(), initial, OpenFilter());
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(animationExtension());
        if (AnimatorModal::run(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            path = dlg.selectedFiles().first();
    }
    if (path.isEmpty())
        return false;
    CDocAnimator* doc = OpenAnimationFile(path);
    // The pointer alone proves nothing, because a failed read still returns the document; IsOpen
    // tells the two apart.
    return doc && doc->IsOpen();
}

Document* CAnimatorApp::OpenDocumentFile(const QString& path)
{
    // The animation document is not a framework document; callers of the
    // framework's open (the recent-file list) reach the animation open here.
    OpenAnimationFile(path);
    return nullptr;
}

// Closes what is open, reads the file and then either announces the animation or clears away the
// remains. Null is returned only if no window could be created; a refused close and a failed read
// both return the document, so callers must ask IsOpen.
CDocAnimator* CAnimatorApp::OpenAnimationFile(const QString& path)
{
    if (m_pDocument) {
        if (!m_pDocument->CloseAnimation(true))
            return m_pDocument.get();
    } else if (!createDocumentAndFrame()) {
        return nullptr;
    } else {
        m_mainFrame->show();
    }
    CDocAnimator& doc = *m_pDocument;
    doc.OnOpenDocument(path);
    m_strPathName = path;
    // Added before the read, which puts the path at the front of the list; the failure branch
    // counts on that when it removes entry 0.
    AddToRecentFileList(path);
    ProcessMessages();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CAnimationFileIO* io = CAnimationFileIO::current();
    // The loading flag covers just the read. Whatever the reader marks as changed on the way is
    // cleared afterwards, as the document then equals its file.
    doc.SetLoading(true);
    const bool read = io && io->ReadAnimation(doc, path);
    doc.SetLoading(false);
    doc.SetModifiedFlag(false);
    if (read) {
        doc.SetName(KesString(path).GetFileBase());
        doc.SetOpen(true);
        m_mainFrame->SwitchMenu(true);
        doc.UpdateAllViews(UpdateHint::Opened, nullptr);
        doc.GetTimeline().GoToFrame(1);
        // In linked mode the size on the command line overrides the one in the file, and the stage
        // is resized before the editor is notified so that the message carries the new size.
        if (m_bLinkedMode) {
            CAnimStage* stage = doc.GetStage();
            stage->SetSize(m_cmdInfo.m_nStageWidth, m_cmdInfo.m_nStageHeight);
            doc.UpdateAllViews(UpdateHint::StageSize, nullptr);
            NotifyEditor(KesAniApi::Opened);
        } else {
            profile().WriteProfileString(IDS_SECTION_APPLICATION, IDS_KEY_OPEN_PATH, doc.GetFolder());
        }
        setTitle();
        if (const QString notice = io->ReadNotice(); !notice.isEmpty()) {
            // What is shown is no longer what the file holds.
            doc.SetModifiedFlag(true);
            // Qt stacks override cursors, so the wait cursor is lifted for the message box and
            // pushed again afterwards to match the restore at the end of the method.
            QApplication::restoreOverrideCursor();
            Messages::boxText(QStringLiteral("%1\n\n%2").arg(path, notice), MB_OK | MB_ICONINFORMATION);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else {
        // What the reader left behind goes, so nothing half-read stays editable.
        const CObjectList all = doc.GetLayerList();
        doc.DeleteObjects(all, false);
        doc.RemoveObject(doc.GetStage(), false);
        // Nothing is open, so there is nothing to save when the program ends.
        doc.SetModifiedFlag(false);
        doc.SetOpen(false);
        m_mainFrame->SwitchMenu(false);
        QApplication::restoreOverrideCursor();
        // An open that a quit request ended says nothing against the file.
        const bool interrupted = QuitOnSignal::arrived();
        if (!interrupted)
            Messages::box(IDS_OPEN_FILE_FAILED, MB_OK);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        doc.UpdateAllViews(UpdateHint::Closed, nullptr);
        // Takes back the entry added above, so an unreadable file is not offered again; an
        // interrupted open keeps its entry.
        if (!recentFiles().isEmpty() && !interrupted)
            RemoveFromRecentFileList(0);
        m_strPathName.clear();
        // A linked animator without its animation has nothing to work on. The close is only
        // queued, so the frame is still there for the lines that follow.
        if (m_bLinkedMode)
            PostCloseMainWindow();
        m_mainFrame->setWindowTitle(StringTable::text(IDS_APP_TITLE));
    }
    QApplication::restoreOverrideCursor();
    return &doc;
}

// The parent folder is made first, because the audio and graphics folders lie inside it.
bool CAnimatorApp::CreateMediaFolders(const QString& folder)
{
    KesFile::CreateDir(folder);
    KesFile::CreateDir(KesString(folder).AppendFile(StringTable::text(IDS_FOLDER_AUDIO)));
    KesFile::CreateDir(KesString(folder).AppendFile(StringTable::text(IDS_FOLDER_GRAPHICS)));
    return true;
}

// Returns true when the build is current or has just succeeded, whether or not a preview was
// wanted. Source, page and class share the document's name turned into a Java class name, so the
// paths below must stay in step.
bool CAnimatorApp::BuildAndPreview(bool preview)
{
    if (!m_pDocument)
        return false;
    CDocAnimator& doc = *m_pDocument;
    const KesString folder = doc.GetFolder();
    const QString className = KesString(doc.GetName()).GetJavaClassName();
    const KesString javaSource = folder.AppendFile(className + QStringLiteral(".java"));
    const QString page = javaSource.ReplaceExt(StringTable::text(IDS_HTML_EXT));
    const KesString animation = doc.GetAnimationPath();

    // The first rule that applies decides; equal times never call for a rebuild.
    const auto stale = [&]() {
        // Unbuilt changes settle the matter before any file time is looked at;
        // OnPublishingProcedure sets this flag to force a rebuild.
        if (doc.IsChangedSinceBuild())
            return true;
        const QFileInfo animationInfo(animation);
        // An animation that was never saved has no time to compare, so for it the flag above is
        // the only thing that calls for a build.
        if (!animationInfo.exists())
            return false;
        const QFileInfo program(programFile());
        if (!program.exists())
            return true;
        const QDateTime animationTime = animationInfo.lastModified();
        // The program is compared with the animation, not with the class file: an animation saved
        // at 10:00 is rebuilt by a program file dated 11:00, even if its class dates from 12:00.
        if (program.lastModified() > animationTime)
            return true;
        if (!QFileInfo::exists(page))
            return true;
        // The class is named as the generation named it: after the document,
        // whose name differs from the file's in linked mode.
        const QFileInfo classFile(KesString(animation.GetPath())
                                      .AppendDir(QStringLiteral("PivraAnimator"))
                                      .AppendFile(className + QStringLiteral(".class")));
        // A class from 10:00 and an animation from 10:00 count as current; an animation from 10:01
        // makes the class stale.
        return !classFile.exists() || classFile.lastModified() < animationTime;
    };
    const JavaBuild& build = javaBuild();
    const int width = doc.GetStage() ? doc.GetStage()->GetWidth() : 0;
    const int height = doc.GetStage() ? doc.GetStage()->GetHeight() : 0;
    // A current build skips the compile, never the preview.
    bool built = true;
    if (stale()) {
        ProcessMessages();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Sources that could not be written are not compiled: a source left
        // by an earlier build would pass for this animation's.
        const bool generated =
            !build.generate || build.generate(doc, animation.ReplaceExt(QStringLiteral("qox")), width, height);
        // An absent generator counts as success, but an absent compiler counts as failure, so a
        // stale animation cannot pass as built without one.
        built = generated && build.compile && build.compile(doc, javaSource);
        if (built)
            doc.SetChangedSinceBuild(false);
        doc.SetPreviewBuilt(true);
        QApplication::restoreOverrideCursor();
    }
    // Reached for a current build too; a failed one shows no preview, which would display old
    // output.
    if (built && preview && build.preview)
        build.preview(page, width, height);
    return built;
}

// Lists the page and the media files that go out with the animation. The path is the open
// animation's, or the one kept from the last publishing when no document is left.
QStringList CAnimatorApp::GetPublishFiles() const
{
    const QString path = m_pDocument ? m_strPathName : m_strPublishPath;
    const QString className = KesString(path).GetFileBase().GetJavaClassName();
    const KesString folder = KesString(path).GetPath();
    QStringList files;
    // Stops at the first page found, so when both spellings exist only the one with the first
    // extension is published.
    for (int ext : {int(IDS_HTML_EXT), int(IDS_HTM_EXT)}) {
        const QString page = folder.AppendFile(className + QLatin1Char('.') + StringTable::text(ext));
        if (KesFile::IsFile(page)) {
            files << page;
            break;
        }
    }
    // Only plain files directly inside the two media folders are taken; folders within them are
    // skipped by the IsFile test.
    for (int sub : {int(IDS_FOLDER_AUDIO), int(IDS_FOLDER_GRAPHICS)}) {
        const KesString subFolder = folder.AppendDir(StringTable::text(sub));
        for (const QString& name : KesFile::EnumDirToStringArray(subFolder))
            if (KesFile::IsFile(subFolder.AppendFile(name)))
                files << subFolder.AppendFile(name);
    }
    return files;
}

// Sends the editor a record with the current stage size, falling back on the command line's size
// while there is no stage. False means that no such editor is running or that the record could not
// be sent.
bool CAnimatorApp::NotifyEditor(int kind)
{
    int width = m_cmdInfo.m_nStageWidth;
    int height = m_cmdInfo.m_nStageHeight;
    if (m_pDocument && m_pDocument->GetStage()) {
        width = m_pDocument->GetStage()->GetWidth();
        height = m_pDocument->GetStage()->GetHeight();
    }
    const quint32 editor = m_cmdInfo.m_nEditorWindow;
    if (!ProgramEndpoint::exists(editor))
        return false;
    const quint32 own = MainWindowHandle();
    return ProgramEndpoint::sendRecord(
        editor, own, KesAniApi::Format(kind, own, m_cmdInfo.m_strAnimationName, width, height));
}

void CAnimatorApp::ShowEditorWindow()
{
    if (ProgramEndpoint::exists(m_cmdInfo.m_nEditorWindow))
        ProgramEndpoint::requestRaise(m_cmdInfo.m_nEditorWindow);
}

// Queued rather than called, so the frame closes after the present call has returned. The frame is
// also the call's context object, and Qt drops the call if the frame is destroyed first.
void CAnimatorApp::PostCloseMainWindow()
{
    if (CMainFrame* frame = m_mainFrame.get())
        QMetaObject::invokeMethod(frame, [frame] { frame->close(); }, Qt::QueuedConnection);
}

void CAnimatorApp::registerCommands()
{
    onCommand(ID_TOOLS_OPTIONS, [this] {
        // Kept to compare after the dialog, so objects are notified only if the rotation fill
        // colour really changed.
        const COLORREF before = m_options.GetRotateFillColor();
        m_options.Edit(profile(), mainWindow());
        ShareObjectOptions();
        if (m_pDocument && m_options.GetRotateFillColor() != before)
            m_pDocument->NotifyObjects(4);
    });
    onCommand(ID_APP_ABOUT, [] {
        CAboutDlg about;
        about.DoModal();
    });
    onCommand(ID_FILE_OPEN, [this] { OpenAnimation(); });
    onCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    // In linked mode the editor decides which animation is edited, so Open and New are disabled.
    auto notLinked = [this](CmdUI& ui) { ui.Enable(!m_bLinkedMode); };
    onUpdate(ID_FILE_OPEN, notLinked);
    onUpdate(ID_FILE_NEW, notLinked);
    onCommandRange(ID_PUBLISHING_PROCEDURE_FIRST, ID_PUBLISHING_PROCEDURE_LAST,
                   [this](int id) { OnPublishingProcedure(id); });
    onUpdateRange(ID_PUBLISHING_PROCEDURE_FIRST, ID_PUBLISHING_PROCEDURE_LAST,
                  [this](CmdUI& ui) { ui.Enable(m_pDocument && m_procedures.GetCount() > 0); });
    onCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](int id) {
        // The first recent-file id maps to index 0. The id range can be longer than the list, so
        // an id past its end is ignored.
        const int index = id - ID_FILE_MRU_FILE1;
        if (index < recentFiles().size())
            OpenAnimationFile(recentFiles().at(index));
    });
    RegisterPublishingCommands();
}

// Copies options to where the animation code reads them. It must run after each load or edit of
// the options, or objects and new animations would go on using the old values. Stored lengths are
// clamped, so 5000 frames become 1000.
void CAnimatorApp::ShareObjectOptions()
{
    AnimObjectOptions::current().rotateFillColor = m_options.GetRotateFillColor();
    AnimObjectOptions::current().dragObjectOnMove = m_options.m_dragObjectOnMove;
    // Every new or linked animation starts with the length the options give.
    CAnimationTimeline::SetNewAnimationDefaults(qBound(1, m_options.m_defaultFrames, 1000),
                                                qBound(1, m_options.m_defaultFrameRate, 20));
}
