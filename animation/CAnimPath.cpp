/*
 * Holds the editable shape of a path, either as a list of points or, for an ellipse, as the
 * object's rectangle alone, and most geometry code branches on that. For point paths the rectangle
 * is derived: edits change the points, then RecalcRect rebuilds the bounds and copies them to the
 * tracker. Hit tests return 1-based numbers that feed the edits: HitTest for MoveHandle and
 * DeleteHandle, HitTestLine for AddPoint. LoadFromEffect and FillEffect carry the shape in from
 * and out to an effect.
 */
#include "animation/CAnimPath.h"

#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CEffectPath.h"
#include "animation/CStageTracker.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>

namespace {

// One handler serves all paths. As a local static it is built on first use, so it can be set
// before other statics are ready.
std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

CRect normalized(CRect r)
{
    r.NormalizeRect();
    return r;
}

}

CAnimPath::CAnimPath(int id, int classId, const CRect& rect) : CAnimObject(id, rect)
{
    SetClassId(classId);
    // Any id other than the ellipse and polyline ones gives a freehand path.
    m_kind = classId == ClassEllipsePath ? KindEllipse : classId == ClassPolylinePath ? KindPolyline : KindFreehand;
    m_supportsEvents = false;
    m_supportsEffects = false;
    // This also empties the rectangle, so the one passed in does not outlast the constructor.
    SetDefaults();
}

// The kind is left alone on purpose: LoadFromEffect resets through here and then still needs to
// know which sort of shape to read.
void CAnimPath::SetDefaults()
{
    m_points.clear();
    m_rect = m_baseRect = CRect();
    m_linkOffset = CPoint();
    m_changed = false;
    m_linkLine = false;
    m_minimumStep = kMinimumStep;
    m_events.RemoveAll();
}

void CAnimPath::SetBeepHandler(std::function<void()> beep)
{
    beepHandler() = std::move(beep);
}

void CAnimPath::Beep()
{
    // Without a handler the refusal is silent.
    if (beepHandler())
        beepHandler()();
}

void CAnimPath::GetEventRecords(CPropRecordArray& records) const
{
    records.DeleteAll();
}

void CAnimPath::GetPropRecords(CPropRecordArray& records) const
{
    records.DeleteAll();
}

// The kinds and the effect types are numbered in different orders (kinds 0, 1, 2 give types 8, 9,
// 7), so they are mapped one by one. ClassForEffectType covers the way back from type to class.
int CAnimPath::GetEffectType() const
{
    switch (m_kind) {
    case KindEllipse:
        return CEffect::TypeEllipsePath;
    case KindPolyline:
        return CEffect::TypePolylinePath;
    default:
        return CEffect::TypeFreehandPath;
    }
}

int CAnimPath::ClassForEffectType(int effectType)
{
    switch (effectType) {
    case CEffect::TypePolylinePath:
        return ClassPolylinePath;
    case CEffect::TypeFreehandPath:
        return ClassFreehandPath;
    case CEffect::TypeEllipsePath:
        return ClassEllipsePath;
    default:
        return 0;
    }
}

void CAnimPath::Modified()
{
    if (m_document)
        m_document->SetModifiedFlag(true);
}

// An ellipse is skipped because its rectangle is the shape itself, and an empty path keeps the
// rectangle it had. The slack gives even a single point or a level line some area: points (10,20)
// and (40,30) give left 5, top 15, right 45, bottom 35.
void CAnimPath::RecalcRect()
{
    if (IsEllipse() || m_points.isEmpty())
        return;
    int l = m_points.first().x, r = l, t = m_points.first().y, b = t;
    for (const CPoint& p : m_points) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    m_rect = m_baseRect = CRect(l - kLineSlack, t - kLineSlack, r + kLineSlack, b + kLineSlack);
    m_tracker.m_rect = m_rect;
    InvalidateViews();
}

void CAnimPath::AddPoint(int x, int y, int index)
{
    const CPoint p(x, y);
    // Only appending filters a repeat of the last point; an inserted point may equal its
    // neighbour.
    if (index <= 0) {
        if (!m_points.isEmpty() && m_points.last() == p)
            return;
        m_points.append(p);
    } else {
        // An index past the end is clamped and so appends: with 3 points, index 7 inserts at
        // position 3.
        m_points.insert(std::min(index, int(m_points.size())), p);
    }
    RecalcRect();
    Modified();
}

int CAnimPath::GetHandleCount() const
{
    return IsEllipse() ? 8 : int(m_points.size());
}

