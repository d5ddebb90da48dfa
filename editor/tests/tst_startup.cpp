/*
 * Checks which project, dialog or message the editor's start-up ends with, and what its exit does
 * to the distribution settings file. Start-up cases write their settings to the registry, build
 * the application with makeApp and then call InitInstance, so the settings must be in place before
 * that call. makeApp replaces the start-up and tip dialogs with stubs that count their calls and
 * hand back a prepared choice. The distribution cases point the data folder at a temporary
 * directory, run the application and compare the file on disk afterwards.
 */
#include "NewProjectAnswer.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/CWndSplash.h"
#include "editor/EditorIds.h"
#include "platform/KesFile.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocProject.h"
#include "publishing/CDistribSettingsFile.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace {

const QString kProfile = "HKEY_CURRENT_USER\\Software\\Morvane\\Korvex";

// Each case starts from an empty profile and answers the start-up dialog.
class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        // With a splash screen the start-up dialog is put off until the splash has gone. Switching
        // it off makes the dialog appear within InitInstance, where most cases expect it.
        setOption("Application", "Show splash screen", 0);
        // A blank project is asked for through the New Project dialog.
        answerNewProject();
    }
    // Clears the modal runner so that an answer prepared for one case does not serve the next.
    void TearDown() override { EditorModal::setRunner({}); }
    void setOption(const QString& section, const QString& key, int value)
    {
        // The registry holds unsigned 32-bit numbers, so a value of -1 is stored as 4294967295;
        // the MaximumMru table makes use of that.
        RegistryStore::instance().writeInteger(kProfile + "\\" + section, key, quint32(value));
    }
    QString projectFile(const QString& name)
    {
        const QString path = TestEnv::scratchDir() + "/" + name;
        // A real (new, empty) project, since opening reads the file.
        CDocProject project;
        project.OnNewDocument();
        project.OnSaveDocument(path);
        return path;
    }
    // Arguments and stubs are set here, but InitInstance is left to the test, which may still
    // change settings or hooks. The stubs capture the fixture, so the application may not outlive
    // it.
    std::unique_ptr<CEditorApp> makeApp(const QStringList& args = {})
    {
        auto app = std::make_unique<CEditorApp>();
        app->setArguments(args);
        app->dialogs().startup = [this](int& choice, int& always) {
            ++startupShown;
            choice = startupChoice;
            // Stands for the box to show the dialog next time, left ticked.
            always = 1;
            return startupOk;
        };
        app->dialogs().tipOfTheDay = [this] { ++tipsShown; };
        return app;
    }
    RecordingMessageService messages;
    int startupShown = 0;
    int tipsShown = 0;
    int startupChoice = 1;
    // Cancelled unless a test says otherwise, so a plain start ends with no project open.
    bool startupOk = false;
};

}

TEST_F(Startup, EmptyCommandLineWithNoRecentFileShowsTheStartupDialog)
{
    // Reopening the last project is switched on but the recent list is empty, so start-up falls
    // through to the dialog. The stub cancels it, which is why no project is open at the end.
    setOption("Application", "Open previously saved project", 1);
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(startupShown, 1);
    EXPECT_EQ(tipsShown, 1);
    EXPECT_EQ(app->mainFrame()->paletteBuilds(), 1);
    EXPECT_TRUE(app->mainFrame()->isVisible());
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
}

TEST_F(Startup, SplashDefersTheDialogUntilItHasGone)
{
    setOption("Application", "Show splash screen", 1);
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(CWndSplash::Current(), nullptr);
    EXPECT_TRUE(app->startupDialogPending());
    EXPECT_EQ(startupShown, 0);
    EXPECT_EQ(tipsShown, 0);
    // Hiding the splash runs the postponed start-up at once: the counts below are checked without
    // processing events in between. The run count of 1 guards against the dialog coming up a
    // second time.
    CWndSplash::HideSplash();
    EXPECT_EQ(startupShown, 1);
    EXPECT_EQ(tipsShown, 1);
    EXPECT_EQ(app->deferredStartupRuns(), 1);
    EXPECT_FALSE(app->startupDialogPending());
}

TEST_F(Startup, StartupDialogChoiceRunsAndItsSettingsAreKept)
{
    startupOk = true;
    startupChoice = 1; // a blank project
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_NE(CDocProject::GetCurrent(), nullptr);
    // The stub stands in for the real dialog and stores nothing, so the value found here was
    // written by the application itself.
    EXPECT_EQ(app->profile().GetProfileInt("Settings", "Startup What To Do", -1), 1);

    // Changed after InitInstance, so ShowStartupDialog has to read the setting when called. The
    // count stays at the 1 left by start-up.
    setOption("Settings", "Show Startup Dialog", 0);
    app->ShowStartupDialog();
    EXPECT_EQ(startupShown, 1) << "switched off: nothing shown";
}

