/*
 * Drives the time line view with synthetic mouse input and compares the outcome with the
 * document's text, its undo list, the selection and grabbed pixels. Most tests open a file through
 * the ScoreTest fixture, bind the windows and then turn frames and rows into points with left(),
 * right(), middle() and rowY(). Where a click raises a message, menu or dialog, the answer or
 * runner has to be installed before the click, because the click itself runs it. Tests that change
 * the document take text() first and compare it after undo or after a refusal. The pixel tests
 * rest on rows 19 pixels high and frame columns 8 pixels wide.
 */
#include "ScoreFixture.h"
#include "animator/CDlgTimelineEvent.h"
#include "animator/CFlatToolBar.h"
#include "platform/ui/KesSpeedMenu.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

namespace {

// Rows after Expand All on the fixture: objects in layer order, effects under them.
enum Row { Alpha, FadeIn, FadeOut, Beta, Gamma, Blink };

// The second colour markerX() looks for, and one that the bar tests leave out so that the marker
// is not taken for a bar.
const QColor kRed(255, 0, 0);

// The left edge of the current-frame marker on the line (dark red, then
// red), -1 when none is in view.
int markerX(const QImage& image, int y)
{
    // The loop ends one pixel early because each step also reads x + 1. An image of width 0 or 1
    // therefore gives -1. Both colours must match side by side, so a lone dark red pixel does not
    // count.
    for (int x = 0; x + 1 < image.width(); ++x)
        if (QColor(image.pixel(x, y)) == QColor(128, 0, 0) && QColor(image.pixel(x + 1, y)) == kRed)
            return x;
    return -1;
}

}

// Goes from the toolbar's expand state to clicks in the tree. Each step builds on the rows and the
// selection left by the step before, so the order of the clicks matters.
TEST_F(ScoreTest, RowsFollowTheLayersAndTheExpandBoxes)
{
    open();
    bind();
    EXPECT_EQ(view().GetRowCount(), 6) << "the stage has no row; objects start expanded";
    // The buttons are found by position: action 0 expands and action 1 collapses. A new action in
    // front of them would make this test press the wrong buttons.
    CFlatToolBar* buttons = view().GetNavigator()->buttonBar();
    auto* collapse = qobject_cast<QToolButton*>(buttons->widgetForAction(buttons->actions().at(1)));
    auto* expand = qobject_cast<QToolButton*>(buttons->widgetForAction(buttons->actions().at(0)));
    // Stops here when a cast failed, since the clicks below dereference both pointers.
    ASSERT_TRUE(collapse && expand);
    QTest::mouseClick(collapse, Qt::LeftButton);
    // Only the objects Alpha, Beta and Gamma remain; the three effect rows are gone.
    EXPECT_EQ(view().GetRowCount(), 3);
    QTest::mouseClick(expand, Qt::LeftButton);
    settle();
    QStringList rows;
    // "last" is added to the final row among its siblings: FadeOut under Alpha, Gamma among the
    // objects and Blink under Gamma.
    for (int i = 0; i < view().GetRowCount(); ++i)
        rows << rowRange(i) + (view().GetRow(i)->IsLast() ? " last" : "");
    EXPECT_EQ(rows, (QStringList{"Alpha 5..30", "FadeIn 5..10", "FadeOut 20..25 last", "Beta 1..50", "Gamma 10..20 last",
                                 "Blink 12..18 last"}));

    // The box of Alpha collapses it; the press selects it too.
    QTest::mouseClick(&tree(), Qt::LeftButton, {}, QPoint(8, rowY(Alpha)));
    settle();
    // Alpha's two effects are hidden, so 6 rows become 4: Alpha, Beta, Gamma, Blink. From here on
    // the Row values no longer fit, which is why the clicks below use plain indexes, 1 for Beta
    // and 3 for Blink.
    EXPECT_EQ(view().GetRowCount(), 4);
    EXPECT_TRUE(doc().IsObjectSelected(view().GetRow(0)->GetObject()));
    // Beside the box only selects; Shift adds Beta and keeps Alpha.
    QTest::mouseClick(&tree(), Qt::LeftButton, Qt::ShiftModifier, QPoint(60, rowY(1)));
    EXPECT_EQ(doc().GetSelection().GetCount(), 2);
    EXPECT_EQ(view().GetRowCount(), 4);
    // An effect row's click replaces the objects with the effect.
    QTest::mouseClick(&tree(), Qt::LeftButton, {}, QPoint(60, rowY(3)));
    EXPECT_EQ(doc().GetSelection().GetCount(), 0);
    // Must hold before first() is called, which needs a list that is not empty.
    ASSERT_EQ(doc().GetEffectSelection().size(), 1);
    EXPECT_EQ(doc().GetEffectSelection().first()->GetName(), "Blink");
    // A click below the last row picks the last row.
    QTest::mouseClick(&tree(), Qt::LeftButton, {}, QPoint(60, rowY(9)));
    // Index 9 is far below index 3, the last row at this point, and is brought back to it.
    EXPECT_EQ(doc().GetEffectSelection().first()->GetName(), "Blink");
}

// One drag on the score and its expected outcome. The test turns grip and gripFrame into the press
// point and toFrame into the release point.
struct DragCase {
    const char* name;
    // A Row value, valid because the test expands all the rows before it drags.
    int row;
    // Chooses the helper that gives the press position: left() for the first edge, right() for the
    // last edge and middle() for the bar.
    enum Grip { FirstEdge, LastEdge, Middle } grip;
    // For an edge grip this has to be the frame where the range really starts or ends; otherwise
    // the press would not land on the edge.
    int gripFrame;
    // The release is in the middle of this frame's column, even when the range cannot follow that
    // far.
    int toFrame;
    int answer; // for message 667; 0 when none is asked
    const char* after; // the row's range after the release
    // True when the release must record an undo step. False means that the text and the number of
    // done tasks stay as they were.
    bool task;
};

class ScoreDrag : public ScoreTest, public ::testing::WithParamInterface<DragCase> {};

