#pragma once

#include <QString>

namespace TestEnv {

// A real small file system for tests of a full disk: a tmpfs of `bytes`
// mounted on `folder` (made when missing) for the object's lifetime. Mounting
// needs root; a test program that links this and runs as another user starts
// itself again in a user and mount namespace of its own (unshare -rm), where
// it may mount. When neither works, mounted() is false and why() says why:
// tests then skip.
class SmallDisk
{
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_folder; }

    // Takes up the free room with a filler file, leaving about `leave`
    // bytes; false when the disk could not be filled.
    bool fill(qint64 leave = 0);
    // Removes the filler again.
    void release();
    // Mounts the disk again read-only (or writable again): writes fail with
    // EROFS whoever makes them, root included, as a folder's mode cannot.
    bool setReadOnly(bool readOnly);
    qint64 freeBytes() const;

private:
    QString m_folder;
    qint64 m_bytes = 0;
    QString m_why;
    bool m_mounted = false;
};

}
