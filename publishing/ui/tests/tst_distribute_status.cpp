#include "platform/MessageService.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/ui/CDlgDistributeStatus.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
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
