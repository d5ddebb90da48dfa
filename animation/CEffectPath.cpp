/*
 * Turns a drawn path or an ellipse into one top-left position per frame of the effect's range. The
 * source shape, the anchor offset and the owner's size feed Resample, which spaces out positions
 * and then corrects their number to match the frames. Setting the points, the ellipse or the end
 * frame rebuilds the positions; the setters for anchor, direction and start angle do not, so those
 * values must be in place before a rebuild. Records carry both the source shape and the finished
 * positions, and reading takes the positions as stored.
 */
#include "animation/CEffectPath.h"

#include "animation/CAnimObject.h"
#include "animation/CPropRecord.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDegreeToRadian = 3.1415926535 * 0.005555555555555556;

// Angle 0 lies on the right edge and 90 on the bottom edge. For the rectangle 0,0 to 100,50 the
// half axes are 50 and 25, so 0 degrees gives (100, 25). The casts drop fractions toward the
// centre.
CPoint ellipsePoint(const CRect& r, double degrees)
{
    const int rx = (r.right - r.left) / 2;
    const int ry = (r.bottom - r.top) / 2;
    const double a = degrees * kDegreeToRadian;
    return CPoint(r.left + rx + int(rx * std::cos(a)), r.top + ry + int(ry * std::sin(a)));
}

}

CEffectPath::CEffectPath(int typeId) : CEffect(typeId) {}

// The number of positions depends on the range, so they are rebuilt here. Setting the start frame
// first, as prepareNewEffect does, lets this rebuild see both ends.
bool CEffectPath::SetEndFrame(int frame)
{
    CEffect::SetEndFrame(frame);
    Resample();
    return true;
}

void CEffectPath::CopyFrom(const CEffect& other)
{
    if (&other == this)
        return;
    // The type is taken over too, since it decides whether the effect is treated as an ellipse or
    // as drawn points.
    m_typeId = other.GetTypeId();
    CEffect::CopyFrom(other);
}

CPoint CEffectPath::GetDrawnPoint(int index) const
{
    return index >= 0 && index < m_drawn.size() ? m_drawn[index] : CPoint();
}

void CEffectPath::SetDrawnPoints(const QList<CPoint>& points)
{
    m_drawn = points;
    // The length must be current before Resample, which derives its spacing from it.
    UpdatePathLength();
    Resample();
}

// Each segment counts as the larger of its horizontal and vertical extents, the same measure
// Resample uses. Points (0,0), (30,10), (30,50) give 30 + 40 = 70.
void CEffectPath::UpdatePathLength()
{
    qint64 length = 0;
    for (int i = 1; i < m_drawn.size(); ++i)
        length += std::max(std::abs(qint64(m_drawn[i].x) - m_drawn[i - 1].x),
                           std::abs(qint64(m_drawn[i].y) - m_drawn[i - 1].y));
    m_pathLength = int(std::min<qint64>(length, INT_MAX));
}

void CEffectPath::SetEllipseRect(const CPoint& a, const CPoint& b)
{
    m_ellipse = CRect(a.x, a.y, b.x, b.y);
    m_ellipse.NormalizeRect();
    Resample();
}

CPoint CEffectPath::OwnerSize() const
{
    if (!m_owner)
        return CPoint();
    const CRect& r = m_owner->GetRect();
    return CPoint(r.Width(), r.Height());
}

// Converts a path point to the owner's top-left corner. Point (100,80), anchor (10,5) and size 40
// by 30 give (70,55). The size is baked into the positions, so a resized owner needs a new
// Resample.
CPoint CEffectPath::WithAnchor(const CPoint& p) const
{
    const CPoint size = OwnerSize();
    return CPoint(p.x + m_anchor.x - size.x, p.y + m_anchor.y - size.y);
}

bool CEffectPath::GetPositionAt(int index, CPoint& position) const
{
    if (m_positions.isEmpty())
        return false;
    position = m_positions[std::clamp(index, 0, int(m_positions.size()) - 1)];
    return true;
}

