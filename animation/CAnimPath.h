#pragma once

#include "animation/CAnimObject.h"

#include <QList>

#include <functional>

class CEffectPath;
class CStageTrackerView;

// The temporary object drawn and edited on the stage while a path effect is
// made or changed: an open line through points (freehand, polyline) or an
// ellipse in its rectangle. It has no records and is never saved or copied;
// the Path dialog turns it into the effect (FillEffect) and an edited
// effect comes back into it (LoadFromEffect).
class CAnimPath : public CAnimObject
{
public:
    enum Kind : int { KindFreehand = 0, KindEllipse = 1, KindPolyline = 2 };
    static constexpr int kMinimumStep = 15;
    // Half the width of the band around a segment that counts as the line.
    static constexpr int kLineSlack = 5;
    // How far a handle reaches to each side, in view pixels.
    static constexpr int kHandleReach = 7;

    // `classId` 6 freehand, 7 ellipse, 8 polyline.
    CAnimPath(int id, int classId, const CRect& rect = CRect());

    CAnimObject* Clone() const override { return nullptr; }
    void GetEventRecords(CPropRecordArray& records) const override;
    void GetPropRecords(CPropRecordArray& records) const override;
    const char* GetTypeName() const override { return "Freehand"; }
    bool IsVisibleAtFrame(int) const override { return true; }
    bool SetRect(const CRect& rect, bool byUser) override;
    void Draw(QPainter& painter, bool showSelection, bool lastSelected) override;
    bool EditProperties(int, bool) override { return false; }
    void SetDefaults() override;

    int GetKind() const { return m_kind; }
    bool IsEllipse() const { return m_kind == KindEllipse; }
    // The path effect type this path makes: 8 freehand, 9 ellipse, 7 polyline.
    int GetEffectType() const;
    // The path class for an effect type, 0 for a type that is no path.
    static int ClassForEffectType(int effectType);

    // Draws every handle for modes 1 and 2: a 5 x 5 black square in a
    // one-pixel white frame.
    void DrawHandles(QPainter& painter, int mode) const;
    // 8 for an ellipse, else one per point.
    int GetHandleCount() const;
    // 1-based; the ellipse's handles run clockwise from the top-left corner.
    CPoint GetHandle(int index) const;
    // The first handle whose box holds the stage point, 0 for none. The box
    // reaches 7 view pixels to each side of the handle; without a view stage
    // and view pixels are the same.
    int HitTest(const CPoint& point, const CStageTrackerView* view, bool handles = true) const;
    // The 1-based index at which a point on the line between two points is
    // inserted, 0 when the point is on no segment.
    int HitTestLine(const CPoint& point) const;

    // Index 0 appends (a repeat of the last point is ignored); k > 0 inserts
    // before the point at 0-based position k.
    void AddPoint(int x, int y, int index = 0);
    // Moves a point, or an ellipse's corner or edge; true when it moved.
    bool MoveHandle(int index, int x, int y);
    // Refused, with a beep, when only two points would be left.
    bool DeleteHandle(int index);
    void ReversePoints();

    const QList<CPoint>& GetPoints() const { return m_points; }
    int GetPointCount() const { return int(m_points.size()); }
    const CPoint& GetLinkOffset() const { return m_linkOffset; }
    void SetLinkOffset(const CPoint& offset) { m_linkOffset = offset; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    int GetMinimumStep() const { return m_minimumStep; }
    // While the followed object is dragged around an ellipse, a line joins
    // its centre (given in stage pixels) to the ellipse's centre.
    void SetLinkLine(bool on, const CPoint& from = CPoint());
    bool IsLinkLine() const { return m_linkLine; }

    // The drawn points, or the normalised ellipse rectangle, the anchor
    // offset and the type go into the effect, which resamples its
    // per-frame positions. Name, frames and direction are the caller's.
    void FillEffect(CEffectPath& effect) const;
    // The path becomes the effect's: its ellipse rectangle or drawn points
    // and its anchor offset.
    void LoadFromEffect(const CEffectPath& effect);

    // Called where the path refuses an edit; the program beeps.
    static void SetBeepHandler(std::function<void()> beep);

private:
    void RecalcRect();
    void Modified();
    static void Beep();

    CPoint m_linkOffset;
    bool m_changed = false;
    int m_minimumStep = kMinimumStep;
    QList<CPoint> m_points;
    int m_kind = KindFreehand;
    bool m_linkLine = false;
    CPoint m_linkFrom;
};
