#include "platform/MessageService.h"
#include "platform/net/NetworkWait.h"
#include "platform/net/tests/LoopbackFtpServer.h"
#include "publishing/CFtpTransfer.h"
#include "publishing/tests/ServerRecords.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/ui/CDlgDistributeStatus.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TestEnv::writeFile;


} // namespace

TEST(CDlgDistributeStatus, RunsWhenShownAndSaysWhenFilesFailed)
{
    RecordingMessageService messages;
    const QString base = TestEnv::scratchDir() + "/status";
    writeFile(base + "/Tour/Tour.plv", "p");
    writeFile(base + "/Tour/Tour.html", "<!-- Pivra Begin -->\r\n<applet  code=\"x\">\r\n</applet>\r\n");
    writeFile(base + "/Tour/Tour.VQS", "data");
    CServerList servers;
    DistributionJob job;
    job.folder = base + "/site";
    job.files = {base + "/Tour/Tour.VQS", base + "/Tour/missing.gif"};

    CDlgDistributeStatus dialog(job, base + "/Tour/Tour.plv", servers);
    EXPECT_EQ(dialog.windowTitle(), "Copy Project Status");
    EXPECT_EQ(dialog.Run(), QDialog::Accepted);
    EXPECT_EQ(dialog.progressBar()->maximum(), 2 * 2 + 5);
    EXPECT_EQ(dialog.statusLabel()->text(), "2 of 2, missing.gif");
    EXPECT_TRUE(QFile::exists(base + "/site/Tour.VQS"));
    // The missing file ends the run (the question is answered Cancel), so no
    // new list is stored and the next run copies again.
    EXPECT_FALSE(QFile::exists(base + "/site/Filelist.lst"));
    // The run's copy list does not stay in the project folder.
    EXPECT_FALSE(QFile::exists(base + "/Tour/Filelist.lst"));
    // Without a directive file the run still copies, and it says it failed.
    const QString all = messages.texts().join("|");
    EXPECT_TRUE(all.contains("DDF file is missing.")) << all.toStdString();
    EXPECT_TRUE(all.contains("The distribution did not complete: 1 copied")) << all.toStdString();
    EXPECT_FALSE(dialog.Summary().succeeded());
}

TEST(CDlgDistributeStatus, CancelAsksFirst)
{
    RecordingMessageService messages;
    messages.answers = {IDNO, IDYES};
    const QString base = TestEnv::scratchDir() + "/cancel";
    writeFile(base + "/Tour/Tour.plv", "p");
    CServerList servers;
    DistributionJob job;
    job.folder = base + "/site";
    CDlgDistributeStatus dialog(job, base + "/Tour/Tour.plv", servers);
    dialog.reject();
    EXPECT_EQ(messages.texts().last(), "Are you sure you want to cancel the distribution process?");
    EXPECT_FALSE(dialog.IsCancelled());
    dialog.reject();
    EXPECT_TRUE(dialog.IsCancelled());
}

// The status window over a real loopback FTP server that is slow or stops
// answering, driven with the mouse as the user does: Cancel is heard while a
// transfer waits and ends the run at once, and a server that stopped
// answering ends it with one message.
namespace {

struct ServerRun {
    QString base, project, site;
    DistributionJob job;
    CServerList servers;
    CServerInfo* server = nullptr;
    LoopbackFtpServer ftp;

