/*
 * Tests the main window against a running application: menus, toolbars, command states, palette
 * tools, status panes, Save As, kept layout and export. The fixture's start() launches the program
 * with the given arguments; after that the tests act through the frame's router as a menu or
 * button would, and read the result from the frame, the document or the recorded file accesses.
 * Dialogs, the clock and the Ctrl key are replaced through function members of the frame, so no
 * test depends on a user or the time of day.
 */
#include "AnimatorFixture.h"
#include "animator/CDocCommands.h"
#include "animator/CFlatToolBar.h"
#include "animator/CViewStage.h"
#include "platform/ui/PaneStatusBar.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>

namespace {

QStringList menuTitles(QMainWindow& w)
{
    QStringList out;
    for (QAction* a : w.menuBar()->actions())
        out << a->text();
    return out;
}

QList<int> menuIds(const MenuResource& menus, int menu)
{
    QList<int> ids;
    for (const MenuResource::Item& item : menus.commands(menu))
        ids << item.id;
    return ids;
}

QList<int> barIds(CFlatToolBar* bar)
{
    QList<int> ids;
    // A separator is listed as 0, so the expected lists also fix how the buttons are grouped.
    for (QAction* a : bar->actions())
        ids << (a->isSeparator() ? 0 : a->data().toInt());
    return ids;
}

}

TEST_F(AnimatorTest, MenusFollowTheAnimationAndTheLink)
{
    start({});
    EXPECT_EQ(menuTitles(frame()), (QStringList{"&File", "&View", "&Tools", "&Help"}));
    // SwitchMenu() does more than change the menu: true also leaves an open animation in the
    // document and false closes it, as the checks after each call show.
    frame().SwitchMenu(true);
    EXPECT_TRUE(doc().IsOpen());
    EXPECT_EQ(frame().currentMenu(), 176);
    EXPECT_EQ(menuTitles(frame()),
              (QStringList{"&File", "&Edit", "&View", "&Insert", "&Animation", "&Layout", "&Tools", "&Help"}));
    frame().SwitchMenu(false);
    EXPECT_FALSE(doc().IsOpen());
    EXPECT_EQ(frame().currentMenu(), 128);

    // The linked menu: File holds Save and Return and Exit; publishing and servers are the editor's.
    const MenuResource& menus = frame().menus();
    const QList<MenuResource::Item> file = menus.menu(180).first().children;
    QStringList fileItems;
    for (const MenuResource::Item& i : file)
        if (i.kind == MenuResource::Item::Command)
            fileItems << i.text;
    EXPECT_EQ(fileItems, (QStringList{"&Save and Return", "E&xit"}));
    const QList<int> full = menuIds(menus, 176);
    const QList<int> linked = menuIds(menus, 180);
    for (int id : {int(ID_FILE_NEW), int(ID_FILE_OPEN), int(ID_FILE_CLOSE), int(ID_FILE_SAVE_AS), int(ID_PUBLISHING_WIZARD),
                   int(ID_PUBLISHING_PROCEDURE_FIRST), int(ID_SERVER_MAINTENANCE), int(ID_FRONTPAGE_MAINTENANCE)}) {
        EXPECT_TRUE(full.contains(id)) << id;
        EXPECT_FALSE(linked.contains(id)) << id;
    }
    // Works in the other direction from the loop above: a command missing from the linked menu has
    // to be on this list. A command added to the full menu alone therefore fails until it is
    // entered here.
    for (int id : full) {
        if (!linked.contains(id)) {
            EXPECT_TRUE(QList<int>({57600, 57601, 57602, 57604, 34542, 57616, 34552, 50300, 33145, 33195}).contains(id))
                << id;
        }
    }
}

TEST_F(AnimatorTest, ToolbarsHoldTheirButtonsWhereTheyStart)
{
    start({});
    EXPECT_EQ(barIds(frame().standardBar()), (QList<int>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57643, 57644}));
    EXPECT_EQ(barIds(frame().paletteBar()), (QList<int>{32848, 32774, 32775, 32776, 32777, 0, 34301, 34300, 34302, 0,
                                                         34000, 34100, 34500, 34400, 34200}));
    EXPECT_EQ(barIds(frame().vcrBar()), (QList<int>{33128, 0, 32778, 32780, 0, 32773, 34535, 34536, 34534, 0, 34544, 34545}));
    // The count includes the separators.
    EXPECT_EQ(barIds(frame().layoutBar()).size(), 17);
    EXPECT_EQ(frame().toolBarArea(frame().paletteBar()), Qt::LeftToolBarArea);
    for (CFlatToolBar* bar : {frame().standardBar(), frame().layoutBar(), frame().vcrBar()})
        EXPECT_EQ(frame().toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(frame().vcrBar()->windowTitle(), QString("VCR"));
    EXPECT_EQ(frame().standardBar()->actionFor(57600)->toolTip(), QString("New"));
    EXPECT_EQ(frame().standardBar()->actionFor(57600)->statusTip(), QString("Create a new animation"));
}

