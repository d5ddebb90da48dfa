#include "editor/CDlgFileDialog.h"

#include <QShowEvent>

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
