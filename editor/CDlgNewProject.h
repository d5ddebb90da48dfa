#pragma once

#include <QDialog>

#include <functional>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QSpinBox;

// The name, folder and page size of a new project. The folder follows the
// name: while the folder ends in the sub-folder the dialog appended for the
// name, renaming the project renames that sub-folder too.
class CDlgNewProject : public QDialog
{
public:
    explicit CDlgNewProject(QWidget* parent = nullptr);

    // Set by the caller before DoModal, read after OK.
    QString m_strFolder;
    QString m_strName;
    quint32 m_nHeight = 480;
    quint32 m_nWidth = 640;
    // The project file the folder and name make (always the full path).
    QString m_strFileName;

    // Fills the controls from the members and runs the dialog; IDOK or IDCANCEL.
    int DoModal();

    // Handlers, also driven by tests.
    void OnInitDialog();
    void OnChangeName();
    void OnChangeFolder();
    void OnBrowse();
    void accept() override;

    // The folder chooser; replaced by tests. Returns the chosen folder or empty.
    std::function<QString(QWidget* owner, const QString& title, const QString& initial)> browseFolder;

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* folderEdit() const { return m_folderEdit; }
    QLabel* fileNameStatic() const { return m_fileStatic; }
    QSpinBox* widthEdit() const { return m_widthEdit; }
    QSpinBox* heightEdit() const { return m_heightEdit; }
    QString automaticFolder() const { return m_strAutoFolder; }

    // --- path rules, with "/" and "\" both accepted as separators ---
    // A name usable as a file name here and on the systems projects travel to.
    static bool IsValidFileName(const QString& name);
    // A path a new file could be made at: absolute, no forbidden characters,
    // and no existing file standing where a folder of it should be.
    static bool IsValidNewPath(const QString& path);
    // Why no project file can be made at `file` (the whole path, its folder
    // and its name), in words for the user; empty when one can. Checks the
    // path rules above and the disk's limits on name and path lengths, so a
    // project never gets a file name that cannot exist.
    static QString PathProblem(const QString& file);
    // Makes a folder and its parents; false with the system's reason.
    static bool MakeFolder(const QString& folder, QString* why);
    // Tells the user that the folder is refused, and why.
    static void RefuseFolder(const QString& why);
    // "." and ".." folded, separators as "/"; a trailing separator is kept.
    static QString RemoveRelative(const QString& path);
    // The project file for a path ending in the name: the extension added when missing.
    QString MakeFileName(const QString& pathWithName) const;
    // The text fitting `width` pixels: the root kept in front, then "...", then
    // as much of the end as fits.
    static QString ShortenPath(const QString& text, const QFontMetrics& metrics, int width);

private:
    void showFileName();
    void updateControls();
    void readControls();

    QString m_strExt;
    QString m_strAutoFolder;
    QLineEdit* m_nameEdit;
    QLineEdit* m_folderEdit;
    QLabel* m_fileStatic;
    QSpinBox* m_widthEdit;
    QSpinBox* m_heightEdit;
};
