#include "platform/MessageService.h"
#include "platform/net/tests/LoopbackFtpServer.h"
#include "platform/net/tests/LoopbackWebDavServer.h"
#include "publishing/CDdfGenerator.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/CDistributionRun.h"
#include "publishing/CPackageBuilder.h"
#include "publishing/FtpLoginPrompt.h"
#include "publishing/YesToAll.h"
#include "publishing/tests/ServerRecords.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TestEnv::filesBelow;

using TestEnv::writeFile;
using TestEnv::readFile;



// The file's bytes once a server has finished with it: a server may answer
// a transfer before it has closed the file it wrote.
QByteArray settled(const QString& path, const QByteArray& expected)
{
    QByteArray now = readFile(path);
    for (int i = 0; i < 40 && now != expected; ++i) {
        QThread::msleep(50);
        now = readFile(path);
    }
    return now;
}


class ScriptedPrompt : public YesToAllPrompt
{
public:
    ScriptedPrompt() { install(this); }
    ~ScriptedPrompt() override { install(nullptr); }
    int ask(const QString&, const QString& message) override
    {
        asked << message;
        return answers.isEmpty() ? YesToAll::No : answers.takeFirst();
    }
    QStringList asked;
    QList<int> answers;
};

// Counts steps; runs an action at a given step (to stop a server or cancel).
class Steps : public DistributionProgress
{
public:
    void StepIt() override
    {
        if (++steps == at && action)
            action();
    }
    bool IsCancelled() override { return cancelAt > 0 && steps >= cancelAt; }
    int steps = 0;
    int at = -1;
    int cancelAt = 0;
    std::function<void()> action;
};

enum class Kind { Folder, Ftp, Web };
enum class Case { First, Unchanged, OneChanged, OneRefused, ServerStopped, Cancel, DiskFull };

// A loopback server of the kind below `serverRoot`, named in `servers` and
// in the job, its folder the destination; skips when the machine has none.
void startServer(Kind kind, const QString& serverRoot, LoopbackFtpServer& ftp, LoopbackWebDavServer& dav,
                 CServerList& servers, DistributionJob& job, QString& destination)
{
    if (kind == Kind::Ftp) {
        const QString why = LoopbackFtpServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(ftp.start(serverRoot, "anna", "pw"));
        AddFtpServer(servers, "Site", ftp.port(), "anna", "pw", "/site");
        job.kind = DistributionJob::FtpServer;
        job.serverName = "Site";
        destination = serverRoot + "/site";
    } else {
        const QString why = LoopbackWebDavServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        QDir().mkpath(serverRoot + "/web");
        ASSERT_TRUE(dav.start(serverRoot));
        AddWebServer(servers, "Web", dav.address(), "web");
        job.kind = DistributionJob::WebServer;
        job.serverName = "Web";
        destination = serverRoot + "/web";
    }
}

struct RunCase {
    Kind kind;
    Case what;
};

std::string caseName(const ::testing::TestParamInfo<RunCase>& info)
{
    const char* kinds[] = {"Folder", "Ftp", "Web"};
    const char* cases[] = {"First", "Unchanged", "OneChanged", "OneRefused", "ServerStopped", "Cancel", "DiskFull"};
    return std::string(kinds[int(info.param.kind)]) + cases[int(info.param.what)];
}

class Distribution : public ::testing::TestWithParam<RunCase>
{
protected:
    void SetUp() override
    {
        base = TestEnv::scratchDir() + "/" + QString::fromStdString(caseName({GetParam(), 0}));
        project = base + "/Tour/Tour.plv";
        writeFile(project, "project");
        writeFile(base + "/Tour/Tour.html",
                  "<title>Morvane's Pivra</title>\r\n<!-- Pivra Begin -->\r\n"
                  "<applet  code=\"Pivra.player.PivraPlayer.class\" width=400 height=300>\r\n"
                  "<param name=\"filename\" value=\"Tour.VQS\">\r\n</applet>\r\n<!-- Pivra End -->\r\n");
        writeFile(base + "/Tour/Tour.VQS", "data");
        writeFile(base + "/Tour/graphics/sun.gif", "sun");
        writeFile(base + "/elsewhere/clip.au", "clip");
        CDdfGenerator gen;
        gen.SetMacro("OBJ_TIMER");
        QString distrib;
        ASSERT_TRUE(CPackageBuilder::GetDistribDir(distrib));
        writeFile(base + "/Tour/Tour.DDF", gen.EmitDdf(readFile(distrib + "pivracab.ddt")));

        job.kind = GetParam().kind == Kind::Folder ? DistributionJob::Folder
                   : GetParam().kind == Kind::Ftp  ? DistributionJob::FtpServer
                                                   : DistributionJob::WebServer;
        job.zip = job.cabinet = true;
        job.files = {base + "/Tour/Tour.html", base + "/Tour/Tour.VQS", base + "/Tour/graphics/sun.gif",
                     base + "/elsewhere/clip.au"};
        serverRoot = base + "/server";
        QDir().mkpath(serverRoot);
        if (GetParam().kind == Kind::Folder) {
            job.folder = destination = base + "/site";
            if (GetParam().what == Case::DiskFull) {
                disk = std::make_unique<TestEnv::SmallDisk>(destination, 4 << 20);
                if (!disk->mounted())
                    GTEST_SKIP() << disk->why().toStdString();
            }
        } else {
            startServer(GetParam().kind, serverRoot, ftp, dav, servers, job, destination);
        }
    }

    DistributionSummary run(Steps& steps)
    {
        CDistributionRun r(job, project, servers, steps);
        r.Prepare();
        r.Run();
        return r.Summary();
    }
    DistributionSummary run()
    {
        Steps steps;
        return run(steps);
    }

