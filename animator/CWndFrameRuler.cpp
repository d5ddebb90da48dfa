/*
 * Draws the frame scale with its marker and event flags, and turns mouse input into frame changes.
 * The scroll offset comes from the view, the frame count and current frame from the timeline.
 * Pressing on the marker starts a drag that moves a band across the timeline window, with a timer
 * scrolling while the pointer is outside; releasing turns the band's position into a frame. A
 * press elsewhere jumps on release, and a right release stores the context frame before opening
 * the event menu. The resulting repaints arrive through MoveFrameMarker.
 */
#include "animator/CWndFrameRuler.h"

#include "animation/CAnimationTimeline.h"
#include "animator/CMainFrame.h"
#include "animator/CViewTimeLine.h"
#include "animator/CWndScore.h"
#include "animator/CWndTimeLine.h"
#include "animator/TimelineMetrics.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

using namespace TimelineMetrics;

namespace {
// In milliseconds: a drag held outside the ruler scrolls up to 20 frames a second.
constexpr int kScrollInterval = 50;
constexpr int kBandWidth = 4;
}

QImage CWndFrameRuler::EventPicture()
{
    // A 9 x 9 flag on a pole; the top-left pixel's colour is the transparent one.
    QImage image(9, 9, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.setPen(Qt::black);
    // The pole starts at x 1 because pixel (0, 0) must keep the background colour that serves as
    // the transparency key.
    p.drawLine(1, 0, 1, 8);
    p.fillRect(QRect(2, 1, 6, 4), QColor(0, 0, 192));
    p.end();
    return image;
}

CWndFrameRuler::CWndFrameRuler(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only with a button down, and the cursor and status bar
    // would not follow a hovering pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent must fill its whole clip box itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Right-button events then reach the mouse handlers, and the menu opens from the release.
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_eventPicture = EventPicture();
    // Drawn with its top-left colour transparent.
    m_eventPicture = m_eventPicture.convertToFormat(QImage::Format_ARGB32);
    // Read after the conversion, so both sides compare in one format, and before the loop, whose
    // first step overwrites this very pixel.
    const QRgb key = m_eventPicture.pixel(0, 0);
    for (int y = 0; y < m_eventPicture.height(); ++y)
        for (int x = 0; x < m_eventPicture.width(); ++x)
            if (m_eventPicture.pixel(x, y) == key)
                m_eventPicture.setPixel(x, y, qRgba(0, 0, 0, 0));
}

int CWndFrameRuler::FrameAt(int x) const
{
    // Without a view or timeline the ruler counts as unscrolled and one frame long.
    return TimelineMetrics::FrameAt(x, m_pView ? m_pView->GetFrameOffset() : 0,
                                    m_pTimeline ? m_pTimeline->GetFrameCount() : 1);
}

QRect CWndFrameRuler::MarkerRect() const
{
    const int h = m_pView ? m_pView->GetFrameOffset() : 0;
    const int current = m_pTimeline ? m_pTimeline->GetCurrentFrame() : 1;
    const int right = FrameRight(current, h);
    // Five pixels wide, as both corner points are included, and the full height. Hit tests pass y
    // 0, so only the x position matters.
    return QRect(QPoint(right - 7, 0), QPoint(right - 3, height() - 1));
}

void CWndFrameRuler::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QRect clip = e->rect();
    painter.fillRect(clip, Qt::white);
    if (!m_pView || !m_pTimeline)
        return;
    const int h = m_pView->GetFrameOffset();
    const int n = m_pTimeline->GetFrameCount();
    // Indexes count from 0, so index i stands for frame i + 1, and the labels for 10, 20 and so on
    // belong to the indexes ending in 9.
    int start = clip.left() / kFrameWidth + h;
    const int end = int(std::min<qint64>(n - 1, qint64(clip.width()) / kFrameWidth + start + 1));
    // A label that reaches into the clip box from the left is drawn whole.
    if (start != 0) {
        // Index 20 steps back to 18 and 19 to 18 as well, so the walk passes case 8, which forms
        // the label, and case 9, which draws it.
        if (start % 10 == 0)
            start -= 2;
        else if (start % 10 == 9)
            start -= 1;
    }
    painter.setFont(m_pView->GetLabelFont());
    painter.setPen(Qt::black);
    const QFontMetrics metrics(m_pView->GetLabelFont());
    auto tick = [&painter](int x, int top, int bottom) { painter.drawLine(x, top, x, bottom - 1); };
    // Negative when the walk was moved back to before the first visible frame.
    int x = Cap((qint64(start) - h) * kFrameWidth + 3);
    QString label;
    int labelWidth = 0;
    for (int i = start; i <= end; ++i) {
        switch (i % 10) {
        // Every fifth frame between labels gets a longer tick, 6 pixels against 2.
        case 4:
            tick(x, 9, 15);
            x += kFrameWidth;
            break;
        case 8:
            label = QString::number(i + 2);
            labelWidth = metrics.horizontalAdvance(label);
            // A label wider than 16 pixels also needs this column: no tick is drawn and x stays,
            // so that the label starts here.
            if (labelWidth <= 16) {
                tick(x, 11, 13);
                x += kFrameWidth;
            }
            break;
        case 9: {
            if (label.isEmpty()) {
                // The walk started here: the label is formed now.
                label = QString::number(i + 1);
                labelWidth = metrics.horizontalAdvance(label);
            }
            // The label is shifted left by its remainder over 8, so x moves on by the width
            // rounded down to a multiple of 8: a width of 12 advances 8, a width of 20 advances
            // 16.
            const int left = x - 1 - (labelWidth % 8);
            painter.drawText(QRect(left, 4, labelWidth + 2, height() - 4), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             label);
            x = left + labelWidth + 1;
            label.clear();
            break;
        }
        case 0:
            // Index i equals the number just drawn, so this asks whether that label was too wide
            // and runs into this column. Index 0 has no label before it.
            if (i == 0 || metrics.horizontalAdvance(QString::number(i)) <= 16)
                tick(x, 11, 13);
            x += kFrameWidth;
            break;
        default:
            tick(x, 11, 13);
            x += kFrameWidth;
            break;
        }
    }
    const QRect marker = MarkerRect();
    // The marker goes over the ticks: a red body, then darker lines on its two outer columns.
    painter.fillRect(QRect(marker.left(), marker.top(), marker.width() - 1, marker.height()), QColor(255, 0, 0));
    painter.setPen(QColor(128, 0, 0));
    painter.drawLine(marker.left(), marker.top(), marker.left(), marker.bottom());
    painter.drawLine(marker.right(), marker.top(), marker.right(), marker.bottom());
    DrawEventMarkers(painter);
}

