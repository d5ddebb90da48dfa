/*
 * Tests drawing, editing and undoing paths through the stage tools and the path dialog, and also
 * the grid settings and the stage border. A path session goes from selecting an object to a path
 * command, mouse drawing and the dialog; while it lasts, edits go to a separate path task list and
 * the main task list stays as it was. OK turns the session into one main task and Cancel drops it,
 * which several tests check by comparing the document's text before and after. The drawing tools
 * are static and outlive a document, so they must let go of its objects when a drawing ends.
 */
#include "StageFixture.h"

#include "animation/CAnimPath.h"
#include "animation/CEffectPath.h"
#include "animation/CEffectTrack.h"
#include "animator/CDlgGridSettings.h"
#include "animator/CAnimatorOptions.h"
#include "animator/CDlgPath.h"
#include "animator/CStagePathTools.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

const CRect kA(100, 100, 160, 140);

const CEffectTrack& PathTrack(CAnimObject* o) { return o->GetTracks().GetTrackAt(CEffect::TrackPath); }

class PathEdit : public StageTest
{
protected:
    // Looked up from the document at each call, so no test keeps a dialog pointer across a close
    // or reopen.
    CDlgPath* Dialog() { return CDlgPath::Of(doc()); }
    void SelectA() { Click(110, 110); }
    // A freehand line from the object across the stage.
    void DrawFreehand()
    {
        // Makes 11 points: the press at (150, 130) inside A, nine moves from x = 170 to x = 330,
        // and the release. The integer slope gives y = 135 at x = 170 and y = 175 at x = 330.
        Run(ID_PATH_FREEHAND);
        Press(150, 130);
        for (int x = 170; x <= 330; x += 20)
            Move(x, 130 + (x - 150) / 4);
        Release(345, 180);
    }
};

}

TEST_F(PathEdit, OkLeavesOneTaskAndUndoRemovesTheWholeEffect)
{
    Start(WriteAnimation("PathOk", {kA}));
    SelectA();
    const QString original = QString::fromUtf8(Text());
    ASSERT_TRUE(Enabled(ID_PATH_FREEHAND));
    DrawFreehand();
    ASSERT_TRUE(doc().IsPathEditMode());
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->windowTitle(), QString("Freehand Path"));
    // isVisibleTo asks whether the control is hidden within the dialog itself. A freehand line can
    // be reversed but offers no direction group; for an ellipse it is the other way round.
    EXPECT_FALSE(Dialog()->directionGroup()->isVisibleTo(Dialog()));
    EXPECT_TRUE(Dialog()->reverseButton()->isVisibleTo(Dialog()));
    CAnimPath* path = dynamic_cast<CAnimPath*>(doc().GetEditPath());
    ASSERT_NE(path, nullptr);
    // Every 20-pixel step is beyond the minimum step; the press and release add theirs.
    EXPECT_EQ(path->GetPointCount(), 11);
    // Commands that edit the animation wait until the path edit ends.
    for (int id : {int(ID_EDIT_COPY), int(ID_EDIT_PASTE), int(ID_EDIT_SELECT_ALL), int(ID_ALIGN_LEFT)})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(doc().GetMainTaskList().GetCount(), 0);

    Dialog()->okButton()->click();
    EXPECT_FALSE(doc().IsPathEditMode());
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_EQ(doc().GetEditPath(), nullptr);
    EXPECT_EQ(doc().GetMainTaskList().GetCount(), 1);
    ASSERT_EQ(PathTrack(Object(1)).GetCount(), 1);
    const QString edited = QString::fromUtf8(Text());
    EXPECT_NE(edited, original);
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(PathTrack(Object(1)).GetCount(), 0);
    EXPECT_EQ(QString::fromUtf8(Text()), original);
    Run(ID_EDIT_REDO);
    EXPECT_EQ(QString::fromUtf8(Text()), edited);
}

