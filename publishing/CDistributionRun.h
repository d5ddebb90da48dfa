#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CDistributionProfile;
class CServerFileList;
class CServerList;

// What one distribution copies and where: a folder, an FTP server or a web
// server, with the packages and class files chosen for it.
struct DistributionJob {
    enum Kind : int { FtpServer = 0, Folder = 1, WebServer = 2 };
    int kind = Folder;
    QString serverName; // FTP and web servers: the server record's name
    QString folder;     // a folder destination
    bool signedLibraryCabinet = false;
    bool zip = false;
    bool cabinet = false;
    bool allClasses = false;
    QStringList files; // the content files

    // A saved procedure; its own file list unless it takes the default one.
    static DistributionJob FromProfile(const CDistributionProfile& profile, const QStringList& defaultFiles);
};

// Where a run shows how it goes, and how the user stops it. The status
// dialog implements it; a test can too. IsCancelled is asked between steps
// and, through NetworkWait, every few hundredths of a second while a
// transfer waits; it lets the window process its events.
class DistributionProgress
{
public:
    virtual ~DistributionProgress() = default;
    virtual void SetTitle(const QString& title) { Q_UNUSED(title) }
    virtual void SetStatus(const QString& text) { Q_UNUSED(text) }
    virtual void SetRange(int steps) { Q_UNUSED(steps) }
    virtual void StepIt() {}
    virtual bool IsCancelled() { return false; }
};

// How a run ended, also written to "Distrib.log".
struct DistributionSummary {
    int copied = 0;
    int current = 0;  // already on the destination, unchanged
    int failed = 0;
    int refused = 0;  // names that cannot be copied (a "|" or a control character, a link out of the folder)
    bool completed = false; // every entry handled and the list stored
    bool cancelled = false;
    QString failure;  // why the run ended early
    bool reasonShown = false; // the run has shown the user why it ended
    bool succeeded() const { return completed && failed == 0 && refused == 0; }
    QString text() const;
};

// The distribution engine without widgets: prepares the packages and the
// HTML page, builds the copy list, merges it with the destination's previous
// list, copies what changed and stores the new list. Messages go through the
// message service, the copy-failure question through YesToAllPrompt.
class CDistributionRun
{
public:
    CDistributionRun(const DistributionJob& job, const QString& projectPath, const CServerList& servers,
                     DistributionProgress& progress);
    ~CDistributionRun();
    CDistributionRun(const CDistributionRun&) = delete;
    CDistributionRun& operator=(const CDistributionRun&) = delete;

    // The run publishes one animation instead of a project: its page and
    // packages are named after `className`, its directive file is the
    // installation's "pivraani.ddt" copied afresh, both packages are always
    // built again, there is no class-library cabinet and the page's
    // class-library block is left as it is; all classes means the
    // animation's "PivraAnimator" folder.
    void SetAnimation(const QString& className);

    // Checks the outputs, builds missing packages, rewrites the page.
    void Prepare();
    // Copies; true when every entry was handled and the new list was stored.
    bool Run();
    const DistributionSummary& Summary() const { return m_summary; }

    // The copy list of the files: "1" inside the project folder (keeping
    // their folders below it), "3" outside (into the top folder), "2" the
    // class library's files below "Pivra".
    bool BuildCopyList(CServerFileList& list);

    // Rewrites the page's applet block for the chosen packages; a page that
    // is a link leading out of `folder` (the page's own when empty) is left.
    static void RewriteHtmlPage(const QString& pagePath, bool classLibrary, bool zip, const QString& zipPath, bool cabinet,
                                const QString& cabinetPath, bool touchClassLibrary = true, const QString& folder = QString());
    // Past a comment block that starts at `index`; `index` itself otherwise.
    static int SkipCommentBlock(const QStringList& lines, int index);

    class Destination;

private:
    bool transfer(const QString& source, const QString& destination, bool get);
    bool destinationExists(const QString& line);
    // When the destination has stopped answering: says so once, naming how
    // many files were not copied, and true (the run then ends).
    bool stoppedAnswering(int notCopied);
    // Puts the destination's reason and its library detail into the log.
    void logDetail(const QString& what);
    void finish();

    DistributionJob m_job;
    const CServerList& m_servers;
    DistributionProgress& m_progress;
    DistributionSummary m_summary;
    std::unique_ptr<Destination> m_destination;
    QString m_projectPath;
    QString m_projectFolder;
    QString m_htmlPath;
    QString m_directivePath;
    QString m_zipPath;
    QString m_cabinetPath;
    QString m_classFolder;  // the class library's "Pivra" folder
    QString m_distribFolder;
    QString m_destinationFolder;
    QStringList m_files;
    QString m_animationClass; // empty for a project
};
