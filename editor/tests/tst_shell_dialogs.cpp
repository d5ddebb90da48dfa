/*
 * Drives the editor's modal dialogs without a user and checks what they show, store and return.
 * The fixture clears the profile, builds an application object that is never initialised, records
 * messages and gives each test its own scratch folder. A dialog is exercised either by calling its
 * handlers directly after OnInitDialog, or by DoModal, which passes it to the callback set with
 * EditorModal::setRunner and turns the callback's result into IDOK or IDCANCEL. Tests that use a
 * runner must install it before DoModal. The last tests show dialogs for real and compare grabbed
 * pixels with the expected artwork.
 */
#include "editor/CAboutDlg.h"
#include "editor/CDlgColorDialog.h"
#include "editor/CDlgCompileWait.h"
#include "editor/CDlgFileDialog.h"
#include "editor/CDlgNewProject.h"
#include "editor/CDlgPrompt.h"
#include "editor/CDlgStartup.h"
#include "editor/CDlgTipOfTheDay.h"
#include "editor/CEditorApp.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/ShellIds.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/CommandIds.h"
#include "platform/media/KesWave.h"
#include "platform/media/SoundOutput.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPainter>
#include <QRadioButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <sys/file.h>

namespace {

// SetUp deletes this whole key before the application is constructed, so values stored by an
// earlier test cannot decide how a dialog opens.
const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

// The editor's strings and profile, without starting its windows.
class ShellDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        app = std::make_unique<CEditorApp>();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Names of parameterised tests contain slashes:
        // Table/NewProjectFolders.FolderAndFileFollowTheName/0 becomes
        // Table_NewProjectFolders.FolderAndFileFollowTheName_0. Without the replacement the folder
        // would be nested several levels deep.
        root = TestEnv::scratchDir() + "/"
               + QString(QString(info->test_suite_name()) + "." + info->name()).replace('/', '_');
        // Files left by an earlier run go first, because several cases depend on exactly which
        // files exist.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    }
    // The runner outlives the test that set it, and some runners capture locals of the test body
    // by reference. Clearing it keeps a later dialog from calling into a finished stack frame.
    void TearDown() override { EditorModal::setRunner({}); }
    // Creates the parent folders too, and closes the file on return, so the bytes are on disk for
    // the caller. The ASSERT leaves just this helper; the calling test goes on even if the file
    // could not be opened.
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::unique_ptr<CEditorApp> app;
    // A fixture member, so it exists before SetUp builds the application. Tests read what was
    // shown from it and put replies to questions in answers beforehand.
    RecordingMessageService messages;
    QString root;
};

// --- New Project ---

struct NameStep {
    char what; // 'n' name typed, 'f' folder typed, 'b' folder browsed
    // Passes through at(), so "@" stands for the scratch folder here as well.
    const char* text;
};
// One editing session: the steps run in order on a single dialog that starts in the work folder of
// the scratch folder, and folder and file describe the state after the last step.
struct FolderCase {
    const char* label;
    std::vector<NameStep> steps;
    const char* folder; // "@" stands for the scratch folder
    const char* file;
};

class NewProjectFolders : public ShellDialogs, public ::testing::WithParamInterface<FolderCase>
{
};

// The tables are built before a fixture knows its root, so they write "@" and it is filled in
// here. With root /r, "@/work/Demo/" becomes /r/work/Demo/, while a plain name such as "Demo"
// comes back unchanged.
QString at(const QString& root, const char* text) { return QString::fromUtf8(text).replace("@", root); }

