#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QMainWindow;
class QToolBar;
class QWidget;

// One dialog of a program and how a user opens it. The first step acts on
// the program's windows (it is given no dialog); every further step acts on
// the dialog the step before it opened. The dialog the last step opens is the entry's.
struct DialogEntry {
    QString name;
    QList<std::function<void(QWidget*)>> steps;
};

// Called with each entry's dialog while it is shown, inside its own modal loop.
using DialogVisit = std::function<void(QDialog& dialog, const QString& name)>;

// Opens the entries' dialogs one after another, hands each to `visit` once
// it is shown, then closes it and every dialog opened on the way to it,
// innermost first, as Escape closes them. Returns a line for each entry that
// did not come up.
QStringList WalkDialogs(const QList<DialogEntry>& entries, const DialogVisit& visit);

// What a hand does, for the steps.
namespace UserInput {
// Opens the menu bar's popup that holds the command and clicks the command
// (through its submenus); false when the command is not on the menu bar or disabled.
bool ChooseMenuCommand(QMainWindow* window, int commandId);
// Opens the menu bar's popup titled `menu` (without its "&") and clicks its
// first item whose text contains `containing`; false when there is none.
bool ChooseMenuItem(QMainWindow* window, const QString& menu, const QString& containing);
// Clicks the tool button of a command (an action whose data is the id).
bool ClickToolButton(QToolBar* bar, int commandId);
// Clicks the shown button whose text, without its "&", is `text`.
bool ClickButton(QWidget* within, const QString& text);
// A left click at a point of a widget.
void Click(QWidget* widget, QPoint at);
void DoubleClick(QWidget* widget, QPoint at);
// Presses and releases a key on the widget.
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Lets queued events run for a while.
void Pump(int ms);
}