namespace {

// How the test starts the animator: without arguments, with a file, or with a file and a link
// option.
enum class State { Empty, Open, Linked };

struct RuleCase {
    const char* name;
    State state;
    // Commands in neither list are simply not tested for that state, so a case names just what
    // matters to it.
    QList<int> enabled;
    QList<int> disabled;
};

class UpdateRules : public AnimatorTest, public ::testing::WithParamInterface<RuleCase> {};

// Commands whose windows and dialogs come later stay disabled whatever the state.
const QList<int> kNotYet = {34542, 50300, 34000, 34301, 33128};

}

TEST_P(UpdateRules, EnableWhatTheStateAllows)
{
    const RuleCase& c = GetParam();
    const QString file = animationFile("Rules.pva");
    // The linked state is reached with -N alone; no editor number is needed for the rules to
    // change.
    if (c.state == State::Empty)
        start({});
    else if (c.state == State::Open)
        start({file});
    else
        start({"-NRules", file});
    for (int id : c.enabled)
        EXPECT_TRUE(query(id).enabled()) << id;
    for (int id : c.disabled)
        EXPECT_FALSE(query(id).enabled()) << id;
    for (int id : kNotYet)
        EXPECT_FALSE(query(id).enabled()) << id;
    EXPECT_TRUE(query(ID_VIEW_TOOLBARS_DIALOG).enabled()) << "the Toolbars dialog is there in every state";
    // Every item of the menu shown follows its rule.
    frame().router()->updateAll();
    for (QAction* top : frame().menuBar()->actions()) {
        for (QAction* a : top->menu()->actions()) {
            // Only the kNotYet items are looked at here, on the actions themselves and not through
            // query(). An action without a command id gives 0, which is not in the list, so
            // separators pass by.
            if (kNotYet.contains(a->data().toInt())) {
                EXPECT_FALSE(a->isEnabled()) << a->data().toInt();
            }
        }
    }
}

