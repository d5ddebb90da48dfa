#pragma once

#include "animation/CEffect.h"

#include <QList>

// Moves its object along a drawn path (polyline, freehand) or an ellipse. The
// drawn points are kept as drawn; one top-left position per frame of the range
// is resampled from them whenever the points or the range change, and stored
// in the record as it is.
class CEffectPath : public CEffect
{
public:
    explicit CEffectPath(int typeId = TypePolylinePath);

    bool SetEndFrame(int frame) override;
    void CopyFrom(const CEffect& other) override;
    void WriteRecord(CPropRecord& record) const override;
    bool ReadRecord(const CPropRecord& record) override;

    bool IsEllipse() const { return m_typeId == TypeEllipsePath; }
    void SetTypeId(int typeId) { m_typeId = typeId; }

    void SetDrawnPoints(const QList<CPoint>& points);
    const QList<CPoint>& GetDrawnPoints() const { return m_drawn; }
    int GetDrawnPointCount() const { return int(m_drawn.size()); }
    CPoint GetDrawnPoint(int index) const;
    void UpdatePathLength();
    int GetPathLength() const { return m_pathLength; }
    void SetEllipseRect(const CPoint& a, const CPoint& b);
    const CRect& GetEllipseRect() const { return m_ellipse; }
    void SetAnchorOffset(const CPoint& offset) { m_anchor = offset; }
    const CPoint& GetAnchorOffset() const { return m_anchor; }
    void SetDirection(int direction) { m_direction = direction; }
    int GetDirection() const { return m_direction; }
    void SetStartAngle(int angle) { m_startAngle = angle; }
    int GetStartAngle() const { return m_startAngle; }
    void SetSmooth(bool smooth) { m_smooth = smooth; }
    bool IsSmooth() const { return m_smooth; }
    // The whole degree at which the ellipse passes nearest the owner's centre.
    int FindEllipseStartAngle() const;

    const QList<CPoint>& GetPositions() const { return m_positions; }
    int GetPositionCount() const { return int(m_positions.size()); }
    // The position for index `frame - start`, clamped to the positions there
    // are; false when the path has none.
    bool GetPositionAt(int index, CPoint& position) const;
    bool GetLastPosition(CPoint& position) const;
    // Moves the owner, keeping its size, to the first position.
    void PlaceOwnerAtStart();
    // Rebuilds the per-frame positions from the drawn points or the ellipse.
    void Resample();

private:
    CPoint WithAnchor(const CPoint& p) const;
    CPoint OwnerSize() const;
    void RemoveEvenly(int count);
    void AddEvenly(int count);

    int m_pathLength = 0;
    QList<CPoint> m_positions;
    CPoint m_anchor;
    QList<CPoint> m_drawn;
    CRect m_ellipse;
    int m_direction = 1;
    int m_startAngle = -1;
    bool m_smooth = false;
};
