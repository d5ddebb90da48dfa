#include "platform/ui/KesModal.h"

#include <QDialog>

namespace {
KesModal::Runner& runner()
{
    static KesModal::Runner r;
    return r;
}
}

int KesModal::run(QDialog& dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

void KesModal::setRunner(Runner r) { runner() = std::move(r); }

void CentreDialogOn(QWidget* dialog, QWidget* over)
{
    if (!dialog || !over)
        return;
    const QPoint centre = over->mapToGlobal(over->rect().center());
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(centre);
    dialog->move(frame.topLeft());
}