CPoint CAnimPath::GetHandle(int index) const
{
    if (!IsEllipse())
        return index >= 1 && index <= m_points.size() ? m_points[index - 1] : CPoint();
    const CRect& r = m_rect;
    // Half the width is added to the left edge, which also works while the rectangle is inverted.
    // Odd widths round towards the left edge: 10 to 15 gives 12.
    const int cx = r.left + (r.right - r.left) / 2;
    const int cy = r.top + (r.bottom - r.top) / 2;
    switch (index) {
    case 1: return CPoint(r.left, r.top);
    case 2: return CPoint(cx, r.top);
    case 3: return CPoint(r.right, r.top);
    case 4: return CPoint(r.right, cy);
    case 5: return CPoint(r.right, r.bottom);
    case 6: return CPoint(cx, r.bottom);
    case 7: return CPoint(r.left, r.bottom);
    case 8: return CPoint(r.left, cy);
    default: return CPoint();
    }
}

int CAnimPath::HitTest(const CPoint& point, const CStageTrackerView* view, bool handles) const
{
    if (!handles)
        return 0;
    // Where boxes overlap, the lowest handle number wins.
    for (int i = 1; i <= GetHandleCount(); ++i) {
        const CPoint h = GetHandle(i);
        CRect box;
        if (view) {
            // The box is built in view pixels and converted back, so a handle stays equally easy
            // to grab at any zoom. It is normalised because the point test needs ordered edges.
            const CPoint v = view->StageToView(h);
            box = normalized(view->ViewToStage(
                CRect(v.x - kHandleReach, v.y - kHandleReach, v.x + kHandleReach, v.y + kHandleReach)));
        } else {
            box = CRect(h.x - kHandleReach, h.y - kHandleReach, h.x + kHandleReach, h.y + kHandleReach);
        }
        if (box.PtInRect(point))
            return i;
    }
    return 0;
}

int CAnimPath::HitTestLine(const CPoint& point) const
{
    // A path without a document is still tested; one in a document only while that document is in
    // path edit mode.
    if (m_document && !m_document->IsPathEditMode())
        return 0;
    const int s = kLineSlack;
    for (int k = 1; k < m_points.size(); ++k) {
        const CPoint& a = m_points[k - 1];
        const CPoint& b = m_points[k];
        // The band is the segment pushed both ways along a diagonal. For a
        // segment that itself runs along that diagonal the band would have
        // no width, so it is pushed along the other one.
        const qint64 dx = qint64(b.x) - a.x;
        // The differences are widened to 64 bits because their product can overflow an int.
        const qint64 dy = qint64(b.y) - a.y;
        const int ox = s;
        // Only the sign matters. From (0,0) to (10,10) the product is 100 and the push is (5,-5),
        // across the line; from (0,0) to (10,-10) it is -100 and the push is (5,5). Level and
        // upright segments give 0 and take the first case.
        const int oy = dx * dy < 0 ? s : -s;
        QPolygon band;
        band << QPoint(a.x + ox, a.y + oy) << QPoint(b.x + ox, b.y + oy) << QPoint(b.x - ox, b.y - oy)
             << QPoint(a.x - ox, a.y - oy);
        if (QRegion(band, Qt::OddEvenFill).contains(QPoint(point.x, point.y)))
            return k;
    }
    return 0;
}

bool CAnimPath::MoveHandle(int index, int x, int y)
{
    if (IsEllipse()) {
        // A corner dragged past the opposite one makes left exceed right or top exceed bottom
        // here. Draw and FillEffect therefore normalise the rectangle before they use it.
        CRect r = m_rect;
        switch (index) {
        case 1: r.left = x; r.top = y; break;
        case 2: r.top = y; break;
        case 3: r.right = x; r.top = y; break;
        case 4: r.right = x; break;
        case 5: r.right = x; r.bottom = y; break;
        case 6: r.bottom = y; break;
        case 7: r.left = x; r.bottom = y; break;
        case 8: r.left = x; break;
        default: return false;
        }
        m_changed = true;
        const bool moved = CAnimObject::SetRect(r, true);
        m_tracker.m_rect = m_rect;
        return moved;
    }
    if (index < 1 || index > m_points.size())
        return false;
    CPoint& p = m_points[index - 1];
    if (p == CPoint(x, y))
        return false;
    // Views are invalidated while the old rectangle still stands, then again once the new one is
    // known, so that both places are repainted.
    InvalidateViews();
    p = CPoint(x, y);
    RecalcRect();
    InvalidateViews();
    Modified();
    m_changed = true;
    return true;
}

bool CAnimPath::DeleteHandle(int index)
{
    // Three points may become two, but two may not become one, since a single point draws no line.
    // A bad index is refused in the same way, and so is an ellipse without points.
    if (m_points.size() <= 2 || index < 1 || index > m_points.size()) {
        Beep();
        return false;
    }
    m_points.removeAt(index - 1);
    // The rectangle follows the points that are left, so that hit tests and
    // redraws cover the path as it now is.
    RecalcRect();
    InvalidateViews();
    Modified();
    return true;
}

