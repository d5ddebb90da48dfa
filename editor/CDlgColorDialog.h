#pragma once

#include <QColorDialog>
#include <QPointer>

// A colour dialog that opens centred on the window the caller names.
class CDlgColorDialog : public QColorDialog
{
public:
    explicit CDlgColorDialog(const QColor& initial = Qt::white, QWidget* parent = nullptr);
    QPointer<QWidget> m_pCenterWnd;

protected:
    void showEvent(QShowEvent* event) override;
};
