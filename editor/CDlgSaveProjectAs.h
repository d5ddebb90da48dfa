#pragma once

#include "editor/CDlgFileDialog.h"

class QCheckBox;

// File/Save As: the new project file, plus whether to export the project as
// exchange text instead and whether to copy the old folder's files along.
class CDlgSaveProjectAs : public CDlgFileDialog
{
public:
    CDlgSaveProjectAs(QWidget* parent, const QString& projectPath, bool exportAvailable);

    // The chosen file, with the project extension when none was typed.
    QString chosenPath() const;
    bool exportChosen() const;
    bool copyFilesChosen() const;

    QCheckBox* exportBox() const { return m_export; }
    QCheckBox* copyFilesBox() const { return m_copyFiles; }

private:
    QCheckBox* m_export;
    QCheckBox* m_copyFiles;
};
