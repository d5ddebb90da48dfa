#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

// Holds "<file>.lock" while a program reads, changes and writes a file that
// other programs change at the same time; the lock lies beside the file the
// name resolves to, so programs reaching it through different links share
// it. A program that cannot take the lock must not write: writing without it
// can drop what the holder is adding. The wait is long because a holder keeps
// the lock for one read and write only; a lock is taken over when its holder
// on this machine has died, or when it is older than any such write takes (a
// holder on another machine sharing the folder that never came back).
class FileUpdateLock
{
public:
    static constexpr std::chrono::milliseconds kStaleAfter{30000};
    static constexpr std::chrono::milliseconds kDefaultWait{60000};

    explicit FileUpdateLock(const QString& file, std::chrono::milliseconds wait = kDefaultWait);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool isLocked() const { return m_locked; }
    // Why the lock was not taken, for the caller's report.
    QString errorString() const { return m_error; }

private:
    QLockFile m_lock;
    bool m_locked = false;
    QString m_error;
};
