/*
 * Turns mouse and keyboard input on the stage into selection, moves, resizes, copies and new
 * objects. The tools register themselves in one list and share a single state record, whose
 * currentTool decides which of them FindCurrentTool returns. A press in the select tool settles on
 * a drag mode; moving and resizing then go to a tracker run by the view, whose callback turns the
 * final rectangle into a task for the document's task list, while rubber bands and path points are
 * handled in the mouse-move and release handlers. View and stage coordinates are distinct, and
 * each handler converts between them.
 */
#include "animator/CStageTool.h"

#include "animation/AnimObjectOptions.h"
#include "animation/CAnimObject.h"
#include "animation/CAnimPath.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CEffectPath.h"
#include "animation/CPageTaskCreateObj.h"
#include "animation/CPageTaskMoveMultipleObj.h"
#include "animation/CPageTaskMoveObj.h"
#include "animation/CPageTaskResizeObj.h"
#include "animator/AnimatorIds.h"
#include "animator/CDlgPath.h"
#include "animator/CMainFrame.h"
#include "animator/CStagePathTools.h"
#include "animator/CViewStage.h"
#include "platform/ui/CommandRouter.h"

#include <QCursor>

#include <memory>

namespace {

// Created by the first tool's constructor, so it is complete before that tool is. Static objects
// are destroyed in reverse order, which keeps the list alive until the tools have removed
// themselves.
QList<CStageTool*>& toolList()
{
    static QList<CStageTool*> tools;
    return tools;
}

// The object under a stage point for the tools; the stage itself counts as
// empty space, so a press there starts a rubber band.
CAnimObject* objectAt(CDocAnimator& d, const CPoint& p)
{
    CAnimObject* o = d.HitTestObject(p);
    return o == d.GetStage() ? nullptr : o;
}

// A zoomed or rotated object can be moved but not resized, even if its class allows it.
bool isResizable(const CAnimObject* o)
{
    return o->IsResizable() && !o->IsZoomed() && !o->IsRotated();
}

// True when at least one path effect on the object covers the current frame; such an object gets
// its position from the path, so it must not simply be shifted.
bool followsPathNow(const CDocAnimator& d, const CAnimObject* o)
{
    const int frame = d.GetTimeline().GetCurrentFrame();
    for (const CEffect* e : o->GetTracks().GetTrackAt(CEffect::TrackPath))
        if (e->Covers(frame))
            return true;
    return false;
}

// Each drag reads this once at its start and keeps the answer, so its callback agrees with the way
// the drag began.
bool liveDragging() { return AnimObjectOptions::current().dragObjectOnMove; }

// Sets the state directly and then runs the command through the frame; a view without a frame
// still gets the select tool.
void selectTool(CViewStage& view)
{
    CStageTool::State().currentTool = CStageTool::IdSelect;
    if (CMainFrame* frame = view.mainFrame())
        frame->router()->execute(ID_TOOL_SELECT);
}

}

// --- the tool list and shared state ---

CStageTool::CStageTool(int id) : m_id(id)
{
    toolList().append(this);
}

CStageTool::~CStageTool() { toolList().removeAll(this); }

// One record for all tools, so a press seen by one tool can be continued by code of another, as
// when the ellipse tool uses the select tool's move handler.
StageToolState& CStageTool::State()
{
    static StageToolState state;
    return state;
}

const QList<CStageTool*>& CStageTool::Tools() { return toolList(); }

CStageTool* CStageTool::FindCurrentTool() { return FindTool(State().currentTool); }

// Null for an id that no tool has, which callers must check.
CStageTool* CStageTool::FindTool(int id)
{
    for (CStageTool* t : toolList())
        if (t->GetId() == id)
            return t;
    return nullptr;
}

void CStageTool::CreateTools()
{
    // Program-wide, created once in id order and kept to the end.
    static CStageToolSelect select;
    static CStageToolCreate create;
    static CStageToolFreehand freehand;
    static CStageToolEllipse ellipse;
    static CStageToolPolyline polyline;
}

// Gives the style bits to add to a tracker for the object's kind of handles; 0 adds none.
int CStageTool::HandleStyle(const CAnimObject* o)
{
    switch (o->GetTrackerHandles()) {
    case CAnimObject::HandlesOutside: return CRectTracker::ResizeOutside;
    case CAnimObject::HandlesInside: return CRectTracker::ResizeInside;
    default: return 0;
    }
}

