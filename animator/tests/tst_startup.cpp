/*
 * Starts the application with different command lines and checks the state it ends in: steps run,
 * menu, window, document, messages and stored settings. makeApp leaves the application
 * uninitialised so that a test can replace dialogs or steps before InitInstance, while start is
 * used where the normal start is enough. The dialogs are callable members that the tests fill in,
 * and messages are collected instead of shown. The last tests cover how animation paths are built
 * and what is written at exit.
 */
#include "AnimatorFixture.h"

#include <QDir>

namespace {

// The order matters, as the list is compared whole. A start that breaks off has only the steps up
// to and including the failing one.
const QStringList kSteps = {"base",         "object model", "options",       "recent files",
                            "file io",      "command line", "shell command", "distribution settings"};

// The table holds a tag instead of the arguments themselves, because the files and folder paths
// are only made inside the test body.
enum class Arg { None, GoodFile, BadFile, LinkedNew, LinkedFile, Dde, StartupOff };

struct StartCase {
    const char* name;
    Arg arg;
    // In the table 128 goes with no open animation, 176 with a file opened normally and 180 with
    // linked mode.
    int menu;
    bool linked;
    bool open;
    // False only for the desktop open request, which starts with the main window hidden.
    bool visible;
    int startupShown;
    QString messageText; // empty: no message
};

class StartupCases : public AnimatorTest, public ::testing::WithParamInterface<StartCase> {};

}

TEST_P(StartupCases, RunInOrderAndEndInTheirState)
{
    const StartCase& c = GetParam();
    const QString good = animationFile("Good.pva");
    const QString bad = animationFile("Bad.pva", "garbage");
    const QString site = TestEnv::scratchDir() + "/Site";
    QStringList args;
    switch (c.arg) {
    case Arg::None: break;
    case Arg::GoodFile: args = {good}; break;
    case Arg::BadFile: args = {bad}; break;
    case Arg::LinkedNew: args = {"-w640", "-h480", "-NBanner", "-D" + site}; break;
    case Arg::LinkedFile: args = {"-w320", "-h200", "-NGood", "-D" + TestEnv::scratchDir(), good}; break;
    case Arg::Dde: args = {"-dde"}; break;
    case Arg::StartupOff:
        // Written before the application is made, so the start already finds the dialog switched
        // off.
        RegistryStore::instance().writeInteger(QString::fromLatin1(AnimatorProfile::kBaseKey) + "\\Application",
                                               "Show Startup Dialog", 0);
        break;
    }
    CAnimatorApp& app = makeApp(args);
    int shown = 0;
    // Cancelling ends the dialog after one showing, so the counter tells whether it came up at
    // all.
    app.dialogs().startup = [&shown] {
        ++shown;
        return int(IDCANCEL);
    };
    ASSERT_TRUE(app.InitInstance());
    // Lets queued events run before the state is checked, so work that the start leaves to the
    // event loop is included.
    pumpFor(50);

    EXPECT_EQ(app.startupSteps(), kSteps);
    EXPECT_EQ(frame().currentMenu(), c.menu);
    EXPECT_EQ(app.linkedMode(), c.linked);
    EXPECT_EQ(doc().IsOpen(), c.open);
    EXPECT_EQ(frame().isVisible(), c.visible);
    EXPECT_EQ(shown, c.startupShown);
    if (c.messageText.isEmpty())
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join("|").toStdString();
    else
        EXPECT_EQ(messages.texts(), QStringList{c.messageText});
    // The start must leave the fixture's file access object installed, or the tests would read and
    // write through another one.
    EXPECT_EQ(CAnimationFileIO::current(), static_cast<CAnimationFileIO*>(m_io));
}

