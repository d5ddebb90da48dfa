#pragma once

#include <QBasicTimer>
#include <QCursor>
#include <QWidget>

class CAnimationTimeline;
class CTimelineRow;
class CViewTimeLine;
class QPainter;

// The score: one bar per row on a grid of 8-pixel frames and 19-pixel rows.
// Dragging an end of a bar changes the first or last frame of its object or
// effect, dragging a whole bar moves it; a release becomes one undoable step.
// While a drag runs the document is untouched: the dragged bar is drawn from
// the drag state alone.
class CWndScore : public QWidget
{
public:
    enum HitMode : int { HitNone = 0, HitFirst = 1, HitLast = 2, HitBar = 3 };

    explicit CWndScore(QWidget* parent = nullptr);

    void SetView(CViewTimeLine* view) { m_pView = view; }
    void SetTimeline(CAnimationTimeline* timeline) { m_pTimeline = timeline; }

    bool IsDragging() const { return m_bDragging; }
    int GetHitMode() const { return m_nHitMode; }
    int GetDragFrame() const { return m_nDragFrame; }
    // Drops a drag without applying it: before the rows are rebuilt, since
    // the dragged row does not survive that.
    void CancelDrag();
    // The cursor a user sees over the score now.
    Qt::CursorShape cursorShape() const { return cursor().shape(); }

    // One drag step at a window x.
    void DragBar(int x);
    void DragEdge(int x);

    // The cursors over a bar that can be moved and while moving one.
    static QCursor MovableCursor();
    static QCursor MovingCursor();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    struct Bar {
        int row;
        int first;
        int last;
        QColor color;
    };
    void PaintGrid(QPainter& painter, const QRect& rect);
    void DrawBar(QPainter& painter, const QRect& clip, const Bar& bar);
    void DrawMarker(QPainter& painter, const QRect& rect);
    QRect BarRect(int row, int first, int last) const;
    QRect MarkerRect() const;
    int frameCount() const;
    void Hover(const QPoint& pos);
    void ShowFrame(int x);
    void EndDrag();
    void Release();
    void ShowContextMenu(const QPoint& pos, const QPoint& globalPos);
    void ApplyRange(CTimelineRow& row, int first, int last);

    CAnimationTimeline* m_pTimeline = nullptr;
    CViewTimeLine* m_pView = nullptr;
    bool m_bDragging = false;
    int m_nHitMode = HitNone;
    // Held only while dragging; the drag is cancelled before any rebuild.
    CTimelineRow* m_pDragRow = nullptr;
    QRect m_hoverBar;
    QRect m_drawnBar;
    QRect m_rowStrip;
    int m_nGrabOffset = 0;
    int m_nBarLength = 0;
    int m_nDragRowIndex = -1;
    int m_nDragFrame = 0;
    int m_nDragFirst = 0;
    int m_nDragLast = 0;
    int m_nLowLimit = 1;
    int m_nHighLimit = 1;
    QPoint m_lastPointer;
    QBasicTimer m_scrollTimer;
};
