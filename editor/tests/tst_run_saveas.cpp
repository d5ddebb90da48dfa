/*
 * Drives the editor's Run, Save As and tip-of-the-day commands through the command router and
 * checks what they leave behind: launched programs, messages, files on disk and the open project.
 * The fixture first saves a small project to a scratch folder, then starts the editor and opens
 * that file, so the tests work on a project that was really loaded. Dialogs are answered by a
 * runner given to EditorModal, which must be set before the command that opens the dialog. Program
 * launches land in a recording launcher and program lookups in replaceable functions, so results
 * don't depend on what is installed.
 */
#include "EditorFixture.h"

#include "editor/CDlgCompileWait.h"
#include "editor/CDlgSaveProjectAs.h"
#include "editor/CDlgTipOfTheDay.h"
#include "editor/CShellCommands.h"
#include "editor/EditorIds.h"
#include "platform/ProcessLauncher.h"
#include "platform/ui/CommandIds.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "testsupport/TestEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

namespace {

// A compile helper that runs until the test says otherwise. The test keeps a shared pointer to it
// and flips the flag while the editor holds the same object in its helper list.
class FakeHelper : public ProcessHandle
{
public:
    bool running = true;
    bool isRunning() const override { return running; }
    // Returns at once whatever the timeout, so a test never blocks on a helper that is still
    // running.
    bool waitForFinished(int) override { return !running; }
    int exitCode() const override { return 0; }
    bool exitedNormally() const override { return !running; }
    QByteArray readAllOutput() override { return {}; }
    void kill() override { running = false; }
};

// A null folder gives an empty list, because the loop condition tests the pointer before asking
// for the page count.
QStringList pageNames(CProjItemWindow* folder)
{
    QStringList names;
    for (int i = 0; folder && i < folder->GetPageCount(); ++i)
        names << folder->GetPage(i)->GetName();
    return names;
}

// Creates missing parent folders and overwrites an existing file. It returns void because
// ASSERT_TRUE needs that; a failed assertion leaves only this function, and the calling test goes
// on.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A running editor with the project <folder>/Demo.plv open: pages Page1 and
// Page2, the background Back.
class ProjectCommands : public EditorTest
{
protected:
    // The order matters: the project must be on disk before the editor starts and opens it, and
    // the page names are read only after loading.
    void SetUp() override
    {
        EditorTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Gives each test a folder of its own. Parameterised names hold slashes, which would make
        // nested folders: "Table/RunCommand" with "StartsTheProgramWithItsArguments/0" becomes
        // "Table_RunCommand.StartsTheProgramWithItsArguments_0".
        folder = TestEnv::scratchDir() + "/" + QString(QString(info->test_suite_name()) + "." + info->name()).replace('/', '_');
        // Files from an earlier run would upset the tests, for instance a left-over copy folder or
        // a Demo.html where a Run case expects none.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        project = folder + "/Demo.plv";
        {
            // This document lives only in its own block, so it is gone before the editor opens the
            // same file.
            CDocProject doc;
            doc.OnNewDocument();
            doc.pagesFolder()->AddNewPage("Page1");
            doc.pagesFolder()->AddNewPage("Page2");
            doc.backgroundsFolder()->AddNewPage("Back");
            ASSERT_TRUE(doc.OnSaveDocument(project));
        }
        start();
        ASSERT_TRUE(m_app->OpenDocumentFile(project));
        ASSERT_NE(CDocProject::GetCurrent(), nullptr);
        // Save As tests compare against this list rather than fixed names, so a page that
        // OnNewDocument might add by itself does no harm. That is also why only the last name is
        // checked below.
        pages = pageNames(CDocProject::GetCurrent()->pagesFolder());
        ASSERT_TRUE(pages.endsWith("Page2"));
    }
    void TearDown() override
    {
        // The lookup is static and outlives the test, while the Run table's functions refer to
        // local variables of the test body. Leaving them in place would let a later test call into
        // dead variables.
        CShellCommands::SetProgramLookup({});
        EditorTest::TearDown();
    }
    // The options and settings of the Run case in the manual.
    void runSettings(bool viewer)
    {
        // Prompting is switched off here, so a test that wants the save question must set
        // m_bPromptOnSave after calling this.
        m_app->options().m_bUseAppletViewer = viewer ? 1 : 0;
        m_app->options().m_bPromptOnSave = 0;
        m_app->profile().WriteProfileString("Application", "AppletViewer Path", "/opt/viewer/bin/appletviewer");
        // These values come back in the viewer's expected arguments: 15 as fps=15, 0 as
        // progressiveRendering=False, and the page info below as page=StartPage, width=640 and
        // height=480.
        m_app->projectSettings().m_nFramesPerSecond = 15;
        m_app->projectSettings().m_nProgressiveRendering = 0;
        frame().SetRunPageInfo("StartPage", 640, 480);
    }
    // Answers the Save As dialog with `path` and the copy-files choice.
    void answerSaveAs(const QString& path, bool copyFiles, bool* shown = nullptr)
    {
        // Captures by copy, because this method has returned by the time the dialog opens.
        EditorModal::setRunner([=](QDialog& d) {
            auto* dlg = dynamic_cast<CDlgSaveProjectAs*>(&d);
            EXPECT_NE(dlg, nullptr);
            // EXPECT_NE only records the failure and carries on, so a dialog of another kind must
            // be turned away here before the pointer is used.
            if (!dlg)
                return int(QDialog::Rejected);
            if (shown)
                *shown = true;
            EXPECT_TRUE(dlg->exportBox()->isEnabled());
            dlg->selectFile(path);
            dlg->copyFilesBox()->setChecked(copyFiles);
            return int(QDialog::Accepted);
        });
    }

