#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>

// Replaces a file so that a reader, a crash or a full disk only ever finds the
// old file or the whole new one. The bytes go to a temporary file beside the
// target; every write is checked (a failed one makes the file unusable, even
// when the caller ignored the result), and commit() flushes, syncs the file,
// renames it over the target and syncs the folder. Anything failing keeps the
// old file and leaves the reason in errorString(). Dropping the object
// without commit() removes the temporary file.
//
// A new file gets 0666 less the umask, a replaced one keeps its mode. A target
// that is a symbolic link is replaced where the link points (the link stays),
// as the editors of these files expect; a writer of a file inside a project
// or animation folder names that folder with keepInside(), and a target that
// is a link (or lies in a linked folder) leading out of it is then refused.
class KesSafeFile : public QIODevice
{
public:
    explicit KesSafeFile(const QString& target);
    ~KesSafeFile() override;

    // Only write modes make sense; Append and Truncate are ignored (the
    // temporary file always starts empty).
    bool open(OpenMode mode = WriteOnly) override;
    // flush, fsync, rename over the target, fsync the folder. False after any
    // earlier failed write, too; then the target is untouched.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancelWriting();

    // The folder the target must stay in; set before open().
    void keepInside(const QString& folder) { m_folder = folder; }

    QString fileName() const { return m_target; }
    // The temporary file, for libraries that write a file by its name; call
    // commit() once they have closed it.
    QString temporaryName() const { return m_temp; }
    bool failed() const { return m_failed; }
    // The mode the file gets, instead of the replaced file's or the umask's;
    // applied to the temporary file at once, so no byte is ever readable
    // more widely.
    bool setPermissions(QFileDevice::Permissions permissions);

    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(const QString& what, int error);
    void dropTemporary();

    QString m_target;   // as given
    QString m_folder;   // the folder the target may not lead out of, if any
    QString m_final;    // where the bytes end up (a link's target)
    QString m_temp;
    int m_fd = -1;
    bool m_failed = false;
    int m_mode = -1;    // chosen by setPermissions, else -1
    int m_tracked = -1; // KesTempName's slot for the temporary file
};

namespace KesFile {
// Writes `bytes` as the whole new contents of `path` through KesSafeFile,
// kept inside `insideFolder` when one is given (see keepInside).
bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                     const QString& insideFolder = QString());
// The reason a writer gives for refusing `path`, a link leading out of `folder`.
QString LinkRefusal(const QString& path, const QString& folder);
// fsync on a folder, so a rename or a new name in it survives a power loss.
// File systems that cannot sync a folder count as success.
bool SyncFolder(const QString& folder);
// Flushes a file that was written by name (an archive library, say) to the disk.
bool SyncFile(const QString& path, QString* error = nullptr);
// True when `path` is a symbolic link (live or dangling) whose target lies
// outside `folder` (the path's own folder when empty): writing to the name
// would change a file outside, so copies refuse it.
bool LinkLeavesFolder(const QString& path, const QString& folder = QString());
// The name that holds the bytes `path` reaches, through any chain of links
// and linked folders; for a dangling link the name it points to. Two names of
// one file give one resolved name, so a lock beside it is shared.
QString ResolvedName(const QString& path);
}