void CWndFrameRuler::DrawEventMarkers(QPainter& painter)
{
    if (!m_pTimeline || !m_pView)
        return;
    const int h = m_pView->GetFrameOffset();
    for (const CTimelineEvent* event : m_pTimeline->GetEvents()) {
        // The picture is 9 pixels wide, so this lines its right side up with the end of the
        // frame's column; below, it is set on the bottom edge.
        const int x = FrameRight(event->GetFrame(), h) - 9;
        if (x > width() || x + m_eventPicture.width() < 0)
            continue;
        painter.drawImage(x, height() - m_eventPicture.height(), m_eventPicture);
    }
}

void CWndFrameRuler::MoveFrameMarker(int frame, bool wipeScore)
{
    if (!m_pTimeline || !m_pView)
        return;
    const int h = m_pView->GetFrameOffset();
    // The old column comes from the timeline, not from this window, so the call has to come before
    // the frame changes again.
    const int previous = m_pTimeline->GetPreviousFrame();
    auto column = [h](int f, int height) { return QRect(FrameLeft(f, h), 0, kFrameWidth, height); };
    CWndScore* score = m_pView->GetScore();
    // When stopped, ruler and score both show the marker, so the old and new columns are repainted
    // in both.
    if (!m_pTimeline->IsPlaying()) {
        update(column(previous, height()));
        if (score)
            score->update(column(previous, score->height()));
        update(column(frame, height()));
        if (score)
            score->update(column(frame, score->height()));
        return;
    }
    // The score draws no marker while playing; only the one left from before goes.
    if (wipeScore && score)
        score->update(column(previous, score->height()));
    update(column(previous, height()));
    update(column(frame, height()));
}

