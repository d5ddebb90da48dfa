#include "editor/CEditorApp.h"
#include "editor/CWndSplash.h"
#include "objecteditor/ObjectEditorInstall.h"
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
}

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pivra"));

    // Ended by the session: the main window closes as it would for the user.
    QuitOnSignal::install(&closeMainWindow);

    QtMessageService messages;
    MessageService::install(&messages);
    // Publishing asks its questions through these windows.
    QtYesToAllPrompt yesToAll(YesToAll::Layout::Editor);
    YesToAllPrompt::install(&yesToAll);
    QtFtpLoginPrompt ftpLogin;
    FtpLoginPrompt::install(&ftpLogin);

    // The main frame builds its floating Object Editor from the objecteditor library.
    ObjectEditor::Install();
    CEditorApp app;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    app.setArguments(args);

    // The splash is dismissed by any key or click in the program.
    struct SplashFilter : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return CWndSplash::HandleAppMessage(e); }
    } splashFilter;
    qapp.installEventFilter(&splashFilter);

    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    // Asked to end while starting: the windows that came up since close as well.
    if (QuitOnSignal::requested())
        closeMainWindow();
    const int loop = QuitOnSignal::requested() ? 0 : QApplication::exec();
    const int code = app.ExitInstance();
    MessageService::install(nullptr);
    YesToAllPrompt::install(nullptr);
    FtpLoginPrompt::install(nullptr);
    ObjectEditor::Uninstall();
    return loop ? loop : code;
}
