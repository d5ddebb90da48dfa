#pragma once

#include <QString>
#include <QStringList>

#include <QtGlobal>

// Names for the temporary files and folders both programs make, so that a
// later run knows its own: a crash, a kill or a power loss leaves them
// behind, and nothing else would ever take them away.
//
// A name is `<stem>~kes-<machine>-<boot>-<pid>-<start>-<random><tail>`:
// <machine> is a digest of the host name, the machine id and the process-id
// space (8 hex digits), <boot> the start of the kernel's boot id (8 hex
// digits), <pid> the owning process, <start> its start time in clock ticks
// since the boot (0 when unknown), <random> six letters or digits. The owner
// is gone when the name was made on this machine and either the machine has
// started again since, no process of that id runs, or the one that runs
// started at another time (its id was reused). Names made elsewhere are
// never judged: a folder shared over a network may hold another machine's
// live temporaries. A name's last such part decides, so a temporary of a
// file that is itself someone's leftover is judged by its own maker.
namespace KesTempName {

struct Owner {
    QString machine;
    QString boot;
    qint64 pid = 0;
    quint64 start = 0;
};

// This process.
const Owner& Self();
// A process of this machine by its id, with its start time as it is now.
Owner OfProcess(qint64 pid);
// "~kes-<machine>-<boot>-<pid>-<start>-": what precedes the random part.
QString Tag(const Owner& owner = Self());
// The owner a file name of ours carries; false for any other name.
bool Parse(const QString& fileName, Owner* owner = nullptr);
// True only for an owner of this machine that no longer runs.
bool OwnerIsGone(const Owner& owner);

// A path pattern `folder/<stem><tag>XXXXXX<tail>` for mkstemps-like
// creators (QTemporaryDir takes it with an empty tail); the stem is cut
// where the whole name would not fit in one file name. Sweeps the folder
// now and then (SweepNowAndThen).
QString Pattern(const QString& folder, const QString& stem, const QString& tail = QString());
// Creates a new file of such a name exclusively, readable by its owner
// only; returns its descriptor (close-on-exec) and its path, or -1 with
// errno set.
int CreateFile(const QString& folder, const QString& stem, const QString& tail, QString* path);

// Removes from `folder` (not below it) every file and folder of ours whose
// owner is gone and that belongs to this user; links are removed, never
// followed. Returns how many names went.
int Sweep(const QString& folder);
// A fatal signal (a crash, an abort) would leave the temporaries being
// written; the program installs this once at start, and the writers that
// hold a temporary open track it, so the handler removes them before the
// signal takes its course (the handler found before is kept and run).
// Tracking is for a fixed number of names at once; beyond that a name is
// left to the next run's sweep.
void RemoveOnCrash();
int Track(const QString& path); // a slot, or -1
void Untrack(int slot);

// At a program's start: the system's temporary folder, the settings'
// folder and `others`.
void SweepAtStart(const QStringList& others = {});
// Sweep, at most once a minute for one folder, so a run writing thousands
// of files into one folder does not list it thousands of times.
void SweepNowAndThen(const QString& folder);

}
