/*
 * Hands a menu to one process-wide runner, or to the blocking QMenu::exec while that runner is
 * empty.
 */
#include "platform/ui/KesSpeedMenu.h"

#include <QMenu>
#include <QPoint>

namespace {
KesSpeedMenu::Runner& runner()
{
    static KesSpeedMenu::Runner r;
    return r;
}
}

QAction* KesSpeedMenu::Track(QMenu& menu, const QPoint& globalPos)
{
    return runner() ? runner()(menu, globalPos) : menu.exec(globalPos);
}

void KesSpeedMenu::SetRunner(Runner r) { runner() = std::move(r); }
