/*
 * Starts the editor through the shared fixture and checks how its toolbars are laid out,
 * customized, stored in the registry and brought back. Tests change a bar through its modal
 * dialogs or by writing registry values before the start, then read the layout as a list of
 * command ids, whose stored form takes four bytes an entry. A customize dialog would block the
 * test, so a runner set on EditorModal does the user's steps and closes it. The last tests cover
 * the list of toolbars, the object palette and toolbars inside dialogs.
 */
#include "EditorFixture.h"

#include "editor/CDlgToolbars.h"
#include "editor/CWndDialogToolBar.h"
#include "editor/CWndObjectPalette.h"
#include "editor/EditorIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/ToolBarCustomizeDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace {

// The -1 entries count as positions too: with them the list has 14 entries, the number of actions
// on the bar and of ids in the stored value.
const QList<int> kStandardDefault = {57600, 57601, 32856, -1, 57635, 57634, 57637, 57632, -1, 57643, 57644, -1, 33206, 32820};

// Drives the customize dialog of a toolbar instead of a user.
void customizeWith(CWndCustomToolBar* bar, const std::function<void(ToolBarCustomizeDialog&)>& user)
{
    // Customize() hands its dialog to this runner instead of waiting for a user. The steps run
    // before accept(), so the bar takes the layout they leave behind.
    EditorModal::setRunner([&user](QDialog& d) {
        if (auto* dlg = dynamic_cast<ToolBarCustomizeDialog*>(&d))
            user(*dlg);
        d.accept();
        return d.result();
    });
    bar->Customize();
    // The runner holds a reference to `user`, which is gone once this function returns, so it has
    // to be taken out here.
    EditorModal::setRunner({});
}

QByteArray layoutBytes(const QList<int>& ids) { return CustomizableToolBar::encodeLayout(ids); }

}

TEST_F(EditorTest, FirstStartShowsTheDefaultButtonsAndStoresThem)
{
    CMainFrame& f = startShown();
    EXPECT_EQ(f.standardBar()->buttonLayout(), kStandardDefault);
    EXPECT_EQ(f.standardBar()->actions().size(), 14);
    EXPECT_EQ(f.pageLayoutBar()->buttonLayout().size(), 19);
    EXPECT_EQ(f.fullScreenBar()->buttonLayout(), QList<int>{ID_VIEW_FULL_SCREEN});
    const QByteArray stored = RegistryStore::instance().readBinary(CWndCustomToolBar::RegistryKey(), "131");
    // Four bytes an id: 14 entries make 56 here, the 19 of the page layout bar make 76 and the
    // single full screen button makes 4.
    EXPECT_EQ(stored.size(), 56);
    EXPECT_EQ(stored, layoutBytes(kStandardDefault));
    EXPECT_EQ(RegistryStore::instance().readBinary(CWndCustomToolBar::RegistryKey(), "133").size(), 76);
    EXPECT_EQ(RegistryStore::instance().readBinary(CWndCustomToolBar::RegistryKey(), "21003").size(), 4);
}

TEST_F(EditorTest, CustomizedLayoutsSurviveARestart)
{
    CMainFrame& f = startShown();
    customizeWith(f.standardBar(), [](ToolBarCustomizeDialog& dlg) {
        // The last of the 14 entries goes first, while its index is still 13; inserting Notes at 0
        // before that would have shifted it to 14.
        EXPECT_TRUE(dlg.removeButton(13));      // Run
        EXPECT_TRUE(dlg.moveButton(0, 1));      // Open before New
        const int notes = int(dlg.availableIds().indexOf(ID_EDIT_NOTES));
        EXPECT_TRUE(dlg.addButton(notes, 0));   // Notes first
    });
    const QList<int> customized = f.standardBar()->buttonLayout();
    EXPECT_EQ(customized.mid(0, 3), (QList<int>{ID_EDIT_NOTES, ID_FILE_OPEN, ID_FILE_NEW}));
    EXPECT_FALSE(customized.contains(ID_PROJECT_RUN));
    router().execute(ID_VIEW_PAGE_LAYOUT_BAR);
    ASSERT_TRUE(f.pageLayoutBar()->isHidden());
    // The restart reads what this run stored, so the first frame has to be gone before the second
    // start. `customized` is a copy and outlives it.
    quit();

    CMainFrame& again = startShown();
    EXPECT_EQ(again.standardBar()->buttonLayout(), customized);
    EXPECT_TRUE(again.pageLayoutBar()->isHidden()) << "the frame's bar state is kept in the profile";
    EXPECT_FALSE(again.standardBar()->isHidden());
}