// The dialog keeps a parent folder and appends the project name to it. Opening in @/work gives
// @/work/Untitled/, and typing Demo swaps the last part to give @/work/Demo/ and the file
// @/work/Demo/Demo.PLV.
TEST_P(NewProjectFolders, FolderAndFileFollowTheName)
{
    const FolderCase& c = GetParam();
    CDlgNewProject dlg;
    dlg.m_strFolder = root + "/work";
    // Captured by reference, so the stub returns the folder of the latest 'b' step although it is
    // installed before the steps run.
    QString browsed;
    dlg.browseFolder = [&](QWidget*, const QString& title, const QString&) {
        EXPECT_EQ(title, "Project  destination");
        return browsed;
    };
    dlg.OnInitDialog();
    for (const NameStep& step : c.steps) {
        const QString text = at(root, step.text);
        if (step.what == 'n') {
            // Setting the text fills the box, and the explicit handler call makes the dialog act
            // on it. NewProjectOk leaves the handlers out on purpose, so that name and folder stay
            // as given there.
            dlg.nameEdit()->setText(text);
            dlg.OnChangeName();
        } else if (step.what == 'f') {
            dlg.folderEdit()->setText(text);
            dlg.OnChangeFolder();
        } else {
            browsed = text;
            dlg.OnBrowse();
        }
    }
    EXPECT_EQ(dlg.folderEdit()->text(), at(root, c.folder)) << c.label;
    EXPECT_EQ(dlg.m_strFileName, at(root, c.file)) << c.label;
}

// The letter by letter row passes through an empty name and must still end in @/work/Demo/, so the
// parent may not be lost on the way. A browsed or typed folder becomes the new parent once the
// name changes: @/sites and then Shop give @/sites/Shop/. A typed .plv is kept and gets no second
// extension. A folder typed last stays without a closing slash, while the file path is still
// joined properly as @/else/Untitled.PLV.
INSTANTIATE_TEST_SUITE_P(
    Table, NewProjectFolders,
    ::testing::Values(
        FolderCase{"opening", {}, "@/work/Untitled/", "@/work/Untitled/Untitled.PLV"},
        FolderCase{"renamed", {{'n', "Demo"}}, "@/work/Demo/", "@/work/Demo/Demo.PLV"},
        FolderCase{"typed letter by letter", {{'n', ""}, {'n', "D"}, {'n', "De"}, {'n', "Demo"}}, "@/work/Demo/",
                   "@/work/Demo/Demo.PLV"},
        FolderCase{"browsed then renamed", {{'n', "Demo"}, {'b', "@/sites"}, {'n', "Shop"}}, "@/sites/Shop/",
                   "@/sites/Shop/Shop.PLV"},
        FolderCase{"typed folder then renamed", {{'f', "@/other/"}, {'n', "Shop"}}, "@/other/Shop/", "@/other/Shop/Shop.PLV"},
        FolderCase{"backslashes accepted", {{'f', "@\\other\\"}, {'n', "Shop"}}, "@/other/Shop/", "@/other/Shop/Shop.PLV"},
        FolderCase{"relative parts removed", {{'f', "@/work/../work2/."}, {'n', "Shop"}}, "@/work2/Shop/",
                   "@/work2/Shop/Shop.PLV"},
        FolderCase{"forbidden character refused", {{'n', "De*mo"}}, "@/work/Untitled/", "@/work/Untitled/Untitled.PLV"},
        FolderCase{"separator in the name refused", {{'n', "a/b"}}, "@/work/Untitled/", "@/work/Untitled/Untitled.PLV"},
        FolderCase{"extension typed", {{'n', "Demo.plv"}}, "@/work/Demo.plv/", "@/work/Demo.plv/Demo.plv"},
        FolderCase{"folder typed without name change", {{'f', "@/else"}}, "@/else", "@/else/Untitled.PLV"}));

// A refused edit brings back the last accepted name instead of dropping the bad character. Both
// would read Shop here, but the De*mo row above, which ends at Untitled, tells them apart. The
// cursor belongs at the end of the restored text, position 4 for four letters.
TEST_F(ShellDialogs, NewProjectNameEditKeepsThePreviousNameOnAForbiddenCharacter)
{
    CDlgNewProject dlg;
    dlg.m_strFolder = root;
    dlg.OnInitDialog();
    dlg.nameEdit()->setText("Shop");
    dlg.OnChangeName();
    dlg.nameEdit()->setText("Sh?op");
    dlg.OnChangeName();
    EXPECT_EQ(dlg.nameEdit()->text(), "Shop");
    EXPECT_EQ(dlg.nameEdit()->cursorPosition(), 4);
}

