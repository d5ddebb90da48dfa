/*
 * Runs the editor from start to exit: the constructor installs the callbacks through which the
 * project model and the frame reach this object, InitInstance() builds the frame and templates and
 * picks the first project or dialog, and the destructor takes everything down again. Opening a
 * project passes through OpenDocumentFile(), which first saves and closes the current one. Saving
 * runs through SaveAllModified(), steered by a prompt switch shared by the whole program. Start-up
 * dialogs either follow InitInstance() directly or wait for DeferredStartup() when a splash is up.
 */
#include "editor/CEditorApp.h"

#include "container/KesObjectManager.h"
#include "controls/ControlRegistration.h"
#include "editor/CAboutDlg.h"
#include "editor/CDlgCustomizePalette.h"
#include "editor/CDlgStartup.h"
#include "editor/CDlgTipOfTheDay.h"
#include "editor/CEditorHooks.h"
#include "editor/CEditorProjectHost.h"
#include "editor/CImportPageDialog.h"
#include "editor/CProjectControls.h"
#include "editor/CShellCommands.h"
#include "editor/CVuxWizardImport.h"
#include "editor/CMDIProject.h"
#include "editor/CMDIPage.h"
#include "editor/CMainFrame.h"
#include "editor/CPshProject.h"
#include "editor/CWndSplash.h"
#include "editor/EditorIds.h"
#include "editor/EditorPublishing.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/KesHelp.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CTemplateProject.h"
#include "project/ProjectStrings.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/output/ProjectPublishing.h"
#include "publishing/ui/PublishingHelp.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>

namespace {
CEditorApp* g_editor = nullptr;
// Kept at file level because documents read it through a static accessor. Code that turns it off
// has to turn it on again, or later saves would go through without asking.
bool g_promptBeforeSaving = true;
const QString kProfileKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");
}

// Resources of a static library must be pulled in by name.
static void initEditorResources() { Q_INIT_RESOURCE(editor); }
static void initEditorHelp() { Q_INIT_RESOURCE(editorhelp); }

CEditorApp::CEditorApp() : KesWinApp(kProfileKey)
{
    // Set first, so that instance() already answers while the rest of the constructor runs.
    g_editor = this;
    initEditorResources();
    ProjectStrings::load();
    // Every project save writes the applet's data file and page.
    ProjectPublishing::Install();
    // A wizard's Vux import refreshes the page window it went into.
    CVuxWizardImport::InstallRefresh(*this);
    // The path points into the compiled-in resources, which have to be registered before it can be
    // read. The help title below in turn needs the loaded strings.
    StringTable::load(QStringLiteral(":/editor/strings.txt"));
    initEditorHelp();
    if (m_help.load({QStringLiteral("editor"), PublishingHelp::folder(), QStringLiteral("shared")}))
        KesHelp::install(&m_help, StringTable::text(IDS_APP_TITLE) + QStringLiteral(" Help"));
    else
        qWarning("%s", qPrintable(m_help.errorString()));
    registerCommands();
    KesHelp::registerCommands(*this);

    // The project model and the frame reach the editor's parts through these.
    m_projectHost = std::make_unique<CEditorProjectHost>(*this);
    // Only a plain pointer is handed over; ownership stays here, so the destructor uninstalls it
    // before the member is destroyed.
    ProjectHost::install(m_projectHost.get());
    m_hooks = std::make_unique<CEditorHooks>(*this);
    ProjectControlList::setFactory([] { return std::make_unique<CProjectControls>(); });
    // Asked anew at each call, so the answer follows the current project; null means that there
    // are no project controls to manage.
    SetProjectObjectManagerProvider([]() -> KesObjectManager* {
        CProjectControls* controls = CProjectControls::OfCurrentProject();
        return controls ? &controls->manager() : nullptr;
    });
    // The main window is looked up when a dialog runs, not now: the frame does not exist until
    // InitInstance().
    KesObjectManager::SetDialogRunner(
        [this](KesCustomizePaletteDlg& dialog) { return CDlgCustomizePalette::Run(dialog, mainWindow()); });
    CMainFrame::SetDefaultControlsFactory([] {
        auto controls = std::make_unique<CProjectControls>();
        controls->LoadDefaultControls();
        return controls;
    });
}

