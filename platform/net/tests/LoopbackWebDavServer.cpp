/*
 * Runs a lighttpd child process with a configuration written anew for each start. start() picks a
 * free port, writes the files, launches the server and then tries to connect until it answers. The
 * port chosen there is what port() and address() report, so they mean something only after start()
 * has succeeded.
 */
#include "platform/net/tests/LoopbackWebDavServer.h"

#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

namespace {

QString lighttpd()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("lighttpd"));
    // System daemons often lie in the sbin folders, which an ordinary user's PATH may leave out.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("lighttpd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

}

LoopbackWebDavServer::~LoopbackWebDavServer() { kill(); }

QString LoopbackWebDavServer::unavailableReason()
{
    if (lighttpd().isEmpty())
        return QStringLiteral("lighttpd is missing (scripts/setup.sh installs lighttpd and lighttpd-mod-webdav)");
    for (const char* module : {"/usr/lib/lighttpd/mod_webdav.so"})
        if (!QFile::exists(QString::fromLatin1(module)))
            return QStringLiteral("lighttpd's mod_webdav is missing (install lighttpd-mod-webdav)");
    return QString();
}

bool LoopbackWebDavServer::start(const QString& rootFolder, const QString& user, const QString& password)
{
    // A free port: taken from the system, then released for the server.
    {
        // Port 0 lets the system choose. The inner block ends the probe's life before lighttpd
        // starts; while it listens, the server could not bind the same port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
    }
    // A unique name gives each start its own configuration, user file and error log.
    const QString conf = TestEnv::scratchDir() + QStringLiteral("/webdav-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(conf);
    QString modules = QStringLiteral("\"mod_webdav\"");
    QString auth;
    if (!user.isEmpty()) {
        // lighttpd runs its modules in the order listed, so the log-on check has to stand before
        // mod_webdav to see a request first.
        modules = QStringLiteral("\"mod_auth\", \"mod_authn_file\", \"mod_webdav\"");
        // The plain backend reads one "user:password" pair per line.
        if (!writeText(conf + QStringLiteral("/users"), user + QLatin1Char(':') + password + QLatin1Char('\n')))
            return false;
        auth = QStringLiteral("auth.backend = \"plain\"\nauth.backend.plain.userfile = \"%1/users\"\n"
                              "auth.require = ( \"/\" => ( \"method\" => \"basic\", \"realm\" => \"web\", \"require\" => \"valid-user\" ) )\n")
                   .arg(conf);
    }
    // `auth` fills the last place and is empty without a user, which leaves the server open to
    // everyone on the loopback interface.
    const QString text = QStringLiteral("server.document-root = \"%1\"\nserver.port = %2\nserver.bind = \"127.0.0.1\"\n"
                                        "server.modules = ( %3 )\nwebdav.activate = \"enable\"\nwebdav.is-readonly = \"disable\"\n"
                                        "server.errorlog = \"%4/error.log\"\nmimetype.assign = ( \"\" => \"application/octet-stream\" )\n%5")
                             .arg(rootFolder)
                             .arg(m_port)
                             .arg(modules, conf, auth);
    if (!writeText(conf + QStringLiteral("/lighttpd.conf"), text))
        return false;
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // "-D" keeps lighttpd in the foreground. Otherwise it would detach, and m_process would no
    // longer stand for the running server.
    m_process.start(lighttpd(), {QStringLiteral("-D"), QStringLiteral("-f"), conf + QStringLiteral("/lighttpd.conf")});
    if (!m_process.waitForStarted(10000))
        return false;
    // Ready once it accepts connections.
    for (int i = 0; i < 100; ++i) {
        // A fresh socket for each try. With up to 100 ms of connecting and a 50 ms pause, 100
        // rounds take about 15 seconds at most.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (socket.waitForConnected(100))
            return true;
        // A server that has ended, for instance over a bad configuration, will not answer any
        // more, so the remaining rounds are skipped.
        if (m_process.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

void LoopbackWebDavServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Waiting lets the child really end before the QProcess is destroyed.
    m_process.waitForFinished(10000);
}
