/*
 * Draws a new motion path with the mouse while the object that will follow it moves along under
 * the cursor. A press calls StartPath, which picks the followed object and creates the path; mouse
 * moves add or shift points and drag the object; the end of the gesture goes through
 * FinishDrawing, which lets go of the path and has the Path dialog apply it. Cancelling closes the
 * dialog instead. A null m_path means that nothing is being drawn, and the handlers test it before
 * they touch the path. The drag mode, hit code and last point live in the state shared by the
 * tools.
 */
#include "animator/CStagePathTools.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimPath.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animator/AnimatorIds.h"
#include "animator/CDlgPath.h"
#include "animator/CMainFrame.h"
#include "animator/CViewStage.h"
#include "platform/ui/CommandRouter.h"

#include <QCursor>

#include <cstdlib>

namespace {

// Repaints at once instead of waiting for a later paint, so the line keeps up with the mouse.
void repaintPath(CViewStage& view)
{
    view.InvalidateAll();
    view.RepaintNow();
}

}

// Drops the path pointer along with what the base class holds, so a later mouse event finds
// nothing being drawn.
void CStagePathTool::ForgetObjects()
{
    CStageTool::ForgetObjects();
    m_path = nullptr;
}

// Returns null when no path can be started, and the callers then leave without drawing. A followed
// object set earlier is kept; otherwise the head of the selection is taken, and a refused one is
// cleared so that the next press looks at the selection again.
CAnimPath* CStagePathTool::StartPath(CViewStage& view, int classId, const CPoint& p, bool offsetFromPress)
{
    CDocAnimator& d = view.doc();
    if (!m_followed)
        m_followed = d.GetSelection().GetHead();
    // Only an object that takes effects can follow a path.
    if (!m_followed || m_followed == d.GetStage() || !m_followed->SupportsEffects()) {
        m_followed = nullptr;
        return nullptr;
    }
    m_path = dynamic_cast<CAnimPath*>(d.NewEditPath(classId));
    if (!m_path)
        return nullptr;
    m_path->SetDefaults();
    const CRect r = m_followed->GetRect();
    // The offset runs from the cursor to the object's bottom-right corner. A press at x 130 on an
    // object reaching from 100 to 200 gives 70, so the grabbed spot stays under the cursor. A
    // press elsewhere, or an ellipse, uses half the size, which centres the object on the cursor.
    if (offsetFromPress && d.HitTestObject(p) == m_followed)
        m_path->SetLinkOffset(CPoint(r.right - p.x, r.bottom - p.y));
    else
        m_path->SetLinkOffset(CPoint(r.Width() / 2, r.Height() / 2));
    d.SelectObject(m_path);
    return m_path;
}

// Works back from the corner: with a 100 by 50 object, link offset (50, 25) and the cursor at
// (200, 100), the corner is (250, 125) and the rectangle runs from (150, 75) to it.
void CStagePathTool::FollowCursor(CViewStage& view, const CPoint& p)
{
    if (!m_followed || !m_path)
        return;
    const CRect r = m_followed->GetRect();
    const CPoint link = m_path->GetLinkOffset();
    const int right = p.x + link.x;
    const int bottom = p.y + link.y;
    view.doc().SetObjectRect(m_followed, CRect(right - r.Width(), bottom - r.Height(), right, bottom), false);
}

// Leaves m_followed set, so each caller clears it as its last step; the next drawing then starts
// from the selection.
void CStagePathTool::FinishDrawing(CViewStage& view)
{
    CDocAnimator& d = view.doc();
    if (m_followed) {
        m_followed->SetGhost(false);
        d.UpdateAllViews(UpdateHint::ObjectChanged, m_followed);
    }
    CDlgPath* dlg = CDlgPath::Of(d);
    // Let go before the dialog applies the path: from here on a mouse event must not extend it.
    m_path = nullptr;
    // The drawing is over: the path is now edited with the select tool.
    State().currentTool = IdSelect;
    if (dlg) {
        dlg->ApplyPath(true, true);
        dlg->show();
    }
}

// The base class first selects the select tool and releases the capture; then the object loses its
// ghost look and the dialog is closed without the path being applied.
void CStagePathTool::CancelDrawing(CViewStage& view)
{
    CDocAnimator& d = view.doc();
    CStageTool::OnCancel(view);
    if (m_followed)
        m_followed->SetGhost(false);
    m_path = nullptr;
    if (CDlgPath* dlg = CDlgPath::Of(d))
        dlg->Close();
    d.UpdateAllViews(UpdateHint::NewAnimation, nullptr);
    State().currentTool = IdSelect;
    m_followed = nullptr;
}

// --- freehand ---

void CStageToolFreehand::OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point)
{
    CStageTool::OnLButtonDown(view, flags, point);
    const CPoint p = view.ViewToStage(point);
    view.SetCapture();
    if (!m_path) {
        if (!StartPath(view, CAnimObject::ClassFreehandPath, p, true))
            return;
        m_path->AddPoint(p.x, p.y);
        view.doc().UpdateAllViews(UpdateHint::Selection, m_path);
    }
    StageToolState& s = State();
    s.dragMode = DragResize;
    // The newest point is the one the drag counts as held.
    s.hitCode = m_path->GetPointCount();
    // Kept in view coordinates here, because the move handler measures its step in view pixels;
    // the ellipse and the polyline store stage coordinates.
    s.lastPoint = point;
}

