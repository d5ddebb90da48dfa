#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

class CAnimationTimeline;
class CViewTimeLine;
class QPainter;

// The strip above the score: frame numbers, the current-frame marker and a
// picture on every frame that carries a timeline event. A click makes the
// frame under it current; the marker can be dragged, a band across ruler
// and score showing where it lands.
class CWndFrameRuler : public QWidget
{
public:
    explicit CWndFrameRuler(QWidget* parent = nullptr);

    void SetView(CViewTimeLine* view) { m_pView = view; }
    void SetTimeline(CAnimationTimeline* timeline) { m_pTimeline = timeline; }

    // Repaints the old and the new current frame's columns.
    void MoveFrameMarker(int frame, bool wipeScore);
    void DrawEventMarkers(QPainter& painter);
    int GetContextFrame() const { return m_nContextFrame; }
    bool IsDragging() const { return m_bDragging; }

    static QImage EventPicture();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    QRect MarkerRect() const;
    void MoveBand(int x);
    void EndDrag();
    int FrameAt(int x) const;

    CAnimationTimeline* m_pTimeline = nullptr;
    CViewTimeLine* m_pView = nullptr;
    QImage m_eventPicture;
    bool m_bDragging = false;
    bool m_bLeftPressed = false;
    int m_nContextFrame = 0;
    QPoint m_lastPointer;
    QBasicTimer m_scrollTimer;
};
