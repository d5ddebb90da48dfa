#include "animator/CAnimatorApp.h"
#include "animator/CDocCommands.h"
#include "animoutput/CAnimationTextFileIO.h"
#include "animoutput/JavaBuildInstall.h"
#include "animoutput/ui/CExportCommand.h"
#include "platform/MessageService.h"
#include "platform/QuitOnSignal.h"
#include "platform/ui/QtMessageService.h"
#include "publishing/ui/CDlgFtpLogin.h"
#include "publishing/ui/CDlgYesToAll.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("animator"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pivra Animator"));

    // Ended by the session: the windows close as they would for the user.
    QuitOnSignal::install([] { QApplication::closeAllWindows(); });

    QtMessageService messages;
    MessageService::install(&messages);
    // Publishing asks its questions through these windows.
    QtYesToAllPrompt yesToAll(YesToAll::Layout::Animator);
    YesToAllPrompt::install(&yesToAll);
    QtFtpLoginPrompt ftpLogin;
    FtpLoginPrompt::install(&ftpLogin);

    // Animations are read and written as their text file.
    CAnimatorApp::SetFileIOFactory([] { return std::make_unique<CAnimationTextFileIO>(); });
    // The Java build: the applet source, the compiler run and the preview.
    CAnimatorApp::SetJavaBuild({JavaBuildInstall::Generate, JavaBuildInstall::Compile, JavaBuildInstall::Preview});
    // Frames are exported as GIF, bitmaps or video through the Export dialog.
    CDocCommands::SetExportCommand(&CExportCommand::Execute);

    int code = 1;
    {
        CAnimatorApp app;
        QStringList args = QApplication::arguments();
        args.removeFirst();
        app.setArguments(args);
        if (app.InitInstance()) {
            const int loop = QuitOnSignal::requested() ? 0 : QApplication::exec();
            code = app.ExitInstance();
            code = loop ? loop : code;
        } else {
            app.ExitInstance();
        }
    }
    MessageService::install(nullptr);
    YesToAllPrompt::install(nullptr);
    FtpLoginPrompt::install(nullptr);
    return code;
}
