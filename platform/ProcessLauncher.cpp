/*
 * Starts programs through QProcess and returns a handle that fits the way each was started: a live
 * one for an attached child, one with fixed answers for a detached start. The recording launcher
 * starts nothing; it notes the request and hands out a handle that has already finished with a
 * chosen code. Callers reach the launcher in use through current(), which falls back to the real
 * one.
 */
#include "platform/ProcessLauncher.h"

#include <QProcess>

namespace {

class QtProcessHandle : public ProcessHandle
{
public:
    explicit QtProcessHandle(std::unique_ptr<QProcess> p) : m_process(std::move(p)) {}
    ~QtProcessHandle() override
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            // The child goes on; we only stop watching it.
            m_process->setParent(nullptr);
            m_process.release()->deleteLater();
        }
    }
    bool isRunning() const override { return m_process && m_process->state() != QProcess::NotRunning; }
    // QProcess::waitForFinished returns false for a process that has already ended, so that case
    // is answered here as finished.
    bool waitForFinished(int ms) override { return !m_process || m_process->state() == QProcess::NotRunning || m_process->waitForFinished(ms); }
    int exitCode() const override { return m_process ? m_process->exitCode() : -1; }
    bool exitedNormally() const override
    {
        // While the program still runs this is false, since its exit status is not known yet.
        return m_process && m_process->state() == QProcess::NotRunning && m_process->exitStatus() == QProcess::NormalExit
            && m_process->error() != QProcess::FailedToStart;
    }
    // Takes what has arrived so far out of the buffer, so a second call returns only newer output.
    QByteArray readAllOutput() override { return m_process ? m_process->readAll() : QByteArray(); }
    void kill() override
    {
        if (isRunning())
            m_process->kill();
    }

private:
    std::unique_ptr<QProcess> m_process;
};

// The answers are constants: exit code 0 and a normal exit say only that the start succeeded, not
// how the program ended.
class DetachedHandle : public ProcessHandle
{
public:
    bool isRunning() const override { return false; }
    bool waitForFinished(int) override { return true; }
    int exitCode() const override { return 0; }
    bool exitedNormally() const override { return true; }
    QByteArray readAllOutput() override { return {}; }
    void kill() override {}
};

class FinishedHandle : public ProcessHandle
{
public:
    explicit FinishedHandle(int code) : m_code(code) {}
    bool isRunning() const override { return false; }
    bool waitForFinished(int) override { return true; }
    int exitCode() const override { return m_code; }
    bool exitedNormally() const override { return true; }
    QByteArray readAllOutput() override { return {}; }
    void kill() override {}

private:
    int m_code;
};

ProcessLauncher g_real;
constexpr int kOpenerAnswerMs = 3000;
ProcessLauncher* g_current = nullptr;

}

std::unique_ptr<ProcessHandle> ProcessLauncher::start(const ProcessSpec& spec, QString* error)
{
    if (spec.detached) {
        QProcess p;
        p.setProgram(spec.program);
        p.setArguments(spec.arguments);
        p.setWorkingDirectory(spec.workingDirectory);
        p.setProcessEnvironment(spec.environment);
        // A detached child is not tied to this QProcess, so the local object may go away at once.
        if (!p.startDetached()) {
            if (error)
                *error = p.errorString();
            return nullptr;
        }
        return std::make_unique<DetachedHandle>();
    }
    auto p = std::make_unique<QProcess>();
    p->setProgram(spec.program);
    p->setArguments(spec.arguments);
    p->setWorkingDirectory(spec.workingDirectory);
    p->setProcessEnvironment(spec.environment);
    // Standard error joins standard output, so readAllOutput returns both.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start();
    // Blocks for up to ten seconds; the error text must be copied before p is destroyed on return.
    if (!p->waitForStarted(10000)) {
        if (error)
            *error = p->errorString();
        return nullptr;
    }
    return std::make_unique<QtProcessHandle>(std::move(p));
}

bool ProcessLauncher::openWithDesktop(const QString& fileOrUrl)
{
    // The opener says soon, by its exit code, when it found no program for
    // the address; one still running after that has handed it on (or is the
    // program itself) and goes on by itself.
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments(QStringList{fileOrUrl});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(10000))
        return false;
    // An opener that ends within three seconds decides by its exit: code 0 gives true, another
    // code or a crash gives false.
    if (process->waitForFinished(kOpenerAnswerMs))
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    // Destroying a QProcess kills its running child, so ownership leaves the unique_ptr here and
    // the object deletes itself once the opener ends.
    QProcess* running = process.release();
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return true;
}

ProcessLauncher* ProcessLauncher::current() { return g_current ? g_current : &g_real; }
void ProcessLauncher::install(ProcessLauncher* launcher) { g_current = launcher; }

std::unique_ptr<ProcessHandle> RecordingProcessLauncher::start(const ProcessSpec& spec, QString* error)
{
    // Noted before the failure check, so refused starts are listed too.
    started.append(spec);
    if (failToStart) {
        if (error)
            *error = QStringLiteral("not started (test)");
        return nullptr;
    }
    return std::make_unique<FinishedHandle>(exitCode);
}

bool RecordingProcessLauncher::openWithDesktop(const QString& fileOrUrl)
{
    opened.append(fileOrUrl);
    return !failToStart;
}
