/*
 * Checks that option and project values survive the trip between profile keys, settings objects
 * and dialog sheets. The table-driven cases work on the profile alone: a value is written under
 * its section and key, loaded into a settings object, saved and read again. The sheet cases start
 * the editor and hand EditorModal a callback that plays the user on the open sheet; afterwards the
 * settings held by m_app are compared. Keys a test seeds with setOption must be written before
 * start(), because that is when the stored values reach the application's options.
 */
#include "NewProjectAnswer.h"
#include "EditorFixture.h"

#include "editor/CAppOptions.h"
#include "editor/CPshOptions.h"
#include "editor/CPshProject.h"
#include "editor/EditorIds.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/KesColorButton.h"
#include "project/CDocProject.h"
#include "project/CProjectSettings.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The options find their keys by string id: the editor's table must be there.
static void loadEditorStrings()
{
    // Q_INIT_RESOURCE declares an external function, so it cannot be used inside a namespace; this
    // function has to stay outside the anonymous one below. The resource must be registered before
    // the ":/" path can be opened.
    Q_INIT_RESOURCE(editor);
    StringTable::load(QStringLiteral(":/editor/strings.txt"));
}

namespace {

const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

// stored is written to the profile as it is, and loaded is what must come out after clamping. The
// two differ only in the out-of-range rows, for example 15 stored and 9 loaded.
struct OptionCase {
    const char* section;
    const char* key;
    // A pointer to member lets one test body read whichever field the row names, as
    // options.*c.member.
    int CAppOptions::*member;
    int byDefault;
    int stored;
    int loaded;
};

// Each case starts from an empty profile.
class CleanProfile
{
protected:
    // GoogleTest builds a new fixture object for each test, so this body runs again before each
    // table row and removes what the row before it wrote.
    CleanProfile()
    {
        loadEditorStrings();
        RegistryStore::instance().deleteKey(kProfile);
    }
    // The tests delete the key through RegistryStore and go on using this object, so they rely on
    // it seeing the store as it is at each call.
    Profile profile{kProfile};
};
class OptionKeys : public CleanProfile, public ::testing::TestWithParam<OptionCase> {};

}

// Goes through default, clamped load and save in turn. For the row that stores 15 as "Maximum
// MRU", fresh yields 4, options yields 9, the first save leaves the key missing, and the second
// writes 9.
TEST_P(OptionKeys, AreReadWithTheirDefaultClampedAndWrittenBack)
{
    const OptionCase& c = GetParam();
    CAppOptions fresh;
    fresh.LoadProfile(profile);
    EXPECT_EQ(fresh.*c.member, c.byDefault);

    profile.WriteProfileInt(c.section, c.key, c.stored);
    CAppOptions options;
    options.LoadProfile(profile);
    EXPECT_EQ(options.*c.member, c.loaded);

    // The stored value is still in the profile here. Without this wipe the checks below could not
    // tell a write by SaveProfile from that leftover.
    RegistryStore::instance().deleteKey(kProfile);
    options.SaveProfile(profile);
    // -12345 is the fallback for a missing key and appears in no row, so getting it back proves
    // that the key is absent.
    EXPECT_EQ(profile.GetProfileInt(c.section, c.key, -12345), -12345) << "unchanged options are not written";
    // SaveProfile writes only while this flag is set. Clamping on load does not set it: after 15
    // has become 9 the save above still writes nothing.
    options.m_bChanged = true;
    options.SaveProfile(profile);
    EXPECT_EQ(profile.GetProfileInt(c.section, c.key, -12345), c.loaded);
}
// In each row the expected loaded value differs from the default, so a load that ignored its key
// would fail. The three "Maximum MRU" rows show the clamp: 7 is kept, while 15 and -2 both become
// 9, so a negative number goes to the upper limit and not to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionKeys,
    ::testing::Values(OptionCase{"Application", "Show splash screen", &CAppOptions::m_bShowSplash, 1, 0, 0},
                      OptionCase{"Application", "Open previously saved project", &CAppOptions::m_bOpenPrevious, 0, 1, 1},
                      OptionCase{"Page", "Enable quick helpers", &CAppOptions::m_bQuickHelpers, 1, 0, 0},
                      OptionCase{"Page", "Enable quick selectors", &CAppOptions::m_bQuickSelectors, 0, 1, 1},
                      OptionCase{"Settings", "Show Startup Dialog", &CAppOptions::m_bShowStartupDialog, 1, 0, 0},
                      OptionCase{"Application", "Maximum MRU", &CAppOptions::m_nMaxMRU, 4, 7, 7},
                      OptionCase{"Application", "Maximum MRU", &CAppOptions::m_nMaxMRU, 4, 15, 9},
                      OptionCase{"Application", "Maximum MRU", &CAppOptions::m_nMaxMRU, 4, -2, 9},
                      OptionCase{"Project", "Prompt on save project", &CAppOptions::m_bPromptOnSave, 1, 0, 0},
                      OptionCase{"Project", "Use Applet Viewer", &CAppOptions::m_bUseAppletViewer, 1, 0, 0},
                      OptionCase{"Page", "Drag object on move", &CAppOptions::m_bDragSolid, 0, 1, 1},
                      OptionCase{"Page", "Auto expand new object", &CAppOptions::m_bAutoExpand, 0, 1, 1},
                      OptionCase{"Page", "Object Tree Size", &CAppOptions::m_nObjectTreeSize, 0, 210, 210},
                      OptionCase{"Page", "Show Default Property", &CAppOptions::m_bShowDefaultProperty, 1, 0, 0},
                      OptionCase{"Page", "Launch Animator", &CAppOptions::m_bLaunchAnimator, 1, 0, 0}));

