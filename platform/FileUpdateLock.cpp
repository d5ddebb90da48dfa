#include "platform/FileUpdateLock.h"

#include "platform/KesSafeFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {
// The user's settings folder may not exist yet; it must before the name can
// be resolved.
QString lockName(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Programs that reach one file through different links must meet at one
    // lock, or each holds its own and they drop each other's changes.
    return KesFile::ResolvedName(file) + QStringLiteral(".lock");
}
}

FileUpdateLock::FileUpdateLock(const QString& file, std::chrono::milliseconds wait) : m_lock(lockName(file))
{
    m_lock.setStaleLockTime(int(kStaleAfter.count()));
    // QLockFile's own wait sleeps ever longer between tries, so a program that
    // saves often can hold the lock at every try; short even tries find the
    // moments in between.
    const QDeadlineTimer deadline(wait);
    for (;;) {
        if (m_lock.tryLock(0)) {
            m_locked = true;
            return;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("Cannot create %1").arg(m_lock.fileName());
            return;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("%1 stays locked by another program").arg(file);
            return;
        }
        QThread::msleep(10);
    }
}

FileUpdateLock::~FileUpdateLock()
{
    if (m_locked)
        m_lock.unlock();
}
