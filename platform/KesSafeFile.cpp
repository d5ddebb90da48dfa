/*
 * Writes a file by filling a temporary one beside it and renaming that over the target, so readers
 * see the old contents or the new, never a mixture. open() resolves links and creates the
 * temporary file, writeData() fills it, and commit() syncs, closes, sets the mode and renames;
 * closing or destroying the object without a commit removes the temporary file. A failed write
 * sets m_failed, which makes later writes and commit() refuse. The KesFile functions at the end
 * add a one-call writer, disk syncing and the link checks that open() uses.
 */
#include "platform/KesSafeFile.h"

#include "platform/KesFile.h"
#include "platform/KesTempName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Follows a chain of links to the name that holds the bytes; a dangling link
// gives the name it points to. Gives up (returning the last name) on a loop.
QString followLinks(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo fi(current);
        if (!fi.isSymLink())
            return current;
        const QString next = fi.symLinkTarget();
        if (next.isEmpty())
            return current;
        current = QDir::cleanPath(next);
    }
    return current;
}

// The canonical form of a name whose last part may not exist yet.
QString canonicalName(const QString& path)
{
    const QFileInfo fi(path);
    // Only the folder is resolved, so the last part need not exist: with /srv/l linked to /data,
    // /srv/l/new.txt becomes /data/new.txt even before that file is created.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QDir::cleanPath(fi.absoluteFilePath());
    return folder + QLatin1Char('/') + fi.fileName();
}

bool isWithin(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return true;
    // The added slash keeps /data/app2 from counting as inside /data/app; the folder itself does
    // not count either.
    return path.startsWith(folder + QLatin1Char('/'));
}

int closeChecked(int fd)
{
    // close(2) may report a deferred write error (NFS, for one); EINTR
    // leaves the descriptor closed on Linux, so it is not retried.
    const int rc = ::close(fd);
    return rc == 0 || errno == EINTR ? 0 : errno;
}

}

KesSafeFile::KesSafeFile(const QString& target) : m_target(target) {}

KesSafeFile::~KesSafeFile() { dropTemporary(); }

bool KesSafeFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("%1: not opened for writing").arg(m_target));
        return false;
    }
    m_failed = false;
    if (!m_folder.isEmpty() && KesFile::LinkLeavesFolder(m_target, m_folder)) {
        m_failed = true;
        setErrorString(KesFile::LinkRefusal(m_target, m_folder));
        return false;
    }
    // The file at the end of the links is replaced, not the link, so the temporary file goes
    // beside that end and the rename stays within one folder.
    m_final = followLinks(m_target);
    const QFileInfo target(m_final);
    if (target.isDir()) {
        fail(QStringLiteral("%1 is a folder").arg(m_target), EISDIR);
        return false;
    }
    // Hidden, and named so that a later run removes it if this one dies.
    m_fd = KesTempName::CreateFile(target.absolutePath(), QStringLiteral(".") + target.fileName(), QString(), &m_temp);
    if (m_fd < 0) {
        fail(QStringLiteral("cannot create a temporary file beside %1").arg(m_target), errno);
        return false;
    }
    m_tracked = KesTempName::Track(m_temp);
    // Append and Truncate mean nothing to a new empty file. Unbuffered makes write() reach
    // writeData() at once, so a full disk shows in its return value.
    return QIODevice::open((mode & ~(Append | Truncate | ReadOnly)) | WriteOnly | Unbuffered);
}

bool KesSafeFile::setPermissions(QFileDevice::Permissions permissions)
{
    static const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    mode_t mode = 0;
    for (const auto& [flag, bit] : bits)
        if (permissions.testFlag(flag))
            mode |= bit;
    // Before open() there is no descriptor and the mode is only remembered; commit() applies
    // m_mode in either case. ReadOwner, WriteOwner and ReadGroup together give 0640.
    if (m_fd >= 0 && ::fchmod(m_fd, mode) != 0) {
        fail(QStringLiteral("cannot set the permissions of %1").arg(m_target), errno);
        return false;
    }
    m_mode = int(mode);
    return true;
}

qint64 KesSafeFile::readData(char*, qint64) { return -1; }