TEST_F(Startup, CommandLineFileWinsOverTheRecentFile)
{
    const QString recent = projectFile("Recent.plv");
    const QString given = projectFile("Given.plv");
    // Both files exist and reopening is switched on, so either could be opened; the argument has
    // to win.
    setOption("Application", "Open previously saved project", 1);
    RegistryStore::instance().writeString(kProfile + "\\Recent File List", "File1", recent);

    auto app = makeApp({given});
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), given);
    EXPECT_EQ(startupShown, 0);

    auto second = std::unique_ptr<CEditorApp>();
    // The first application goes before the next is built, so the current project checked below
    // belongs to the second. It ends without ExitInstance, and File1 in the profile is expected
    // still to name Recent.plv.
    app.reset();
    auto again = makeApp();
    ASSERT_TRUE(again->InitInstance());
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), recent) << "no argument: the last project reopens";
}

TEST_F(Startup, FailedInitialisationStopsWithItsMessage)
{
    auto app = makeApp();
    // Sockets come before the object model. The first call stops at the sockets, and the second
    // gets past them and stops at the object model, so each failure adds exactly one message.
    // Neither gets as far as creating the main window.
    app->initSockets = [] { return false; };
    EXPECT_FALSE(app->InitInstance());
    app->initSockets = [] { return true; };
    app->initObjectModel = [] { return false; };
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(messages.texts(), QStringList({"Windows sockets initialization failed.",
                                             "OLE initialization failed.  Make sure that the OLE libraries are the correct version."}));
    EXPECT_EQ(app->mainFrame(), nullptr);
}

TEST_F(Startup, OpeningAMissingFileSaysSoAndClosesNothing)
{
    // With the default choice of 1 this gives a blank project, so there is something open that the
    // failed call could wrongly close.
    startupOk = true;
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance());
    CDocProject* open = CDocProject::GetCurrent();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(app->OpenDocumentFile(TestEnv::scratchDir() + "/none.plv"), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{"This is not a valid project name."});
    EXPECT_EQ(CDocProject::GetCurrent(), open);
}

struct MruCase {
    int stored;
    int used;
};
class MaximumMru : public Startup, public ::testing::WithParamInterface<MruCase> {};

TEST_P(MaximumMru, IsClampedToNine)
{
    // Values up to 9 are used as they are, including 0. 12 is cut to 9, and -1 also gives 9 and
    // not 0, because it is stored as a very large unsigned number.
    setOption("Application", "Maximum MRU", GetParam().stored);
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->recentFileMax(), GetParam().used);
}
INSTANTIATE_TEST_SUITE_P(Values, MaximumMru, ::testing::Values(MruCase{4, 4}, MruCase{0, 0}, MruCase{9, 9},
                                                               MruCase{12, 9}, MruCase{-1, 9}));

TEST_F(Startup, LoweringTheRecentMaximumLeavesNoStaleMenuItems)
{
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance());
    QStringList files;
    for (const char* n : {"a.plv", "b.plv", "c.plv", "d.plv"})
        app->AddToRecentFileList(projectFile(n));
    // Four files are in the list by now; lowering the maximum has to trim it at once, not at the
    // next addition.
    app->SetMaximumMRU(2);
    EXPECT_EQ(app->recentFiles().size(), 2);
    QMenu* file = app->mainFrame()->menuNamed("&File");
    ASSERT_NE(file, nullptr);
    app->mainFrame()->RefreshRecentFileMenu();
    int recentItems = 0;
    // Recent files are recognised by their numbered prefix. A third entry left over from the
    // longer list would make the count 3.
    for (QAction* a : file->actions())
        if (a->text().startsWith("&1 ") || a->text().startsWith("&2 ") || a->text().startsWith("&3 "))
            ++recentItems;
    EXPECT_EQ(recentItems, 2);
}

TEST_F(Startup, UpdateRulesFollowTheOpenDocuments)
{
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance());
    CommandRouter* r = app->mainFrame()->router();
    EXPECT_TRUE(r->query(ID_FILE_NEW).enabled());
    EXPECT_FALSE(r->query(ID_FILE_SAVE_ALL).enabled());
    EXPECT_FALSE(r->query(ID_WINDOW_CLOSE_ALL).enabled());
    // Runs the whole New Project path, with the dialog answered as SetUp arranged. Until then Save
    // All and Close All are disabled because nothing is open.
    EXPECT_TRUE(r->execute(ID_FILE_NEW));
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_TRUE(r->query(ID_WINDOW_CLOSE_ALL).enabled());
    CDocProject::GetCurrent()->SetModifiedFlag();
    EXPECT_TRUE(r->query(ID_FILE_SAVE_ALL).enabled());
    // Answers the question about saving the modified project, so Close All can finish without
    // writing a file.
    messages.answers = {IDNO};
    EXPECT_TRUE(r->execute(ID_WINDOW_CLOSE_ALL));
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
}

