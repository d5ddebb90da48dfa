#include "editor/CEditorApp.h"
#include "editor/CWndSplash.h"
#include "platform/ui/QtMessageService.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pivra"));

    QtMessageService messages;
    MessageService::install(&messages);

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
    const int loop = QApplication::exec();
    const int code = app.ExitInstance();
    MessageService::install(nullptr);
    return loop ? loop : code;
}