// Runs one case from press to release. A case without a task ends after the check that nothing
// changed; the others go on to undo the step and compare the text with the one taken before the
// drag.
TEST_P(ScoreDrag, ReleaseRecordsOneStepThatUndoRestores)
{
    const DragCase& c = GetParam();
    open();
    bind();
    expandAll();
    const QString before = text();
    const int tasks = doc().GetTaskList().GetDoneCount();
    const int y = rowY(c.row);
    const int fromX = c.grip == DragCase::FirstEdge ? left(c.gripFrame)
        : c.grip == DragCase::LastEdge              ? right(c.gripFrame)
                                                    : middle(c.gripFrame);
    const int toX = middle(c.toFrame);
    // The answer has to be waiting before the drag, because drag() includes the release that asks
    // the question.
    if (c.answer)
        messages.answers << c.answer;
    drag(score(), QPoint(fromX, y), QPoint(toX, y));
    EXPECT_FALSE(score().IsDragging());
    EXPECT_EQ(rowRange(c.row), c.after);
    // A case without an answer must show no message at all, so a refused drag has to be silent.
    EXPECT_EQ(messages.shown.size(), c.answer ? 1 : 0) << messages.texts().join("|").toStdString();
    if (!c.task) {
        EXPECT_EQ(doc().GetTaskList().GetDoneCount(), tasks);
        EXPECT_EQ(text(), before);
        return;
    }
    EXPECT_EQ(doc().GetTaskList().GetDoneCount(), tasks + 1) << "one step, however many effects it cut";
    EXPECT_NE(text(), before);
    // A single undo must bring back the whole text, including effects that were cut along with
    // their object.
    ASSERT_TRUE(undo());
    settle();
    // Compares the complete text and not just the dragged row, so a side effect on another row
    // would show up too.
    EXPECT_EQ(text(), before);
}

