#include "animator/AnimatorProgram.h"

#include "animation/CAnimPath.h"
#include "animation/CDocAnimator.h"
#include "animation/CMediaImporter.h"
#include "animator/CAnimatorApp.h"
#include "animator/CDocCommands.h"
#include "animator/CMediaFileDialog.h"
#include "animoutput/CAnimationJava.h"
#include "animoutput/CAnimationTextFileIO.h"
#include "animoutput/JavaBuildInstall.h"
#include "animoutput/ui/CDlgCompileWait.h"
#include "animoutput/ui/CExportCommand.h"
#include "platform/KesString.h"
#include "platform/KesTempName.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/ui/CDlgDistributeStatus.h"

#include <QApplication>
#include <QFileInfo>

namespace AnimatorProgram {

void Install()
{
    // What a run of either program left behind when it died.
    KesTempName::SweepAtStart({QFileInfo(CDistribSettingsFile::DefaultFileName()).absolutePath()});
    // A crash still takes away the temporaries being written.
    KesTempName::RemoveOnCrash();
    // Animations are read and written as their text file.
    CAnimatorApp::SetFileIOFactory([] { return std::make_unique<CAnimationTextFileIO>(); });
    // The Java build: the applet source, the compiler run and the preview.
    CAnimatorApp::SetJavaBuild({JavaBuildInstall::Generate, JavaBuildInstall::Compile, JavaBuildInstall::Preview});
    // The wait window while javac runs.
    CAnimationJava::SetCompileWaitFactory(&AnimOutputUi::CDlgCompileWait::Create);
    // Frames are exported as GIF, bitmaps or video through the Export dialog.
    CDocCommands::SetExportCommand(&CExportCommand::Execute);
    // Pictures and sounds are chosen in the media file dialog.
    static CMediaFileDialog chooser;
    CMediaFileChooser::install(&chooser);
    // The new-animation wizard and the start-up dialog.
    CAnimatorApp::SetDefaultDialogs(CAnimatorApp::ShellDialogs());
    // A path that refuses an edit says so with the system's beep.
    CAnimPath::SetBeepHandler([] { QApplication::beep(); });
    // A stored procedure publishes the animation, which stays open.
    CAnimatorApp::SetDistributionRun([](const CDistributionProfile& procedure, const QString& publishPath) {
        CAnimatorApp* app = CAnimatorApp::instance();
        if (!app)
            return;
        const QString name = app->document() ? app->document()->GetName() : KesString(publishPath).GetFileBase();
        RunAnimationDistribution(DistributionJob::FromProfile(procedure, app->GetPublishFiles()), publishPath,
                                 KesString(name).GetJavaClassName(), app->servers(), app->mainWindow());
    });
}

void Uninstall()
{
    CAnimatorApp::SetFileIOFactory({});
    CAnimatorApp::SetJavaBuild({});
    CAnimationJava::SetCompileWaitFactory({});
    CDocCommands::SetExportCommand({});
    CMediaFileChooser::install(nullptr);
    CAnimatorApp::SetDefaultDialogs({});
    CAnimPath::SetBeepHandler({});
    CAnimatorApp::SetDistributionRun({});
}

}