    QString base, project, destination, serverRoot;
    DistributionJob job;
    CServerList servers;
    LoopbackFtpServer ftp;
    LoopbackWebDavServer dav;
    RecordingMessageService messages;
    ScriptedPrompt prompt;
    std::unique_ptr<TestEnv::SmallDisk> disk;
};

const QStringList kExpected = {"Filelist.lst", "Tour.CAB", "Tour.VQS", "Tour.html", "Tour.zip", "clip.au", "graphics/sun.gif"};

} // namespace

TEST_P(Distribution, CopiesWhatChangedAndKeepsTheOldListOnFailure)
{
    const DistributionSummary first = run();
    ASSERT_TRUE(first.succeeded()) << first.text().toStdString() << " " << messages.texts().join('|').toStdString();
    EXPECT_EQ(first.copied, 6);
    EXPECT_EQ(filesBelow(destination), kExpected);
    EXPECT_EQ(readFile(destination + "/graphics/sun.gif"), "sun");
    // The page was rewritten for the packages before it was copied.
    const QByteArray page = readFile(destination + "/Tour.html");
    EXPECT_TRUE(page.contains("<applet archive=\"Tour.zip\"  code=")) << page.constData();
    EXPECT_TRUE(page.contains("<param name=\"cabbase\" value=\"Tour.CAB\">\r\n"));
    const QByteArray firstList = readFile(destination + "/Filelist.lst");
    EXPECT_EQ(firstList.count('\n'), 6);
    if (GetParam().what == Case::First)
        return;

    if (GetParam().what == Case::Unchanged) {
        const DistributionSummary again = run();
        EXPECT_TRUE(again.succeeded()) << again.text().toStdString();
        EXPECT_EQ(again.copied, 0);
        EXPECT_EQ(again.current, 6);
        EXPECT_EQ(readFile(destination + "/Filelist.lst"), firstList);
        return;
    }

    // A later change to one file, which the user agrees to copy again.
    prompt.answers = {YesToAll::Yes};
    writeFile(base + "/Tour/graphics/sun.gif", "new sun");
    {
        QFile changed(base + "/Tour/graphics/sun.gif");
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        changed.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime);
    }
    switch (GetParam().what) {
    case Case::OneChanged: {
        const DistributionSummary again = run();
        EXPECT_TRUE(again.succeeded()) << again.text().toStdString();
        EXPECT_EQ(again.copied, 1);
        EXPECT_EQ(settled(destination + "/graphics/sun.gif", "new sun"), "new sun");
        EXPECT_NE(readFile(destination + "/Filelist.lst"), firstList);
        break;
    }
    case Case::OneRefused: {
        // The destination cannot take the file (a file stands where its
        // folder would be); the user goes on with the others.
        QDir(destination + "/graphics").removeRecursively();
        writeFile(destination + "/graphics", "in the way");
        prompt.answers = {YesToAll::Yes};
        const DistributionSummary again = run();
        EXPECT_FALSE(again.succeeded());
        EXPECT_TRUE(again.completed);
        EXPECT_EQ(again.failed, 1);
        ASSERT_EQ(prompt.asked.size(), 1) << prompt.asked.join("|").toStdString() << " " << messages.texts().join("|").toStdString();
        // The reason comes with the question: a web server's own answer to
        // the upload, the system's for a folder (an FTP server's is shown
        // when it answers).
        const QString reason = GetParam().kind == Kind::Web      ? "\nThe server did not store graphics/sun.gif (409 Conflict)."
                               : GetParam().kind == Kind::Folder ? "\nThe folder " + destination + "/graphics could not be created: File exists"
                                                                 : "";
        EXPECT_TRUE(prompt.asked[0].startsWith(base + "/Tour/graphics/sun.gif" + reason + "\n\nWould you like to ignore"))
            << prompt.asked[0].toStdString();
        // The file is left out of the list, so the next run tries it again.
        const QByteArray list = readFile(destination + "/Filelist.lst");
        EXPECT_FALSE(list.contains("sun.gif")) << list.constData();
        EXPECT_TRUE(list.contains("Tour.VQS"));
        EXPECT_TRUE(readFile(base + "/Tour/Distrib.log").contains("1 failed")) << readFile(base + "/Tour/Distrib.log").constData();
        break;
    }
    case Case::ServerStopped: {
        if (GetParam().kind == Kind::Folder)
            GTEST_SKIP() << "a folder has no server to stop";
        Steps steps;
        steps.at = 2; // as the first file starts
        steps.action = [this] { GetParam().kind == Kind::Ftp ? ftp.kill() : dav.kill(); };
        messages.shown.clear();
        const DistributionSummary again = run(steps);
        EXPECT_FALSE(again.succeeded());
        EXPECT_FALSE(again.completed);
        EXPECT_TRUE(again.text().contains("not completed")) << again.text().toStdString();
        // Said once, in the user's words; the library's own are in the log.
        const QString server = GetParam().kind == Kind::Ftp ? "Site" : "Web";
        EXPECT_EQ(messages.texts(), QStringList{"The server " + server + " stopped answering; 1 file was not copied."});
        const QByteArray log = readFile(base + "/Tour/Distrib.log");
        EXPECT_TRUE(log.contains("the server stopped answering")) << log.constData();
        EXPECT_TRUE(log.contains("libcurl")) << log.constData();
        EXPECT_EQ(readFile(destination + "/Filelist.lst"), firstList);
        EXPECT_EQ(readFile(destination + "/graphics/sun.gif"), "sun");
        EXPECT_EQ(filesBelow(destination), kExpected) << "no temporary upload is left";
        break;
    }
    case Case::DiskFull: {
        // The destination has no room left: the changed file cannot be
        // copied, and neither can the new list.
        ASSERT_TRUE(disk->fill());
        prompt.answers = {YesToAll::Yes, YesToAll::Yes}; // replace it; then go on after the failure
        const DistributionSummary again = run();
        EXPECT_FALSE(again.succeeded());
        EXPECT_FALSE(again.completed);
        EXPECT_EQ(again.copied, 0);
        EXPECT_EQ(again.failed, 1) << again.text().toStdString();
        EXPECT_TRUE(again.text().contains("1 failed")) << again.text().toStdString();
        ASSERT_EQ(prompt.asked.size(), 2) << prompt.asked.join("|").toStdString();
        // The system's reason, in the question and in the log.
        EXPECT_TRUE(prompt.asked[1].startsWith(base + "/Tour/graphics/sun.gif\n")) << prompt.asked[1].toStdString();
        EXPECT_TRUE(prompt.asked[1].contains("No space left on device\n\nWould you like to ignore")) << prompt.asked[1].toStdString();
        EXPECT_TRUE(readFile(base + "/Tour/Distrib.log").contains("No space left on device"));
        EXPECT_EQ(readFile(destination + "/graphics/sun.gif"), "sun") << "the good copy stays";
        EXPECT_EQ(readFile(destination + "/Filelist.lst"), firstList);
        disk->release();
        EXPECT_EQ(filesBelow(destination), kExpected) << "no temporary file is left";
        EXPECT_TRUE(readFile(base + "/Tour/Distrib.log").contains("1 failed"));
        break;
    }
    case Case::Cancel: {
        Steps steps;
        steps.cancelAt = 2;
        const DistributionSummary again = run(steps);
        EXPECT_TRUE(again.cancelled);
        EXPECT_FALSE(again.succeeded());
        EXPECT_EQ(readFile(destination + "/Filelist.lst"), firstList);
        EXPECT_EQ(readFile(destination + "/graphics/sun.gif"), "sun");
        EXPECT_EQ(filesBelow(destination), kExpected);
        break;
    }
    default:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Distribution,
                         ::testing::Values(RunCase{Kind::Folder, Case::First}, RunCase{Kind::Folder, Case::Unchanged},
                                           RunCase{Kind::Folder, Case::OneChanged}, RunCase{Kind::Folder, Case::OneRefused},
                                           RunCase{Kind::Folder, Case::Cancel}, RunCase{Kind::Folder, Case::DiskFull}, RunCase{Kind::Ftp, Case::First},
                                           RunCase{Kind::Ftp, Case::Unchanged}, RunCase{Kind::Ftp, Case::OneChanged},
                                           RunCase{Kind::Ftp, Case::OneRefused}, RunCase{Kind::Ftp, Case::ServerStopped},
                                           RunCase{Kind::Ftp, Case::Cancel}, RunCase{Kind::Web, Case::First},
                                           RunCase{Kind::Web, Case::Unchanged}, RunCase{Kind::Web, Case::OneChanged},
                                           RunCase{Kind::Web, Case::OneRefused}, RunCase{Kind::Web, Case::ServerStopped},
                                           RunCase{Kind::Web, Case::Cancel}),
                         caseName);