TEST_F(PathEdit, CancelLeavesTheFileAsItWas)
{
    const QString file = WriteAnimation("PathCancel", {kA});
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    // The bytes are taken from disk before the application opens the file. Comparing them with
    // Text() at the end also requires that loading and writing back reproduce this file exactly.
    const QByteArray before = f.readAll();
    f.close();
    Start(file);
    SelectA();
    DrawFreehand();
    ASSERT_TRUE(doc().IsPathEditMode());
    Dialog()->cancelButton()->click();
    EXPECT_FALSE(doc().IsPathEditMode());
    EXPECT_EQ(doc().GetMainTaskList().GetCount(), 0);
    EXPECT_EQ(PathTrack(Object(1)).GetCount(), 0);
    // During a path edit the object can stand on the path, as the ellipse tests rely on, so Cancel
    // has to put it back too.
    EXPECT_EQ(Rect(1), kA);
    EXPECT_EQ(Text(), before);
}

TEST_F(PathEdit, PolylineClicksAddPointsAndADoubleClickEndsIt)
{
    Start(WriteAnimation("Polyline", {kA}));
    SelectA();
    Run(ID_PATH_POLYLINE);
    EXPECT_EQ(CStageTool::State().currentTool, int(CStageTool::IdPolyline));
    Click(150, 130);
    // Moves without the button keep reaching the tool between clicks.
    Move(200, 150, {}, false);
    Move(250, 160, {}, false);
    Click(250, 160);
    Move(300, 100, {}, false);
    // Press, release and double click at one spot copy the event order of a real double click. The
    // line must end with (300, 100) once, not with a second copy from the double click.
    Press(300, 100);
    Release(300, 100);
    DoubleClick(300, 100);
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->windowTitle(), QString("PolyLine Path"));
    CAnimPath* path = dynamic_cast<CAnimPath*>(doc().GetEditPath());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetPoints(), (QList<CPoint>{{150, 130}, {250, 160}, {300, 100}}));
    EXPECT_EQ(CStageTool::State().currentTool, int(CStageTool::IdSelect));

    // Double-clicking a point deletes it while more than two remain.
    Move(250, 160, {}, false);
    // Active points are counted from 1, so (250, 160) is number 2 of three.
    EXPECT_EQ(doc().GetActivePoint(), 2);
    DoubleClick(250, 160);
    EXPECT_EQ(path->GetPointCount(), 2);
    Move(150, 130, {}, false);
    DoubleClick(150, 130);
    EXPECT_EQ(path->GetPointCount(), 2) << "two points always remain";

    // Undo during the edit works on the path list: the deleted point comes back.
    ASSERT_TRUE(Enabled(ID_EDIT_UNDO));
    Run(ID_EDIT_UNDO);
    // Fetched again from the document, so the test does not depend on Undo keeping the path object
    // it held before.
    path = dynamic_cast<CAnimPath*>(doc().GetEditPath());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetPointCount(), 3);
    EXPECT_EQ(doc().GetMainTaskList().GetCount(), 0);
    Dialog()->okButton()->click();
    EXPECT_EQ(doc().GetMainTaskList().GetCount(), 1);
    const CEffectPath* effect = dynamic_cast<const CEffectPath*>(*PathTrack(Object(1)).begin());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTypeId(), int(CEffect::TypePolylinePath));
    EXPECT_EQ(effect->GetDrawnPoints(), (QList<CPoint>{{150, 130}, {250, 160}, {300, 100}}));
}

TEST_F(PathEdit, EscapeWhileDrawingEndsThePathEditWithNothingRecorded)
{
    Start(WriteAnimation("Escape", {kA}));
    SelectA();
    const QString original = QString::fromUtf8(Text());
    Run(ID_PATH_ELLIPSE);
    // The button is still down when Escape arrives. The release that comes later belongs to an
    // abandoned drawing and must neither finish the ellipse nor start the path edit again.
    Press(200, 200);
    Move(260, 240);
    Key(QEvent::KeyPress, Qt::Key_Escape);
    Key(QEvent::KeyRelease, Qt::Key_Escape);
    Release(260, 240);
    EXPECT_FALSE(doc().IsPathEditMode());
    EXPECT_EQ(doc().GetEditPath(), nullptr);
    EXPECT_EQ(CStageTool::State().currentTool, int(CStageTool::IdSelect));
    EXPECT_EQ(QString::fromUtf8(Text()), original);
    // Tools are static, so a followed object left in one of them would outlast this drawing.
    for (CStageTool* tool : CStageTool::Tools())
        EXPECT_EQ(tool->GetFollowedObject(), nullptr) << tool->GetId();
}