// The startup dialog appears in the first row alone. A file, linked mode, the open request or the
// switched off setting each keep it away, even when the file turns out to be unreadable.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupCases,
    ::testing::Values(StartCase{"NoParameters", Arg::None, 128, false, false, true, 1, ""},
                      StartCase{"StartupDialogOff", Arg::StartupOff, 128, false, false, true, 0, ""},
                      StartCase{"PlainFile", Arg::GoodFile, 176, false, true, true, 0, ""},
                      StartCase{"UnreadableFile", Arg::BadFile, 128, false, false, true, 0, "Cound not open file ."},
                      StartCase{"LinkedNew", Arg::LinkedNew, 180, true, true, true, 0, ""},
                      StartCase{"LinkedFile", Arg::LinkedFile, 180, true, true, true, 0, ""},
                      StartCase{"DesktopOpenRequest", Arg::Dde, 128, false, false, false, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ObjectModelFailureEndsTheStartWithItsMessage)
{
    CAnimatorApp& app = makeApp({});
    // Replaced between makeApp and InitInstance, the only moment when the step exists but has not
    // run yet.
    app.initObjectModel = [] { return false; };
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.startupSteps(), (QStringList{"base", "object model"}));
    EXPECT_EQ(messages.texts(),
              QStringList{"OLE initialization failed.  Make sure that the OLE libraries are the correct version."});
    // Masked, so that button flags in the same style value do not disturb the comparison.
    EXPECT_EQ(messages.shown.first().style & MB_ICONEXCLAMATION, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(app.mainFrame(), nullptr);
}

TEST_F(AnimatorTest, LinkedNewAnimationTakesTheEditorsSizeAndMakesNoFolder)
{
    const QString site = TestEnv::scratchDir() + "/Site";
    CAnimatorApp& app = start({"-w640", "-h480", "-NBanner", "-D" + site});
    // The path is put together from the -D folder, the -N name and the extension, though no such
    // file exists yet.
    EXPECT_EQ(app.pathName(), site + "/Banner.pva");
    EXPECT_EQ(doc().GetName(), QString("Banner"));
    EXPECT_EQ(doc().GetFolder(), site);
    EXPECT_EQ(doc().GetStage()->GetWidth(), 640);
    EXPECT_EQ(doc().GetStage()->GetHeight(), 480);
    EXPECT_EQ(doc().GetStage()->GetDrawStyle(), int(CAnimStage::StyleTile)) << "the wizard's middle choice tiles";
    // Linked mode only takes over the path. Creating folders is left to the wizard, which is
    // tested further down.
    EXPECT_FALSE(QDir(site).exists());
    EXPECT_EQ(app.recentFiles().value(0), site + "/Banner.pva");
    // New and Open are disabled in linked mode, where the animation to edit is given by the
    // command line.
    EXPECT_FALSE(query(ID_FILE_NEW).enabled());
    EXPECT_FALSE(query(ID_FILE_OPEN).enabled());
}

TEST_F(AnimatorTest, LinkedFileKeepsTheEditorsSizeOverTheFiles)
{
    const QString good = animationFile("Sized.pva");
    // The size on the command line wins over the one stored in the file, and the name comes from
    // -N.
    start({"-w320", "-h200", "-NSized", good});
    EXPECT_EQ(doc().GetName(), QString("Sized"));
    EXPECT_EQ(doc().GetStage()->GetWidth(), 320);
    EXPECT_EQ(doc().GetStage()->GetHeight(), 200);
}

TEST_F(AnimatorTest, UnreadableFileInLinkedModeClosesTheAnimator)
{
    const QString bad = animationFile("Broken.pva", "garbage");
    CAnimatorApp& app = start({"-NBroken", bad});
    EXPECT_TRUE(app.recentFiles().isEmpty());
    // Pumps events until the frame has gone, so the test does not rely on the window closing
    // before start returns.
    ASSERT_TRUE(pumpUntil([&] { return !frame().isVisible(); }));
    EXPECT_EQ(app.document(), nullptr); // closing the frame ends the document
}

TEST_F(AnimatorTest, FailedOpenLeavesTheDocumentEmptyAndDropsTheRecentEntry)
{
    const QString good = animationFile("First.pva");
    const QString bad = animationFile("Second.pva", "garbage");
    CAnimatorApp& app = start({good});
    ASSERT_TRUE(doc().IsOpen());
    app.OpenAnimationFile(bad);
    // The animation that was open before is closed as well: a failed open ends with no document,
    // not with the previous one.
    EXPECT_FALSE(doc().IsOpen());
    EXPECT_EQ(frame().currentMenu(), 128);
    // The failed file must not stay in the list, while the entry of the first file survives.
    EXPECT_EQ(app.recentFiles(), QStringList{good});
    EXPECT_EQ(frame().windowTitle(), QString("Pivra Animator"));
    EXPECT_FALSE(doc().GetLayerList().Contains(doc().GetStage()));
    EXPECT_EQ(messages.texts(), QStringList{"Cound not open file ."});
}

TEST_F(AnimatorTest, StartupDialogComesBackUntilCancelled)
{
    CAnimatorApp& app = makeApp({});
    // 1034 leads to the open dialog and 1033 to the wizard. Both are cancelled below, so the
    // startup dialog returns each time until IDCANCEL ends it. A fourth showing would find no
    // answer left in the list.
    QList<int> answers = {1034, 1033, IDCANCEL};
    int shown = 0;
    app.dialogs().startup = [&] {
        ++shown;
        return answers.takeFirst();
    };
    app.dialogs().openFile = [](const QString&) { return QString(); };           // Open cancelled
    app.dialogs().newAnimation = [](CAnimatorApp::NewAnimationValues&) { return false; }; // wizard cancelled
    ASSERT_TRUE(app.InitInstance());
    pumpFor(50);
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(doc().IsOpen());
}

TEST_F(AnimatorTest, WizardFromTheStartupDialogSetsUpTheAnimation)
{
    // Ends in a separator and already contains the animation's name, which matters for the two
    // stored folders checked at the end.
    const QString folder = TestEnv::scratchDir() + "/Work/Intro/";
    CAnimatorApp& app = makeApp({});
    app.dialogs().startup = [] { return 1033; };
    app.dialogs().newAnimation = [folder](CAnimatorApp::NewAnimationValues& v) {
        v.folder = folder;
        v.name = "Intro";
        v.width = 320;
        v.height = 240;
        v.drawStyleChoice = 2;
        v.frames = 30;
        v.frameRate = 15;
        return true;
    };
    ASSERT_TRUE(app.InitInstance());
    pumpFor(50);
    ASSERT_TRUE(doc().IsOpen());
    EXPECT_EQ(frame().currentMenu(), 176);
    EXPECT_EQ(app.pathName(), folder + "Intro.pva");
    // The new animation is saved at once, and exactly one time.
    EXPECT_EQ(m_io->written, QStringList{folder + "Intro.pva"});
    // The wizard's choice is not the style value itself: choice 2 is stored as style 3.
    EXPECT_EQ(doc().GetStage()->GetDrawStyle(), 3);
    EXPECT_EQ(doc().GetTimeline().GetFrameCount(), 30);
    EXPECT_TRUE(QDir(folder + "audio").exists());
    EXPECT_TRUE(QDir(folder + "graphics").exists());
    EXPECT_EQ(app.options().m_defaultWidth, 320);
    // The next wizard starts above the folder named after the animation.
    EXPECT_EQ(app.profile().GetProfileString("Base Directory", "File New"), TestEnv::scratchDir() + "/Work");
    // Here the animation's own folder is kept, without the separator it was entered with.
    EXPECT_EQ(app.profile().GetProfileString("Application", "Open Path"), TestEnv::scratchDir() + "/Work/Intro");
}

struct PathCase {
    const char* name;
    QString folder;
    QString file;
    QString path;
};

class AnimationPaths : public ::testing::TestWithParam<PathCase> {};

// Covers joining folder and name with one separator and adding the extension where it is not yet
// there.
TEST_P(AnimationPaths, GetTheExtensionOnce)
{
    CAnimatorApp app; // loads the string table
    EXPECT_EQ(CAnimatorApp::AnimationPath(GetParam().folder, GetParam().file), GetParam().path);
}

// The extension is recognised in any case and left as typed, so Banner.PVA stays. A name that is
// nothing but .pva counts as a plain name and gets the extension added, and a folder that ends in
// a slash gets no second one.
INSTANTIATE_TEST_SUITE_P(Cases, AnimationPaths,
                         ::testing::Values(PathCase{"Plain", "/s", "Banner", "/s/Banner.pva"},
                                           PathCase{"HasExtension", "/s", "Banner.PVA", "/s/Banner.PVA"},
                                           PathCase{"OnlyTheExtension", "/s", ".pva", "/s/.pva.pva"},
                                           PathCase{"FolderWithSeparator", "/s/", "A", "/s/A.pva"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ExitWritesOptionsThatChanged)
{
    CAnimatorApp& app = start({});
    app.options().m_defaultWidth = 123;
    // The flag is raised together with the new value, which is the condition for ExitInstance to
    // write the options.
    app.options().m_changed = true;
    app.ExitInstance();
    // The default of 0 makes a missing entry fail too, not just a wrong one.
    EXPECT_EQ(app.profile().GetProfileInt("Application", "Default Width", 0), 123);
}