// A folder typed over a file stays as typed (no key is taken back); OK says why it is refused.
TEST_F(ShellDialogs, NewProjectFolderUnderAFileStaysAsTypedAndOkSaysWhy)
{
    write(root + "/afile", "x");
    CDlgNewProject dlg;
    dlg.m_strFolder = root;
    dlg.OnInitDialog();
    dlg.folderEdit()->setText(root + "/afile");
    dlg.OnChangeFolder();
    EXPECT_EQ(dlg.folderEdit()->text(), root + "/afile");
    // The project file is still composed beneath the plain file, an impossible path, so the
    // refusal has to come from accept.
    EXPECT_EQ(dlg.m_strFileName, root + "/afile/Untitled.PLV");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "This is not a valid project directory.\n\n" + root + "/afile is a file, not a folder.");
}

// One press of OK with the two boxes filled in, the message it should bring up and whether the
// dialog then closes as accepted.
struct OkCase {
    const char* label;
    const char* folder;
    const char* name;
    int message; // 0: none
    int answer;  // the answer to a question
    bool accepted;
};

class NewProjectOk : public ShellDialogs, public ::testing::WithParamInterface<OkCase>
{
};

TEST_P(NewProjectOk, ChecksTheNameTheFolderAndAnExistingFile)
{
    const OkCase& c = GetParam();
    write(root + "/afile", "x");
    write(root + "/exists/Demo.PLV", "old");
    // A folder with the project file's own name: the path exists but cannot be written as a file.
    // This must give the cannot-create message and not the overwrite question.
    QDir().mkpath(root + "/taken/Demo.PLV");
    CDlgNewProject dlg;
    dlg.OnInitDialog();
    // Neither change handler runs, so the name is not appended to the folder. That is why
    // "@/exists/" with Demo checks @/exists/Demo.PLV, the file written above.
    dlg.folderEdit()->setText(at(root, c.folder));
    dlg.nameEdit()->setText(QString::fromUtf8(c.name));
    // The reply has to be waiting before accept, which asks its question and needs the answer at
    // once.
    messages.answers = {c.answer};
    dlg.accept();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.label;
    if (c.message) {
        ASSERT_EQ(messages.shown.size(), 1) << c.label;
        // A refused folder has its reason under the message.
        EXPECT_TRUE(messages.shown[0].text.startsWith(StringTable::text(c.message))) << c.label;
        // The style also carries the button bits, so it is masked down to the icon. The overwrite
        // case is the one real question; the refusals use an exclamation mark.
        const unsigned icon = c.message == IDS_PROJECT_EXISTS_OVERWRITE ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
        EXPECT_EQ(messages.shown[0].style & MB_ICONMASK, icon) << c.label;
    } else {
        EXPECT_TRUE(messages.shown.isEmpty()) << c.label << messages.texts().join("|").toStdString();
    }
    // "old" is three bytes long. The size must still be 3 in the row answered with IDYES, since
    // agreeing to replace the file just closes the dialog.
    EXPECT_EQ(QFile(root + "/exists/Demo.PLV").size(), 3) << "the dialog itself never writes";
}

// Three spaces and ".." are refused as names although they hold no forbidden character. The
// relative folder row has no "@", so at() leaves it relative. The last row pairs with the taken
// folder made in the test.
INSTANTIATE_TEST_SUITE_P(
    Table, NewProjectOk,
    ::testing::Values(OkCase{"good", "@/new/Demo/", "Demo", 0, 0, true},
                      OkCase{"empty name", "@/new/", "", IDS_NOT_VALID_PROJECT_NAME, 0, false},
                      OkCase{"blank name", "@/new/", "   ", IDS_NOT_VALID_PROJECT_NAME, 0, false},
                      OkCase{"dot dot", "@/new/", "..", IDS_NOT_VALID_PROJECT_NAME, 0, false},
                      OkCase{"forbidden character", "@/new/", "a|b", IDS_NOT_VALID_PROJECT_NAME, 0, false},
                      OkCase{"relative folder", "work/Demo/", "Demo", IDS_NOT_VALID_PROJECT_DIRECTORY, 0, false},
                      OkCase{"folder under a file", "@/afile/Demo/", "Demo", IDS_NOT_VALID_PROJECT_DIRECTORY, 0, false},
                      OkCase{"existing, not replaced", "@/exists/", "Demo", IDS_PROJECT_EXISTS_OVERWRITE, IDNO, false},
                      OkCase{"existing, replaced", "@/exists/", "Demo", IDS_PROJECT_EXISTS_OVERWRITE, IDYES, true},
                      OkCase{"a folder in the way", "@/taken/", "Demo", IDS_CANNOT_CREATE_PROJECT_FILE, 0, false}));