TEST_F(PathEdit, EditingAnExistingEllipseIsOneStepAndMovingItsObjectShowsTheNoticeOnce)
{
    Start(WriteAnimation("Ellipse", {kA}));
    SelectA();
    Run(ID_PATH_ELLIPSE);
    Drag(200, 150, 300, 250);
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->windowTitle(), QString("Ellipse Path"));
    EXPECT_TRUE(Dialog()->directionGroup()->isVisibleTo(Dialog()));
    EXPECT_FALSE(Dialog()->reverseButton()->isVisibleTo(Dialog()));
    Dialog()->okButton()->click();
    ASSERT_EQ(doc().GetMainTaskList().GetCount(), 1);
    const QString withEllipse = QString::fromUtf8(Text());

    // Moving the object that follows the path: the notice, then path editing.
    int notices = 0;
    // Answers modal dialogs in place of a user. Only a dialog with a check box counts as the
    // notice; the box is ticked, and whatever dialog appears is accepted.
    AnimatorModal::setRunner([&notices](QDialog& dlg) {
        if (auto* box = dlg.findChild<QCheckBox*>()) {
            ++notices;
            box->setChecked(true);
        }
        dlg.accept();
        return int(QDialog::Accepted);
    });
    Click(Rect(1).left + 5, Rect(1).top + 5);
    Key(QEvent::KeyPress, Qt::Key_Left);
    // A second press with no release in between, as from a held key, must not bring the notice
    // back or open a second edit.
    Key(QEvent::KeyPress, Qt::Key_Left, {}, true);
    Key(QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(doc().IsPathEditMode()) << "the path opened for editing once";
    EXPECT_FALSE(m_app->options().m_pathMoveWarning) << "the user asked not to see it again";
    EXPECT_TRUE(m_app->options().m_changed);

    // Counter-clockwise is applied at once and the whole edit is one more task.
    Dialog()->counterRadio()->click();
    Dialog()->okButton()->click();
    EXPECT_EQ(doc().GetMainTaskList().GetCount(), 2);
    const CEffectPath* effect = dynamic_cast<const CEffectPath*>(*PathTrack(Object(1)).begin());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetDirection(), 0);
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(QString::fromUtf8(Text()), withEllipse);

    // With the notice off the next attempt goes straight to path editing.
    Click(Rect(1).left + 5, Rect(1).top + 5);
    Key(QEvent::KeyPress, Qt::Key_Up);
    Key(QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(doc().IsPathEditMode());
    Dialog()->cancelButton()->click();
    EXPECT_EQ(QString::fromUtf8(Text()), withEllipse);
}

TEST_F(StageTest, GridSettingsAreClampedStoredAndDrawn)
{
    // A damaged profile cannot make the grid draw for ever.
    StageSettings s;
    CAnimatorOptions o;
    // LoadFrom limits each value by itself: 0 rises to kMinGrid, 100000 falls to kMaxGrid and a
    // border of -4 becomes 0. This needs no application, so it runs before Start.
    o.m_gridX = 0;
    o.m_gridY = 100000;
    o.m_customBorderSize = -4;
    s.LoadFrom(o);
    EXPECT_EQ(s.gridX, StageSettings::kMinGrid);
    EXPECT_EQ(s.gridY, StageSettings::kMaxGrid);
    EXPECT_EQ(s.fixedBorderSize, 0);

    Start(WriteAnimation("Grid", {kA}));
    // Starts as true so that the later expectation of false also fails if the dialog never opens.
    bool borderEnabledAtFirst = true;
    AnimatorModal::setRunner([&borderEnabledAtFirst](QDialog& dlg) {
        // The cast holds because ID_GRID_SETTINGS is the one command run under this runner. The
        // fixed radio is clicked first, since the border field is disabled until then.
        auto& grid = static_cast<CDlgGridSettings&>(dlg);
        borderEnabledAtFirst = grid.borderEdit()->isEnabled();
        grid.fixedRadio()->click();
        EXPECT_TRUE(grid.borderEdit()->isEnabled());
        grid.borderEdit()->setText("20");
        grid.horizontalEdit()->setText("3");
        grid.verticalEdit()->setText("25");
        grid.accept();
        return grid.result();
    });
    ASSERT_TRUE(Enabled(ID_GRID_SETTINGS));
    Run(ID_GRID_SETTINGS);
    EXPECT_FALSE(borderEnabledAtFirst);
    EXPECT_EQ(CViewStage::Settings().gridX, 3);
    EXPECT_EQ(CViewStage::Settings().gridY, 25);
    EXPECT_EQ(m_app->options().m_customBorderSize, 20);
    EXPECT_TRUE(m_app->options().m_customPageBorder);
    EXPECT_TRUE(m_app->options().m_changed);
    const int* border = view().border();
    // The typed 20 applies to all four sides. Without a fixed size, the next test sees 50 on the
    // left for an object in the same place.
    EXPECT_EQ(QList<int>({border[0], border[1], border[2], border[3]}), QList<int>({20, 20, 20, 20}));
}

