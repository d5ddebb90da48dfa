/*
 * Keeps a folder, a name and the resulting file path consistent while any of them is edited. Init
 * and Browse compose the folder from a base and the name, NameChanged replaces or appends the last
 * folder, and DirectoryChanged only recomputes the file. The remembered nameFolder tells
 * NameChanged which of its two cases applies. CheckNext comes last: it runs the disk checks, asks
 * the user and only then commits the tidied values.
 */
#include "animator/CWizProjectPath.h"

#include "animation/CDocAnimator.h"
#include "animation/StringIds.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
// CheckNext both shows and returns these ids, so none may be 0 or -1, which have their own meaning
// there.
constexpr int kNotValidName = 606;
constexpr int kOverwrite = 607;
constexpr int kNotValidFolder = 610;
constexpr int kCannotCreate = 611;
}

QString CWizProjectPath::RemoveDirDots(const QString& path)
{
    return KesString(path).RemoveDirDots();
}

QString CWizProjectPath::MakePath(const QString& path)
{
    // Empty stays empty; adding a separator would turn it into the root folder.
    if (path.isEmpty() || KesString::IsSeparator(path.back()))
        return path;
    return path + QLatin1Char('/');
}

QString CWizProjectPath::LastDir(const QString& folder)
{
    // "/a/b/" gives "b"; the root gives an empty string.
    const QStringList parts = RemoveDirDots(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

bool CWizProjectPath::IsValidPath(const QString& path)
{
    if (path.trimmed().isEmpty() || path.contains(QChar(0)))
        return false;
    // The text is trimmed only for the blank test, so a space before the first separator makes the
    // path invalid.
    return KesString::IsSeparator(path.front());
}

int CWizProjectPath::CheckName(const QString& name)
{
    if (const int check = CDocAnimator::CheckAnimationName(name))
        return check;
    // A name is one folder and one file: nothing that climbs or separates.
    if (name.contains(QLatin1String("..")) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return kNotValidName;
    return 0;
}

bool CWizProjectPath::CanCreateFolder(const QString& folder)
{
    const QString target = QDir::cleanPath(RemoveDirDots(folder));
    if (QFileInfo(target).isDir())
        return true;
    // The first folder that exists stays; everything below it is ours to remove.
    QString existing = target;
    QStringList made;
    while (!existing.isEmpty() && !QFileInfo(existing).exists()) {
        made.prepend(existing);
        const int cut = existing.lastIndexOf(QLatin1Char('/'));
        // A cut at 0 means the parent is the root, which left(0) would lose. For "/p/a/b" with
        // only "/p" present, the walk collects "/p/a" and "/p/a/b" and stops at "/p".
        existing = cut > 0 ? existing.left(cut) : (cut == 0 ? QStringLiteral("/") : QString());
    }
    // Fails when the nearest existing entry is a file, or when no parent was found.
    if (!QFileInfo(existing).isDir())
        return false;
    const bool created = QDir().mkpath(target);
    // Deepest first, because rmdir removes only empty folders. This also runs after a failed
    // mkpath, to clear the parents it did make.
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        QDir().rmdir(*it);
    return created;
}

QString CWizProjectPath::withExtension(const QString& text) const
{
    // Case is ignored, so "Show.PVA" stays as it is. A text with no file base still gets the
    // extension.
    if (!text.endsWith(extension, Qt::CaseInsensitive) || KesString(text).GetFileBase().isEmpty())
        return text + extension;
    return text;
}

QString CWizProjectPath::fileFor(const QString& dir) const
{
    return RemoveDirDots(withExtension(MakePath(dir) + name));
}

void CWizProjectPath::Init(const QString& base, const QString& initialName)
{
    name = initialName;
    // Base "/p" and name "Show" give "/p/Show/", the file "/p/Show/Show.pva" and the name folder
    // "Show/".
    directory = MakePath(MakePath(RemoveDirDots(base)) + name);
    fileText = fileFor(directory);
    nameFolder = MakePath(LastDir(directory));
}

int CWizProjectPath::NameChanged(const QString& typed)
{
    const QString oldName = name;
    const QString oldFile = fileText;
    name = typed;
    directory = MakePath(directory);
    const int check = CheckName(name);
    // A blank name is let through, since the box may be emptied while typing; CheckNext refuses it
    // later.
    if (check && !name.isEmpty()) {
        name = oldName;
        return check;
    }
    const QString last = LastDir(directory);
    QString old = nameFolder;
    if (old.endsWith(QLatin1Char('/')))
        old.chop(1);
    // When the last folder is not the one that followed the name, the name goes below it: "/q/"
    // becomes "/q/New". Otherwise it is replaced: "/p/Show/" becomes "/p/New". Blanking the name
    // leaves "/p/" and an empty nameFolder, so the next letter is appended again.
    if (old.compare(last, Qt::CaseInsensitive) != 0) {
        directory = directory + name;
    } else {
        QString parent = RemoveDirDots(directory);
        if (parent.endsWith(QLatin1Char('/')))
            parent.chop(1);
        const int cut = parent.lastIndexOf(QLatin1Char('/'));
        directory = (cut >= 0 ? parent.left(cut) : QString()) + QLatin1Char('/') + name;
    }
    if (!name.isEmpty())
        directory = MakePath(directory);
    fileText = fileFor(directory);
    nameFolder = name.isEmpty() ? QString() : MakePath(LastDir(directory));
    if (!IsValidPath(fileText))
        fileText = oldFile;
    return 0;
}

bool CWizProjectPath::DirectoryChanged(const QString& typed)
{
    const QString oldDirectory = directory;
    const QString oldFile = fileText;
    // nameFolder is left alone here, which lets NameChanged notice that the folder no longer
    // follows the name.
    directory = typed.trimmed().isEmpty() ? QStringLiteral("/") : typed;
    if (!IsValidPath(directory))
        return true; // the typed text stays, with the old file
    const QString file = fileFor(directory);
    if (IsValidPath(file)) {
        fileText = file;
        return true;
    }
    directory = oldDirectory;
    fileText = oldFile;
    return false;
}

void CWizProjectPath::Browse(const QString& folder)
{
    directory = MakePath(MakePath(RemoveDirDots(folder)) + name);
    fileText = fileFor(directory);
    nameFolder = name.isEmpty() ? QString() : MakePath(LastDir(directory));
}

int CWizProjectPath::CheckNext(const NextHooks& hooks)
{
    // A name that is nothing as a folder ("", ".", "\\") is refused like a bad one.
    const QString asFolder = RemoveDirDots(name + QLatin1Char('/'));
    const QString file = fileFor(directory);
    int result = asFolder == QLatin1String("/") ? kNotValidName : CheckName(name);
    // The folder is tried on disk only after the name and path have passed.
    if (result == 0 && (!IsValidPath(file) || !CanCreateFolder(directory)))
        result = kNotValidFolder;
    if (result) {
        hooks.ask(result, MB_OK | MB_ICONEXCLAMATION);
        return result;
    }
    const bool isCurrent =
        !hooks.currentAnimation.isEmpty() && KesString::PathsEqual(file, hooks.currentAnimation, Qt::CaseInsensitive);
    if (isCurrent || QFileInfo::exists(file)) {
        // A file we could not write over is reported before asking to overwrite it.
        QFile probe(file);
        // ReadWrite does not truncate, so the file keeps its contents if the user then answers No.
        // The open animation's own file is not probed.
        if (!isCurrent && !probe.open(QIODevice::ReadWrite)) {
            hooks.ask(kCannotCreate, MB_OK | MB_ICONEXCLAMATION);
            return kCannotCreate;
        }
        probe.close();
        if (hooks.ask(kOverwrite, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return -1;
        if (isCurrent && hooks.clearCurrentModified)
            hooks.clearCurrentModified();
    }
    // The fields change only here, after every check and question has passed.
    directory = RemoveDirDots(MakePath(directory));
    fileText = file;
    return 0;
}