TEST(DistributionRules, ADestinationInsideTheProjectAndUnlistableNamesAreRefused)
{
    RecordingMessageService messages;
    const QString base = TestEnv::scratchDir() + "/rules";
    writeFile(base + "/Tour/Tour.plv", "p");
    DistributionJob job;
    job.folder = base + "/Tour/site";
    CServerList servers;
    Steps steps;
    CDistributionRun inside(job, base + "/Tour/Tour.plv", servers, steps);
    EXPECT_FALSE(inside.Run());
    EXPECT_FALSE(QDir(base + "/Tour/site").exists());
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().last().contains("inside the project folder"));

    writeFile(base + "/Tour/a|b.txt", "x");
    writeFile(base + "/Tour/ok.txt", "x");
    job.folder = base + "/out";
    job.files = {base + "/Tour/a|b.txt", base + "/Tour/ok.txt"};
    CDistributionRun named(job, base + "/Tour/Tour.plv", servers, steps);
    EXPECT_TRUE(named.Run());
    EXPECT_EQ(named.Summary().refused, 1);
    EXPECT_FALSE(named.Summary().succeeded());
    EXPECT_EQ(filesBelow(base + "/out"), (QStringList{"Filelist.lst", "ok.txt"}));

    job.kind = DistributionJob::FtpServer;
    job.serverName = "Gone";
    CDistributionRun gone(job, base + "/Tour/Tour.plv", servers, steps);
    EXPECT_FALSE(gone.Run());
    EXPECT_TRUE(messages.texts().last().contains("\"Gone\""));
}

