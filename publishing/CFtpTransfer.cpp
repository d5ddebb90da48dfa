/*
 * Runs FTP uploads, downloads and folder changes over a single FtpClient, which Connect creates
 * and Close releases. Connect parses the address, asks for a missing password, logs on and enters
 * the destination folder. PutFile and GetFile then remember the current folder, change to the
 * file's own folder, transfer by bare name and go back, so relative paths keep their meaning from
 * one call to the next. keepFailure copies the client's state into the members the caller reads
 * after a failure.
 */
#include "publishing/CFtpTransfer.h"

#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/net/FtpClient.h"
#include "platform/net/NetworkWait.h"
#include "publishing/FtpLoginPrompt.h"
#include "publishing/PublishingStrings.h"

#include <QRegularExpression>

namespace {

// An address as a message may show it: without any "user:password@" part.
QString withoutUserInfo(const QString& address)
{
    static const QRegularExpression userInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)?[^/@]*@"));
    QString shown = address;
    return shown.replace(userInfo, QStringLiteral("\\1"));
}

void showInvalidAddress(const QString& what)
{
    Messages::boxText(StringTable::text(PublishingStrings::IDS_INVALID_URL) + withoutUserInfo(what), MB_OK);
}

QString forwardSlashes(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// The folder part of a remote path, without its trailing separator except
// for the root.
QString folderPart(const QString& remotePath)
{
    QString dir = KesString(remotePath).GetPath();
    // The size test keeps "/" from shrinking to an empty text, which ChangeTo would take as
    // staying in the current folder.
    if (dir.size() > 1 && KesString::IsSeparator(dir.back()))
        dir.chop(1);
    return dir;
}

// Whole parts are compared, so "a..b" passes while "pub/../x" and "pub\..\x" are refused. Trimming
// also catches a ".." with spaces around it.
bool climbsUp(const QString& remotePath)
{
    for (const QString& part : forwardSlashes(remotePath).split(QLatin1Char('/')))
        if (part.trimmed() == QLatin1String(".."))
            return true;
    return false;
}

// Uploads in progress carry this ending, so that a run finds what an
// interrupted one left and removes it.
const QString& kUploadSuffix()
{
    static const QString suffix = QStringLiteral(".pivra-upload");
    return suffix;
}

} // namespace

CFtpTransfer::CFtpTransfer() { PublishingStrings::load(); }

CFtpTransfer::~CFtpTransfer() { Close(); }

bool CFtpTransfer::IsConnected() const { return m_connection && m_connection->isConnected(); }

bool CFtpTransfer::ParseAddress(const QString& address, FtpAddress& out)
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://(?:[^/@]*@)?([^/:@]*)(?::([0-9]*))?(/.*)?$"));
    const QRegularExpressionMatch m = form.match(address.trimmed());
    if (!m.hasMatch())
        return false;
    FtpAddress a;
    a.scheme = m.captured(1).toLower();
    a.server = m.captured(2);
    if (a.server.contains(QLatin1Char('@')))
        a.server = a.server.mid(a.server.lastIndexOf(QLatin1Char('@')) + 1);
    // A lone "/" counts as no folder, so Connect then uses its own directory argument alone.
    a.path = m.captured(4) == QLatin1String("/") ? QString() : m.captured(4);
    if (m.hasCaptured(3)) {
        bool ok = false;
        a.port = m.captured(3).toInt(&ok);
        if (!ok || a.port < 1 || a.port > 65535)
            return false;
    } else if (a.scheme == QLatin1String("http")) {
        a.port = 80;
    }
    out = a;
    return true;
}

bool CFtpTransfer::ChangeTo(const QString& folder)
{
    return folder.isEmpty() || m_connection->changeFolder(folder);
}

