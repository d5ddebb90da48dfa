#pragma once

#include <QStringList>

class QDialog;
class QWidget;

// What a user sees of a shown window, as lines naming each fault.
namespace DialogLooks {
// Visible texts that show an "&" written as a mnemonic ("&Type:", "&&") to
// the user as a character: a label without a buddy, a window title, an item
// of a list, tree, table or combo box. A label with its buddy, a button, a
// check box, a group box title, a tab and a menu take "&" as a mnemonic and
// are not faults; "Border & Grid" is a word, not a mnemonic.
QStringList LiteralAmpersands(QWidget* window);
// The window is not wholly on the screen it is on (frame included).
QStringList OffScreen(QWidget* window);
// The window's centre is not its owner's, unless the screen's edge moved it.
QStringList OffOwner(QWidget* window, QWidget* owner, int tolerance = 8);
// Shown buttons whose name for assistive technology is empty, has no word
// ("...") or is an identifier ("NEWBTN").
QStringList UnnamedButtons(QWidget* window);
// The window is too narrow for its title beside the frame's buttons.
QStringList CutTitle(QWidget* window);
// All five checks of a shown dialog, each line led by the dialog's name and
// what is wrong ("shows", "lies", "sits", "names", "cuts").
QStringList Faults(QDialog& dialog, const QString& name);
}
