/*
 * Rebuilds a menu's window entries just before it is shown. A dynamic property marks what was
 * added, so the next rebuild removes those actions and leaves the menu's other commands alone.
 */
#include "editor/MdiWindowMenu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {
const char* const kListed = "mdiWindowEntry";

void refresh(QMenu* menu, QMdiArea* area)
{
    // actions() returns a copy of the list, so removing entries does not disturb the loop.
    for (QAction* a : menu->actions())
        if (a->property(kListed).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        if (!w->isVisible())
            continue; // documents opened hidden have no window to bring forward
        // Added with the first visible window, so an empty list leaves no stray line.
        if (n == 0) {
            QAction* separator = menu->addSeparator();
            separator->setProperty(kListed, true);
        }
        ++n;
        QString title = w->windowTitle();
        // A single ampersand would become a shortcut mark: "R&D" is stored as "R&&D" and shows as
        // "R&D".
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Windows 1 to 9 get their digit as shortcut; from the tenth on the title stands alone.
        QAction* a = menu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        a->setProperty(kListed, true);
        a->setCheckable(true);
        a->setChecked(w == area->activeSubWindow());
        QPointer<QMdiSubWindow> target(w);
        QObject::connect(a, &QAction::triggered, area, [area, target] {
            if (target) {
                area->setActiveSubWindow(target);
                target->setFocus();
            }
        });
    }
}
}

void MdiWindowMenu::Attach(QMenu* menu, QMdiArea* area)
{
    if (!menu || !area)
        return;
    // The connection ends with the menu, but the area is a plain pointer and must live as long as
    // the menu can open.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, area] { refresh(menu, area); });
}