// A cabinet maker that ran out of room leaves an empty cabinet: it counts as
// missing, and a page that cannot be rewritten stays as it was.
TEST(DistributionRules, OnAFullProjectDiskAnEmptyCabinetIsMissingAndThePageStaysWhole)
{
    RecordingMessageService messages;
    ScriptedPrompt prompt;
    const QString base = TestEnv::scratchDir() + "/full-project";
    TestEnv::SmallDisk disk(base + "/Tour", 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    const QByteArray page = "<!-- Pivra Begin -->\r\n<applet  code=\"Pivra.player.PivraPlayer.class\" width=40 height=30>\r\n"
                            "<param name=\"filename\" value=\"Tour.VQS\">\r\n</applet>\r\n<!-- Pivra End -->\r\n";
    writeFile(base + "/Tour/Tour.plv", "project");
    writeFile(base + "/Tour/Tour.html", page);
    writeFile(base + "/Tour/Tour.VQS", "data");
    writeFile(base + "/Tour/Tour.zip", "PK an earlier, complete package");
    writeFile(base + "/Tour/Tour.CAB", "");
    CDdfGenerator gen;
    QString distrib;
    ASSERT_TRUE(CPackageBuilder::GetDistribDir(distrib));
    writeFile(base + "/Tour/Tour.DDF", gen.EmitDdf(readFile(distrib + "pivracab.ddt")));
    ASSERT_TRUE(disk.fill());

    DistributionJob job;
    job.folder = base + "/site";
    job.zip = job.cabinet = true;
    job.files = {base + "/Tour/Tour.html", base + "/Tour/Tour.VQS"};
    CServerList servers;
    Steps steps;
    CDistributionRun run(job, base + "/Tour/Tour.plv", servers, steps);
    run.Prepare();
    const QString shown = messages.texts().join(" | ");
    EXPECT_TRUE(shown.contains("Could not create CAB file.") || shown.contains("CAB  file is missing.")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(base + "/Tour/Tour.html could not be rewritten")) << shown.toStdString();
    EXPECT_EQ(readFile(base + "/Tour/Tour.html"), page);
    disk.release();
    EXPECT_TRUE(run.Run()) << run.Summary().text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(base + "/site/Tour.CAB"));
    EXPECT_EQ(readFile(base + "/site/Tour.zip"), "PK an earlier, complete package");
}

TEST(DistributionRules, ALogOnFailureShowsTheAddressWithoutItsPassword)
{
    const QString why = LoopbackFtpServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    RecordingMessageService messages;
    messages.fallbackAnswer = IDNO;
    const QString base = TestEnv::scratchDir() + "/logon";
    writeFile(base + "/Tour/Tour.plv", "p");
    LoopbackFtpServer ftp;
    ASSERT_TRUE(ftp.start(base, "anna", "right"));
    CServerList servers;
    auto* s = new CServerInfo;
    s->m_name = "Site";
    s->m_kind = 0;
    s->m_address = QStringLiteral("ftp://anna:hunter2@127.0.0.1:%1").arg(ftp.port());
    s->m_userName = "anna";
    s->SetPassword("wrong");
    servers.AddTail(s);
    DistributionJob job;
    job.kind = DistributionJob::FtpServer;
    job.serverName = "Site";
    Steps steps;
    CDistributionRun r(job, base + "/Tour/Tour.plv", servers, steps);
    EXPECT_FALSE(r.Run());
    const QString all = messages.texts().join('|');
    EXPECT_TRUE(all.contains(QStringLiteral("Error logging onto server\nftp://127.0.0.1:%1").arg(ftp.port()))) << all.toStdString();
    EXPECT_FALSE(all.contains("hunter2")) << all.toStdString();
    EXPECT_FALSE(all.contains("wrong"));
}

// The server's folder is reached once: below the log-on folder when it is
// relative, below the address's own path when there is one.
TEST(DistributionRules, FtpFilesLandInTheServersFolderOnce)
{
    const QString why = LoopbackFtpServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const struct {
        const char* addressPath;
        const char* directory;
        const char* landsIn;
    } cases[] = {{"", "site/pub dir", "site/pub dir"}, {"/pub", "web", "pub/web"}, {"", "/top", "top"}, {"/pub", "", "pub"},
                 {"", "", ""}};
    const QString base = TestEnv::scratchDir() + "/ftp-folders";
    writeFile(base + "/Tour/Tour.plv", "p");
    writeFile(base + "/Tour/Tour.html", "page");
    writeFile(base + "/Tour/graphics/sun.gif", "sun");
    for (const auto& c : cases) {
        const QString root = base + "/server-" + QString::number(&c - cases);
        QDir().mkpath(root);
        LoopbackFtpServer ftp;
        ASSERT_TRUE(ftp.start(root, "anna", "pw"));
        RecordingMessageService messages;
        messages.fallbackAnswer = IDYES; // create the missing folder
        CServerList servers;
        CServerInfo* s = AddFtpServer(servers, "Site", ftp.port(), "anna", "pw", c.directory);
        s->m_address += QString::fromLatin1(c.addressPath);
        DistributionJob job;
        job.kind = DistributionJob::FtpServer;
        job.serverName = "Site";
        job.files = {base + "/Tour/Tour.html", base + "/Tour/graphics/sun.gif"};
        Steps steps;
        CDistributionRun r(job, base + "/Tour/Tour.plv", servers, steps);
        EXPECT_TRUE(r.Run()) << c.directory << ": " << r.Summary().text().toStdString() << " "
                             << messages.texts().join('|').toStdString();
        const QString folder = QString::fromLatin1(c.landsIn);
        const QString prefix = folder.isEmpty() ? QString() : folder + "/";
        EXPECT_EQ(filesBelow(root), (QStringList{prefix + "Filelist.lst", prefix + "Tour.html", prefix + "graphics/sun.gif"}))
            << c.addressPath << " + " << c.directory;
        EXPECT_EQ(readFile(root + "/" + prefix + "graphics/sun.gif"), "sun");
    }
}

