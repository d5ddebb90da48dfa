#include "editor/EditorProgram.h"
#include "platform/QuitOnSignal.h"
#include "platform/ui/KesWinApp.h"

#include <QApplication>
#include <QWidget>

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
    // No display name: the window system would add it to every window title,
    // the main frame's own title included (which names the program already).

    // Ended by the session: the main window closes as it would for the user.
    QuitOnSignal::install(&closeMainWindow);

    QStringList args = QApplication::arguments();
    args.removeFirst();
    EditorProgram program(args);
    if (!program.Start())
        return 1;
    // Asked to end while starting: the windows that came up since close as well.
    if (QuitOnSignal::requested())
        closeMainWindow();
    const int loop = QuitOnSignal::requested() ? 0 : QApplication::exec();
    const int code = program.Finish();
    return loop ? loop : code;
}
