#include "editor/EditorModal.h"

#include "platform/ui/KesModal.h"

// The editor's dialogs and the shared ones run through one runner.
int EditorModal::run(QDialog& dialog) { return KesModal::run(dialog); }

void EditorModal::setRunner(Runner r) { KesModal::setRunner(std::move(r)); }