// The expected ranges follow from the neighbours. FadeIn's last edge goes for 40 but FadeOut
// starts at 20, so it stops at 19. FadeOut's first edge goes for 45 but stops at its own last
// frame, 25. Dragging FadeIn's bar from 7 to 12 adds 5 to both ends, 5..10 becoming 10..15, while
// 7 to 23 adds 16 and gives 21..26, which overlaps FadeOut's 20..25. Shortening Alpha to 22 cuts
// into FadeOut, hence the question.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreDrag,
    ::testing::Values(
        DragCase{"LastEdgeStopsBeforeTheNextFade", FadeIn, DragCase::LastEdge, 10, 40, 0, "FadeIn 5..19", true},
        DragCase{"FirstEdgeStopsAtTheLastFrame", FadeOut, DragCase::FirstEdge, 20, 45, 0, "FadeOut 25..25", true},
        DragCase{"FirstEdgeStopsAtTheObjectsFirstFrame", FadeIn, DragCase::FirstEdge, 5, 1, 0, "FadeIn 5..10", false},
        DragCase{"EdgeGrownInsideTheObject", FadeOut, DragCase::LastEdge, 25, 28, 0, "FadeOut 20..28", true},
        DragCase{"BarOntoAnotherFadeIsRefused", FadeIn, DragCase::Middle, 7, 23, 0, "FadeIn 5..10", false},
        DragCase{"BarDroppedWhereItStarted", FadeIn, DragCase::Middle, 7, 7, 0, "FadeIn 5..10", false},
        DragCase{"BarMoved", FadeIn, DragCase::Middle, 7, 12, 0, "FadeIn 10..15", true},
        DragCase{"ObjectMovedTakesItsEffects", Gamma, DragCase::Middle, 15, 25, 0, "Gamma 20..30", true},
        DragCase{"ObjectShortenedOk", Alpha, DragCase::LastEdge, 30, 22, IDOK, "Alpha 5..22", true},
        DragCase{"ObjectShortenedCancelled", Alpha, DragCase::LastEdge, 30, 22, IDCANCEL, "Alpha 5..30", false},
        DragCase{"ObjectOverEveryFrameCannotMove", Beta, DragCase::Middle, 20, 30, 0, "Beta 1..50", false}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Follows one drag through a forbidden and an allowed position, drops it with the right button and
// then checks which part of the bar a hovering pointer hits.
TEST_F(ScoreTest, MovingAFadeOntoAnotherShowsTheNoDropCursor)
{
    open();
    bind();
    expandAll();
    hover(score(), QPoint(middle(7), rowY(FadeIn)));
    EXPECT_EQ(score().GetHitMode(), CWndScore::HitBar);
    QTest::mousePress(&score(), Qt::LeftButton, {}, QPoint(middle(7), rowY(FadeIn)));
    // The bar is now 16 frames further on, at 21..26, and overlaps FadeOut at 20..25.
    QTest::mouseMove(&score(), QPoint(middle(23), rowY(FadeIn)));
    EXPECT_EQ(score().cursorShape(), Qt::ForbiddenCursor);
    // Five frames from the start the bar would cover 10..15, which is free, so the cursor has to
    // change back during the same drag.
    QTest::mouseMove(&score(), QPoint(middle(12), rowY(FadeIn)));
    EXPECT_NE(score().cursorShape(), Qt::ForbiddenCursor);
    // The right button drops the drag without a change.
    QTest::mousePress(&score(), Qt::RightButton, {}, QPoint(middle(12), rowY(FadeIn)));
    // The left button is still down here, so the drag must end through the right button alone.
    QTest::mouseRelease(&score(), Qt::RightButton, {}, QPoint(middle(12), rowY(FadeIn)));
    EXPECT_FALSE(score().IsDragging());
    EXPECT_EQ(menusShown, QStringList{"Effect"}) << "the row's menu follows";
    // The late release of the left button must not carry out the move that was already dropped.
    QTest::mouseRelease(&score(), Qt::LeftButton, {}, QPoint(middle(12), rowY(FadeIn)));
    EXPECT_EQ(rowRange(FadeIn), "FadeIn 5..10");
    // The left edge wins over the inside within 3 pixels.
    hover(score(), QPoint(left(5) + 2, rowY(FadeIn)));
    EXPECT_EQ(score().GetHitMode(), CWndScore::HitFirst);
    // The same rule at the other end: a point 3 pixels inside the last edge still grips the edge
    // and not the bar.
    hover(score(), QPoint(right(10) - 3, rowY(FadeIn)));
    EXPECT_EQ(score().GetHitMode(), CWndScore::HitLast);
}

// First records one real move, then starts a second drag and calls undo while the button is still
// down. Undo has to end the open drag first and then take back the recorded move.
TEST_F(ScoreTest, UndoDuringADragCancelsItBeforeTheRowsGo)
{
    open();
    bind();
    expandAll();
    drag(score(), QPoint(middle(7), rowY(FadeIn)), QPoint(middle(12), rowY(FadeIn)));
    // Kept for the redo at the end, which must lead to exactly this text.
    const QString moved = text();
    ASSERT_EQ(rowRange(FadeIn), "FadeIn 10..15");
    hover(score(), QPoint(right(25), rowY(FadeOut)));
    QTest::mousePress(&score(), Qt::LeftButton, {}, QPoint(right(25), rowY(FadeOut)));
    QTest::mouseMove(&score(), QPoint(right(28), rowY(FadeOut)));
    // Without a running drag the undo below would prove nothing, so the test stops here if the
    // press missed the edge.
    ASSERT_TRUE(score().IsDragging());
    ASSERT_TRUE(undo());
    EXPECT_FALSE(score().IsDragging());
    // The pointer goes on as a user's would, since the button is still held. With the drag gone,
    // neither this move nor the release may touch FadeOut.
    QTest::mouseMove(&score(), QPoint(right(29), rowY(FadeOut)));
    QTest::mouseRelease(&score(), Qt::LeftButton, {}, QPoint(right(29), rowY(FadeOut)));
    settle();
    EXPECT_EQ(rowRange(FadeIn), "FadeIn 5..10");
    EXPECT_EQ(rowRange(FadeOut), "FadeOut 20..25") << "the dropped drag changed nothing";
    // Redo works only if the dropped drag recorded no step of its own, because a new step would
    // have replaced the one to redo.
    ASSERT_TRUE(frame().router()->execute(ID_EDIT_REDO));
    EXPECT_EQ(text(), moved);
}

// Holds Gamma's last edge outside the left border and waits for the view to scroll by itself, then
// releases there.
TEST_F(ScoreTest, HoldingThePointerLeftOfTheScoreScrollsToFrameOne)
{
    // Fifty columns of 8 pixels need 400 pixels, which a window 420 wide cannot show beside the
    // row tree.
    open(QStringLiteral("score.pva"), QSize(420, 500));
    bind();
    expandAll();
    ASSERT_GT(view().GetMaxFrameOffset(), 0) << "the fixture must not fit";
    view().ScrollFrames(8);
    const int offset = view().GetFrameOffset();
    ASSERT_EQ(offset, 8);
    hover(score(), QPoint(right(20), rowY(Gamma)));
    QTest::mousePress(&score(), Qt::LeftButton, {}, QPoint(right(20), rowY(Gamma)));
    // This is the only move sent. While pumpUntil() waits, the scrolling has to go on without
    // further mouse input until the offset is 0 or the wait of 10000 runs out.
    QTest::mouseMove(&score(), QPoint(-30, rowY(Gamma)));
    EXPECT_TRUE(pumpUntil([this] { return view().GetFrameOffset() == 0; }, 10000));
    // Gamma shrinks from 10..20 to 10..10 and so cuts Blink at 12..18. The release asks about
    // that, and the answer must be queued first.
    messages.answers << IDOK;
    QTest::mouseRelease(&score(), Qt::LeftButton, {}, QPoint(-30, rowY(Gamma)));
    settle();
    EXPECT_EQ(rowRange(Gamma), "Gamma 10..10") << "the last edge stops at the first frame";
}

// Frames and rows scrolled off, as each window drew them.
struct Drawn {
    int hbar;
    int vbar;
    int rulerMarker;
    int scoreMarker;
};

// Scrolls by arrows, thumb and pages, then changes the pane and the window size. After each step
// check() compares the scroll bars and the view's offsets with what the ruler, the score and the
// tree really painted.
TEST_F(ScoreTest, RulerScoreAndTreeScrollTogether)
{
    open(QStringLiteral("score.pva"), QSize(420, 300));
    bind();
    // Leaves the time line too low for six rows, so that the vertical bar appears.
    frame().splitter()->setSizes({60, 240});
    settle();
    expandAll();
    // A marker at frame 20 gives both images a landmark that moves with the horizontal offset.
    doc().GetTimeline().GoToFrame(20);
    settle();
    QScrollBar* h = timeLineWnd().horizontalBar();
    QScrollBar* v = timeLineWnd().verticalBar();
    // Holds h and v by reference and reads them afresh on each call, so the same checks serve all
    // the steps. The step's name is added to the failures because the line numbers would be the
    // same.
    auto check = [&](const char* step) {
        settle();
        const QImage r = ruler().grab().toImage();
        const QImage s = score().grab().toImage();
        EXPECT_EQ(h->value(), view().GetFrameOffset()) << step;
        // A hidden bar counts as 0, so its old value does not matter once all the rows fit.
        EXPECT_EQ(v->isVisible() ? v->value() : 0, view().GetFirstRow()) << step;
        // When the marker's first pixel is scrolled off to the left, markerX() cannot find the
        // colour pair, and -1 is the right result.
        const int expected = right(20) - 7 >= 0 ? right(20) - 7 : -1;
        EXPECT_EQ(markerX(r, 2), expected) << step;
        EXPECT_EQ(markerX(s, 2), expected) << step;
        // Beta's selected row in the tree and its bar (the only one over frame 1) in the score.
        const QColor highlight = tree().palette().color(QPalette::Highlight);
        // The scan starts at x 44, where the name of an object row begins, and divides the first
        // highlighted line by the row height: y 57 gives row 3.
        const QImage t = tree().grab().toImage();
        int treeRow = -1;
        for (int y = 0; y < t.height() && treeRow < 0; ++y)
            for (int x = 44; x < std::min(t.width(), 80); ++x)
                if (QColor(t.pixel(x, y)) == highlight) {
                    treeRow = y / 19;
                    break;
                }
        int scoreRow = -1;
        // Only with frame 1 in the leftmost column does x 3 lie on that frame, where Beta's bar is
        // the only one.
        if (view().GetFrameOffset() == 0)
            for (int y = 0; y < s.height() && scoreRow < 0; y += 19)
                if (QColor(s.pixel(3, y + 8)) != Qt::white && QColor(s.pixel(3, y + 8)) != kRed)
                    scoreRow = y / 19;
        // Beta has index 3, so with the first row at 1 it must appear as row 2 of the window.
        const int expectRow = Beta - view().GetFirstRow();
        // Skips the comparison when Beta is scrolled off the top or its row does not fit in the
        // tree completely.
        if (expectRow >= 0 && expectRow < t.height() / 19) {
            EXPECT_EQ(treeRow, expectRow) << step;
            if (view().GetFrameOffset() == 0) {
                EXPECT_EQ(scoreRow, expectRow) << step;
            }
        }
    };
    // Selects Beta, whose highlight check() searches for in the tree.
    QTest::mouseClick(&tree(), Qt::LeftButton, {}, QPoint(60, rowY(Beta)));
    ASSERT_TRUE(h->isEnabled());
    ASSERT_TRUE(v->isVisible()) << "six rows must not fit";
    check("start");
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view().GetFrameOffset(), 1);
    EXPECT_EQ(view().GetFirstRow(), 1);
    check("arrows");
    // Qt reports sliderMoved only while the slider is down, so this plays a user dragging the
    // thumb.
    h->setSliderDown(true);
    h->setSliderPosition(5);
    h->setSliderDown(false);
    v->setSliderDown(true);
    v->setSliderPosition(2);
    v->setSliderDown(false);
    EXPECT_EQ(view().GetFrameOffset(), 5);
    // The window may allow less than two rows of scrolling, in which case the offset stops at its
    // maximum.
    EXPECT_EQ(view().GetFirstRow(), std::min(2, view().GetMaxFirstRow()));
    check("thumb");
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view().GetFrameOffset(), view().GetMaxFrameOffset()) << "a page past the end stops at the end";
    check("pages");

    // The splitter of the navigator: a narrower pane widens the score.
    CWndScoreNav* nav = view().GetNavigator();
    // The grip lies at the navigator's right edge; 2 pixels inside it is a point where the press
    // starts a resize.
    const int grip = nav->width() - 2;
    hover(*nav, QPoint(grip, 100));
    QTest::mousePress(nav, Qt::LeftButton, {}, QPoint(grip, 100));
    // Asks for a pane far below the lower limit, so the result shows the limit and not the
    // pointer's position.
    QTest::mouseMove(nav, QPoint(20, 100));
    QTest::mouseRelease(nav, Qt::LeftButton, {}, QPoint(20, 100));
    EXPECT_EQ(view().GetPaneWidth(), 92) << "never narrower than 90 pixels (the band's left in the view)";
    check("pane width");

    // Now everything fits. The offsets were scrolled before and have to return to 0, or the score
    // would begin with frames and rows cut off for no reason.
    frame().resize(1000, 800);
    frame().splitter()->setSizes({60, 740});
    settle();
    EXPECT_FALSE(h->isEnabled());
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(view().GetFrameOffset(), 0);
    EXPECT_EQ(view().GetFirstRow(), 0);
    check("resize");
}

