/*
 * Follows the mouse while a rectangle is moved, sized or drawn, working in client pixels and
 * converting to page units for snapping, display and live updates. Track or TrackRubberBand opens
 * a drag, MouseMove derives the new rectangle and passes it through AdjustRect and OnChangedRect,
 * and Finish or Cancel closes it and tells the caller whether there is a result to keep. Outside a
 * drag the same rectangle serves for hit tests and for drawing the selection frame with its
 * handles.
 */
#include "editor/CPageTracker.h"

#include "editor/CPageTool.h"
#include "editor/CViewPage.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"

#include <QPainter>

#include <cstdlib>

namespace {
// Edges as left/top and left + width/top + height, in order.
QRect normalised(const QRect& r)
{
    // A rectangle at x 10 with width -4 becomes x 6 with width 4.
    const int l = r.x(), rt = r.x() + r.width(), t = r.y(), b = r.y() + r.height();
    return QRect(qMin(l, rt), qMin(t, b), qAbs(rt - l), qAbs(b - t));
}
}

QRect CPageTracker::handleRect(int hit) const
{
    // Handles sit outside the rectangle, centred on its corners and edge middles.
    const QRect r = normalised(m_rect);
    const int s = kHandleSize;
    const int cx = (r.left() + r.right()) / 2 - s / 2;
    const int cy = (r.top() + r.bottom()) / 2 - s / 2;
    // QRect::right() is the last pixel inside, so one is added: for x 100 and width 50 the right
    // handle starts at 150, and the left one ends at 99.
    const int l = r.left() - s, t = r.top() - s, rt = r.right() + 1, b = r.bottom() + 1;
    switch (hit) {
    case HitTopLeft: return QRect(l, t, s, s);
    case HitTopRight: return QRect(rt, t, s, s);
    case HitBottomRight: return QRect(rt, b, s, s);
    case HitBottomLeft: return QRect(l, b, s, s);
    case HitTop: return QRect(cx, t, s, s);
    case HitRight: return QRect(rt, cy, s, s);
    case HitBottom: return QRect(cx, b, s, s);
    case HitLeft: return QRect(l, cy, s, s);
    default: return QRect();
    }
}

int CPageTracker::GetHandleMask() const { return (m_bResizable || m_bShowHandles) ? 0xFF : 0; }

// Handles are tested before the body, and only those whose bit is set in the mask. With an empty
// mask the answer is the middle or nothing.
int CPageTracker::HitTest(const QPoint& point) const
{
    const int mask = GetHandleMask();
    for (int hit = HitTopLeft; hit <= HitLeft; ++hit)
        if ((mask & (1 << hit)) && handleRect(hit).contains(point))
            return hit;
    return normalised(m_rect).contains(point) ? int(HitMiddle) : int(HitNothing);
}

void CPageTracker::Track(const QPoint& point, bool live)
{
    m_nHit = HitTest(point);
    // A press outside the rectangle still drags it as a whole, so the caller may start a move from
    // wherever it likes.
    if (m_nHit == HitNothing)
        m_nHit = HitMiddle;
    m_rectStart = m_rect;
    m_ptCursorStart = point;
    m_bStarted = false;
    m_bMoving = m_nHit == HitMiddle;
    m_bLive = live;
    // Equal to the start until a live step happens, which is how Cancel knows whether objects were
    // moved.
    m_rectLive = m_rectStart;
    m_bRubberBand = false;
    m_bTracking = true;
}

void CPageTracker::TrackRubberBand(const QPoint& point)
{
    m_rect = QRect(point, QSize(0, 0));
    m_rectStart = m_rect;
    m_ptCursorStart = point;
    // A rubber band counts as started at once, so the small-movement threshold of AdjustRect does
    // not apply. The bottom right corner follows the mouse from a rectangle of zero size.
    m_bStarted = true;
    m_bMoving = false;
    m_bLive = false;
    m_bRubberBand = true;
    m_nHit = HitBottomRight;
    m_bTracking = true;
}

void CPageTracker::MouseMove(const QPoint& point)
{
    if (!m_bTracking)
        return;
    m_ptCurrent = point;
    // Measured from the press point and applied to the start rectangle, not to the last one, so
    // snapping and rounding do not add up over many events.
    const QPoint d = point - m_ptCursorStart;
    QRect r = m_rectStart;
    // Edges are kept as (left, top, right + 1, bottom + 1) so that a
    // rubber band may pass through zero size and invert.
    int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    switch (m_nHit) {
    case HitMiddle: left += d.x(); right += d.x(); top += d.y(); bottom += d.y(); break;
    case HitTopLeft: left += d.x(); top += d.y(); break;
    case HitTopRight: right += d.x(); top += d.y(); break;
    case HitBottomRight: right += d.x(); bottom += d.y(); break;
    case HitBottomLeft: left += d.x(); bottom += d.y(); break;
    case HitTop: top += d.y(); break;
    case HitRight: right += d.x(); break;
    case HitBottom: bottom += d.y(); break;
    case HitLeft: left += d.x(); break;
    default: break;
    }
    r = QRect(left, top, right - left, bottom - top);
    AdjustRect(m_nHit, r);
    // Snapping often gives the same rectangle for several mouse positions; those cause no update.
    if (r == m_rect)
        return;
    const QRect previous = m_rect;
    m_rect = r;
    OnChangedRect(previous);
}

