/*
 * Computes the rectangle of a mouse drag, and draws its outline and handles. BeginTrack or
 * BeginRubberBand remembers the press point and the starting rectangle; TrackTo then applies the
 * cursor's offset, lets AdjustRect alter the result and reports a change through OnChangedRect;
 * EndTrack keeps or restores the rectangle. Track and TrackRubberBand run these same steps over an
 * event source. Hit testing and drawing share the handle mask and the handle boxes, so the handles
 * that show are the ones that can be grabbed.
 */
#include "animation/CRectTracker.h"

#include "platform/gdi/RasterOps.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Which edges a handle drags.
struct Edges
{
    bool left, top, right, bottom;
};

Edges edgesOf(int handle)
{
    switch (handle) {
    case CRectTracker::HitTopLeft:
        return {true, true, false, false};
    case CRectTracker::HitTopRight:
        return {false, true, true, false};
    case CRectTracker::HitBottomRight:
        return {false, false, true, true};
    case CRectTracker::HitBottomLeft:
        return {true, false, false, true};
    case CRectTracker::HitTop:
        return {false, true, false, false};
    case CRectTracker::HitRight:
        return {false, false, true, false};
    case CRectTracker::HitBottom:
        return {false, false, false, true};
    case CRectTracker::HitLeft:
        return {true, false, false, false};
    case CRectTracker::HitMiddle:
        // All four edges shift by the same offset, so the size stays.
        return {true, true, true, true};
    default:
        return {false, false, false, false};
    }
}

CRect normalized(CRect r)
{
    r.NormalizeRect();
    return r;
}

}

unsigned CRectTracker::GetHandleMask() const
{
    unsigned mask = 0x0F;
    // With the default handle size of 5 the limit is 19: a width of 20 shows the top and bottom
    // handles, a width of 19 does not. The sizes are taken as absolute values because a drag may
    // have turned the rectangle inside out.
    const int room = m_nHandleSize * 3 + 4;
    if (std::abs(m_rect.Width()) > room)
        mask |= 0x50; // top and bottom
    if (std::abs(m_rect.Height()) > room)
        mask |= 0xA0; // right and left
    return mask;
}

CRect CRectTracker::GetHandleRect(int handle) const
{
    const CRect r = normalized(m_rect);
    const int s = m_nHandleSize;
    const bool outside = (m_nStyle & ResizeOutside) != 0;
    // Centres the handle in whole pixels: for a width of 40 and a size of 5 it starts at left + 20
    // - 2, so its middle pixel is at left + 20.
    const int cx = r.left + r.Width() / 2 - s / 2;
    const int cy = r.top + r.Height() / 2 - s / 2;
    // Outside handles sit beyond the edges, inside ones within them.
    const int leftX = outside ? r.left - s : r.left;
    const int rightX = outside ? r.right : r.right - s;
    const int topY = outside ? r.top - s : r.top;
    const int bottomY = outside ? r.bottom : r.bottom - s;
    int x = 0;
    int y = 0;
    switch (handle) {
    case HitTopLeft: x = leftX; y = topY; break;
    case HitTopRight: x = rightX; y = topY; break;
    case HitBottomRight: x = rightX; y = bottomY; break;
    case HitBottomLeft: x = leftX; y = bottomY; break;
    case HitTop: x = cx; y = topY; break;
    case HitRight: x = rightX; y = cy; break;
    case HitBottom: x = cx; y = bottomY; break;
    case HitLeft: x = leftX; y = cy; break;
    default: return CRect();
    }
    return CRect(x, y, x + s, y + s);
}

int CRectTracker::HitTest(const CPoint& point) const
{
    if (m_nStyle & (ResizeInside | ResizeOutside)) {
        const unsigned mask = GetHandleMask();
        // Handles are tried before the inside, because with ResizeInside they lie over it and
        // would otherwise never be hit. Corners have the lower numbers, so they win where they
        // overlap a side handle.
        for (int h = HitTopLeft; h <= HitLeft; ++h)
            if ((mask & (1u << h)) && GetHandleRect(h).PtInRect(point))
                return h;
    }
    return normalized(m_rect).PtInRect(point) ? HitMiddle : HitNothing;
}

void CRectTracker::StartDrag(int handle, const CPoint& point, bool allowInvert)
{
    m_tracking = true;
    m_allowInvert = allowInvert;
    m_trackHandle = handle;
    m_press = m_cursor = point;
    m_pressRect = m_rect;
    // Comes last so that an override can already read the press point and the rectangle.
    OnBeginTrack();
}

bool CRectTracker::BeginTrack(const CPoint& point, bool allowInvert)
{
    const int hit = HitTest(point);
    if (hit == HitNothing)
        return false;
    StartDrag(hit, point, allowInvert);
    return true;
}

void CRectTracker::BeginRubberBand(const CPoint& point, bool allowInvert)
{
    // The band starts with no size, and this empty rectangle is also what a cancel brings back.
    m_rect = CRect(point.x, point.y, point.x, point.y);
    StartDrag(HitBottomRight, point, allowInvert);
}