// Callbacks installed elsewhere hold this object or its members, so each is cleared here while
// those members still exist. The members themselves would otherwise go first and leave the
// callbacks dangling.
CEditorApp::~CEditorApp()
{
    KesHelp::install(nullptr, QString());
    // Documents go before the frame that shows them.
    CloseAllDocuments();
    CVuxWizardImport::RemoveRefresh();
    m_mainFrame.reset();
    CMainFrame::SetDefaultControlsFactory({});
    CDrawObj::SetPaletteChoiceProvider({});
    m_hooks.reset();
    KesObjectManager::SetDialogRunner({});
    SetProjectObjectManagerProvider({});
    ProjectControlList::setFactory({});
    ProjectHost::install(nullptr);
    ProjectPublishing::Uninstall();
    // Leaves the pointer alone if another application object has replaced this one in the
    // meantime.
    if (g_editor == this)
        g_editor = nullptr;
}

bool CEditorApp::InitObjectModel()
{
    // The built-in controls stand in for installed control servers: their
    // class records are written at every start, and a first start gives the
    // user every kind as a default control. A registry that cannot be written
    // only costs those records; the editor still runs.
    registerBuiltinControls();
    installDefaultControls();
    return true;
}

CEditorApp* CEditorApp::instance() { return g_editor; }
CMainFrame* CEditorApp::mainFrame() const { return m_mainFrame.get(); }
bool CEditorApp::PromptBeforeSaving() { return g_promptBeforeSaving; }
void CEditorApp::SetPromptBeforeSaving(bool on) { g_promptBeforeSaving = on; }
QString CEditorApp::PageDocumentClassId() { return QStringLiteral("{6D1F3A20-5C1B-4E8A-9B47-2A0C7E5D9F01}"); }

// The order matters: strings and options come before the frame, the templates need the frame, and
// documents can be opened only once both are in place. Returning false ends the start.
bool CEditorApp::InitInstance()
{
    if (!KesWinApp::InitInstance())
        return false;
    Messages::setCaption(StringTable::text(IDS_APP_TITLE));
    if (!initSockets()) {
        Messages::box(IDS_SOCKETS_INIT_FAILED);
        return false;
    }
    if (!initObjectModel()) {
        Messages::box(IDS_OLE_INIT_FAILED);
        return false;
    }
    m_projectSettings.LoadProfile(profile());
    m_options.LoadProfile(profile());
    // The drawing objects read a static copy, so it has to be refreshed whenever the options
    // change; the Options command does the same.
    CDrawObj::s_bAutoExpand = m_options.m_bAutoExpand != 0;
    SetMaximumMRU(m_options.m_nMaxMRU);
    CWndSplash::EnableSplash(m_options.m_bShowSplash != 0);

    m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->SetProjectControls([]() -> ObjectPaletteSource* { return CProjectControls::OfCurrentProject(); });
    // A negative index means that no control is chosen, and the class id then keeps its default.
    // The frame is checked because this callback stays installed until after the destructor has
    // reset it.
    CDrawObj::SetPaletteChoiceProvider([this] {
        CDrawObj::PaletteChoice choice;
        if (!m_mainFrame)
            return choice;
        choice.index = m_mainFrame->GetCurrentControlIndex();
        if (ObjectPaletteSource* classes = m_mainFrame->paletteClasses(); classes && choice.index >= 0)
            choice.clsid = classes->classAt(choice.index).clsid;
        return choice;
    });
    m_hooks->InstallFrame(*m_mainFrame);
    CMainFrame* frame = m_mainFrame.get();
    // The window factory keeps a plain pointer to the frame. That holds because the destructor
    // closes all documents before it resets the frame.
    m_pTemplateProject = new CTemplateProject([frame](Document* doc) -> QWidget* {
        auto* child = new CMDIProject(doc);
        frame->AddChildFrame(child);
        return child;
    });
    AddDocTemplate(m_pTemplateProject);
    m_pTemplatePage = new CTemplatePage([frame](Document* doc) -> QWidget* {
        auto* child = new CMDIPage(doc);
        frame->AddChildFrame(child);
        return child;
    });
    AddDocTemplate(m_pTemplatePage);
    // The page template's class factory is in-process only; nothing to register.

    if (!m_mainFrame->LoadFrame())
        return false;
    setMainWindow(m_mainFrame.get());
    // Shell registration of the project file type comes with the installed
    // .desktop and MIME files.

    CommandLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(arguments());

    m_mainFrame->show();
    m_mainFrame->BuildObjectPalette(false);
    m_mainFrame->repaint();

    // Without a splash up nothing will signal its going, so the deferred steps run now.
    const bool splashUp = CWndSplash::Current() != nullptr;
    if (!splashUp)
        DeferredStartup();

    // A file or switch on the command line wins over reopening the last project. With no
    // arguments, the most recent file is opened if the option is on and the list has an entry;
    // otherwise the start-up dialog comes, at once or after the splash.
    if (m_options.m_bOpenPrevious && arguments().isEmpty() && !recentFiles().isEmpty()) {
        OpenDocumentFile(recentFiles().first());
    } else if (arguments().isEmpty()) {
        if (splashUp)
            m_bStartupDialogPending = true;
        else
            ShowStartupDialog();
    } else if (!ProcessShellCommand(cmdInfo) && cmdInfo.m_nShellCommand != CommandLineInfo::FileOpen) {
        return false;
    }
    // A file that could not be opened has been reported; the editor stays
    // open without a project, as after a failed File/Open.

    m_distribSettings.Load(GetDistributionFileName());
    return true;
}

