/*
 * Publishes a project or an animation to a folder, an FTP server or a web server, copying only
 * what is missing there or not shown as current by the previous list. Prepare finds the page, has
 * the packages built and rewrites the page. Run then lists the files, fetches the previous list,
 * drops what is current, copies the rest and stores the new list last. The Destination classes
 * hide how files travel, and m_summary gathers the outcome that finish logs. Prepare comes before
 * Run, which uses the paths, files and file times it leaves behind.
 */
#include "publishing/CDistributionRun.h"

#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/net/FtpClient.h"
#include "platform/net/NetworkWait.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/CFrontPage.h"
#include "publishing/CFtpTransfer.h"
#include "publishing/CPackageBuilder.h"
#include "publishing/CServerFileList.h"
#include "publishing/DestinationPath.h"
#include "publishing/PublishingStrings.h"
#include "publishing/YesToAll.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Captions and messages are fetched by these numbers alone, so each must match its entry in the
// string table.
enum : int {
    IDS_PREPARING = 517,
    IDS_COPYING = 519,
    IDS_COPY_FAILED_CAPTION = 520,
    IDS_LOGGING_ON = 522,
    IDS_MERGING = 524,
    IDS_NO_HTML = 619,
    IDS_LOGON_FAILED = 627,
    IDS_NO_DDF = 634,
    IDS_CAB_MISSING = 635,
    IDS_CAB_FAILED = 636,
    IDS_ZIP_MISSING = 637,
    IDS_ZIP_FAILED = 638,
    IDS_CONTINUE = 645,
    IDS_NO_CLASSES = 9352,
    IDS_SERVER_STOPPED = 9400,
    IDS_SERVER_STOPPED_ONE = 9401,
};

// The same name serves the list in the project folder and the one on the destination, which is how
// the next run finds what this one stored.
const QString kFileList = QStringLiteral("Filelist.lst");
// A previous list longer than this is not a list this program wrote.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

// The class library's object block and the parameter line of the page.
const QString kObjectFirst = QStringLiteral("<OBJECT ID=\"Pivra_Class_Library\"\n");
const QString kObjectClassId = QStringLiteral("\tCLASSID=\"CLSID:6D1B2C40-8F3A-11D1-9C2E-0080C7A1B4E5\"\n");
const QString kObjectCodebase = QStringLiteral("\tCODEBASE=\"Pivralib.cab#Version=2,1,8,0\">\n");
// The LF belongs to the constant, because RewriteHtmlPage compares whole lines that still carry
// theirs.
const QString kObjectEnd = QStringLiteral("</OBJECT>\n");

QString paramLine(const QString& name, const QString& value)
{
    return QStringLiteral("<param name=\"%1\" value=\"%2\">\n").arg(name, value);
}

