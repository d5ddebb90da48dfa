/*
 * Runs the main frame inside the test process and checks its menus, bars, palette, status panes,
 * command routing and window placement. A test brings the application up with start() or
 * startShown(), puts a child frame or a project into the MDI area where it needs one, acts through
 * the router or with Qt events, and reads the result back from the frame. Menus and command states
 * depend on the active sub window, and actions and the clock pane change only with an update, so
 * activation and updateAll() or processEvents() come before the checks that rely on them.
 */
#include "NewProjectAnswer.h"
#include "EditorFixture.h"
#include "project/CTemplateProject.h"

#include "editor/CMDIProject.h"
#include "editor/CWndObjectPalette.h"
#include "editor/EditorIds.h"
#include "editor/ObjectEditorWindow.h"
#include "platform/ProcessLauncher.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/PaneStatusBar.h"
#include "project/CDocProject.h"
#include "testsupport/TestEnv.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolButton>
#include <QToolTip>
#include <QEnterEvent>

namespace {

// One expected menu item. The menu number must be the frame's current menu when the item is looked
// up, and the text includes its mnemonic "&".
struct MenuCase {
    int menu;
    int id;
    const char* text;
    const char* keys; // as Qt writes the accelerator, "" for none
};

// EditorTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MenuTables : public EditorTest, public ::testing::WithParamInterface<MenuCase> {};

// Searches depth first and returns the first match, or null. An action that opens a submenu is
// searched but never returned itself. Actions without data read as 0, so an id of 0 would find a
// separator.
QAction* findAction(const QList<QMenu*>& menus, int id)
{
    for (QMenu* m : menus)
        for (QAction* a : m->actions()) {
            if (a->menu())
                if (QAction* inner = findAction({a->menu()}, id))
                    return inner;
            if (a->data().toInt() == id && !a->menu())
                return a;
        }
    return nullptr;
}

// The top-level menus in bar order, read afresh on each call because the bar changes with the
// active window.
QList<QMenu*> barMenus(CMainFrame& f)
{
    QList<QMenu*> out;
    for (QAction* a : f.menuBar()->actions())
        if (a->menu())
            out << a->menu();
    return out;
}

}

TEST_P(MenuTables, ItemsCarryTheirTextAndAccelerator)
{
    CMainFrame& f = start().mainFrame()[0];
    TestChildFrame* page = nullptr;
    // The page menu is there only while a page window is active, so rows for it first open one;
    // the other rows run with no child window.
    if (GetParam().menu == IDR_PAGE) {
        page = new TestChildFrame(IDR_PAGE);
        f.AddChildFrame(page);
        page->show();
        f.mdiArea()->setActiveSubWindow(page);
    }
    // Stops here when the wrong menu is up, since a missing item would then say nothing about the
    // table.
    ASSERT_EQ(f.currentMenu(), GetParam().menu);
    QAction* a = findAction(barMenus(f), GetParam().id);
    ASSERT_NE(a, nullptr) << GetParam().id;
    EXPECT_EQ(a->text(), QString::fromUtf8(GetParam().text));
    // toString() gives Qt's portable text, and an empty string for an action without a shortcut.
    EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(GetParam().keys));
}
// Each row is a test of its own. In the portable form the plus key with Ctrl reads "Ctrl++" and
// the minus key "Ctrl+-", while Enter is written "Return". The row for 32869, "2&00%", has its
// mnemonic on the first zero.
INSTANTIATE_TEST_SUITE_P(
    Resources, MenuTables,
    ::testing::Values(MenuCase{128, 57600, "&New...", "Ctrl+N"}, MenuCase{128, 32856, "&Save", "Ctrl+S"},
                      MenuCase{128, 33206, "&Pivra Wizard...", ""}, MenuCase{128, 32807, "Close &All", ""},
                      MenuCase{128, 32801, "&Options...", ""}, MenuCase{128, 33128, "S&ettings...", ""},
                      MenuCase{128, 32815, "Publishing &Wizard...", ""}, MenuCase{128, 50300, "&Procedure", ""},
                      MenuCase{128, 32771, "Ti&p of the Day...", ""}, MenuCase{128, 57664, "&About Pivra...", ""},
                      MenuCase{128, 32857, "&Customize Toolbars...", ""}, MenuCase{128, 59393, "&Status Bar", ""},
                      MenuCase{128, 32820, "&Run", "Ctrl+R"}, MenuCase{128, 32840, "Pr&operties...", "Alt+Return"},
                      MenuCase{128, 33102, "To Do &List...", "Alt+Shift+Return"},
                      MenuCase{128, 33154, "&Variable List...", ""}, MenuCase{128, 33202, "&Notes...", ""},
                      MenuCase{128, 32891, "&New Page", ""}, MenuCase{128, 32892, "New &Background", ""},
                      MenuCase{128, 33145, "FTP &Server Maintenance...", ""},
                      MenuCase{128, 33222, "&Import Page...", ""}, MenuCase{128, 57604, "Save &As...", ""},
                      MenuCase{128, 32898, "S&ummary...", ""}, MenuCase{128, 57602, "&Close", ""},
                      MenuCase{128, 32863, "Move &Up", ""}, MenuCase{128, 57632, "&Delete", "Del"},
                      MenuCase{129, 32786, "Left", "Ctrl+Left"}, MenuCase{129, 32799, "Bottom", "Ctrl+Down"},
                      MenuCase{129, 32874, "Move &Forward", "+"}, MenuCase{129, 32895, "Send To B&ack", "Ctrl+-"},
                      MenuCase{129, 32894, "Send To F&ront", "Ctrl++"}, MenuCase{129, 32878, "&Width", ""},
                      MenuCase{129, 33101, "S&how Objects", ""}, MenuCase{129, 57642, "Select &All", "Ctrl+A"},
                      MenuCase{129, 33199, "&Family Name...", ""}, MenuCase{129, 32869, "2&00%", ""},
                      MenuCase{129, 32871, "&Fit To View", ""}, MenuCase{129, 32959, "&Open Background", "Ctrl+G"},
                      MenuCase{129, 32958, "&Background", "Ctrl+B"}, MenuCase{129, 33181, "Co&llapse All", ""},
                      MenuCase{129, 32854, "&Grid Settings...", ""}, MenuCase{129, 57643, "&Undo", "Ctrl+Z"},
                      MenuCase{129, 32839, "Rena&me", "F2"}));