int CEditorApp::ExitInstance()
{
    // Merged with the file as it is now; a start-up that failed before the
    // load, or a run that changed nothing, leaves the file as it was.
    m_distribSettings.Save();
    m_projectSettings.SaveProfile(profile());
    m_options.SaveProfile(profile());
    return KesWinApp::ExitInstance();
}

Document* CEditorApp::OpenDocumentFile(const QString& path)
{
    // Checked before anything is closed, so a bad name does not cost the user the project that is
    // open.
    if (!KesFile::IsFile(path)) {
        Messages::box(IDS_NOT_VALID_PROJECT_NAME);
        return nullptr;
    }
    // A save that is cancelled or fails keeps the current project open and abandons the new one.
    if (CDocProject::GetCurrent() && !SaveAndCloseAll())
        return nullptr;
    CWndSplash::HideSplash();
    return KesWinApp::OpenDocumentFile(path);
}

bool CEditorApp::SaveAllModified()
{
    const bool remembered = g_promptBeforeSaving;
    CDocProject* project = CDocProject::GetCurrent();
    // An unmodified project in an older format would give the save nothing to do, so the upgrade
    // is asked about here. Cancel stops the caller, No goes on without saving, and any other
    // answer marks the project modified so that the save below writes it.
    if (project && project->m_bUpgradePending && !project->IsModified()) {
        const int answer = project->ConfirmFormatUpgrade();
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO)
            return true;
        project->SetModifiedFlag(true);
        project->m_bAskUpgradeOnSave = false;
        project->m_bUpgradePending = false;
        // The user has just agreed to the save, so a second question is suppressed for this one
        // pass.
        g_promptBeforeSaving = false;
    }
    // Pages go first, and the project is not tried when a page save returns false. The result is
    // held so that the prompt switch is restored on both outcomes.
    const bool ok = m_pTemplatePage->SaveAllModified() && m_pTemplateProject->SaveAllModified();
    g_promptBeforeSaving = remembered;
    return ok;
}

// Before InitInstance() has made the page template there are no pages to save, which counts as
// success.
bool CEditorApp::SaveModifiedPages() { return !m_pTemplatePage || m_pTemplatePage->SaveAllModified(); }

bool CEditorApp::SaveAllNoPrompt()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // SaveAllModified() restores the value it found, so the switch stays off during the whole call
    // and is turned on again here.
    g_promptBeforeSaving = false;
    const bool ok = SaveAllModified();
    g_promptBeforeSaving = true;
    QApplication::restoreOverrideCursor();
    return ok;
}

// Nothing is closed unless everything was saved, so false means that the documents are still open.
bool CEditorApp::SaveAndCloseAll()
{
    if (!SaveAllModified())
        return false;
    CloseAllDocuments();
    return true;
}