bool CEffectPath::GetLastPosition(CPoint& position) const
{
    if (m_positions.isEmpty())
        return false;
    position = m_positions.last();
    return true;
}

void CEffectPath::PlaceOwnerAtStart()
{
    CPoint p;
    if (!m_owner || !GetPositionAt(0, p))
        return;
    const CRect& r = m_owner->GetRect();
    m_owner->SetRect(CRect(p.x, p.y, p.x + r.Width(), p.y + r.Height()), false);
}

int CEffectPath::FindEllipseStartAngle() const
{
    CPoint centre;
    if (m_owner) {
        const CRect& r = m_owner->GetRect();
        centre = CPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
    }
    double best = 2147483647.0;
    int bestAngle = 0;
    for (int a = 0; a < 360; ++a) {
        const CPoint p = ellipsePoint(m_ellipse, a);
        const double dx = double(p.x) - centre.x;
        const double dy = double(p.y) - centre.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        // The strict comparison keeps the smallest angle when several are equally near.
        if (d < best) {
            best = d;
            bestAngle = a;
        }
    }
    return bestAngle;
}

// Drops count positions at regular intervals but keeps at least one. With 10 positions and a count
// of 3 the step is 2.5, so the 2nd, 5th and 7th go.
void CEffectPath::RemoveEvenly(int count)
{
    const int n = int(m_positions.size());
    if (count <= 0 || n == 0)
        return;
    const int keep = std::max(1, n - count);
    const double step = double(n) / (count + 1);
    int removed = 0;
    for (int t = 1; step * t < n && int(m_positions.size()) > keep; ++t) {
        const int index = int(step * t); // 1-based
        if (index == 0)
            continue;
        // Earlier removals have shifted the list, so the original place is reduced by their
        // number.
        const int at = index - 1 - removed;
        if (at < 0 || at >= m_positions.size())
            continue;
        m_positions.removeAt(at);
        ++removed;
    }
    // The last position is always kept.
    while (int(m_positions.size()) > keep && m_positions.size() >= 2)
        m_positions.removeAt(m_positions.size() - 2);
}

// Inserts count midpoints at regular intervals. With 10 positions and a count of 1, the new one
// goes between indexes 5 and 6. At the end of the list the last position is repeated instead. When
// count is at least the list size, the interval is 0 and every insertion follows the first
// position.
void CEffectPath::AddEvenly(int count)
{
    if (count <= 0 || m_positions.isEmpty())
        return;
    const int every = int(m_positions.size()) / (count + 1);
    int k = every;
    for (int added = 0; added < count; ++added) {
        k = std::clamp(k, 0, int(m_positions.size()) - 1);
        CPoint p = m_positions[k];
        if (k + 1 < m_positions.size()) {
            const CPoint& q = m_positions[k + 1];
            p = CPoint(p.x + (q.x - p.x) / 2, p.y + (q.y - p.y) / 2);
        }
        m_positions.insert(k + 1, p);
        k += every;
    }
}

