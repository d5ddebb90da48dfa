#pragma once

#include <QPoint>
#include <QRect>

class CViewPage;
class QPainter;

// The rectangle tracker of page views: a rectangle in client coordinates
// with eight handles, moved or sized by the mouse while the button is down.
// The view feeds it its mouse events (a capture-driven loop, no modal loop)
// and paints its feedback as an overlay. A drag starts only after the mouse
// left a 2-pixel square around the starting point; edges snap to the view's
// grid; in a live drag the selected objects follow the mouse at once.
class CPageTracker
{
public:
    enum Hit { HitNothing = -1, HitTopLeft = 0, HitTopRight, HitBottomRight, HitBottomLeft, HitTop, HitRight, HitBottom,
               HitLeft, HitMiddle };
    static constexpr int kHandleSize = 7;

    explicit CPageTracker(CViewPage* view = nullptr) : m_pView(view) {}
    virtual ~CPageTracker() = default;

    // The handle or the inside under a client point, HitNothing elsewhere.
    int HitTest(const QPoint& point) const;
    // Starts moving or sizing from a point: the hit under it decides which.
    void Track(const QPoint& point, bool live);
    // Starts a rubber band at a point (no threshold).
    void TrackRubberBand(const QPoint& point);
    void MouseMove(const QPoint& point);
    // The button went up: true when a rectangle is committed.
    bool Finish();
    // Esc or the right button: true only when a live drag already moved the objects.
    bool Cancel();
    bool tracking() const { return m_bTracking; }
    bool moving() const { return m_bMoving; }

    // Handles and outline of the tracker's rectangle; the tracking rectangle while tracking.
    void Draw(QPainter* painter) const;

    CViewPage* m_pView;
    QRect m_rect;
    QRect m_rectStart;
    QPoint m_ptCursorStart;
    bool m_bStarted = false;
    bool m_bMoving = false;
    bool m_bResizable = true;
    bool m_bShowHandles = false;
    QRect m_rectLive;
    // The mouse point of the move being adjusted.
    QPoint m_ptCurrent;

protected:
    virtual void DrawTrackerRect(QPainter* painter) const;
    virtual void AdjustRect(int hit, QRect& rect);
    virtual void OnChangedRect(const QRect& previous);
    virtual int GetHandleMask() const;

private:
    QRect handleRect(int hit) const;
    bool m_bTracking = false;
    bool m_bLive = false;
    bool m_bRubberBand = false;
    int m_nHit = HitNothing;
};
