#pragma once

#include <QDialog>

// The animator's About box: the program's name, version and notices. Unlike
// the editor's it plays no tune.
class CAboutDlg : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    int DoModal();
};
