/*
 * Sends synthetic mouse, key and context menu input to the stage view and checks the rectangles,
 * selection, tool state, undo state and saved text that result. Every test opens its animation
 * through Start before it sends input, and Text gives the written form that is compared before and
 * after an edit. The gesture table covers single drags with undo and redo, while the separate
 * tests cover selection, nudging, menus, property sheets and cancelled drags. Dialogs never wait
 * for a user, as AnimatorModal's runner answers them.
 */
#include "StageFixture.h"

#include "animation/AnimObjectOptions.h"

namespace {

// Objects of the fixture animation (layer index 0 is the stage).
const CRect kA(100, 100, 160, 140);
// WriteAnimation puts the rectangles on the layers in list order, so A is layer 1, B layer 2 and C
// layer 3.
const CRect kB(200, 100, 260, 140);
const CRect kC(100, 200, 160, 240);

// Nothing means that no object is clicked first, so the gesture starts with the selection that
// opening left behind.
enum class Pick { Nothing, A };

// One row of the gesture table. The layer count includes the stage, so three objects give 4, and a
// created or copied object appears at index 4 and raises the count to 5.
struct GestureCase {
    // The name generator of the suite uses this as part of the test name, so it has to be unique
    // and made of letters and digits.
    const char* name;
    Pick before;          // selected before the gesture
    int tool;             // palette command, 0 for the select tool
    CPoint from, to;      // the drag in stage pixels
    Qt::KeyboardModifiers mods;
    int resultIndex;      // layer index of the object that shows the result
    CRect result;
    // Differs from the result when the gesture makes a new object: a Ctrl drag must leave A at its
    // old place while the copy moves.
    CRect aAfter;         // where A stands afterwards
    int objectsAfter;     // layer count
    // False for a gesture that must leave the text as it was and record nothing to undo.
    bool changes = true;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside GestureCase.
// Failure reports then show the case name instead of raw bytes.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class Gestures : public StageTest, public ::testing::WithParamInterface<GestureCase> {};

}

// Runs one table row: select, pick a tool, drag, compare, then undo and redo. Comparing the whole
// text also catches side effects that the rectangles would not show.
TEST_P(Gestures, EditAndUndoRestoresTheExactText)
{
    const GestureCase& c = GetParam();
    Start(WriteAnimation("Gesture", {kA, kB, kC}));
    if (c.before == Pick::A)
        Click(110, 110);
    // Taken after the selecting click and before the tool command, so the comparison covers just
    // what the tool and the drag do.
    const QString original = QString::fromUtf8(Text());
    if (c.tool)
        Run(c.tool);
    Drag(c.from.x, c.from.y, c.to.x, c.to.y, c.mods);

    // An assertion rather than an expectation, because the result index is used on the layer list
    // right after it.
    ASSERT_EQ(doc().GetLayerList().GetCount(), c.objectsAfter);
    EXPECT_EQ(Rect(c.resultIndex), c.result);
    EXPECT_EQ(Rect(1), c.aAfter);
    const QString edited = QString::fromUtf8(Text());
    if (!c.changes) {
        EXPECT_EQ(edited, original) << "nothing to undo";
        EXPECT_FALSE(doc().GetTaskList().CanUndo());
        return;
    }
    ASSERT_NE(edited, original);
    ASSERT_TRUE(Enabled(ID_EDIT_UNDO));
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(QString::fromUtf8(Text()), original);
    Run(ID_EDIT_REDO);
    EXPECT_EQ(QString::fromUtf8(Text()), edited);
}

// The rows assume a grid step of 10. Creating from (13, 27) to (58, 61) rounds each corner, giving
// (10, 30) and (60, 60). Moving by (30, 13) takes A's corner from (100, 100) to (130, 113), which
// snaps to (130, 110), and the size of 60 by 40 stays. For the resize, the press at (162, 142)
// hits the handle just outside A's corner, and the release at (184, 173) rounds to (180, 170). Alt
// keeps the unrounded numbers.
INSTANTIATE_TEST_SUITE_P(
    Stage, Gestures,
    ::testing::Values(
        GestureCase{"CreateSnapsToTheGrid", Pick::Nothing, ID_INSERT_TEXT, {13, 27}, {58, 61}, {}, 4,
                    CRect(10, 30, 60, 60), kA, 5},
        GestureCase{"CreateWithAltKeepsTheRawRectangle", Pick::Nothing, ID_INSERT_TEXT, {13, 27}, {58, 61},
                    Qt::AltModifier, 4, CRect(13, 27, 58, 61), kA, 5},
        GestureCase{"MoveSnapsTheTopLeftCorner", Pick::Nothing, 0, {120, 120}, {150, 133}, {}, 1,
                    CRect(130, 110, 190, 150), CRect(130, 110, 190, 150), 4},
        GestureCase{"MoveWithAltFollowsTheMouse", Pick::Nothing, 0, {120, 120}, {150, 133}, Qt::AltModifier, 1,
                    CRect(130, 113, 190, 153), CRect(130, 113, 190, 153), 4},
        GestureCase{"ResizeByTheCornerHandleSnapsThatCorner", Pick::A, 0, {162, 142}, {184, 173}, {}, 1,
                    CRect(100, 100, 180, 170), CRect(100, 100, 180, 170), 4},
        GestureCase{"CtrlDragMovesACopy", Pick::A, 0, {120, 120}, {150, 133}, Qt::ControlModifier, 4,
                    CRect(130, 110, 190, 150), kA, 5},
        GestureCase{"CtrlClickCopiesNothing", Pick::A, 0, {120, 120}, {120, 120}, Qt::ControlModifier, 1, kA, kA,
                    4, false}),
    [](const ::testing::TestParamInfo<GestureCase>& i) { return std::string(i.param.name); });

TEST_F(StageTest, RubberBandSelectsWhatItMeetsAndShiftAddsToIt)
{
    Start(WriteAnimation("Band", {kA, kB, kC}));
    // The band surrounds A and B but ends at y = 150, well above C, which starts at 200.
    Drag(90, 90, 270, 150);
    EXPECT_EQ(doc().GetSelection().GetCount(), 2);
    EXPECT_TRUE(doc().IsObjectSelected(Object(1)));
    EXPECT_TRUE(doc().IsObjectSelected(Object(2)));
    Drag(90, 190, 170, 250, Qt::ShiftModifier);
    EXPECT_EQ(doc().GetSelection().GetCount(), 3);
    // A band over empty stage selects the stage alone.
    Drag(300, 250, 320, 280);
    ASSERT_EQ(doc().GetSelection().GetCount(), 1);
    EXPECT_EQ(doc().GetSelection().GetHead(), static_cast<CAnimObject*>(doc().GetStage()));
}

TEST_F(StageTest, ShiftAndPlainClicksBuildTheSelection)
{
    Start(WriteAnimation("Clicks", {kA, kB}));
    // Only the stage is selected after opening: Shift still replaces it.
    Click(110, 110, Qt::ShiftModifier);
    EXPECT_EQ(doc().GetSelection().GetCount(), 1);
    EXPECT_TRUE(doc().IsObjectSelected(Object(1)));
    Click(210, 110, Qt::ShiftModifier);
    EXPECT_EQ(doc().GetSelection().GetCount(), 2);
    // Shift on a selected object deselects it and starts nothing.
    Press(110, 110, Qt::ShiftModifier);
    // Press and Release are sent apart here, as the state in between would be gone after a whole
    // Click.
    EXPECT_FALSE(view().IsTracking());
    EXPECT_EQ(CStageTool::State().dragMode, int(CStageTool::DragNone));
    Release(110, 110, Qt::ShiftModifier);
    EXPECT_FALSE(doc().IsObjectSelected(Object(1)));
    EXPECT_TRUE(doc().IsObjectSelected(Object(2)));
    // Without Shift the click replaces the selection, so B drops out and A is left alone.
    Click(110, 110);
    EXPECT_EQ(doc().GetSelection().GetCount(), 1);
    EXPECT_TRUE(doc().IsObjectSelected(Object(1)));
}

TEST_F(StageTest, DraggingSeveralObjectsMovesThemWithoutAnUndoStep)
{
    Start(WriteAnimation("Many", {kA, kB}));
    Click(110, 110);
    Click(210, 110, Qt::ShiftModifier);
    // The offset is (21, 21). A's corner would land on (121, 121) and snaps to (120, 120), and B
    // moves by the same 20 pixels, so their distance is kept.
    Drag(120, 120, 141, 141);
    EXPECT_EQ(Rect(1), CRect(120, 120, 180, 160));
    EXPECT_EQ(Rect(2), CRect(220, 120, 280, 160));
    // Differs from the single object drags of the gesture table, which can be undone.
    EXPECT_FALSE(doc().GetTaskList().CanUndo());
}

TEST_F(StageTest, ArrowsNudgeOneThenTenWhileRepeatingAndNeverScroll)
{
    // The stage is made this large so that the view has room to scroll, and an arrow key that
    // reached the scroll bars would show.
    Start(WriteAnimation("Nudge", {kA, kB}, 2000, 2000));
    Click(110, 110);
    const int h = view().horizontalScrollBar()->value();
    const int v = view().verticalScrollBar()->value();
    Key(QEvent::KeyPress, Qt::Key_Right);
    EXPECT_EQ(Rect(1).left, 101);
    // A held key: repeats with their own releases in between, which must
    // not end the repeat.
    Key(QEvent::KeyRelease, Qt::Key_Right, {}, true);
    Key(QEvent::KeyPress, Qt::Key_Right, {}, true);
    Key(QEvent::KeyRelease, Qt::Key_Right, {}, true);
    Key(QEvent::KeyPress, Qt::Key_Right, {}, true);
    // The first press gave 101, and the two repeated presses add 10 each.
    EXPECT_EQ(Rect(1).left, 121);
    Key(QEvent::KeyRelease, Qt::Key_Right);
    // The real release before this ended the repeat, so a fresh press moves by one pixel again.
    Key(QEvent::KeyPress, Qt::Key_Down);
    Key(QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_EQ(Rect(1), CRect(121, 101, 181, 141));
    EXPECT_EQ(view().horizontalScrollBar()->value(), h);
    EXPECT_EQ(view().verticalScrollBar()->value(), v);
    EXPECT_TRUE(doc().IsModified());

    // Shift resizes; a step that would leave no width leaves that object alone.
    Click(210, 110, Qt::ShiftModifier);
    // B gets a width of 1, so narrowing it by one would leave nothing. A, selected with it, still
    // shrinks from a right edge of 181 to 180.
    Object(2)->PlaceAt(CRect(200, 100, 201, 140));
    Key(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Rect(1), CRect(121, 101, 180, 141));
    EXPECT_EQ(Rect(2), CRect(200, 100, 201, 140));
}

TEST_F(StageTest, AShortcutDuringADragCancelsTheDragFirst)
{
    Start(WriteAnimation("Shortcut", {kA}));
    Click(110, 110);
    const QString original = QString::fromUtf8(Text());
    Press(120, 120);
    Move(130, 130);
    Move(140, 140);
    ASSERT_TRUE(view().IsTracking());
    // Qt sends ShortcutOverride to the focus widget before a shortcut fires. Run executes the
    // command directly without any key, so the event has to be sent by hand.
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(&view(), &shortcut);
    EXPECT_FALSE(view().IsTracking());
    Run(ID_EDIT_UNDO);
    // The button comes up after the drag has already ended, and this late release must not move A
    // again.
    Release(150, 150);
    // The live move was recorded when the drag ended and the Undo took it back.
    EXPECT_EQ(Rect(1), kA);
    EXPECT_EQ(QString::fromUtf8(Text()), original);
}

TEST_F(StageTest, ContextMenusFollowWhatIsUnderTheMouse)
{
    Start(WriteAnimation("Menus", {kA, kB}));
    Click(110, 110);
    Click(210, 110, Qt::ShiftModifier);
    // Sends the event straight to the widget under the mouse, with the local position for hit
    // testing and the global one for placing the menu.
    const auto rightClick = [this](int x, int y) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, At(x, y).toPoint(), port()->mapToGlobal(At(x, y).toPoint()));
        QApplication::sendEvent(port(), &e);
    };
    rightClick(110, 110);
    EXPECT_EQ(menus.value(0), int(IDR_MENU_OBJECT));
    EXPECT_EQ(doc().GetSelection().GetCount(), 2) << "a selected object keeps the selection";
    rightClick(350, 250);
    EXPECT_EQ(menus.value(1), int(IDR_MENU_STAGE));
    ASSERT_EQ(doc().GetSelection().GetCount(), 1);
    EXPECT_EQ(doc().GetSelection().GetHead(), static_cast<CAnimObject*>(doc().GetStage()));
    rightClick(210, 110);
    EXPECT_EQ(menus.value(2), int(IDR_MENU_OBJECT));
    ASSERT_EQ(doc().GetSelection().GetCount(), 1);
    EXPECT_EQ(doc().GetSelection().GetHead(), Object(2));
    // Choosing an item runs its command: Delete from the object menu.
    menuAnswer = [](QMenu& menu) { return ItemOf(menu, ID_EDIT_CLEAR); };
    rightClick(210, 110);
    // The stage, A and B made three layers. The right click kept B selected, so Delete removed B
    // alone.
    EXPECT_EQ(doc().GetLayerList().GetCount(), 2);
}

