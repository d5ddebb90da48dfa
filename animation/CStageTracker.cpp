/*
 * Extends the plain rectangle drag so that it acts on the objects of a stage view. For each mouse
 * position AdjustRect first holds or snaps the rectangle in view pixels; OnChangedRect then
 * converts it to stage pixels, moves the selection if the drag is live, and updates the status
 * bar. The last rectangle applied live is remembered so that EndTrack can keep it after a cancel.
 * The view is held by plain pointer and must outlive the drag.
 */
#include "animation/CStageTracker.h"

#include "animation/AnimObjectOptions.h"
#include "animation/CAnimObject.h"
#include "animation/CAnimPath.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

CRect CStageTrackerView::ViewToStage(const CRect& rect) const
{
    const CPoint a = ViewToStage(CPoint(rect.left, rect.top));
    const CPoint b = ViewToStage(CPoint(rect.right, rect.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

CRect CStageTrackerView::StageToView(const CRect& rect) const
{
    const CPoint a = StageToView(CPoint(rect.left, rect.top));
    const CPoint b = StageToView(CPoint(rect.right, rect.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

int SnapToGrid(int c, int spacing)
{
    if (spacing < 1)
        return c;
    // Computed in 64 bits, because adding half a spacing to a coordinate near the int limits would
    // overflow; the result is clamped back at the end.
    const qint64 s = spacing;
    const qint64 h = s / 2;
    const qint64 v = c;
    // Adds half a spacing away from zero, then cuts back to a multiple. With spacing 10, 14 gives
    // 24 - 4... that is 19 - 9 = 10, 15 gives 20 - 0 = 20, and -15 gives -20. Negative values have
    // their own branch because % keeps the sign of its left operand.
    const qint64 snapped = v >= 0 ? (v + h) - ((v + h) % s) : (v - h) + ((h - v) % s);
    return int(std::clamp<qint64>(snapped, INT_MIN, INT_MAX));
}

void SnapTrackerRectToGrid(CRect& rect, int handle, const CPoint& spacing)
{
    const auto x = [&spacing](int& c) { c = SnapToGrid(c, spacing.x); };
    const auto y = [&spacing](int& c) { c = SnapToGrid(c, spacing.y); };
    switch (handle) {
    case CRectTracker::HitTopLeft: x(rect.left); y(rect.top); break;
    case CRectTracker::HitTopRight: y(rect.top); x(rect.right); break;
    case CRectTracker::HitBottomRight: x(rect.right); y(rect.bottom); break;
    case CRectTracker::HitBottomLeft: y(rect.bottom); x(rect.left); break;
    case CRectTracker::HitTop: y(rect.top); break;
    case CRectTracker::HitRight: x(rect.right); break;
    case CRectTracker::HitBottom: y(rect.bottom); break;
    case CRectTracker::HitLeft: x(rect.left); break;
    // With spacing 10, a rectangle from 13 to 53 snaps its left edge to 10, and the right edge
    // follows by -3 to 50.
    case CRectTracker::HitMiddle: {
        const int left = rect.left;
        const int top = rect.top;
        x(rect.left);
        y(rect.top);
        rect.right += rect.left - left;
        rect.bottom += rect.top - top;
        break;
    }
    default:
        break;
    }
}

CStageTracker::CStageTracker()
{
    m_nStyle = SolidLine;
    m_nHandleSize = 5;
}

bool CStageTracker::IsLiveDragging() const
{
    return AnimObjectOptions::current().dragObjectOnMove;
}

bool CStageTracker::IsLiveUpdate() const
{
    if (!m_view)
        return false;
    return (IsLiveDragging() && m_view->IsSelectToolCurrent())
           || (m_view->IsPathEditMode() && m_view->GetActivePathPoint() != 0);
}

void CStageTracker::OnBeginTrack()
{
    m_startRect = m_rect;
    m_startCursor = GetPressPoint();
    m_moved = false;
    // Equal to the start until a live step runs, which is how EndTrack tells whether anything
    // moved.
    m_lastLiveRect = m_startRect;
}

bool CStageTracker::BeginTrack(CStageTrackerView* view, const CPoint& point, bool allowInvert)
{
    m_view = view;
    // Read once at the start, so EndTrack judges the drag by the setting it began with.
    m_liveTrack = IsLiveDragging();
    return CRectTracker::BeginTrack(point, allowInvert);
}

void CStageTracker::BeginRubberBand(CStageTrackerView* view, const CPoint& point, bool allowInvert)
{
    m_view = view;
    // A rubber band only marks out an area: no object follows it.
    m_liveTrack = false;
    m_rubberBand = true;
    CRectTracker::BeginRubberBand(point, allowInvert);
    // Switches the dead zone off, so a band follows from the first pixel. It must come after the
    // base call, which clears the flag through OnBeginTrack.
    m_moved = true;
}

bool CStageTracker::EndTrack(bool cancelled)
{
    const bool rubberBand = m_rubberBand;
    // Cleared on every ending, or the next ordinary drag would be taken for a rubber band.
    m_rubberBand = false;
    const bool changed = CRectTracker::EndTrack(cancelled);
    if (rubberBand)
        return changed;
    if (changed || !m_liveTrack)
        return changed;
    // The base class has put the starting rectangle back, but objects may already have moved live.
    // Taking their last rectangle keeps the tracker in line with them.
    if (m_lastLiveRect != m_startRect) {
        m_rect = m_lastLiveRect;
        return true;
    }
    return false;
}

bool CStageTracker::Track(CStageTrackerView* view, const CPoint& point, bool allowInvert, const EventSource& next)
{
    m_view = view;
    m_liveTrack = IsLiveDragging();
    return CRectTracker::Track(point, allowInvert, next);
}

bool CStageTracker::TrackRubberBand(CStageTrackerView* view, const CPoint& point, bool allowInvert,
                                    const EventSource& next)
{
    m_view = view;
    BeginRubberBand(view, point, allowInvert);
    TrackEvent last{TrackEvent::Cancel, CPoint()};
    // The loop is repeated here because the base version would call its own non-virtual
    // BeginRubberBand, which sets neither the rubber band flag nor the moved flag.
    while (IsTracking()) {
        last = next ? next() : TrackEvent{TrackEvent::Cancel, CPoint()};
        if (last.kind == TrackEvent::Cancel)
            break;
        TrackTo(last.point);
        if (last.kind == TrackEvent::Release)
            break;
    }
    return EndTrack(last.kind == TrackEvent::Cancel);
}

unsigned CStageTracker::GetHandleMask() const
{
    // With an empty mask no handles are drawn, and HitTest can answer only the middle or nothing,
    // so the rectangle can be moved but not resized.
    return (m_resizable || m_handlesForced) ? CRectTracker::GetHandleMask() : 0;
}

bool CStageTracker::DrawTrackerRect() const
{
    if (!CRectTracker::DrawTrackerRect())
        return false;
    if (m_view && ((IsLiveDragging() && m_view->IsSelectToolCurrent())
                   || (m_view->IsPathEditMode() && m_view->GetActivePathPoint() != 0)))
        return false;
    return true;
}

void CStageTracker::AdjustRect(int handle, CRect& rect)
{
    m_whole = handle == HitMiddle;
    CRectTracker::AdjustRect(handle, rect);
    if (!m_moved) {
        const CPoint& cursor = GetCursorPoint();
        // Measured in view pixels on both axes: from a press at (100, 100), a cursor at (102, 98)
        // still holds the rectangle, while (103, 100) releases it with the full offset of 3. Once
        // released it stays so, even if the cursor comes back.
        if (std::abs(cursor.x - m_startCursor.x) <= 2 && std::abs(cursor.y - m_startCursor.y) <= 2) {
            rect = m_startRect;
            return;
        }
        m_moved = true;
    }
    if (m_view && m_view->IsSnapActive()) {
        // The grid is laid out in stage pixels, so the rectangle is converted, snapped and
        // converted back.
        CRect stage = m_view->ViewToStage(rect);
        SnapTrackerRectToGrid(stage, handle, m_view->GetGridSpacing());
        rect = m_view->StageToView(stage);
        // Rounding in the two conversions can treat the corners differently, so a move takes its
        // size from the starting rectangle.
        if (m_whole) {
            rect.right = rect.left + m_startRect.Width();
            rect.bottom = rect.top + m_startRect.Height();
        }
    }
}

void CStageTracker::OnChangedRect(const CRect& previous)
{
    if (!m_view)
        return;
    CRect now = m_view->ViewToStage(m_rect);
    const CPoint cursor = m_view->ViewToStage(GetCursorPoint());
    // A rubber band is left out, since its rectangle would otherwise be applied to the selected
    // objects.
    if (IsLiveUpdate() && !m_rubberBand) {
        m_lastLiveRect = m_rect;
        const QList<CAnimObject*> selection = m_view->GetSelection();
        const bool pointDrag = m_view->IsPathEditMode() && m_view->GetActivePathPoint() != 0;
        if (selection.size() == 1) {
            CAnimObject* object = selection.first();
            // A move keeps the object's own size, so rounding between view and stage pixels cannot
            // resize it.
            if (m_whole) {
                now.right = now.left + object->GetRect().Width();
                now.bottom = now.top + object->GetRect().Height();
            }
            m_view->SetObjectRect(object, now, true);
        } else if (selection.size() > 1) {
            // Several objects have different rectangles, so they share only the distance since the
            // previous step: a left edge going from 20 to 23 moves each by 3.
            const CRect before = m_view->ViewToStage(previous);
            const int dx = now.left - before.left;
            const int dy = now.top - before.top;
            // In a magnified view a step can be smaller than one stage pixel, and then nothing
            // needs to move.
            if (dx != 0 || dy != 0) {
                for (CAnimObject* object : selection) {
                    if (pointDrag) {
                        // Only the dragged point moves; the other objects stay.
                        if (CAnimPath* path = m_view->GetEditPath(); path && object == path)
                            path->MoveHandle(m_view->GetActivePathPoint(), cursor.x, cursor.y);
                        continue;
                    }
                    CRect r = object->GetRect();
                    r.OffsetRect(dx, dy);
                    m_view->SetObjectRect(object, r, !m_view->IsPathEditMode());
                }
            }
        }
    }
    if (m_whole)
        m_view->ShowPointInStatusBar(now.TopLeft());
    else
        m_view->ShowRectInStatusBar(now);
}