class OptionKeysText : public CleanProfile, public ::testing::Test {};

TEST_F(OptionKeysText, BrowserIsReadAndWritten)
{
    CAppOptions options;
    options.LoadProfile(profile);
    EXPECT_EQ(options.GetBrowserFilename(), "");
    profile.WriteProfileString("Application", "Browser Filename", "/usr/bin/firefox");
    // Loads into the same object a second time, so the empty name from the first load has to be
    // replaced.
    options.LoadProfile(profile);
    EXPECT_EQ(options.GetBrowserFilename(), "/usr/bin/firefox");
}

namespace {
// Exactly one of number and text is set in a row. That choice decides whether the key is written
// as an integer or a string and which field valueOf reads; numbers are given as text so that both
// kinds compare as strings.
struct SettingCase {
    const char* key;
    int CProjectSettings::*number;
    QString CProjectSettings::*text;
    const char* byDefault;
    const char* stored;
};
class ProjectKeys : public CleanProfile, public ::testing::TestWithParam<SettingCase> {};
QString valueOf(const CProjectSettings& s, const SettingCase& c)
{
    // A null number selects the text field, so a row must never leave both null. With m_nWidth at
    // 800 this returns "800".
    return c.number ? QString::number(s.*c.number) : s.*c.text;
}
}

TEST_P(ProjectKeys, AreReadWithTheirDefaultAndWrittenBack)
{
    const SettingCase& c = GetParam();
    CProjectSettings fresh;
    fresh.LoadProfile(profile);
    EXPECT_EQ(valueOf(fresh, c), QString::fromLatin1(c.byDefault));
    if (c.number)
        profile.WriteProfileInt("Project", c.key, QString::fromLatin1(c.stored).toInt());
    else
        profile.WriteProfileString("Project", c.key, QString::fromLatin1(c.stored));
    CProjectSettings loaded;
    loaded.LoadProfile(profile);
    EXPECT_EQ(valueOf(loaded, c), QString::fromLatin1(c.stored));
    RegistryStore::instance().deleteKey(kProfile);
    // No changed flag is set before this call, unlike with CAppOptions: the project settings are
    // written whenever they are saved.
    loaded.SaveProfile(profile);
    // A third object reads the saved keys, so the values pass through the loader again and nothing
    // can be left over from the object that saved them.
    CProjectSettings again;
    again.LoadProfile(profile);
    EXPECT_EQ(valueOf(again, c), QString::fromLatin1(c.stored));
}
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectKeys,
    ::testing::Values(SettingCase{"Page Width", &CProjectSettings::m_nWidth, nullptr, "640", "800"},
                      SettingCase{"Page Height", &CProjectSettings::m_nHeight, nullptr, "480", "600"},
                      SettingCase{"Code Base", &CProjectSettings::m_nCodeBase, nullptr, "0", "2"},
                      SettingCase{"Code Base Path", nullptr, &CProjectSettings::m_strCodeBasePath, "", "./lib"},
                      SettingCase{"Progressive Rendering", &CProjectSettings::m_nProgressiveRendering, nullptr, "0", "1"},
                      SettingCase{"FPS", &CProjectSettings::m_nFramesPerSecond, nullptr, "15", "24"},
                      SettingCase{"Status Message", nullptr, &CProjectSettings::m_strStatusMessage, "", "Welcome"},
                      SettingCase{"Startup Message", nullptr, &CProjectSettings::m_strStartupMessage, "", "Loading"},
                      SettingCase{"Startup Color", nullptr, &CProjectSettings::m_strStartupColor, "192, 192, 192",
                                  "0, 0, 128"}));