TEST_F(StageTest, BorderFollowsTheObjectsAndFarPositionsStayBounded)
{
    Start(WriteAnimation("Border", {kA}));
    // One pointer serves the whole test: the view updates these values in place after each
    // SetObjectRect.
    const int* border = view().border();
    EXPECT_EQ(border[0], 50);
    // An object at x = -120 widens the left border to 128.
    doc().SetObjectRect(Object(1), CRect(-120, 100, -60, 140), true);
    EXPECT_EQ(border[0], 128);
    doc().SetObjectRect(Object(1), kA, true);
    EXPECT_EQ(border[0], 50);
    // Positions near the ends of an int neither overflow nor grow the scroll area without bound.
    doc().SetObjectRect(Object(1), CRect(-2000000000, -2000000000, 2000000000, 2000000000), true);
    // The rectangle is 4000000000 wide, more than a 32-bit int can hold, so plain int arithmetic
    // on it would overflow. With both borders held at kMaxBorder, the total width stays within
    // 1048576 and the stage origin stays above -2097152 in view coordinates.
    EXPECT_EQ(border[0], StageSettings::kMaxBorder);
    EXPECT_EQ(border[2], StageSettings::kMaxBorder);
    EXPECT_LE(view().GetTotalSize().width(), 1 << 20);
    EXPECT_GT(view().StageToView(CPoint(0, 0)).x, -(1 << 21));
}

TEST_F(PathEdit, PointsAreDraggedInsertedAndReversedInThePathList)
{
    Start(WriteAnimation("Points", {kA}));
    SelectA();
    Run(ID_PATH_POLYLINE);
    Click(150, 130);
    Move(250, 130, {}, false);
    Click(250, 130);
    Move(250, 230, {}, false);
    Press(250, 230);
    Release(250, 230);
    DoubleClick(250, 230);
    CAnimPath* path = dynamic_cast<CAnimPath*>(doc().GetEditPath());
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetPoints(), (QList<CPoint>{{150, 130}, {250, 130}, {250, 230}}));

    // A point under the cursor is dragged; leaving it rebuilds the effect as one path step.
    Move(250, 230, {}, false);
    ASSERT_EQ(doc().GetActivePoint(), 3);
    Press(250, 230);
    Move(260, 240);
    Move(280, 250);
    Release(280, 250);
    // The path follows the mouse at once, so it can be checked while the cursor still rests on the
    // point and the effect is not yet rebuilt.
    EXPECT_EQ(path->GetPoints().last(), CPoint(280, 250));
    Move(390, 290, {}, false);
    EXPECT_EQ(doc().GetPathTaskList().GetCount(), 1);
    const CEffectPath* effect = dynamic_cast<const CEffectPath*>(*PathTrack(Object(1)).begin());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetDrawnPoints().last(), CPoint(280, 250));

    // A click on a line inserts a point there.
    Move(200, 130, {}, false);
    // The insert index is the number of points before the new one: 1 puts (200, 130) between the
    // first and the second. A value of 0 means that no line is under the cursor.
    ASSERT_EQ(doc().GetInsertIndex(), 1);
    Click(200, 130);
    EXPECT_EQ(path->GetPoints(), (QList<CPoint>{{150, 130}, {200, 130}, {250, 130}, {280, 250}}));

    // The same through the path menu: right-click a line, Add Point.
    Move(265, 190, {}, false);
    ASSERT_NE(doc().GetInsertIndex(), 0);
    menuAnswer = [](QMenu& menu) { return ItemOf(menu, ID_PATH_ADD_POINT); };
    QContextMenuEvent e(QContextMenuEvent::Mouse, At(265, 190).toPoint(), port()->mapToGlobal(At(265, 190).toPoint()));
    QApplication::sendEvent(port(), &e);
    EXPECT_EQ(menus.value(0), int(IDR_MENU_PATH_POINT));
    EXPECT_EQ(path->GetPointCount(), 5);

    // Reverse turns the points round at once.
    const QList<CPoint> before = path->GetPoints();
    Dialog()->reverseButton()->click();
    QList<CPoint> reversed = before;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(path->GetPoints(), reversed);
    Dialog()->okButton()->click();
    EXPECT_EQ(doc().GetMainTaskList().GetCount(), 1);
    effect = dynamic_cast<const CEffectPath*>(*PathTrack(Object(1)).begin());
    EXPECT_EQ(effect->GetDrawnPoints(), reversed);
}