int CFtpTransfer::Connect(const QString& address, const QString& userName, const QString& password,
                          const QString& directory, int createDirectory)
{
    // An earlier connection and its failure details go first, so that what Stopped and LastError
    // report belongs to this log-on.
    Close();
    m_stopped = false;
    m_error.clear();
    m_detail.clear();
    FtpAddress a;
    if (!ParseAddress(address, a)) {
        const QString prefixed = QStringLiteral("ftp://") + address;
        if (!ParseAddress(prefixed, a)) {
            showInvalidAddress(prefixed);
            return 0;
        }
    }
    QString folder = directory;
    // The address's own path comes first: "/pub" with directory "site" gives "/pub/site". Without
    // such a path the directory is used as given.
    if (!a.path.isEmpty()) {
        folder = KesString(a.path).AppendDir(directory);
        if (folder.size() > 1 && KesString::IsSeparator(folder.back()))
            folder.chop(1);
    }
    if (a.scheme != QLatin1String("ftp") || a.server.isEmpty()) {
        showInvalidAddress(a.server);
        return 0;
    }

    // Every file goes below the folder; one that climbs with ".." is refused
    // here, once, rather than file by file.
    if (climbsUp(folder)) {
        Messages::box(PublishingStrings::IDS_FOLDER_CLIMBS_UP, MB_OK | MB_ICONSTOP, forwardSlashes(folder));
        return 0;
    }

    QString user = userName;
    QString pass = password;
    // Declining the prompt is not yet a cancellation. Unless the user then confirms it, the log-on
    // goes ahead with the given user name and an empty password.
    if (pass.isEmpty()) {
        QString askedUser = user;
        QString askedPassword;
        if (FtpLoginPrompt::current()->ask(askedUser, askedPassword)) {
            user = askedUser;
            pass = askedPassword;
        } else if (Messages::box(PublishingStrings::IDS_CONFIRM_CANCEL_DISTRIBUTION, MB_YESNO | MB_ICONQUESTION)
                   == IDYES) {
            return 0;
        }
    }

    m_connection = FtpClient::create();
    FtpLogOn logOn;
    logOn.host = a.server;
    logOn.port = a.port;
    logOn.user = user;
    logOn.password = pass;
    logOn.connectTimeoutMs = 2000;
    logOn.replyTimeoutMs = NetworkWait::silenceLimitMs();
    // Active mode: the server opens the data connections back to this machine.
    logOn.passive = false;
    if (!m_connection->connect(logOn)) {
        // The reply code and the reasons are read before the reset, since the client that holds
        // them is destroyed by it.
        const int code = m_connection->lastReplyCode();
        keepFailure();
        m_connection.reset();
        // A log-on the user stopped needs no message.
        if (m_stopped)
            return 0;
        Messages::boxText(m_error.isEmpty() ? QStringLiteral("%1: %2")
                                                  .arg(StringTable::text(PublishingStrings::IDS_FTP_ERROR_CODE))
                                                  .arg(code)
                                            : m_error,
                          MB_OK);
        return 0;
    }

    QString remote = forwardSlashes(folder);
    if (remote.isEmpty())
        remote = QStringLiteral("/");
    if (m_connection->changeFolder(remote))
        return 1;
    // A stop or a lost connection says nothing about whether the folder exists, so the offer to
    // create it is skipped.
    if (m_connection->wasStopped() || !m_connection->isConnected()) {
        keepFailure();
        if (!m_stopped)
            ShowServerResponse();
        return 0;
    }
    if (!createDirectory) {
        ShowServerResponse();
        return 0;
    }
    if (Messages::box(PublishingStrings::IDS_CREATE_DIRECTORY, MB_YESNO | MB_ICONQUESTION, remote) != IDYES)
        return 0;
    // CreateDirectoryPath returns to the folder it started in, so the new folder still has to be
    // entered.
    return CreateDirectoryPath(remote) && m_connection->changeFolder(remote) ? 1 : 0;
}

int CFtpTransfer::CreateDirectoryPath(const QString& path)
{
    if (!m_connection)
        return 0;
    const QString start = m_connection->currentFolder();
    // Entering the folder is the test for its existence; on success the old current folder is
    // restored straight away.
    if (m_connection->changeFolder(path)) {
        m_connection->changeFolder(start);
        return 1;
    }
    const QString trimmed = path.trimmed();
    QStringList parts = forwardSlashes(trimmed).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only the first part of an absolute path keeps its slash: "/pub/a/b" is walked as "/pub",
    // "a", "b", each later part relative to the folder just entered. A path of slashes alone
    // becomes "/".
    if (!parts.isEmpty() && trimmed.startsWith(QLatin1Char('/')))
        parts.first().prepend(QLatin1Char('/'));
    else if (parts.isEmpty() && trimmed.startsWith(QLatin1Char('/')))
        parts.append(QStringLiteral("/"));
    int result = 1;
    for (const QString& part : parts) {
        if (m_connection->changeFolder(part))
            continue;
        // Only parts that cannot be entered are made. A failure ends the walk, and the folders
        // made before it stay on the server.
        result = m_connection->makeFolder(part) ? 1 : 0;
        if (!result || !m_connection->changeFolder(part)) {
            result = 0;
            break;
        }
    }
    m_connection->changeFolder(start);
    return result;
}