namespace {
// Lies beside the editor's own key and not below it, so clearing the profile does not clear this
// one.
const QString kDistributionKey = "HKEY_CURRENT_USER\\Software\\Morvane\\Distribution";

// Each case gets a data folder of its own and no file name in the registry,
// so no case reads a file another case (or another test program) wrote.
class DistributionFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        // Kept so that TearDown can put it back, since the environment is shared by the whole test
        // program.
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        RegistryStore::instance().deleteKey(kDistributionKey);
    }
    void TearDown() override
    {
        RegistryStore::instance().deleteKey(kDistributionKey);
        qputenv("XDG_DATA_HOME", m_savedData);
    }
    QString folder() const { return m_data.path(); }

private:
    // Removes the folder and its contents when the fixture is destroyed, which is after TearDown.
    QTemporaryDir m_data;
    QByteArray m_savedData;
};
}

TEST_F(DistributionFile, NameComesFromTheRegistryOrDefaults)
{
    const QString inDataFolder = folder() + "/morvane/Distrib.dsd";
    EXPECT_EQ(CEditorApp::GetDistributionFileName(), inDataFolder);
    // An empty name in the registry counts as no name and gives the same default as a missing
    // value.
    RegistryStore::instance().writeString(kDistributionKey, "Database Filename", "");
    EXPECT_EQ(CEditorApp::GetDistributionFileName(), inDataFolder);
    const QString named = folder() + "/pub/Sites.dsd";
    RegistryStore::instance().writeString(kDistributionKey, "Database Filename", named);
    EXPECT_EQ(CEditorApp::GetDistributionFileName(), named);
}

// The distribution settings file is the user's: a start that fails before
// loading it, or a run that changes nothing, leaves it byte for byte.
TEST_F(DistributionFile, AFailedStartOrAnUnchangedRunLeavesItAlone)
{
    RecordingMessageService messages;
    const QString file = CEditorApp::GetDistributionFileName();
    QDir().mkpath(QFileInfo(file).path());
    const QByteArray kept = "DSD 1.0 1 0\r\n\r\nWeekly\r\n1 1 1 1 1\r\n/srv/www\r\n1 0\r\n";
    auto write = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kept);
    };
    // A file that cannot be opened reads as empty, so a deleted file fails the comparison too.
    auto read = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write();
    {
        CEditorApp app; // its start-up never got as far as the file
        // Nothing was loaded, so the lists in memory are empty. Saving them here would wipe out
        // the user's procedures.
        app.ExitInstance();
    }
    EXPECT_EQ(read(), kept);
    {
        CEditorApp app;
        app.dialogs().startup = [](int&, int&) { return false; };
        app.dialogs().tipOfTheDay = [] {};
        ASSERT_TRUE(app.InitInstance());
        // Proves that the file was loaded this time; otherwise an unchanged file would say nothing
        // about the save on exit.
        EXPECT_EQ(app.procedures().GetCount(), 1);
        app.ExitInstance();
    }
    EXPECT_EQ(read(), kept);
    QFile::remove(file);
}

// The animator changed the file while the editor ran: the editor's exit
// keeps the animator's server and adds its own procedure.
TEST_F(DistributionFile, ExitMergesWithWhatTheOtherProgramWroteMeanwhile)
{
    RecordingMessageService messages;
    const QString file = CEditorApp::GetDistributionFileName();
    QDir().mkpath(QFileInfo(file).path());
    auto write = [&](const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write("DSD 1.0 1 0\r\n\r\nWeekly\r\n1 1 1 1 1\r\n/srv/www\r\n1 0\r\n");
    CEditorApp app;
    app.dialogs().startup = [](int&, int&) { return false; };
    app.dialogs().tipOfTheDay = [] {};
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(app.procedures().GetCount(), 1);
    // Added after loading, so this procedure exists in memory and nowhere on disk until the exit.
    auto* added = new CDistributionProfile;
    added->m_name = "Nightly";
    added->m_destinationKind = 1;
    added->m_destination = "/srv/night";
    app.procedures().AddTail(added);
    // Meanwhile the animator added a server and exited.
    write("DSD 1.0 1 1\r\n\r\nWeekly\r\n1 1 1 1 1\r\n/srv/www\r\n1 0\r\n\r\nShop\r\n0 0 1\r\nann\r\n\r\nftp.example\r\n/\r\n");
    // The exit has to read the file again before writing. Saving memory alone would lose Shop, and
    // keeping the file alone would lose Nightly.
    app.ExitInstance();

    // Fresh lists filled from disk, so the checks see what was saved and not what the application
    // still holds.
    CDistributionProfileList procedures;
    CServerList servers;
    ASSERT_TRUE(CDistribSettingsFile(procedures, servers).Load(file));
    // Weekly is both in memory and in the file but may appear once: Weekly and Nightly make 2, not
    // 3.
    ASSERT_EQ(procedures.GetCount(), 2);
    EXPECT_EQ(procedures.at(1)->m_name, "Nightly");
    ASSERT_EQ(servers.GetCount(), 1);
    EXPECT_EQ(servers.at(0)->m_name, "Shop");
    QFile::remove(file);
}
