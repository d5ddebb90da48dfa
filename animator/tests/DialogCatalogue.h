#pragma once

#include "testsupport/DialogWalk.h"

#include <QStringList>

// The animator's dialogs, each opened as a user opens it in the running
// program: menu commands on the real main frame with an object of the
// animation selected on the stage.
namespace AnimatorDialogCatalogue {
// Every dialog's name, in the order of the walk.
QStringList Names();
// Starts the animator as main() does (only messages recorded): once without
// a file for the start-up dialog, then with an animation of three text
// objects, one selected; opens each dialog named in `only` (all when
// empty), hands it to `visit` while it is shown and closes it again.
// Returns a line for each dialog that did not come up; the program has ended
// when it returns.
QStringList ForEachDialog(const DialogVisit& visit, const QStringList& only = {});
}
