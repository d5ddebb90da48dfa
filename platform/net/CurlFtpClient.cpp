/*
 * Carries out FTP operations as single libcurl requests over one kept control connection. A public
 * method resolves its remote path against m_current, fills a Request and hands it to perform,
 * which sets the options, runs the transfer and turns the outcome into m_lastError. While it runs,
 * the server's lines come back through onHeader into addReplyLine, whose assembled reply supplies
 * the wording of refusals and the code that list bases its fallback on. A successful connect must
 * come first; once a live connection fails, m_lost blocks further requests until close or connect
 * clears it.
 */
#include "platform/net/CurlFtpClient.h"

#include "platform/net/CurlTransfer.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>


namespace {

// libcurl takes a return value other than the full byte count as a write error and ends the
// request. The data has no terminating zero, so its length is passed on explicitly.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    static_cast<CurlFtpClient*>(user)->addReplyLine(QByteArray(data, int(size * count)));
    return size * count;
}

bool hasControlCharacter(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// Failures of the connection itself rather than refusals of a command.
bool isConnectionFailure(CURLcode code)
{
    // Codes that fall to the default leave the client connected. A refused DELE, for example,
    // arrives as CURLE_QUOTE_ERROR, and the next command may still be sent.
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
        return true;
    default:
        return false;
    }
}

// What a failed connection means to a user; libcurl's own text goes to the log.
QString connectionTrouble(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_FTP_CANT_GET_HOST:
        return QStringLiteral("no server of that name was found");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("the server does not accept connections");
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return QStringLiteral("the server stopped answering");
    default:
        return QStringLiteral("the connection broke off");
    }
}

} // namespace

// Describes one request for perform. The url is needed even for a bare command, because it tells
// libcurl which server to reach. The upload file must be open and, like whatever the sink refers
// to, must live until perform returns.
struct CurlFtpClient::Request {
    QByteArray url;
    QByteArray quote;        // one command sent after the log-on, instead of a transfer
    QByteArray secondQuote;  // a command sent right after it (RNTO after RNFR)
    QByteArray customListing; // "MLSD" for a machine listing
    QFile* upload = nullptr;
    CurlTransfer::Sink download;
};

CurlFtpClient::CurlFtpClient() { CurlTransfer::init(); }

CurlFtpClient::~CurlFtpClient() { close(); }

// Collects lines until a reply is complete, and only then replaces m_lastReply and
// m_lastReplyCode. For "230-Welcome", "Be brief", "230 Done", the first line sets m_replyCode to
// 230, the second has no code, and the third matches and closes a three-line reply with code 230.
// A lone "220 Ready" is complete at once.
void CurlFtpClient::addReplyLine(const QByteArray& raw)
{
    QByteArray line = raw;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const bool coded = line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0]))
        && std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
    // Only the first line can open a multi-line reply; a later "230-" inside it is plain text.
    if (m_replyLines.isEmpty() && coded && line.size() > 3 && line[3] == '-')
        m_replyCode = line.left(3);
    m_replyLines.append(QString::fromUtf8(line));
    // Inside a reply opened by "230-", a text line such as "150 files here" must not end it, so
    // the code has to match the opening one.
    const bool last = coded && (line.size() == 3 || line[3] == ' ')
        && (m_replyCode.isEmpty() || line.left(3) == m_replyCode);
    if (last) {
        m_lastReply = m_replyLines.join(QLatin1Char('\n'));
        m_lastReplyCode = line.left(3).toInt();
        m_replyLines.clear();
        m_replyCode.clear();
    }
}

bool CurlFtpClient::fail(const QString& message)
{
    m_lastError = message;
    return false;
}

QByteArray CurlFtpClient::urlFor(const QString& absolutePath, bool folder) const
{
    QByteArray url = "ftp://";
    // An IPv6 address needs brackets, or its colons would be read as the start of the port: "::1"
    // becomes "[::1]". Where toAce yields nothing for a host, its UTF-8 bytes are used as they
    // are.
    const QString host = m_logOn.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_logOn.host + QLatin1Char(']')
                                                                  : m_logOn.host;
    url += QUrl::toAce(host).isEmpty() ? host.toUtf8() : QUrl::toAce(host);
    url += ':' + QByteArray::number(m_logOn.port) + '/';
    // "%2F" makes the path absolute from the server's root instead of the
    // log-on folder; every segment is escaped so that blanks, "#", "?" and
    // "%" in names stay names.
    url += "%2F";
    const QStringList parts = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i)
        url += (i ? "/" : "") + QUrl::toPercentEncoding(parts.at(i));
    if (folder && !parts.isEmpty())
        url += '/';
    return url;
}