// An existing file that is locked elsewhere is refused outright: the list of messages holds the
// cannot-create text alone, so no overwrite question comes before it.
TEST_F(ShellDialogs, NewProjectLockedFileCannotBeCreated)
{
    write(root + "/Demo.PLV", "old");
    QFile holder(root + "/Demo.PLV");
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    // A flock belongs to the open file, so a second open of the same path conflicts even within
    // this process. LOCK_NB makes the test fail at once instead of waiting if the lock is already
    // held. The holder has to stay open until accept has run, because closing it releases the
    // lock.
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    CDlgNewProject dlg;
    dlg.OnInitDialog();
    dlg.folderEdit()->setText(root);
    dlg.nameEdit()->setText("Demo");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts(), QStringList{StringTable::text(IDS_CANNOT_CREATE_PROJECT_FILE)});
}

TEST_F(ShellDialogs, NewProjectRunsThroughTheModalRunnerAndReturnsItsValues)
{
    EditorModal::setRunner([](QDialog& d) {
        // The cast holds because the dialog run below is the only one this runner receives.
        auto& dlg = static_cast<CDlgNewProject&>(d);
        dlg.nameEdit()->setText("Shop");
        dlg.OnChangeName();
        dlg.widthEdit()->setValue(9000); // refused above 8000
        dlg.heightEdit()->setValue(300);
        dlg.accept();
        return dlg.result();
    });
    CDlgNewProject dlg;
    dlg.m_strFolder = root;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "Shop");
    // The folder member is both input and output: it goes in as the parent and comes back with the
    // name appended.
    EXPECT_EQ(dlg.m_strFolder, root + "/Shop/");
    // The spin box limits 9000 to its maximum, so the caller receives 8000 and not the width that
    // was there before.
    EXPECT_EQ(dlg.m_nWidth, 8000u);
    EXPECT_EQ(dlg.m_nHeight, 300u);
}

// Widths are measured with the font in use instead of being written as pixel numbers, so the test
// holds whichever font the machine supplies for Sans.
TEST_F(ShellDialogs, LongFileNameKeepsItsRootAndAsMuchOfItsEndAsFits)
{
    const QFontMetrics fm(QFont("Sans", 10));
    const QString path = "/work/projects/a/very/long/folder/name/Demo.PLV";
    // A width exactly equal to the text counts as fitting, and the path comes back unshortened.
    EXPECT_EQ(CDlgNewProject::ShortenPath(path, fm, fm.horizontalAdvance(path)), path);
    // Leaves room for the root, three dots and the 20 characters "folder/name/Demo.PLV".
    const int width = fm.horizontalAdvance("/...folder/name/Demo.PLV");
    const QString shown = CDlgNewProject::ShortenPath(path, fm, width);
    EXPECT_TRUE(shown.startsWith("/...")) << shown.toStdString();
    // Skips the four characters "/..." and checks that the rest is an unbroken tail of the path.
    EXPECT_TRUE(path.endsWith(shown.mid(4))) << shown.toStdString();
    EXPECT_LE(fm.horizontalAdvance(shown), width);
    // Takes one character more than the kept tail and expects that to be too wide. With 20
    // characters kept, the 21st is the slash before "folder". Without this check, a result that
    // cut away too much would pass.
    EXPECT_GT(fm.horizontalAdvance("/..." + path.right(shown.size() - 4 + 1)), width) << "as much as fits";
    // The root of a drive path is the three characters "C:\", so they have to survive ahead of the
    // dots.
    const QString drive = CDlgNewProject::ShortenPath("C:\\work\\long\\folder\\Demo.PLV", fm, fm.horizontalAdvance("C:\\...Demo.PLV"));
    EXPECT_TRUE(drive.startsWith("C:\\...")) << drive.toStdString();
}