// The Options sheet, driven through its controls.
class OptionsSheet : public EditorTest
{
protected:
    // Runs the Options sheet with user in place of a person and returns the sheet's result. The
    // callback has to finish with accept() or reject(), since d.result() is read straight after
    // it. It is held by reference, so the sheet must open within this call. The cast to a
    // reference throws if some other dialog turns up.
    int edit(const std::function<void(CPshOptions&)>& user)
    {
        EditorModal::setRunner([&user](QDialog& d) {
            user(dynamic_cast<CPshOptions&>(d));
            return d.result();
        });
        return m_app->options().Edit();
    }
};

TEST_F(OptionsSheet, StartupChoiceSetsOpenPreviousAndTheStartupDialogTogether)
{
    start();
    EXPECT_EQ(edit([](CPshOptions& s) {
                  EXPECT_TRUE(s.m_general.m_startupDialog->isChecked());
                  // Checking one of the two startup choices has to clear the option behind the
                  // other, so a single click changes both m_bOpenPrevious and
                  // m_bShowStartupDialog.
                  s.m_general.m_openLast->setChecked(true);
                  s.accept();
              }),
              QDialog::Accepted);
    EXPECT_EQ(m_app->options().m_bOpenPrevious, 1);
    EXPECT_EQ(m_app->options().m_bShowStartupDialog, 0);
    edit([](CPshOptions& s) {
        s.m_general.m_startupDialog->setChecked(true);
        s.accept();
    });
    EXPECT_EQ(m_app->options().m_bOpenPrevious, 0);
    EXPECT_EQ(m_app->options().m_bShowStartupDialog, 1);
}

TEST_F(OptionsSheet, EveryValueIsShownAndTakenBack)
{
    // Both seeded values are the opposite of their defaults, 0 and 1, so a sheet that showed
    // defaults instead of the loaded options would be noticed.
    setOption("Page", "Drag object on move", 1);
    setOption("Project", "Use Applet Viewer", 0);
    start();
    // Set on the live options after start(), so the sheet must read the object and not the
    // profile.
    m_app->options().m_strBrowser = "/usr/bin/web";
    edit([](CPshOptions& s) {
        EXPECT_TRUE(s.m_page.m_checks[0]->isChecked());
        EXPECT_TRUE(s.m_run.m_browser->isChecked());
        EXPECT_EQ(s.m_run.m_browserEdit->text(), "/usr/bin/web");
        EXPECT_EQ(s.m_general.m_mru->edit()->text(), "4");
        s.m_general.m_splash->setChecked(false);
        s.m_general.m_helpers->setChecked(false);
        s.m_general.m_selectors->setChecked(true);
        s.m_run.m_confirm->setChecked(false);
        s.m_run.m_viewer->setChecked(true);
        // Flips each box from what it showed: the drag option was seeded with 1 and ends at 0,
        // auto expand goes from 0 to 1, and the default property and animator options go from 1 to
        // 0.
        for (QCheckBox* c : s.m_page.m_checks)
            c->setChecked(!c->isChecked());
        s.accept();
    });
    const CAppOptions& o = m_app->options();
    EXPECT_EQ(o.m_bShowSplash, 0);
    EXPECT_EQ(o.m_bQuickHelpers, 0);
    EXPECT_EQ(o.m_bQuickSelectors, 1);
    EXPECT_EQ(o.m_bPromptOnSave, 0);
    EXPECT_EQ(o.m_bUseAppletViewer, 1);
    EXPECT_EQ(o.m_bDragSolid, 0);
    EXPECT_EQ(o.m_bShowDefaultProperty, 0);
    EXPECT_EQ(o.m_bLaunchAnimator, 0);
    EXPECT_EQ(o.m_bAutoExpand, 1);
}