// Sets `absolute` only on success; on failure the explanation is already in m_lastError, so
// callers just return false.
bool CurlFtpClient::checkedPath(const QString& path, QString& absolute)
{
    // A line break in a name would end the command and start another one.
    if (hasControlCharacter(path))
        return fail(QStringLiteral("The remote name \"%1\" contains control characters.").arg(path.simplified()));
    absolute = ResolveFtpPath(m_current, path);
    return true;
}

// Runs one request to its end and leaves m_lastError empty on success or filled on failure. `what`
// is a verb phrase such as "log on", built to follow "Could not" or "while trying to".
bool CurlFtpClient::perform(Request& r, const QString& what)
{
    m_stopped = false;
    if (!m_curl || !m_multi)
        return fail(QStringLiteral("Not connected to an FTP server."));
    // A server that stopped answering is not asked again, file after file;
    // the detail stays that of the failure that lost it.
    if (m_lost)
        return fail(QStringLiteral("The connection to the FTP server %1:%2 was lost; could not %3.")
                        .arg(m_logOn.host)
                        .arg(m_logOn.port)
                        .arg(what));
    m_lastDetail.clear();
    CURL* curl = static_cast<CURL*>(m_curl);
    // Resetting keeps the open control connection of the handle.
    curl_easy_reset(curl);
    // libcurl writes here while the request runs. A first byte still zero afterwards means it gave
    // no text, and the general text for the code is used instead.
    char errorText[CURL_ERROR_SIZE] = {0};
    const QByteArray user = m_logOn.user.toUtf8();
    const QByteArray password = m_logOn.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, r.url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // libcurl's connect time covers the log-on as well, and servers delay a
    // refused log-on on purpose; the reply time is added so that such a
    // refusal is reported as what it is rather than as a time-out.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_logOn.connectTimeoutMs) + long(m_logOn.replyTimeoutMs));
    // The option counts whole seconds, so the milliseconds are rounded up: 30000 gives 30, and 1
    // gives 1. Rounding down would turn values under a second into 0, which libcurl does not take
    // as a short limit.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((m_logOn.replyTimeoutMs + 999) / 1000));
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, long(m_logOn.replyTimeoutMs));
    // Less than one byte per second for the whole reply time ends a stalled transfer as a
    // time-out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long((m_logOn.replyTimeoutMs + 999) / 1000));
    // The full path goes out with the transfer command itself, without a CWD before it, which fits
    // the current folder being kept in m_current.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // Setting this option is what selects active mode, and "-" offers the server the local address
    // of the control connection. Left unset, libcurl uses passive mode.
    if (!m_logOn.passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);

    curl_slist* quote = nullptr;
    // NOBODY keeps libcurl from starting a transfer after the command. It does not copy the list,
    // so the list is freed only once the request has run.
    if (!r.quote.isEmpty()) {
        quote = curl_slist_append(nullptr, r.quote.constData());
        // libcurl stops at the first refused command, so a refused RNFR is not followed by RNTO.
        if (!r.secondQuote.isEmpty())
            quote = curl_slist_append(quote, r.secondQuote.constData());
        curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }
    if (!r.customListing.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.customListing.constData());
    if (r.upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, CurlTransfer::send);
        curl_easy_setopt(curl, CURLOPT_READDATA, r.upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.upload->size()));
    }
    // CurlTransfer::receive calls its sink without testing it, and calling an empty std::function
    // throws. Requests without a sink therefore get one that accepts and drops the bytes.
    CurlTransfer::Sink discard = [](const char*, qint64) { return true; };
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CurlTransfer::receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, r.download ? &r.download : &discard);

    // A request that was cut off may have left half a reply, which would otherwise be joined to
    // the first reply of this one.
    m_replyLines.clear();
    m_replyCode.clear();
    bool stopped = false;
    const CURLcode code = CurlTransfer::run(static_cast<CURLM*>(m_multi), curl, stopped);
    curl_slist_free_all(quote);
    if (code == CURLE_OK) {
        m_lastError.clear();
        return true;
    }

    const QString server = QStringLiteral("%1:%2").arg(m_logOn.host).arg(m_logOn.port);
    // Must come before the test for local file trouble, since a stopped run also returns
    // CURLE_ABORTED_BY_CALLBACK. m_connected and m_lost keep their values, so a clean-up request
    // after the stop is still let through.
    if (stopped) {
        m_stopped = true;
        m_lastDetail = QStringLiteral("stopped while trying to %1").arg(what);
        return fail(QStringLiteral("Stopped while trying to %1.").arg(what));
    }
    const QString detail = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
    m_lastDetail = QStringLiteral("%1 (libcurl %2: %3)").arg(what).arg(int(code)).arg(detail);
    if (code == CURLE_LOGIN_DENIED)
        return fail(QStringLiteral("The FTP server %1 refused the log-on: %2").arg(server, m_lastReply));
    if (isConnectionFailure(code)) {
        // Read before it is cleared, because it decides both the message and m_lost. During
        // connect it is still false, so a failure there reads "Could not connect" and does not
        // mark a connection as lost.
        const bool wasConnected = m_connected;
        m_connected = false;
        m_lost = wasConnected;
        return fail(wasConnected ? QStringLiteral("The connection to the FTP server %1 was lost while trying to %2: %3.")
                                       .arg(server, what, connectionTrouble(code))
                                 : QStringLiteral("Could not connect to the FTP server %1: %2.").arg(server, connectionTrouble(code)));
    }
    // A failed read in CurlTransfer::send arrives as CURLE_ABORTED_BY_CALLBACK, and a sink that
    // returns false as CURLE_WRITE_ERROR.
    if (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR || code == CURLE_READ_ERROR)
        return fail(QStringLiteral("Could not %1: a local file could not be read or written.").arg(what));
    return fail(m_lastReply.isEmpty() ? QStringLiteral("Could not %1.").arg(what)
                                      : QStringLiteral("Could not %1: %2").arg(what, m_lastReply));
}