TEST_F(EditorTest, ToolbarsOfferTheirSpeedMenu)
{
    CMainFrame& f = startShown();
    QMenu* speed = f.standardBar()->speedMenu();
    ASSERT_NE(speed, nullptr);
    // Both bars hand out the same menu object, so testing it on one bar covers the other.
    EXPECT_EQ(f.pageLayoutBar()->speedMenu(), speed);
    QList<int> ids;
    for (QAction* a : speed->actions())
        ids << a->data().toInt();
    // The 0 is an entry that carries no command id, as a separator does; the order is checked
    // along with the contents.
    EXPECT_EQ(ids, (QList<int>{ID_VIEW_TOOLBAR, ID_VIEW_PAGE_LAYOUT_BAR, ID_VIEW_OBJECT_PALETTE, 21003, 0,
                               ID_VIEW_CUSTOMIZE_TOOLBARS}));
    // The event needs the position twice, in the bar's coordinates and on the screen. sendEvent
    // delivers it before returning, so the menu can be checked at once.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), f.standardBar()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(f.standardBar(), &click);
    EXPECT_TRUE(speed->isVisible());
    // Before it opens its items take their state: the palette is shown, so checked.
    EXPECT_TRUE(router().action(ID_VIEW_OBJECT_PALETTE)->isChecked());
    // Closes the popup so that it is not still open when the test ends.
    speed->hide();
}


TEST_F(EditorTest, ThePageWindowBringsItsMenuAndTakesItAwayWhenClosed)
{
    CMainFrame& f = start().mainFrame()[0];
    // Checked first, so that finding the menu further down is due to the page window.
    EXPECT_EQ(f.menuNamed("&Layout"), nullptr);
    auto* page = new TestChildFrame(IDR_PAGE);
    f.AddChildFrame(page);
    page->show();
    f.mdiArea()->setActiveSubWindow(page);
    EXPECT_NE(f.menuNamed("&Layout"), nullptr);
    // Deletes the window outright, without a close request; the events that follow give the frame
    // its chance to go back to its own menu.
    delete page;
    QCoreApplication::processEvents();
    EXPECT_EQ(f.currentMenu(), int(IDR_MAINFRAME));
    EXPECT_EQ(f.menuNamed("&Layout"), nullptr);
}

