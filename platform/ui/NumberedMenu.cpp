/*
 * Replaces the contents of a menu with numbered items bound to consecutive command ids, then has
 * the router update its actions.
 */
#include "platform/ui/NumberedMenu.h"

#include "platform/ui/CommandRouter.h"

#include <QAction>
#include <QMenu>

namespace NumberedMenu {

void Fill(QMenu* menu, CommandRouter* router, const QStringList& names, int firstId, int lastId, QString& placeholder)
{
    if (!menu || !router)
        return;
    const QList<QAction*> old = menu->actions();
    // Taken only while still empty, so names filled in earlier never replace the original text.
    if (placeholder.isEmpty() && !old.isEmpty())
        placeholder = old.first()->text();
    for (QAction* a : old) {
        menu->removeAction(a);
        // Deletion waits for the event loop, in case one of these actions is still being handled.
        a->deleteLater();
    }
    // Ids 100 to 103 leave room for four names; a fifth is dropped.
    const int count = int(qMin<qsizetype>(names.size(), lastId - firstId + 1));
    if (count == 0) {
        auto* a = new QAction(placeholder, menu);
        router->bind(a, firstId);
        menu->addAction(a);
    }
    for (int i = 0; i < count; ++i) {
        QString text = names.at(i);
        // Doubling comes before the number is added, so the mnemonic's own "&" stays single: "A&B"
        // becomes "&1 A&&B".
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (i < 9)
            text.prepend(QStringLiteral("&%1 ").arg(i + 1));
        auto* a = new QAction(text, menu);
        router->bind(a, firstId + i);
        menu->addAction(a);
    }
    router->updateAll();
}

}
