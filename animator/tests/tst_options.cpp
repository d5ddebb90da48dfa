/*
 * Checks that the options load from a profile, are edited in a sheet and are saved again, and that
 * the media dialog builds its filters. A table of keys drives the profile checks: the option
 * fields are turned into a list of texts in table order and compared with one column of the table.
 * No user is needed, because a modal runner gets the sheet, fills its boxes and returns the
 * result. The edits reach the options and the profile only when that result is IDOK. Each fixture
 * test works under its own base key, so stored values do not mix.
 */
#include "animator/AnimatorProfile.h"
#include "animator/AnimatorStrings.h"
#include "animator/CAnimatorOptions.h"
#include "animator/CMediaFileDialog.h"
#include "animator/CPpgOptionsGeneral.h"
#include "animator/CPpgOptionsRun.h"
#include "animator/CPshOptions.h"
#include "platform/MessageService.h"
#include "platform/Profile.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "platform/gdi/ColorText.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Both values are texts, even for number keys, so one list comparison covers all fields. The flag
// text picks the string or the integer calls of the profile. Each edited value differs from its
// default, so a field that Load leaves out shows up in the comparison.
struct Key {
    const char* name;
    bool text;
    const char* defaultValue;
    const char* edited;
};

// Every keyed field: its key text, its default, and a value written to the
// profile to see it read.
const Key kKeys[] = {
    {"Show Startup Dialog", false, "1", "0"}, {"Show Splash Screen", false, "1", "0"},
    {"Default Frames", false, "50", "120"},   {"Default Frame Rate", false, "10", "15"},
    {"Default Width", false, "640", "800"},   {"Default Height", false, "480", "600"},
    {"Rotate Fill Color", true, "0, 255, 0", "1, 2, 3"}, {"Use Applet Viewer", false, "1", "0"},
    {"Browser Filename", true, "", "/usr/bin/browser"},  {"Drag object on move", false, "1", "0"},
    {"Tree View Size", false, "0", "150"},    {"Timeline View Size", false, "0", "220"},
    {"Grid X", false, "10", "8"},             {"Grid Y", false, "10", "12"},
    {"Grid Snap", false, "1", "0"},           {"Grid Show", false, "1", "0"},
    {"Page Border", false, "1", "0"},         {"Custom Page Border", false, "0", "1"},
    {"Custom Border Size", false, "50", "75"}, {"Path Move Warning ", false, "1", "0"},
    {"Log Compiler Errors", false, "0", "1"},
};

// The order must be that of kKeys: the lists are compared by position, and tests use fixed indexes
// such as 12 for Grid X and 20 for Log Compiler Errors. A new key needs its entry at the same
// place in both.
QStringList fieldTexts(const CAnimatorOptions& o)
{
    // Going through int makes true "1" and false "0", as the table spells them.
    auto b = [](bool v) { return QString::number(int(v)); };
    auto n = [](int v) { return QString::number(v); };
    return {b(o.m_showStartupDialog), b(o.m_showSplashScreen), n(o.m_defaultFrames), n(o.m_defaultFrameRate),
            n(o.m_defaultWidth), n(o.m_defaultHeight), o.m_rotateFillColor, b(o.m_useAppletViewer), o.m_browserFilename,
            b(o.m_dragObjectOnMove), n(o.m_treeViewSize), n(o.m_timelineViewSize), n(o.m_gridX), n(o.m_gridY),
            b(o.m_gridSnap), b(o.m_gridShow), b(o.m_pageBorder), b(o.m_customPageBorder), n(o.m_customBorderSize),
            b(o.m_pathMoveWarning), b(o.m_logCompilerErrors)};
}

// 0 gives the defaults, and any other number gives the edited values.
QStringList column(int which)
{
    QStringList out;
    for (const Key& k : kKeys)
        out << QString::fromUtf8(which == 0 ? k.defaultValue : k.edited);
    return out;
}

class Options : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AnimatorStrings::Load()); }
    void SetUp() override
    {
        // The counter goes up before use, so the first test gets Test1 and no two tests of one run
        // share a key.
        profile.setBaseKey(QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Test%1").arg(++counter));
    }
    // The runner is set through a static call and would otherwise still be in place for the next
    // test.
    void TearDown() override { CPshOptions::SetModalRunner(nullptr); }
    QStringList stored() const
    {
        QStringList out;
        for (const Key& k : kKeys)
            out << (k.text ? profile.GetProfileString("Application", k.name, "<none>")
                           : QString::number(profile.GetProfileInt("Application", k.name, -999)));
        return out;
    }
    Profile profile;
    // Static because the test framework makes a new fixture object for each test; a plain member
    // would start again at 0.
    static int counter;
};
int Options::counter = 0;

