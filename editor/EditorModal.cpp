#include "editor/EditorModal.h"

#include <QDialog>

namespace {
EditorModal::Runner& runner()
{
    static EditorModal::Runner r;
    return r;
}
}

int EditorModal::run(QDialog& dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

void EditorModal::setRunner(Runner r) { runner() = std::move(r); }