void CStageToolFreehand::OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point)
{
    if (!m_path) {
        CStageToolSelect::SelectMouseMove(view, flags, point);
        return;
    }
    if (!(flags & KeyLButton)) {
        CStageToolSelect::SelectMouseMove(view, flags, point);
        return;
    }
    const CPoint p = view.ViewToStage(point);
    StageToolState& s = State();
    const int step = m_path->GetMinimumStep();
    // Thins out the points: with a step of 5, a move from x 100 to 105 adds none and one to 106
    // does. The last point advances only when one is added, so slow movement adds up until it
    // counts.
    if (std::abs(point.x - s.lastPoint.x) > step || std::abs(point.y - s.lastPoint.y) > step) {
        m_path->AddPoint(p.x, p.y);
        s.lastPoint = point;
    }
    FollowCursor(view, p);
    repaintPath(view);
}

void CStageToolFreehand::OnLButtonUp(CViewStage& view, unsigned, const CPoint& point)
{
    if (!m_path)
        return;
    view.ReleaseCapture();
    const CPoint p = view.ViewToStage(point);
    // The release point is added without the step test, so the line ends exactly where the button
    // was let go.
    m_path->AddPoint(p.x, p.y);
    repaintPath(view);
    FinishDrawing(view);
    m_followed = nullptr;
    State().currentTool = IdSelect;
}

void CStageToolFreehand::OnCancel(CViewStage& view) { CancelDrawing(view); }

// --- ellipse ---

void CStageToolEllipse::OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point)
{
    CStageTool::OnLButtonDown(view, flags, point);
    const CPoint p = view.ViewToStage(point);
    view.SetCapture();
    if (!StartPath(view, CAnimObject::ClassEllipsePath, p, false))
        return;
    // Starts with a one-pixel rectangle, which the mouse then stretches.
    m_path->SetRect(CRect(p.x, p.y, p.x + 1, p.y + 1), true);
    CDocAnimator& d = view.doc();
    d.UpdateAllViews(UpdateHint::Selection, m_path);
    // The bottom-right corner follows the mouse.
    d.SetActivePoint(5);
    view.SetViewCursor(QCursor(Qt::SizeAllCursor));
    State().dragMode = DragResize;
    State().lastPoint = p;
}

void CStageToolEllipse::OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point)
{
    // The shared select code moves the document's active point while the left button is down,
    // which is what stretches the ellipse.
    CStageToolSelect::SelectMouseMove(view, flags, point);
}

void CStageToolEllipse::OnLButtonUp(CViewStage& view, unsigned, const CPoint&)
{
    if (!m_path)
        return;
    view.ReleaseCapture();
    repaintPath(view);
    // Cleared before the hand-over, or later moves with the button down would go on resizing the
    // ellipse.
    view.doc().SetActivePoint(0);
    FinishDrawing(view);
    if (CMainFrame* frame = view.mainFrame(); frame && frame->oneShotTool()) {
        State().currentTool = IdSelect;
        frame->router()->execute(ID_TOOL_SELECT);
    }
    m_followed = nullptr;
}

void CStageToolEllipse::OnCancel(CViewStage& view) { CancelDrawing(view); }

// --- polyline ---

void CStageToolPolyline::OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point)
{
    CStageTool::OnLButtonDown(view, flags, point);
    const CPoint p = view.ViewToStage(point);
    if (!m_path) {
        if (!StartPath(view, CAnimObject::ClassPolylinePath, p, true))
            return;
        m_path->AddPoint(p.x, p.y);
        // The second point is the moving end.
        m_path->AddPoint(p.x + 1, p.y);
        view.doc().UpdateAllViews(UpdateHint::Selection, m_path);
    }
    State().dragMode = DragResize;
    State().hitCode = m_path->GetPointCount();
    State().lastPoint = p;
}

void CStageToolPolyline::OnLButtonUp(CViewStage& view, unsigned, const CPoint& point)
{
    if (!m_path)
        return;
    const CPoint p = view.ViewToStage(point);
    // A new moving end one pixel right of the click; the capture stays so
    // the moves between clicks keep arriving.
    m_path->AddPoint(p.x + 1, p.y);
    // Points are numbered from 1, so the count is also the number of the last point: after the
    // first click there are three, and the mouse moves number 3.
    State().hitCode = m_path->GetPointCount();
    repaintPath(view);
}

void CStageToolPolyline::OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point)
{
    if (!m_path) {
        CStageToolSelect::SelectMouseMove(view, flags, point);
        return;
    }
    const CPoint p = view.ViewToStage(point);
    FollowCursor(view, p);
    // No button test here: the moving end follows the mouse between clicks as well as during them.
    m_path->MoveHandle(State().hitCode, p.x, p.y);
    repaintPath(view);
}

void CStageToolPolyline::OnLButtonDblClk(CViewStage& view, unsigned, const CPoint&)
{
    if (!m_path)
        return;
    // The release before the double-click left an extra moving end, which is removed here. A path
    // of two points is left as it is, since it needs both.
    if (m_path->GetPointCount() > 2)
        m_path->DeleteHandle(m_path->GetPointCount());
    repaintPath(view);
    view.ReleaseCapture();
    FinishDrawing(view);
    State().currentTool = IdSelect;
    if (CMainFrame* frame = view.mainFrame())
        frame->router()->execute(ID_TOOL_SELECT);
    m_followed = nullptr;
}

void CStageToolPolyline::OnCancel(CViewStage& view) { CancelDrawing(view); }
