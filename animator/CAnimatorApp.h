#pragma once

#include "animation/CEditorLink.h"
#include "animator/CAnimatorCommandLineInfo.h"
#include "animator/CAnimatorOptions.h"
#include "platform/ui/HelpBook.h"
#include "platform/ui/KesWinApp.h"
#include "publishing/CDistribSettings.h"
#include "publishing/CDistributionProfile.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <memory>

class CAnimationFileIO;
class CDocAnimator;
class CMainFrame;
class ProgramEndpoint;
class QMenu;

// The animator's application object: start-up and exit in their fixed order,
// the command line and linked mode, the one document and its frame, File New
// and Open, and the notices to the editor while it runs linked to it.
class CAnimatorApp : public KesWinApp, public CEditorLink
{
public:
    // What the new-animation wizard hands back on Finish.
    struct NewAnimationValues {
        QString folder; // ends with a separator, as the wizard gives it
        QString name;
        int width = 0;
        int height = 0;
        int drawStyleChoice = 1; // 0, 1, 2
        COLORREF colour = 0xFFFFFF;
        QString picture;
        int frames = 0;
        int frameRate = 0;
    };
    // Modal steps a test can answer instead of a user.
    struct Dialogs {
        // File/Open: the chosen file, or empty for Cancel.
        std::function<QString(const QString& initialFolder)> openFile;
        // The new-animation wizard: true for Finish.
        std::function<bool(NewAnimationValues&)> newAnimation;
        // The start-up dialog: its result (IDCANCEL, 1033 New, 1034 Open).
        std::function<int()> startup;
    };
    // The dialogs every new application object starts with; the program
    // installs its windows here (ShellDialogs), tests may answer instead.
    static void SetDefaultDialogs(Dialogs dialogs);
    // The program's windows: the new-animation wizard and the start-up dialog.
    static Dialogs ShellDialogs();
    using FileIOFactory = std::function<std::unique_ptr<CAnimationFileIO>()>;
    // The Java output's steps, which the output layer installs: writing the
    // source, constants and page; compiling; starting the preview.
    struct JavaBuild {
        std::function<bool(CDocAnimator&, const QString& qoxPath, int width, int height)> generate;
        std::function<bool(CDocAnimator&, const QString& javaSource)> compile;
        std::function<void(const QString& page, int width, int height)> preview;
    };
    // The animator's distribution run with a stored procedure, which the
    // output layer installs.
    using DistributionRun = std::function<void(const CDistributionProfile& procedure, const QString& publishPath)>;

    CAnimatorApp();
    ~CAnimatorApp() override;
    static CAnimatorApp* instance();

    // How the animation file is read and written: the animation text layer
    // installs its factory; without one, opening and saving fail.
    static void SetFileIOFactory(FileIOFactory factory);
    static void SetJavaBuild(JavaBuild build);
    static bool HasJavaBuild();
    static void SetDistributionRun(DistributionRun run);
    // Hands the options the objects read (rotation fill, live dragging) to the model.
    void ShareObjectOptions();

    // The Publishing Procedures sub-menu: one item per stored procedure.
    void RebuildProcedureMenu(QMenu* menu);
    void OnPublishingProcedure(int id);
    // The Publishing Wizard (then the build and the distribution) and the
    // server lists of the Tools menu.
    void OnPublishingWizard();
    void RegisterPublishingCommands();

    bool InitInstance() override;
    int ExitInstance() override;
    Document* OpenDocumentFile(const QString& path) override;
    bool ProcessShellCommand(const CommandLineInfo& info) override;
    void OnFileNew() override;

    // Opens an animation file into the one document (creating it on first use).
    CDocAnimator* OpenAnimationFile(const QString& path);
    bool RunNewAnimationWizard();
    bool NewLinkedAnimation();
    bool OpenAnimation();
    static bool CreateMediaFolders(const QString& folder);
    // Rebuilds the Java output when it is out of date and, with `preview`,
    // shows it; false without a document or when the build failed.
    bool BuildAndPreview(bool preview);
    // The program file whose time decides whether old output is stale; replaceable for tests.
    std::function<QString()> programFile = [] { return QCoreApplication::applicationFilePath(); };
    QStringList GetPublishFiles() const;
    static QString GetDistributionFileName();
    // folder + name with the animation extension added unless it is there.
    static QString AnimationPath(const QString& folder, const QString& name);
    // The file dialogs' filter for animations.
    static QString OpenFilter();

    // The editor link (the document reports through it).
    bool IsLinked() const override { return m_bLinkedMode; }
    bool NotifyEditor(int kind) override;
    void ShowEditorWindow() override;
    void PostCloseMainWindow() override;

    // The main window's number for the editor: its endpoint's number, 0 without one.
    quint32 MainWindowHandle() const;

    CDocAnimator* document() const { return m_pDocument.get(); }
    CMainFrame* mainFrame() const { return m_mainFrame.get(); }
    const CAnimatorCommandLineInfo& commandLine() const { return m_cmdInfo; }
    bool linkedMode() const { return m_bLinkedMode; }
    bool openedFile() const { return m_bOpenedFile; }
    QString pathName() const { return m_strPathName; }
    CAnimatorOptions& options() { return m_options; }
    CDistributionProfileList& procedures() { return m_procedures; }
    CServerList& servers() { return m_servers; }
    Dialogs& dialogs() { return m_dialogs; }
    // The start-up steps in the order they ran, for whoever needs to check it.
    const QStringList& startupSteps() const { return m_steps; }

    // Stand-in for initialising the object model; tests make it fail.
    std::function<bool()> initObjectModel = [] { return true; };

    // The frame is going: its views leave the document, which then ends
    // (telling a linked editor).
    void OnMainFrameClosed();
    // The session asks the program to end: playback stops, so the command
    // that runs can return; the windows are closed after that by the caller.
    void OnQuitRequest();

private:
    void registerCommands();
    bool createDocumentAndFrame();
    void step(const char* name) { m_steps << QString::fromLatin1(name); }
    void setTitle();

    QString m_strPublishPath;
    QString m_strProcedureItem;
    CAnimatorCommandLineInfo m_cmdInfo;
    bool m_bOpenedFile = false;
    bool m_bLinkedMode = false;
    CDistributionProfileList m_procedures;
    CServerList m_servers;
    CDistribSettings m_distribSettings{m_procedures, m_servers};
    CAnimatorOptions m_options;
    QString m_strPathName;
    HelpBook m_help;
    std::unique_ptr<CAnimationFileIO> m_fileIO;
    std::unique_ptr<ProgramEndpoint> m_endpoint;
    std::unique_ptr<CDocAnimator> m_pDocument;
    std::unique_ptr<CMainFrame> m_mainFrame;
    Dialogs m_dialogs;
    QStringList m_steps;
};