// Old positions are dropped first, so a range outside 1 to kMaxFrames, or a path without drawn
// points, leaves the effect with none and GetPositionAt returns false.
void CEffectPath::Resample()
{
    m_positions.clear();
    const qint64 frames = qint64(m_endFrame) - m_startFrame + 1;
    if (frames < 1 || frames > kMaxFrames)
        return;
    const int n = int(frames);

    if (IsEllipse()) {
        // The default start angle of -1 counts as 0.
        const int start = std::max(0, m_startAngle);
        if (n == 1) {
            // No step to take: the object stays at its starting angle.
            m_positions.append(ellipsePoint(m_ellipse, start));
        } else {
            // The first and last frames share a point, so n frames take n - 1 steps. Five frames
            // from 45 degrees give 45, 135, 225 and 315, then the second loop adds 0, which is
            // replaced by the first point to close the loop.
            const double step = 360.0 / (n - 1);
            for (double a = start; a < 360; a += step)
                m_positions.append(ellipsePoint(m_ellipse, a));
            if (start > 0)
                for (double a = 0; a < start; a += step)
                    m_positions.append(ellipsePoint(m_ellipse, a));
            m_positions.last() = m_positions.first();
        }
        // Since the loop is closed, reversing it keeps the starting point and only changes the way
        // round.
        if (m_direction == 0)
            std::reverse(m_positions.begin(), m_positions.end());
        const CPoint size = OwnerSize();
        for (CPoint& p : m_positions) {
            p.x += m_anchor.x - size.x;
            p.y += m_anchor.y - size.y;
        }
    } else {
        const int m = int(m_drawn.size());
        if (m == 0)
            return;
        if (n == 1) {
            m_positions.append(WithAnchor(m_drawn.first()));
            return;
        }
        const int d = n - m;
        if (d > 0) {
            // The ratio is the path length per extra position. Points (0,0), (30,0), (30,60) over
            // 12 frames need 9 extra for a length of 90, so 10 each: the segments get 3 and 6. A
            // path no longer than d gets none here and is filled by AddEvenly.
            const double ratio = m_pathLength > d ? double(m_pathLength) / d : 0.0;
            for (int i = 0; i + 1 < m; ++i) {
                const CPoint& a = m_drawn[i];
                const CPoint& b = m_drawn[i + 1];
                m_positions.append(WithAnchor(a));
                if (ratio <= 0)
                    continue;
                const qint64 dx = qint64(b.x) - a.x;
                const qint64 dy = qint64(b.y) - a.y;
                const qint64 s = std::max(std::abs(dx), std::abs(dy));
                const qint64 k = qint64(double(s) / ratio + 0.5);
                if (k == 0)
                    continue;
                const qint64 q = s / (k + 1);
                if (q == 0)
                    continue;
                qint64 counted = 0;
                qint64 j = 0;
                // One position is added per q units walked. As q * (k + 1) does not exceed s, the
                // walk yields all k of them before the segment ends.
                for (qint64 unit = 0; unit < s && j < k; ++unit) {
                    if (++counted == q) {
                        ++j;
                        m_positions.append(WithAnchor(CPoint(a.x + int(dx * j / (k + 1)), a.y + int(dy * j / (k + 1)))));
                        counted = 0;
                    }
                }
            }
            m_positions.append(WithAnchor(m_drawn.last()));
        } else {
            for (const CPoint& p : m_drawn)
                m_positions.append(WithAnchor(p));
            RemoveEvenly(-d);
            // Thinning can remove the first position when the step is below 2, so both ends are
            // set back to the drawn ends.
            m_positions.first() = WithAnchor(m_drawn.first());
            m_positions.last() = WithAnchor(m_drawn.last());
        }
    }

    // Rounding per segment can miss the target by a few, so the list is trimmed or padded to
    // exactly one position per frame.
    if (m_positions.size() > n)
        RemoveEvenly(int(m_positions.size()) - n);
    else if (m_positions.size() < n)
        AddEvenly(n - int(m_positions.size()));
}

// The text holds the head, the positions, the drawn count and anchor between plus signs, the drawn
// points, then the ellipse values or the smooth flag. A two-frame line may read "p1 1 2 10,10
// 20,20 +2 0 0+10,10 20,20 +1".
void CEffectPath::WriteRecord(CPropRecord& record) const
{
    QString text = HeadText() + QLatin1Char(' ');
    for (const CPoint& p : m_positions)
        text += QStringLiteral("%1,%2 ").arg(p.x).arg(p.y);
    text += QStringLiteral("+%1 %2 %3+").arg(m_drawn.size()).arg(m_anchor.x).arg(m_anchor.y);
    for (const CPoint& p : m_drawn)
        text += QStringLiteral("%1,%2 ").arg(p.x).arg(p.y);
    if (IsEllipse())
        text += QStringLiteral("%1,%2 %3,%4 %5 %6")
                    .arg(m_ellipse.left).arg(m_ellipse.top).arg(m_ellipse.right).arg(m_ellipse.bottom)
                    .arg(m_direction).arg(m_startAngle);
    else
        text += QStringLiteral("+%1").arg(int(m_smooth));
    record.SetId(m_typeId);
    record.SetValue(text);
}

