/*
 * Gives temporary files names that carry their owner's identity (machine, boot, process id and
 * start time), so that any later process can tell whether the owner still runs. Pattern and
 * CreateFile put the tag into a name; Parse reads it back, and Sweep removes entries whose owner
 * OwnerIsGone reports as ended. Creating a name also sweeps its folder, at a limited rate. For a
 * crash of the process itself, Track records live paths in fixed slots, and the handler set up by
 * RemoveOnCrash unlinks them.
 */
#include "platform/KesTempName.h"

#include "platform/RegistryStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTempName, "morvane.temporaries", QtWarningMsg)

namespace {

const QLatin1String kMarker("~kes-");
constexpr int kRandomLength = 6;
constexpr qint64 kSweepIntervalMs = 60 * 1000;

// A file that cannot be opened gives an empty result, which the callers turn into their fallback
// values.
QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

// Field 22 of /proc/<pid>/stat: clock ticks from the boot to the process's
// start. The command name (field 2) may hold spaces and parentheses, so the
// count starts after its last ')'.
quint64 startTicks(qint64 pid)
{
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // fields[0] is field 3 (the state).
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

QString machineDigest()
{
    // The process-id namespace is part of the identity because a process id means something only
    // inside it: two containers on one host must not judge each other's processes.
    QByteArray id = QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n';
    char ns[128] = {};
    const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
    if (n > 0)
        id += QByteArray(ns, int(n));
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(8));
}

QString bootDigest()
{
    QByteArray boot = readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    boot.replace('-', QByteArray());
    boot = boot.left(8).toLower();
    // The fallback has eight hex digits too, so that tagPattern still matches the tag.
    return boot.size() == 8 ? QString::fromLatin1(boot) : QStringLiteral("00000000");
}

const QRegularExpression& tagPattern()
{
    static const QRegularExpression re(
        QStringLiteral("~kes-([0-9a-f]{8})-([0-9a-f]{8})-([0-9]{1,10})-([0-9]{1,20})-[A-Za-z0-9]{%1}")
            .arg(kRandomLength));
    return re;
}

// The stem shortened (by whole characters) until the name fits NAME_MAX.
QString fittedStem(const QString& stem, const QString& rest)
{
    // The limit is in encoded bytes, not characters. With a `rest` of 60 bytes and 6 random
    // characters, 255 - 66 = 189 bytes are left for the stem.
    const qsizetype restBytes = QFile::encodeName(rest).size() + kRandomLength;
    QString cut = stem;
    while (!cut.isEmpty() && QFile::encodeName(cut).size() + restBytes > NAME_MAX)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    return cut;
}

// The folder without a trailing "/" (KesString paths keep one), "." for none.
// Live temporaries, in fixed buffers so that the fatal-signal handler only
// reads memory that stays (no allocation, no freeing).
constexpr int kTrackSlots = 64;
// A slot goes from 0 to 1 to 2 and back to 0. Its path is written only in state 1, so the handler,
// which reads only slots in state 2, never meets a half-written one.
struct TrackSlot {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 live
    char path[PATH_MAX];
};
TrackSlot g_slots[kTrackSlots];
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
// Parallel to kFatalSignals: entry i holds the action that was in place for signal i before
// RemoveOnCrash.
struct sigaction g_previous[std::size(kFatalSignals)];

// Only async-signal-safe calls. With the previous action back in place, a
// fault happens again as the handler returns and reaches it with its own
// details; a signal that was sent (abort, kill) is sent again.
void removeTracked(int sig, siginfo_t* info, void*)
{
    for (TrackSlot& slot : g_slots)
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig)
            ::sigaction(sig, &g_previous[i], nullptr);
    // A code of 0 or less marks a signal sent by a process, which would not recur by itself. The
    // signal is blocked while its handler runs, so the raised one arrives after the return.
    if (!info || info->si_code <= 0)
        ::raise(sig);
}

QString folderOrCurrent(const QString& folder)
{
    QString dir = folder;
    // The size check keeps the root folder "/" whole.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

QString inFolder(const QString& dir, const QString& name)
{
    return dir == QLatin1String("/") ? dir + name : dir + QLatin1Char('/') + name;
}

}

