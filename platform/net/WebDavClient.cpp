/*
 * Turns each operation on the web server into one HTTP request, described by a Request and carried
 * out by perform() on a single reused curl handle. perform() returns true as soon as an HTTP
 * answer has arrived, a 404 included, so the operations judge m_status themselves. open() has to
 * come first, because it builds the base address and creates the handles that perform() requires.
 * put() chains several requests: PUT under a temporary name, MOVE to the real one, and
 * dropUpload() when the answer or the move is bad. Status, message, detail and flags are shared
 * members, so they describe the latest request.
 */
#include "platform/net/WebDavClient.h"

#include "platform/KesSafeFile.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/FtpClient.h"
#include "platform/net/NetworkWait.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <optional>

#include <curl/curl.h>


namespace {

QString decoded(const QByteArray& path) { return QUrl::fromPercentEncoding(path); }

// Keeps the last status line's code and reason ("409 Conflict"); a request
// that is answered with a log-on challenge first has several.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    // libcurl's header data is not NUL-terminated, so the length has to come from size * count.
    // Trimming takes off the line's CR LF.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // "HTTP/1.1 409 Conflict" has its first blank at 8, which leaves "409 Conflict". An answer
        // without a reason, such as "HTTP/2 207", leaves "207".
        const qsizetype blank = line.indexOf(' ');
        // Printable text only: the reason goes into messages.
        QString reason = blank < 0 ? QString() : QString::fromLatin1(line.mid(blank + 1)).left(200);
        for (QChar& c : reason)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char(' ');
        *static_cast<QString*>(user) = reason;
    }
    // libcurl aborts the transfer when a header callback returns anything but the number of bytes
    // it was given, so lines of no interest are reported as taken too.
    return size * count;
}

}

// What one request needs; an operation fills in just the fields it uses. When both are set,
// `upload` wins over `body`.
struct WebDavClient::Request {
    QByteArray method;
    QByteArray url;
    QList<QByteArray> headers;
    QByteArray body;                                    // sent as is (PROPFIND)
    // Borrowed: the caller keeps the file open until perform() has returned.
    QFile* upload = nullptr;
    CurlTransfer::Sink download; // GET and PROPFIND replies
    bool noBody = false;
};

WebDavClient::WebDavClient()
{
    CurlTransfer::init();
}

WebDavClient::~WebDavClient() { close(); }

// Returns false so that a caller can record the message and leave in one statement. It touches
// neither m_status nor m_detail.
bool WebDavClient::fail(const QString& message)
{
    m_error = message;
    return false;
}

QString WebDavClient::DisplayAddress(const QString& address)
{
    QUrl url(address);
    if (!url.isValid())
        return address.section(QLatin1Char('@'), -1);
    url.setUserInfo(QString());
    return url.toString();
}

// Each kept segment gets a "/" in front, so "a b//./c%d/" gives "/a%20b/c%25d". The paths "", "/"
// and "." succeed with an empty result, which means the base itself; operations that must not act
// on the base test isEmpty() as well. After false, `encoded` may hold the segments before the bad
// one.
bool WebDavClient::EncodePath(const QString& path, QByteArray& encoded)
{
    encoded.clear();
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
        if (part == QLatin1String("."))
            continue;
        for (QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return false;
        // Encoding by segment keeps the separators, while "?", "#" and "%" inside a name are
        // escaped. A name containing "%2F" is sent as "%252F" and so stays one segment.
        encoded += '/' + QUrl::toPercentEncoding(part);
    }
    return true;
}

QString WebDavClient::statusText() const
{
    // The reason is used only if it belongs to the code libcurl reported. With no status line
    // received the text is empty and the bare number is returned.
    return m_statusText.startsWith(QString::number(m_status)) ? m_statusText : QString::number(m_status);
}

QByteArray WebDavClient::urlFor(const QByteArray& encodedPath) const { return m_base + m_basePath + encodedPath; }

