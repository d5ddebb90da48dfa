#pragma once

#include <QProcess>
#include <QString>

// A real WebDAV server on 127.0.0.1 for tests: lighttpd with mod_webdav,
// serving one folder, optionally behind basic authentication for one user.
// Started on a free port with a configuration of its own, stopped by its
// process.
class LoopbackWebDavServer
{
public:
    ~LoopbackWebDavServer();

    // Empty when the server can run; otherwise why not (the tests skip then).
    static QString unavailableReason();

    bool start(const QString& rootFolder, const QString& user = QString(), const QString& password = QString());
    void kill();
    int port() const { return m_port; }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};
