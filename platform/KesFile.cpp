/*
 * Path checks, folder listing, temporary files and file copying, built on QFileInfo and POSIX
 * calls. New contents reach a target through a second file and a rename: CopyFile and
 * CreateTextFile go through the KesSafeFile writer, while ReplaceWithTemporary finishes a
 * temporary file the caller has already filled. The functions keep no state between calls, and
 * failures come back as false, -1 or an empty string.
 */
#include "platform/KesFile.h"

#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/KesTempName.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace KesFile {

bool IsFile(const QString& path)
{
    // QFileInfo follows links, so a link to a file counts as a file and a dangling link does not
    // exist.
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && fi.isFile();
}

bool IsDirectory(const QString& path)
{
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && fi.isDir();
}

bool IsValidPath(const QString& path)
{
    if (path.trimmed().isEmpty() || path.contains(QChar(0)))
        return false;
    const QString folder = KesString(path).GetPath();
    return folder.isEmpty() || IsDirectory(folder);
}

bool CreateDir(const QString& path) { return !path.isEmpty() && QDir().mkpath(path); }

QString GetTempFileName(const QString& folder, const QString& prefix, const QString& extension)
{
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    QString path;
    const QString tail = extension.isEmpty() ? QString() : QStringLiteral(".") + extension;
    const int fd = KesTempName::CreateFile(dir, prefix, tail, &path);
    if (fd < 0)
        return QString();
    ::close(fd);
    return path;
}

bool RenameFile(const QString& from, const QString& to)
{
    // rename(2) replaces the target atomically; QFile::rename refuses an existing target.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

mode_t CurrentUmask()
{
    // Reading the mask through /proc leaves it untouched; older kernels only
    // offer setting it and setting it back.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The mask is printed in octal: a line ending in 0022 loses its six-character
                // label and gives 022, decimal 18.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool ReplaceWithTemporary(const QString& temporary, const QString& target)
{
    // The bytes must be on the disk before the name points at them, or a
    // power loss right after the rename leaves an empty file.
    if (!SyncFile(temporary))
        return false;
    const QByteArray to = QFile::encodeName(target);
    struct stat old = {};
    // 07777 keeps the set-id and sticky bits along with the permissions but drops the file type.
    // With no target and a umask of 022 the mode is 0666 & ~022 = 0644.
    const mode_t mode = ::stat(to.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::chmod(QFile::encodeName(temporary).constData(), mode);
    if (!RenameFile(temporary, target))
        return false;
    return SyncFolder(KesString(target).GetPath());
}

bool CreateTextFile(const QString& path, const QString& contents)
{
    return WriteFileSafely(path, contents.toUtf8());
}

namespace {
bool nameTaken(const QString& path)
{
    // lstat looks at the name itself; stat would follow a dangling link and report the name free.
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool copyFailed(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}
}

bool CopyFile(const QString& from, const QString& to, bool overwrite, const Progress& progress, QString* error)
{
    if (!overwrite && nameTaken(to))
        return copyFailed(error, QStringLiteral("%1 exists").arg(to));
    if (LinkLeavesFolder(to))
        return copyFailed(error, QStringLiteral("%1 is a link that leads out of its folder").arg(to));
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return copyFailed(error, QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
    // Until commit() the bytes sit in a temporary file, so each early return before it leaves the
    // target alone and the destructor removes the partial copy.
    KesSafeFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return copyFailed(error, out.errorString());
    const qint64 total = in.size();
    qint64 done = 0;
    QByteArray buf;
    while (!in.atEnd()) {
        // One MiB at a time: a 2.5 MiB file reports progress three times, at 1048576, 2097152 and
        // 2621440 bytes.
        buf = in.read(1 << 20);
        if (buf.isEmpty() && in.error() != QFile::NoError)
            break;
        if (out.write(buf) != buf.size())
            return copyFailed(error, out.errorString());
        done += buf.size();
        if (progress && !progress(done, total))
            return copyFailed(error, QStringLiteral("copying %1 was cancelled").arg(from));
    }
    // A source that shrank or grew while being read is refused too, since total was taken before
    // the loop; an empty source passes with 0 == 0.
    if (done != total || in.error() != QFile::NoError)
        return copyFailed(error, QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
    if (!out.commit())
        return copyFailed(error, out.errorString());
    // commit() gave the file the old target's mode or the umask default, so the source's
    // permissions are applied afterwards.
    QFile::setPermissions(to, in.permissions());
    return true;
}

QStringList EnumDirToStringArray(const QString& folder, const QString& pattern)
{
    QDir dir(folder);
    return dir.entryList(QStringList{pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

int EnumDirCopyFiles(const QString& from, const QString& to, const QString& pattern)
{
    if (!CreateDir(to))
        return -1;
    int copied = 0;
    for (const QString& name : EnumDirToStringArray(from, pattern)) {
        // Stops at the first failure; files copied before it stay in place.
        if (!CopyFile(KesString(from).AppendFile(name), KesString(to).AppendFile(name)))
            return -1;
        ++copied;
    }
    return copied;
}

QString FindNoCase(const QString& folder, const QString& name)
{
    const QString direct = KesString(folder).AppendFile(name);
    // An exact match wins, so the folder is listed only when the case differs or the name is
    // absent.
    if (QFileInfo::exists(direct))
        return direct;
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return KesString(folder).AppendFile(entry);
    return QString();
}

}