    // Run's launches end up in its started list. Setting failToStart makes a launch fail.
    RecordingProcessLauncher launcher;
    QString folder;
    QString project;
    QStringList pages; // the pages folder as first opened
};

// --- Run ---

struct RunCase {
    const char* label;
    bool viewer;
    const char* viewerPath;   // null: leave the profile's
    // Either a full path, used as it is, or a bare name that goes to the registered-name lookup.
    // Empty leaves the choice to the program for pages.
    const char* browser;
    const char* pageFile;     // written beside the project, or null
    const char* registered;   // what the registered-name lookup finds
    const char* association;  // the program for pages
    const char* program;      // "@" stands for the project folder, "$BIN" for the build tree
    std::vector<const char*> arguments;
    // The viewer gets the project folder, since its filename=Demo.VQS is relative. The browser
    // rows pass a full page path and expect an empty folder.
    const char* workingFolder;
};

class RunCommand : public ProjectCommands, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(RunCommand, StartsTheProgramWithItsArguments)
{
    const RunCase& c = GetParam();
    runSettings(c.viewer);
    // Null and empty differ: null keeps the path that runSettings wrote, while an empty string
    // replaces it and makes Run fall back to the viewer in the build tree. So this must follow
    // runSettings.
    if (c.viewerPath)
        m_app->profile().WriteProfileString("Application", "AppletViewer Path", c.viewerPath);
    m_app->options().m_strBrowser = c.browser;
    if (c.pageFile)
        touch(folder + "/" + c.pageFile);
    QStringList asked;
    // Both lookups give the row's fixed answer whatever they are asked. An empty answer means
    // nothing was found: "webby" with no registered program is then started under its bare name.
    CShellCommands::SetProgramLookup({[&](const QString& name) {
                                          asked << name;
                                          return QString(c.registered);
                                      },
                                      [&](const QString& ext) {
                                          asked << "." + ext;
                                          return QString(c.association);
                                      }});
    ASSERT_TRUE(router().query(ID_PROJECT_RUN).enabled());
    router().execute(ID_PROJECT_RUN);
    // Must stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(launcher.started.size(), 1) << c.label << messages.texts().join("|").toStdString();
    const ProcessSpec& spec = launcher.started[0];
    auto at = [&](const char* s) {
        // Expands the table's placeholders: "@/Demo.html" becomes the project folder followed by
        // "/Demo.html", and an empty string stays empty.
        return QString(s).replace("@", folder).replace("$BIN", qEnvironmentVariable("MORVANE_BINARY_DIR"));
    };
    EXPECT_EQ(spec.program, at(c.program)) << c.label;
    QStringList arguments;
    for (const char* a : c.arguments)
        arguments << at(a);
    EXPECT_EQ(spec.arguments, arguments) << c.label;
    EXPECT_EQ(spec.workingDirectory, at(c.workingFolder)) << c.label;
    EXPECT_TRUE(spec.detached) << "Run does not wait";
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join("|").toStdString();
}

// The rows cover the order of choice. The viewer option wins even when a program for pages exists,
// as the last row shows; then comes a named browser, then the program for pages. Without a
// Demo.html beside the project, the browser is given Demo.htm.
INSTANTIATE_TEST_SUITE_P(
    Table, RunCommand,
    ::testing::Values(
        RunCase{"applet viewer", true, nullptr, "", "Demo.html", "", "", "/opt/viewer/bin/appletviewer",
                {"/a", "filename=Demo.VQS", "fps=15", "page=StartPage", "progressiveRendering=False", "width=640",
                 "height=480", "Pivra.player.PivraPlayer"},
                "@/"},
        RunCase{"browser on the html page", false, nullptr, "/usr/bin/webby", "Demo.html", "", "", "/usr/bin/webby",
                {"@/Demo.html"}, ""},
        RunCase{"browser on htm without html", false, nullptr, "/usr/bin/webby", nullptr, "", "", "/usr/bin/webby",
                {"@/Demo.htm"}, ""},
        RunCase{"registered browser name", false, nullptr, "webby", "Demo.html", "/opt/webby/webby", "",
                "/opt/webby/webby", {"@/Demo.html"}, ""},
        RunCase{"unregistered browser name", false, nullptr, "webby", "Demo.html", "", "", "webby", {"@/Demo.html"}, ""},
        RunCase{"desktop program for pages", false, nullptr, "", "Demo.html", "", "/usr/bin/xdg-open",
                "/usr/bin/xdg-open", {"@/Demo.html"}, ""},
        RunCase{"viewer without a path is our own", true, "", "", "Demo.html", "", "/usr/bin/xdg-open",
                "$BIN/tools/appletviewer/appletviewer",
                {"/a", "filename=Demo.VQS", "fps=15", "page=StartPage", "progressiveRendering=False", "width=640",
                 "height=480", "Pivra.player.PivraPlayer"},
                "@/"}));

TEST_F(ProjectCommands, RunWithoutAProgramForPagesSaysSoAndStartsNothing)
{
    runSettings(false);
    m_app->options().m_strBrowser.clear();
    // With the viewer off and no browser named, only the program for pages is left, and this
    // lookup finds none.
    CShellCommands::SetProgramLookup({[](const QString&) { return QString(); }, [](const QString&) { return QString(); }});
    router().execute(ID_PROJECT_RUN);
    EXPECT_TRUE(launcher.started.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "There is no program associated with 'html' extension files.  Choose a viewer or "
                                      "browser on the Run page of the options, or set a default program for web pages on the desktop.");
}

TEST_F(ProjectCommands, RunThatCannotStartTheProgramSaysSo)
{
    runSettings(true);
    // The viewer's path is set, so a program is known and it is the launch itself that fails. The
    // message therefore differs from the one for a missing program.
    launcher.failToStart = true;
    router().execute(ID_PROJECT_RUN);
    EXPECT_EQ(messages.texts(), QStringList{"Unable to run the application."});
}

TEST_F(ProjectCommands, RunSavesWithOrWithoutAskingAsTheOptionSays)
{
    runSettings(true);
    CDocProject* doc = CDocProject::GetCurrent();

    // Asked, and the user cancels: nothing is saved or started.
    m_app->options().m_bPromptOnSave = 1;
    doc->SetModifiedFlag(true);
    messages.answers = {IDCANCEL};
    router().execute(ID_PROJECT_RUN);
    // The message and launch counts add up over the whole test, so later checks expect totals: 1,
    // 2, 2 messages and 0, 1, 2 launches.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(launcher.started.isEmpty());

    // Asked, and the user saves.
    messages.answers = {IDYES};
    // The flag needn't be set again: the cancelled Run left the project modified, so this Run asks
    // once more.
    router().execute(ID_PROJECT_RUN);
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(launcher.started.size(), 1);

    // Not asked: saved without a word.
    m_app->options().m_bPromptOnSave = 0;
    doc->SetModifiedFlag(true);
    router().execute(ID_PROJECT_RUN);
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(launcher.started.size(), 2);
}

TEST_F(ProjectCommands, RunWaitsForCompileHelpersAndCancelStopsIt)
{
    runSettings(true);
    auto helper = std::make_shared<FakeHelper>();
    m_app->compileHelpers().append(helper);
    int waits = 0;
    bool cancel = true;
    // Captures by reference, since the test changes cancel between the two Runs and reads waits
    // after each.
    EditorModal::setRunner([&](QDialog& d) {
        auto* wait = dynamic_cast<CDlgCompileWait*>(&d);
        EXPECT_NE(wait, nullptr);
        ++waits;
        if (cancel || !wait)
            return int(QDialog::Rejected);
        // The helper must end before the tick, because the tick is where the dialog notices it.
        // The dialog's own result is then returned, so the test checks its decision and not one
        // made up here.
        helper->running = false;
        wait->OnTick();
        return wait->result();
    });
    router().execute(ID_PROJECT_RUN);
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(launcher.started.isEmpty());
    // Cancelling stops the Run but not the helper, which stays in the list and makes the next Run
    // wait again.
    EXPECT_EQ(m_app->compileHelperCount(), 1);

    cancel = false;
    router().execute(ID_PROJECT_RUN);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(m_app->compileHelperCount(), 0);
    EXPECT_EQ(launcher.started.size(), 1);

    // No helpers left: no wait.
    router().execute(ID_PROJECT_RUN);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(launcher.started.size(), 2);
}

// --- Save As ---

TEST_F(ProjectCommands, SaveAsUnderANewNameOpensAgainWithTheSamePages)
{
    touch(folder + "/notes.txt", "notes");
    touch(folder + "/walk.pva", "anim");
    QDir().mkpath(folder + "/images/icons");
    touch(folder + "/images/sun.gif", "sun");
    touch(folder + "/images/icons/.hidden.gif", "icon");
    const QString target = folder + "/copy/Shop.plv";
    QDir().mkpath(folder + "/copy");
    // The name is given without an ending, and the project must still be saved as Shop.plv. The
    // target lies inside the folder being copied, so a careless recursive copy would meet its own
    // output.
    answerSaveAs(folder + "/copy/Shop", true);
    router().execute(ID_FILE_SAVE_AS);

    // Fetched after the command, because Save As under a new name opens the new file and an
    // earlier pointer may no longer be the open document.
    CDocProject* doc = CDocProject::GetCurrent();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), target);
    EXPECT_EQ(pageNames(doc->pagesFolder()), pages);
    EXPECT_EQ(pageNames(doc->backgroundsFolder()), QStringList{"Back"});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(QFile::exists(folder + "/copy/notes.txt"));
    EXPECT_TRUE(QFile::exists(folder + "/copy/walk.pva"));
    // Sub-folders come along, but the new folder is not copied into itself.
    EXPECT_EQ(TestEnv::readFile(folder + "/copy/images/sun.gif"), "sun");
    EXPECT_EQ(TestEnv::readFile(folder + "/copy/images/icons/.hidden.gif"), "icon");
    EXPECT_FALSE(QFileInfo::exists(folder + "/copy/copy"));
    EXPECT_TRUE(QFile::exists(project)) << "the old project stays";
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join("|").toStdString();
}

