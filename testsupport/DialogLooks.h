#pragma once

#include <QStringList>

class QWidget;

// What a user sees of a shown window, as lines naming each fault.
namespace DialogLooks {
// Visible texts that show an "&" the user reads as a character: a label
// without a buddy, a window title, an item of a list, tree, table or combo
// box. A label with its buddy, a button, a check box, a group box title, a
// tab and a menu take "&" as a mnemonic and are not faults.
QStringList LiteralAmpersands(QWidget* window);
// The window is not wholly on the screen it is on (frame included).
QStringList OffScreen(QWidget* window);
// The window's centre is not its owner's, unless the screen's edge moved it.
QStringList OffOwner(QWidget* window, QWidget* owner, int tolerance = 8);
// Shown buttons whose name for assistive technology is empty or an
// identifier ("NEWBTN") rather than words.
QStringList UnnamedButtons(QWidget* window);
}
