#pragma once

#include "platform/net/WebDavClient.h"

#include <QString>

// The web-server destination: the operations the publishing code asks of a
// web server (list and create webs, open a web, folders, pages, put and get
// files), over WebDAV. A "web" is a folder below the server's address;
// "<Root Web>" (any letter case) is the server's root. Lists are texts with
// every entry followed by "\n".
//
// A server that answers a log-on challenge (401) is asked for a user name and
// password through the FTP log-on prompt; they are kept for the rest of the
// job (Start or EndSession forgets them). A failed operation leaves the
// server's reason in LastError.
class CFrontPage
{
public:
    // Ready for a new job; always succeeds here (there is no outside program to start).
    bool Start();
    QString ListWebs(const QString& server, const QString& userName, const QString& password);
    bool CreateWeb(const QString& server, const QString& webName);
    bool OpenWeb(const QString& address, const QString& web, const QString& userName, const QString& password);
    QString GetFolderList();
    bool FolderExists(const QString& folder);
    bool CreateFolder(const QString& folder);
    // Creates the folders the path needs, then stores the file (the old copy
    // is replaced only once the new one is complete).
    bool PutFile(const QString& localFile, const QString& webPath, int flag);
    bool GetFile(const QString& path, const QString& localFile);
    bool PageExists(const QString& address, const QString& web, const QString& path);
    void SetFetchMode(bool) {}
    void EndSession();
    QString LastError() const { return m_error; }
    // The network library's words for the last failure, for the log only.
    QString LastErrorDetail() const { return m_detail; }
    // The last failure got no answer from the server (unreachable, broken
    // off or silent), or was stopped by the user.
    bool NoAnswer() const { return m_noAnswer; }
    bool WasStopped() const { return m_stopped; }
    // True when the last log-on ended because the user cancelled the prompt.
    bool LogOnCancelled() const { return m_cancelled; }

private:
    static QString webPath(const QString& web);
    // Opens `dav` on the address, asking for a log-on while the server wants one.
    bool open(WebDavClient& dav, const QString& address);
    bool failed(const WebDavClient& dav);
    WebDavClient m_dav;
    QString m_error;
    QString m_detail;
    bool m_noAnswer = false;
    bool m_stopped = false;
    bool m_cancelled = false;
    QString m_address;
    QString m_web;
    QString m_userName;
    QString m_password;
    QString m_folderList;
};
