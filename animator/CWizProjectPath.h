#pragma once

#include <QString>

#include <functional>

// The name and folder of a new animation as the first wizard page keeps
// them: the folder normally is a base folder plus a sub-folder named like the
// animation, and follows the name while it is typed. Folders are shown with
// "/" and end with one; "\" is taken as a separator wherever it is typed.
class CWizProjectPath
{
public:
    QString directory;  // the animation's own folder, ending with "/"
    QString name;
    QString fileText;   // the animation file that results
    QString nameFolder; // the directory's last folder that follows the name, with "/"; empty for a blank name
    QString extension = QStringLiteral(".pva");

    // Starts below `base` in a folder named like `name`.
    void Init(const QString& base, const QString& initialName);
    // The name box changed; 0, or the message id (601, 606) of a name that
    // was refused and put back.
    int NameChanged(const QString& typed);
    // The folder box changed; false when the folder gives no usable file
    // and the old folder was put back.
    bool DirectoryChanged(const QString& typed);
    // A folder chosen by browsing: the animation's folder below it.
    void Browse(const QString& folder);

    // What Next checks before page 2, and how it answers.
    struct NextHooks {
        QString currentAnimation; // the open animation's file, or empty
        std::function<int(int id, unsigned style)> ask; // a message box
        std::function<void()> clearCurrentModified;     // the open animation need not ask to save
    };
    // 0 when the page may be left, else the message id already shown (or
    // -1 when the user said No to overwriting).
    int CheckNext(const NextHooks& hooks);

    // The checks of a name (601, 606, or 0), refusing names that would
    // leave their folder.
    static int CheckName(const QString& name);
    // Text with "\" as "/", "." and ".." folders resolved, a trailing "/" kept.
    static QString RemoveDirDots(const QString& path);
    static QString MakePath(const QString& path);
    static QString LastDir(const QString& folder);
    // The path could name a file: absolute, not empty, no NUL.
    static bool IsValidPath(const QString& path);
    // Whether the folder could be created: it is, and every folder made for
    // it (parents included) is removed again.
    static bool CanCreateFolder(const QString& folder);

private:
    QString fileFor(const QString& dir) const;
    QString withExtension(const QString& text) const;
};