// A server folder that climbs with ".." is refused once, at the log-on,
// naming the folder; nothing reaches the server.
TEST(DistributionRules, AClimbingFtpFolderIsRefusedOnceAtTheLogOn)
{
    const QString why = LoopbackFtpServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString base = TestEnv::scratchDir() + "/ftp-climb";
    writeFile(base + "/Tour/Tour.plv", "p");
    writeFile(base + "/Tour/Tour.html", "page");
    writeFile(base + "/Tour/Tour.VQS", "data");
    const QString root = base + "/server";
    QDir().mkpath(root + "/x");
    LoopbackFtpServer ftp;
    ASSERT_TRUE(ftp.start(root, "anna", "pw"));
    RecordingMessageService messages;
    messages.fallbackAnswer = IDYES;
    ScriptedPrompt prompt;
    CServerList servers;
    AddFtpServer(servers, "Site", ftp.port(), "anna", "pw", "/../../x");
    DistributionJob job;
    job.kind = DistributionJob::FtpServer;
    job.serverName = "Site";
    job.files = {base + "/Tour/Tour.html", base + "/Tour/Tour.VQS"};
    Steps steps;
    CDistributionRun r(job, base + "/Tour/Tour.plv", servers, steps);
    EXPECT_FALSE(r.Run());
    const QStringList shown = messages.texts();
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_EQ(shown[0], "The server folder \"/../../x\" climbs out of the server's folders with \"..\"; choose a folder "
                        "without \"..\".");
    EXPECT_TRUE(shown[1].startsWith("Error logging onto server"));
    EXPECT_TRUE(prompt.asked.isEmpty());
    EXPECT_TRUE(filesBelow(root).isEmpty());
}

// Answers the log-on prompt from a list: a user name and password each, or
// a cancel once the list is used up.
class ScriptedLogOn : public FtpLoginPrompt
{
public:
    ScriptedLogOn() { install(this); }
    ~ScriptedLogOn() override { install(nullptr); }
    bool ask(QString& user, QString& password) override
    {
        asked << user;
        if (answers.isEmpty())
            return false;
        const QPair<QString, QString> a = answers.takeFirst();
        user = a.first;
        password = a.second;
        return true;
    }
    QStringList asked;
    QList<QPair<QString, QString>> answers;
};

// A web server that asks for a log-on: the user is asked (again after a
// wrong answer) and the answer serves the whole run; a refusal to the end
// shows the server's reason, a cancel only the run's log-on message.
TEST(DistributionRules, AWebServerThatWantsALogOnAsksForItOnceForTheRun)
{
    const QString why = LoopbackWebDavServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString base = TestEnv::scratchDir() + "/web-logon";
    writeFile(base + "/Tour/Tour.plv", "p");
    writeFile(base + "/Tour/Tour.html", "page");
    writeFile(base + "/Tour/graphics/sun.gif", "sun");
    const QString root = base + "/server";
    QDir().mkpath(root + "/web");
    LoopbackWebDavServer dav;
    ASSERT_TRUE(dav.start(root, "anna", "s3cret"));
    CServerList servers;
    AddWebServer(servers, "Web", dav.address(), "web");
    DistributionJob job;
    job.kind = DistributionJob::WebServer;
    job.serverName = "Web";
    job.files = {base + "/Tour/Tour.html", base + "/Tour/graphics/sun.gif"};
    RecordingMessageService messages;
    ScriptedPrompt prompt;
    Steps steps;
    {
        ScriptedLogOn logOn;
        logOn.answers = {{"anna", "wrong"}, {"anna", "s3cret"}};
        CDistributionRun r(job, base + "/Tour/Tour.plv", servers, steps);
        EXPECT_TRUE(r.Run()) << r.Summary().text().toStdString() << " " << messages.texts().join('|').toStdString();
        EXPECT_EQ(logOn.asked, (QStringList{"", "anna"}));
        EXPECT_EQ(filesBelow(root + "/web"), (QStringList{"Filelist.lst", "Tour.html", "graphics/sun.gif"}));
        EXPECT_EQ(readFile(root + "/web/graphics/sun.gif"), "sun");
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    }
    const QString logOnFailed = "Error logging onto server\n" + dav.address();
    {
        ScriptedLogOn cancelled;
        CDistributionRun r(job, base + "/Tour/Tour.plv", servers, steps);
        EXPECT_FALSE(r.Run());
        EXPECT_EQ(messages.texts(), QStringList{logOnFailed});
    }
    messages.shown.clear();
    {
        ScriptedLogOn refused;
        refused.answers = {{"anna", "a"}, {"anna", "b"}, {"anna", "c"}, {"anna", "d"}};
        CDistributionRun r(job, base + "/Tour/Tour.plv", servers, steps);
        EXPECT_FALSE(r.Run());
        EXPECT_EQ(refused.asked.size(), 3) << "asked again, but not without end";
        EXPECT_EQ(messages.texts(), (QStringList{"The server " + dav.address() + "/web refused the log-on.", logOnFailed}));
    }
}

struct RewriteCase {
    const char* name;
    const char* start;    // golden page the rewrite starts from
    bool classLibrary, zip, cabinet;
    const char* expected; // golden page it must give
};

class PageRewrite : public ::testing::TestWithParam<RewriteCase>
{
};

TEST_P(PageRewrite, GivesTheGoldenPage)
{
    const QString golden = TestEnv::sourceDir() + "/publishing/tests/golden/rewrite/";
    const QString page = TestEnv::scratchDir() + "/" + GetParam().name + ".html";
    ASSERT_TRUE(QFile::exists(golden + GetParam().start)) << golden.toStdString();
    ASSERT_TRUE(QFile::exists(golden + GetParam().expected));
    writeFile(page, readFile(golden + GetParam().start));
    CDistributionRun::RewriteHtmlPage(page, GetParam().classLibrary, GetParam().zip, "/p/Tour.zip", GetParam().cabinet,
                                      "/p/Tour.CAB");
    const QDateTime written = QFileInfo(page).lastModified();
    EXPECT_EQ(QString::fromUtf8(readFile(page)), QString::fromUtf8(readFile(golden + GetParam().expected)));
    // Rewriting with the same choices leaves the file itself alone.
    QThread::msleep(20);
    CDistributionRun::RewriteHtmlPage(page, GetParam().classLibrary, GetParam().zip, "/p/Tour.zip", GetParam().cabinet,
                                      "/p/Tour.CAB");
    EXPECT_EQ(QFileInfo(page).lastModified(), written);
}