TEST_F(Options, EveryKeyHasItsDefaultIsReadAndIsWrittenBack)
{
    CAnimatorOptions options;
    options.Load(profile);
    EXPECT_EQ(fieldTexts(options), column(0)) << "no profile: the defaults";
    EXPECT_EQ(options.GetRotateFillColor(), RGB(0, 255, 0));

    for (const Key& k : kKeys) {
        if (k.text)
            profile.WriteProfileString("Application", k.name, k.edited);
        else
            profile.WriteProfileInt("Application", k.name, QString(k.edited).toInt());
    }
    options.Load(profile);
    EXPECT_EQ(fieldTexts(options), column(1));

    // A second base key keeps what Save writes apart from the values written by hand above.
    Profile other(profile.baseKey() + "Copy");
    options.Save(other);
    EXPECT_EQ(other.GetProfileInt("Application", "Grid X", -1), -1) << "nothing is written before a change";
    // Save writes only while this flag is set, and assigning a field does not set it, so the test
    // does.
    options.m_changed = true;
    options.m_gridX = 33;
    options.Save(other);
    EXPECT_TRUE(options.m_changed) << "saving keeps the changed flag";
    CAnimatorOptions back;
    back.Load(other);
    QStringList expected = column(1);
    // Index 12 is Grid X, the one field changed since the edited values were loaded.
    expected[12] = "33";
    EXPECT_EQ(fieldTexts(back), expected);

    // The blank at the end belongs to the key name. Without it the stored value would not be
    // found.
    EXPECT_EQ(StringTable::text(IDS_KEY_PATH_MOVE_WARNING), QStringLiteral("Path Move Warning "));
    EXPECT_EQ(AnimatorProfile::profile().baseKey(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Animator"));
}

TEST_F(Options, EditCopiesTheSheetBackOnOkOnly)
{
    CAnimatorOptions options;
    options.m_browserFilename = "/opt/browser";
    // The first sheet shows what it took from the options. The viewer is selected although a
    // browser path is set, so the path alone does not change the way to run.
    CPshOptions::SetModalRunner([](CPshOptions& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Options"));
        EXPECT_EQ(sheet.General().m_frameCountSpin->value(), 50);
        EXPECT_EQ(sheet.General().m_colorEdit->text(), QStringLiteral("0, 255, 0"));
        EXPECT_TRUE(sheet.Run().m_viewerRadio->isChecked());
        EXPECT_FALSE(sheet.Run().m_pathEdit->isEnabled());
        sheet.General().m_frameCountSpin->setValue(200);
        sheet.General().m_logCheck->setChecked(true);
        // The changes made above must be dropped: the frame count stays 50 and the changed flag
        // stays off.
        return IDCANCEL;
    });
    EXPECT_EQ(options.Edit(profile), IDCANCEL);
    EXPECT_EQ(options.m_defaultFrames, 50);
    EXPECT_FALSE(options.m_changed);
    EXPECT_EQ(stored()[2], QStringLiteral("-999")) << "cancel leaves the profile untouched";

    CPshOptions::SetModalRunner([](CPshOptions& sheet) {
        sheet.General().m_frameCountSpin->setValue(200);
        sheet.General().m_framesPerSecondSpin->setValue(25); // the spin keeps 1..20
        sheet.General().m_colorEdit->setText("10, 20, 30");
        sheet.General().m_startupCheck->setChecked(false);
        sheet.General().m_logCheck->setChecked(true);
        sheet.Run().m_browserRadio->click();
        EXPECT_TRUE(sheet.Run().m_pathEdit->isEnabled());
        sheet.Run().m_pathEdit->clear(); // an empty browser path is valid
        // OnOK does the checking and says whether the sheet may close, so a refusal is passed on
        // as a cancel and would fail the test below.
        return sheet.OnOK() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(options.Edit(profile), IDOK);
    EXPECT_TRUE(options.m_changed);
    EXPECT_EQ(options.m_defaultFrames, 200);
    EXPECT_EQ(options.m_defaultFrameRate, 20);
    EXPECT_EQ(options.m_rotateFillColor, QStringLiteral("10, 20, 30"));
    EXPECT_FALSE(options.m_showStartupDialog);
    EXPECT_TRUE(options.m_logCompilerErrors);
    EXPECT_FALSE(options.m_useAppletViewer);
    EXPECT_TRUE(options.m_browserFilename.isEmpty());
    // Edit has already saved, with no separate call to Save. The indexes are positions in kKeys.
    const QStringList saved = stored();
    EXPECT_EQ(saved[0], QStringLiteral("0"));
    EXPECT_EQ(saved[2], QStringLiteral("200"));
    EXPECT_EQ(saved[6], QStringLiteral("10, 20, 30"));
    EXPECT_EQ(saved[7], QStringLiteral("0"));
    EXPECT_EQ(saved[20], QStringLiteral("1"));
}

TEST_F(Options, ColourTextIsCheckedWhenLeavingTheGeneralPage)
{
    // The number is the message expected, 0 for a good colour. Blanks may stand before a number
    // but not before a comma: "  1,  2,  3" passes and "1 ,2,3" does not. An empty text has a
    // message of its own.
    const std::pair<const char*, int> cases[] = {
        {"0, 255, 0", 0}, {"0,255,0", 0}, {"  1,  2,  3", 0}, {"1,2", IDS_BAD_ROTATE_FILL_COLOR},
        {"256,0,0", IDS_BAD_ROTATE_FILL_COLOR}, {"-1,0,0", IDS_BAD_ROTATE_FILL_COLOR},
        {"1 ,2,3", IDS_BAD_ROTATE_FILL_COLOR}, {"red", IDS_BAD_ROTATE_FILL_COLOR}, {"", IDS_NO_ROTATE_FILL_COLOR}};
    for (const auto& [text, message] : cases)
        EXPECT_EQ(CPpgOptionsGeneral::CheckRotateFillColor(text), message) << text;

    RecordingMessageService messages;
    CPshOptions sheet("Options");
    sheet.show();
    sheet.General().m_colorEdit->setText("1,2");
    // Leaving the page runs the check, and a refusal brings the sheet back to page 0.
    sheet.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 0) << "the page stays";
    // The refused text is left selected, so typing replaces it.
    EXPECT_EQ(sheet.General().m_colorEdit->selectedText(), QStringLiteral("1,2"));
    // Must stop here on a wrong count, since the next check reads element 0.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("\"1,2\" is not a valid rotate fill color.  RGB colors must not exceed 255 and must be seperated by a comma."));
    sheet.General().m_colorEdit->clear();
    // OK runs the same check without a change of page.
    EXPECT_FALSE(sheet.OnOK());
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Please enter a rotate fill color."));
    sheet.General().m_colorEdit->setText("0, 0, 0");
    sheet.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
    EXPECT_TRUE(sheet.OnOK());
    // Still the two messages from before: a valid colour passes both the page change and OK in
    // silence.
    EXPECT_EQ(messages.shown.size(), 2);
}

TEST_F(Options, ButtonsFillTheColourAndTheBrowserPath)
{
    CPshOptions sheet("Options");
    sheet.General().m_colorEdit->setText("5,6,7");
    COLORREF offered = 0;
    // Stands in for the colour dialog. The colour comes in as the box has it and goes out as the
    // one picked; the return value tells whether one was picked.
    sheet.General().m_chooseColor = [&offered](COLORREF& c) {
        offered = c;
        c = RGB(200, 100, 50);
        return true;
    };
    sheet.General().OnColorButton();
    EXPECT_EQ(offered, RGB(5, 6, 7));
    EXPECT_EQ(sheet.General().m_colorEdit->text(), QStringLiteral("200, 100, 50"));
    // A cancelled choice must leave the text as it was.
    sheet.General().m_chooseColor = [](COLORREF&) { return false; };
    sheet.General().OnColorButton();
    EXPECT_EQ(sheet.General().m_colorEdit->text(), QStringLiteral("200, 100, 50"));

    sheet.Run().m_browserRadio->click();
    sheet.Run().m_chooseProgram = [] { return QStringLiteral("/usr/bin/firefox-esr"); };
    sheet.Run().OnBrowse();
    EXPECT_EQ(sheet.Run().m_pathEdit->text(), QStringLiteral("/usr/bin/firefox-esr"));
    // The index follows the radio buttons, 1 for the browser and 0 for the viewer.
    EXPECT_EQ(sheet.Run().m_runIndex, 1);
    sheet.Run().m_viewerRadio->click();
    EXPECT_FALSE(sheet.Run().m_browseButton->isEnabled());
    EXPECT_EQ(sheet.Run().m_runIndex, 0);
}

TEST_F(Options, PathMoveNoticeTurnsItselfOff)
{
    CAnimatorOptions options;
    int shown = 0;
    // The callback shows the notice and returns true to turn it off for good. False keeps the
    // warning on and the options unchanged.
    options.ShowPathMoveWarning([&shown] { ++shown; return false; });
    EXPECT_TRUE(options.m_pathMoveWarning);
    EXPECT_FALSE(options.m_changed);
    options.ShowPathMoveWarning([&shown] { ++shown; return true; });
    EXPECT_FALSE(options.m_pathMoveWarning);
    EXPECT_TRUE(options.m_changed);
    options.ShowPathMoveWarning([&shown] { ++shown; return true; });
    // The third call finds the warning off and does not run its callback, so the count stays at 2.
    EXPECT_EQ(shown, 2);
}

TEST(MediaFileDialog, FiltersFollowTheKind)
{
    // The text from the filter comes first, then the patterns as Qt wants them, parted by blanks:
    // "*.gif;*.jpg" becomes "*.gif *.jpg".
    EXPECT_EQ(CMediaFileDialog::QtFilters(0).first(), QStringLiteral("Internet Audio Files (*.au) (*.au)"));
    EXPECT_EQ(CMediaFileDialog::QtFilters(1).first(), QStringLiteral("Internet Graphics (*.gif;*.jpg) (*.gif *.jpg)"));
}

}