void CPageTracker::AdjustRect(int hit, QRect& rect)
{
    m_bMoving = hit == HitMiddle;
    if (!m_bStarted) {
        // Not a drag yet: the cursor's own position against where it was pressed.
        const QPoint c = m_ptCurrent;
        // Up to 2 pixels on both axes keeps the start rectangle, while an offset of (3, 0) starts
        // the drag. Once started, the drag stays so even if the mouse comes back.
        if (std::abs(c.x() - m_ptCursorStart.x()) <= 2 && std::abs(c.y() - m_ptCursorStart.y()) <= 2) {
            rect = m_rectStart;
            return;
        }
        m_bStarted = true;
    }
    if (m_pView && m_pView->IsSnapActive()) {
        PageRect p = m_pView->ClientRectToLogical(rect);
        m_pView->SnapRect(p, hit);
        rect = m_pView->LogicalRectToClient(p);
        // Snapping and unit conversion can alter the size, so a move takes its size from the
        // start.
        if (m_bMoving)
            rect.setSize(m_rectStart.size());
    }
}

void CPageTracker::OnChangedRect(const QRect& previous)
{
    if (!m_pView)
        return;
    PageRect r = m_pView->ClientRectToLogical(normalised(m_rect));
    CDocPage* doc = m_pView->GetDocPage();
    if (m_bLive && CPageTool::s_nCurrentKind == CPageTool::KindSelect && doc) {
        m_rectLive = m_rect;
        if (doc->selection().size() == 1) {
            CDrawObj* obj = doc->selection().first();
            if (m_bMoving) {
                // The object's own size in page units is kept, because the converted client
                // rectangle may be off by rounding.
                const PageRect o = NormalizedRect(obj->m_rect);
                r.right = r.left + o.width();
                r.bottom = r.top + o.height();
            }
            doc->SetObjectRect(obj, r);
        } else {
            // Each step shifts the objects by the difference between two converted boxes. If the
            // left edge goes from 40 to 43 they move by 3, and the next step measures from 43, so
            // rounding errors do not build up.
            const PageRect before = m_pView->ClientRectToLogical(normalised(previous));
            const int dx = r.left - before.left, dy = r.top - before.top;
            if (dx || dy)
                for (CDrawObj* obj : CDrawObjList(doc->selection())) {
                    PageRect o = obj->m_rect;
                    o.left += dx; o.right += dx; o.top += dy; o.bottom += dy;
                    doc->SetObjectRect(obj, o);
                }
        }
    }
    if (m_bMoving)
        m_pView->ShowPosition(r.left, r.top, false);
    else
        m_pView->ShowObjectRect(&r);
    m_pView->viewport()->update();
}

bool CPageTracker::Finish()
{
    if (!m_bTracking)
        return false;
    m_bTracking = false;
    if (m_pView)
        m_pView->viewport()->update();
    // A rubber band has a result even without movement; its caller checks the size. Other drags
    // count only if they passed the threshold and ended somewhere new.
    if (m_bRubberBand)
        return true;
    return m_bStarted && m_rect != m_rectStart;
}

bool CPageTracker::Cancel()
{
    if (!m_bTracking)
        return false;
    m_bTracking = false;
    if (m_bLive && m_rectLive != m_rectStart) {
        // The objects moved already: what the user sees is what is kept.
        m_rect = m_rectLive;
        return true;
    }
    m_rect = m_rectStart;
    if (m_pView)
        m_pView->viewport()->update();
    return false;
}

void CPageTracker::DrawTrackerRect(QPainter* painter) const
{
    // In a live drag the objects themselves show the movement, so no frame is drawn over them.
    if (m_bLive && CPageTool::s_nCurrentKind == CPageTool::KindSelect)
        return;
    painter->save();
    QPen pen(Qt::black, 1, Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(normalised(m_rect));
    painter->restore();
}

void CPageTracker::Draw(QPainter* painter) const
{
    if (m_bTracking) {
        // Until the threshold is passed neither frame nor handles appear.
        if (m_bStarted)
            DrawTrackerRect(painter);
        return;
    }
    painter->save();
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen paints one column more than the width. For x 100 and width 50 the line runs
    // at 99 and 150, just outside the object.
    painter->drawRect(normalised(m_rect).adjusted(-1, -1, 0, 0));
    const int mask = GetHandleMask();
    for (int hit = HitTopLeft; hit <= HitLeft; ++hit)
        if (mask & (1 << hit))
            painter->fillRect(handleRect(hit), Qt::black);
    painter->restore();
}