// Drags the navigator's edge far to the right, first in a view of normal width and then in one too
// narrow to satisfy both limits.
TEST_F(ScoreTest, TheSplitterStopsShortOfTheScrollBar)
{
    open();
    bind();
    CWndScoreNav* nav = view().GetNavigator();
    // The grip is worked out on each call, because the drag before it has changed the navigator's
    // width.
    auto splitTo = [&](int x) {
        const int grip = nav->width() - 2;
        hover(*nav, QPoint(grip, 50));
        QTest::mousePress(nav, Qt::LeftButton, {}, QPoint(grip, 50));
        QTest::mouseMove(nav, QPoint(x, 50));
        QTest::mouseRelease(nav, Qt::LeftButton, {}, QPoint(x, 50));
        settle();
    };
    // Taken from the style, since the width of a scroll bar differs between platforms.
    const int bar = nav->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    splitTo(5000);
    EXPECT_EQ(view().GetPaneWidth(), view().width() - bar);
    // A view narrower than the smallest pane: the lower limit holds, nothing turns negative.
    view().resize(100, view().height());
    splitTo(5000);
    EXPECT_EQ(view().GetPaneWidth(), 92);
    // The pane takes 92 of the 100 pixels. The time line window gets 6 of what is left, and the
    // score ends at 0.
    EXPECT_EQ(timeLineWnd().width(), 6);
    EXPECT_EQ(score().width(), 0);
}

// Covers a click, hovering, a click beyond the last column, a marker drag, a drag broken off by
// the right button, and a click during playback.
TEST_F(ScoreTest, RulerSetsTheCurrentFrame)
{
    open();
    bind();
    CAnimationTimeline& t = doc().GetTimeline();
    QTest::mouseClick(&ruler(), Qt::LeftButton, {}, QPoint(middle(12), 10));
    EXPECT_EQ(t.GetCurrentFrame(), 12);
    hover(ruler(), QPoint(middle(33), 10));
    EXPECT_EQ(frame().paneText(CMainFrame::PaneFrame), "Frame 33");
    // This point must lie to the right of column 50, so the window has to be wide enough for all
    // the frames.
    QTest::mouseClick(&ruler(), Qt::LeftButton, {}, QPoint(ruler().width() - 3, 10));
    EXPECT_EQ(t.GetCurrentFrame(), 50) << "right of the last column: the last frame";

    // Dragging the marker lands where the band is.
    t.GoToFrame(12);
    settle();
    // A point 5 pixels before right(12) is on the marker, so this press picks up the marker.
    drag(ruler(), QPoint(right(12) - 5, 10), QPoint(middle(30), 10));
    EXPECT_EQ(t.GetCurrentFrame(), 30);
    EXPECT_FALSE(timeLineWnd().band()->isVisible());

    // A right click during a marker drag drops it and opens the event menu.
    drag(ruler(), QPoint(right(30) - 5, 10), QPoint(middle(40), 10), Qt::RightButton);
    EXPECT_EQ(t.GetCurrentFrame(), 30);
    EXPECT_EQ(menusShown, QStringList{"Event"});
    // The menu belongs to frame 40, where the right click happened, although the current frame
    // stays at 30.
    EXPECT_EQ(ruler().GetContextFrame(), 40);

    // Playing, the ruler ignores the mouse.
    t.SetPlaying(true);
    // Without the playback check this click would make 3 the current frame.
    QTest::mouseClick(&ruler(), Qt::LeftButton, {}, QPoint(middle(3), 10));
    t.SetPlaying(false);
    EXPECT_EQ(t.GetCurrentFrame(), 30);
}