// Ends the former connection before checking anything, so even a rejected host or user name leaves
// the client disconnected.
bool CurlFtpClient::connect(const FtpLogOn& logOn)
{
    close();
    // "/" and "@" would change how the URL is split: in "a@b" the host would be b and a the user.
    if (logOn.host.isEmpty() || hasControlCharacter(logOn.host) || logOn.host.contains(QLatin1Char('/'))
        || logOn.host.contains(QLatin1Char('@')) || logOn.port <= 0 || logOn.port > 65535)
        return fail(QStringLiteral("\"%1\" is not an FTP server name.").arg(logOn.host.simplified()));
    if (hasControlCharacter(logOn.user) || hasControlCharacter(logOn.password))
        return fail(QStringLiteral("The user name or password contains control characters."));
    m_logOn = logOn;
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_curl || !m_multi) {
        close();
        return fail(QStringLiteral("The FTP client could not be started."));
    }
    m_current = QStringLiteral("/");
    // libcurl connects only when a request runs, so a harmless NOOP makes it log on now and shows
    // whether the log-on works.
    Request r;
    r.url = urlFor(QStringLiteral("/"), true);
    r.quote = "NOOP";
    if (!perform(r, QStringLiteral("log on"))) {
        const QString error = m_lastError;
        close();
        m_lastError = error;
        return false;
    }
    m_connected = true;
    // libcurl notes the folder the server reports after the log-on. The string belongs to the
    // handle and must not be freed. Without one, m_current stays at the root.
    char* entry = nullptr;
    if (curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && *entry)
        m_current = ResolveFtpPath(QStringLiteral("/"), QString::fromUtf8(entry));
    return true;
}

// Can be called repeatedly and after a half-failed start, as each handle is tested and then
// nulled. The last error, detail and reply are kept, so a caller can still read them after a
// failed connect.
void CurlFtpClient::close()
{
    // The multi handle holds the open connection; ending it says goodbye.
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
    m_curl = nullptr;
    m_connected = false;
    m_lost = false;
    m_current = QStringLiteral("/");
    m_logOn.password.fill(QLatin1Char('\0'));
    m_logOn = FtpLogOn();
}

// `what` holds a "%1" for the resolved path. With "/a" as current folder, MKD and "b" send "MKD
// /a/b"; the path is not percent-escaped, since it is not part of a URL. The root URL only names
// the server.
bool CurlFtpClient::command(const QString& verb, const QString& path, const QString& what)
{
    QString absolute;
    if (!checkedPath(path, absolute))
        return false;
    Request r;
    r.url = urlFor(QStringLiteral("/"), true);
    r.quote = (verb + QLatin1Char(' ') + absolute).toUtf8();
    return perform(r, what.arg(absolute));
}

// Sends CWD just to learn whether the server accepts the folder, and moves m_current only after
// that. The path is resolved here because m_current needs the absolute form; resolving it again in
// command leaves it unchanged.
bool CurlFtpClient::changeFolder(const QString& path)
{
    QString absolute;
    if (!checkedPath(path, absolute))
        return false;
    if (!command(QStringLiteral("CWD"), absolute, QStringLiteral("change to the folder %1")))
        return false;
    m_current = absolute;
    return true;
}

