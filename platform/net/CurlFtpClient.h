#pragma once

#include "platform/net/FtpClient.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// The FTP client over libcurl. One easy handle on a multi handle of its own
// keeps the control connection open between operations; every request waits
// through NetworkWait, so a caller can serve its window and stop it. The current folder is kept here and every command
// names its full path, so libcurl never has to track where the server is.
class CurlFtpClient : public FtpClient
{
public:
    CurlFtpClient();
    ~CurlFtpClient() override;
    CurlFtpClient(const CurlFtpClient&) = delete;
    CurlFtpClient& operator=(const CurlFtpClient&) = delete;

    bool connect(const FtpLogOn& logOn) override;
    bool isConnected() const override { return m_connected; }
    void close() override;

    QString currentFolder() const override { return m_current; }
    bool changeFolder(const QString& path) override;
    bool makeFolder(const QString& path) override;
    bool removeFile(const QString& path) override;
    bool removeFolder(const QString& path) override;
    bool renameFile(const QString& from, const QString& to) override;
    bool putFile(const QString& localPath, const QString& remotePath) override;
    bool getFile(const QString& remotePath, const QString& localPath) override;
    bool list(const QString& path, QList<FtpEntry>& entries) override;

    QString lastReply() const override { return m_lastReply; }
    int lastReplyCode() const override { return m_lastReplyCode; }
    QString lastError() const override { return m_lastError; }
    QString lastErrorDetail() const override { return m_lastDetail; }
    bool wasStopped() const override { return m_stopped; }

    // Called by libcurl with each line the server sends on the control connection.
    void addReplyLine(const QByteArray& line);

private:
    struct Request;
    bool command(const QString& verb, const QString& path, const QString& what);
    bool perform(Request& request, const QString& what);
    bool checkedPath(const QString& path, QString& absolute);
    QByteArray urlFor(const QString& absolutePath, bool folder) const;
    bool fail(const QString& message);

    void* m_curl = nullptr;
    void* m_multi = nullptr;
    FtpLogOn m_logOn;
    bool m_connected = false;
    bool m_lost = false;    // connected once, then the connection was lost
    bool m_stopped = false; // the last request was abandoned
    QString m_lastDetail;
    QString m_current = QStringLiteral("/");
    QString m_lastReply;
    int m_lastReplyCode = 0;
    QString m_lastError;
    QStringList m_replyLines; // the reply being received
    QByteArray m_replyCode;   // its code while it runs over several lines
};