qint64 KesSafeFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return -1;
    qint64 done = 0;
    while (done < size) {
        // write() may take fewer bytes than asked: if it takes 4096 of 10000, the next turn starts
        // at data + 4096 with 5904 left.
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk rather than with a
            // stale code.
            fail(QStringLiteral("cannot write %1").arg(m_target), n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    return size;
}

bool KesSafeFile::seek(qint64 pos)
{
    if (m_fd < 0 || m_failed || ::lseek(m_fd, off_t(pos), SEEK_SET) < 0)
        return false;
    return QIODevice::seek(pos);
}

qint64 KesSafeFile::size() const
{
    struct stat st = {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
}

void KesSafeFile::close()
{
    // Closing without commit() is giving up: the old file stays.
    cancelWriting();
}

void KesSafeFile::fail(const QString& what, int error)
{
    m_failed = true;
    setErrorString(QStringLiteral("%1: %2").arg(what, systemError(error)));
}

void KesSafeFile::dropTemporary()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        ::unlink(QFile::encodeName(m_temp).constData());
    m_temp.clear();
    KesTempName::Untrack(m_tracked);
    m_tracked = -1;
}

void KesSafeFile::cancelWriting()
{
    dropTemporary();
    if (isOpen())
        QIODevice::close();
}

bool KesSafeFile::commit()
{
    if (m_fd < 0 || !isOpen()) {
        // When open() failed and set m_failed, its reason is still in the error string and is kept
        // rather than replaced by this vaguer one.
        if (errorString().isEmpty() || !m_failed)
            setErrorString(QStringLiteral("%1: not open").arg(m_target));
        cancelWriting();
        return false;
    }
    if (m_failed) {
        // QIODevice::close() resets the error string, so the reason is saved across
        // cancelWriting() and set again.
        const QString why = errorString();
        cancelWriting();
        setErrorString(why);
        return false;
    }
    // Synced before the rename, so that the name does not point at bytes a power loss could take.
    // An fsync error is reported ahead of a close error.
    int error = ::fsync(m_fd) == 0 ? 0 : errno;
    const int closeError = closeChecked(m_fd);
    // Forgotten even if closing failed, or dropTemporary() would close a number that may by then
    // belong to another file.
    m_fd = -1;
    if (!error)
        error = closeError;
    if (error) {
        fail(QStringLiteral("cannot write %1").arg(m_target), error);
        const QString why = errorString();
        cancelWriting();
        setErrorString(why);
        return false;
    }
    const QByteArray finalName = QFile::encodeName(m_final);
    const QByteArray tempName = QFile::encodeName(m_temp);
    struct stat old = {};
    // A mode from setPermissions() wins, then the old file's, then 0666 less the umask.
    const mode_t mode = m_mode >= 0                                    ? mode_t(m_mode)
                        : ::stat(finalName.constData(), &old) == 0 ? (old.st_mode & 07777)
                                                                   : (0666 & ~KesFile::CurrentUmask());
    if (::chmod(tempName.constData(), mode) != 0 || ::rename(tempName.constData(), finalName.constData()) != 0) {
        fail(QStringLiteral("cannot replace %1").arg(m_target), errno);
        const QString why = errorString();
        cancelWriting();
        setErrorString(why);
        return false;
    }
    // The rename used up this name; left set, it would be unlinked again by the destructor.
    m_temp.clear();
    KesTempName::Untrack(m_tracked);
    m_tracked = -1;
    QIODevice::close();
    if (!KesFile::SyncFolder(QFileInfo(m_final).absolutePath())) {
        // The new file is in place; only its survival of a power loss is in doubt.
        setErrorString(QStringLiteral("cannot sync the folder of %1").arg(m_target));
        return false;
    }
    return true;
}

namespace KesFile {

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error, const QString& insideFolder)
{
    KesSafeFile f(path);
    f.keepInside(insideFolder);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

bool SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot sync a folder and answer EINVAL or ENOTSUP; that counts as success.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

bool SyncFile(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int why = fd < 0 ? errno : (::fsync(fd) == 0 ? 0 : errno);
    if (fd >= 0 && closeChecked(fd) != 0 && !why)
        why = errno;
    if (why && error)
        *error = QStringLiteral("cannot write %1: %2").arg(path, systemError(why));
    return why == 0;
}

bool LinkLeavesFolder(const QString& path, const QString& folder)
{
    const QFileInfo fi(path);
    // With no folder given, the path's own folder is the limit, so only a link in the last part
    // can lead out.
    const QString rootName = folder.isEmpty() ? fi.absolutePath() : folder;
    QString root = QFileInfo(rootName).canonicalFilePath();
    if (root.isEmpty())
        root = QDir::cleanPath(QFileInfo(rootName).absoluteFilePath());
    // A linked sub-folder leads out as surely as a linked file.
    if (!isWithin(canonicalName(path), root) && canonicalName(path) != root)
        return true;
    if (!fi.isSymLink())
        return false;
    // A link whose chain ends at a sibling, such as a.txt to b.txt, stays inside and is allowed; a
    // dangling one is judged by the name it points to.
    return !isWithin(canonicalName(followLinks(path)), root);
}

QString LinkRefusal(const QString& path, const QString& folder)
{
    return QStringLiteral("%1 is a link that leads out of the folder %2; it was not written, and the file it leads to was kept")
        .arg(path, QDir::cleanPath(folder));
}

QString ResolvedName(const QString& path) { return canonicalName(followLinks(path)); }

}
