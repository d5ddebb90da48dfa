#pragma once

#include <functional>

class QAction;
class QMenu;
class QPoint;

// The context menu of a window: pops a menu up at a screen point and runs
// the chosen command. Tests replace the popping up with a runner that picks
// the item a user would.
namespace KesSpeedMenu {
using Runner = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;
// The chosen item (already triggered), or null when the menu was dismissed.
QAction* Track(QMenu& menu, const QPoint& globalPos);
// An empty runner restores QMenu::exec.
void SetRunner(Runner runner);
}
