// The installed editor killed while it rewrites a moved project leaves its
// work files behind; the next start with the project takes them away, and
// keeps what a running program is still writing there.
#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/EditorProgram.h"
#include "platform/KesTempName.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/Storage.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocProject.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

// Root of the settings the fixture writes; the subkey names are appended with a backslash.
const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

// Hidden entries are asked for because the work files begin with a dot, as ".Big.VQS..." does
// below, and the default filter would leave them out. Sorting by name gives the lists a fixed
// order.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Keeps the names in the folder that KesTempName::Parse accepts and whose owner is pid. A pid of 0
// matches work files of any owner, which the last check of the test uses.
QStringList temporariesOf(const QString& folder, qint64 pid)
{
    QStringList found;
    for (const QString& name : namesIn(folder)) {
        KesTempName::Owner o;
        if (KesTempName::Parse(name, &o) && (pid == 0 || o.pid == pid))
            found << name;
    }
    return found;
}

class Leftovers : public ::testing::Test
{
protected:
    // The registry store is pointed below the test's own home before the three settings are
    // written, so they land there and the store in use before stays untouched.
    void SetUp() override
    {
        m_home = TestEnv::scratchDir() + "/leftovers";
        TestEnv::makeProgramHome(m_home, {"made", "moved"});
        m_previous = RegistryStore::instance().location();
        RegistryStore::instance().setLocation(m_home + "/config/morvane/registry.json");
        RegistryStore& s = RegistryStore::instance();
        s.writeInteger(kProfile + "\\Application", "Show splash screen", 0);
        s.writeInteger(kProfile + "\\Settings", "Show Startup Dialog", 0);
        s.writeInteger(kProfile + "\\Tip", "StartUp", 1);
    }
    // The runner and the store location outlive a single test, so both are put back here even when
    // the test stopped early.
    void TearDown() override
    {
        EditorModal::setRunner({});
        RegistryStore::instance().setLocation(m_previous);
    }

    // A project made and saved by the editor, grown large enough that
    // rewriting it takes a while, then copied into another folder.
    QString movedProject()
    {
        const QString made = m_home + "/made";
        // The runner refers to the local variable made, so it must be cleared before this method
        // returns. A dialog other than New Project is rejected, which keeps the start from waiting
        // for an answer.
        EditorModal::setRunner([&](QDialog& d) {
            if (auto* dlg = dynamic_cast<CDlgNewProject*>(&d)) {
                dlg->nameEdit()->setText("Big");
                dlg->folderEdit()->setText(made);
                dlg->accept();
            } else {
                d.reject();
            }
            return d.result();
        });
        {
            // The block ends the program before the saved file is opened for padding.
            auto program = std::make_unique<EditorProgram>(QStringList{});
            RecordingMessageService messages;
            EXPECT_TRUE(program->Start());
            CommandRouter& router = *program->app().mainFrame()->router();
            EXPECT_TRUE(router.execute(ID_FILE_NEW));
            EXPECT_TRUE(router.execute(ID_FILE_SAVE_ALL));
            router.execute(ID_APP_EXIT);
            program->Finish();
        }
        EditorModal::setRunner({});
        const QString saved = made + "/Big.PLV";
        std::unique_ptr<CompoundFile> file = CompoundFile::open(saved);
        EXPECT_TRUE(file);
        // ASSERT_ macros need a void function, so failure is passed on as an empty path and the
        // test asserts on that.
        if (!file)
            return QString();
        // 160 MiB, with one byte set in each 4096-byte step to the low eight bits of its step
        // number: offset 4096 gets 1, offset 8192 gets 2, and step 256 is back at 0.
        QByteArray padding(160 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < padding.size(); i += 4096)
            padding[i] = char(i / 4096);
        file->root()->createStream("Padding")->setData(padding);
        EXPECT_TRUE(file->commit());
        // Lets go of the compound file before it is copied.
        file.reset();
        const QString moved = m_home + "/moved/Big.PLV";
        EXPECT_TRUE(QFile::copy(saved, moved));
        return moved;
    }

    // Starts the built editor as a process of its own, with its error output passed through to the
    // test's. The caller owns the QProcess, whose destructor kills a program still running, so an
    // early return leaves no editor behind.
    std::unique_ptr<QProcess> startEditor(const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = TestEnv::programEnvironment(m_home);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_home);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(TestEnv::binaryDir() + "/editor/korvex", args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    QString m_home, m_previous;
};

}

TEST_F(Leftovers, TheNextStartRemovesAKilledEditorsWorkFilesAndKeepsALiveOnes)
{
    const QString moved = movedProject();
    ASSERT_FALSE(moved.isEmpty());
    const QString folder = m_home + "/moved";

    // Killed the moment its work files appear: they stay behind.
    auto killed = startEditor({moved});
    // Kept in a variable because processId() gives 0 once the process has ended, and 0 would match
    // every owner in temporariesOf.
    const qint64 killedPid = killed->processId();
    QDeadlineTimer deadline(60000);
    // Ends when a work file shows, when the editor exits by itself, or after 60 seconds. The short
    // pause matters: the files exist only while the rewrite lasts.
    while (!deadline.hasExpired() && killed->state() == QProcess::Running && temporariesOf(folder, killedPid).isEmpty())
        QThread::msleep(2);
    ::kill(pid_t(killedPid), SIGKILL);
    // Waiting also reaps the child; until then its process id would still exist as a zombie and
    // its files would seem to have a living owner.
    ASSERT_TRUE(killed->waitForFinished(10000));
    const QStringList left = temporariesOf(folder, killedPid);
    // Without files left behind, the later check that they are gone would prove nothing.
    ASSERT_FALSE(left.isEmpty()) << "the killed editor left its work files: " << namesIn(folder).join(", ").toStdString();

    // What a program that still runs is writing beside it stays.
    QProcess running;
    running.start("sleep", {"60"});
    ASSERT_TRUE(running.waitForStarted(10000));
    // Carries the tag of the sleeping process and has to be a name KesTempName::Parse accepts, or
    // the final list would not contain it.
    const QString live = ".Big.VQS" + KesTempName::Tag(KesTempName::OfProcess(running.processId())) + "Ab12Cd";
    ASSERT_TRUE(TestEnv::writeFile(folder + "/" + live, "being written"));

    // Started again with the project, which it opens and rewrites, then ended by the session.
    auto again = startEditor({moved});
    QDeadlineTimer up(60000);
    // The endpoint entry is the sign that the editor is up. QDir::System is needed because Qt
    // lists sockets and other special files only with it.
    while (!up.hasExpired() && QDir(m_home + "/runtime/morvane").entryList({"endpoint-*"}, QDir::System).isEmpty())
        QThread::msleep(50);
    QThread::msleep(500);
    // Looked at while the second editor still runs, so the removal belongs to its start and not to
    // its exit.
    EXPECT_TRUE(temporariesOf(folder, killedPid).isEmpty()) << "left: " << temporariesOf(folder, killedPid).join(", ").toStdString();
    ::kill(pid_t(again->processId()), SIGTERM);
    ASSERT_TRUE(again->waitForFinished(30000));
    EXPECT_EQ(again->exitCode(), 0);

    // With pid 0 this covers all owners: the killed editor's files are gone, the second editor
    // left none of its own, and the live one is the single entry.
    EXPECT_EQ(temporariesOf(folder, 0), QStringList{live}) << namesIn(folder).join(", ").toStdString();
    EXPECT_TRUE(CompoundFile::readFile(moved)) << "the project file is whole";
    running.kill();
    running.waitForFinished(10000);
}