// Borrows the object's own tracker: rectangle, style and resizability are set for the test in view
// coordinates and put back afterwards, so the test leaves no trace. With handles false, the
// tracker is tested as not resizable.
int CStageTool::HitTestTracker(CViewStage& view, CAnimObject* o, const CPoint& point, bool handles)
{
    CStageTracker& t = o->GetTracker();
    const CRect rest = t.m_rect;
    const int style = t.m_nStyle;
    const bool resizable = t.IsResizable();
    CRect r = view.StageToView(o->GetRect());
    r.NormalizeRect();
    t.m_rect = r;
    t.m_nStyle = style | HandleStyle(o);
    t.SetResizable(handles);
    const int hit = t.HitTest(point);
    t.SetResizable(resizable);
    t.m_nStyle = style;
    t.m_rect = rest;
    return hit;
}

void CStageTool::ForgetAllObjects()
{
    for (CStageTool* t : toolList())
        t->ForgetObjects();
}

// --- base operations ---

void CStageTool::OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point)
{
    // The capture keeps moves and the release coming when the mouse leaves the view. The press
    // point is in view coordinates and is compared with the release point later.
    view.SetCapture();
    StageToolState& s = State();
    s.pressFlags = flags;
    s.pressPoint = point;
    s.lastViewPoint = point;
}

void CStageTool::OnLButtonDblClk(CViewStage&, unsigned, const CPoint&) {}

void CStageTool::OnLButtonUp(CViewStage& view, unsigned, const CPoint& point)
{
    view.ReleaseCapture();
    // A release on the very pixel of the press is a plain click and returns to the select tool; a
    // difference of one pixel keeps the current tool.
    if (point == State().pressPoint)
        State().currentTool = IdSelect;
}

void CStageTool::OnMouseMove(CViewStage&, unsigned, const CPoint& point) { State().lastViewPoint = point; }

void CStageTool::OnEditSelection(CViewStage&) {}

void CStageTool::OnCancel(CViewStage& view)
{
    selectTool(view);
    view.ReleaseCapture();
}

// Arrow keys move the selected objects, or with Shift resize them by their right and bottom edges.
// Other keys leave at once. The stage and path objects are skipped.
void CStageTool::OnKeyDown(CViewStage& view, int key, int repeat, unsigned flags)
{
    StageToolState& s = State();
    // A held key moves in tens: the first press shifts by 1, and once a repeat count above 1
    // arrives each event shifts by 10 until the key is released.
    if (repeat > 1)
        s.arrowStep = 10;
    const int step = s.arrowStep;
    int dx = 0;
    int dy = 0;
    switch (key) {
    case KeyLeft: dx = -step; break;
    case KeyUp: dy = -step; break;
    case KeyRight: dx = step; break;
    case KeyDown: dy = step; break;
    default: return;
    }
    CDocAnimator& d = view.doc();
    // The loop runs over a copy, since opening a path for editing may change the document's
    // selection meanwhile.
    const CObjectList selection = d.GetSelection();
    bool changed = false;
    for (CAnimObject* o : selection) {
        if (o == d.GetStage() || o->IsPathClass())
            continue;
        CRect r = o->GetRect();
        if (flags & KeyShift) {
            r.right += dx;
            r.bottom += dy;
            // A step that would leave no width or height is refused whole: at width 5 a left step
            // of 10 would give -5, so the object keeps its size.
            if (r.Width() > 0 && r.Height() > 0 && isResizable(o))
                changed |= d.SetObjectRect(o, r, true);
        } else if (followsPathNow(d, o)) {
            // The path holds the object: the first press opens the path for
            // editing, and its repeats neither open it again nor move the
            // object off its path.
            if (!d.IsPathEditMode())
                d.EditPathEffectAtFrame(o);
        } else {
            r.OffsetRect(dx, dy);
            changed |= d.SetObjectRect(o, r, true);
        }
    }
    // Nudges are no undo steps, but the animation did change.
    if (changed)
        d.SetModifiedFlag(true);
    // Read from the document again, so the status bar shows the rectangle after the step.
    CRect bounds;
    if (d.GetSelection().GetBoundingRect(bounds) && !bounds.IsRectEmpty())
        view.ShowRectInStatusBar(bounds);
}

