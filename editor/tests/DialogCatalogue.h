#pragma once

#include "testsupport/DialogWalk.h"

#include <QStringList>

// The editor's dialogs, each opened as a user opens it in the running
// program: menu commands on the real main frame, buttons of the Object
// Editor and of the dialogs on the way.
namespace EditorDialogCatalogue {
// Every dialog's name, in the order of the walk.
QStringList Names();
// Starts the editor as main() does (only messages recorded, the start-up
// dialog shown), makes a project whose start page holds a button, then opens
// each dialog named in `only` (all when empty), hands it to `visit` while it
// is shown and closes it again. Returns a line for each dialog that did not
// come up; the program has ended when it returns.
QStringList ForEachDialog(const DialogVisit& visit, const QStringList& only = {});
}