TEST_F(StageTest, DoubleClickOpensTheSheetOfTheOneSelectedObject)
{
    Start(WriteAnimation("Sheet", {kA, kB}));
    int sheets = 0;
    // The runner takes the place of the modal loop: it counts the sheet, rejects it and returns at
    // once, so the double click does not block.
    AnimatorModal::setRunner([&sheets](QDialog& dialog) {
        ++sheets;
        dialog.reject();
        return int(QDialog::Rejected);
    });
    Click(110, 110);
    DoubleClick(110, 110);
    EXPECT_EQ(sheets, 1);
    Click(210, 110, Qt::ShiftModifier);
    ASSERT_EQ(doc().GetSelection().GetCount(), 2);
    DoubleClick(210, 110);
    EXPECT_EQ(sheets, 1) << "two selected: nothing opens";
}

TEST_F(StageTest, ThePointerShowsItsSnappedStagePositionOverEmptyStage)
{
    Start(WriteAnimation("Pointer", {kA}));
    frame().activateWindow();
    Pump(20);
    // The test needs an active window for the position display, so it is skipped where the
    // platform refuses activation.
    if (!frame().isActiveWindow())
        GTEST_SKIP() << "the offscreen platform did not activate the window";
    Move(33, 47, {}, false);
    // With the grid step of 10, 33 rounds down to 30 and 47 rounds up to 50.
    EXPECT_EQ(frame().paneText(CMainFrame::PanePosition), QString("30,50"));
    EXPECT_EQ(frame().paneText(CMainFrame::PaneSize), QString(" "));
    Move(33, 47, Qt::AltModifier, false);
    EXPECT_EQ(frame().paneText(CMainFrame::PanePosition), QString("33,47"));
}

