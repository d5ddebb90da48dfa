#include "animator/AnimatorProgram.h"
#include "animator/CAnimatorApp.h"
#include "platform/MessageService.h"
#include "platform/QuitOnSignal.h"
#include "platform/ui/QtMessageService.h"
#include "publishing/ui/CDlgFtpLogin.h"
#include "publishing/ui/CDlgYesToAll.h"

#include <QApplication>

namespace {
// Its own close keeps what closing keeps (bar layout, the places of the
// floating windows); closing every top-level window instead would stop at
// the first floating window that only hides itself.
void closeMainWindow()
{
    if (KesWinApp* app = KesWinApp::instance(); app && app->mainWindow())
        app->mainWindow()->close();
}

// The request may come while a command runs its own loop (a dialog, the
// frames of an export, a message at start-up): closing the window there
// would end the document under the command. Every loop is left instead, so
// the command returns, and the window closes once no command runs.
void quitWhenCommandsReturn()
{
    if (CAnimatorApp* app = CAnimatorApp::instance())
        app->OnQuitRequest();
}
}

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("animator"));

    // Ended by the session: the main window closes as it would for the user,
    // after the command that runs has returned.
    QuitOnSignal::install(&quitWhenCommandsReturn);

    QtMessageService messages;
    MessageService::install(&messages);
    // Publishing asks its questions through these windows.
    QtYesToAllPrompt yesToAll(YesToAll::Layout::Animator);
    YesToAllPrompt::install(&yesToAll);
    QtFtpLoginPrompt ftpLogin;
    FtpLoginPrompt::install(&ftpLogin);

    // The file layer, the Java build, export, the media chooser and the
    // wizard and start-up dialog.
    AnimatorProgram::Install();

    int code = 1;
    {
        CAnimatorApp app;
        QStringList args = QApplication::arguments();
        args.removeFirst();
        app.setArguments(args);
        if (app.InitInstance()) {
            const int loop = QuitOnSignal::requested() ? 0 : QApplication::exec();
            // Asked to end while starting or running: the loops are left and
            // no command is on the way, so the windows close now.
            if (QuitOnSignal::requested())
                QuitOnSignal::closing(closeMainWindow);
            code = app.ExitInstance();
            code = loop ? loop : code;
        } else {
            app.ExitInstance();
        }
    }
    AnimatorProgram::Uninstall();
    MessageService::install(nullptr);
    YesToAllPrompt::install(nullptr);
    FtpLoginPrompt::install(nullptr);
    return code;
}
