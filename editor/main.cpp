#include "editor/CEditorApp.h"
#include "editor/CWndSplash.h"
#include "platform/QuitOnSignal.h"
#include "platform/ui/QtMessageService.h"
#include "publishing/ui/CDlgFtpLogin.h"
#include "publishing/ui/CDlgYesToAll.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pivra"));

    // Ended by the session: the windows close as they would for the user.
    QuitOnSignal::install([] { QApplication::closeAllWindows(); });

    QtMessageService messages;
    MessageService::install(&messages);
    // Publishing asks its questions through these windows.
    QtYesToAllPrompt yesToAll(YesToAll::Layout::Editor);
    YesToAllPrompt::install(&yesToAll);
    QtFtpLoginPrompt ftpLogin;
    FtpLoginPrompt::install(&ftpLogin);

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
    const int loop = QuitOnSignal::requested() ? 0 : QApplication::exec();
    const int code = app.ExitInstance();
    MessageService::install(nullptr);
    YesToAllPrompt::install(nullptr);
    FtpLoginPrompt::install(nullptr);
    return loop ? loop : code;
}