int CFtpTransfer::PutFile(const QString& localFile, const QString& remotePath, int removeFirst)
{
    if (!m_connection)
        return 0;
    // Only this transfer's own stop keeps the folder from being restored.
    m_stopped = false;
    // Destinations are built below the chosen folder; a ".." would reach out of it.
    if (climbsUp(remotePath)) {
        Messages::boxText(QStringLiteral("The remote path \"%1\" leaves the destination folder.").arg(remotePath),
                          MB_OK);
        return 0;
    }
    const QString start = m_connection->currentFolder();
    const QString folder = folderPart(remotePath);
    const QString name = KesString(remotePath).GetFileName();
    if (!ChangeTo(folder)) {
        if (!CreateDirectoryPath(folder) || !ChangeTo(folder)) {
            keepFailure();
            return 0;
        }
    }
    // The server's copy stays until the new one is complete: the file goes up
    // under a temporary name and is then renamed over the old one. A server
    // that will not rename onto an existing file gets the old one removed
    // first when the caller allows it.
    const QString temporary = UploadName(name);
    bool stored = m_connection->putFile(localFile, temporary);
    if (stored) {
        stored = m_connection->renameFile(temporary, name);
        // A stop or a lost connection also makes the rename fail, but is no reason to delete the
        // old copy, so both are ruled out before the removal.
        if (!stored && removeFirst && m_connection->isConnected() && !m_connection->wasStopped()) {
            m_connection->removeFile(name);
            stored = m_connection->renameFile(temporary, name);
        }
    }
    if (!stored) {
        // The reason is saved before the cleanup below, whose own command may replace the client's
        // last reply.
        keepFailure();
        // A lost connection or a stop is for the caller to report, once for
        // the run; a server that still answers has its reply shown.
        if (!m_stopped && IsConnected())
            ShowServerResponse();
        // The partial upload goes, when the server still answers; one it
        // leaves behind keeps its temporary name, which the next run knows.
        if (IsConnected()) {
            NetworkWait::Grace grace(1000);
            m_connection->removeFile(temporary);
        }
    }
    if (IsConnected() && !m_stopped)
        m_connection->changeFolder(start);
    return stored ? 1 : 0;
}

// "index.htm" goes up as ".index.htm.pivra-upload". Both arguments are filled in by one call, so a
// "%2" inside the file name is not mistaken for a place marker.
QString CFtpTransfer::UploadName(const QString& name) { return QStringLiteral(".%1%2").arg(name, kUploadSuffix()); }

bool CFtpTransfer::IsUploadName(const QString& name)
{
    // At least one character must stand between the leading dot and the ending, so the bare ending
    // ".pivra-upload" is not taken for an upload.
    return name.size() > kUploadSuffix().size() + 1 && name.startsWith(QLatin1Char('.')) && name.endsWith(kUploadSuffix());
}

void CFtpTransfer::keepFailure()
{
    // Without a client the three fields are cleared, so no older reason is left behind.
    m_stopped = m_connection && m_connection->wasStopped();
    m_error = m_connection ? m_connection->lastError() : QString();
    m_detail = m_connection ? m_connection->lastErrorDetail() : QString();
}

int CFtpTransfer::GetFile(const QString& remotePath, const QString& localFile)
{
    if (!m_connection)
        return 0;
    m_stopped = false;
    const QString start = m_connection->currentFolder();
    // A missing folder is not created for a download. This method shows no message; the reason
    // waits in LastError.
    if (!ChangeTo(folderPart(remotePath))) {
        keepFailure();
        return 0;
    }
    const bool fetched = m_connection->getFile(KesString(remotePath).GetFileName(), localFile);
    if (!fetched)
        keepFailure();
    if (IsConnected() && !m_stopped)
        m_connection->changeFolder(start);
    return fetched ? 1 : 0;
}

bool CFtpTransfer::FileExists(const QString& remotePath)
{
    if (!m_connection)
        return false;
    // The folder is listed, not entered, so there is no current folder to restore. A listing that
    // fails also gives false and leaves LastError as it was.
    QString folder = folderPart(remotePath);
    if (folder.isEmpty())
        folder = m_connection->currentFolder();
    const QString name = KesString(remotePath).GetFileName();
    QList<FtpEntry> entries;
    if (!m_connection->list(folder, entries))
        return false;
    for (const FtpEntry& e : entries)
        if (!e.isFolder && e.name == name)
            return true;
    return false;
}

void CFtpTransfer::ShowServerResponse()
{
    if (!m_connection)
        return;
    // FTP replies from 400 up are refusals. With a lower code the client's own explanation is
    // used, and when that is empty too, nothing is shown.
    if (m_connection->lastReplyCode() >= 400 && !m_connection->lastReply().isEmpty())
        Messages::boxText(m_connection->lastReply(), MB_OK);
    else if (!m_connection->lastError().isEmpty())
        Messages::boxText(m_connection->lastError(), MB_OK);
}

void CFtpTransfer::Close()
{
    if (m_connection)
        m_connection->close();
    m_connection.reset();
}