// Records the rectangles each window is asked to paint.
class PaintLog : public QObject
{
public:
    // Does not own the widget. It records from construction on, so pending paints must be settled
    // before one is made.
    explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                region += r;
        // False lets the event go on to the widget, which still paints itself.
        return false;
    }
    // The union of the rectangles since construction or since a test last emptied it.
    QRegion region;
};

// Compares the painted regions for equality, so a repaint that is too large fails as well as one
// that is too small.
TEST_F(ScoreTest, AFrameChangeRepaintsTwoColumns)
{
    open();
    bind();
    CAnimationTimeline& t = doc().GetTimeline();
    t.GoToFrame(10);
    // Lets the paints from opening and from the move to frame 10 finish before the logs begin.
    settle();
    PaintLog rulerPaint(&ruler());
    PaintLog scorePaint(&score());
    t.GoToFrame(14);
    settle();
    // The old column, where the marker is wiped, and the new one, where it is drawn, each 8 pixels
    // wide and as high as the window.
    const QRegion rulerColumns = QRegion(left(10), 0, 8, ruler().height()) + QRegion(left(14), 0, 8, ruler().height());
    const QRegion scoreColumns = QRegion(left(10), 0, 8, score().height()) + QRegion(left(14), 0, 8, score().height());
    EXPECT_EQ(rulerPaint.region, rulerColumns);
    EXPECT_EQ(scorePaint.region, scoreColumns);

    rulerPaint.region = QRegion();
    scorePaint.region = QRegion();
    t.SetPlaying(true);
    t.GoToFrame(15);
    settle();
    EXPECT_EQ(rulerPaint.region, QRegion(left(14), 0, 8, ruler().height()) + QRegion(left(15), 0, 8, ruler().height()));
    EXPECT_TRUE(scorePaint.region.isEmpty()) << "no marker in the score while playing";
    // The score skipped the move to 15, so its last marker is still in column 14. The hint makes
    // it repaint just that column.
    doc().UpdateAllViews(UpdateHint::PlaybackStarts, nullptr);
    settle();
    EXPECT_EQ(scorePaint.region, QRegion(left(14), 0, 8, score().height())) << "the old marker is wiped once";
    t.SetPlaying(false);
}

// The labels must fit the 16 pixels of two columns, and the font must be no higher than 14 pixels.
TEST_F(ScoreTest, LabelFontKeepsTwoDigitLabelsWithinTwoColumns)
{
    open();
    const QFontMetrics metrics(view().GetLabelFont());
    EXPECT_LE(metrics.height(), 14);
    EXPECT_LE(metrics.horizontalAdvance("10"), 16);
    EXPECT_LE(metrics.horizontalAdvance("90"), 16);
    // Guards the other side: a font so small that three digits fit would be smaller than two
    // digits need.
    EXPECT_GT(metrics.horizontalAdvance("100"), 16);
}

