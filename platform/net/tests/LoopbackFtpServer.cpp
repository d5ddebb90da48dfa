/*
 * Runs a Python FTP server script as a child process: start() returns once the script has printed
 * its port, and the destructor kills the child.
 */
#include "platform/net/tests/LoopbackFtpServer.h"

#include "testsupport/TestEnv.h"

LoopbackFtpServer::~LoopbackFtpServer() { kill(); }

QString LoopbackFtpServer::unavailableReason()
{
    const QString python = TestEnv::systemPython();
    if (python.isEmpty())
        return QStringLiteral("no python3 to run the loopback FTP server");
    // Importing the module in the same interpreter that start() uses shows whether the script can
    // load it.
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("the Python module pyftpdlib is missing (install python3-pyftpdlib)");
    return QString();
}

bool LoopbackFtpServer::start(const QString& rootFolder, const QString& user, const QString& password,
                              const QStringList& options)
{
    // Errors go to the test's own output, while standard output stays readable for the port.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(TestEnv::systemPython(),
                    QStringList{QStringLiteral(MORVANE_FTP_SERVER_SCRIPT), rootFolder, user, password} + options);
    if (!m_process.waitForStarted(10000))
        return false;
    // The line may arrive in pieces, so this waits until it is complete.
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(20000))
            return false;
    // toInt() gives 0 for text that is not a number, which counts as failure.
    m_port = m_process.readLine().trimmed().toInt();
    return m_port > 0;
}

void LoopbackFtpServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}
