/*
 * Connects the publishing windows to the application through callbacks. The wizard works in two
 * stages: the installed function shows it and returns a closure, and calling that closure
 * distributes the files and reopens the project. An empty closure means there is nothing to run,
 * because the wizard was not completed or no application exists.
 */
#include "editor/EditorPublishing.h"

#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorIds.h"
#include "publishing/ui/CDlgDistributeStatus.h"
#include "publishing/ui/CPshDistributionWizard.h"

void InstallPublishingWizard()
{
    CEditorApp::SetPublishingWizard([](QWidget* parent, const QString& projectPath) -> std::function<void()> {
        CEditorApp* app = CEditorApp::instance();
        if (!app)
            return {};
        QStringList files;
        app->GetDistributionFiles(files);
        PublishingWizardOptions options;
        options.webServerChoice = app->mainFrame() && app->mainFrame()->frontPageAvailable();
        PublishingWizardResult result;
        if (!ShowPublishingWizard(parent, app->procedures(), app->servers(), files, options, result))
            return {};
        // Captured by value because the closure outlives this call; mutable lets it replace the
        // file list in its own copy.
        return [result, projectPath]() mutable {
            // Looked up again, since the application may have gone by the time the closure runs.
            CEditorApp* app = CEditorApp::instance();
            if (!app)
                return;
            // The save before the run may have written the page and data file anew.
            if (result.automaticFiles)
                app->GetDistributionFiles(result.job.files);
            RunDistribution(result.job, projectPath, app->servers(), app->mainWindow());
            app->ReopenProject();
        };
    });
}

void UninstallPublishingWizard() { CEditorApp::SetPublishingWizard({}); }

void InstallServerCommands(CEditorApp& app)
{
    // Both handlers hold a reference to the application, so they must not run after it is
    // destroyed.
    app.onCommand(ID_TOOLS_FTP_SERVERS, [&app] { RunServerMaintenance(app.mainWindow(), app.servers(), 0); });
    app.onCommand(ID_TOOLS_FRONTPAGE_SERVERS, [&app] { RunServerMaintenance(app.mainWindow(), app.servers(), 2); });
}