TEST_F(StageTest, TheRightButtonCancelsADragWithoutAMenu)
{
    AnimObjectOptions::current().dragObjectOnMove = false;
    Start(WriteAnimation("Right", {kA}));
    // Set again after Start, so the drag runs without live moving whatever opening the animation
    // did to the options.
    AnimObjectOptions::current().dragObjectOnMove = false;
    Press(120, 120);
    Move(140, 140);
    Move(160, 150);
    ASSERT_TRUE(view().IsTracking());
    // The button state names both buttons, since the left one is still held from the drag when the
    // right one goes down.
    Send(QEvent::MouseButtonPress, At(160, 150), Qt::RightButton, Qt::LeftButton | Qt::RightButton, {});
    EXPECT_FALSE(view().IsTracking());
    // A right press is normally followed by this event. It must be swallowed, as the press was
    // already used up by cancelling the drag.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, At(160, 150).toPoint(), port()->mapToGlobal(At(160, 150).toPoint()));
    QApplication::sendEvent(port(), &menu);
    Release(160, 150);
    EXPECT_TRUE(menus.isEmpty());
    EXPECT_EQ(Rect(1), kA) << "without live dragging a cancelled drag moves nothing";
    EXPECT_FALSE(doc().GetTaskList().CanUndo());
    // The options are shared through current(), so live dragging is switched on again for the
    // tests that follow.
    AnimObjectOptions::current().dragObjectOnMove = true;
}