bool WebDavClient::open(const LogOn& logOn)
{
    close();
    const QUrl url(logOn.address);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || url.host().isEmpty())
        return fail(QStringLiteral("\"%1\" is not a web server address.").arg(DisplayAddress(logOn.address)));
    m_logOn = logOn;
    // A user given separately wins over one in the address. Name and password are taken from the
    // address together, so the two sources never mix.
    if (m_logOn.user.isEmpty() && !url.userName().isEmpty()) {
        m_logOn.user = url.userName();
        m_logOn.password = url.password();
    }
    // Only scheme, host and port remain. With the user part left in, the password would be part of
    // every request address and of m_detail, which quotes that address.
    QUrl origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    m_base = origin.toString(QUrl::FullyEncoded).toUtf8();
    while (m_base.endsWith('/'))
        m_base.chop(1);
    // QUrl::path() returns the decoded path, so encoding it here happens once: "/my%20web/" is
    // read as "/my web/" and stored as "/my%20web".
    if (!EncodePath(url.path(), m_basePath))
        return fail(QStringLiteral("\"%1\" is not a web server address.").arg(DisplayAddress(logOn.address)));
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_curl || !m_multi) {
        close();
        return fail(QStringLiteral("The network library could not start."));
    }
    // "Depth: 0" asks about the base alone, not its contents. The reply's body is dropped, since
    // the status is enough.
    Request r;
    r.method = "PROPFIND";
    r.url = urlFor("/");
    r.headers << "Depth: 0";
    r.download = [](const char*, qint64) { return true; };
    // perform() empties m_error when an answer came, so an empty m_error here means a wrong
    // status, and a filled one means that the exchange itself failed.
    if (!perform(r) || (m_status != 207 && m_status != 200)) {
        const QString why = m_status == 401 ? QStringLiteral("The server %1 refused the log-on.")
                                            : QStringLiteral("The server %1 did not answer as a web folder (%2).")
                                                  .arg(DisplayAddress(logOn.address))
                                                  .arg(m_error.isEmpty() ? statusText() : m_error);
        close();
        // The 401 text still has its "%1" open, while the other text was completed above.
        return fail(m_status == 401 ? why.arg(DisplayAddress(logOn.address)) : why);
    }
    // Set only now. perform() asks for the handles and not for m_open, which is why the request
    // above could already run.
    m_open = true;
    return true;
}

// Can be called repeatedly and after a half-finished open(), since each handle is tested and then
// set to null. The last status and messages survive, so they can still be read after a failed
// open().
void WebDavClient::close()
{
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
    m_curl = nullptr;
    m_open = false;
    m_logOn.password.fill(QLatin1Char('\0'));
    m_logOn = LogOn();
}