// Saves pictures of the windows for a person to look at and checks single pixels in the score
// picture after reading it back from disk.
TEST_F(ScoreTest, ScoreScreenshotShowsBarsGridMarkerAndEvents)
{
    open();
    bind();
    expandAll();
    // Frame 8 keeps the marker away from the start and end columns sampled below, which are 5, 10,
    // 12, 18 and 30.
    doc().GetTimeline().GoToFrame(8);
    settle();
    const QImage s = score().grab().toImage();
    const QImage r = ruler().grab().toImage();
    ASSERT_TRUE(s.save(TestEnv::artefactDir() + "/score.png"));
    ASSERT_TRUE(r.save(TestEnv::artefactDir() + "/ruler.png"));
    ASSERT_TRUE(view().grab().save(TestEnv::artefactDir() + "/timeline.png"));
    const QImage back(TestEnv::artefactDir() + "/score.png");
    // A file that could not be read gives a null image, and pixel() needs valid coordinates, so
    // the size is settled first.
    ASSERT_EQ(back.size(), s.size());
    auto at = [&back](int x, int y) { return QColor(back.pixel(x, y)); };
    auto barColor = [](const CTimelineRow* row) {
        // A COLORREF keeps red in the lowest byte, then green, then blue, so 0x000000FF is pure
        // red.
        const COLORREF c = row->GetBarColor();
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    // Inside each bar its colour; its outline black; outside white; the grid line under each row.
    for (int row : {int(Alpha), int(FadeIn), int(Blink)}) {
        const CTimelineRow* rr = view().GetRow(row);
        // The middle of the 19 pixel row. The row's last line, at offset 18, carries the grid.
        const int y = row * 19 + 9;
        EXPECT_EQ(at(middle(rr->GetStartFrame()) + 1, y), barColor(rr)) << row;
        EXPECT_EQ(at(left(rr->GetStartFrame()), y), QColor(Qt::black)) << row;
        EXPECT_EQ(at(right(rr->GetEndFrame()) + 3, y), QColor(Qt::white)) << row;
        EXPECT_EQ(at(right(rr->GetEndFrame()) + 3, row * 19 + 18), score().palette().color(QPalette::Button)) << row;
    }
    EXPECT_EQ(at(middle(35), FadeIn * 19 + 9), QColor(Qt::white)) << "FadeIn ends at 10";
    // Height 60 is 3 pixels into Beta's row, which starts at 3 * 19 = 57.
    EXPECT_EQ(markerX(back, 60), right(8) - 7) << "the marker: pixels 1 to 5 of frame 8's column";
    EXPECT_EQ(at(right(8) - 3, 60), QColor(128, 0, 0));
    EXPECT_EQ(at(right(50) + 7, 100), QColor(Qt::white)) << "no grid right of the last frame";
    // The ruler: the event picture at frame 40, at its bottom.
    EXPECT_EQ(QColor(r.pixel(right(40) - 9 + 4, r.height() - 7)), QColor(0, 0, 192));
}

// One entry typed into the event dialog, with the refusal it must cause or an empty message when
// it must be accepted.
struct EventCase {
    const char* name;
    // The position in the action list. The event stores an id instead, which
    // ComboIndexToActionId() derives from this.
    int index;
    // A leading "$outside/" stands for a folder in the scratch directory, which the test creates
    // along with the sound file in it.
    const char* data;
    const char* message; // start of the refusal, empty when accepted
};

class EventDialog : public ScoreTest, public ::testing::WithParamInterface<EventCase> {};

// A right click on the ruler at frame 15 runs the menu runner, which triggers New Event, which in
// turn runs the dialog runner. When the click returns, the event has been either refused or
// recorded.
TEST_P(EventDialog, NewEventIsCheckedThenRecorded)
{
    const EventCase& c = GetParam();
    open();
    bind();
    QString data = QString::fromUtf8(c.data);
    // Makes a sound outside the animation's folder, so that accepting the dialog has to import it.
    if (data.startsWith("$outside/")) {
        const QString outside = TestEnv::scratchDir() + "/outside";
        QDir().mkpath(outside);
        QFile f(outside + "/ding.au");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const char header[] = {'.', 's', 'n', 'd', 0, 0, 0, 24, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0x1F, 0x40, 0, 0, 0, 1};
        // The array is built from single characters and has no terminating zero, so sizeof gives
        // exactly the listed bytes. The literal below does have one, hence the explicit length 4.
        f.write(header, sizeof header);
        f.write("\x10\x20\x30\x40", 4);
        // Closing writes the buffered bytes out before the dialog reads the file.
        f.close();
        data.replace("$outside", outside);
    }
    QStringList enabled;
    // Takes the place of the popup menu. It notes the enabled entries and triggers the first one,
    // or returns null as if the menu had been dismissed.
    KesSpeedMenu::SetRunner([&enabled](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->isEnabled())
                enabled << a->text();
        QAction* first = menu.actions().first();
        if (!first->isEnabled())
            return nullptr;
        first->trigger();
        return first;
    });
    QString shownData;
    AnimatorModal::setRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgTimelineEvent&>(d);
        // The runner does not execute the dialog, so it has to call the set-up itself before it
        // uses the controls.
        dlg.OnInitDialog();
        dlg.actionCombo()->setCurrentIndex(c.index);
        dlg.dataEdit()->setText(data);
        dlg.accept();
        // Read after accept(), because an import replaces the path in the field by the bare file
        // name.
        shownData = dlg.dataEdit()->text();
        return dlg.result();
    });
    const QString before = text();
    QTest::mouseClick(&ruler(), Qt::RightButton, {}, QPoint(middle(15), 10));
    EXPECT_EQ(enabled, QStringList{"&New Event..."});
    const CTimelineEvent* event = doc().GetTimeline().GetEvents().FindEvent(15);
    // An empty string begins with its terminating zero, which means that the entry is accepted.
    if (*c.message) {
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown.first().text.startsWith(QString::fromUtf8(c.message))) << messages.texts().join("|").toStdString();
        EXPECT_FALSE(event);
        // A refused entry must leave the document as it was, not just without the event.
        EXPECT_EQ(text(), before);
        return;
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join("|").toStdString();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetActionId(), ComboIndexToActionId(c.index));
    // Audio is the one action whose stored file comes from an import; the other actions keep the
    // text as typed.
    if (c.index == 7) {
        EXPECT_EQ(shownData, "ding.au") << "imported, the field shows the bare name";
        EXPECT_TRUE(QFile::exists(doc().GetFolder() + "/audio/ding.au"));
    } else {
        EXPECT_EQ(event->GetData(), data);
    }
    ASSERT_TRUE(undo());
    EXPECT_EQ(text(), before);
}

