#pragma once

#include <QString>
#include <QStringList>

// A blocking WebDAV client over libcurl: the web-server stand-in of the
// publishing code. Paths are below the base address given at log-on, use
// "/" (a "\" is taken as "/") and are percent-encoded segment by segment;
// none may climb out of the base with "..". Redirects are never followed,
// so every request stays on the server the user named. The password is used
// for the log-on only and never appears in a message. Requests wait through
// NetworkWait, so a caller can serve its window and stop them.
class WebDavClient
{
public:
    struct LogOn {
        QString address; // "http://host:port" or with a path: the web's root
        QString user;
        QString password;
        int timeoutMs = 30000;
    };

    WebDavClient();
    ~WebDavClient();
    WebDavClient(const WebDavClient&) = delete;
    WebDavClient& operator=(const WebDavClient&) = delete;

    // Checks that the base answers as a WebDAV folder.
    bool open(const LogOn& logOn);
    void close();
    bool isOpen() const { return m_open; }

    bool exists(const QString& path);
    bool makeFolder(const QString& path);
    // Stores the local file; the server's old copy is replaced only once the
    // new one is complete (uploaded under a temporary name, then moved).
    bool put(const QString& localFile, const QString& path);
    // Never replaces an existing local file; leaves no partial file.
    bool get(const QString& path, const QString& localFile);
    bool move(const QString& from, const QString& to);
    bool remove(const QString& path);
    // The folder's direct children, one level; entries the server names
    // outside the folder, and names with control characters, are dropped.
    bool list(const QString& folder, QStringList& folders, QStringList& files);

    int lastStatus() const { return m_status; }
    // The last answer's code with the server's reason for it ("409 Conflict").
    QString statusText() const;
    QString lastError() const { return m_error; }
    // The network library's own words for the last failure, for a log only.
    QString lastErrorDetail() const { return m_detail; }
    // The last request got no answer: the server could not be reached, broke
    // off the connection or stopped answering.
    bool noAnswer() const { return m_noAnswer; }
    // The last request was abandoned because the NetworkWait check said stop.
    bool wasStopped() const { return m_stopped; }

    // The address without any "user:password@" part, for messages.
    static QString DisplayAddress(const QString& address);
    // "a b/c%d" as "a%20b/c%25d"; false for a path with "..", a control
    // character or an empty name.
    static bool EncodePath(const QString& path, QByteArray& encoded);

private:
    struct Request;
    bool perform(Request& r);
    QByteArray urlFor(const QByteArray& encodedPath) const;
    bool fail(const QString& message);
    // Removes what an upload that failed left under `temporary` on the
    // server; false, with the upload's own failure kept.
    bool dropUpload(const QString& temporary);

    LogOn m_logOn;
    QByteArray m_base;     // scheme://host:port (no trailing "/")
    QByteArray m_basePath; // the base's own path, encoded, without trailing "/"
    bool m_open = false;
    int m_status = 0;
    QString m_statusText;
    QString m_error;
    QString m_detail;
    bool m_noAnswer = false;
    bool m_stopped = false;
    void* m_curl = nullptr;
    void* m_multi = nullptr;
};