TEST_F(PathEdit, OkRefusesABadNameOrRangeAndKeepsTheDialogOpen)
{
    Start(WriteAnimation("Names", {kA}));
    SelectA();
    DrawFreehand();
    // A refused OK must leave the session running, because the corrected name is typed into the
    // same dialog afterwards.
    Dialog()->nameEdit()->setText("two words");
    Dialog()->okButton()->click();
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_TRUE(doc().IsPathEditMode());
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown.last().text.startsWith("This is not a valid effect name")) << messages.shown.last().text.toStdString();
    Dialog()->nameEdit()->setText("Swoop");
    // A range past the object's last frame: No keeps the dialog open.
    Dialog()->lastEdit()->setMaximum(10000);
    Dialog()->lastEdit()->setValue(5000);
    messages.answers = {IDNO};
    Dialog()->okButton()->click();
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_TRUE(messages.shown.last().text.startsWith("Frame values were out of range"));
    // Yes finds a range that fits.
    messages.answers = {IDYES};
    Dialog()->okButton()->click();
    EXPECT_FALSE(Dialog()->isVisible());
    ASSERT_EQ(PathTrack(Object(1)).GetCount(), 1);
    const CEffect* made = *PathTrack(Object(1)).begin();
    EXPECT_EQ(made->GetName(), QString("Swoop"));
    EXPECT_LE(made->GetEndFrame(), Object(1)->GetLastFrame());
}

TEST_F(PathEdit, ClosingOrUndoingDuringADrawingLeavesNoToolPointingAtOldObjects)
{
    const QString file = WriteAnimation("Gone", {kA});
    Start(file);
    SelectA();
    Run(ID_PATH_POLYLINE);
    Click(150, 130);
    Move(200, 150, {}, false);
    // The tool is static, so this pointer stays good across the close and reopen below, unlike
    // pointers to objects of the document.
    auto* polyline = static_cast<CStagePathTool*>(CStageTool::FindTool(CStageTool::IdPolyline));
    ASSERT_NE(polyline->GetPath(), nullptr);
    ASSERT_NE(polyline->GetFollowedObject(), nullptr);
    messages.answers = {IDNO};
    Run(ID_FILE_CLOSE);
    EXPECT_FALSE(doc().IsOpen());
    for (CStageTool* tool : CStageTool::Tools())
        EXPECT_EQ(tool->GetFollowedObject(), nullptr) << tool->GetId();
    EXPECT_EQ(polyline->GetPath(), nullptr);

    ASSERT_TRUE(m_app->OpenAnimationFile(file));
    // A new drawing after reopening starts from nothing.
    SelectA();
    EXPECT_TRUE(Enabled(ID_PATH_POLYLINE));
    EXPECT_FALSE(doc().IsPathEditMode());
    Run(ID_PATH_POLYLINE);
    EXPECT_EQ(CStageTool::State().currentTool, int(CStageTool::IdPolyline));
    // Starting the tool sets the followed object before any click, and it has to be the Object(1)
    // of the reopened document.
    EXPECT_EQ(polyline->GetFollowedObject(), Object(1));
    Click(150, 130);
    EXPECT_NE(polyline->GetPath(), nullptr);
    Move(300, 250, {}, false);
    Press(300, 250);
    Release(300, 250);
    DoubleClick(300, 250);
    CAnimPath* path = dynamic_cast<CAnimPath*>(doc().GetEditPath());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetPoints(), (QList<CPoint>{{150, 130}, {300, 250}}));
    Dialog()->okButton()->click();
    EXPECT_EQ(doc().GetMainTaskList().GetCount(), 1);
}