void CEditorApp::ShowStartupDialog()
{
    // Cleared before any return, so a dialog that was waiting for the splash cannot come up a
    // second time.
    m_bStartupDialogPending = false;
    if (profile().GetProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_STARTUP_DIALOG, 1) == 0)
        return;
    int choice = 0;
    int alwaysShow = 1;
    bool ok = false;
    // With a replacement installed, the last choice is read and stored here; otherwise CDlgStartup
    // gets the profile itself.
    if (m_dialogs.startup) {
        choice = profile().GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Startup What To Do"), 0);
        ok = m_dialogs.startup(choice, alwaysShow);
        if (ok)
            profile().WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Startup What To Do"), choice);
    } else {
        CDlgStartup dlg(profile(), mainWindow());
        dlg.m_bAlwaysShow = 1;
        ok = dlg.DoModal() == IDOK;
        choice = dlg.m_nChoice;
        alwaysShow = dlg.m_bAlwaysShow;
    }
    // Cancel leaves the always-show setting as it was and starts no action, even if the box was
    // changed.
    if (!ok)
        return;
    profile().WriteProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_STARTUP_DIALOG, alwaysShow);
    // Acts only after the dialog has closed, since these commands may open dialogs of their own. A
    // choice without a case leaves the editor empty.
    switch (choice) {
    case CDlgStartup::PivraWizard: m_mainFrame->router()->execute(ID_FILE_PIVRA_WIZARD); break;
    case CDlgStartup::BlankProject: OnNewProject(); break;
    case CDlgStartup::OpenExisting: OnFileOpen(); break;
    default: break;
    }
}

// The tip comes before the start-up dialog. Both are modal, so they follow each other and never
// overlap.
void CEditorApp::DeferredStartup()
{
    ++m_deferredRuns;
    CommandLineInfo info;
    info.ParseCommandLine(arguments());
    // The stored value works in reverse: 0, also the default on a first run, shows the tip, and
    // any other value suppresses it.
    if (info.m_bShowSplash && profile().GetProfileInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 0) == 0) {
        if (m_dialogs.tipOfTheDay)
            m_dialogs.tipOfTheDay();
        else
            ShowTipOfTheDay();
    }
    // Set only when InitInstance() found a splash up; without one, InitInstance() shows the dialog
    // itself after this returns.
    if (m_bStartupDialogPending)
        ShowStartupDialog();
}

void CEditorApp::ShowTipOfTheDay()
{
    CDlgTipOfTheDay dlg(profile(), mainWindow());
    dlg.DoModal();
}

QString CEditorApp::GetDistributionFileName() { return CDistribSettingsFile::DefaultFileName(); }

void CEditorApp::SetMaximumMRU(int n)
{
    // An existing list is dropped before loading, so the new one is built with the new limit; its
    // old length is noted first because it is lost with the list.
    if (hasRecentFileList()) {
        m_nPreviousRecentCount = int(recentFiles().size());
        DiscardRecentFileList();
    }
    LoadStdProfileSettings(n);
}

void CEditorApp::OnFileNew() { OnNewProject(); }