// False means that no complete exchange took place, with the reason in m_error; true says nothing
// about success. A missing file, for instance, gives true with m_status 404.
bool WebDavClient::perform(Request& r)
{
    // Reset before the first return, so that a request that cannot even start does not show the
    // flags of the one before.
    m_noAnswer = false;
    m_stopped = false;
    m_detail.clear();
    if (!m_curl || !m_multi)
        return fail(QStringLiteral("Not connected to a web server."));
    CURL* curl = static_cast<CURL*>(m_curl);
    // Drops every option of the previous request but keeps the live connection. Without it, the
    // upload mode of a PUT would carry over into the MOVE that follows.
    curl_easy_reset(curl);
    // Zeroed so that its first byte tells later whether libcurl wrote a text of its own.
    char errorText[CURL_ERROR_SIZE] = {0};
    const QByteArray user = m_logOn.user.toUtf8();
    const QByteArray password = m_logOn.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, r.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect such as 301 therefore comes back as an ordinary status, which the operations
    // treat as a refusal.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // A silent server counts as lost after the time-out; a slow one that
    // still moves bytes does not, however long a large file takes.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(m_logOn.timeoutMs, 5000)));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Whole seconds, rounded up: 1500 ms gives 2 and 500 ms gives 1. Plain division would turn 500
    // ms into 0, which switches the check off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long((m_logOn.timeoutMs + 999) / 1000));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // With two methods allowed, libcurl first has to learn which one the server offers, so a
        // request can draw a 401 before its real answer.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }
    // Replaces just the verb. The upload and body options below would otherwise make the request a
    // PUT or a POST.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.constData());
    curl_slist* headers = nullptr;
    for (const QByteArray& h : r.headers)
        headers = curl_slist_append(headers, h.constData());
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (r.noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (r.upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, CurlTransfer::send);
        curl_easy_setopt(curl, CURLOPT_READDATA, r.upload);
        // The size known beforehand lets libcurl announce the length of the upload.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.upload->size()));
    } else if (!r.body.isEmpty()) {
        // libcurl keeps this pointer without copying the data, so r.body must stay unchanged until
        // the run is over.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
    }
    // Cleared so that a request without an answer does not show the previous server reason.
    m_statusText.clear();
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &m_statusText);
    // The reply still needs somewhere to go when the operation gave no sink. This one is a local,
    // so it lives until the run has ended.
    CurlTransfer::Sink discard = [](const char*, qint64) { return true; };
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CurlTransfer::receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, r.download ? &r.download : &discard);
    bool stopped = false;
    const CURLcode code = CurlTransfer::run(static_cast<CURLM*>(m_multi), curl, stopped);
    // libcurl does not copy the header list, so it can be freed only after the run.
    curl_slist_free_all(headers);
    long status = 0;
    // Read even after a failure; the value is 0 when no status line arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    m_status = int(status);
    if (code != CURLE_OK) {
        const QString server = DisplayAddress(QString::fromUtf8(m_base));
        // Tested before the error codes, so that a stop is not taken for a lost server: m_noAnswer
        // stays false and dropUpload() still tries to clean up.
        if (stopped) {
            m_stopped = true;
            m_detail = QStringLiteral("%1 %2 stopped").arg(QString::fromLatin1(r.method), QString::fromUtf8(r.url));
            return fail(QStringLiteral("The request to %1 was stopped.").arg(server));
        }
        m_detail = QStringLiteral("%1 %2 (libcurl %3: %4)")
                       .arg(QString::fromLatin1(r.method), QString::fromUtf8(r.url))
                       .arg(int(code))
                       .arg(errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code)));
        // What happened, in the user's terms; libcurl's own words are the detail.
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            m_noAnswer = true;
            return fail(QStringLiteral("No web server named %1 was found.").arg(server));
        case CURLE_COULDNT_CONNECT:
            m_noAnswer = true;
            return fail(QStringLiteral("The web server %1 does not accept connections.").arg(server));
        case CURLE_OPERATION_TIMEDOUT:
            m_noAnswer = true;
            return fail(QStringLiteral("The web server %1 stopped answering.").arg(server));
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            m_noAnswer = true;
            return fail(QStringLiteral("The web server %1 broke off the connection.").arg(server));
        case CURLE_WRITE_ERROR:
        case CURLE_READ_ERROR:
        case CURLE_ABORTED_BY_CALLBACK: // the upload's file could not be read
            return fail(QStringLiteral("A local file could not be read or written while talking to %1.").arg(server));
        default:
            return fail(QStringLiteral("The request to %1 failed.").arg(server));
        }
    }
    // open() and get() rely on this: an empty m_error tells them that the server did answer.
    m_error.clear();
    return true;
}

// An empty path asks about the base itself. False covers a missing entry, another status and a
// failed request alike; after a plain 404, lastError() is empty and lastStatus() holds the code.
bool WebDavClient::exists(const QString& path)
{
    QByteArray encoded;
    if (!EncodePath(path, encoded))
        return fail(QStringLiteral("\"%1\" is not a path below the web.").arg(path));
    Request r;
    r.method = "PROPFIND";
    r.url = urlFor(encoded);
    r.headers << "Depth: 0";
    r.download = [](const char*, qint64) { return true; };
    return perform(r) && m_status == 207;
}

bool WebDavClient::makeFolder(const QString& path)
{
    QByteArray encoded;
    if (!EncodePath(path, encoded) || encoded.isEmpty())
        return fail(QStringLiteral("\"%1\" is not a path below the web.").arg(path));
    Request r;
    r.method = "MKCOL";
    r.url = urlFor(encoded + '/');
    if (!perform(r))
        return false;
    // Only a newly created folder counts. WebDAV answers 405 for a name that is already there and
    // 409 for a missing parent, and both end in the message below.
    if (m_status == 201)
        return true;
    return fail(QStringLiteral("The server did not create the folder %1 (%2).").arg(path, statusText()));
}

