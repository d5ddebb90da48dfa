#include "editor/EditorProgram.h"

#include "editor/CEditorApp.h"
#include "editor/CWndSplash.h"
#include "editor/EditorIds.h"
#include "editor/EditorPublishing.h"
#include "objecteditor/ObjectEditorInstall.h"
#include "platform/KesTempName.h"
#include "platform/StringTable.h"
#include "publishing/CDistribSettingsFile.h"
#include "platform/ui/QtMessageService.h"
#include "publishing/ui/CDlgDistributeStatus.h"
#include "publishing/ui/CDlgFtpLogin.h"
#include "publishing/ui/CDlgYesToAll.h"

#include <QApplication>
#include <QFileInfo>

struct EditorProgram::Services {
    QtMessageService messages;
    // Publishing asks its questions through these windows.
    QtYesToAllPrompt yesToAll{YesToAll::Layout::Editor};
    QtFtpLoginPrompt ftpLogin;
    // The splash is dismissed by any key or click in the program.
    struct SplashFilter : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return CWndSplash::HandleAppMessage(e); }
    } splashFilter;
};

EditorProgram::EditorProgram(const QStringList& arguments) : m_services(std::make_unique<Services>())
{
    // What a run of either program left behind when it died.
    KesTempName::SweepAtStart({QFileInfo(CDistribSettingsFile::DefaultFileName()).absolutePath()});
    // A crash still takes away the temporaries being written.
    KesTempName::RemoveOnCrash();
    MessageService::install(&m_services->messages);
    YesToAllPrompt::install(&m_services->yesToAll);
    FtpLoginPrompt::install(&m_services->ftpLogin);
    // The main frame builds its floating Object Editor from the objecteditor library.
    ObjectEditor::Install();
    m_app = std::make_unique<CEditorApp>();
    // Boxes without a caption of their own carry the program's title. (The
    // program sets no display name: the window system would append it to
    // every title, and the frame's title names the program already, twice
    // over while a child window is maximised.)
    m_services->messages.setDefaultCaption(StringTable::text(IDS_APP_TITLE));
    // A stored procedure distributes the saved project, which is opened again afterwards.
    CEditorApp::SetDistributionRun([](const CDistributionProfile& procedure, const QString& projectPath) {
        CEditorApp* app = CEditorApp::instance();
        if (!app)
            return;
        QStringList defaults;
        app->GetDistributionFiles(defaults);
        RunDistribution(DistributionJob::FromProfile(procedure, defaults), projectPath, app->servers(), app->mainWindow());
        app->ReopenProject();
    });
    // Project/Publishing Wizard.
    InstallPublishingWizard();
    m_app->setArguments(arguments);
    qApp->installEventFilter(&m_services->splashFilter);
}

EditorProgram::~EditorProgram()
{
    if (!m_finished)
        Finish();
    m_app.reset();
    CEditorApp::SetDistributionRun({});
    UninstallPublishingWizard();
    ObjectEditor::Uninstall();
    qApp->removeEventFilter(&m_services->splashFilter);
    if (MessageService::current() == &m_services->messages)
        MessageService::install(nullptr);
    YesToAllPrompt::install(nullptr);
    FtpLoginPrompt::install(nullptr);
}

bool EditorProgram::Start()
{
    if (m_app->InitInstance())
        return true;
    Finish();
    return false;
}

int EditorProgram::Finish()
{
    m_finished = true;
    return m_app->ExitInstance();
}