namespace KesTempName {

// Worked out once, so all tags made from it in this process agree.
const Owner& Self()
{
    static const Owner self = [] {
        Owner o;
        o.machine = machineDigest();
        o.boot = bootDigest();
        o.pid = qint64(::getpid());
        o.start = startTicks(o.pid);
        return o;
    }();
    return self;
}

// Takes machine and boot from this process, so `pid` must be one that runs here. Its start is 0
// when it cannot be read.
Owner OfProcess(qint64 pid)
{
    Owner o = Self();
    o.pid = pid;
    o.start = startTicks(pid);
    return o;
}

QString Tag(const Owner& owner)
{
    return kMarker + owner.machine + QLatin1Char('-') + owner.boot + QLatin1Char('-') + QString::number(owner.pid) +
           QLatin1Char('-') + QString::number(owner.start) + QLatin1Char('-');
}

bool Parse(const QString& fileName, Owner* owner)
{
    if (!fileName.contains(kMarker))
        return false;
    // The last tag counts, since the stem may itself be the name of a temporary file with an older
    // tag.
    QRegularExpressionMatch last;
    for (auto it = tagPattern().globalMatch(fileName); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return false;
    bool pidOk = false;
    bool startOk = false;
    Owner o;
    o.machine = last.captured(1);
    o.boot = last.captured(2);
    o.pid = last.captured(3).toLongLong(&pidOk);
    o.start = last.captured(4).toULongLong(&startOk);
    // Twenty digits can exceed 64 bits; such a number fails to convert and the name is refused.
    // `owner` is written only on success.
    if (!pidOk || !startOk || o.pid <= 0)
        return false;
    if (owner)
        *owner = o;
    return true;
}

bool OwnerIsGone(const Owner& owner)
{
    const Owner& self = Self();
    // Process ids of another machine cannot be checked from here, so its files are kept. This test
    // has to come before the others, which compare with this system.
    if (owner.machine != self.machine || owner.pid <= 0)
        return false;
    if (owner.boot != self.boot)
        return true;
    // Ten digits can exceed the range of pid_t, and the cast below would then ask about some other
    // process.
    if (owner.pid > qint64(INT_MAX))
        return true;
    // Signal 0 only tests for existence. Failing with another error, such as a missing permission,
    // means that the process exists.
    if (::kill(pid_t(owner.pid), 0) != 0 && errno == ESRCH)
        return true;
    // Process ids are reused: a different start time shows that another process now has this one.
    // If either time is unknown, the owner counts as running.
    if (owner.start != 0) {
        const quint64 now = startTicks(owner.pid);
        if (now != 0 && now != owner.start)
            return true;
    }
    return false;
}

QString Pattern(const QString& folder, const QString& stem, const QString& tail)
{
    const QString dir = folderOrCurrent(folder);
    SweepNowAndThen(dir);
    const QString rest = Tag() + tail;
    // The X characters are the part mkostemps replaces, so they must stand directly before `tail`.
    return inFolder(dir, fittedStem(stem, rest) + Tag() + QString(kRandomLength, QLatin1Char('X')) + tail);
}

int CreateFile(const QString& folder, const QString& stem, const QString& tail, QString* path)
{
    QByteArray pattern = QFile::encodeName(Pattern(folder, stem, tail));
    // mkostemps writes the chosen name into `pattern` and needs the length of the tail in bytes.
    // The caller owns the descriptor; on failure it is -1 and `path` stays unchanged.
    const int fd = ::mkostemps(pattern.data(), int(QFile::encodeName(tail).size()), O_CLOEXEC);
    if (fd >= 0 && path)
        *path = QFile::decodeName(pattern);
    return fd;
}

int Sweep(const QString& folder)
{
    const QString dir = folderOrCurrent(folder);
    const QStringList names = QDir(dir).entryList({QStringLiteral("*~kes-*")},
                                                  QDir::AllEntries | QDir::Hidden | QDir::System |
                                                      QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString& name : names) {
        Owner owner;
        if (!Parse(name, &owner) || !OwnerIsGone(owner))
            continue;
        const QString path = inFolder(dir, name);
        const QByteArray local = QFile::encodeName(path);
        struct stat st = {};
        // lstat looks at a link itself, not at its target. Entries of other users are left alone,
        // which matters in a shared temporary folder.
        if (::lstat(local.constData(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        // QDir::removeRecursively removes links it meets and never follows them.
        const bool gone = S_ISDIR(st.st_mode) ? QDir(path).removeRecursively() : ::unlink(local.constData()) == 0;
        if (gone)
            ++removed;
        else
            qCWarning(lcTempName) << "cannot remove the leftover" << path;
    }
    return removed;
}

void RemoveOnCrash()
{
    static bool installed = false;
    // A second installation would save removeTracked itself as the previous action, and the
    // handler would then restore itself.
    if (installed)
        return;
    installed = true;
    struct sigaction sa = {};
    sa.sa_sigaction = removeTracked;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        ::sigaction(kFatalSignals[i], &sa, &g_previous[i]);
}

int Track(const QString& path)
{
    // Made absolute so that a later change of the working directory cannot make the handler unlink
    // another file.
    const QByteArray local = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (local.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kTrackSlots; ++i) {
        int expected = 0;
        // The exchange claims a free slot for one thread. When all 64 are taken the result is -1
        // and the file is not removed on a crash.
        if (!g_slots[i].state.compare_exchange_strong(expected, 1))
            continue;
        std::memcpy(g_slots[i].path, local.constData(), size_t(local.size()) + 1);
        // Set last, after the path and its terminating zero are in place.
        g_slots[i].state.store(2);
        return i;
    }
    return -1;
}

// Accepts the -1 of a failed Track. A slot left live would have a crash unlink whatever then bears
// that path.
void Untrack(int slot)
{
    if (slot >= 0 && slot < kTrackSlots)
        g_slots[slot].state.store(0);
}

void SweepAtStart(const QStringList& others)
{
    QStringList folders{QDir::tempPath(), QFileInfo(RegistryStore::instance().location()).absolutePath()};
    folders += others;
    for (const QString& folder : std::as_const(folders))
        SweepNowAndThen(folder);
}

void SweepNowAndThen(const QString& folder)
{
    static QMutex lock;
    static QHash<QString, qint64> lastSweep;
    const QString key = QDir(folderOrCurrent(folder)).absolutePath();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        QMutexLocker hold(&lock);
        const auto it = lastSweep.constFind(key);
        // A folder swept at 100000 ms is skipped at 159999 and swept again at 160000. A negative
        // difference means the clock was set back, and the folder is swept at once.
        if (it != lastSweep.constEnd() && now - it.value() >= 0 && now - it.value() < kSweepIntervalMs)
            return;
        // Recorded before sweeping, so that other threads skip the folder meanwhile and the lock
        // is not held during the slow part.
        lastSweep.insert(key, now);
    }
    Sweep(key);
}

}
