/*
 * Gives a test a small tmpfs whose free room and writability it controls. A static initialiser
 * comes first: for a user other than root it tries to restart the program inside a user and mount
 * namespace, so that the constructor's mount can succeed later. The result of that mount decides
 * the rest: fill() and setReadOnly() return false without it, and the destructor unmounts only
 * what was mounted. fill() and release() share one filler file in the folder.
 */
#include "testsupport/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kUnshared = "MORVANE_TEST_UNSHARED";

// Runs before main() (the program is still one thread): without root the
// program starts again as root of a user namespace with its own mounts.
// Anything missing leaves the program as it is.
bool startAgainWhereMountsAreAllowed()
{
    // The variable is set just before the restart, so the second run stops here and cannot restart
    // again.
    if (::geteuid() == 0 || std::getenv(kUnshared))
        return false;
    std::vector<std::string> args;
    if (FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
        std::string arg;
        // Arguments in cmdline each end with a zero byte: "t\0-v\0" gives {"t", "-v"}.
        for (int c; (c = std::fgetc(f)) != EOF;) {
            if (c == 0) {
                args.push_back(arg);
                arg.clear();
            } else {
                arg.push_back(char(c));
            }
        }
        std::fclose(f);
    }
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (args.empty() || n <= 0 || ::access("/usr/bin/unshare", X_OK) != 0)
        return false;
    // Is unshare allowed here at all? Ask once, without replacing ourselves.
    if (std::system("/usr/bin/unshare -rm true >/dev/null 2>&1") != 0)
        return false;
    ::setenv(kUnshared, "1", 1);
    std::vector<char*> argv{const_cast<char*>("/usr/bin/unshare"), const_cast<char*>("-rm"),
                            const_cast<char*>("--"), self};
    // Argument 0 is replaced by the resolved path in self: "./t -v" becomes "/usr/bin/unshare -rm
    // -- /full/path/t -v".
    for (size_t i = 1; i < args.size(); ++i)
        argv.push_back(args[i].data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    return false; // exec failed: go on without mounts
}

const bool g_startedAgain = startAgainWhereMountsAreAllowed();

QString fillerOf(const QString& folder) { return folder + QStringLiteral("/.filler"); }

}

namespace TestEnv {

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : m_folder(folder), m_bytes(bytes)
{
    Q_UNUSED(g_startedAgain)
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_why = QStringLiteral("cannot mount a tmpfs on %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount out of the tree even while a file on it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const
{
    // Without a mount this reports on the file system that holds the folder.
    struct statvfs st = {};
    if (::statvfs(QFile::encodeName(m_folder).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

bool SmallDisk::fill(qint64 leave)
{
    if (!m_mounted)
        return false;
    const int fd = ::open(QFile::encodeName(fillerOf(m_folder)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // errno is read before any other call can change it; an error other than a full disk makes the
    // result false.
    const bool full = errno == ENOSPC;
    if (full && leave > 0) {
        // The end offset counts what an earlier fill() appended too. With a filler of 1048576
        // bytes and leave 4096, it is cut to 1044480; a leave beyond its size empties it.
        const off_t size = ::lseek(fd, 0, SEEK_END);
        if (::ftruncate(fd, size > leave ? size - leave : 0) != 0) {
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return full;
}

void SmallDisk::release() { QFile::remove(fillerOf(m_folder)); }

bool SmallDisk::setReadOnly(bool readOnly)
{
    if (!m_mounted)
        return false;
    const QByteArray options = "size=" + QByteArray::number(m_bytes);
    // A remount sets the flags anew, so nosuid and nodev are repeated; the files stay.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", flags, options.constData()) == 0;
}

}