    // Files are uploaded in the order given; "big" files take seconds on a
    // throttled server.
    bool start(const QString& name, const QStringList& files, const QStringList& serverOptions)
    {
        base = TestEnv::scratchDir() + "/" + name;
        project = base + "/Tour/Tour.plv";
        writeFile(project, "p");
        writeFile(base + "/Tour/Tour.html", "<!-- Pivra Begin -->\r\n<applet  code=\"x\">\r\n</applet>\r\n");
        writeFile(base + "/Tour/Tour.DDF", "; no packages are asked for\r\n");
        for (const QString& f : files) {
            writeFile(base + "/Tour/" + f, f.startsWith("big") ? QByteArray(2 * 1024 * 1024, 'b') : f.toUtf8());
            job.files << base + "/Tour/" + f;
        }
        site = base + "/server/site";
        QDir().mkpath(site);
        if (!ftp.start(base + "/server", "anna", "pw", serverOptions))
            return false;
        server = AddFtpServer(servers, "Site", ftp.port(), "anna", "pw", "/site");
        job.kind = DistributionJob::FtpServer;
        job.serverName = "Site";
        return true;
    }
};

enum class ClickAt { LogOn, FirstUploadUnderWay, LastUploadUnderWay, WaitingForSilentServer };

struct CancelCase {
    const char* name;
    QStringList files;
    QStringList serverOptions;
    ClickAt at;
};

class CancelWithTheMouse : public ::testing::TestWithParam<CancelCase>
{
};

CDlgDistributeStatus* statusWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CDlgDistributeStatus*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

qint64 sizeOf(const QString& path) { return QFileInfo(path).exists() ? QFileInfo(path).size() : -1; }

} // namespace

