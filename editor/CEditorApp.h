#pragma once

#include "editor/CAppOptions.h"
#include "platform/ui/HelpBook.h"
#include "platform/ui/KesWinApp.h"
#include "project/CProjectSettings.h"
#include "publishing/CDistribSettings.h"
#include "publishing/CDistributionProfile.h"

#include <QPointer>

#include <functional>
#include <memory>

class CDocProject;
class CEditorHooks;
class CEditorProjectHost;
class CMainFrame;
class CTemplatePage;
class CTemplateProject;
class ProcessHandle;
class QMenu;

// The project editor's application object: starts and stops the editor in a
// fixed order, owns the templates, the options, the project defaults and the
// publishing lists.
class CEditorApp : public KesWinApp
{
public:
    // Modal steps a test can answer instead of a user.
    struct Dialogs {
        // The start-up dialog: set `choice` and `alwaysShow`, return true for OK.
        std::function<bool(int& choice, int& alwaysShow)> startup;
        std::function<void()> tipOfTheDay;
        // File/Open: the chosen file, or empty.
        std::function<QString()> openFile;
    };

    CEditorApp();
    ~CEditorApp() override;
    static CEditorApp* instance();

    bool InitInstance() override;
    int ExitInstance() override;
    Document* OpenDocumentFile(const QString& path) override;
    bool SaveAllModified() override;
    void OnFileNew() override;

    bool SaveModifiedPages();
    bool SaveAllNoPrompt();
    bool SaveAndCloseAll();
    void ShowStartupDialog();
    void DeferredStartup();
    static QString GetDistributionFileName();
    void SetMaximumMRU(int n);
    // File/New: the New Project dialog, then the new project's start page.
    void OnNewProject();
    // Closes everything and makes an empty project of that page size whose
    // file will be `name` (with the project extension) in `folder`; false
    // when the open documents stayed open or the folder cannot be made.
    bool CreateNewProject(int height, int width, const QString& folder, const QString& name);
    // The project file a new project named `name` gets in `folder`.
    static QString ProjectFileFor(const QString& folder, const QString& name);
    // Opens the project a publishing run worked on again.
    void ReopenProject();
    // The default files to publish: the applet data file, the page, the files
    // of every sub-folder except the player classes, and the project's own classes.
    void GetDistributionFiles(QStringList& files) const;
    // The class library folder: the recorded one, else the installed one;
    // empty when there is neither.
    static QString GetClassDir();
    // Brings the player classes into the project folder when they are missing
    // or older than the installed ones; true when they were copied.
    bool CopyPlayerClasses(const QString& projectFolder);
    // File/Pivra Wizard: runs the wizard library named by "Wizard Path".
    // The new-project wizard library beside the program (build tree or installed), or empty.
    static QString DefaultWizardLibrary();
    void OnPivraWizard();
    // The Publishing Procedures sub-menu, rebuilt whenever it opens, and its items.
    void RebuildProcedureMenu(QMenu* menu);
    void OnPublishingProcedure(int id);
    // The distribution run with a stored procedure (copying or uploading the
    // project, then reopening it); the publishing layer installs it.
    using DistributionRun = std::function<void(const CDistributionProfile& procedure, const QString& projectPath)>;
    static void SetDistributionRun(DistributionRun run);
    // Project/Publishing Wizard: the publishing layer's wizard runs modally
    // and, when finished, hands back the distribution to run once the
    // project is saved and closed (it reopens the project); empty on Cancel.
    using PublishingWizard = std::function<std::function<void()>(QWidget* parent, const QString& projectPath)>;
    static void SetPublishingWizard(PublishingWizard wizard);
    static bool HasPublishingWizard();
    void OnPublishingWizard();
    // The project a publishing run works on.
    QString publishingPath() const { return m_publishingPath; }
    void setPublishingPath(const QString& path) { m_publishingPath = path; }
    void OnFileOpen();
    bool AnyDocumentOpen() const;
    bool AnyDocumentModified() const;
    // Starts the compile helper on an animation file in the background;
    // `extra` (the object's name) follows this window's number when given.
    void StartCompileHelper(const QString& file, const QString* extra);
    int compileHelperCount() const { return int(m_compileHelpers.size()); }
    // The compile helpers still recorded; the compile-wait dialog drops the finished ones.
    QList<std::shared_ptr<ProcessHandle>>& compileHelpers() { return m_compileHelpers; }
    // Help/Tip of the Day, and the start-up's showing of it.
    void ShowTipOfTheDay();

    // The prompt-before-saving switch: documents ask to save changes only while set.
    static bool PromptBeforeSaving();
    static void SetPromptBeforeSaving(bool on);

    CMainFrame* mainFrame() const;
    CTemplateProject* projectTemplate() const { return m_pTemplateProject; }
    CTemplatePage* pageTemplate() const { return m_pTemplatePage; }
    CAppOptions& options() { return m_options; }
    CProjectSettings& projectSettings() { return m_projectSettings; }
    CDistributionProfileList& procedures() { return m_procedures; }
    CServerList& servers() { return m_servers; }
    Dialogs& dialogs() { return m_dialogs; }
    bool startupDialogPending() const { return m_bStartupDialogPending; }
    int deferredStartupRuns() const { return m_deferredRuns; }

    // Stand-ins for initialising sockets and the object model; they cannot fail here,
    // but tests can make them fail to see start-up end with its message.
    std::function<bool()> initSockets = [] { return true; };
    std::function<bool()> initObjectModel = [] { return InitObjectModel(); };
    static bool InitObjectModel();

    // The editor's class id for its page document's class factory.
    static QString PageDocumentClassId();

private:
    void registerCommands();
    QList<std::shared_ptr<ProcessHandle>> m_compileHelpers;
    CTemplateProject* m_pTemplateProject = nullptr;
    CTemplatePage* m_pTemplatePage = nullptr;
    CAppOptions m_options;
    CProjectSettings m_projectSettings;
    CDistributionProfileList m_procedures;
    CServerList m_servers;
    CDistribSettings m_distribSettings{m_procedures, m_servers};
    QString m_procedurePlaceholder;
    QString m_publishingPath;
    bool m_bStartupDialogPending = false;
    int m_nPreviousRecentCount = 0;
    HelpBook m_help;
    std::unique_ptr<CEditorProjectHost> m_projectHost;
    std::unique_ptr<CEditorHooks> m_hooks;
    std::unique_ptr<CMainFrame> m_mainFrame;
    Dialogs m_dialogs;
    int m_deferredRuns = 0;
};