TEST_F(OptionsSheet, RunPageEnablesTheBrowserOnlyWhenChosen)
{
    start();
    edit([](CPshOptions& s) {
        CPpgOptionsRun& run = s.m_run;
        EXPECT_TRUE(run.m_viewer->isChecked());
        EXPECT_FALSE(run.m_browserEdit->isEnabled());
        EXPECT_FALSE(run.m_browse->isEnabled());
        EXPECT_FALSE(run.m_browserLabel->isEnabled());
        // click() also emits clicked(), which setChecked() does not, so the page reacts as it
        // would to a user.
        run.m_browser->click();
        EXPECT_TRUE(run.m_browserEdit->isEnabled());
        EXPECT_TRUE(run.m_browse->isEnabled());
        // The hook returns a path at once where a file dialog would wait for a user; the page puts
        // that path into the edit field.
        run.chooseBrowser = [](QWidget*) { return QStringLiteral("/opt/web/browser"); };
        run.m_browse->click();
        EXPECT_EQ(run.m_browserEdit->text(), "/opt/web/browser");
        s.accept();
    });
    EXPECT_EQ(m_app->options().m_bUseAppletViewer, 0);
    EXPECT_EQ(m_app->options().GetBrowserFilename(), "/opt/web/browser");
}

TEST_F(OptionsSheet, RecentFileMaximumIsValidatedAndRebuildsTheList)
{
    start();
    edit([this](CPshOptions& s) {
        // 10 and -1 lie just outside the range of 0 to 9, while "many" is no number at all and
        // gets its own message.
        for (const char* wrong : {"10", "-1", "many"}) {
            s.m_general.m_mru->edit()->setText(wrong);
            s.accept();
            // A refused accept() leaves the sheet open with its result at Rejected, which is why
            // the same sheet can be corrected and confirmed further down.
            EXPECT_EQ(s.result(), QDialog::Rejected) << wrong;
        }
        EXPECT_EQ(messages.texts(), QStringList({"Please enter an integer between 0 and 9.",
                                                 "Please enter an integer between 0 and 9.", "Please enter an integer."}));
        s.m_general.m_mru->edit()->setText("2");
        s.accept();
    });
    EXPECT_EQ(m_app->options().m_nMaxMRU, 2);
    // The new maximum reaches the application's recent file list as soon as the sheet closes,
    // without a restart.
    EXPECT_EQ(m_app->recentFileMax(), 2);
}

// Confirming alone marks the options as changed. The stored 15 is clamped to 9 on load, and the
// profile would keep 15 if the exit did not write.
TEST_F(OptionsSheet, ConfirmingWithoutChangesStillWritesTheOptionsAtExit)
{
    setOption("Application", "Maximum MRU", 15);
    start();
    EXPECT_EQ(m_app->options().m_nMaxMRU, 9);
    edit([](CPshOptions& s) { s.accept(); });
    m_app->ExitInstance();
    EXPECT_EQ(m_app->profile().GetProfileInt("Application", "Maximum MRU", -1), 9);
    // This key was never stored, so reading 1 instead of the fallback -1 shows that the default
    // was written along with the rest.
    EXPECT_EQ(m_app->profile().GetProfileInt("Page", "Launch Animator", -1), 1);
}

