#pragma once

#include <QFileDialog>
#include <QPointer>

// Moves `dialog` so it stands centred over `over` (nothing when `over` is null).
void CentreDialogOn(QWidget* dialog, QWidget* over);

// A file dialog that opens centred on the window the caller names.
class CDlgFileDialog : public QFileDialog
{
public:
    explicit CDlgFileDialog(QWidget* parent = nullptr, const QString& caption = QString(),
                            const QString& folder = QString(), const QString& filter = QString());
    QPointer<QWidget> m_pCenterWnd;

protected:
    void showEvent(QShowEvent* event) override;
};