void CStageTool::OnKeyUp(CViewStage&, int, int, unsigned) { State().arrowStep = 1; }

// --- select tool ---

void CStageToolSelect::ForgetObjects()
{
    CStageTool::ForgetObjects();
    m_copies.clear();
    m_originals.clear();
}

// Decides what a press begins, in this order: path editing, a handle of the single selected
// object, an object under the mouse, and last a rubber band. Some branches return early because
// their work ends with the press or goes on in the mouse-move handler; the others end in TrackOne
// or TrackMany.
void CStageToolSelect::OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point)
{
    CDocAnimator& d = view.doc();
    StageToolState& s = State();
    const CPoint p = view.ViewToStage(point);
    s.dragMode = DragNone;
    m_copies.clear();
    m_originals.clear();
    CAnimPath* path = view.GetEditPath();
    const bool pathEdit = d.IsPathEditMode() && path;
    if (pathEdit) {
        // Dragging the followed object changes where it hangs on the path. The link line starts at
        // the object's centre, and the move handler recognises this drag by the flag set here.
        if (d.IsOverFollowedObject()) {
            d.SetEllipseDrag(true);
            view.SetViewCursor(CViewStage::StageCursor(159));
            if (CAnimObject* followed = d.GetSelection().GetHead()) {
                const CRect r = followed->GetRect();
                path->SetLinkLine(true, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            }
            s.lastPoint = p;
            CStageTool::OnLButtonDown(view, flags, point);
            return;
        }
        // A handle takes precedence over inserting a point, and 0 means that no handle was hit.
        if (const int handle = path->HitTest(p, &view, true)) {
            path->MoveHandle(handle, p.x, p.y);
            view.InvalidateAll();
        } else if (d.HitTestObject(p) == path && d.GetInsertIndex()) {
            path->AddPoint(p.x, p.y, d.GetInsertIndex());
            if (CDlgPath* dlg = CDlgPath::Of(d))
                dlg->ApplyPath(true, false);
            view.SetViewCursor(QCursor(Qt::SizeAllCursor));
            // The new point becomes the active one, so moving on with the button down drags it
            // straight away.
            d.SetActivePoint(d.GetInsertIndex() + 1);
            d.SetInsertIndex(0);
            view.InvalidateAll();
        }
        CAnimObject* top = d.HitTestObject(p);
        // While a path is edited, a press on anything but the path or the selected object leaves
        // the selection alone and starts no rubber band; just the press is recorded.
        if (top != path && top != d.GetSelection().GetHead()) {
            CStageTool::OnLButtonDown(view, flags, point);
            return;
        }
    } else if (d.GetTimeline().IsPlaying()) {
        return; // the click event fires on the button's release
    }

    CObjectList& selection = d.GetSelection();
    m_pressRect = CRect();
    if (selection.GetCount() == 1) {
        CAnimObject* o = selection.GetHead();
        m_pressRect = o->GetRect();
        // The stage has no handles to grab, so it is given a miss without being tested.
        const int hit = o == d.GetStage() ? -1 : CStageTool::HitTestTracker(view, o, point, isResizable(o));
        if (hit >= CRectTracker::HitTopLeft && hit <= CRectTracker::HitLeft) {
            s.hitCode = hit;
            // A handle of an object that cannot be resized still serves to move it.
            s.dragMode = isResizable(o) ? DragResize : DragMove;
        }
    } else if (selection.GetCount() >= 2) {
        m_pressRect = selection.GetHead()->GetRect();
    }

    if (s.dragMode == DragNone) {
        if (CAnimObject* o = objectAt(d, p)) {
            s.hitCode = CStageTool::HitTestTracker(view, o, point, false);
            s.dragMode = DragMove;
            const bool copy = (flags & KeyControl) && !pathEdit;
            if (d.IsObjectSelected(o)) {
                // Shift on a selected object takes it out of the selection and ends the press
                // here, before the mouse is captured, so no drag follows.
                if (flags & KeyShift) {
                    d.UpdateAllViews(UpdateHint::RedrawOff, nullptr);
                    d.DeselectObject(o);
                    d.UpdateAllViews(UpdateHint::RedrawOn, nullptr);
                    s.dragMode = DragNone;
                    m_pressRect = selection.GetCount() ? selection.GetHead()->GetRect() : CRect();
                    return;
                }
            } else {
                d.UpdateAllViews(UpdateHint::RedrawOff, nullptr);
                // A selected stage does not count as something to add to: Shift with just the
                // stage selected replaces it, while Shift with other objects selected extends the
                // selection.
                const bool onlyStage = selection.GetCount() == 1 && selection.GetHead() == d.GetStage();
                if (!(flags & KeyShift) || onlyStage)
                    d.DeselectAllObjects(nullptr, false);
                d.SelectObject(o);
                d.UpdateAllViews(UpdateHint::RedrawOn, nullptr);
                m_pressRect = selection.GetHead()->GetRect();
            }
            if (copy) {
                // The copies are dragged; they stay only when the drag moves them.
                for (CAnimObject* s0 : selection)
                    if (s0 != d.GetStage())
                        m_originals << s0;
                // The stage must not be among the objects that are duplicated.
                if (selection.Contains(d.GetStage()))
                    d.DeselectObject(d.GetStage(), nullptr, false);
                // Duplicating leaves the copies selected, so they are read from the selection and
                // become what the drag moves.
                d.DuplicateSelection();
                for (CAnimObject* c : d.GetSelection())
                    m_copies << c;
            }
        }
    }

    if (s.dragMode == DragNone) {
        // The band begins with no size at the press, in view coordinates; the status bar gets it
        // converted to stage coordinates.
        s.dragMode = DragRubberBand;
        const CRect band(point.x, point.y, point.x, point.y);
        view.SetFocusRect(&band);
        view.ShowRectInStatusBar(view.ViewToStage(band));
    }

    s.lastPoint = p;
    CStageTool::OnLButtonDown(view, flags, point);

    // The selection is a live reference, so after a Ctrl press its head is a copy. The capture
    // taken just before is given back because the tracker now runs the drag.
    if (s.dragMode == DragResize || (s.dragMode == DragMove && selection.GetCount() == 1)) {
        view.ReleaseCapture();
        TrackOne(view, selection.GetHead(), point);
    } else if (s.dragMode == DragMove && selection.GetCount() >= 2) {
        view.ReleaseCapture();
        TrackMany(view, point);
    }
}

// Lets the view track the object's own tracker in view coordinates and deals with the result in
// the callback. Border adjustment stays off for the length of the drag and the callback turns it
// on again on every way out.
void CStageToolSelect::TrackOne(CViewStage& view, CAnimObject* object, const CPoint& press)
{
    CDocAnimator& d = view.doc();
    const CRect old = object->GetRect();
    const int id = object->GetId();
    const int mode = State().dragMode;
    CStageTracker& tracker = object->GetTracker();
    CRect r = view.StageToView(old);
    r.NormalizeRect();
    tracker.m_rect = r;
    tracker.SetView(&view);
    tracker.SetResizable(isResizable(object));
    const int style = tracker.m_nStyle;
    tracker.m_nStyle = style | HandleStyle(object);
    d.EnableBorderAdjust(false);
    const bool live = liveDragging();
    // The object is looked up by id when the drag ends, because it may have left the document by
    // then. The old rectangle, mode and style are captured by value, as this call's variables may
    // be gone.
    view.BeginTracking(tracker, press, false, false, [this, &view, &tracker, old, id, mode, live, style](bool changed) {
        tracker.m_nStyle = style;
        CDocAnimator& d = view.doc();
        CAnimObject* o = d.GetLayerList().FindObjectById(id);
        if (o && changed) {
            CRect moved = view.ViewToStage(tracker.m_rect);
            moved.NormalizeRect();
            // A move takes its size from the old rectangle, so converting between view and stage
            // cannot alter it: a 100 by 50 object dropped at (30, 40) ends at (130, 90).
            if (tracker.IsWhole()) {
                moved.right = moved.left + old.Width();
                moved.bottom = moved.top + old.Height();
            }
            // Copies need no move task, since their creation is the step to undo; the new place is
            // set here unless live dragging has set it already.
            if (!m_copies.isEmpty()) {
                if (!live)
                    d.SetObjectRect(o, moved, true);
                FinishCopies(view, true);
            } else if (mode == DragResize) {
                d.GetTaskList().Execute(new CPageTaskResizeObj(id, old, moved), !live, true, true);
            } else if (o->CanMoveFreely()) {
                d.GetTaskList().Execute(new CPageTaskMoveObj(id, old, moved), !live, true, true);
            } else {
                // The object is held by a path, so a live drag is taken back and the path is
                // opened for editing instead of moving the object.
                if (live)
                    d.SetObjectRect(o, old, true);
                view.ReleaseCapture();
                d.EditPathEffectAtFrame(o);
            }
        } else if (!m_copies.isEmpty()) {
            FinishCopies(view, false);
        }
        d.EnableBorderAdjust(true);
        // Looked up again, because discarding copies may have deleted the object. The tracker's
        // rectangle goes back from view to stage coordinates.
        if ((o = d.GetLayerList().FindObjectById(id)))
            o->GetTracker().m_rect = o->GetRect();
    });
}

// Drags the whole selection as one bounding rectangle that cannot be resized. The objects are
// remembered by id, and the task gets the old and new bounds to move them by.
void CStageToolSelect::TrackMany(CViewStage& view, const CPoint& press)
{
    CDocAnimator& d = view.doc();
    CRect old;
    d.GetSelection().GetBoundingRect(old);
    QList<int> ids;
    for (CAnimObject* o : d.GetSelection())
        ids << o->GetId();
    // The group tracker is a member, so it still exists when the callback reads its final
    // rectangle.
    m_groupTracker = CStageTracker();
    CRect r = view.StageToView(old);
    r.NormalizeRect();
    m_groupTracker.m_rect = r;
    m_groupTracker.SetResizable(false);
    d.EnableBorderAdjust(false);
    const bool live = liveDragging();
    view.BeginTracking(m_groupTracker, press, false, false, [this, &view, old, ids, live](bool changed) {
        CDocAnimator& d = view.doc();
        // With an active path point the drag belonged to that point, and the group is not moved.
        if (changed && d.GetActivePoint() == 0) {
            CRect moved = view.ViewToStage(m_groupTracker.m_rect);
            moved.NormalizeRect();
            const bool pathEdit = d.IsPathEditMode();
            d.GetTaskList().Execute(new CPageTaskMoveMultipleObj(ids, old, moved, !pathEdit), !live, true, false);
            // The edited path may have moved with the group, so the dialog has to apply it again.
            if (pathEdit)
                if (CDlgPath* dlg = CDlgPath::Of(d))
                    dlg->ApplyPath(true, false);
            if (!m_copies.isEmpty())
                FinishCopies(view, true);
        } else if (!m_copies.isEmpty()) {
            FinishCopies(view, changed);
        }
        d.EnableBorderAdjust(true);
    });
}

// Settles a Ctrl drag: moved copies are recorded as creations, unmoved ones are removed.
void CStageToolSelect::FinishCopies(CViewStage& view, bool moved)
{
    CDocAnimator& d = view.doc();
    // The members are emptied before anything else runs, so the loops work on local lists that
    // ForgetObjects cannot clear beneath them.
    const QList<CAnimObject*> copies = m_copies;
    const QList<CAnimObject*> originals = m_originals;
    m_copies.clear();
    m_originals.clear();
    if (moved) {
        // Each copy is a creation the user can undo.
        for (CAnimObject* c : copies)
            if (d.GetLayerList().Contains(c))
                d.GetTaskList().Execute(new CPageTaskCreateObj(c->GetId()), true, true, true);
        return;
    }
    // A Ctrl-click that did not move copies nothing: the copies go and the
    // originals are selected again.
    d.UpdateAllViews(UpdateHint::RedrawOff, nullptr);
    for (CAnimObject* c : copies)
        if (d.GetLayerList().Contains(c)) {
            d.RemoveObject(c, true);
            c->Delete();
        }
    d.DeselectAllObjects(nullptr, false);
    for (CAnimObject* o : originals)
        if (d.GetLayerList().Contains(o))
            d.SelectObject(o);
    d.UpdateAllViews(UpdateHint::RedrawOn, nullptr);
}

// Completes what the press left to the mouse handlers: a click during playback, the drag of a
// followed object or a rubber band. Tracked moves and resizes finish in their own callbacks.
void CStageToolSelect::OnLButtonUp(CViewStage& view, unsigned flags, const CPoint& point)
{
    CDocAnimator& d = view.doc();
    StageToolState& s = State();
    const CPoint p = view.ViewToStage(point);
    CAnimPath* path = view.GetEditPath();
    const bool pathEdit = d.IsPathEditMode() && path;
    if (!pathEdit && d.GetTimeline().IsPlaying()) {
        // While the animation plays, a click is an event for the object under the mouse, or for
        // the stage when there is none.
        CAnimObject* o = objectAt(d, p);
        (o ? o : d.GetStage())->FireEvent(50);
    }
    if (view.HasCapture()) {
        if (pathEdit && d.IsEllipseDrag()) {
            d.SetEllipseDrag(false);
            path->SetLinkLine(false);
            if (CDlgPath* dlg = CDlgPath::Of(d))
                dlg->OnEllipseDragEnd();
            view.InvalidateAll();
        } else if (s.dragMode == DragRubberBand) {
            view.SetFocusRect(nullptr);
            // Uses the last point the band was drawn to, not the release point, so what is
            // selected matches what was shown.
            CRect band(s.pressPoint.x, s.pressPoint.y, s.lastViewPoint.x, s.lastViewPoint.y);
            band.NormalizeRect();
            CRect r = view.ViewToStage(band);
            r.NormalizeRect();
            d.SelectObjectsInRect(r, (flags & KeyShift) != 0);
        }
    }
    // Comes last because it releases the capture, which the tests above rely on.
    CStageTool::OnLButtonUp(view, flags, point);
}

void CStageToolSelect::OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point)
{
    SelectMouseMove(view, flags, point);
}