bool WebDavClient::move(const QString& from, const QString& to)
{
    QByteArray source, target;
    if (!EncodePath(from, source) || !EncodePath(to, target) || source.isEmpty() || target.isEmpty())
        return fail(QStringLiteral("\"%1\" is not a path below the web.").arg(to));
    Request r;
    r.method = "MOVE";
    r.url = urlFor(source);
    // WebDAV wants the whole target address here, not just a path. "Overwrite: T" allows an
    // existing target to be replaced, which put() depends on when it stores a file anew.
    r.headers << "Destination: " + urlFor(target) << "Overwrite: T";
    if (!perform(r))
        return false;
    // 201 means that the target is new, 204 that an existing one was replaced.
    if (m_status == 201 || m_status == 204)
        return true;
    return fail(QStringLiteral("The server did not move %1 to %2 (%3).").arg(from, to, statusText()));
}

bool WebDavClient::remove(const QString& path)
{
    QByteArray encoded;
    if (!EncodePath(path, encoded) || encoded.isEmpty())
        return fail(QStringLiteral("\"%1\" is not a path below the web.").arg(path));
    Request r;
    r.method = "DELETE";
    r.url = urlFor(encoded);
    // A 207 to DELETE lists members that could not be removed, so it counts as failure. A refused
    // status sets no message; the caller has to look at lastStatus().
    return perform(r) && (m_status == 200 || m_status == 204);
}

bool WebDavClient::put(const QString& localFile, const QString& path)
{
    QByteArray encoded;
    if (!EncodePath(path, encoded) || encoded.isEmpty())
        return fail(QStringLiteral("\"%1\" is not a path below the web.").arg(path));
    // Opened before any request, so an unreadable local file leaves the server untouched.
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Could not read the local file %1: %2").arg(localFile, file.errorString()));
    const QString normal = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
    // For "docs\a.html" the slash is at 4, which gives "docs/.a.html.upload". Without a slash the
    // index is -1, the folder part is empty and the result is ".a.html.upload". Staying in the
    // same folder means the final move needs no other one.
    const QString temporary = normal.left(slash + 1) + QStringLiteral(".") + normal.mid(slash + 1) + QStringLiteral(".upload");
    QByteArray encodedTemporary;
    // The result needs no check: `path` has passed already, and the added characters are plain.
    EncodePath(temporary, encodedTemporary);
    Request r;
    r.method = "PUT";
    r.url = urlFor(encodedTemporary);
    r.upload = &file;
    if (!perform(r)) {
        // Stopped by the user: what reached the server under the temporary
        // name goes, if the server lets that happen at once.
        if (m_stopped)
            return dropUpload(temporary);
        return false;
    }
    if (m_status != 201 && m_status != 204 && m_status != 200) {
        // The message has to be set before dropUpload(), which saves m_error and reports it again.
        fail(QStringLiteral("The server did not store %1 (%2).").arg(path, statusText()));
        return dropUpload(temporary);
    }
    // Until this request succeeds, the old copy stays under its own name.
    if (!move(temporary, normal))
        return dropUpload(temporary);
    return true;
}

bool WebDavClient::dropUpload(const QString& temporary)
{
    // The failure is the upload's; the clean-up's own answer (a 404 when
    // nothing was stored) must not take its place.
    const QString why = m_error;
    const QString detail = m_detail;
    const bool noAnswer = m_noAnswer;
    const bool stopped = m_stopped;
    // A server that gave no answer is not asked again, which would only mean waiting for a second
    // time-out.
    if (!noAnswer) {
        // After a stop the server gets a moment, not the whole silence limit.
        std::optional<NetworkWait::Grace> grace;
        // The optional creates the object for a stop only, yet keeps it alive beyond this `if`
        // until remove() is done.
        if (stopped)
            grace.emplace(1000);
        remove(temporary);
    }
    // remove() ran perform(), which reset all three, so they are put back together with the
    // message.
    m_detail = detail;
    m_noAnswer = noAnswer;
    m_stopped = stopped;
    return fail(why);
}

