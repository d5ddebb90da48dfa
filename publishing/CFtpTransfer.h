#pragma once

#include <QString>

#include <memory>

class FtpClient;

// The parts of an address such as "ftp://host:2121/pub".
struct FtpAddress {
    QString scheme;
    QString server;
    QString path; // empty when the address names no folder
    int port = 21;
};

// The publishing code's FTP connection: logs on from an address, a user, a
// password and a folder, asks for missing log-on data, creates missing remote
// folders, puts and gets files in binary mode, and reports every failure to
// the user as a message box. The network work is done by an FtpClient, which
// tests replace.
class CFtpTransfer
{
public:
    CFtpTransfer();
    virtual ~CFtpTransfer();
    CFtpTransfer(const CFtpTransfer&) = delete;
    CFtpTransfer& operator=(const CFtpTransfer&) = delete;

    // Non-zero when connected with the remote current folder set to
    // `directory` (below the address's own path, if it has one). A missing
    // folder is offered for creation when `createDirectory` is set.
    int Connect(const QString& address, const QString& userName, const QString& password, const QString& directory,
                int createDirectory);
    // Non-zero when the path exists or was created; the current folder stays.
    int CreateDirectoryPath(const QString& path);
    // The operations below leave the remote current folder as they found it.
    // The file goes up under UploadName and is renamed when complete. A
    // failure the server answered is shown; a lost connection or a stop
    // (see NetworkWait) is left to the caller to report once.
    int PutFile(const QString& localFile, const QString& remotePath, int removeFirst);
    // Never replaces an existing local file.
    int GetFile(const QString& remotePath, const QString& localFile);
    // Whether the remote file exists (an exact name in its folder's listing).
    bool FileExists(const QString& remotePath);
    // Reports why the last operation failed: the server's reply when it refused,
    // else the client's own explanation.
    void ShowServerResponse();
    void Close();

    bool IsConnected() const;
    // About the last failed log-on or transfer: whether the user stopped it,
    // what happened in the user's terms, and the network library's own
    // words for the log.
    bool Stopped() const { return m_stopped; }
    QString LastError() const { return m_error; }
    QString LastErrorDetail() const { return m_detail; }

    // The name a file is uploaded under until it is complete, and whether a
    // name is one of those (left by an interrupted run).
    static QString UploadName(const QString& name);
    static bool IsUploadName(const QString& name);
    // The open connection (null when not connected), for folder listings.
    FtpClient* Connection() const { return m_connection.get(); }

    // Splits "scheme://server[:port][/path]"; false when the text is not of
    // that form or the port is not a number from 1 to 65535.
    static bool ParseAddress(const QString& address, FtpAddress& out);

private:
    bool ChangeTo(const QString& folder);
    void keepFailure();

    std::unique_ptr<FtpClient> m_connection;
    bool m_stopped = false;
    QString m_error;
    QString m_detail;
};
