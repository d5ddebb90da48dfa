/*
 * Shows Qt's own colour dialog and centres it on m_pCenterWnd after the base class has handled the
 * show event.
 */
#include "editor/CDlgColorDialog.h"

#include "editor/CDlgFileDialog.h"

#include <QShowEvent>

CDlgColorDialog::CDlgColorDialog(const QColor& initial, QWidget* parent) : QColorDialog(initial, parent)
{
    setOption(QColorDialog::DontUseNativeDialog);
}

void CDlgColorDialog::showEvent(QShowEvent* event)
{
    QColorDialog::showEvent(event);
    CentreDialogOn(this, m_pCenterWnd);
}
