#include "editor/CDlgFileDialog.h"

#include <QShowEvent>

void CentreDialogOn(QWidget* dialog, QWidget* over)
{
    if (!dialog || !over)
        return;
    const QPoint centre = over->mapToGlobal(over->rect().center());
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(centre);
    dialog->move(frame.topLeft());
}

CDlgFileDialog::CDlgFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, folder, filter)
{
    // The widget-based dialog, so callers can add their own choices to it.
    setOption(QFileDialog::DontUseNativeDialog);
}

void CDlgFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    CentreDialogOn(this, m_pCenterWnd);
}
