#pragma once

#include <QFileDialog>

class QCheckBox;

// Save As for an animation: the save dialog with the option to copy the
// animation's files, its audio and graphics included, into the new folder.
class CDlgSaveAnimationAs : public QFileDialog
{
public:
    CDlgSaveAnimationAs(QWidget* parent, const QString& current);
    bool copyFiles() const;
    QCheckBox* copyBox() const { return m_copy; }

    // Runs the dialog: the chosen path, or empty when cancelled.
    static QString Run(QWidget* parent, const QString& current, bool& copyFiles);
    // Copies the files of `from` and of its audio and graphics folders into
    // `to`, never over `keep` (the animation just saved there). Failures
    // are passed over; the number of files copied is returned.
    static int CopyAnimationFiles(const QString& from, const QString& to, const QString& keep);

private:
    QCheckBox* m_copy;
};
