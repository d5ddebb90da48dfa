#pragma once

#include <QDialog>

class CFlatToolBar;
class CMainFrame;
class QCheckBox;
class QListWidget;
class QPushButton;

// Shows and hides the main frame's four bars and switches their tool tips.
class CDlgToolbars : public QDialog
{
public:
    explicit CDlgToolbars(CMainFrame& frame);

    bool m_bShowTips = true;

    void OnInitDialog();
    // OK and Close: the choices are applied and the tips flag stored.
    void accept() override;

    QListWidget* list() const { return m_list; }
    QCheckBox* tipsBox() const { return m_tips; }
    QPushButton* customizeButton() const { return m_customize; }
    QPushButton* closeButton() const { return m_close; }
    // The bars in list order: Standard, Layout, Object Palette, VCR.
    QList<CFlatToolBar*> bars() const;

private:
    CMainFrame& m_frame;
    QListWidget* m_list;
    QCheckBox* m_tips;
    QPushButton* m_customize;
    QPushButton* m_close;
};
