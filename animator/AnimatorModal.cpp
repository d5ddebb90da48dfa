#include "animator/AnimatorModal.h"

#include <QDialog>

namespace {
AnimatorModal::Runner& runner()
{
    static AnimatorModal::Runner r;
    return r;
}
}

int AnimatorModal::run(QDialog& dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

void AnimatorModal::setRunner(Runner r) { runner() = std::move(r); }