TEST_P(CancelWithTheMouse, EndsTheRunAtOnceAndLeavesNoPartialFileUnderItsName)
{
    const QString why = LoopbackFtpServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const CancelCase& c = GetParam();
    ServerRun r;
    ASSERT_TRUE(r.start(c.name, c.files, c.serverOptions));
    RecordingMessageService messages;
    messages.answers = {IDYES}; // yes, cancel the distribution
    const QString last = c.files.last();
    const QString first = c.files.first();

    QElapsedTimer sinceClick, sinceLogOn, run;
    int paintsWhileWaiting = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CDlgDistributeStatus* dialog = statusWindow();
        if (!dialog || sinceClick.isValid())
            return;
        bool now = false;
        switch (c.at) {
        case ClickAt::LogOn:
            // Once the log-on waits for the server's greeting.
            if (dialog->statusLabel()->text().startsWith("Logging onto server") && !sinceLogOn.isValid())
                sinceLogOn.start();
            now = sinceLogOn.isValid() && sinceLogOn.elapsed() > 300;
            break;
        case ClickAt::FirstUploadUnderWay:
            now = sizeOf(r.site + "/" + CFtpTransfer::UploadName(first)) > 0;
            break;
        case ClickAt::LastUploadUnderWay:
            now = sizeOf(r.site + "/" + CFtpTransfer::UploadName(last)) > 0;
            break;
        case ClickAt::WaitingForSilentServer:
            // The first file is stored under its temporary name; the server
            // then says nothing more.
            now = sizeOf(r.site + "/" + CFtpTransfer::UploadName(first)) == sizeOf(r.base + "/Tour/" + first);
            break;
        }
        if (!now)
            return;
        // The window is served while the transfer waits: it repaints.
        dialog->statusLabel()->setText(dialog->statusLabel()->text() + " ");
        QPixmap shot = dialog->grab();
        paintsWhileWaiting += shot.isNull() ? 0 : 1;
        sinceClick.start();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    watch.start();
    run.start();
    const bool succeeded = RunDistribution(r.job, r.project, r.servers, nullptr);
    const qint64 afterClick = sinceClick.isValid() ? sinceClick.elapsed() : -1;
    const qint64 took = run.elapsed();
    watch.stop();

    ASSERT_GE(afterClick, 0) << "the moment to click never came: " << messages.texts().join('|').toStdString();
    EXPECT_LT(afterClick, 2000) << "Cancel took " << afterClick << " ms";
    // The click is heard while the transfer waits, not once it is over: a
    // silent server would hold the run 30 s, the slow upload about 30 s.
    EXPECT_LT(took, c.at == ClickAt::LogOn || c.at == ClickAt::WaitingForSilentServer ? 6000 : 16000)
        << "the run took " << took << " ms";
    EXPECT_EQ(paintsWhileWaiting, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(messages.texts(), QStringList{"Are you sure you want to cancel the distribution process?"});
    EXPECT_FALSE(QFile::exists(r.site + "/Filelist.lst")) << "a cancelled run stores no list";
    // Never a partial file under the real name.
    EXPECT_FALSE(QFile::exists(r.site + "/" + last));
    if (c.at == ClickAt::WaitingForSilentServer) {
        EXPECT_FALSE(QFile::exists(r.site + "/" + first));
    }
    // A server that still answers has the partial upload removed.
    if (c.at == ClickAt::FirstUploadUnderWay || c.at == ClickAt::LastUploadUnderWay) {
        EXPECT_FALSE(QFile::exists(r.site + "/" + CFtpTransfer::UploadName(last)));
    }
    if (c.at == ClickAt::LastUploadUnderWay) {
        EXPECT_EQ(TestEnv::readFile(r.site + "/" + first), first.toUtf8());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, CancelWithTheMouse,
    ::testing::Values(CancelCase{"LogOnToASilentServer", {"a.txt"}, {"--silent-after", "0"}, ClickAt::LogOn},
                      CancelCase{"FirstUploadOfASlowServer", {"big.bin", "b.txt"}, {"--throttle", "65536"},
                                 ClickAt::FirstUploadUnderWay},
                      CancelCase{"LastUploadOfASlowServer", {"a.txt", "big.bin"}, {"--throttle", "65536"},
                                 ClickAt::LastUploadUnderWay},
                      CancelCase{"ServerThatWentSilent", {"a.txt", "b.txt", "c.txt"}, {"--silent-after", "1"},
                                 ClickAt::WaitingForSilentServer}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// A server that stops answering mid-run: the run gives up on it once,
// saying how many files were not copied, stores no list, and the next run
// to a working server removes the upload the silent one kept.
TEST(CDlgDistributeStatus, AServerThatStopsAnsweringEndsTheRunOnceAndTheNextRunCleansUp)
{
    const QString why = LoopbackFtpServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    NetworkWait::setSilenceLimitMs(2000);
    ServerRun r;
    ASSERT_TRUE(r.start("SilentMidRun", {"a.txt", "b.txt", "c.txt"}, {"--silent-after", "1"}));
    writeFile(r.site + "/.notes.upload", "the user's own"); // not a name of ours
    RecordingMessageService messages;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(RunDistribution(r.job, r.project, r.servers, nullptr));
    const qint64 took = clock.elapsed();
    NetworkWait::setSilenceLimitMs(0);
    EXPECT_LT(took, 8000) << "one wait for the silent server, not one per file";
    EXPECT_EQ(messages.texts(), QStringList{"The server Site stopped answering; 3 files were not copied."});
    const QByteArray log = TestEnv::readFile(r.base + "/Tour/Distrib.log");
    EXPECT_TRUE(log.contains("not completed: The server Site stopped answering")) << log.constData();
    EXPECT_FALSE(QFile::exists(r.site + "/Filelist.lst"));
    EXPECT_FALSE(QFile::exists(r.site + "/a.txt"));
    ASSERT_TRUE(QFile::exists(r.site + "/" + CFtpTransfer::UploadName("a.txt"))) << "the silent server kept the upload";

    r.ftp.kill();
    LoopbackFtpServer working;
    ASSERT_TRUE(working.start(r.base + "/server", "anna", "pw"));
    r.server->m_address = QStringLiteral("ftp://127.0.0.1:%1").arg(working.port());
    r.job.files = {r.base + "/Tour/b.txt"}; // a.txt is no longer published, yet its upload goes
    messages.shown.clear();
    EXPECT_TRUE(RunDistribution(r.job, r.project, r.servers, nullptr)) << messages.texts().join('|').toStdString();
    EXPECT_EQ(TestEnv::filesBelow(r.site), (QStringList{".notes.upload", "Filelist.lst", "b.txt"}));
}