// A file standing where a sub-folder must go: the rest is copied and the
// user is told that not everything was.
TEST_F(ProjectCommands, SaveAsThatCannotCopyEverythingSaysSo)
{
    touch(folder + "/images/sun.gif", "sun");
    touch(folder + "/notes.txt", "notes");
    // A plain file takes the name that the images sub-folder needs. touch also creates the copy
    // folder on the way.
    touch(folder + "/copy/images", "in the way");
    answerSaveAs(folder + "/copy/Shop", true);
    router().execute(ID_FILE_SAVE_AS);
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    // A failed copy doesn't undo the save: the project is open under its new path all the same.
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), folder + "/copy/Shop.plv");
    EXPECT_EQ(TestEnv::readFile(folder + "/copy/notes.txt"), "notes");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Some files of %1/ could not be copied to %1/copy/.").arg(folder)});
}

TEST_F(ProjectCommands, SaveAsWithCopiedFilesKeepsTheNewlySavedProject)
{
    // Same file name in another folder: the old folder's Demo.plv must not
    // replace the project just written there.
    CDocProject::GetCurrent()->pagesFolder()->AddNewPage("Page3");
    CDocProject::GetCurrent()->SetModifiedFlag(true);
    QDir().mkpath(folder + "/copy");
    answerSaveAs(folder + "/copy/Demo.plv", true);
    router().execute(ID_FILE_SAVE_AS);
    CDocProject* doc = CDocProject::GetCurrent();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), folder + "/copy/Demo.plv");
    // Page3 was never saved to the old Demo.plv. Had that file been copied over the new one, the
    // list would end at Page2.
    EXPECT_EQ(pageNames(doc->pagesFolder()), pages + QStringList{"Page3"});
}

