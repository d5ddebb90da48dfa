#pragma once

#include <QDialog>

class CMainFrame;
class QCheckBox;
class QListWidget;
class QPushButton;

// Shows or hides the main frame's toolbars, switches their tooltips and
// starts the customizing of one of them.
class CDlgToolbars : public QDialog
{
public:
    explicit CDlgToolbars(CMainFrame* frame);

    int m_bShowToolTips = 1;
    CMainFrame* m_pFrame;

    QListWidget* list() const { return m_list; }
    QPushButton* customizeButton() const { return m_customize; }
    QCheckBox* toolTipsBox() const { return m_toolTips; }
    // The toolbar of a list entry.
    QWidget* barOf(int row) const;

    void OnInitDialog();
    void OnSelChangeToolbars();
    void OnCustomize();
    void accept() override;

private:
    void addEntry(int stringId, QWidget* bar);
    QListWidget* m_list;
    QPushButton* m_customize;
    QCheckBox* m_toolTips;
};