// The last argument makes each case's name part of the test name, so a failure shows the state and
// not just an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRules,
    ::testing::Values(RuleCase{"NoAnimation", State::Empty, {57600, 57601, 32801, 57664, 57667, 59393, 59392, 34553, 33231, 33145, 33195},
                               {57603, 57602, 32774, 32778, 32780, 34536, 57643, 57604, 34552}},
                      RuleCase{"AnimationOpen", State::Open, {57600, 57601, 57602, 32774, 32777, 32778, 34536, 34534, 57604,
                                                              34552, 33145, 33195, 57667},
                               {57603, 32773, 57643, 57644, 57642, 61204}},
                      RuleCase{"Linked", State::Linked, {32774, 32778, 57665, 32801, 57667}, {57600, 57601, 57603}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, PaletteToolsFallBackToSelectUnlessCtrlIsHeld)
{
    start({animationFile("Tools.pva")});
    bool ctrl = false;
    // The frame asks this function for the key, and it reads the local ctrl, so the test presses
    // and releases Ctrl by changing the variable.
    frame().ctrlKeyDown = [&ctrl] { return ctrl; };
    CFlatToolBar* palette = frame().paletteBar();

    // -1 stands for no object to create, which is the state with the select tool. The index counts
    // from 0, the text tool's value further down.
    EXPECT_EQ(frame().GetCurrentToolIndex(), -1);
    ASSERT_TRUE(frame().router()->execute(ID_INSERT_IMAGESTRIP));
    EXPECT_EQ(frame().currentStageTool(), int(CMainFrame::ToolCreate));
    EXPECT_EQ(frame().GetCurrentToolIndex(), 1);
    // Chosen without Ctrl, the tool serves for one object only.
    EXPECT_TRUE(frame().oneShotTool());
    EXPECT_TRUE(palette->actionFor(ID_INSERT_IMAGESTRIP)->isChecked());
    EXPECT_FALSE(palette->actionFor(ID_TOOL_SELECT)->isChecked());

    ctrl = true;
    EXPECT_TRUE(frame().SelectPaletteTool(ID_INSERT_TEXT));
    EXPECT_FALSE(frame().oneShotTool());
    EXPECT_EQ(frame().GetCurrentToolIndex(), 0);
    // Not a palette tool: refused, but the one-shot flag follows Ctrl all the same.
    ctrl = false;
    EXPECT_FALSE(frame().SelectPaletteTool(ID_PATH_FREEHAND));
    EXPECT_TRUE(frame().oneShotTool());
    // The refused call leaves the earlier tool in place.
    EXPECT_EQ(frame().currentPaletteTool(), int(ID_INSERT_TEXT));

    ASSERT_TRUE(frame().router()->execute(ID_TOOL_SELECT));
    EXPECT_EQ(frame().currentStageTool(), int(CMainFrame::ToolSelect));
    EXPECT_EQ(query(ID_TOOL_SELECT).check(), 1);
    EXPECT_TRUE(palette->actionFor(ID_TOOL_SELECT)->isChecked());
    EXPECT_FALSE(palette->actionFor(ID_INSERT_TEXT)->isChecked());
}

TEST_F(AnimatorTest, BarTogglesShowAndHideTheirBars)
{
    start({});
    frame().show();
    for (int id : {int(ID_VIEW_TOOLBAR), int(ID_VIEW_LAYOUT_BAR), int(ID_VIEW_PALETTE_BAR), int(ID_VIEW_VCR_BAR),
                   int(ID_VIEW_STATUS_BAR)}) {
        // Each bar starts out shown. The second execute() brings it back, so the loop leaves every
        // bar as it found it.
        EXPECT_EQ(query(id).check(), 1) << id;
        ASSERT_TRUE(frame().router()->execute(id));
        EXPECT_EQ(query(id).check(), 0) << id;
        frame().router()->execute(id);
        EXPECT_EQ(query(id).check(), 1) << id;
    }
}

TEST_F(AnimatorTest, StatusPanesShowFramePositionSizeAndTime)
{
    start({});
    frame().ShowFrameInStatusBar(12);
    EXPECT_EQ(frame().paneText(CMainFrame::PaneFrame), QString("Frame 12"));
    frame().ShowFrameInStatusBar(0);
    // Frames count from 1, so 0 means no frame and the pane is blanked with a single space.
    EXPECT_EQ(frame().paneText(CMainFrame::PaneFrame), QString(" "));
    // Built from two corner points, both of which belong to the rectangle: 5 to 104 is 100 columns
    // and 7 to 56 is 50 rows.
    const QRect r(QPoint(5, 7), QPoint(104, 56));
    frame().ShowRectInStatusBar(&r);
    EXPECT_EQ(frame().paneText(CMainFrame::PanePosition), QString("5,7"));
    EXPECT_EQ(frame().paneText(CMainFrame::PaneSize), QString("100x50"));
    frame().ShowPointInStatusBar(3, 4, true);
    EXPECT_EQ(frame().paneText(CMainFrame::PanePosition), QString("3,4"));
    // A point has no size, so the size left by the rectangle before must be cleared.
    EXPECT_EQ(frame().paneText(CMainFrame::PaneSize), QString(" "));
    // Twelve-hour time with a leading zero, two spaces before AM or PM and one after. Half past
    // midnight reads 12:30, not 00:30.
    EXPECT_EQ(CMainFrame::ClockText(QTime(13, 5)), QString("01:05  PM "));
    EXPECT_EQ(CMainFrame::ClockText(QTime(0, 30)), QString("12:30  AM "));
    // A fixed time replaces the clock, and updateAll() is what brings it into the pane.
    frame().currentTime = [] { return QTime(9, 41); };
    frame().router()->updateAll();
    EXPECT_EQ(frame().paneText(CMainFrame::PaneClock), QString("09:41  AM "));
}

TEST_F(AnimatorTest, StageViewFollowsTheDocument)
{
    start({animationFile("Hints.pva")});
    CViewStage* view = frame().stageView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isEnabled());
    frame().router()->execute(ID_NEXT_FRAME);
    EXPECT_EQ(doc().GetTimeline().GetCurrentFrame(), 2);
    frame().router()->execute(ID_FILE_CLOSE);
    EXPECT_FALSE(view->isEnabled()) << "nothing to edit without an animation";
}

TEST_F(AnimatorTest, SaveAsToTheSamePathInOtherCaseSavesInPlace)
{
    const QString file = animationFile("Same.pva");
    start({file});
    // Taken after the file was opened. An unchanged count at the end proves that the save did not
    // reopen the animation.
    const int reads = m_io->read.size();
    frame().saveAsDialog = [file](const QString&, bool&) { return QString(file).replace("Same", "SAME"); };
    frame().router()->execute(ID_FILE_SAVE_AS);
    // The file keeps the spelling it was opened with; the one typed in the dialog is not used for
    // writing.
    EXPECT_EQ(m_io->written, QStringList{file});
    EXPECT_EQ(m_io->read.size(), reads);
}

