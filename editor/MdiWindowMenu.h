#pragma once

class QMdiArea;
class QMenu;

// The Window menu's list of open windows: below the menu's own commands,
// one entry per window of the MDI area, numbered, with the active one
// checked; choosing an entry brings that window to the front. The list is
// rebuilt each time the menu opens.
namespace MdiWindowMenu {
void Attach(QMenu* menu, QMdiArea* area);
}