INSTANTIATE_TEST_SUITE_P(
    Golden, PageRewrite,
    ::testing::Values(RewriteCase{"AllPackages", "saved.html", true, true, true, "all-packages.html"},
                      // The same choices again change nothing; none takes everything out
                      // again (the applet line then starts "<applet code").
                      RewriteCase{"Again", "all-packages.html", true, true, true, "all-packages.html"},
                      RewriteCase{"NoneAgain", "all-packages.html", false, false, false, "none-again.html"},
                      RewriteCase{"Nothing", "saved.html", false, false, false, "saved.html"},
                      // A comment right after the begin marker goes, up to its "-->" line.
                      RewriteCase{"Comment", "commented.html", false, true, false, "commented-zip.html"}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

TEST(PageRewrite, APageWithoutItsBlockIsLeftAlone)
{
    const QString page = TestEnv::scratchDir() + "/plain.html";
    for (const QByteArray& text : {QByteArray("<html>no block</html>\r\n"), QByteArray("<p>\r\n<!-- Pivra Begin -->\r\n"),
                                  QByteArray("<!-- Pivra Begin -->\r\n<p>no applet</p>\r\n")}) {
        writeFile(page, text);
        CDistributionRun::RewriteHtmlPage(page, true, true, "Tour.zip", true, "Tour.CAB");
        EXPECT_EQ(readFile(page), text);
    }
    EXPECT_EQ(CDistributionRun::SkipCommentBlock({"<!-- a\n", "b\n", "--> c\n", "d\n"}, 0), 3);
    EXPECT_EQ(CDistributionRun::SkipCommentBlock({"<p>\n", "--> c\n"}, 0), 0);
    EXPECT_EQ(CDistributionRun::SkipCommentBlock({"<!-- a\n", "b\n"}, 0), 2);
}

// One animation published as the animator does: its packages always built
// again from the installation's template, its classes below "PivraAnimator".
class AnimationDistribution : public ::testing::TestWithParam<Kind>
{
protected:
    void SetUp() override
    {
        base = TestEnv::scratchDir() + (GetParam() == Kind::Ftp ? "/anim-ftp" : "/anim-folder");
        animation = base + "/Bounce/Bounce.pva";
        writeFile(animation, "QOX 1.1");
        writeFile(base + "/Bounce/Bounce.html", "<!-- Pivra Begin -->\r\n<applet  code=\"PivraAnimator.Bounce.class\">\r\n"
                                                "</applet>\r\n<!-- Pivra End -->\r\n");
        for (const char* c : {"Bounce.class", "BounceObj.class", "BounceObj$Filter.class"})
            writeFile(base + "/Bounce/PivraAnimator/" + c, QByteArray("class ") + c);
        writeFile(base + "/Bounce/graphics/ball.gif", "ball");
        job.zip = job.cabinet = true;
        job.files = {base + "/Bounce/Bounce.html", base + "/Bounce/graphics/ball.gif"};
        if (GetParam() == Kind::Ftp) {
            const QString why = LoopbackFtpServer::unavailableReason();
            if (!why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            QDir().mkpath(base + "/server");
            ASSERT_TRUE(ftp.start(base + "/server", "anna", "pw"));
            AddFtpServer(servers, "Site", ftp.port(), "anna", "pw", "/anim");
            job.kind = DistributionJob::FtpServer;
            job.serverName = "Site";
            destination = base + "/server/anim";
        } else {
            job.folder = destination = base + "/site";
        }
    }
    DistributionSummary run()
    {
        Steps steps;
        CDistributionRun r(job, animation, servers, steps);
        r.SetAnimation("Bounce");
        r.Prepare();
        r.Run();
        return r.Summary();
    }
    QString base, animation, destination;
    DistributionJob job;
    CServerList servers;
    LoopbackFtpServer ftp;
    RecordingMessageService messages;
    ScriptedPrompt prompt;
};

TEST_P(AnimationDistribution, PacksItsClassesBelowPivraAnimatorAndRebuildsEveryTime)
{
    // A hand-edited directive file is replaced by the installation's template.
    writeFile(base + "/Bounce/Bounce.DDF", ".Set DestinationDir=.\r\n%PROJECT_DIR%\\Bounce.pva\r\n");
    const DistributionSummary first = run();
    ASSERT_TRUE(first.succeeded()) << first.text().toStdString() << " " << messages.texts().join('|').toStdString();
    EXPECT_EQ(filesBelow(destination),
              (QStringList{"Bounce.CAB", "Bounce.html", "Bounce.zip", "Filelist.lst", "graphics/ball.gif"}));
    const QByteArray page = readFile(destination + "/Bounce.html");
    EXPECT_TRUE(page.contains("<applet archive=\"Bounce.zip\"  code=")) << page.constData();
    EXPECT_FALSE(page.contains("OBJECT"));
    QString distrib;
    ASSERT_TRUE(CPackageBuilder::GetDistribDir(distrib));
    EXPECT_EQ(readFile(base + "/Bounce/Bounce.DDF"), readFile(distrib + "pivraani.ddt"));
    if (!QStandardPaths::findExecutable("cabextract").isEmpty()) {
        QProcess p;
        p.start("cabextract", {"-l", destination + "/Bounce.CAB"});
        p.waitForFinished();
        const QString listing = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(listing.contains("PivraAnimator/Bounce.class")) << listing.toStdString();
        EXPECT_TRUE(listing.contains("PivraAnimator/BounceObj$Filter.class"));
    }
    if (!QStandardPaths::findExecutable("zipinfo").isEmpty()) {
        QProcess p;
        p.start("zipinfo", {"-1", destination + "/Bounce.zip"});
        p.waitForFinished();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                  (QStringList{"PivraAnimator/Bounce.class", "PivraAnimator/BounceObj.class", "PivraAnimator/BounceObj$Filter.class"}));
    }

    // Publishing again builds both packages again, though nothing changed.
    const QByteArray firstLog = readFile(base + "/Bounce/Distrib.log");
    const DistributionSummary again = run();
    EXPECT_TRUE(again.succeeded()) << again.text().toStdString();
    const QByteArray secondLog = readFile(base + "/Bounce/Distrib.log");
    EXPECT_TRUE(secondLog.contains("*** Cabinet File List ***")) << secondLog.constData();
    EXPECT_TRUE(secondLog.contains("*** ZIP File List ***"));

    // All classes uncompressed: the class folder reaches the destination's PivraAnimator/.
    job.allClasses = true;
    const DistributionSummary all = run();
    EXPECT_TRUE(all.succeeded()) << all.text().toStdString();
    EXPECT_EQ(settled(destination + "/PivraAnimator/BounceObj.class", "class BounceObj.class"), "class BounceObj.class");
}

INSTANTIATE_TEST_SUITE_P(Destinations, AnimationDistribution, ::testing::Values(Kind::Folder, Kind::Ftp),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param == Kind::Ftp ? "Ftp" : "Folder");
                         });

