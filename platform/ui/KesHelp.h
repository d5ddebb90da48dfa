#pragma once

#include <QString>

class CommandTarget;
class HelpBook;
class HelpWindow;
class QWidget;

// Help for both programs: the program's start-up installs its book, and from
// then on Help Topics, Help (F1), context help (Shift+F1) and every dialog's
// Help button open the help window at the right page. A widget's page is the
// one written for the nearest of the widget and its parents: a page names its
// windows by their "helpTopic" property, class name or object name.
namespace KesHelp {
// The book stays the caller's; null closes the window and uninstalls.
void install(const HelpBook* book, const QString& windowTitle);
const HelpBook* book();

// The page for `widget`, or the start page when none is written for it or its parents.
QString pageFor(const QWidget* widget);
// The window at a page (a name in the book; an unknown name is the start page).
void showPage(const QString& name);
// Help Topics.
void showContents();
// Help: the page of `widget`, by default the focus widget's or the active window's.
void showFor(const QWidget* widget = nullptr);
// Context help: the cursor turns into the help cursor and the next click names
// the window whose page opens; Escape or a click outside the program's windows ends it.
void enterContextMode();
bool inContextMode();

// F1 (Help) and Shift+F1 (context help) in a window of its own that routes no
// commands: every dialog gets them when it is first shown, floating windows ask.
void addKeys(QWidget* window);

// Help Topics (57667, also 57666 and 57671), Help (57670) and context help
// (57669) as commands of a program's application object.
void registerCommands(CommandTarget& target);

// The help window, or null while nothing has been shown.
HelpWindow* window();
}