void CAnimPath::ReversePoints()
{
    // The bounds stay the same, so nothing is recalculated, but handle numbers held by a caller
    // now mean other points: of 4 points, handle 1 becomes handle 4.
    std::reverse(m_points.begin(), m_points.end());
}

bool CAnimPath::SetRect(const CRect& rect, bool)
{
    if (rect == m_rect)
        return false;
    if (IsEllipse()) {
        const bool moved = CAnimObject::SetRect(rect, true);
        m_tracker.m_rect = m_rect;
        return moved;
    }
    InvalidateViews();
    // Only the top-left corner counts: moving left from 5 to 25 adds 20 to every x. A rectangle
    // that differs only in size shifts nothing.
    const int dx = rect.left - m_rect.left;
    const int dy = rect.top - m_rect.top;
    for (CPoint& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
    // This value lasts only when there are no points, because RecalcRect then returns early.
    m_rect = m_baseRect = rect;
    // A rectangle of another size cannot stretch a line of points; the
    // rectangle stays the one that bounds them.
    RecalcRect();
    InvalidateViews();
    Modified();
    return true;
}

void CAnimPath::SetLinkLine(bool on, const CPoint& from)
{
    // The start point is replaced even when the line is switched off, and no redraw is requested
    // here.
    m_linkLine = on;
    m_linkFrom = from;
}

void CAnimPath::Draw(QPainter& painter, bool, bool)
{
    if (!IsEllipse() && m_points.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Black dashes over a white line: one of the two shows on any picture,
    // where an inverted line vanishes over middle greys (128 becomes 127).
    QPen under(Qt::white, 0);
    // Width 0 makes a cosmetic pen, one device pixel wide at any zoom.
    QPen over(Qt::black, 0);
    over.setDashPattern({3, 3});
    const auto stroke = [&painter, &under, &over](const auto& draw) {
        for (const QPen& pen : {under, over}) {
            painter.setPen(pen);
            draw();
        }
    };
    if (IsEllipse()) {
        const CRect r = normalized(m_rect);
        // Qt's outline reaches one pixel beyond the given width and height, so one is taken off to
        // keep it inside the rectangle: a width of 10 from 0 covers pixels 0 to 9.
        if (r.Width() > 0 && r.Height() > 0)
            stroke([&] { painter.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1)); });
        if (m_linkLine)
            stroke([&] {
                painter.drawLine(QPoint(m_linkFrom.x, m_linkFrom.y),
                                 QPoint(r.left + r.Width() / 2, r.top + r.Height() / 2));
            });
    } else if (m_points.size() > 1) {
        QPolygon line;
        for (const CPoint& p : m_points)
            line << QPoint(p.x, p.y);
        stroke([&] { painter.drawPolyline(line); });
    }
    painter.restore();
    // Handles are drawn whatever the selection arguments say, so a path of one point, which has no
    // line yet, still shows up.
    DrawHandles(painter, 1);
}

void CAnimPath::DrawHandles(QPainter& painter, int mode) const
{
    if (mode != 1 && mode != 2)
        return;
    // A black square in a white frame: one of the two shows on any picture,
    // where an inverted square vanishes over middle greys.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (int i = 1; i <= GetHandleCount(); ++i) {
        const CPoint h = GetHandle(i);
        // Odd sizes centre the square on the handle's pixel, with 3 pixels to each side of it.
        painter.fillRect(QRect(h.x - 3, h.y - 3, 7, 7), Qt::white);
        painter.fillRect(QRect(h.x - 2, h.y - 2, 5, 5), Qt::black);
    }
    painter.restore();
}

void CAnimPath::FillEffect(CEffectPath& effect) const
{
    effect.SetTypeId(GetEffectType());
    effect.SetAnchorOffset(m_linkOffset);
    if (IsEllipse()) {
        // Only the copy is normalised; the path keeps its rectangle as dragged.
        const CRect r = normalized(m_rect);
        effect.SetEllipseRect(r.TopLeft(), CPoint(r.right, r.bottom));
    } else {
        effect.SetDrawnPoints(m_points);
    }
}

void CAnimPath::LoadFromEffect(const CEffectPath& effect)
{
    InvalidateViews();
    // The reset must come before the reads below, as it clears the points, the rectangle and the
    // anchor offset. The effect's type is not checked, so the path must have been created with the
    // class that ClassForEffectType gives for it. The document is not marked as modified by
    // loading.
    SetDefaults();
    if (IsEllipse()) {
        m_rect = m_baseRect = effect.GetEllipseRect();
        // The tracker is set by hand because RecalcRect passes over ellipses.
        m_tracker.m_rect = m_rect;
    } else {
        // Every drawn point comes back, repeats included: the effect's
        // points are the path as it was made, and dropping one would change
        // it on the next rebuild.
        m_points = effect.GetDrawnPoints();
        RecalcRect();
    }
    m_linkOffset = effect.GetAnchorOffset();
    InvalidateViews();
}