TEST_F(EditorTest, ResetBringsBackTheLayoutFromBeforeCustomizing)
{
    CMainFrame& f = startShown();
    customizeWith(f.standardBar(), [](ToolBarCustomizeDialog& dlg) { dlg.removeButton(0); });
    // Taken after a first change, so it has 13 entries and differs from the defaults. A reset that
    // went back to the built-in layout would fail the test.
    const QList<int> before = f.standardBar()->buttonLayout();
    customizeWith(f.standardBar(), [&before](ToolBarCustomizeDialog& dlg) {
        dlg.removeButton(0);
        dlg.removeButton(0);
        dlg.addButton(0); // a separator at the end
        // Two removals and one separator turn 13 entries into 12; the reset has to bring the list
        // back to 13 before the dialog is accepted.
        dlg.reset();
        EXPECT_EQ(dlg.layoutList()->count(), before.size());
    });
    EXPECT_EQ(f.standardBar()->buttonLayout(), before);
}

TEST_F(EditorTest, CustomizeDialogOffersTheOtherButtonsAndASeparator)
{
    CMainFrame& f = startShown();
    customizeWith(f.pageLayoutBar(), [](ToolBarCustomizeDialog& dlg) {
        const QList<int> available = dlg.availableIds();
        EXPECT_EQ(available.first(), CustomizableToolBar::kSeparator);
        EXPECT_EQ(available.mid(1), (QList<int>{33101, 32958, 33140, 33178, 33179, 33180, 33181}));
        EXPECT_EQ(dlg.availableList()->item(1)->text(), "Show Objects") << "the tip part of the command's prompt";
        // Nothing lies before position 0, and 99 is past the 19 entries, so both calls must refuse
        // and return false.
        EXPECT_FALSE(dlg.moveButton(0, -1));
        EXPECT_FALSE(dlg.removeButton(99));
    });
}