// A view with its document inside a child frame, each able to take a command.
struct RoutingFixture {
    // Both a Qt widget and a View, with widget() returning itself, so one object can sit in the
    // child frame and be registered with the document.
    struct TestView : QWidget, View {
        QWidget* widget() override { return this; }
    };
    Document doc;
    TestView* view = new TestView;
    // Uses view in its initialiser, so it has to stay declared after it.
    TestChildFrame* child = new TestChildFrame(0, view);
    CommandTarget page;
    QWidget pageWindow;
};

TEST_F(EditorTest, CommandsGoToTheObjectEditorPageFirstThenAlongTheChain)
{
    CMainFrame& f = start().mainFrame()[0];
    RoutingFixture r;
    r.doc.AddView(r.view);
    f.AddChildFrame(r.child);
    r.child->show();
    f.mdiArea()->setActiveSubWindow(r.child);
    // The page is given together with its window, because the frame passes over a page whose
    // window no longer exists.
    f.SetCommandPage(&r.page, &r.pageWindow);

    // Command 41000 + n is handled by the targets from position n of the chain onward.
    const QList<CommandTarget*> chain = {&r.page, r.view, &r.doc, r.child, &f, m_app.get()};
    // In the same order as chain; a handler reports its name by index.
    const QStringList names = {"page", "view", "document", "child frame", "main frame", "application"};
    QString ran;
    // Command 41000 gets a handler in all six targets, 41001 in the last five, and 41005 in the
    // application alone. If the document were asked before the view, 41001 would report "document"
    // instead of "view", so each step of the order is pinned.
    for (int n = 0; n < chain.size(); ++n)
        for (int t = n; t < chain.size(); ++t)
            chain[t]->onCommand(41000 + n, [&ran, &names, t] { ran = names[t]; });
    for (int n = 0; n < chain.size(); ++n) {
        ran.clear();
        // For n = 2 the page and the view have no handler, and the command must pass both to reach
        // the document.
        EXPECT_TRUE(router().execute(41000 + n));
        EXPECT_EQ(ran, names[n]);
    }

    // A page whose window has gone is passed over.
    QWidget* gone = new QWidget;
    // The page still has its handler for 41000, so only the deleted window can make the command go
    // on to the view.
    f.SetCommandPage(&r.page, gone);
    delete gone;
    ran.clear();
    router().execute(41000);
    EXPECT_EQ(ran, "view");
    // The document is a member of the fixture and goes with it, while the view lives in the child
    // frame; the link between them is cut first.
    r.doc.RemoveView(r.view);
}