void CWndFrameRuler::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // Kept for the timer, which has no pointer position of its own.
    m_lastPointer = pos;
    if (m_pView && m_pTimeline)
        if (CMainFrame* frame = m_pView->GetMainFrame())
            frame->ShowFrameInStatusBar(FrameAt(pos.x()));
    if (!m_bDragging) {
        setCursor(MarkerRect().contains(QPoint(pos.x(), 0)) ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    setCursor(Qt::SplitHCursor);
    MoveBand(pos.x());
}

void CWndFrameRuler::MoveBand(int x)
{
    if (!m_pView)
        return;
    if (x < 0) {
        if (m_pView->GetFrameOffset() > 0)
            m_pView->ScrollFrames(-1);
        // The band is held just inside the left edge, or at the right edge below, while the frames
        // scroll beneath it one at a time.
        x = 2;
    } else if (x > width()) {
        if (m_pView->GetMaxFrameOffset() != 0)
            m_pView->ScrollFrames(1);
        x = width();
    }
    if (CWndTimeLine* wnd = m_pView->GetTimeLineWnd()) {
        // The band belongs to the timeline window, so x is converted to its coordinates; mapTo
        // requires that window to be an ancestor of the ruler.
        const int tx = mapTo(wnd, QPoint(x, 0)).x();
        wnd->band()->SetBand(QRect(tx, 0, kBandWidth, wnd->height()));
    }
}

void CWndFrameRuler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_pTimeline || !m_pView || m_pTimeline->IsPlaying())
        return;
    const QPoint pos = e->position().toPoint();
    m_lastPointer = pos;
    // Set for a press anywhere on the ruler. Off the marker nothing else happens yet, and the
    // release makes the jump.
    m_bLeftPressed = true;
    const QRect marker = MarkerRect();
    if (!marker.contains(QPoint(pos.x(), 0)))
        return;
    m_bDragging = true;
    m_scrollTimer.start(kScrollInterval, this);
    if (CWndTimeLine* wnd = m_pView->GetTimeLineWnd()) {
        // The band starts exactly on the marker, so it does not jump before the first move.
        const int tx = mapTo(wnd, marker.topLeft()).x();
        wnd->band()->SetBand(QRect(tx, 0, kBandWidth, wnd->height()));
    }
}

void CWndFrameRuler::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_scrollTimer.timerId() || !m_bDragging)
        return;
    // A pointer resting outside sends no move events, so the timer repeats the step. Inside the
    // ruler mouseMoveEvent does the work.
    if (m_lastPointer.x() < 0 || m_lastPointer.x() > width())
        MoveBand(m_lastPointer.x());
}

void CWndFrameRuler::EndDrag()
{
    m_scrollTimer.stop();
    m_bDragging = false;
    // An empty rectangle removes the band, so its position must be read before this call.
    if (m_pView && m_pView->GetTimeLineWnd())
        m_pView->GetTimeLineWnd()->band()->SetBand(QRect());
}

void CWndFrameRuler::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        // A marker drag ends without changing the frame; the event menu follows.
        if (m_bDragging)
            EndDrag();
        // The left release that follows is no click any more.
        m_bLeftPressed = false;
        if (m_pView) {
            // Stored before the menu opens, because the enabled states and the event commands look
            // up this frame.
            m_nContextFrame = FrameAt(int(e->position().x()));
            m_pView->ShowSpeedMenu(177, e->globalPosition().toPoint());
        }
        return;
    }
    // A release whose press was not accepted here is ignored, such as one pressed during playback.
    if (e->button() != Qt::LeftButton || !m_bLeftPressed)
        return;
    m_bLeftPressed = false;
    if (!m_pTimeline || !m_pView || m_pTimeline->IsPlaying())
        return;
    int frame = 0;
    if (m_bDragging) {
        // Read before EndDrag empties the band; a negative left is counted as 0 below.
        const int bandLeft = m_pView->GetTimeLineWnd() ? m_pView->GetTimeLineWnd()->band()->band().left() : 0;
        EndDrag();
        frame = TimelineMetrics::FrameAt(std::max(0, bandLeft), m_pView->GetFrameOffset(), m_pTimeline->GetFrameCount());
    } else {
        frame = FrameAt(int(e->position().x()));
    }
    // The frame change repaints the old and the new column through its hint.
    m_pTimeline->GoToFrame(frame);
}
