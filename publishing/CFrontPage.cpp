/*
 * Carries out the publishing code's web operations as WebDAV requests. Log-ons go through open(),
 * which shares one user name and password between the kept client m_dav and the short-lived
 * clients of ListWebs and CreateWeb. OpenWeb has to succeed before the folder and file calls,
 * because these work on m_dav with paths below the web it opened. failed() copies a client's
 * reason for a failure into the members that LastError and its companions read.
 */
#include "publishing/CFrontPage.h"

#include "platform/KesString.h"
#include "platform/net/NetworkWait.h"
#include "publishing/FtpLoginPrompt.h"

#include <QStringList>

namespace {
// A wrong answer is asked again, but not without end.
constexpr int kLogOnTries = 3;
}

QString CFrontPage::webPath(const QString& web)
{
    // An empty result stands for the root, so OpenWeb appends nothing to the address; a name such
    // as "sales" comes back unchanged.
    return web.compare(QLatin1String("<Root Web>"), Qt::CaseInsensitive) == 0 ? QString() : web;
}

bool CFrontPage::failed(const WebDavClient& dav)
{
    // The reason is copied because ListWebs and CreateWeb destroy their client on return. The
    // result is always false, so a caller can write `request || failed(dav)`.
    m_error = dav.lastError();
    m_detail = dav.lastErrorDetail();
    m_noAnswer = dav.noAnswer();
    m_stopped = dav.wasStopped();
    return false;
}

bool CFrontPage::open(WebDavClient& dav, const QString& address)
{
    m_cancelled = false;
    m_error.clear();
    m_detail.clear();
    m_noAnswer = m_stopped = false;
    for (int tries = 0;; ++tries) {
        if (dav.open({address, m_userName, m_password, NetworkWait::silenceLimitMs()}))
            return true;
        // Only a 401 leads to the prompt. With kLogOnTries at 3 the user is asked after the
        // refusals at tries 0, 1 and 2; a fourth refusal, at tries 3, is final.
        if (dav.lastStatus() != 401 || tries == kLogOnTries)
            return failed(dav);
        QString user = m_userName;
        QString password;
        if (!FtpLoginPrompt::current()->ask(user, password)) {
            m_cancelled = true;
            return failed(dav);
        }
        m_userName = user;
        m_password.fill(QLatin1Char('\0'));
        m_password = password;
    }
}

bool CFrontPage::Start()
{
    // EndSession clears the password but keeps the user name, which is therefore cleared here.
    EndSession();
    m_userName.clear();
    return true;
}

QString CFrontPage::ListWebs(const QString& server, const QString& userName, const QString& password)
{
    // An empty user name keeps the log-on already held, so one entered at the prompt serves the
    // later calls too.
    if (!userName.isEmpty()) {
        m_userName = userName;
        m_password = password;
    }
    WebDavClient dav;
    if (!open(dav, server))
        return QString();
    QStringList folders, files;
    if (!dav.list(QString(), folders, files)) {
        failed(dav);
        return QString();
    }
    // The root comes first even when the server has no folders, so an empty text means failure.
    // Folders "docs" and ".cache" give "<Root Web>\ndocs\n".
    QString text = QStringLiteral("<Root Web>\n");
    for (const QString& folder : folders)
        if (!folder.startsWith(QLatin1Char('.')))
            text += folder + QLatin1Char('\n');
    return text;
}

bool CFrontPage::CreateWeb(const QString& server, const QString& webName)
{
    WebDavClient dav;
    if (!open(dav, server))
        return false;
    return dav.makeFolder(webName) || failed(dav);
}

bool CFrontPage::OpenWeb(const QString& address, const QString& web, const QString& userName, const QString& password)
{
    m_folderList.clear();
    m_address = address;
    m_web = webPath(web);
    if (!userName.isEmpty()) {
        m_userName = userName;
        m_password = password;
    }
    QString base = address;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!m_web.isEmpty())
        base += QLatin1Char('/') + m_web;
    if (!open(m_dav, base))
        return false;
    m_folderList = GetFolderList();
    return true;
}

QString CFrontPage::GetFolderList()
{
    QStringList folders, files;
    if (!m_dav.isOpen() || !m_dav.list(QString(), folders, files))
        return QString();
    QString text;
    for (const QString& folder : folders)
        text += folder + QLatin1Char('\n');
    return text;
}

bool CFrontPage::FolderExists(const QString& folder)
{
    // The list is read afresh to include folders made since OpenWeb. Only the first part is
    // compared, so "images/icons" is found when "images" exists.
    m_folderList = GetFolderList();
    if (folder.isEmpty() || m_folderList.isEmpty())
        return false;
    const QString first = folder.section(QLatin1Char('/'), 0, 0);
    for (const QString& entry : m_folderList.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (entry.compare(first, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CFrontPage::CreateFolder(const QString& folder) { return m_dav.makeFolder(folder) || failed(m_dav); }

bool CFrontPage::PutFile(const QString& localFile, const QString& webPath, int flag)
{
    Q_UNUSED(flag)
    // Each folder of the path is made when the server does not have it yet;
    // the folder list names only the web's top folders, so deeper ones are
    // asked for directly.
    const QString normal = QString(webPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    m_noAnswer = m_stopped = false;
    QString prefix;
    // The last part is the file name and is left out: "a/b/c.htm" checks "a", then "a/b".
    for (int i = 0; i + 1 < parts.size(); ++i) {
        prefix = prefix.isEmpty() ? parts[i] : prefix + QLatin1Char('/') + parts[i];
        if (m_dav.exists(prefix))
            continue;
        // A server that does not answer is not asked for the rest.
        if (m_dav.noAnswer() || m_dav.wasStopped())
            return failed(m_dav);
        m_dav.makeFolder(prefix);
    }
    return m_dav.put(localFile, normal) || failed(m_dav);
}

bool CFrontPage::GetFile(const QString& path, const QString& localFile)
{
    m_noAnswer = m_stopped = false;
    return m_dav.get(path, localFile) || failed(m_dav);
}

bool CFrontPage::PageExists(const QString& address, const QString& web, const QString& path)
{
    Q_UNUSED(address)
    Q_UNUSED(web)
    m_noAnswer = m_stopped = false;
    if (!m_dav.isOpen())
        return false;
    if (m_dav.exists(path))
        return true;
    // False alone does not prove that the page is missing; NoAnswer and WasStopped tell a broken
    // request from a plain absence.
    if (m_dav.noAnswer() || m_dav.wasStopped())
        failed(m_dav);
    return false;
}

void CFrontPage::EndSession()
{
    m_dav.close();
    m_password.fill(QLatin1Char('\0'));
    m_password.clear();
    m_folderList.clear();
}