TEST_F(PathEdit, ThePolylineMenuEndsTheLineWhereItWasOpened)
{
    Start(WriteAnimation("PolyMenu", {kA}));
    SelectA();
    Run(ID_PATH_POLYLINE);
    Click(150, 130);
    Move(250, 200, {}, false);
    ASSERT_TRUE(view().HasCapture()) << "the polyline keeps the mouse between clicks";
    menuAnswer = [](QMenu& menu) { return ItemOf(menu, ID_POLYLINE_END); };
    QContextMenuEvent e(QContextMenuEvent::Mouse, At(250, 200).toPoint(), port()->mapToGlobal(At(250, 200).toPoint()));
    QApplication::sendEvent(port(), &e);
    EXPECT_EQ(menus.value(0), int(IDR_MENU_POLYLINE));
    ASSERT_TRUE(Dialog()->isVisible());
    CAnimPath* path = dynamic_cast<CAnimPath*>(doc().GetEditPath());
    ASSERT_NE(path, nullptr);
    // The one click gave only the first point. The end command adds the place where the menu was
    // opened, (250, 200), as the last, and so completes a line of two points.
    EXPECT_EQ(path->GetPoints(), (QList<CPoint>{{150, 130}, {250, 200}}));
    Dialog()->cancelButton()->click();
    EXPECT_EQ(PathTrack(Object(1)).GetCount(), 0);
}

TEST_F(PathEdit, DraggingTheFollowedObjectRoundAnEllipseSetsWhereItStarts)
{
    Start(WriteAnimation("Round", {kA}));
    SelectA();
    Run(ID_PATH_ELLIPSE);
    Drag(200, 100, 300, 200);
    ASSERT_TRUE(Dialog()->isVisible());
    const int angle = Dialog()->GetWorkingEffect().GetStartAngle();
    // The object stands at the ellipse's start; the cursor over it offers the drag.
    const CRect at = Rect(1);
    // The middle of the object is used so that the cursor is over it wherever on the ellipse it
    // starts.
    const int x = (at.left + at.right) / 2;
    const int y = (at.top + at.bottom) / 2;
    Move(x, y, {}, false);
    ASSERT_TRUE(doc().IsOverFollowedObject());
    Press(x, y);
    ASSERT_TRUE(doc().IsEllipseDrag());
    // Round to the far side of the ellipse, the object's corner following the cursor.
    Move(x - 30, y + 40);
    Move(x - 60, y + 80);
    Move(x - 100, y + 100);
    Release(x - 100, y + 100);
    EXPECT_FALSE(doc().IsEllipseDrag());
    const int dropped = Dialog()->GetWorkingEffect().GetStartAngle();
    EXPECT_NE(dropped, angle);
    EXPECT_EQ(doc().GetPathTaskList().GetCount(), 1) << "one step in the path list";
    Dialog()->okButton()->click();
    ASSERT_EQ(doc().GetMainTaskList().GetCount(), 1);
    const CEffectPath* effect = dynamic_cast<const CEffectPath*>(*PathTrack(Object(1)).begin());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetStartAngle(), dropped) << "the new start is kept by OK";
}