bool WebDavClient::get(const QString& path, const QString& localFile)
{
    QByteArray encoded;
    if (!EncodePath(path, encoded) || encoded.isEmpty())
        return fail(QStringLiteral("\"%1\" is not a path below the web.").arg(path));
    // A local file of zero bytes passes and is written over; one with contents is refused before
    // any request.
    if (QFileInfo::exists(localFile) && QFileInfo(localFile).size() > 0)
        return fail(QStringLiteral("%1 exists already.").arg(localFile));
    KesSafeFile out(localFile);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Could not write %1: %2").arg(localFile, out.errorString()));
    Request r;
    r.method = "GET";
    r.url = urlFor(encoded);
    // A short write, as on a full disk, makes the sink report failure.
    r.download = [&out](const char* data, qint64 n) { return out.write(data, n) == n; };
    // The sink cannot see the status, so the page sent along with a 404 is written to `out` as
    // well. Cancelling keeps that page from becoming the file's contents.
    if (!perform(r) || m_status != 200) {
        out.cancelWriting();
        // With m_error empty the server answered with a wrong status, and the message is made
        // here; otherwise perform()'s own message stands.
        return m_error.isEmpty() ? fail(QStringLiteral("The server has no %1 (%2).").arg(path, statusText())) : false;
    }
    return out.commit() || fail(out.errorString());
}

bool WebDavClient::list(const QString& folder, QStringList& folders, QStringList& files)
{
    folders.clear();
    files.clear();
    QByteArray encoded;
    if (!EncodePath(folder, encoded))
        return fail(QStringLiteral("\"%1\" is not a path below the web.").arg(folder));
    QByteArray reply;
    Request r;
    r.method = "PROPFIND";
    r.url = urlFor(encoded + '/');
    // "Depth: 1" asks for the folder and its direct children. The content type is given because
    // libcurl would label the body as form data.
    r.headers << "Depth: 1" << "Content-Type: application/xml";
    r.body = "<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><resourcetype/></prop></propfind>";
    r.download = [&reply](const char* data, qint64 n) {
        // Caps the reply held in memory at 64 MiB (67108864 bytes); the check comes before the
        // append, so the buffer never grows past it.
        if (reply.size() + n > 64 * 1024 * 1024)
            return false;
        reply.append(data, n);
        return true;
    };
    if (!perform(r))
        return false;
    if (m_status != 207)
        return fail(QStringLiteral("The server did not list %1 (%2).").arg(folder, statusText()));
    // Only direct children of the folder count: any other name the server
    // gives (outside the web, deeper, or elsewhere) is dropped.
    const QString self = decoded(m_basePath + encoded) + QLatin1Char('/');
    // `self` is compared in decoded form, because servers differ in which characters they encode.
    // For the base "/web" and the folder "a b" it is "/web/a b/".
    QXmlStreamReader xml(reply);
    QString href;
    bool collection = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // name() leaves out the namespace prefix, so "D:response" and "response" both match.
            // Clearing both values here keeps one entry's folder mark from reaching the next.
            if (xml.name() == QLatin1String("response")) {
                href.clear();
                collection = false;
            } else if (xml.name() == QLatin1String("href")) {
                href = xml.readElementText();
            } else if (xml.name() == QLatin1String("collection")) {
                collection = true;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("response")) {
            QString path = decoded(QUrl(href).path(QUrl::FullyEncoded).toUtf8());
            if (!path.startsWith(self))
                continue;
            // The folder's own entry leaves an empty name and a deeper one still holds a "/";
            // IsPlainEntryName() turns both away.
            QString name = path.mid(self.size());
            if (name.endsWith(QLatin1Char('/')))
                name.chop(1);
            // A control character (a line feed, a NUL from "%00") would split
            // or cut the name in the callers' line-feed separated lists.
            if (!IsPlainEntryName(name))
                continue;
            (collection ? folders : files).append(name);
        }
    }
    // Entries read before the broken spot stay in the two lists, so callers must not use them
    // after false.
    if (xml.hasError())
        return fail(QStringLiteral("The server's listing of %1 could not be read.").arg(folder));
    return true;
}