void CRectTracker::TrackTo(const CPoint& point)
{
    if (!m_tracking)
        return;
    m_cursor = point;
    const int dx = point.x - m_press.x;
    const int dy = point.y - m_press.y;
    const Edges e = edgesOf(m_trackHandle);
    // Each position starts again from the rectangle at the press, not from the last result, so
    // clamping or snapping done in one step does not add up in the next.
    CRect r = m_pressRect;
    if (e.left) r.left += dx;
    if (e.top) r.top += dy;
    if (e.right) r.right += dx;
    if (e.bottom) r.bottom += dy;
    // Only the dragged edge gives way. With the default minimum of 10, the left edge of a
    // rectangle from 10 to 50 stops at 40 however far right the cursor goes.
    if (!m_allowInvert && m_trackHandle != HitMiddle) {
        // A resize stops at the minimum size instead of turning inside out.
        if (e.left) r.left = std::min(r.left, r.right - m_sizeMin.x);
        if (e.right) r.right = std::max(r.right, r.left + m_sizeMin.x);
        if (e.top) r.top = std::min(r.top, r.bottom - m_sizeMin.y);
        if (e.bottom) r.bottom = std::max(r.bottom, r.top + m_sizeMin.y);
    }
    // Runs after the minimum size is applied, so an override has the last word on the rectangle.
    AdjustRect(m_trackHandle, r);
    if (r != m_rect) {
        // OnChangedRect finds the new rectangle in m_rect and receives the old one as its
        // argument.
        const CRect previous = m_rect;
        m_rect = r;
        OnChangedRect(previous);
    }
}

bool CRectTracker::EndTrack(bool cancelled)
{
    if (!m_tracking)
        return false;
    m_tracking = false;
    if (cancelled) {
        m_rect = m_pressRect;
        return false;
    }
    // A drag that ended with left 50 and right 20 becomes 20 to 50 before it is compared with the
    // start.
    if (m_allowInvert)
        m_rect.NormalizeRect();
    return m_rect != m_pressRect;
}

// Feeds events to TrackTo until a release or a cancel. It leaves the tracking flag set, so the
// caller must finish with EndTrack. A null source counts as a cancel, which keeps the loop from
// running forever.
void CRectTracker::Run(const EventSource& next)
{
    while (m_tracking) {
        const TrackEvent event = next ? next() : TrackEvent{TrackEvent::Cancel, CPoint()};
        switch (event.kind) {
        case TrackEvent::Move:
            TrackTo(event.point);
            break;
        case TrackEvent::Release:
            TrackTo(event.point);
            return;
        case TrackEvent::Cancel:
            return;
        }
    }
}

bool CRectTracker::Track(const CPoint& point, bool allowInvert, const EventSource& next)
{
    if (!BeginTrack(point, allowInvert))
        return false;
    TrackEvent last{TrackEvent::Cancel, CPoint()};
    // Run does not report why it stopped, so the wrapper keeps the last event for EndTrack, which
    // must know a cancel from a release.
    Run([&next, &last]() { return last = next ? next() : TrackEvent{TrackEvent::Cancel, CPoint()}; });
    return EndTrack(last.kind == TrackEvent::Cancel);
}

bool CRectTracker::TrackRubberBand(const CPoint& point, bool allowInvert, const EventSource& next)
{
    BeginRubberBand(point, allowInvert);
    TrackEvent last{TrackEvent::Cancel, CPoint()};
    Run([&next, &last]() { return last = next ? next() : TrackEvent{TrackEvent::Cancel, CPoint()}; });
    return EndTrack(last.kind == TrackEvent::Cancel);
}

CRect CRectTracker::GetTrackingOutline() const
{
    return normalized(m_rect);
}

void CRectTracker::AdjustRect(int, CRect&) {}

void CRectTracker::OnChangedRect(const CRect&) {}

bool CRectTracker::DrawOutlineDirect(QPainter& painter, const CRect& r, bool devicePixels) const
{
    // Only the plain outline of a rectangle at least two pixels each way is
    // written by hand; dotted lines and handles go through the painter.
    if ((m_nStyle & (DottedLine | ResizeInside | ResizeOutside)) || !(m_nStyle & SolidLine) || r.Width() < 2
        || r.Height() < 2)
        return false;
    QPoint offset;
    QImage* target = RasterOps::DirectTarget(painter, offset);
    if (!target)
        return false;
    // The painter's own shift is taken back out of the offset: with a shift of 7, x drops by 7. A
    // scale, a rotation or a fractional shift cannot be undone by whole pixels, so those cases go
    // back to the caller.
    if (devicePixels) {
        // Without the world transformation, as after resetTransform().
        const QTransform world = painter.transform();
        if (world.type() > QTransform::TxTranslate || world.dx() != std::floor(world.dx())
            || world.dy() != std::floor(world.dy()))
            return false;
        offset -= QPoint(int(world.dx()), int(world.dy()));
    }
    // Widened before adding, so that a far-off coordinate plus the offset cannot overflow an int.
    RasterOps::WriteOutline(*target, qint64(r.left) + offset.x(), qint64(r.top) + offset.y(), r.Width(), r.Height(),
                            0xFF000000);
    return true;
}

bool CRectTracker::DrawDirectInDevicePixels(QPainter& painter) const
{
    return DrawOutlineDirect(painter, normalized(m_rect), true);
}

void CRectTracker::Draw(QPainter& painter) const
{
    const CRect r = normalized(m_rect);
    if (DrawOutlineDirect(painter, r, false))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if ((m_nStyle & (SolidLine | DottedLine)) && r.Width() > 0 && r.Height() > 0) {
        // A pen of width 0 is cosmetic: it stays one pixel wide under any scale.
        QPen pen(Qt::black, 0, (m_nStyle & DottedLine) ? Qt::DotLine : Qt::SolidLine);
        if (!RasterOps::DrawRectUncut(painter, QRect(r.left, r.top, r.Width(), r.Height()), pen)) {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen makes drawRect cover one pixel more than the size it is given, so a
            // width of 10 is passed as 9 to fill exactly 10.
            painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
        }
    }
    if (m_nStyle & (ResizeInside | ResizeOutside)) {
        const unsigned mask = GetHandleMask();
        for (int h = HitTopLeft; h <= HitLeft; ++h)
            if (mask & (1u << h))
                painter.fillRect(GetHandleRect(h).toQRect(), Qt::black);
    }
    painter.restore();
}
