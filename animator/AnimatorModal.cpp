#include "animator/AnimatorModal.h"

#include "platform/ui/KesModal.h"

// The animator's dialogs and the shared ones run through one runner.
int AnimatorModal::run(QDialog& dialog) { return KesModal::run(dialog); }

void AnimatorModal::setRunner(Runner r) { KesModal::setRunner(std::move(r)); }