void CEditorApp::OnFileOpen()
{
    QString path;
    if (m_dialogs.openFile) {
        path = m_dialogs.openFile();
    } else {
        QFileDialog dlg(mainWindow(), QString(), QString(),
                        m_pTemplateProject->GetDocString(DocTemplate::filterName));
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(QFileDialog::ExistingFile);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            path = dlg.selectedFiles().first();
    }
    // An empty path means that the user cancelled, and the open project is then left untouched.
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

bool CEditorApp::AnyDocumentOpen() const
{
    for (DocTemplate* t : templates())
        if (!t->documents().isEmpty())
            return true;
    return false;
}

bool CEditorApp::AnyDocumentModified() const
{
    for (DocTemplate* t : templates())
        for (Document* d : t->documents())
            if (d->IsModified())
                return true;
    return false;
}

// The helper gets the file alone, or three arguments when extra is given: file, window number,
// extra. An empty but non-null extra still adds the last two.
void CEditorApp::StartCompileHelper(const QString& file, const QString* extra)
{
    // Without a recorded installation the helper is looked for beside the program.
    const QString folder = profile().GetProfileString(QStringLiteral("Application"), QStringLiteral("Installation Directory"),
                                                      QCoreApplication::applicationDirPath());
    const QString program = KesString(folder).AppendFile(QStringLiteral("compiler/zenkc"));
    if (!KesFile::IsFile(program)) {
        Messages::boxText(QStringLiteral("%1 not found").arg(program));
        return;
    }
    ProcessSpec spec;
    spec.program = program;
    spec.arguments << file;
    // Without a frame there is no window number to pass, so 0 takes its place and keeps the
    // argument positions fixed.
    if (extra)
        spec.arguments << QString::number(m_mainFrame ? m_mainFrame->endpointNumber() : 0) << *extra;
    spec.workingDirectory = folder;
    // A failed start is silent; Project/Run waits only for helpers that run.
    if (std::unique_ptr<ProcessHandle> handle = ProcessLauncher::current()->start(spec))
        m_compileHelpers.append(std::shared_ptr<ProcessHandle>(std::move(handle)));
}

// Called from the constructor, before the frame and templates exist. That works because the
// handlers capture this and look things up only when a command runs.
void CEditorApp::registerCommands()
{
    onCommand(ID_FILE_NEW, [this] { OnNewProject(); });
    onCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    onCommand(ID_FILE_SAVE_ALL, [this] { SaveAllNoPrompt(); });
    onUpdate(ID_FILE_SAVE_ALL, [this](CmdUI& ui) { ui.Enable(AnyDocumentModified()); });
    onCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](int id) {
        // The id's offset in the range is the list position: ID_FILE_MRU_FILE1 + 2 opens entry 2,
        // the third file. The range is fixed while the list may be shorter, hence the size check.
        const int index = id - ID_FILE_MRU_FILE1;
        if (index < recentFiles().size())
            OpenDocumentFile(recentFiles().at(index));
    });
    onCommand(ID_WINDOW_CLOSE_ALL, [this] { SaveAndCloseAll(); });
    onUpdate(ID_WINDOW_CLOSE_ALL, [this](CmdUI& ui) { ui.Enable(AnyDocumentOpen()); });
    onCommand(ID_TOOLS_OPTIONS, [this] {
        m_options.Edit(mainWindow());
        CDrawObj::s_bAutoExpand = m_options.m_bAutoExpand != 0;
    });
    onCommand(ID_PROJECT_SETTINGS, [this] {
        CPshProject sheet(mainWindow());
        m_projectSettings.EditSettings(sheet);
        // With no project open the settings are the defaults of new projects.
        if (!CDocProject::GetCurrent())
            m_projectSettings.SaveProfile(profile());
    });
    onCommand(ID_FILE_PIVRA_WIZARD, [this] { OnPivraWizard(); });
    // The wizard itself comes with the publishing layer; without it the command is disabled.
    onCommand(ID_PROJECT_PUBLISHING_WIZARD, [this] { OnPublishingWizard(); });
    onUpdate(ID_PROJECT_PUBLISHING_WIZARD,
             [](CmdUI& ui) { ui.Enable(CDocProject::GetCurrent() != nullptr && HasPublishingWizard()); });
    // Tools: the FTP and web server lists.
    InstallServerCommands(*this);
    onUpdate(ID_FILE_MRU_FILE1, [this](CmdUI& ui) { ui.Enable(!recentFiles().isEmpty()); });
    onCommandRange(ID_PUBLISHING_PROCEDURE_FIRST, ID_PUBLISHING_PROCEDURE_LAST, [this](int id) { OnPublishingProcedure(id); });
    // Needs both an open project to publish and at least one stored procedure.
    onUpdateRange(ID_PUBLISHING_PROCEDURE_FIRST, ID_PUBLISHING_PROCEDURE_LAST,
                  [this](CmdUI& ui) { ui.Enable(CDocProject::GetCurrent() && m_procedures.GetCount() > 0); });
    // Shell dialogs and the commands on the whole project.
    onCommand(ID_APP_ABOUT, [this] {
        CAboutDlg dlg(mainWindow());
        dlg.DoModal();
    });
    onCommand(ID_HELP_TIP_OF_THE_DAY, [this] { ShowTipOfTheDay(); });
    onCommand(ID_PROJECT_RUN, [this] { CShellCommands::RunProject(*this); });
    onUpdate(ID_PROJECT_RUN, [](CmdUI& ui) { ui.Enable(CDocProject::GetCurrent() != nullptr); });
    onCommand(ID_FILE_SAVE_AS, [this] { CShellCommands::SaveProjectAs(*this); });
    onUpdate(ID_FILE_SAVE_AS, [](CmdUI& ui) { ui.Enable(CDocProject::GetCurrent() != nullptr); });
    onCommand(ID_PROJECT_IMPORT_PAGE, [this] { ImportPageCommand::Run(*this); });
    onUpdate(ID_PROJECT_IMPORT_PAGE, [](CmdUI& ui) { ui.Enable(CDocProject::GetCurrent() != nullptr); });
}