namespace {

// A project or an animation that came from someone else, with links planted
// in it that lead out of its folder.
struct LinkCase {
    bool animation;
    Kind kind;
};

std::string linkCaseName(const ::testing::TestParamInfo<LinkCase>& info)
{
    const char* kinds[] = {"Folder", "Ftp", "Web"};
    return std::string(info.param.animation ? "Animation" : "Project") + kinds[int(info.param.kind)];
}

class PlantedLinks : public ::testing::TestWithParam<LinkCase>
{
protected:
    void SetUp() override
    {
        base = TestEnv::scratchDir() + "/links-" + QString::fromStdString(linkCaseName({GetParam(), 0}));
        QDir(base).removeRecursively();
        outside = base + "/outside";
        for (const char* name : {"secret.gif", "dir/key.txt", "secret.cab", "Leak.class", "page.html", "Filelist.lst", "Distrib.log"})
            writeFile(outside + "/" + name, QByteArray("SECRET ") + name);
        const bool animation = GetParam().animation;
        unit = base + (animation ? "/Bounce" : "/Tour");
        const QString page = unit + (animation ? "/Bounce.html" : "/Tour.html");
        writeFile(page, "<title>Page</title>\r\n<!-- Pivra Begin -->\r\n"
                        "<applet  code=\"Pivra.player.PivraPlayer.class\" width=400 height=300>\r\n</applet>\r\n"
                        "<!-- Pivra End -->\r\n");
        if (animation) {
            path = unit + "/Bounce.pva";
            writeFile(path, "QOX 1.1");
            for (const char* c : {"Bounce.class", "BounceObj.class"})
                writeFile(unit + "/PivraAnimator/" + c, QByteArray("class ") + c);
            plant(outside + "/Leak.class", unit + "/PivraAnimator/BounceObj$Leak.class");
            job.allClasses = true;
        } else {
            path = unit + "/Tour.plv";
            writeFile(path, "project");
            writeFile(unit + "/Tour.VQS", "data");
            CDdfGenerator gen;
            QString distrib;
            ASSERT_TRUE(CPackageBuilder::GetDistribDir(distrib));
            writeFile(unit + "/Tour.DDF", gen.EmitDdf(readFile(distrib + "pivracab.ddt")));
            // An existing package name that leads out.
            plant(outside + "/secret.cab", unit + "/Tour.CAB");
            job.files << unit + "/Tour.VQS";
        }
        writeFile(unit + "/graphics/sun.gif", "sun");
        plant(outside + "/secret.gif", unit + "/graphics/leak.gif");
        plant(outside + "/missing.gif", unit + "/graphics/gone.gif");
        plant(outside + "/dir", unit + "/stolen");
        plant("sun.gif", unit + "/graphics/same.gif"); // inside the folder: allowed
        job.files << page << unit + "/graphics/sun.gif" << unit + "/graphics/leak.gif" << unit + "/graphics/gone.gif"
                  << unit + "/graphics/same.gif" << unit + "/stolen/key.txt";
        refusedSources = {unit + "/graphics/leak.gif", unit + "/graphics/gone.gif", unit + "/stolen/key.txt",
                          animation ? unit + "/PivraAnimator/BounceObj$Leak.class" : unit + "/Tour.CAB"};
        job.zip = job.cabinet = true;

        const QString serverRoot = base + "/server";
        QDir().mkpath(serverRoot);
        if (GetParam().kind == Kind::Folder) {
            job.kind = DistributionJob::Folder;
            job.folder = destination = base + "/site";
        } else {
            startServer(GetParam().kind, serverRoot, ftp, dav, servers, job, destination);
        }
    }

    static void plant(const QString& target, const QString& link)
    {
        QDir().mkpath(QFileInfo(link).absolutePath());
        ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
    }

    DistributionSummary run()
    {
        Steps steps;
        CDistributionRun r(job, path, servers, steps);
        if (GetParam().animation)
            r.SetAnimation("Bounce");
        r.Prepare();
        r.Run();
        return r.Summary();
    }