TEST_F(ProjectCommands, SaveAsToTheSamePathOnlySaves)
{
    CDocProject* doc = CDocProject::GetCurrent();
    doc->SetModifiedFlag(true);
    answerSaveAs(project, false);
    router().execute(ID_FILE_SAVE_AS);
    // Comparing pointers shows that the same document object is still open, unlike after a save
    // under a new name.
    EXPECT_EQ(CDocProject::GetCurrent(), doc) << "not reopened";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), project);
}

TEST_F(ProjectCommands, SaveAsCancelledChangesNothing)
{
    CDocProject* doc = CDocProject::GetCurrent();
    doc->SetModifiedFlag(true);
    EditorModal::setRunner([](QDialog&) { return int(QDialog::Rejected); });
    router().execute(ID_FILE_SAVE_AS);
    EXPECT_EQ(CDocProject::GetCurrent(), doc);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ProjectCommands, CommandsFollowTheOpenProject)
{
    EXPECT_TRUE(router().query(ID_PROJECT_RUN).enabled());
    EXPECT_TRUE(router().query(ID_FILE_SAVE_AS).enabled());
    EXPECT_TRUE(router().query(ID_PROJECT_IMPORT_PAGE).enabled());
    EXPECT_TRUE(router().query(ID_HELP_TIP_OF_THE_DAY).enabled());
    // Closing the project must disable the three commands that need one, so the same queries now
    // give the opposite answer.
    m_app->SaveAndCloseAll();
    EXPECT_FALSE(router().query(ID_PROJECT_RUN).enabled());
    EXPECT_FALSE(router().query(ID_PROJECT_IMPORT_PAGE).enabled());
    EXPECT_FALSE(router().query(ID_FILE_SAVE_AS).enabled());
}