TEST_F(OptionsSheet, CancelChangesNothing)
{
    start();
    EXPECT_EQ(edit([](CPshOptions& s) {
                  s.m_general.m_splash->setChecked(false);
                  s.reject();
              }),
              QDialog::Rejected);
    EXPECT_EQ(m_app->options().m_bShowSplash, 0) << "splash was off for the test";
    // The splash option was already 0, so its value cannot show whether the edit was dropped. The
    // flag can, because a confirmed sheet leads to a write at exit even without edits.
    EXPECT_FALSE(m_app->options().m_bChanged);
}

// The Project Settings sheet.
class ProjectSheet : public EditorTest
{
protected:
    // Opens the sheet through its command. The return value is what the router reports for the
    // command, not the sheet's result, so tests that need the outcome look at s.result() inside
    // the callback.
    bool edit(const std::function<void(CPshProject&)>& user)
    {
        EditorModal::setRunner([&user](QDialog& d) {
            user(dynamic_cast<CPshProject&>(d));
            return d.result();
        });
        return router().execute(ID_PROJECT_SETTINGS);
    }
};

TEST_F(ProjectSheet, ValuesAreValidatedAndWithoutAProjectBecomeTheDefaults)
{
    start();
    edit([this](CPshProject& s) {
        EXPECT_EQ(s.m_page.m_width->text(), "640");
        EXPECT_EQ(s.m_run.m_fps->edit()->text(), "15");
        // Tries the limits from both sides: 0 and 8001 are refused, while 8000 for the width and 1
        // for the height pass. With those two valid, the third message can only come from the 33
        // frames per second.
        s.m_page.m_width->setText("0");
        s.accept();
        s.m_page.m_width->setText("8001");
        s.accept();
        s.m_page.m_width->setText("8000");
        s.m_page.m_height->setText("1");
        s.m_run.m_fps->edit()->setText("33");
        s.accept();
        EXPECT_EQ(s.result(), QDialog::Rejected);
        EXPECT_EQ(messages.texts(), QStringList({"Please enter an integer between 1 and 8000.",
                                                 "Please enter an integer between 1 and 8000.",
                                                 "Please enter an integer between 0 and 32."}));
        s.m_run.m_fps->edit()->setText("32");
        s.m_run.m_progressive->setChecked(true);
        s.m_run.m_status->setText("Hello");
        s.m_startup.m_message->setText("Please wait");
        s.accept();
    });
    const CProjectSettings& p = m_app->projectSettings();
    EXPECT_EQ(p.m_nWidth, 8000);
    EXPECT_EQ(p.m_nHeight, 1);
    EXPECT_EQ(p.m_nFramesPerSecond, 32);
    EXPECT_EQ(p.m_nProgressiveRendering, 1);
    EXPECT_EQ(p.m_strStatusMessage, "Hello");
    EXPECT_EQ(p.m_strStartupMessage, "Please wait");
    // With no project open the values go into the profile when the sheet is confirmed; the editor
    // has not been closed at this point.
    EXPECT_EQ(m_app->profile().GetProfileInt("Project", "Page Width", 0), 8000);
    EXPECT_EQ(m_app->profile().GetProfileString("Project", "Status Message"), "Hello");
}

TEST_F(ProjectSheet, PageSizeOfAnOpenProjectReachesTheProject)
{
    start();
    answerNewProject();
    ASSERT_TRUE(router().execute(ID_FILE_NEW));
    CDocProject* project = CDocProject::GetCurrent();
    // Clears the flag first, so that a modified project afterwards can only be the work of the
    // sheet.
    project->SetModifiedFlag(false);
    edit([](CPshProject& s) {
        s.m_page.m_width->setText("800");
        s.accept();
    });
    EXPECT_EQ(m_app->projectSettings().m_nWidth, 800);
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(m_app->profile().GetProfileInt("Project", "Page Width", 0), 0) << "an open project's settings are its own";

    project->SetModifiedFlag(false);
    edit([](CPshProject& s) {
        s.m_page.m_width->setText("1024");
        s.reject();
    });
    EXPECT_EQ(m_app->projectSettings().m_nWidth, 800);
    EXPECT_FALSE(project->IsModified());
}

