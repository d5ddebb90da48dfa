#pragma once

#include "platform/ui/KesModal.h"

#include <QFileDialog>
#include <QPointer>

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
