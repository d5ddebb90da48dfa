#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// One entry of a remote folder listing.
struct FtpEntry {
    QString name;
    bool isFolder = false;
    qint64 size = -1; // -1 when the server did not say
};

// Where and how to log on.
struct FtpLogOn {
    QString host;
    int port = 21;
    QString user;
    QString password; // used for the log-on only; never logged or put in a message
    int connectTimeoutMs = 2000; // to reach the server; the log-on may take replyTimeoutMs more
    int replyTimeoutMs = 30000;  // a server that stays silent longer counts as lost
    bool passive = false;       // false: the server connects back for data (active mode)
};

// A blocking FTP client. Remote paths use "/" (a "\" is taken as "/"), are
// absolute from the server's root when they start with "/" and relative to
// the current folder otherwise. Every operation returns false on failure and
// leaves a readable explanation in lastError(); lastReply() keeps the text of
// the server's last reply. Once a connection is lost (the server stopped
// answering or went away) isConnected() is false and every later operation
// fails at once, until the next connect. Tests replace the client through
// setFactory().
class FtpClient
{
public:
    virtual ~FtpClient() = default;

    virtual bool connect(const FtpLogOn& logOn) = 0;
    virtual bool isConnected() const = 0;
    virtual void close() = 0;

    // An absolute path ending without "/" (the root is "/").
    virtual QString currentFolder() const = 0;
    // Changes only when the server accepts the folder.
    virtual bool changeFolder(const QString& path) = 0;
    virtual bool makeFolder(const QString& path) = 0;
    virtual bool removeFile(const QString& path) = 0;
    virtual bool removeFolder(const QString& path) = 0;
    // Renames a file; servers differ on whether an existing target is replaced.
    virtual bool renameFile(const QString& from, const QString& to) = 0;
    // Binary transfers. getFile never replaces an existing local file and
    // leaves no partial file behind when it fails.
    virtual bool putFile(const QString& localPath, const QString& remotePath) = 0;
    virtual bool getFile(const QString& remotePath, const QString& localPath) = 0;
    // The folder's files and folders, without "." and ".." and without any
    // name that could reach outside the folder (see IsPlainEntryName).
    virtual bool list(const QString& path, QList<FtpEntry>& entries) = 0;

    virtual QString lastReply() const = 0;
    virtual int lastReplyCode() const = 0;
    virtual QString lastError() const = 0;
    // The network library's own words for the last failure, for a log only:
    // lastError() says what happened in the user's terms.
    virtual QString lastErrorDetail() const { return QString(); }
    // True when the last operation was abandoned because the installed
    // NetworkWait check said to stop (the user cancelled).
    virtual bool wasStopped() const { return false; }

    using Factory = std::function<std::unique_ptr<FtpClient>()>;
    // A new client from the installed factory, else the libcurl client.
    static std::unique_ptr<FtpClient> create();
    // Installs a factory (tests); an empty one restores the libcurl client.
    static void setFactory(Factory factory);
};

// True for a name that stays inside the folder it was listed in: not empty,
// not "." or "..", no "/" or "\", no control characters.
bool IsPlainEntryName(const QString& name);

// Parses an MLSD ("type=file;size=3; name") or a LIST reply (Unix "ls -l"
// lines or DOS lines) into entries; names that are not plain are dropped.
QList<FtpEntry> ParseFtpListing(const QByteArray& body, bool machineListing);

// Resolves `path` against the absolute folder `current`: "\" as "/", "."
// and ".." folded (".." never climbs above the root), no trailing "/".
QString ResolveFtpPath(const QString& current, const QString& path);