struct DamagedCase {
    const char* name;
    QByteArray stored;
};
class DamagedLayout : public EditorTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedLayout, FallsBackToTheDefaults)
{
    // Both damaged values must be in the store before the start, because the bars read them while
    // the frame is built.
    RegistryStore::instance().writeBinary(CWndCustomToolBar::RegistryKey(), "131", GetParam().stored);
    RegistryStore::instance().writeBinary(kProfile + "\\Toolbars", "Bar State", QByteArray("\x01\x02garbage", 9));
    CMainFrame& f = startShown();
    EXPECT_EQ(f.standardBar()->buttonLayout(), kStandardDefault);
    EXPECT_FALSE(f.standardBar()->RestoreState());
    EXPECT_EQ(f.toolBarArea(f.standardBar()), Qt::TopToolBarArea);
    EXPECT_EQ(f.toolBarArea(f.pageLayoutBar()), Qt::BottomToolBarArea);
    EXPECT_FALSE(f.standardBar()->isHidden());
}
// Three bytes are less than one id, five leave one byte over, and the eight of "unknown" have a
// fitting length but an id no button has. One bad id drops the whole layout, the good 57600
// included. The explicit length keeps the zero bytes, at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(Values, DamagedLayout,
                         ::testing::Values(DamagedCase{"cut", QByteArray("\x00\xe1\x00", 3)},
                                           DamagedCase{"unknown", layoutBytes({57600, 12345})},
                                           DamagedCase{"partial", layoutBytes({57600}) + QByteArray(1, '\x01')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ToolbarsDialogShowsHidesAndSwitchesToolTips)
{
    CMainFrame& f = startShown();
    {
        CDlgToolbars dlg(&f);
        ASSERT_EQ(dlg.list()->count(), 3);
        EXPECT_EQ(dlg.list()->item(0)->text(), "Standard");
        EXPECT_EQ(dlg.list()->item(2)->text(), "Object Palette");
        EXPECT_EQ(dlg.barOf(2), f.objectPalette());
        EXPECT_EQ(dlg.list()->item(2)->checkState(), Qt::Checked);
        EXPECT_FALSE(dlg.customizeButton()->isEnabled());
        // Selections add up here: none disables the button, one enables it and two disable it
        // again, since Customize works on a single bar.
        dlg.list()->item(0)->setSelected(true);
        EXPECT_TRUE(dlg.customizeButton()->isEnabled());
        dlg.list()->item(1)->setSelected(true);
        EXPECT_FALSE(dlg.customizeButton()->isEnabled()) << "two entries selected";

        dlg.list()->item(2)->setCheckState(Qt::Unchecked);
        dlg.toolTipsBox()->setChecked(false);
        dlg.accept();
    }
    EXPECT_TRUE(f.objectPalette()->isHidden());
    EXPECT_FALSE(f.standardBar()->isHidden());
    EXPECT_FALSE(f.standardBar()->toolTipsEnabled());
    EXPECT_FALSE(f.objectPalette()->toolTipsEnabled());
    // The fallback is 1, so a value that was not written would fail this check too.
    EXPECT_EQ(m_app->profile().GetProfileInt("Settings", "Show Tool Tips", 1), 0);

    router().execute(ID_VIEW_FULL_SCREEN);
    CDlgToolbars full(&f);
    ASSERT_EQ(full.list()->count(), 4);
    EXPECT_EQ(full.list()->item(3)->text(), "Full Screen");
    EXPECT_EQ(full.list()->item(3)->checkState(), Qt::Checked);
}

TEST_F(EditorTest, CustomizingThePaletteChoosesControlsAndRebuildsIt)
{
    CMainFrame& f = startShown();
    auto* classes = static_cast<PaletteClassList*>(f.defaultControls());
    classes->chooseResult = true;
    const int builds = f.paletteBuilds();
    CDlgToolbars dlg(&f);
    dlg.list()->setCurrentRow(2);
    // The extra class gives the rebuilt palette something new to show, so its button count proves
    // that the list was read again.
    classes->classes.append({"{C4}", "Timer", "Runs actions at intervals", {}});
    dlg.OnCustomize();
    EXPECT_EQ(classes->chooseCalls, 1);
    EXPECT_EQ(f.paletteBuilds(), builds + 1);
    EXPECT_EQ(f.objectPalette()->buttonCount(), 5);
    // The dialog stays open across the rebuild and must lead to the frame's present palette.
    EXPECT_EQ(dlg.barOf(2), f.objectPalette());
    EXPECT_EQ(f.currentTool(), int(ID_TOOL_SELECT));
    EXPECT_FALSE(f.objectPalette()->isHidden()) << "the stored layout shows it again";

    classes->chooseResult = false;
    dlg.OnCustomize();
    EXPECT_EQ(f.paletteBuilds(), builds + 1) << "a cancelled choice changes nothing";
}

// A dialog holding a toolbar: its commands and their rules.
struct ToolDialog : QWidget, CommandTarget {
    QWidget* placeholder = new QWidget(this);
    bool canPaste = false;
    int pasted = 0;
    ToolDialog()
    {
        // Three cases for the update: Paste has a handler and a rule, Copy a handler without a
        // rule, and Cut neither.
        onCommand(ID_EDIT_PASTE, [this] { ++pasted; });
        onUpdate(ID_EDIT_PASTE, [this](CmdUI& ui) { ui.Enable(canPaste); });
        onCommand(ID_EDIT_COPY, [] {});
    }
};

TEST_F(EditorTest, DialogToolBarFollowsTheRulesOfItsDialog)
{
    startShown();
    ToolDialog dlg;
    auto* bar = new CWndDialogToolBar(dlg.placeholder);
    QAction* paste = bar->AddButton(ID_EDIT_PASTE);
    QAction* copy = bar->AddButton(ID_EDIT_COPY);
    QAction* cut = bar->AddButton(ID_EDIT_CUT);
    EXPECT_EQ(bar->target(), &dlg);
    EXPECT_EQ(paste->text(), "Paste");
    dlg.show();
    router().updateAll(); // the frame's idle update reaches toolbars in dialogs
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(cut->isEnabled()) << "no handler";
    dlg.canPaste = true;
    router().updateAll();
    EXPECT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(dlg.pasted, 1);

    // The rule would now disable Paste; that it stays enabled shows the hidden bar was passed
    // over.
    dlg.canPaste = false;
    dlg.hide();
    router().updateAll();
    EXPECT_TRUE(paste->isEnabled()) << "a hidden toolbar is not updated";
}