// The animation has 50 frames, so 51 is just past the end and 0 just before the start. Index 4
// needs a URL, a space and a frame name, which is why the URL alone is refused there but accepted
// at index 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventDialog,
    ::testing::Values(EventCase{"GoToFrame", 1, "12", ""}, EventCase{"FrameWithLetters", 1, "12a", "Please enter a valid frame"},
                      EventCase{"FrameZero", 1, "0", "Please enter a valid frame"},
                      EventCase{"FramePastTheEnd", 1, "51", "Please enter a valid frame"},
                      EventCase{"Url", 2, "http://example.com/", ""},
                      EventCase{"NotAUrl", 3, "www.example.com", "Please enter a valid URL"},
                      EventCase{"NamedFrameMissing", 4, "http://example.com/", "You need to supply a named frame"},
                      EventCase{"NamedFrame", 4, "http://example.com/ top", ""},
                      EventCase{"EventName", 6, "Burst1", ""},
                      EventCase{"EventNameTwoWords", 6, "two words", "Pivra event names can not contain spaces"},
                      EventCase{"EventNameHyphen", 6, "a-b", "The character \"-\""},
                      EventCase{"AudioMissing", 7, "nothere.au", "That is not a valid audio file"},
                      EventCase{"AudioFromOutside", 7, "$outside/ding.au", ""}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// Edits and then deletes the event that the opened file has at frame 40, and takes both steps back
// with two undos.
TEST_F(ScoreTest, EditAndDeleteWorkOnTheFramesEvent)
{
    open();
    bind();
    const QString before = text();
    // Installs a runner that triggers the entry at the given index, where 1 edits and 2 deletes.
    // The index is captured by value because the runner is called after menuChoice() has returned;
    // the list must live as long as the runner is used.
    auto menuChoice = [](int index, QStringList* enabled) {
        KesSpeedMenu::SetRunner([index, enabled](QMenu& menu, const QPoint&) -> QAction* {
            for (QAction* a : menu.actions())
                if (a->isEnabled())
                    *enabled << a->text();
            QAction* a = menu.actions().at(index);
            a->trigger();
            return a;
        });
    };
    QStringList enabled;
    QString shownPrompt;
    int shownIndex = -1;
    menuChoice(1, &enabled);
    AnimatorModal::setRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgTimelineEvent&>(d);
        dlg.OnInitDialog();
        // The prompt and the index are read before the edit, so they show what the dialog took
        // from the existing event.
        shownIndex = dlg.actionCombo()->currentIndex();
        shownPrompt = dlg.promptLabel()->text();
        dlg.dataEdit()->setText("20");
        dlg.accept();
        return dlg.result();
    });
    QTest::mouseClick(&ruler(), Qt::RightButton, {}, QPoint(middle(40), 10));
    // New Event is missing from the list because the frame already has an event.
    EXPECT_EQ(enabled, (QStringList{"&Edit Event...", "&Delete Event"}));
    EXPECT_EQ(shownIndex, 1);
    EXPECT_EQ(shownPrompt, "Enter the frame number you wish the animation to go to when this frame is played.");
    ASSERT_TRUE(doc().GetTimeline().GetEvents().FindEvent(40));
    EXPECT_EQ(doc().GetTimeline().GetEvents().FindEvent(40)->GetData(), "20");

    enabled.clear();
    menuChoice(2, &enabled);
    QTest::mouseClick(&ruler(), Qt::RightButton, {}, QPoint(middle(40), 10));
    EXPECT_FALSE(doc().GetTimeline().GetEvents().FindEvent(40));
    // The first undo brings the deleted event back with "20", the second restores its earlier
    // data.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(text(), before);
}

// Uses the dialog alone, without a document. The event has to be set before OnInitDialog(), which
// fills the controls from it.
TEST(TimelineEventDialog, PromptFollowsTheAction)
{
    CDlgTimelineEvent dlg;
    CTimelineEvent audio;
    // Ids and list positions are numbered apart: id 2 appears as Play Audio, which the cases above
    // choose at position 7.
    audio.SetActionId(2);
    audio.SetData("ding.au");
    dlg.SetEvent(audio);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.actionCombo()->currentText(), "Play Audio");
    EXPECT_EQ(dlg.promptLabel()->text(), "Select an audio to play when this frame is played.");
    EXPECT_TRUE(dlg.browseButton()->isEnabled());
    // A change of the selection alone must update the prompt and the browse button; nothing else
    // is called here.
    dlg.actionCombo()->setCurrentIndex(4);
    EXPECT_EQ(dlg.promptLabel()->text(),
              "Enter a URL using the following syntax:\nURL<space>Frame Name\nto define the URL to go to when this frame is played.");
    EXPECT_FALSE(dlg.browseButton()->isEnabled());
}

// Uses an animation of 20 frames whose ranges run past the end, and checks the drawing, the drags
// and the hit test on them.
TEST_F(ScoreTest, RangesPastTheFrameCountAreClippedAndNeverMove)
{
    open(QStringLiteral("overlong.pva"));
    bind();
    ASSERT_EQ(view().GetRowCount(), 2);
    EXPECT_EQ(rowRange(1), "Beta 25..20") << "a first frame past the end, as the file leaves it";
    // Longer than the animation, as a shortened frame count leaves an object.
    view().GetRow(0)->SetEndFrame(30);
    // Taken after the end frame was set directly on the row, so the comparison below covers only
    // what the drags do.
    const QString before = text();
    // Grabs the score anew on each call and counts a pixel as part of a bar when it is neither
    // white nor one of the marker's colours.
    auto barAt = [this](int x, int row) {
        const QImage s = score().grab().toImage();
        const QColor c(s.pixel(x, row * 19 + 9));
        return c != Qt::white && c != QColor(128, 0, 0) && c != kRed;
    };
    EXPECT_TRUE(barAt(middle(19), 0));
    EXPECT_FALSE(barAt(right(20) + 4, 0)) << "drawn up to the last frame only";
    EXPECT_FALSE(barAt(middle(26), 1)) << "a range that starts past the end is not drawn";

    // Longer than the animation: the bar has no place to go, whatever the pointer does.
    drag(score(), QPoint(middle(5), rowY(0)), QPoint(middle(9), rowY(0)));
    // A range of 30 frames has no valid place within 20, so the bar stays where it is.
    EXPECT_EQ(rowRange(0), "Alpha 1..30");
    drag(score(), QPoint(middle(5), rowY(0)), QPoint(-40, rowY(0)));
    EXPECT_EQ(doc().GetTaskList().GetDoneCount(), 0);
    EXPECT_EQ(text(), before);

    // A frame number at the far end of int: positions stay capped and finite.
    view().GetRow(0)->SetEndFrame(std::numeric_limits<int>::max());
    score().update();
    EXPECT_TRUE(barAt(middle(19), 0));
    drag(score(), QPoint(middle(5), rowY(0)), QPoint(middle(12), rowY(0)));
    EXPECT_EQ(doc().GetTaskList().GetDoneCount(), 0);
    hover(score(), QPoint(score().width() - 2, rowY(0)));
    // The real end is far beyond the window, so its right border must not be taken for the bar's
    // last edge.
    EXPECT_EQ(score().GetHitMode(), CWndScore::HitBar);
}