TEST_F(AnimatorTest, SaveAsIntoAnotherFolderCopiesItsFilesAndReopens)
{
    const QString from = TestEnv::scratchDir() + "/From";
    const QString to = TestEnv::scratchDir() + "/To";
    QDir().mkpath(from);
    QDir().mkpath(to);
    QFile media(from + "/picture.gif");
    media.open(QIODevice::WriteOnly);
    media.write("gif");
    media.close();
    const QString file = from + "/Moved.pva";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("animation");
    f.close();
    start({file});
    for (const QString& sub : {QString("audio"), QString("graphics")}) {
        QDir().mkpath(from + "/" + sub);
        // Closed by its destructor at the end of each round, so the content is on disk before
        // anything is copied.
        QFile m(from + "/" + sub + "/in-" + sub);
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write(sub.toUtf8());
    }
    // The file on disk is older than the animation now open: copying it
    // after the save would replace what was just saved.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("an older state");
    f.close();
    // Stands in for the dialog: the return value is the chosen path, and copy reports the tick box
    // through the reference.
    frame().saveAsDialog = [to](const QString&, bool& copy) {
        copy = true;
        return to + "/Moved.pva";
    };
    frame().router()->execute(ID_FILE_SAVE_AS);
    EXPECT_TRUE(QFile::exists(to + "/picture.gif"));
    EXPECT_TRUE(QFile::exists(to + "/audio/in-audio"));
    EXPECT_TRUE(QFile::exists(to + "/graphics/in-graphics"));
    EXPECT_EQ(doc().GetFolder(), to);
    EXPECT_EQ(m_app->pathName(), to + "/Moved.pva");
    EXPECT_TRUE(doc().IsOpen());
}

TEST_F(AnimatorTest, Screenshot)
{
    start({"-w360", "-h200", "-NBanner", "-D" + TestEnv::scratchDir()});
    frame().resize(900, 640);
    frame().show();
    frame().ShowFrameInStatusBar(1);
    frame().router()->updateAll();
    pumpFor(100);
    const QString path = TestEnv::artefactDir() + "/animator.png";
    ASSERT_TRUE(frame().grab().save(path));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(AnimatorTest, BarLayoutIsKeptFromOneRunToTheNext)
{
    start({});
    frame().show();
    frame().addToolBar(Qt::BottomToolBarArea, frame().vcrBar());
    frame().layoutBar()->hide();
    frame().close();
    // The first application is ended and destroyed before the next start, so the second frame can
    // know the layout only from what was stored.
    m_app->ExitInstance();
    m_app.reset();

    start({});
    EXPECT_EQ(frame().toolBarArea(frame().vcrBar()), Qt::BottomToolBarArea);
    // The new frame is not shown, so isVisible() would be false for every bar. isHidden() tells a
    // bar that was hidden itself from one whose window is merely not shown yet.
    EXPECT_TRUE(frame().layoutBar()->isHidden());
    EXPECT_EQ(frame().toolBarArea(frame().paletteBar()), Qt::LeftToolBarArea);
}

TEST_F(AnimatorTest, ExportRunsTheInstalledCommandOnTheOpenAnimation)
{
    QList<CDocAnimator*> ran;
    // The command is set on the class and not on a document, so it would outlast this test, and it
    // refers to the local ran. That is why it is set back to null below.
    CDocCommands::SetExportCommand([&ran](CDocAnimator& document, QWidget*) { ran << &document; });
    start({});
    EXPECT_FALSE(query(ID_FILE_EXPORT).enabled()) << "no animation";
    frame().SwitchMenu(true);
    EXPECT_TRUE(query(ID_FILE_EXPORT).enabled());
    doc().SetBusy(true);
    EXPECT_FALSE(query(ID_FILE_EXPORT).enabled()) << "not while the document is busy";
    doc().SetBusy(false);
    ASSERT_TRUE(frame().router()->execute(ID_FILE_EXPORT));
    EXPECT_EQ(ran, QList<CDocAnimator*>({&doc()}));
    CDocCommands::SetExportCommand(nullptr);
    // The animation is still open here, so it is the missing command alone that disables the item.
    EXPECT_FALSE(query(ID_FILE_EXPORT).enabled());
}