TEST_F(StageTest, CreatingAsksForTheSheetAndACancelLeavesNothing)
{
    Start(WriteAnimation("Create", {kA}));
    const QString original = QString::fromUtf8(Text());
    int sheets = 0;
    AnimatorModal::setRunner([&sheets](QDialog& dialog) {
        ++sheets;
        dialog.reject();
        return int(QDialog::Rejected);
    });
    Run(ID_INSERT_GRAPHIC);
    EXPECT_EQ(CStageTool::State().currentTool, int(CStageTool::IdCreate));
    Drag(200, 200, 260, 250);
    EXPECT_EQ(sheets, 1);
    // The stage and A remain. The object drawn by the drag is gone after the rejected sheet,
    // without leaving an undo step behind.
    EXPECT_EQ(doc().GetLayerList().GetCount(), 2);
    EXPECT_FALSE(doc().GetTaskList().CanUndo());
    EXPECT_EQ(QString::fromUtf8(Text()), original);
    // The tool was picked without Ctrl: one object, then the select tool again.
    EXPECT_EQ(CStageTool::State().currentTool, int(CStageTool::IdSelect));
    // The tool state and the palette button are separate, so both have to return to the select
    // tool.
    EXPECT_EQ(frame().currentPaletteTool(), int(ID_TOOL_SELECT));

    // A click without a drag creates nothing and keeps the tool.
    Run(ID_INSERT_TEXT);
    Click(300, 250);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(doc().GetLayerList().GetCount(), 2);
    EXPECT_EQ(CStageTool::State().currentTool, int(CStageTool::IdCreate));
}