// Checks single pixels of the tree, each at a fixed distance from the top of its row.
TEST_F(ScoreTest, RowTreeDrawsBoxesLinesIconsAndNames)
{
    open();
    bind();
    expandAll();
    // Gamma collapsed: its box shows a plus.
    QTest::mouseClick(&tree(), Qt::LeftButton, {}, QPoint(8, rowY(Gamma)));
    settle();
    const QImage t = tree().grab().toImage();
    ASSERT_TRUE(t.save(TestEnv::artefactDir() + "/rowtree.png"));
    const QPalette p = tree().palette();
    auto at = [&t](int x, int y) { return QColor(t.pixel(x, y)); };
    // The tops of the sampled rows: index times 19.
    const int alpha = 0;
    const int fadeIn = 19;
    const int beta = 3 * 19;
    const int gamma = 4 * 19;
    EXPECT_EQ(at(4, alpha + 4), QColor(Qt::black)) << "Alpha has effects: a box";
    EXPECT_EQ(at(8, alpha + 8), QColor(Qt::black)) << "the minus stroke";
    EXPECT_EQ(at(8, alpha + 6), p.color(QPalette::Button)) << "expanded: no plus stroke";
    EXPECT_EQ(at(8, alpha + 1), p.color(QPalette::Button)) << "the first row has no line above its box";
    EXPECT_EQ(at(8, gamma + 6), QColor(Qt::black)) << "collapsed: the plus stroke";
    EXPECT_NE(at(4, beta + 4), QColor(Qt::black)) << "no effects: no box";
    EXPECT_EQ(at(8, beta + 10), p.color(QPalette::Light)) << "but the tree line through it";
    EXPECT_EQ(at(30, fadeIn + 4), p.color(QPalette::Light)) << "the effect tree line";
    EXPECT_EQ(at(36, fadeIn + 8), p.color(QPalette::Light)) << "the effect connector";
    // Icons start at x 22 for objects and 44 for effects, one step of 22 pixels apart; the names
    // follow 22 pixels further on, at 44 and 66.
    EXPECT_NE(at(22 + 7, alpha + 1 + 7), p.color(QPalette::Button)) << "the object's icon";
    EXPECT_NE(at(44 + 7, fadeIn + 1 + 7), p.color(QPalette::Button)) << "the effect's icon";
    // True when at least one pixel has the exact text colour. The range stops before offset 15 so
    // that the separator at 17 and 18 cannot be taken for writing.
    auto inked = [&](int from, int to, int top) {
        for (int x = from; x < to; ++x)
            for (int y = top + 2; y < top + 15; ++y)
                if (at(x, y) == p.color(QPalette::ButtonText))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(44, 90, alpha)) << "the object's name";
    EXPECT_TRUE(inked(66, 110, fadeIn)) << "the effect's name";
    EXPECT_EQ(at(2, alpha + 17), p.color(QPalette::Light)) << "the etched separator";
    EXPECT_EQ(at(2, alpha + 18).rgb(), p.color(QPalette::Dark).rgb());
}

// The counterpart for the ruler: the marker is held beyond the right border until the view has
// scrolled to its end.
TEST_F(ScoreTest, MarkerDraggedPastTheRightEdgeScrollsToTheLastFrame)
{
    open(QStringLiteral("score.pva"), QSize(420, 400));
    bind();
    ASSERT_GT(view().GetMaxFrameOffset(), 0);
    // A point on the marker at frame 1.
    const QPoint marker(right(1) - 5, 10);
    hover(ruler(), marker);
    QTest::mousePress(&ruler(), Qt::LeftButton, {}, marker);
    QTest::mouseMove(&ruler(), QPoint(ruler().width() + 30, 10));
    EXPECT_TRUE(timeLineWnd().band()->isVisible());
    // No further move is sent, so the view has to scroll on its own until the largest offset is
    // reached.
    EXPECT_TRUE(pumpUntil([this] { return view().GetFrameOffset() == view().GetMaxFrameOffset(); }, 10000));
    QTest::mouseRelease(&ruler(), Qt::LeftButton, {}, QPoint(ruler().width() + 30, 10));
    // The pointer is 30 pixels outside the ruler, but the frame stops at the last one.
    EXPECT_EQ(doc().GetTimeline().GetCurrentFrame(), 50);
}

// Selects objects through the document, as another view would, and watches how far the row list
// scrolls.
TEST_F(ScoreTest, ASelectionMadeElsewhereBringsItsRowToTheTopOnlyWhenOutOfView)
{
    open(QStringLiteral("score.pva"), QSize(600, 300));
    bind();
    frame().splitter()->setSizes({200, 100});
    settle();
    ASSERT_GT(view().GetMaxFirstRow(), 0) << "the rows must not fit";
    CAnimObject* gamma = view().GetRow(Gamma)->GetObject();
    CAnimObject* alpha = view().GetRow(Alpha)->GetObject();
    doc().SelectObject(gamma);
    settle();
    // Gamma comes to the top at index 4 unless the list ends earlier, in which case the largest
    // first row applies.
    EXPECT_EQ(view().GetFirstRow(), std::min(int(Gamma), view().GetMaxFirstRow()));
    const int first = view().GetFirstRow();
    doc().DeselectAllObjects();
    doc().SelectObject(view().GetRow(first)->GetObject());
    // Checked without settle(), so the scroll position must already be right when SelectObject()
    // returns.
    EXPECT_EQ(view().GetFirstRow(), first) << "a row in view does not scroll";
    doc().DeselectAllObjects();
    doc().SelectObject(alpha);
    // Alpha was above the visible rows, so the list has to go back to the start.
    EXPECT_EQ(view().GetFirstRow(), 0);
}

// Double-clicks an effect's bar and an object's name; the runner only notes each title and
// cancels.
TEST_F(ScoreTest, DoubleClickOpensTheRowsDialog)
{
    open();
    bind();
    QStringList titles;
    AnimatorModal::setRunner([&titles](QDialog& d) {
        titles << d.windowTitle();
        return int(QDialog::Rejected);
    });
    QTest::mouseDClick(&score(), Qt::LeftButton, {}, QPoint(middle(7), rowY(FadeIn)));
    QTest::mouseDClick(&tree(), Qt::LeftButton, {}, QPoint(60, rowY(Alpha)));
    // Both titles must be there before they are indexed below.
    ASSERT_EQ(titles.size(), 2) << titles.join("|").toStdString();
    EXPECT_NE(titles[0], titles[1]) << "an effect's dialog, then the object's sheet";
    EXPECT_EQ(doc().GetTaskList().GetDoneCount(), 0) << "both cancelled";
}