// --- the tip at start-up and from the Help menu ---

TEST_F(EditorTest, TipOfTheDayShowsAtStartupAndFromTheHelpMenu)
{
    start();
    int shown = 0;
    EditorModal::setRunner([&](QDialog& d) {
        EXPECT_NE(dynamic_cast<CDlgTipOfTheDay*>(&d), nullptr);
        ++shown;
        d.accept();
        return d.result();
    });
    // Must come before DeferredStartup: with this entry empty, start-up reaches the real dialog,
    // which the runner above counts.
    m_app->dialogs().tipOfTheDay = {};
    m_app->DeferredStartup();
    EXPECT_EQ(shown, 1);
    // Closed with its box on: shown again next time.
    m_app->DeferredStartup();
    EXPECT_EQ(shown, 2);
    router().execute(ID_HELP_TIP_OF_THE_DAY);
    EXPECT_EQ(shown, 3);
    // In spite of the key's name, 1 means the tip is not shown at start-up. The count therefore
    // stays at 3 after the next DeferredStartup, while the menu command still raises it to 4.
    m_app->profile().WriteProfileInt("Tip", "StartUp", 1);
    m_app->DeferredStartup();
    EXPECT_EQ(shown, 3) << "switched off for start-up";
    router().execute(ID_HELP_TIP_OF_THE_DAY);
    EXPECT_EQ(shown, 4) << "always from the menu";
}

}