// --- Tip of the Day ---

class TipOfTheDay : public ShellDialogs
{
protected:
    QString tips() const { return root + "/tips.TXT"; }
    // The file is dated back by a chosen number of seconds, so two writes within one test get
    // clearly different times without any waiting. The time is set after write() has closed the
    // file, because writing would move it to now again.
    void writeTips(const QByteArray& text, int secondsAgo)
    {
        write(tips(), text);
        QFile f(tips());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
    }
    // One run of the program in miniature: the constructor picks the tip, and the position for the
    // next run is in the profile by the time the dialog is gone.
    QString firstTipOfARun()
    {
        CDlgTipOfTheDay dlg(app->profile(), nullptr, tips());
        return dlg.m_strTip;
    }
};

TEST_F(TipOfTheDay, ReadsTipsInOrderSkippingCommentsAndIndentedLinesAndWraps)
{
    // Tips are lines starting with neither a semicolon, a space nor a tab, and blank lines do not
    // count. That leaves two tips, so three clicks after the first go to the second, wrap round to
    // the first and reach the second again. The CR after "Second tip" may not appear in the label.
    writeTips("; tips\n;more\n\n  indented\nFirst tip\n\tcontinued\n\nSecond tip\r\n; end\n", 100);
    CDlgTipOfTheDay dlg(app->profile(), nullptr, tips());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.tipLabel()->text(), "First tip");
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        dlg.nextTipButton()->click();
        seen << dlg.tipLabel()->text();
    }
    EXPECT_EQ(seen, (QStringList{"Second tip", "First tip", "Second tip"}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(TipOfTheDay, PositionSurvivesRunsAndResetsWhenTheFileChanges)
{
    writeTips("One\nTwo\nThree\n", 100);
    EXPECT_EQ(firstTipOfARun(), "One");
    EXPECT_EQ(firstTipOfARun(), "Two");
    EXPECT_GT(app->profile().GetProfileInt("Tip", "FilePos", 0), 0);
    const QString stamp = app->profile().GetProfileString("Tip", "TimeStamp");
    EXPECT_FALSE(stamp.isEmpty());
    // Dated 50 seconds back against 100 before, so the stored stamp no longer matches and reading
    // starts again at the top. The old file's first two tips end at byte 8, which in this text
    // lies in the middle of "Beta", so a position carried over would be meaningless.
    writeTips("Alpha\nBeta\nGamma\nDelta\n", 50);
    EXPECT_EQ(firstTipOfARun(), "Alpha");
    EXPECT_NE(app->profile().GetProfileString("Tip", "TimeStamp"), stamp);
    EXPECT_EQ(firstTipOfARun(), "Beta");
}

TEST_F(TipOfTheDay, MissingFileSaysSoAndDisablesNextTip)
{
    CDlgTipOfTheDay dlg(app->profile(), nullptr, root + "/none.TXT");
    // The missing file is reported in the tip label itself, and the button is already disabled
    // when the dialog reaches the user.
    EditorModal::setRunner([](QDialog& d) {
        auto& tip = static_cast<CDlgTipOfTheDay&>(d);
        EXPECT_FALSE(tip.nextTipButton()->isEnabled());
        return int(QDialog::Rejected);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.tipLabel()->text(), "Tips file does not exist in the prescribed directory");
    EXPECT_FALSE(dlg.hasTipsFile());
}

// Reading wraps at the end of the file, so a search that finds no tip has to give up after going
// round. That this test returns at all is its main check.
TEST_F(TipOfTheDay, FileWithoutTipsDoesNotReadForever)
{
    writeTips("; only comments\n   and indented\n\n", 100);
    CDlgTipOfTheDay dlg(app->profile(), nullptr, tips());
    dlg.OnInitDialog();
    dlg.OnNextTip();
    EXPECT_TRUE(dlg.m_strTip.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(TipOfTheDay, BadStoredPositionShowsTheReadingTrouble)
{
    writeTips("One\n", 100);
    // Stores the stamp of the current file first. Otherwise the file would count as changed, and
    // the bad position would be dropped instead of being used.
    firstTipOfARun();
    app->profile().WriteProfileInt("Tip", "FilePos", -4);
    CDlgTipOfTheDay dlg(app->profile(), nullptr, tips());
    EXPECT_EQ(messages.texts(), QStringList{"Trouble reading the tips file"});
}

TEST_F(TipOfTheDay, CloseStoresTheStartupChoice)
{
    writeTips("One\n", 100);
    // The profile value is the reverse of the box: 0 means show at start-up and 1 means do not.
    // The first pass finds no value, which reads as 0 and ticks the box, then stores 1; the second
    // finds the box clear and stores 0.
    for (bool show : {false, true}) {
        CDlgTipOfTheDay dlg(app->profile(), nullptr, tips());
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.startupBox()->isChecked(), app->profile().GetProfileInt("Tip", "StartUp", 0) == 0);
        dlg.startupBox()->setChecked(show);
        dlg.accept();
        // The default of -1 tells a value that was never stored from a stored 0.
        EXPECT_EQ(app->profile().GetProfileInt("Tip", "StartUp", -1), show ? 0 : 1);
    }
}

// --- compile wait ---

class FakeHelper : public ProcessHandle
{
public:
    // Tests clear this to play the end of the process; the other answers are derived from it, so
    // they cannot contradict each other. kill() clears it as well, which lets a test notice a
    // kill.
    bool running = true;
    bool isRunning() const override { return running; }
    // Ignores the timeout and answers at once, so no test can hang on a helper that is still
    // running.
    bool waitForFinished(int) override { return !running; }
    int exitCode() const override { return 0; }
    bool exitedNormally() const override { return !running; }
    QByteArray readAllOutput() override { return {}; }
    void kill() override { running = false; }
};

TEST_F(ShellDialogs, CompileWaitEndsWithOkOnlyWhenEveryHelperHasFinished)
{
    auto first = std::make_shared<FakeHelper>();
    auto second = std::make_shared<FakeHelper>();
    // The dialog works on this very list and takes finished helpers out of it, so the test can
    // follow progress by its size: 2, then 1, then empty.
    CDlgCompileWait::HelperList helpers{first, second};
    CDlgCompileWait dlg(helpers);
    int ticks = 0;
    EditorModal::setRunner([&](QDialog& d) {
        auto& wait = static_cast<CDlgCompileWait&>(d);
        EXPECT_TRUE(wait.timerRunning());
        EXPECT_EQ(wait.progress()->maximum(), 30);
        first->running = false;
        // The runner has no event loop, so the timer cannot fire by itself and each tick is made
        // by hand.
        wait.OnTick();
        ++ticks;
        EXPECT_EQ(wait.result(), 0) << "the second is still compiling";
        EXPECT_EQ(helpers.size(), 1);
        second->running = false;
        wait.OnTick();
        ++ticks;
        return wait.result();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(helpers.isEmpty());
    EXPECT_FALSE(dlg.timerRunning());
}

// Cancelling ends the wait and nothing else: the helper stays in the caller's list, and its
// running flag shows that kill() was not called.
TEST_F(ShellDialogs, CompileWaitCancelLeavesTheHelpersRunning)
{
    auto helper = std::make_shared<FakeHelper>();
    CDlgCompileWait::HelperList helpers{helper};
    CDlgCompileWait dlg(helpers);
    EditorModal::setRunner([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(helpers.size(), 1);
    EXPECT_TRUE(helper->running);
}

// --- prompt and About box ---

TEST_F(ShellDialogs, PromptEnablesOkOnlyWithText)
{
    CDlgPrompt dlg;
    // The texts are set before DoModal, which puts them into the widgets ahead of the runner.
    dlg.m_strCaption = "Rename";
    dlg.m_strPrompt = "New name:";
    EditorModal::setRunner([](QDialog& d) {
        auto& prompt = static_cast<CDlgPrompt&>(d);
        EXPECT_EQ(prompt.windowTitle(), "Rename");
        EXPECT_EQ(prompt.promptLabel()->text(), "New name:");
        EXPECT_FALSE(prompt.okButton()->isEnabled());
        prompt.accept(); // Enter with an empty line does nothing
        EXPECT_EQ(prompt.result(), 0);
        // Unlike in the New Project cases no handler call is needed: changing the text is enough
        // to update the OK button.
        prompt.edit()->setText("x");
        EXPECT_TRUE(prompt.okButton()->isEnabled());
        prompt.okButton()->click();
        return prompt.result();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strEdit, "x");
}

TEST_F(ShellDialogs, AboutBoxLoopsItsSoundAndStopsIt)
{
    // Set up before either dialog so that their sound calls are recorded instead of reaching a
    // device.
    RecordingSoundOutput sound;
    {
        CAboutDlg silent(nullptr, root + "/missing.wav");
        silent.OnInitDialog();
        EXPECT_FALSE(silent.soundPlaying());
    }
    // With no file to play nothing was started, and closing the dialog must not send a stop
    // either.
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_EQ(sound.stops, 0);

    WaveFormat format;
    format.complete();
    KesWave wave;
    ASSERT_TRUE(wave.Create(format, QByteArray(800, char(0x80))));
    ASSERT_TRUE(wave.Save(root + "/pivra.wav"));
    {
        CAboutDlg about(nullptr, root + "/pivra.wav");
        about.OnInitDialog();
        EXPECT_TRUE(about.soundPlaying());
        ASSERT_EQ(sound.played.size(), 1);
        EXPECT_TRUE(sound.played[0].loop);
    }
    // The inner block has ended, so the dialog's destructor has run. A looping sound would go on
    // after the box closed if that did not stop it.
    EXPECT_EQ(sound.stops, 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

}

namespace {

TEST_F(ShellDialogs, StartupDialogOffersTheStoredChoiceAndStoresTheNewOneOnOk)
{
    app->profile().WriteProfileInt("Settings", "Startup What To Do", 2);
    // Cancel comes first: it must leave the stored 2 alone, and the second pass relies on that
    // when it again expects OpenExisting to be chosen. OK then stores 1, the blank project.
    for (bool ok : {false, true}) {
        CDlgStartup dlg(app->profile());
        EXPECT_EQ(dlg.m_bAlwaysShow, 0) << "the caller decides";
        dlg.m_bAlwaysShow = 1;
        EditorModal::setRunner([ok](QDialog& d) {
            auto& startup = static_cast<CDlgStartup&>(d);
            EXPECT_TRUE(startup.choiceButton(CDlgStartup::OpenExisting)->isChecked());
            EXPECT_TRUE(startup.alwaysShowBox()->isChecked());
            startup.choiceButton(CDlgStartup::BlankProject)->setChecked(true);
            startup.alwaysShowBox()->setChecked(false);
            if (!ok)
                return int(QDialog::Rejected);
            startup.accept();
            return startup.result();
        });
        EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
        EXPECT_EQ(app->profile().GetProfileInt("Settings", "Startup What To Do", -1), ok ? 1 : 2);
        if (ok) {
            EXPECT_EQ(dlg.m_nChoice, CDlgStartup::BlankProject);
            EXPECT_EQ(dlg.m_bAlwaysShow, 0);
        }
    }
}

TEST_F(ShellDialogs, FileAndColourDialogsOpenCentredOnTheChosenWindow)
{
    QWidget anchor;
    anchor.setGeometry(100, 100, 600, 400);
    anchor.show();
    CDlgFileDialog file;
    file.m_pCenterWnd = &anchor;
    CDlgColorDialog colour;
    colour.m_pCenterWnd = &anchor;
    const QPoint centre = anchor.mapToGlobal(anchor.rect().center());
    for (QDialog* d : std::initializer_list<QDialog*>{&file, &colour}) {
        d->show();
        // QRect::center works in whole pixels, 299 and 199 for a 600 by 400 area, so each axis may
        // be a pixel out. The distance adds both axes, which gives the limit of 2.
        EXPECT_LE((d->frameGeometry().center() - centre).manhattanLength(), 2) << d->metaObject()->className();
        d->hide();
    }
}

}

namespace {
// Whether a shown label shows an image: its pixels on the screen are the image's.
bool showsPicture(QLabel* label, const QImage& picture)
{
    // Grabs the whole window so that the background behind the label is included, and converts it
    // to the format of the comparison image so pixel values can be compared directly.
    const QImage shot = label->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect rect = label->contentsRect();
    const QPoint origin = label->mapTo(label->window(), rect.topLeft());
    // QLabel places a picture at its alignment's corner of the contents.
    const int dx = label->alignment() & Qt::AlignHCenter ? (rect.width() - picture.width()) / 2 : 0;
    const int dy = label->alignment() & Qt::AlignVCenter ? (rect.height() - picture.height()) / 2 : 0;
    // Paints the picture over the background colour found at its top left corner, so both sides
    // have been blended alike. This relies on the picture being transparent at that corner.
    const QImage flat = [&] {
        QImage i(picture.size(), QImage::Format_RGB32);
        i.fill(shot.pixel(origin + QPoint(dx, dy)));
        QPainter p(&i);
        p.drawImage(0, 0, picture);
        return i;
    }();
    int same = 0, drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Edge pixels that are partly transparent depend on the exact background, so just the
            // nearly opaque ones are counted.
            if (qAlpha(picture.pixel(x, y)) < 250)
                continue;
            ++drawn;
            same += shot.pixel(origin + QPoint(dx + x, dy + y)) == flat.pixel(x, y);
        }
    // Nine in ten have to match: of 200 counted pixels, 180 are enough. The minimum of 20 keeps an
    // empty or nearly transparent picture from passing with nothing to compare.
    return drawn > 20 && same * 10 >= drawn * 9;
}
}

// Tip of the Day paints its light bulb at the top left with the heading beside it.
TEST_F(ShellDialogs, TipOfTheDayShowsItsLightBulbBesideTheHeading)
{
    CDlgTipOfTheDay dlg(app->profile(), nullptr, root + "/none.TXT");
    dlg.show();
    // Lets pending layout and paint events run, so that positions and pixels are final before they
    // are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsPicture(dlg.bulbLabel(), ButtonArt::lightBulb(32)));
    EXPECT_LT(dlg.bulbLabel()->mapTo(&dlg, QPoint(0, 0)).x(), 30) << "at the left";
    EXPECT_TRUE(dlg.grab().save(TestEnv::artefactDir() + "/tip-of-the-day.png"));
}

// The start-up dialog shows a picture before each way of starting and beside its tip.
TEST_F(ShellDialogs, StartupShowsAPictureForEachChoiceAndTheTip)
{
    CDlgStartup dlg(app->profile());
    dlg.show();
    QCoreApplication::processEvents();
    // The order matters: entries 0 to 2 belong to the choice buttons with the same index, and
    // entry 3 is the bulb beside the tip, which has no button.
    const QImage pictures[] = {ButtonArt::picture(ID_FILE_PIVRA_WIZARD, 32), ButtonArt::picture(ID_FILE_NEW, 32),
                               ButtonArt::picture(ID_FILE_OPEN, 32), ButtonArt::lightBulb(32)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(showsPicture(dlg.picture(i), pictures[i])) << i;
        if (i < 3) {
            // geometry() is relative to the parent widget, so this comparison needs picture and
            // button to share one.
            EXPECT_LT(dlg.picture(i)->geometry().right(), dlg.choiceButton(i)->geometry().left()) << "before choice " << i;
        }
    }
    EXPECT_TRUE(dlg.grab().save(TestEnv::artefactDir() + "/editor-startup.png"));
}