// Shared by the drawing and create tools too, so it takes everything it needs from the view, the
// document and the common state. With the left button down in path editing, an active point comes
// before a drag of the followed object.
void CStageToolSelect::SelectMouseMove(CViewStage& view, unsigned flags, const CPoint& point)
{
    CDocAnimator& d = view.doc();
    StageToolState& s = State();
    const CPoint p = view.ViewToStage(point);
    CAnimPath* path = view.GetEditPath();
    if (d.IsPathEditMode() && path && (flags & KeyLButton)) {
        if (d.GetActivePoint()) {
            path->MoveHandle(d.GetActivePoint(), p.x, p.y);
            view.InvalidateAll();
            return;
        }
        if (d.IsEllipseDrag()) {
            if (CAnimObject* followed = d.GetSelection().GetHead()) {
                const CRect r = followed->GetRect();
                const CPoint link = path->GetLinkOffset();
                // The link offset leads from the cursor to the bottom-right corner, as in the path
                // tools: cursor x 200 with offset 50 puts the right edge at 250, and the width
                // gives the left.
                const int right = p.x + link.x;
                const int bottom = p.y + link.y;
                d.SetObjectRect(followed, CRect(right - r.Width(), bottom - r.Height(), right, bottom), false);
                const CRect now = followed->GetRect();
                path->SetLinkLine(true, CPoint((now.left + now.right) / 2, (now.top + now.bottom) / 2));
                view.InvalidateAll();
            }
            return;
        }
    }
    if (view.HasCapture() && s.dragMode == DragRubberBand) {
        // The press stays one corner and the mouse is the other, so the band may be turned inside
        // out here; it is normalised on release.
        const CRect band(s.pressPoint.x, s.pressPoint.y, point.x, point.y);
        view.SetFocusRect(&band);
        view.ShowRectInStatusBar(view.ViewToStage(band));
        s.lastViewPoint = point;
        return;
    }
    if (!view.HasCapture()) {
        CMainFrame* frame = view.mainFrame();
        const CObjectList& selection = d.GetSelection();
        // The mouse position is shown just while no object is selected; otherwise the status bar
        // is left to the selection's rectangle.
        const bool nothing = selection.GetCount() == 0
            || (selection.GetCount() == 1 && selection.GetHead() == d.GetStage());
        if (frame && frame->isActiveWindow() && nothing) {
            const CPoint snapped = view.SnapPoint(p);
            frame->ShowPointInStatusBar(snapped.x, snapped.y, true);
        }
        if (s.currentTool != IdSelect)
            return;
    }
    s.lastViewPoint = point;
}