// Refuses a bar, a control character or DEL anywhere in the path, folder names included, so that
// BuildCopyList never puts such a name into the list.
bool plainName(const QString& path)
{
    if (path.contains(QLatin1Char('|')))
        return false;
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// Works on a copy: "sub\a.class" becomes "sub/a.class". Names for servers take this form; a folder
// run passes its paths on unchanged.
QString slashes(const QString& path) { return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')); }

}

// --- destinations ---

class CDistributionRun::Destination
{
public:
    virtual ~Destination() = default;
    // A folder needs no log-on, so the default succeeds. Run calls this for servers only, before
    // the first transfer.
    virtual bool LogOn() { return true; }
    // Get takes the remote name first and Put the local one; CDistributionRun::transfer puts them
    // in order.
    virtual bool Get(const QString& remote, const QString& local) = 0;
    virtual bool Put(const QString& local, const QString& remote) = 0;
    virtual bool Exists(const QString& remote) = 0;
    // Why the last transfer failed, when the destination has not shown it already.
    virtual QString FailureReason() const { return QString(); }
    // The network library's own words for the last failure, for the log.
    virtual QString FailureDetail() const { return QString(); }
    // After a failure: the server has stopped answering or went away, so
    // nothing more can be copied in this run.
    virtual bool Lost() const { return false; }
    // Removes what an interrupted run left in these folders.
    virtual void RemoveLeftovers(const QStringList& folders) { Q_UNUSED(folders) }
    virtual void Close() {}
};

namespace {

// A package counts only when it holds something: a maker that ran out of
// room may leave an empty file under the package's name.
bool isPackage(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() > 0;
}

class FolderDestination : public CDistributionRun::Destination
{
public:
    bool Get(const QString& remote, const QString& local) override
    {
        // Cleared before each copy so that FailureReason speaks of the last call and not of an
        // earlier failure.
        m_why.clear();
        return KesFile::CopyFile(remote, local, true, {}, &m_why);
    }
    bool Put(const QString& local, const QString& remote) override
    {
        m_why.clear();
        const QString folder = QFileInfo(remote).absolutePath();
        // Subfolders of the destination are made when the first file for them arrives.
        if (!QFileInfo(folder).isDir() && !KesFile::CreateDir(folder)) {
            // errno is taken at once, since building the message could change it.
            const int error = errno;
            m_why = QStringLiteral("The folder %1 could not be created: %2").arg(folder, qt_error_string(error));
            return false;
        }
        return KesFile::CopyFile(local, remote, true, {}, &m_why);
    }
    bool Exists(const QString& remote) override { return QFileInfo(remote).isFile(); }
    // The system's reason ("No space left on device"), naming the file.
    QString FailureReason() const override { return m_why; }

private:
    QString m_why;
};

class FtpDestination : public CDistributionRun::Destination
{
public:
    FtpDestination(const CServerInfo& server, const QString& folder) : m_server(server), m_folder(folder) {}
    bool LogOn() override
    {
        // Success is remembered because Lost counts a missing connection only after a log-on that
        // worked. A refused log-on is thus not reported as a server that went away.
        m_loggedOn = m_ftp.Connect(m_server.m_address, m_server.m_userName, m_server.GetPassword(), m_folder, 1) != 0;
        return m_loggedOn;
    }
    bool Get(const QString& remote, const QString& local) override { return m_ftp.GetFile(remote, local) != 0; }
    bool Put(const QString& local, const QString& remote) override
    {
        const bool stored = m_ftp.PutFile(local, remote, 1) != 0;
        // The cached listing lacks the new file, so it is dropped and the next question about this
        // folder lists it again. A failed upload leaves the cache alone.
        if (stored)
            m_listed.remove(folderOf(remote));
        return stored;
    }
    // Each folder is listed once per run, however many of its files are asked for.
    bool Exists(const QString& remote) override
    {
        // The sets hold bare names: the folder picks the set, and the last part of the path is
        // looked up in it with regard to case.
        return listing(folderOf(remote)).contains(KesString(remote).GetFileName());
    }
    QString FailureDetail() const override { return m_ftp.LastErrorDetail(); }
    bool Lost() const override { return m_loggedOn && !m_ftp.IsConnected(); }
    void RemoveLeftovers(const QStringList& folders) override
    {
        for (const QString& folder : folders) {
            // Tested before each folder, so a cancel or a lost server ends the tidying between two
            // listings.
            if (Lost() || !NetworkWait::keepGoing())
                return;
            // Called for its side effect, the removal of leftovers. A folder still in the cache
            // was tidied when Exists listed it and costs no request here.
            listing(folder);
        }
    }
    void Close() override
    {
        m_ftp.Close();
        m_listed.clear();
    }

private:
    static QString folderOf(const QString& remote)
    {
        // An empty result stands for the log-on folder: "a.html" gives "", "/a.html" gives "/" and
        // "sub/a.html" gives "sub".
        const qsizetype slash = remote.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : remote.left(slash);
    }
    // The folder's files. The first listing also removes the uploads an
    // interrupted run left there under their temporary names.
    const QSet<QString>& listing(const QString& folder)
    {
        auto it = m_listed.find(folder);
        if (it != m_listed.end())
            return *it;
        // Without a connection, or when the listing fails, the set stays empty and is cached all
        // the same, so the folder's files count as absent. Run asks Lost afterwards to tell a dead
        // server from a missing file.
        QSet<QString> files;
        FtpClient* connection = m_ftp.Connection();
        QList<FtpEntry> entries;
        if (connection && connection->list(folder.isEmpty() ? connection->currentFolder() : folder, entries))
            for (const FtpEntry& e : entries) {
                if (e.isFolder)
                    continue;
                // A leftover that was removed is not listed; one that the server refuses to remove
                // stays in the set. The root needs its own case because it already ends in a
                // slash: "/" and "x" give "/x", while "sub" and "x" give "sub/x".
                if (CFtpTransfer::IsUploadName(e.name)
                    && connection->removeFile(folder.isEmpty() ? e.name
                                              : folder == QLatin1String("/") ? QLatin1Char('/') + e.name
                                                                             : folder + QLatin1Char('/') + e.name))
                    continue;
                files.insert(e.name);
            }
        return *m_listed.insert(folder, files);
    }
    QHash<QString, QSet<QString>> m_listed;
    // A copy of the record, so the log-on data stay usable whatever happens to the caller's server
    // list.
    CServerInfo m_server;
    QString m_folder;
    CFtpTransfer m_ftp;
    bool m_loggedOn = false;
};

class WebDestination : public CDistributionRun::Destination
{
public:
    WebDestination(const CServerInfo& server) : m_server(server) {}
    bool LogOn() override
    {
        m_web.Start();
        if (m_web.OpenWeb(m_server.m_address, m_server.m_directory, m_server.m_userName, m_server.GetPassword()))
            return true;
        // The server's reason, unless the user cancelled its log-on or the run.
        if (!m_web.LogOnCancelled() && !m_web.WasStopped() && !m_web.LastError().isEmpty())
            Messages::boxText(m_web.LastError(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    QString FailureReason() const override { return m_web.LastError(); }
    QString FailureDetail() const override { return m_web.LastErrorDetail(); }
    bool Lost() const override { return m_web.NoAnswer(); }
    bool Get(const QString& remote, const QString& local) override
    {
        // Fetch mode is on for this one transfer and is switched off after a failure as well,
        // before the result goes back.
        m_web.SetFetchMode(true);
        const bool ok = m_web.GetFile(remote, local);
        m_web.SetFetchMode(false);
        return ok;
    }
    bool Put(const QString& local, const QString& remote) override { return m_web.PutFile(local, remote, 1); }
    bool Exists(const QString& remote) override
    {
        return m_web.PageExists(m_server.m_address, m_server.m_directory, remote);
    }
    void Close() override { m_web.EndSession(); }

private:
    CServerInfo m_server;
    CFrontPage m_web;
};

}

// --- the job ---

DistributionJob DistributionJob::FromProfile(const CDistributionProfile& profile, const QStringList& defaultFiles)
{
    DistributionJob job;
    job.kind = profile.m_destinationKind;
    // The profile has one destination field for both uses. A kind other than Folder puts it into
    // serverName and leaves folder empty, which makes Run refuse a job whose kind is neither a
    // server nor a folder.
    if (job.kind == Folder)
        job.folder = profile.m_destination;
    else
        job.serverName = profile.m_destination;
    job.signedLibraryCabinet = profile.m_signedLibraryCabinet != 0;
    job.zip = profile.m_zipOfUsedClasses != 0;
    job.cabinet = profile.m_cabinetOfUsedClasses != 0;
    job.allClasses = profile.m_allClassesUncompressed != 0;
    // With the automatic list, the files saved in the profile are ignored in favour of the
    // caller's defaults.
    job.files = profile.m_automaticFileList ? defaultFiles : QStringList(profile.m_fileList);
    return job;
}

QString DistributionSummary::text() const
{
    QString t = QStringLiteral("%1 copied, %2 already current, %3 failed, %4 refused").arg(copied).arg(current).arg(failed).arg(refused);
    // A cancelled run shows no failure text, even when one was set. A run stopped by a refused
    // log-on can read "0 copied, 0 already current, 0 failed, 0 refused; not completed: log-on
    // failed".
    if (cancelled)
        t += QStringLiteral("; cancelled");
    else if (!completed)
        t += QStringLiteral("; not completed") + (failure.isEmpty() ? QString() : QStringLiteral(": ") + failure);
    return t;
}

// --- the run ---

CDistributionRun::CDistributionRun(const DistributionJob& job, const QString& projectPath, const CServerList& servers,
                                   DistributionProgress& progress)
    : m_job(job), m_servers(servers), m_progress(progress), m_projectPath(projectPath)
{
    PublishingStrings::load();
    // Prepare appends the packages and the library cabinet to this copy of the job's files, so
    // calling it twice would list them twice.
    m_files = job.files;
}

CDistributionRun::~CDistributionRun() = default;

// A class name that is not empty switches Prepare and Run to the animation's page, class folder
// and packages, so it must be set before either is called.
void CDistributionRun::SetAnimation(const QString& className) { m_animationClass = className; }

// Has no result: trouble is told to the user in messages only. When the page or the directive file
// is missing it returns early, before the packages are added, and m_files then holds just what the
// job named.
void CDistributionRun::Prepare()
{
    m_progress.SetTitle(StringTable::text(IDS_PREPARING));
    const bool animation = !m_animationClass.isEmpty();
    m_projectFolder = QFileInfo(m_projectPath).absolutePath();
    // A project's page is named after its file, an animation's after its class.
    const KesString named = animation ? KesString(m_projectFolder).AppendFile(m_animationClass + QStringLiteral(".html"))
                                      : KesString(m_projectPath);
    // The name with "html" wins when both exist. When neither does, m_htmlPath is left with the
    // "htm" name; the class and distribution folders are still worked out before the return.
    m_htmlPath = named.ReplaceExt(QStringLiteral("html"));
    if (!QFileInfo(m_htmlPath).isFile())
        m_htmlPath = named.ReplaceExt(QStringLiteral("htm"));
    const bool pageFound = QFileInfo(m_htmlPath).isFile();
    if (!pageFound)
        Messages::box(IDS_NO_HTML, MB_OK | MB_ICONSTOP);

    QString classDir;
    if (animation)
        m_classFolder = KesString(m_projectFolder).AppendDir(QStringLiteral("PivraAnimator"));
    else if (CPackageBuilder::GetClassDir(classDir))
        m_classFolder = KesString(classDir).AppendDir(QStringLiteral("Pivra"));
    if (!CPackageBuilder::GetDistribDir(m_distribFolder))
        m_distribFolder = KesString(QCoreApplication::applicationDirPath()).AppendDir(QStringLiteral("distrib"));
    if (!pageFound)
        return;

    m_directivePath = CPackageBuilder::DirectivePath(m_projectPath);
    const QString packageBase = animation ? KesString(m_projectFolder).AppendFile(m_animationClass + QStringLiteral(".x"))
                                          : m_projectPath;
    m_zipPath = CPackageBuilder::ZipPath(packageBase);
    m_cabinetPath = CPackageBuilder::CabinetPath(packageBase);
    if (animation) {
        // The animation's directive file is always the installation's template
        // as it stands, and its packages are always built again.
        QString why;
        if (!KesFile::CopyFile(KesString(m_distribFolder).AppendFile(QStringLiteral("pivraani.ddt")), m_directivePath, true, {},
                               &why)) {
            // An older directive file would build packages that no longer match.
            Messages::boxText(QStringLiteral("The directive file %1 could not be written.\n\n%2").arg(m_directivePath, why));
            return;
        }
        // The steps below accept a package that already exists, so the old ones must be gone
        // before them.
        CPackageBuilder::DeletePackages(packageBase);
    }
    if (!QFileInfo(m_directivePath).isFile()) {
        Messages::boxText(StringTable::text(IDS_NO_DDF) + m_directivePath);
        return;
    }
    // A log that exists under another letter case is reused. Writing an empty text starts the log
    // afresh for this distribution; a log that is a link out of the project folder is not emptied,
    // and the user is told instead.
    const QString log = KesFile::FindNoCase(m_projectFolder, QStringLiteral("Distrib.log"));
    if (!log.isEmpty() && KesFile::LinkLeavesFolder(log, m_projectFolder))
        Messages::box(PublishingStrings::IDS_LOG_LEADS_OUT, MB_OK | MB_ICONEXCLAMATION, log);
    else
        KesFile::WriteFileSafely(log.isEmpty() ? KesString(m_projectFolder).AppendFile(QStringLiteral("Distrib.log")) : log,
                                 QByteArray(), nullptr, m_projectFolder);

    CPackageBuilder builder(animation ? CPackageBuilder::Unit::Animation : CPackageBuilder::Unit::Project);
    // A package left from an earlier distribution is taken as it is; this holds because
    // UpdateDirectiveFile deletes a project's packages when the directive text changes. Otherwise
    // the package is built, and it joins the list only when a file with content results. A failure
    // shows a message, and the zip is still tried.
    if (m_job.cabinet) {
        if (isPackage(m_cabinetPath)) {
            m_files << m_cabinetPath;
        } else if (!builder.BuildCabinet(m_directivePath)) {
            Messages::boxText(StringTable::text(IDS_CAB_FAILED) + m_directivePath);
        } else if (isPackage(m_cabinetPath = CPackageBuilder::CabinetPath(packageBase))) {
            m_files << m_cabinetPath;
        } else {
            Messages::boxText(StringTable::text(IDS_CAB_MISSING) + m_cabinetPath);
        }
    }
    if (m_job.zip) {
        if (isPackage(m_zipPath)) {
            m_files << m_zipPath;
        } else if (!builder.BuildZip(m_directivePath)) {
            Messages::boxText(StringTable::text(IDS_ZIP_FAILED) + m_directivePath);
        } else if (isPackage(m_zipPath = CPackageBuilder::ZipPath(packageBase))) {
            m_files << m_zipPath;
        } else {
            Messages::boxText(StringTable::text(IDS_ZIP_MISSING) + m_zipPath);
        }
    }
    if (m_job.signedLibraryCabinet && !animation)
        m_files << KesString(m_distribFolder).AppendFile(QStringLiteral("Pivralib.cab"));
    // Comes last here and before Run, because a rewritten page gets a new file time and
    // BuildCopyList has to record that one.
    RewriteHtmlPage(m_htmlPath, m_job.signedLibraryCabinet && !animation, m_job.zip, m_zipPath, m_job.cabinet, m_cabinetPath,
                    !animation, m_projectFolder);
}

// Turns m_files and, when the job asks for them, the class files into entries of flag, source,
// destination and time. A refused file is counted and logged but does not stop the listing; false
// means that the user cancelled.
bool CDistributionRun::BuildCopyList(CServerFileList& list)
{
    // The slash at the end keeps "/work/app2/x.html" from passing as a file of "/work/app".
    const QString root = QDir::cleanPath(m_projectFolder) + QLatin1Char('/');
    auto add = [&](const QString& flag, const QString& source, const QString& relative) {
        // A project may come from someone else: a link in it (or a linked
        // folder) that leads out of it would publish whatever it points to.
        // An animation's class folder is its own; a project's is the installation's.
        const bool inside = flag == QLatin1String("1") || (flag == QLatin1String("2") && !m_animationClass.isEmpty());
        if (inside && KesFile::LinkLeavesFolder(source, m_projectFolder)) {
            ++m_summary.refused;
            CPackageBuilder::AppendLog(m_projectFolder,
                                       {QStringLiteral("refused (a link that leads out of the folder): %1").arg(source)});
            return;
        }
        if (!plainName(source)) {
            ++m_summary.refused;
            CPackageBuilder::AppendLog(m_projectFolder, {QStringLiteral("refused (not a name that can be listed): %1").arg(source)});
            return;
        }
        QString destination;
        // For a server the base is ".", as its entries are relative to the log-on folder, and a
        // "./" in front of the result is cut off again below. For a folder the base is an absolute
        // path.
        if (!DestinationPath::JoinBelow(m_destinationFolder.isEmpty() ? QStringLiteral(".") : m_destinationFolder, relative,
                                        destination)) {
            ++m_summary.refused;
            CPackageBuilder::AppendLog(m_projectFolder, {QStringLiteral("refused (leaves the destination): %1").arg(source)});
            return;
        }
        if (m_destinationFolder.isEmpty() && destination.startsWith(QLatin1String("./")))
            destination = destination.mid(2);
        list.append(CServerFileList::MakeEntry(flag, source, destination,
                                               CServerFileList::TimeText(QFileInfo(source).lastModified())));
    };
    for (const QString& file : m_files) {
        if (m_progress.IsCancelled())
            return false;
        const QString source = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        // A file in the project keeps its subfolder: "/work/app/img/a.gif" goes to "img/a.gif"
        // with flag 1. A file from elsewhere has no path relative to the project, so it goes to
        // the top of the destination under its bare name with flag 3.
        if (source.startsWith(root))
            add(QStringLiteral("1"), source, source.mid(root.size()));
        else
            add(QStringLiteral("3"), source, KesString(source).GetFileName());
    }
    if (m_job.allClasses) {
        const QString folder = QDir::cleanPath(m_classFolder);
        const QString top = KesString(m_classFolder).GetLastDir();
        if (m_classFolder.isEmpty() || !QFileInfo(folder).isDir()) {
            // An animation without compiled classes has had its build fail, which was reported.
            if (!m_progress.IsCancelled() && m_animationClass.isEmpty())
                Messages::boxText(StringTable::text(IDS_NO_CLASSES) + m_classFolder);
        } else {
            QStringList found;
            // Dangling links too, so that they are named as refused rather than passed over.
            QDirIterator it(folder, QDir::Files | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (it.fileInfo().isFile() || it.fileInfo().isSymLink())
                    found << file;
            }
            // The iterator promises no order; sorting gives the same list for the same files.
            found.sort();
            for (const QString& file : found) {
                if (m_progress.IsCancelled())
                    return false;
                // The class folder's own name stays in the path: with the folder "/lib/Pivra", the
                // file "/lib/Pivra/ui/B.class" goes to "Pivra/ui/B.class".
                add(QStringLiteral("2"), file, top + QLatin1Char('/') + file.mid(folder.size() + 1));
            }
        }
    }
    return !m_progress.IsCancelled();
}

// The source is the local side in both directions, so on a get it is the file that is written.
// Without a destination nothing moves and the result is false.
bool CDistributionRun::transfer(const QString& source, const QString& destination, bool get)
{
    if (!m_destination)
        return false;
    const QString remote = m_job.kind == DistributionJob::Folder ? destination : slashes(destination);
    return get ? m_destination->Get(remote, source) : m_destination->Put(source, remote);
}

bool CDistributionRun::destinationExists(const QString& line)
{
    QString destination;
    // A line that cannot be parsed counts as absent, which keeps it in the work list.
    if (!CServerFileList::ParseLine(line.trimmed(), nullptr, &destination) || !m_destination)
        return false;
    return m_destination->Exists(m_job.kind == DistributionJob::Folder ? destination : slashes(destination));
}

// Every way out of Run comes through here, also before a destination exists. Counts, the cancelled
// flag and the failure text must be set before the call, since the summary is written to the log
// at once.
void CDistributionRun::finish()
{
    if (m_destination)
        m_destination->Close();
    CPackageBuilder::AppendLog(m_projectFolder, {QStringLiteral("*** Distribution Summary ***"), m_summary.text(), QString()});
}

// True means that the run reached its end and stored the new list, even when single files failed
// or were refused; the counts in m_summary tell. After false, either the cancelled flag or the
// failure text gives the cause in the usual case.
bool CDistributionRun::Run()
{
    // While a request waits on the network, the window is served and a
    // cancel stops the request at once.
    NetworkWait::Scope wait([this] { return !m_progress.IsCancelled(); });
    // Prepare normally sets this. The log and both file lists go into this folder, so it may not
    // stay empty.
    if (m_projectFolder.isEmpty())
        m_projectFolder = QFileInfo(m_projectPath).absolutePath();
    m_progress.SetRange(m_animationClass.isEmpty() ? 2 * int(m_files.size()) + 5 + (m_job.allClasses ? 98 : 0)
                                                   : 2 * int(m_files.size()) + 1 + (m_job.allClasses ? 4 : 0));
    m_progress.StepIt();

    const CServerInfo* server = nullptr;
    if (m_job.kind == DistributionJob::FtpServer || m_job.kind == DistributionJob::WebServer) {
        server = m_servers.FindByName(m_job.serverName);
        // The name alone is not enough: an entry of the other server type would be handed to the
        // wrong Destination class.
        if (!server || server->m_kind != m_job.kind) {
            m_summary.failure = QStringLiteral("no server named \"%1\"").arg(m_job.serverName);
            Messages::boxText(QStringLiteral("The server \"%1\" is not in the server list; nothing was copied.").arg(m_job.serverName),
                              MB_OK | MB_ICONSTOP);
            finish();
            return false;
        }
        m_progress.SetTitle(server->m_name);
        if (m_job.kind == DistributionJob::WebServer) {
            m_destinationFolder.clear();
            m_destination = std::make_unique<WebDestination>(*server);
        } else {
            // The log-on changes into the server's folder (below the address's
            // own path), so the entries are named relative to it: joined with
            // the folder again, a relative folder would be doubled.
            m_destinationFolder.clear();
            m_destination = std::make_unique<FtpDestination>(*server, server->m_directory);
        }
    } else {
        m_destinationFolder = QDir::cleanPath(QFileInfo(m_job.folder).absoluteFilePath());
        const QString project = QDir::cleanPath(m_projectFolder);
        // A destination inside the project would be copied into itself and
        // listed again by the next distribution.
        if (m_job.folder.isEmpty() || m_destinationFolder == project || m_destinationFolder.startsWith(project + QLatin1Char('/'))) {
            m_summary.failure = QStringLiteral("the destination folder is inside the project folder");
            Messages::boxText(QStringLiteral("The destination folder \"%1\" lies inside the project folder %2; choose a folder outside it.")
                                  .arg(m_job.folder, project),
                              MB_OK | MB_ICONSTOP);
            finish();
            return false;
        }
        m_destination = std::make_unique<FolderDestination>();
    }

    CServerFileList copyList;
    if (!BuildCopyList(copyList)) {
        m_summary.cancelled = true;
        finish();
        return false;
    }
    const QString listPath = KesString(m_projectFolder).AppendFile(kFileList);
    QString listError;
    // The full list is written before the log-on, so a project folder that cannot be written to
    // ends the run before the destination is touched.
    if (!copyList.WriteLines(listPath, true, m_projectFolder, &listError)) {
        m_summary.failure = QStringLiteral("the file list %1 could not be written (%2)").arg(listPath, listError);
        finish();
        return false;
    }
    QString remoteList;
    DestinationPath::JoinBelow(m_destinationFolder.isEmpty() ? QStringLiteral(".") : m_destinationFolder, kFileList, remoteList);
    if (m_destinationFolder.isEmpty() && remoteList.startsWith(QLatin1String("./")))
        remoteList = remoteList.mid(2);

    // The previous list, from the destination.
    bool previous = false;
    QString previousPath;
    // Holds the path of the fetched list, a file, and stays empty when the destination is a
    // folder.
    QString temporaryFolder;
    if (server) {
        m_progress.SetStatus(StringTable::text(IDS_LOGGING_ON) + server->m_address.section(QLatin1Char('@'), -1));
        if (m_progress.IsCancelled()) {
            m_summary.cancelled = true;
            finish();
            return false;
        }
        if (!m_destination->LogOn()) {
            // A cancel also makes the log-on fail, so it is tested first and the user gets no
            // failure message for it.
            if (m_progress.IsCancelled()) {
                m_summary.cancelled = true;
                finish();
                return false;
            }
            logDetail(QStringLiteral("log-on failed"));
            // The address is shown without any user name or password in it.
            QString shown = server->m_address;
            const qsizetype at = shown.indexOf(QLatin1Char('@'));
            const qsizetype scheme = shown.indexOf(QLatin1String("://"));
            if (at >= 0)
                shown = (scheme >= 0 && scheme < at ? shown.left(scheme + 3) : QString()) + shown.mid(at + 1);
            Messages::box(IDS_LOGON_FAILED, MB_OK, shown);
            m_summary.failure = QStringLiteral("log-on failed");
            finish();
            return false;
        }
        temporaryFolder = KesFile::GetTempFileName(m_projectFolder, QStringLiteral("lst"));
        QFile::remove(temporaryFolder);
        previousPath = temporaryFolder;
        previous = transfer(previousPath, remoteList, true);
        // A list that cannot be fetched is normal for a first distribution, and everything is then
        // copied. Only a cancel or a lost server ends the run here. The cancel is tested first
        // because stoppedAnswering shows a message besides giving its answer.
        if (!previous && (m_progress.IsCancelled() || stoppedAnswering(int(copyList.size())))) {
            QFile::remove(temporaryFolder);
            m_summary.cancelled = !m_destination->Lost();
            finish();
            return false;
        }
    } else {
        // A folder's list can be read where it lies, so nothing is fetched.
        previousPath = remoteList;
        previous = QFileInfo(previousPath).isFile();
    }

    CServerFileList work;
    for (const QString& line : copyList)
        work.append(line);
    QStringList current;
    // Without a previous list, or with one above 16777216 bytes, the comparison is skipped and
    // work keeps every entry.
    if (previous && QFileInfo(previousPath).size() <= kMaxListBytes) {
        m_progress.SetTitle(StringTable::text(IDS_MERGING));
        CServerFileList old;
        old.ReadLines(previousPath);
        CServerFileList kept;
        for (const QString& line : work) {
            if (m_progress.IsCancelled()) {
                m_summary.cancelled = true;
                break;
            }
            // An entry is current only when the file is still there and the old list gives no
            // reason to copy it, so a file deleted from the destination is copied again. On a lost
            // server an absent file proves nothing, and the loop stops instead.
            const bool exists = destinationExists(line);
            if (!exists && m_destination->Lost())
                break;
            if (exists && old.ShouldCopy(line) == 0) {
                current << line;
                ++m_summary.current;
                continue;
            }
            kept.append(line);
        }
        work = CServerFileList();
        for (const QString& line : kept)
            work.append(line);
    }
    if (server && !temporaryFolder.isEmpty())
        QFile::remove(temporaryFolder);
    // The loop above may have stopped at a lost server. With 20 entries listed and 12 found
    // current by then, the message speaks of 8 files not copied.
    if (m_summary.cancelled
        || (previous && m_destination->Lost() && stoppedAnswering(int(copyList.size()) - int(current.size())))) {
        finish();
        return false;
    }
    // What an interrupted run left on the server goes before anything is copied.
    if (server) {
        QStringList folders;
        for (int i = 0; i < int(work.size()); ++i) {
            QString destination;
            if (work.ParseEntry(i, nullptr, &destination)) {
                const QString remote = slashes(destination);
                const qsizetype slash = remote.lastIndexOf(QLatin1Char('/'));
                // Follows the rule of FtpDestination::folderOf, so that the names match those the
                // listings are cached under. Each folder that is to receive files is gathered
                // once.
                const QString folder = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : remote.left(slash);
                if (!folders.contains(folder))
                    folders << folder;
            }
        }
        m_destination->RemoveLeftovers(folders);
        if (m_progress.IsCancelled()) {
            m_summary.cancelled = true;
            finish();
            return false;
        }
        if (m_destination->Lost() && stoppedAnswering(int(work.size()))) {
            finish();
            return false;
        }
    }

    m_progress.SetTitle(StringTable::text(IDS_COPYING));
    // Files found current are on the destination as well. Left out of the new list, they would be
    // unknown to the next run.
    QStringList stored = current;
    int answer = 0;
    const int n = int(work.size());
    for (int i = 0; i < n; ++i) {
        QString source, destination;
        if (!work.ParseEntry(i, &source, &destination)) {
            ++m_summary.failed;
            continue;
        }
        m_progress.SetStatus(QStringLiteral("%1 of %2, %3").arg(i + 1).arg(n).arg(KesString(source).GetFileName()));
        m_progress.StepIt();
        if (m_progress.IsCancelled()) {
            m_summary.cancelled = true;
            finish();
            return false;
        }
        const bool copied = transfer(source, destination, false);
        // A cancel while the file went up ends the run, this file included.
        if (m_progress.IsCancelled()) {
            // A file that had arrived still counts as copied, but the run ends without storing a
            // new list on the destination.
            if (copied)
                ++m_summary.copied;
            m_summary.cancelled = true;
            finish();
            return false;
        }
        if (copied) {
            ++m_summary.copied;
            // The entry carries the file time read when the list was built, so a change made to
            // the source during the run can be noticed by the next one.
            stored << work.at(i);
            continue;
        }
        ++m_summary.failed;
        // The log gets the reason and the network library's own words; the question to the user
        // shows the reason alone.
        const QString reason = m_destination->FailureReason();
        const QString detail = m_destination->FailureDetail();
        QString why = reason;
        if (!detail.isEmpty())
            why += (why.isEmpty() ? QString() : QStringLiteral("; ")) + detail;
        CPackageBuilder::AppendLog(m_projectFolder, {QStringLiteral("not copied: %1").arg(source)
                                                     + (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why))});
        // A server that stopped answering is not asked again, file after file.
        if (stoppedAnswering(n - i)) {
            finish();
            return false;
        }
        // After one YesToAll, later failures are counted and logged without a question. An answer
        // other than the two kinds of yes ends the run.
        if (answer == YesToAll::YesToAll)
            continue;
        answer = YesToAllPrompt::current()->ask(StringTable::text(IDS_COPY_FAILED_CAPTION),
                                                source + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason)
                                                    + StringTable::text(IDS_CONTINUE));
        if (answer != YesToAll::Yes && answer != YesToAll::YesToAll) {
            m_summary.failure = QStringLiteral("stopped after %1 could not be copied").arg(source);
            finish();
            return false;
        }
    }

    // The new list names only what is on the destination now, so a file that
    // failed is copied again next time.
    CServerFileList finalList;
    for (const QString& line : stored)
        finalList.append(line);
    if (m_progress.IsCancelled()) {
        m_summary.cancelled = true;
        finish();
        return false;
    }
    // Overwrites the full list written before the log-on, so the project folder ends up with the
    // same list that goes to the destination.
    if (!finalList.WriteLines(listPath, true, m_projectFolder, &listError)) {
        m_summary.failure = QStringLiteral("the file list %1 could not be written (%2)").arg(listPath, listError);
        finish();
        return false;
    }
    // The list goes last: a run that ends earlier leaves the destination with its former list and
    // not with one naming files that never arrived.
    if (!transfer(listPath, remoteList, false)) {
        if (m_progress.IsCancelled())
            m_summary.cancelled = true;
        else
            logDetail(QStringLiteral("the file list was not stored"));
        m_summary.failure = QStringLiteral("the file list could not be stored on the destination");
        finish();
        return false;
    }
    m_summary.completed = true;
    finish();
    return true;
}

// More than a question: when the server is lost, this writes to the log, sets the failure text,
// marks it as shown and tells the user. It belongs only where a true answer ends the run, or the
// message would appear again. A folder destination gives false.
bool CDistributionRun::stoppedAnswering(int notCopied)
{
    if (!m_destination || !m_destination->Lost() || m_job.kind == DistributionJob::Folder)
        return false;
    logDetail(QStringLiteral("the server stopped answering"));
    const QString text = notCopied == 1 ? StringTable::text(IDS_SERVER_STOPPED_ONE).arg(m_job.serverName)
                                        : StringTable::text(IDS_SERVER_STOPPED).arg(m_job.serverName).arg(notCopied);
    m_summary.failure = text;
    m_summary.reasonShown = true;
    Messages::boxText(text, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void CDistributionRun::logDetail(const QString& what)
{
    if (!m_destination)
        return;
    const QString detail = m_destination->FailureDetail();
    const QString reason = m_destination->FailureReason();
    QStringList parts;
    // Empty parts are left out, so the line reads "log-on failed: reason; detail", or just "log-on
    // failed" when the destination gives neither.
    for (const QString& part : {reason, detail})
        if (!part.isEmpty())
            parts << part;
    CPackageBuilder::AppendLog(m_projectFolder, {what + (parts.isEmpty() ? QString() : QStringLiteral(": ") + parts.join(QStringLiteral("; ")))});
}

// --- the page ---

int CDistributionRun::SkipCommentBlock(const QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size() || !lines[index].startsWith(QLatin1String("<!--")))
        return index;
    for (int j = index + 1; j < lines.size(); ++j)
        if (lines[j].startsWith(QLatin1String("-->")))
            return j + 1;
    return int(lines.size());
}

void CDistributionRun::RewriteHtmlPage(const QString& pagePath, bool classLibrary, bool zip, const QString& zipPath,
                                       bool cabinet, const QString& cabinetPath, bool touchClassLibrary,
                                       const QString& folder)
{
    // Copies the page line by line into out and changes three places: the comment block below the
    // marker, the class library's object block, and the first applet tag with its cabbase line.
    // Nothing is written before the end, so an early return leaves the file untouched.
    QFile in(pagePath);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray original = in.readAll();
    QString text = QString::fromUtf8(original);
    in.close();
    // Working with LF alone lets the comparisons with the constants hold for either kind of line
    // end. CR LF is put back when the bytes are made.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        lines << (end < 0 ? text.mid(at) : text.mid(at, end - at + 1));
        at = end < 0 ? text.size() : end + 1;
    }
    const int count = int(lines.size());
    QStringList out;
    int i = 0;
    while (i < count && !lines[i].contains(QLatin1String("Pivra Begin")))
        out << lines[i++];
    // Covers a missing marker and also a marker in the last line, which has nothing after it to
    // change.
    if (i >= count - 1)
        return;
    out << lines[i++];
    // The comment block directly below the marker does not go into the new page: i moves past it
    // and nothing is added to out.
    i = SkipCommentBlock(lines, i);
    // Stops at the object block only when that block may be changed; otherwise it is copied like
    // other lines on the way to the applet.
    while (i < count && !lines[i].contains(QLatin1String("<applet ")) && (lines[i] != kObjectFirst || !touchClassLibrary))
        out << lines[i++];
    if (i >= count)
        return; // no applet line: the page is left as it is
    if (!touchClassLibrary) {
        // The animation's page keeps whatever class-library block it has.
    } else if (lines[i] == kObjectFirst) {
        int end = i;
        while (end < count && lines[end] != kObjectEnd)
            ++end;
        // Without its end line the extent of the block is unknown, so the page stays as it was.
        if (end >= count)
            return;
        if (classLibrary)
            for (int k = i; k <= end; ++k)
                out << lines[k];
        // Moves past the old block in both cases: a wanted block was copied just above, an
        // unwanted one is dropped.
        i = end + 1;
    } else if (classLibrary) {
        out << kObjectFirst << kObjectClassId << kObjectCodebase << kObjectEnd;
    }
    while (i < count && !lines[i].contains(QLatin1String("<applet ")))
        out << lines[i++];
    if (i >= count)
        return;
    QString applet = lines[i++];
    const qsizetype tag = applet.indexOf(QLatin1String("<applet "));
    // The 8 is the length of "<applet ". With the zip "app.zip", "<applet code=A>" becomes
    // "<applet archive="app.zip" code=A>". Without a zip, what stands between the tag name and the
    // first "code" is cut, which gives the first form back. A line that already names an archive
    // keeps it when a zip is wanted.
    if (zip && !applet.contains(QLatin1String("archive="))) {
        applet = applet.left(tag) + QStringLiteral("<applet archive=\"%1\" ").arg(KesString(zipPath).GetFileName())
                 + applet.mid(tag + 8);
    } else if (!zip && applet.contains(QLatin1String("archive="))) {
        const qsizetype code = applet.indexOf(QLatin1String("code"), tag);
        if (code >= 0)
            applet = applet.left(tag) + QStringLiteral("<applet ") + applet.mid(code);
    }
    out << applet;
    const QString cabLine = paramLine(QStringLiteral("cabbase"), KesString(cabinetPath).GetFileName());
    QStringList rest = lines.mid(i);
    // The whole line must match, the cabinet's name included. A missing line goes directly below
    // the applet tag and one that is there stays in its place, so repeated distributions do not
    // pile up copies of it.
    const qsizetype found = rest.indexOf(cabLine);
    if (cabinet && found < 0)
        out << cabLine;
    else if (!cabinet && found >= 0)
        rest.removeAt(found);
    out << rest;
    QByteArray bytes;
    for (const QString& line : out)
        bytes += QString(line).replace(QLatin1String("\n"), QLatin1String("\r\n")).toUtf8();
    // An unchanged page keeps its file time, so the next distribution finds
    // it current instead of asking to replace it.
    if (bytes == original)
        return;
    QString why;
    if (!KesFile::WriteFileSafely(pagePath, bytes, &why, folder.isEmpty() ? QFileInfo(pagePath).absolutePath() : folder))
        Messages::boxText(QStringLiteral("The page %1 could not be rewritten; it was left as it was.\n\n%2").arg(pagePath, why),
                          MB_OK | MB_ICONEXCLAMATION);
}