// Only a foreign type or an unreadable head makes this fail. The stored type replaces the current
// one, so any path effect can read any path record.
bool CEffectPath::ReadRecord(const CPropRecord& record)
{
    const int id = record.GetId();
    if (id != TypePolylinePath && id != TypeFreehandPath && id != TypeEllipsePath)
        return false;
    const QString& value = record.GetValue();
    // The first plus sign ends the positions, so the name must not contain one; CheckEffectName
    // does not admit it.
    const int plus = value.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return false;
    const QString head = value.left(plus);
    RecordText::Scanner headScanner(head);
    QString name;
    int start = 0, end = 0;
    if (!ReadHead(headScanner, name, start, end))
        return false;

    m_typeId = id;
    m_name = name;
    SetRange(start, end);
    const int count = end - start + 1;
    // Positions as stored; missing ones repeat the one before, extra tokens are ignored.
    const QStringList tokens = headScanner.Rest().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_positions.clear();
    CPoint last;
    for (int i = 0; i < count; ++i) {
        if (i < tokens.size()) {
            RecordText::Scanner t(tokens[i]);
            int x = 0, y = 0;
            if (t.Pair(x, y))
                last = CPoint(x, y);
        }
        m_positions.append(last);
    }

    const QString rest = value.mid(plus + 1);
    const int plus2 = rest.indexOf(QLatin1Char('+'));
    int drawnCount = 0;
    m_anchor = CPoint();
    if (plus2 >= 0) {
        RecordText::Scanner counts(rest.left(plus2));
        int n = 0, ax = 0, ay = 0;
        if (counts.Int(n) && counts.Int(ax) && counts.Int(ay)) {
            drawnCount = std::max(0, n);
            m_anchor = CPoint(ax, ay);
        }
    }
    QString tail = plus2 >= 0 ? rest.mid(plus2 + 1) : QString();
    // The drawn points are bounded by the tokens the text carries.
    m_drawn.clear();
    int consumedTo = 0;
    {
        int pos = 0;
        while (m_drawn.size() < drawnCount) {
            while (pos < tail.size() && tail[pos].isSpace())
                ++pos;
            int endPos = pos;
            while (endPos < tail.size() && !tail[endPos].isSpace())
                ++endPos;
            if (endPos == pos)
                break;
            RecordText::Scanner t(tail.mid(pos, endPos - pos));
            int x = 0, y = 0;
            // A token that is not a pair stays unconsumed, so the trailer is scanned from there.
            if (!t.Pair(x, y))
                break;
            m_drawn.append(CPoint(x, y));
            pos = endPos;
        }
        consumedTo = pos;
    }
    // The record does not carry the length, and a later Resample needs it.
    UpdatePathLength();
    const QString after = tail.mid(consumedTo);
    RecordText::Scanner trailer(after);
    if (IsEllipse()) {
        int l = 0, t = 0, r = 0, b = 0, direction = 1, angle = -1;
        // The ellipse values are taken over together or not at all.
        if (trailer.Pair(l, t) && trailer.Pair(r, b) && trailer.Int(direction) && trailer.Int(angle)) {
            m_ellipse = CRect(l, t, r, b);
            m_direction = direction;
            m_startAngle = angle;
        }
    } else {
        int smooth = 0;
        m_smooth = trailer.Expect(QLatin1Char('+')) && trailer.Int(smooth) && smooth != 0;
    }
    return true;
}