void CStageToolSelect::OnLButtonDblClk(CViewStage& view, unsigned, const CPoint& point)
{
    CDocAnimator& d = view.doc();
    const CPoint p = view.ViewToStage(point);
    if (d.IsPathEditMode()) {
        CAnimPath* path = view.GetEditPath();
        // In path editing a double-click deletes the active point if the path is on top there, and
        // it does not open the properties.
        if (path && d.HitTestObject(p) == path && d.GetActivePoint()) {
            if (path->DeleteHandle(d.GetActivePoint())) {
                d.SetActivePoint(0);
                if (CDlgPath* dlg = CDlgPath::Of(d))
                    dlg->ApplyPath(true, false);
                view.InvalidateAll();
            }
        }
        return;
    }
    OnEditSelection(view);
}

void CStageToolSelect::OnEditSelection(CViewStage& view)
{
    CDocAnimator& d = view.doc();
    // Needs exactly one selected object, which may be the stage; with several, the double-click
    // does nothing.
    if (d.GetSelection().GetCount() == 1)
        d.GetSelection().GetHead()->EditProperties(0, true);
}

// --- create tool ---

void CStageToolCreate::OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point)
{
    CStageToolSelect::SelectMouseMove(view, flags, point);
}

// Draws a band with the tracker and makes an object of it when the drag ends. The base class
// records the press, then the capture is released so that the tracker can run the drag.
void CStageToolCreate::OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point)
{
    CStageTool::OnLButtonDown(view, flags, point);
    // The start is snapped in stage coordinates, where the grid lies, and converted back for the
    // tracker.
    const CPoint start = view.StageToView(view.SnapPoint(view.ViewToStage(point)));
    view.ReleaseCapture();
    m_band = CStageTracker();
    view.BeginTracking(m_band, start, true, true, [this, &view](bool changed) {
        if (!changed)
            return; // a click without a drag creates nothing
        CDocAnimator& d = view.doc();
        CRect r = m_band.m_rect;
        r.NormalizeRect();
        r = view.ViewToStage(r);
        r.NormalizeRect();
        if (view.IsSnapActive())
            SnapTrackerRectToGrid(r, CRectTracker::HitMiddle, view.GetGridSpacing());
        // Tested after snapping, since a small band can shrink to nothing on the grid.
        if (r.IsRectEmpty())
            return;
        CMainFrame* frame = view.mainFrame();
        // The order must match the frame's tool index: 0 makes a text, 1 an image strip, 2 a
        // graphic and 3 an audio object. Without a frame the index is -1 and nothing is created.
        static const int kClasses[] = {CAnimObject::ClassText, CAnimObject::ClassImageStrip,
                                       CAnimObject::ClassGraphic, CAnimObject::ClassAudio};
        const int index = frame ? frame->GetCurrentToolIndex() : -1;
        if (index < 0 || index > 3)
            return;
        CAnimObject* o = d.NewObject(kClasses[index], r);
        if (!o)
            return;
        // The object joins the document before its properties are edited, so it is already visible
        // and selected behind the dialog.
        d.AddObject(o);
        o->PlaceAt(r);
        d.UpdateAllViews(UpdateHint::ObjectCreated, o);
        d.UpdateAllViews(UpdateHint::RedrawOff, nullptr);
        d.DeselectAllObjects(nullptr, false);
        d.SelectObject(o);
        d.UpdateAllViews(UpdateHint::RedrawOn, nullptr);
        // The undo step is recorded after the dialog is accepted; a cancelled dialog removes and
        // deletes the object and leaves nothing to undo.
        if (o->EditProperties(0, false)) {
            d.GetTaskList().Execute(new CPageTaskCreateObj(o->GetId()), true, true, true);
            d.UpdateAllViews(UpdateHint::Properties, o);
        } else {
            d.RemoveObject(o, true);
            o->Delete();
        }
        // A one-shot tool gives way to the select tool whether the dialog was accepted or not, but
        // a drag that made no object leaves it active for another try.
        if (frame && frame->oneShotTool())
            selectTool(view);
    });
}
