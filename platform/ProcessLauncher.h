#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// Starts outside programs with an argument list, a working folder and an
// environment. Never through a shell: arguments reach the program as they are.
struct ProcessSpec {
    QString program;
    QStringList arguments;
    QString workingDirectory;                 // empty: the current folder
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    bool detached = false;                    // not waited for, no handle kept
};

class ProcessHandle
{
public:
    virtual ~ProcessHandle() = default;
    virtual bool isRunning() const = 0;
    // Waits up to `milliseconds` (-1: without limit); true when it has ended.
    virtual bool waitForFinished(int milliseconds) = 0;
    virtual int exitCode() const = 0;
    // True when the program ended normally (not killed, not failed to start).
    virtual bool exitedNormally() const = 0;
    virtual QByteArray readAllOutput() = 0;
    virtual void kill() = 0;
};

class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program; null (with `error` set) when it cannot be started.
    // A detached start returns a handle that reports "not running".
    virtual std::unique_ptr<ProcessHandle> start(const ProcessSpec& spec, QString* error = nullptr);
    // Opens a file or address with the desktop's program for it (xdg-open);
    // false when no program could be started for it.
    virtual bool openWithDesktop(const QString& fileOrUrl);

    static ProcessLauncher* current();
    static void install(ProcessLauncher* launcher); // null restores the real one
};

// Records what would have been started; the handles report a finished run
// with `exitCode`.
class RecordingProcessLauncher : public ProcessLauncher
{
public:
    RecordingProcessLauncher() { install(this); }
    ~RecordingProcessLauncher() override { install(nullptr); }
    std::unique_ptr<ProcessHandle> start(const ProcessSpec& spec, QString* error = nullptr) override;
    bool openWithDesktop(const QString& fileOrUrl) override;

    QList<ProcessSpec> started;
    QStringList opened;
    int exitCode = 0;
    bool failToStart = false;
};
