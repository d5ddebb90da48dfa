/*
 * Runs an Xvfb process and learns its display number from its standard output. start() returns
 * true only after that number has been read and display() is set; stop() ends the process and
 * clears the name, and the destructor calls it too.
 */
#include "testsupport/XvfbServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

bool XvfbServer::start(QString* error, const QString& screen)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    // With -displayfd the server takes the first free display and writes its
    // number to the given descriptor: here its standard output.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_process.waitForStarted(5000)) {
        if (error)
            *error = m_process.errorString();
        return false;
    }
    QByteArray out;
    QDeadlineTimer deadline(15000);
    // The newline proves the number is complete: "1" alone could be the beginning of "12". The
    // loop also ends after 15 seconds or when the server exits, and then the parse below decides.
    while (!out.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        // A server that is silent but still running must not outlive the failed start. Its error
        // output is read before this.
        stop();
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}

void XvfbServer::stop()
{
    // Does nothing for a process that never started or has already ended.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate(); // SIGTERM to the server's own process id
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    m_display.clear();
}