TEST_F(EditorTest, UpdateRulesEnableCheckAndSetText)
{
    CMainFrame& f = startShown();
    // query() asks for the command's state at that moment. The QAction objects get theirs from
    // updateAll() and are checked at the end.
    auto enabled = [this](int id) { return router().query(id).enabled(); };
    auto checked = [this](int id) { return router().query(id).check(); };

    // Commands whose work comes with later parts of the editor are there, and disabled.
    for (int id : std::initializer_list<int>{int(ID_PROJECT_RUN), int(ID_PROJECT_NEW_PAGE), ID_PROJECT_IMPORT_PAGE, ID_EDIT_SELECT_ALL,
                   ID_LAYOUT_ALIGN_LEFT, ID_FILE_SAVE_AS, ID_PALETTE_FIRST}) {
        EXPECT_NE(router().action(id), nullptr) << id;
        // Neither a project nor a page window is open at this point. Run and Import Page are in
        // this list too, and turn enabled below once there is a project.
        EXPECT_FALSE(enabled(id)) << id;
    }
    for (int id : std::initializer_list<int>{int(ID_TOOLS_OPTIONS), int(ID_PROJECT_SETTINGS), ID_VIEW_CUSTOMIZE_TOOLBARS, ID_HELP_WEB_FIRST,
                                             ID_TOOLS_FTP_SERVERS, ID_TOOLS_FRONTPAGE_SERVERS})
        EXPECT_TRUE(enabled(id)) << id;

    // Without a project: no View Project, no Variables page.
    EXPECT_FALSE(enabled(ID_VIEW_PROJECT));
    EXPECT_FALSE(enabled(ID_EDIT_VARIABLE_LIST));
    EXPECT_FALSE(enabled(ID_EDIT_PROPERTIES)) << "no current object";
    // An empty project with only its page list open.
    ASSERT_NE(m_app->projectTemplate()->OpenDocumentFile(QString()), nullptr);
    // An empty path makes a new project. Its list becomes the active window, so the command that
    // would bring it forward has nothing to do.
    EXPECT_FALSE(enabled(ID_VIEW_PROJECT)) << "the project list itself is active";
    // Takes the activation away without closing anything, which separates "a project is open" from
    // "its list is active".
    f.mdiArea()->setActiveSubWindow(nullptr);
    EXPECT_TRUE(enabled(ID_VIEW_PROJECT)) << "a project is open and its list is not active";
    EXPECT_TRUE(enabled(ID_EDIT_VARIABLE_LIST));
    // Must do two things: choose the Variables page and show the object editor.
    EXPECT_TRUE(router().execute(ID_EDIT_VARIABLE_LIST));
    EXPECT_EQ(f.GetObjectEditor()->activePage(), ObjectEditorWindow::Variables);
    EXPECT_TRUE(f.GetObjectEditor()->window()->isVisible());

    // Bar toggles are checked while their bar shows.
    EXPECT_EQ(checked(ID_VIEW_TOOLBAR), 1);
    EXPECT_TRUE(router().execute(ID_VIEW_TOOLBAR));
    EXPECT_EQ(checked(ID_VIEW_TOOLBAR), 0);
    // isHidden() tells whether the bar itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(f.standardBar()->isHidden());
    EXPECT_EQ(checked(ID_VIEW_OBJECT_PALETTE), 1);
    EXPECT_EQ(checked(ID_VIEW_STATUS_BAR), 1);

    // The quick switches flip their option and mark the options changed.
    m_app->options().m_bChanged = false;
    // The changed flag has just been cleared, so finding it set below is the work of the command.
    EXPECT_EQ(checked(ID_QUICK_HELPERS), 1);
    EXPECT_TRUE(router().execute(ID_QUICK_HELPERS));
    EXPECT_EQ(m_app->options().m_bQuickHelpers, 0);
    EXPECT_TRUE(m_app->options().m_bChanged);
    EXPECT_EQ(checked(ID_QUICK_SELECTORS), 0);

    // The bound menu items follow the rules when updated.
    router().updateAll();
    // The bar was switched off earlier in this test; the update carries that state over to the
    // menu item.
    EXPECT_FALSE(router().action(ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_TRUE(router().action(ID_PROJECT_RUN)->isEnabled()) << "a project is open";
    EXPECT_TRUE(router().action(ID_PROJECT_IMPORT_PAGE)->isEnabled()) << "a project is open";
}

TEST_F(EditorTest, FullScreenHidesTheBarsAndDisablesTheStatusBarCommand)
{
    CMainFrame& f = startShown();
    // The command is a toggle: this call enters full screen and the same call below must bring the
    // bars back.
    EXPECT_TRUE(router().execute(ID_VIEW_FULL_SCREEN));
    EXPECT_TRUE(f.IsFullScreen());
    EXPECT_TRUE(f.standardBar()->isHidden());
    EXPECT_TRUE(f.pageLayoutBar()->isHidden());
    EXPECT_TRUE(f.objectPalette()->isHidden());
    EXPECT_TRUE(f.statusBar()->isHidden());
    EXPECT_FALSE(f.fullScreenBar()->isHidden());
    // The status bar cannot be switched on separately while full screen keeps it hidden.
    EXPECT_FALSE(router().query(ID_VIEW_STATUS_BAR).enabled());
    EXPECT_EQ(router().query(ID_VIEW_FULL_SCREEN).check(), 1);

    EXPECT_TRUE(router().execute(ID_VIEW_FULL_SCREEN));
    EXPECT_FALSE(f.standardBar()->isHidden());
    EXPECT_FALSE(f.objectPalette()->isHidden());
    EXPECT_FALSE(f.statusBar()->isHidden());
    EXPECT_TRUE(f.fullScreenBar()->isHidden());
    EXPECT_TRUE(router().query(ID_VIEW_STATUS_BAR).enabled());
}

TEST_F(EditorTest, PaletteListsTheClassesAndArmsTheCreationTool)
{
    CMainFrame& f = startShown();
    CWndObjectPalette* palette = f.objectPalette();
    ASSERT_NE(palette, nullptr);
    // The selection tool and the three classes the test application offers.
    ASSERT_EQ(palette->buttonCount(), 4);
    EXPECT_EQ(palette->buttons()[0]->data().toInt(), int(ID_TOOL_SELECT));
    const QStringList names = {"Button", "Label", "Picture"};
    const QStringList descriptions = {"A push button", "A line of text", "An image from a file"};
    for (int i = 0; i < 3; ++i) {
        // The selection tool takes position 0, so class i sits at button i + 1 but has command
        // ID_PALETTE_FIRST + i: Picture is i = 2, at button 3.
        QAction* a = palette->buttons()[i + 1];
        EXPECT_EQ(a->data().toInt(), ID_PALETTE_FIRST + i);
        EXPECT_EQ(a->toolTip(), names[i]);
        EXPECT_EQ(a->statusTip(), descriptions[i]);
    }
    EXPECT_EQ(f.currentTool(), int(ID_TOOL_SELECT));
    EXPECT_EQ(palette->checkedCommand(), int(ID_TOOL_SELECT));
    // A palette command is enabled only when a target in the routing chain handles it, and no page
    // window does yet.
    EXPECT_FALSE(router().query(ID_PALETTE_FIRST + 1).enabled()) << "no page window takes it";

    // A page window takes the palette's commands and chooses the tool.
    auto* page = new TestChildFrame(IDR_PAGE);
    // One handler serves the whole palette range and passes the command id on as the tool.
    page->onCommandRange(ID_PALETTE_FIRST, ID_PALETTE_LAST, [&f](int id) { f.SelectTool(id); });
    page->onCommand(ID_TOOL_SELECT, [&f] { f.SelectTool(ID_TOOL_SELECT); });
    f.AddChildFrame(page);
    page->show();
    f.mdiArea()->setActiveSubWindow(page);
    QCoreApplication::processEvents(); // the idle update enables the buttons

    bool ctrl = false;
    // Replaces the keyboard state. The lambda refers to ctrl, so changing the variable later
    // changes what the next choice sees.
    f.ctrlKeyDown = [&ctrl] { return ctrl; };
    // trigger() does nothing on a disabled action, which is why the idle update had to run first.
    palette->buttons()[2]->trigger();
    EXPECT_EQ(f.currentTool(), ID_PALETTE_FIRST + 1);
    EXPECT_EQ(palette->checkedCommand(), ID_PALETTE_FIRST + 1);
    // The index is the command id less ID_PALETTE_FIRST, so the second class gives 1.
    EXPECT_EQ(f.GetCurrentControlIndex(), 1);
    EXPECT_TRUE(f.returnToSelection()) << "chosen without Ctrl: one object, then the selection tool";

    ctrl = true;
    palette->buttons()[3]->trigger();
    EXPECT_EQ(f.GetCurrentControlIndex(), 2);
    EXPECT_FALSE(f.returnToSelection()) << "chosen with Ctrl: stays armed";

    EXPECT_TRUE(router().execute(ID_TOOL_SELECT));
    // ctrl is still true here, yet the selection tool does not stay armed the way a creation tool
    // does; its control index is -1.
    EXPECT_TRUE(f.returnToSelection());
    EXPECT_EQ(f.GetCurrentControlIndex(), -1);
    // An id that is no tool is refused and the current tool stays.
    EXPECT_FALSE(f.SelectTool(ID_FILE_NEW));
    EXPECT_EQ(f.currentTool(), int(ID_TOOL_SELECT));
}

TEST_F(EditorTest, PaletteToolTipsFollowTheSetting)
{
    // Written before the start, so that the bars come up with tool tips off.
    setOption("Settings", "Show Tool Tips", 0);
    CMainFrame& f = startShown();
    EXPECT_FALSE(f.objectPalette()->toolTipsEnabled());
    EXPECT_FALSE(f.standardBar()->toolTipsEnabled());
    // Pointing at a class's button explains it in the frame's status bar, tips or not.
    QList<QToolButton*> buttons = f.objectPalette()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 4);
    // A floating palette is a window of its own, so the text has to find its way to the status bar
    // of the frame.
    ASSERT_TRUE(f.objectPalette()->isFloating());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // Button 2 is the second class, Label, because the selection tool is button 0.
    QCoreApplication::sendEvent(buttons[2], &enter);
    EXPECT_EQ(f.statusBar()->currentMessage(), "A line of text");

    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), buttons[2]->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(buttons[2], &help);
    EXPECT_FALSE(QToolTip::isVisible());
    // Switches the tips on for this bar while it is running; the same event, which showed nothing
    // before, must now bring up the class name.
    f.EnableBarToolTips(f.objectPalette(), true);
    QCoreApplication::sendEvent(buttons[2], &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Label");
    // The tool tip belongs to the whole application and would otherwise stay up for the next test.
    QToolTip::hideText();
}

TEST_F(EditorTest, StatusPanesShowPositionSizeZoomAndClock)
{
    CMainFrame& f = start().mainFrame()[0];
    ASSERT_EQ(f.statusPanes()->paneCount(), 5);
    // The panes begin with a single space, which is not the empty string they hold once they are
    // cleared.
    for (int pane : {1, 2, 3})
        EXPECT_EQ(f.paneText(pane), " ");

    // QRect takes x, y, width and height, giving "10,20" for the position and "30x40" for the
    // size.
    const QRect r(10, 20, 30, 40);
    f.ShowObjectRect(&r);
    EXPECT_EQ(f.paneText(CMainFrame::PanePosition), "10,20");
    EXPECT_EQ(f.paneText(CMainFrame::PaneSize), "30x40");
    // With false as the last argument the size pane keeps its text; with true, as in the next
    // call, it is emptied.
    f.ShowPosition(7, 8, false);
    EXPECT_EQ(f.paneText(CMainFrame::PanePosition), "7,8");
    EXPECT_EQ(f.paneText(CMainFrame::PaneSize), "30x40");
    // Coordinates left of or above the origin are shown with their sign.
    f.ShowPosition(-3, 4, true);
    EXPECT_EQ(f.paneText(CMainFrame::PanePosition), "-3,4");
    EXPECT_EQ(f.paneText(CMainFrame::PaneSize), "");
    f.ShowZoom(200);
    EXPECT_EQ(f.paneText(CMainFrame::PaneZoom), "200%");
    // A zoom of 0 empties the pane instead of showing "0%".
    f.ShowZoom(0);
    EXPECT_EQ(f.paneText(CMainFrame::PaneZoom), "");

    // Activating the project's frame empties position, size and zoom.
    f.ShowObjectRect(&r);
    // The panes are filled again first, since finding them empty would prove nothing if they
    // already were.
    f.ShowZoom(50);
    ASSERT_NE(m_app->projectTemplate()->OpenDocumentFile(QString()), nullptr);
    QCoreApplication::processEvents();
    auto* projectFrame = dynamic_cast<CMDIProject*>(f.mdiArea()->activeSubWindow());
    ASSERT_NE(projectFrame, nullptr);
    EXPECT_EQ(f.paneText(CMainFrame::PanePosition), "");
    EXPECT_EQ(f.paneText(CMainFrame::PaneZoom), "");

    // The clock pane follows the idle update.
    f.currentTime = [] { return QTime(14, 5); };
    // The pane reads the replaced clock during the update: 14:05 becomes "02:05  PM ", with two
    // spaces before the marker and one after it.
    router().updateAll();
    EXPECT_EQ(f.paneText(CMainFrame::PaneClock), "02:05  PM ");
}

// A time of day and the exact text for it, spaces included.
struct ClockCase {
    int hour;
    int minute;
    const char* text;
};
class ClockText : public ::testing::TestWithParam<ClockCase> {};
TEST_P(ClockText, IsTwelveHourWithMarker)
{
    EXPECT_EQ(CMainFrame::ClockText(QTime(GetParam().hour, GetParam().minute)), QString::fromLatin1(GetParam().text));
}
// The rows lie around the turns of the clock: hour 0 shows as 12 AM, hour 12 stays 12 but is PM,
// and 13 starts again at 01. Hours below ten get a leading zero.
INSTANTIATE_TEST_SUITE_P(Times, ClockText,
                         ::testing::Values(ClockCase{0, 0, "12:00  AM "}, ClockCase{9, 5, "09:05  AM "},
                                           ClockCase{11, 59, "11:59  AM "}, ClockCase{12, 0, "12:00  PM "},
                                           ClockCase{13, 7, "01:07  PM "}, ClockCase{23, 59, "11:59  PM "}));

TEST_F(EditorTest, FirstShowingPlacesTheObjectEditorAtTheFrameCorner)
{
    CMainFrame& f = startShown();
    QWidget* editor = f.GetObjectEditor()->window();
    ASSERT_TRUE(editor->isVisible());
    // Both edges are taken from frameGeometry(), which includes the window's border and title. The
    // object editor ends 6 pixels left of the frame's right edge and 54 above its bottom edge.
    EXPECT_EQ(editor->frameGeometry().right(), f.frameGeometry().right() - 6);
    EXPECT_EQ(editor->frameGeometry().bottom(), f.frameGeometry().bottom() - 54);
}

TEST_F(EditorTest, ProjectFrameKeepsItsWidthUnlessMaximised)
{
    CMainFrame& f = start().mainFrame()[0];
    // The answer has to be in place before the command runs, because New opens a modal dialog.
    answerNewProject();
    ASSERT_TRUE(router().execute(ID_FILE_NEW));
    // value(0) gives null for an empty list, so a missing window ends in the assertion below and
    // not in an index failure.
    auto* projectFrame = dynamic_cast<CMDIProject*>(f.mdiArea()->subWindowList().value(0));
    ASSERT_NE(projectFrame, nullptr);
    // Asks for another width and must get the fixed one; the limit is lifted only while the window
    // is maximised and holds again after showNormal().
    projectFrame->resize(400, 300);
    EXPECT_EQ(projectFrame->width(), CMDIProject::kFrameWidth);
    projectFrame->showMaximized();
    EXPECT_GT(projectFrame->width(), CMDIProject::kFrameWidth);
    projectFrame->showNormal();
    EXPECT_EQ(projectFrame->width(), CMDIProject::kFrameWidth);
}

TEST_F(EditorTest, WebLinksOpenTheirAddressesOnTheDesktop)
{
    // Made before the command runs, so the address is recorded in opened, where the test can read
    // it.
    RecordingProcessLauncher launcher;
    start();
    EXPECT_TRUE(router().execute(33234));
    ASSERT_EQ(launcher.opened.size(), 1);
    // The address is compared with the string table entry, so changing the text there does not
    // break the test.
    EXPECT_EQ(launcher.opened[0], StringTable::text(265));
}

// Not a check: a picture of the window for people to look at.
TEST_F(EditorTest, ScreenshotOfTheMainWindow)
{
    CMainFrame& f = startShown();
    answerNewProject();
    ASSERT_TRUE(router().execute(ID_FILE_NEW));
    auto* page = new TestChildFrame(IDR_PAGE);
    page->setWindowTitle("StartPage");
    // With these handlers the page takes the palette's commands, and the update below shows the
    // buttons enabled.
    page->onCommandRange(ID_PALETTE_FIRST, ID_PALETTE_LAST, [&f](int id) { f.SelectTool(id); });
    page->onCommand(ID_TOOL_SELECT, [&f] { f.SelectTool(ID_TOOL_SELECT); });
    // Fills the page with its background colour, so that the picture does not show what lies
    // behind it.
    page->widget()->setAutoFillBackground(true);
    f.AddChildFrame(page);
    page->setGeometry(190, 10, 560, 400);
    page->show();
    f.mdiArea()->setActiveSubWindow(page);
    // A fixed time keeps the clock pane the same in each picture.
    f.currentTime = [] { return QTime(10, 42); };
    const QRect r(120, 80, 96, 32);
    f.ShowObjectRect(&r);
    f.ShowZoom(100);
    router().updateAll();
    QCoreApplication::processEvents();

    QImage shot = f.grab().toImage();
    // grab() renders the frame and its child widgets only. A floating window is added at its
    // offset from the frame: one at (300, 200) over a frame at (100, 50) is drawn at (200, 150).
    QPainter p(&shot);
    // Floating windows are top-level windows of their own: paint them where they float.
    for (QWidget* w : {static_cast<QWidget*>(f.objectPalette()), f.GetObjectEditor()->window()})
        if (w->isVisible())
            p.drawPixmap(w->frameGeometry().topLeft() - f.frameGeometry().topLeft(), w->grab());
    // The painter must let go of the image before it is saved.
    p.end();
    QDir().mkpath(TestEnv::artefactDir());
    EXPECT_TRUE(shot.save(TestEnv::artefactDir() + "/mainframe.png"));
}
