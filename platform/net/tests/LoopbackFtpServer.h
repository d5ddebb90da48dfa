#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A real FTP server on 127.0.0.1 for tests (Debian's python3-pyftpdlib run by
// /usr/bin/python3), serving one folder to one user.
class LoopbackFtpServer
{
public:
    ~LoopbackFtpServer();

    // Empty when the server can run; otherwise why not (the tests skip then).
    static QString unavailableReason();

    // `options`: "--throttle BYTES" (uploads at about BYTES a second) and
    // "--silent-after N" (no answer at all once N files were stored).
    bool start(const QString& rootFolder, const QString& user = QStringLiteral("user"),
               const QString& password = QStringLiteral("secret"), const QStringList& options = {});
    // Kills the server at once, as a lost connection would look.
    void kill();
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};