    // Nothing below the destination holds an outside file's bytes, nor names one.
    void expectNothingFromOutside()
    {
        for (const QString& file : filesBelow(destination)) {
            EXPECT_FALSE(readFile(destination + "/" + file).contains("SECRET")) << file.toStdString();
            EXPECT_FALSE(file.contains("leak") || file.contains("Leak") || file.contains("key.txt")) << file.toStdString();
        }
        const QString cabinet = destination + (GetParam().animation ? "/Bounce.CAB" : "/Tour.CAB");
        if (QFile::exists(cabinet) && !QStandardPaths::findExecutable("cabextract").isEmpty()) {
            QProcess p;
            p.start("cabextract", {"-l", cabinet});
            p.waitForFinished();
            EXPECT_FALSE(p.readAllStandardOutput().contains("Leak"));
        }
    }

    void expectOutsideUnchanged()
    {
        for (const char* name : {"secret.gif", "dir/key.txt", "secret.cab", "Leak.class", "page.html", "Filelist.lst", "Distrib.log"})
            EXPECT_EQ(readFile(outside + "/" + name), QByteArray("SECRET ") + name) << name;
        EXPECT_FALSE(QFile::exists(outside + "/missing.gif"));
    }

    QString base, outside, unit, path, destination;
    QStringList refusedSources;
    DistributionJob job;
    CServerList servers;
    LoopbackFtpServer ftp;
    LoopbackWebDavServer dav;
    RecordingMessageService messages;
    ScriptedPrompt prompt;
};

} // namespace

TEST_P(PlantedLinks, SourcesLeadingOutAreRefusedAndNamedInTheLog)
{
    const DistributionSummary summary = run();
    EXPECT_TRUE(summary.completed) << summary.text().toStdString() << " " << messages.texts().join('|').toStdString();
    EXPECT_EQ(summary.refused, refusedSources.size()) << summary.text().toStdString();
    expectNothingFromOutside();
    expectOutsideUnchanged();
    EXPECT_EQ(settled(destination + "/graphics/same.gif", "sun"), "sun") << "a link inside the folder is published";
    EXPECT_EQ(settled(destination + "/graphics/sun.gif", "sun"), "sun");
    const QByteArray log = readFile(unit + "/Distrib.log");
    for (const QString& source : refusedSources)
        EXPECT_TRUE(log.contains(("refused (a link that leads out of the folder): " + source).toUtf8())) << log.constData();
    EXPECT_TRUE(log.contains(QByteArray::number(refusedSources.size()) + " refused")) << log.constData();
    // The run's end tells the user: the summary counts what was refused.
    EXPECT_TRUE(summary.text().contains(QString::number(refusedSources.size()) + " refused"));
}

INSTANTIATE_TEST_SUITE_P(Table, PlantedLinks,
                         ::testing::Values(LinkCase{false, Kind::Folder}, LinkCase{false, Kind::Ftp}, LinkCase{false, Kind::Web},
                                           LinkCase{true, Kind::Folder}, LinkCase{true, Kind::Ftp}, LinkCase{true, Kind::Web}),
                         linkCaseName);

// The run's own files in the folder (the log, the copy list, the page it
// rewrites, a package it builds) may be links leading out, too: none is
// written through, the user is told which, and once the links are gone the
// next run publishes.
TEST_P(PlantedLinks, TheRunsOwnFilesAreNotWrittenThroughLinks)
{
    const QString page = job.files.contains(unit + "/Tour.html") ? unit + "/Tour.html" : unit + "/Bounce.html";
    const QByteArray outsidePage = readFile(page).replace("<title>Page", "<title>SECRET page.html");
    writeFile(outside + "/linked.html", outsidePage);
    QFile::remove(page);
    plant(outside + "/linked.html", page);
    plant(outside + "/Distrib.log", unit + "/Distrib.log");
    plant(outside + "/Filelist.lst", unit + "/Filelist.lst");
    if (!GetParam().animation)
        plant(outside + "/new.zip", unit + "/Tour.zip"); // dangling: the build would create it

    const DistributionSummary summary = run();
    EXPECT_FALSE(summary.completed);
    EXPECT_TRUE(summary.failure.contains(unit + "/Filelist.lst")) << summary.failure.toStdString();
    EXPECT_TRUE(summary.failure.contains("leads out")) << summary.failure.toStdString();
    const QString shown = messages.texts().join('|');
    EXPECT_TRUE(shown.contains(unit + "/Distrib.log is a link that leads out of the folder")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("The page " + page + " could not be rewritten")) << shown.toStdString();
    EXPECT_EQ(readFile(outside + "/linked.html"), outsidePage);
    EXPECT_FALSE(QFile::exists(outside + "/new.zip"));
    for (const char* name : {"Filelist.lst", "Distrib.log"})
        EXPECT_EQ(readFile(outside + "/" + name), QByteArray("SECRET ") + name);
    EXPECT_FALSE(QFile::exists(destination + "/Filelist.lst"));
    expectNothingFromOutside();

    // The user takes the links out and publishes again.
    for (const QString& link : {page, unit + "/Distrib.log", unit + "/Filelist.lst", unit + "/Tour.zip"})
        QFile::remove(link);
    writeFile(page, QByteArray(outsidePage).replace("SECRET page.html", "Page"));
    messages.shown.clear();
    const DistributionSummary again = run();
    EXPECT_TRUE(again.completed) << again.text().toStdString() << " " << messages.texts().join('|').toStdString();
    EXPECT_TRUE(QFile::exists(destination + "/Filelist.lst"));
    EXPECT_FALSE(QFileInfo(unit + "/Distrib.log").isSymLink());
    EXPECT_TRUE(readFile(unit + "/Distrib.log").contains("*** Distribution Summary ***"));
    expectNothingFromOutside();
    expectOutsideUnchanged();
}