bool CurlFtpClient::makeFolder(const QString& path)
{
    return command(QStringLiteral("MKD"), path, QStringLiteral("create the folder %1"));
}

bool CurlFtpClient::removeFile(const QString& path)
{
    return command(QStringLiteral("DELE"), path, QStringLiteral("remove the file %1"));
}

bool CurlFtpClient::removeFolder(const QString& path)
{
    return command(QStringLiteral("RMD"), path, QStringLiteral("remove the folder %1"));
}

// Both names are checked before anything is sent, and both commands travel in one request, so no
// other command can come between RNFR and RNTO.
bool CurlFtpClient::renameFile(const QString& from, const QString& to)
{
    QString source, target;
    if (!checkedPath(from, source) || !checkedPath(to, target))
        return false;
    Request r;
    r.url = urlFor(QStringLiteral("/"), true);
    r.quote = ("RNFR " + source).toUtf8();
    r.secondQuote = ("RNTO " + target).toUtf8();
    return perform(r, QStringLiteral("rename the file %1 to %2").arg(source, target));
}

bool CurlFtpClient::putFile(const QString& localPath, const QString& remotePath)
{
    QString absolute;
    if (!checkedPath(remotePath, absolute))
        return false;
    // Paths such as ".." from "/x" fold to the root, which cannot be a file.
    if (absolute == QLatin1String("/"))
        return fail(QStringLiteral("\"%1\" does not name a file.").arg(remotePath));
    // Opened before the server is contacted, and without text translation, so the bytes sent match
    // the size announced.
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Could not read the local file %1: %2").arg(localPath, file.errorString()));
    Request r;
    r.url = urlFor(absolute, false);
    r.upload = &file;
    return perform(r, QStringLiteral("store the file %1").arg(absolute));
}

bool CurlFtpClient::getFile(const QString& remotePath, const QString& localPath)
{
    QString absolute;
    if (!checkedPath(remotePath, absolute))
        return false;
    if (absolute == QLatin1String("/"))
        return fail(QStringLiteral("\"%1\" does not name a file.").arg(remotePath));
    QFile file(localPath);
    // Exclusive creation: an existing file, or a link planted in its place, is never written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("Could not create the local file %1: %2").arg(localPath, file.errorString()));
    Request r;
    r.url = urlFor(absolute, false);
    // A short write returns false, which stops the transfer instead of fetching the rest in vain.
    r.download = [&file](const char* data, qint64 n) { return file.write(data, n) == n; };
    bool ok = perform(r, QStringLiteral("fetch the file %1").arg(absolute));
    // A fetched file that did not reach the disk whole is no copy of the remote one.
    const bool stored = file.flush();
    file.close();
    if (ok && (!stored || file.error() != QFileDevice::NoError))
        ok = fail(QStringLiteral("Could not write the local file %1: %2").arg(localPath, file.errorString()));
    // Covers refused, stopped and badly written fetches alike. Only a file created by this call
    // can be deleted, because an existing one already failed to open.
    if (!ok)
        file.remove();
    return ok;
}

// Asks for a machine listing first and falls back to a plain one. `entries` is emptied at the
// start, so it holds nothing after a failure.
bool CurlFtpClient::list(const QString& path, QList<FtpEntry>& entries)
{
    entries.clear();
    QString absolute;
    if (!checkedPath(path, absolute))
        return false;
    QByteArray body;
    // Listings of a hostile server must not fill the memory.
    constexpr qint64 kMaxListing = 64 * 1024 * 1024;
    Request r;
    r.url = urlFor(absolute, true);
    // Replaces the LIST that libcurl sends by default for a URL ending in "/".
    r.customListing = "MLSD";
    r.download = [&body](const char* data, qint64 n) {
        if (body.size() + n > kMaxListing)
            return false;
        body.append(data, int(n));
        return true;
    };
    const QString what = QStringLiteral("list the folder %1").arg(absolute);
    if (perform(r, what)) {
        entries = ParseFtpListing(body, true);
        return true;
    }
    // Servers without machine listings get the plain one.
    if (!m_connected || (m_lastReplyCode != 500 && m_lastReplyCode != 502))
        return false;
    // The same request is used again and its sink appends to `body`, so text from the first
    // attempt has to go. With no custom command, libcurl sends LIST.
    body.clear();
    r.customListing.clear();
    if (!perform(r, what))
        return false;
    entries = ParseFtpListing(body, false);
    return true;
}
