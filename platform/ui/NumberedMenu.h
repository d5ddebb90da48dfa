#pragma once

#include <QString>
#include <QStringList>

class CommandRouter;
class QMenu;

// A menu of one item per name, as the lists of stored procedures are shown:
// "&1 name" to "&9 name", then the name alone ("&" in a name shown as it
// is), bound to `firstId` + its place, at most lastId - firstId + 1 items.
// With no names the menu shows one item with the text its first item had
// when the menu was first filled (kept in `placeholder`), bound to firstId.
namespace NumberedMenu {
void Fill(QMenu* menu, CommandRouter* router, const QStringList& names, int firstId, int lastId, QString& placeholder);
}
