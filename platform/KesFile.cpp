#include "platform/KesFile.h"

#include "platform/KesString.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

namespace KesFile {

bool IsFile(const QString& path)
{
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
    QTemporaryFile f(KesString(dir).AppendFile(prefix + QStringLiteral("XXXXXX.") + extension));
    f.setAutoRemove(false);
    if (!f.open())
        return QString();
    return f.fileName();
}

bool RenameFile(const QString& from, const QString& to)
{
    // rename(2) replaces the target atomically; QFile::rename refuses an existing target.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

namespace {
mode_t currentUmask()
{
    // Reading the mask through /proc leaves it untouched; older kernels only
    // offer setting it and setting it back.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
}

bool ReplaceWithTemporary(const QString& temporary, const QString& target)
{
    const QByteArray to = QFile::encodeName(target);
    struct stat old = {};
    const mode_t mode = ::stat(to.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    ::chmod(QFile::encodeName(temporary).constData(), mode);
    return RenameFile(temporary, target);
}

bool CreateTextFile(const QString& path, const QString& contents)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(contents.toUtf8());
    return f.commit();
}

bool CopyFile(const QString& from, const QString& to, bool overwrite, const Progress& progress)
{
    if (!overwrite && QFileInfo::exists(to))
        return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const qint64 total = in.size();
    qint64 done = 0;
    QByteArray buf;
    while (!in.atEnd()) {
        buf = in.read(1 << 20);
        if (buf.isEmpty() && in.error() != QFile::NoError)
            break;
        if (out.write(buf) != buf.size())
            break;
        done += buf.size();
        if (progress && !progress(done, total)) {
            out.cancelWriting();
            break;
        }
    }
    if (done != total || in.error() != QFile::NoError) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit())
        return false;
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
        if (!CopyFile(KesString(from).AppendFile(name), KesString(to).AppendFile(name)))
            return -1;
        ++copied;
    }
    return copied;
}

QString FindNoCase(const QString& folder, const QString& name)
{
    const QString direct = KesString(folder).AppendFile(name);
    if (QFileInfo::exists(direct))
        return direct;
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return KesString(folder).AppendFile(entry);
    return QString();
}

}