// kind is both the m_nCodeBase value and the index into m_kinds. enabled applies to the typed path
// and to the combined code base field alike.
struct LocationCase {
    int kind;
    const char* stored;
    const char* shownPath;
    bool enabled;
    const char* label;
};
// ProjectSheet already brings in ::testing::Test, so only the parameter interface is added.
// TestWithParam would add Test a second time and make the base ambiguous.
class LocationPage : public ProjectSheet, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(LocationPage, ShowsThePathWithoutItsPrefix)
{
    start();
    m_app->projectSettings().m_nCodeBase = GetParam().kind;
    m_app->projectSettings().m_strCodeBasePath = GetParam().stored;
    edit([](CPshProject& s) {
        CPpgProjectLocation& l = s.m_location;
        EXPECT_TRUE(l.m_kinds[GetParam().kind]->isChecked());
        EXPECT_EQ(l.m_path->text(), GetParam().shownPath);
        EXPECT_EQ(l.m_path->isEnabled(), GetParam().enabled);
        EXPECT_EQ(l.m_codeBase->isEnabled(), GetParam().enabled);
        EXPECT_EQ(l.m_pathLabel->text(), GetParam().label);
        s.reject();
    });
}
INSTANTIATE_TEST_SUITE_P(Kinds, LocationPage,
                         ::testing::Values(LocationCase{0, "", "", false, "&Path"},
                                           LocationCase{1, "./lib", "lib", true, "&Path"},
                                           LocationCase{1, "xxlib", "lib", true, "&Path"},
                                           LocationCase{2, "http://cdn.example/classes", "cdn.example/classes", true, "&URL"}));

TEST_F(ProjectSheet, LocationBuildsTheCodeBaseFromWhatIsTyped)
{
    start();
    edit([](CPshProject& s) {
        CPpgProjectLocation& l = s.m_location;
        l.m_kinds[2]->click();
        EXPECT_EQ(l.m_pathLabel->text(), "&URL");
        EXPECT_TRUE(l.m_path->isEnabled());
        l.m_path->setFocus();
        // Typed as key events because setText() would go past the key handling that drops the
        // backslash. The key code is 0, as the edit inserts the event's text.
        for (const char* key : {"w", "\\", "e", "b"}) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
            QCoreApplication::sendEvent(l.m_path, &press);
        }
        EXPECT_EQ(l.m_path->text(), "web") << "the backslash is swallowed";
        EXPECT_EQ(l.m_codeBase->text(), "http://web");
        l.m_kinds[1]->click();
        EXPECT_EQ(l.m_codeBase->text(), "./web");
        l.m_kinds[0]->click();
        EXPECT_EQ(l.m_codeBase->text(), "./web") << "the default folder leaves the value";
        EXPECT_FALSE(l.m_path->isEnabled());
        l.m_kinds[2]->click();
        s.accept();
    });
    EXPECT_EQ(m_app->projectSettings().m_nCodeBase, 2);
    EXPECT_EQ(m_app->projectSettings().m_strCodeBasePath, "http://web");
}

TEST_F(ProjectSheet, StartupColourTextAndButtonFollowEachOther)
{
    start();
    edit([](CPshProject& s) {
        CPpgProjectStartup& p = s.m_startup;
        EXPECT_EQ(p.m_colorButton->GetColor(), QColor(192, 192, 192));
        p.m_colorText->setText("255, 0, 0");
        EXPECT_EQ(p.m_colorButton->GetColor(), QColor(255, 0, 0));
        p.m_colorText->setText("");
        QColor offered;
        // The colour goes in as the proposal and comes out as the choice; returning true stands
        // for OK. Keeping the incoming value shows what an empty text proposes.
        p.chooseColor = [&offered](QColor& c, QWidget*) {
            offered = c;
            c = QColor(0, 128, 64);
            return true;
        };
        p.m_colorButton->click();
        EXPECT_EQ(offered, QColor(0xC0, 0xC0, 0xC0)) << "an empty text starts on light grey";
        EXPECT_EQ(p.m_colorText->text(), "0, 128, 64");
        EXPECT_EQ(p.m_colorButton->GetColor(), QColor(0, 128, 64));
        s.accept();
    });
    EXPECT_EQ(m_app->projectSettings().m_strStartupColor, "0, 128, 64");
}
