/*
 * Draws the score's grid, bars and current-frame marker, and lets the mouse stretch or move a bar.
 * Hovering settles m_nHitMode, a press turns it into a drag, moves and timer ticks run DragBar or
 * DragEdge, and Release hands the outcome to ApplyRange. During the drag the row keeps its old
 * range: only the m_nDrag members change, and paintEvent draws that row from them. The document is
 * changed at release, through its task list, so Undo can take it back. Each stage relies on what
 * the one before it stored, so their order matters.
 */
#include "animator/CWndScore.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CPageTaskEditEffect.h"
#include "animation/CPageTaskPropertySet.h"
#include "animation/CPropRecord.h"
#include "animation/CTimelineRow.h"
#include "animator/CMainFrame.h"
#include "animator/CViewTimeLine.h"
#include "animator/CWndRowTree.h"
#include "animator/TimelineMetrics.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <memory>

using namespace TimelineMetrics;

namespace {

// Milliseconds between ticks that keep a drag going while the pointer rests outside the widget and
// sends no moves.
constexpr int kScrollInterval = 50;

// Rounds down for negative a too, where plain division rounds towards zero; b must be positive.
// With b = 10, a = -1 gives -1 instead of 0, so a pointer just left of the widget counts as the
// frame before the first visible one.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A COLORREF holds red in its lowest byte: 0x0000FF becomes QColor(255, 0, 0).
QColor colorOf(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QCursor drawnCursor(bool moving)
{
    // A hand with a double arrow: open over a bar that can be moved, filled while moving it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(moving ? QBrush(Qt::black) : QBrush(Qt::white));
    p.drawRect(5, 4, 6, 8);
    p.drawLine(0, 8, 4, 8);
    p.drawLine(0, 8, 2, 6);
    p.drawLine(0, 8, 2, 10);
    p.drawLine(12, 8, 15, 8);
    p.drawLine(15, 8, 13, 6);
    p.drawLine(15, 8, 13, 10);
    // The painter has to let go of the pixmap before the cursor is made from it.
    p.end();
    return QCursor(pixmap, 8, 8);
}

}

// Drawn once, on first use, when the application that a pixmap needs is already running.
QCursor CWndScore::MovableCursor()
{
    static const QCursor c = drawnCursor(false);
    return c;
}

QCursor CWndScore::MovingCursor()
{
    static const QCursor c = drawnCursor(true);
    return c;
}

CWndScore::CWndScore(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The menu comes with the right button's release, after a drag it ends.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

int CWndScore::frameCount() const { return m_pTimeline ? m_pTimeline->GetFrameCount() : 0; }

// Pixel rectangle of a frame range, both frames included, at the current scroll offsets. QRect
// corners are inclusive, hence the -1 at the right and bottom; callers get the exclusive right
// edge back as left + width. A range that ends before it starts gives width 0, never a negative
// one.
QRect CWndScore::BarRect(int row, int first, int last) const
{
    const int h = m_pView ? m_pView->GetFrameOffset() : 0;
    const int v = m_pView ? m_pView->GetFirstRow() : 0;
    const int left = FrameLeft(first, h);
    const int top = RowTop(row, v);
    return QRect(QPoint(left, top), QPoint(std::max(left, FrameRight(last, h)) - 1, top + kRowHeight - 1));
}

QRect CWndScore::MarkerRect() const
{
    const int h = m_pView ? m_pView->GetFrameOffset() : 0;
    const int current = m_pTimeline ? m_pTimeline->GetCurrentFrame() : 1;
    const int right = FrameRight(current, h);
    // Five columns, both corners included: a frame whose right edge is 40 has its marker at x 33
    // to 37.
    return QRect(QPoint(right - 7, 0), QPoint(right - 3, height() - 1));
}

// Covers the clip, widened to whole cells, since Qt does not clear the background for this widget.
// Horizontal scrolling goes by whole frames, so column edges stay at multiples of kFrameWidth
// whatever the offset. Vertical lines stop after the last frame, while the row lines run on.
void CWndScore::PaintGrid(QPainter& painter, const QRect& r)
{
    const int bottomEdge = r.y() + r.height();
    const int top = std::max(0, (r.top() / kRowHeight) * kRowHeight);
    const int bottom = std::min(height(), (bottomEdge / kRowHeight) * kRowHeight + (bottomEdge % kRowHeight ? kRowHeight : 0));
    const int left = floorDiv(r.left(), kFrameWidth) * kFrameWidth;
    const int right = floorDiv(r.x() + r.width(), kFrameWidth) * kFrameWidth + kFrameWidth;
    if (bottom <= top || right <= left)
        return;
    painter.fillRect(QRect(left, top, right - left, bottom - top), Qt::white);
    painter.setPen(palette().color(QPalette::Button));
    for (int y = top + kRowHeight - 1; y < bottom; y += kRowHeight)
        painter.drawLine(left, y, right - 1, y);
    const int h = m_pView ? m_pView->GetFrameOffset() : 0;
    const int limit = FrameRight(frameCount(), h);
    for (int x = left + kFrameWidth - 1; x < right && x < limit; x += kFrameWidth)
        painter.drawLine(x, top, x, bottom - 1);
}

void CWndScore::DrawBar(QPainter& painter, const QRect& clip, const Bar& bar)
{
    const int v = m_pView ? m_pView->GetFirstRow() : 0;
    const int h = m_pView ? m_pView->GetFrameOffset() : 0;
    const int top = RowTop(bar.row, v);
    const int bottom = top + kRowHeight - 1; // the row's grid line stays visible
    if (bottom <= clip.top() || top > clip.bottom())
        return;
    // Ranges a file put past the last frame are drawn up to it only.
    const int last = std::min(bar.last, frameCount());
    // With 30 frames, a range of 5 to 40 is drawn as 5 to 30, but one of 35 to 40 lies wholly past
    // the end and is left out.
    if (last < bar.first)
        return;
    const int left = FrameLeft(bar.first, h);
    const int right = FrameRight(last, h);
    if (right <= left || right < clip.left() || left > clip.right())
        return;
    const QRect outline(QPoint(left, top), QPoint(right - 1, bottom - 1));
    painter.setPen(Qt::black);
    painter.setBrush(bar.color);
    // drawRect's pen reaches one pixel beyond the rectangle on the right and bottom, so it is
    // shrunk to keep the outline inside the bar and off the grid line.
    painter.drawRect(outline.adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);
    const QRect inner = outline.adjusted(1, 1, -1, -1);
    // The light and dark inner edges need at least two pixels each way; a smaller bar keeps its
    // plain outline.
    if (inner.width() < 2 || inner.height() < 2)
        return;
    painter.setPen(QColor(192, 192, 192));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
}

void CWndScore::DrawMarker(QPainter& painter, const QRect& rect)
{
    if (!m_pTimeline || m_pTimeline->IsPlaying())
        return;
    // The fill stops one column short because the dark edge lines cover the first and last
    // columns: of five, three stay red.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, rect.height()), QColor(255, 0, 0));
    painter.setPen(QColor(128, 0, 0));
    painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
}

void CWndScore::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QRect clip = e->rect();
    PaintGrid(painter, clip);
    if (!m_pView)
        return;
    const int v = m_pView->GetFirstRow();
    const int lastPosition = (std::min(clip.y() + clip.height(), height()) + kRowHeight - 1) / kRowHeight - 1;
    for (int position = clip.top() / kRowHeight; position <= lastPosition; ++position) {
        const int i = position + v;
        // The row still reports its old range during a drag, so it is skipped here and drawn after
        // the loop with the preview range. Indexes are compared, not positions, so this holds at
        // any vertical scroll.
        if (m_bDragging && i == m_nDragRowIndex)
            continue;
        const CTimelineRow* row = m_pView->GetRow(i);
        if (!row)
            break;
        DrawBar(painter, clip, {i, row->GetStartFrame(), row->GetEndFrame(), colorOf(row->GetBarColor())});
    }
    if (m_bDragging && m_pDragRow)
        DrawBar(painter, clip, {m_nDragRowIndex, m_nDragFirst, m_nDragLast, colorOf(m_pDragRow->GetBarColor())});
    DrawMarker(painter, MarkerRect());
}

void CWndScore::ShowFrame(int x)
{
    if (!m_pView || !m_pTimeline)
        return;
    if (CMainFrame* frame = m_pView->GetMainFrame()) {
        frame->ShowFrameInStatusBar(FrameAt(x, m_pView->GetFrameOffset(), frameCount()));
        frame->ShowPointInStatusBar(0, 0, true);
    }
}

// Decides what a press at this point would grab and shows it by the cursor. mousePressEvent does
// not test again: it uses the mode left here, so HitNone means that a press only selects.
void CWndScore::Hover(const QPoint& pos)
{
    ShowFrame(pos.x());
    m_nHitMode = HitNone;
    // The test for y matters because -5 / kRowHeight is 0, which would make a point above the
    // widget hit the first visible row.
    const CTimelineRow* row = m_pView && pos.y() >= 0 ? m_pView->GetRow(pos.y() / kRowHeight + m_pView->GetFirstRow()) : nullptr;
    if (!row || !m_pTimeline) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    m_hoverBar = BarRect(pos.y() / kRowHeight + m_pView->GetFirstRow(), row->GetStartFrame(), row->GetEndFrame());
    const int x = pos.x();
    const int left = m_hoverBar.left();
    const int right = m_hoverBar.left() + m_hoverBar.width();
    // Edges reach three pixels to either side and win over the middle. For a bar with left 24 and
    // right 36, x 21 to 26 grabs the first frame, 33 to 38 the last, and 27 to 32 the whole bar.
    // Where the two zones overlap on a narrow bar, the first edge wins.
    if (left - 3 <= x && x < left + 3) {
        m_nHitMode = HitFirst;
        setCursor(Qt::SizeHorCursor);
    } else if (right - 3 <= x && x < right + 3) {
        m_nHitMode = HitLast;
        setCursor(Qt::SizeHorCursor);
    } else if (left <= x && x < right && m_pTimeline->CanDragWholeBar(*row)) {
        m_nHitMode = HitBar;
        setCursor(MovableCursor());
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void CWndScore::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // Kept for timerEvent, which repeats the drag from this point when no moves arrive. Hover is
    // not called during a drag, so the hit mode stays as it was at the press.
    m_lastPointer = pos;
    if (!m_bDragging) {
        Hover(pos);
        return;
    }
    ShowFrame(pos.x());
    if (m_nHitMode == HitBar)
        DragBar(pos.x());
    else
        DragEdge(pos.x());
}

// Selects the row and, if the last hover found something to grab, records all that the drag needs:
// the row, its index, the grab offset, the length and the limits. A press during a drag is
// ignored.
void CWndScore::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_pView || !m_pTimeline || m_bDragging)
        return;
    const QPoint pos = e->position().toPoint();
    m_lastPointer = pos;
    m_pView->SelectRowAt(pos.x(), pos.y(), e->modifiers(), false);
    if (m_nHitMode == HitNone)
        return;
    // Selecting sent hints: the row is looked up again rather than kept from the hover.
    const int index = pos.y() / kRowHeight + m_pView->GetFirstRow();
    CTimelineRow* row = m_pView->GetRow(index);
    if (!row)
        return;
    setCursor(m_nHitMode == HitBar ? MovingCursor() : QCursor(Qt::SizeHorCursor));
    m_bDragging = true;
    m_scrollTimer.start(kScrollInterval, this);
    const int h = m_pView->GetFrameOffset();
    const int n = frameCount();
    m_pDragRow = row;
    m_nDragRowIndex = index;
    m_hoverBar = BarRect(index, row->GetStartFrame(), row->GetEndFrame());
    // Distance from the bar's left edge to the pointer, subtracted again in DragBar so that the
    // bar does not jump to the pointer when it starts to move.
    m_nGrabOffset = pos.x() - m_hoverBar.left();
    // Taken in 64 bits because the difference of two extreme frame numbers can overflow an int; at
    // least 1, so a reversed range still counts as one frame.
    m_nBarLength = int(Clamp64(qint64(row->GetEndFrame()) - row->GetStartFrame() + 1, 1, kCoordinateCap));
    // Holds the last frame when that edge is dragged, otherwise the first. The upper bound keeps
    // the end inside the score: with 30 frames and a length of 5, the first frame can be at most
    // 26.
    m_nDragFrame = m_nHitMode == HitLast
        ? row->GetEndFrame()
        : Clamp(floorDiv(pos.x() - m_nGrabOffset, kFrameWidth) + h + 1, 1, n - m_nBarLength + 1);
    m_nDragFirst = row->GetStartFrame();
    m_nDragLast = row->GetEndFrame();
    // The row's full width, so one update erases the old preview and draws the new one.
    m_rowStrip = QRect(0, m_hoverBar.top(), width(), kRowHeight);
    m_drawnBar = m_hoverBar;
    // These limits serve DragEdge; moving a whole bar is tested with CheckBarRange instead.
    m_pTimeline->GetBarDragLimits(*row, m_nLowLimit, m_nHighLimit);
}

// Moves the preview with the pointer at constant length. A range that is refused is still shown,
// with the forbidden cursor, and Release tests it again before anything is applied.
void CWndScore::DragBar(int x)
{
    if (!m_bDragging || !m_pDragRow || !m_pView || !m_pTimeline)
        return;
    const int h = m_pView->GetFrameOffset();
    const int n = frameCount();
    const int e = Clamp(floorDiv(x - m_nGrabOffset, kFrameWidth) + h + 1, 1, n - m_nBarLength + 1);
    const qint64 last = qint64(e) + m_nBarLength - 1;
    // The comparison with n comes first, so the cast to int is reached only by a value that fits.
    const bool valid = last <= n && m_pTimeline->CheckBarRange(*m_pDragRow, e, int(last)) == 0;
    setCursor(valid ? MovingCursor() : QCursor(Qt::ForbiddenCursor));
    const int maxOffset = m_pView->GetMaxFrameOffset();
    if (x < 0 && h > 0)
        m_pView->ScrollFrames(-1);
    else if (x - kFrameWidth > width() && maxOffset != 0 && maxOffset != h)
        m_pView->ScrollFrames(1);
    const bool scrolled = m_pView->GetFrameOffset() != h;
    // After a scroll the strip needs repainting even if the frame is unchanged, because the same
    // frame now lies at another x.
    if (e != m_nDragFrame || scrolled) {
        m_nDragFirst = e;
        m_nDragLast = int(std::min<qint64>(last, kCoordinateCap));
        update(m_rowStrip);
    }
    m_drawnBar = BarRect(m_nDragRowIndex, m_nDragFirst, m_nDragLast);
    m_nDragFrame = e;
}

// Moves one edge while the other stays where the row has it. The limit is applied first and the
// opposite edge second, so the bar never shrinks below one frame: with a bar of 5 to 10, pulling
// the first edge to 12 gives 10, and pulling the last edge to 3 gives 5.
void CWndScore::DragEdge(int x)
{
    if (!m_bDragging || !m_pDragRow || !m_pView)
        return;
    const int h = m_pView->GetFrameOffset();
    const int first = m_pDragRow->GetStartFrame();
    const int last = m_pDragRow->GetEndFrame();
    int d = 0;
    if (m_nHitMode == HitFirst) {
        // A negative x is let through, so the first edge can reach frames left of the view: at
        // offset 4, x = -1 gives frame 4, while the first visible frame is 5.
        const int f = floorDiv(std::min(x, width()), kFrameWidth) + h + 1;
        d = std::min(std::max(f, m_nLowLimit), last);
    } else {
        const int f = std::max(x, 0) / kFrameWidth + h + 1;
        d = std::max(std::min(f, m_nHighLimit), first);
    }
    const int maxOffset = m_pView->GetMaxFrameOffset();
    if (x < 0 && h > 0)
        m_pView->ScrollFrames(-1);
    else if (x > width() && maxOffset != 0 && maxOffset != h)
        m_pView->ScrollFrames(1);
    const bool scrolled = m_pView->GetFrameOffset() != h;
    if (d != m_nDragFrame || scrolled) {
        m_nDragFirst = m_nHitMode == HitFirst ? d : first;
        m_nDragLast = m_nHitMode == HitFirst ? last : d;
        update(m_rowStrip);
    }
    m_drawnBar = BarRect(m_nDragRowIndex, m_nDragFirst, m_nDragLast);
    m_nDragFrame = d;
}

void CWndScore::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_scrollTimer.timerId() || !m_bDragging)
        return;
    const int x = m_lastPointer.x();
    bool outside = false;
    if (m_nHitMode == HitBar) {
        // For a whole bar the bar's own ends are tested, not the pointer. This only repeats the
        // drag step; DragBar then scrolls by where the pointer is.
        const qint64 barLeft = qint64(x) - m_nGrabOffset;
        outside = barLeft < 0 || barLeft + qint64(m_nBarLength) * kFrameWidth - kFrameWidth > width();
    } else {
        outside = x < 0 || x > width();
    }
    if (!outside)
        return;
    if (m_nHitMode == HitBar)
        DragBar(x);
    else
        DragEdge(x);
}

// Ends the drag without applying anything. With m_bDragging off, the repaint shows the row's own
// range again, so a dropped drag needs no undoing.
void CWndScore::EndDrag()
{
    m_scrollTimer.stop();
    m_bDragging = false;
    m_pDragRow = nullptr;
    setCursor(MovableCursor());
    update(m_rowStrip);
}

// Clears the hit mode as well, so a press grabs nothing until a new hover has found a bar.
// m_pDragRow is a bare pointer to one of the view's rows, so a drag must not outlive a rebuild
// that deletes them.
void CWndScore::CancelDrag()
{
    if (m_bDragging)
        EndDrag();
    m_nHitMode = HitNone;
}

void CWndScore::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        // The right button drops a drag, or else selects the row under it;
        // its menu follows the release.
        const QPoint pos = e->position().toPoint();
        if (m_bDragging) {
            // Has to come before the menu, since ShowContextMenu returns at once while a drag is
            // on.
            EndDrag();
            m_nHitMode = HitNone;
        } else if (m_pView) {
            m_pView->SelectRowAt(pos.x(), pos.y(), e->modifiers(), false);
        }
        ShowContextMenu(pos, e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton || !m_bDragging)
        return;
    Release();
}

void CWndScore::Release()
{
    // Copied first because EndDrag clears m_pDragRow. m_nDragFrame and m_nBarLength survive it and
    // are read below.
    CTimelineRow* row = m_pDragRow;
    const int mode = m_nHitMode;
    EndDrag();
    if (!row || !m_pTimeline || !m_pView)
        return;
    const int first = row->GetStartFrame();
    const int last = row->GetEndFrame();
    int newFirst = first;
    int newLast = last;
    if (mode == HitFirst) {
        newFirst = m_nDragFrame;
    } else if (mode == HitLast) {
        newLast = m_nDragFrame;
    } else {
        const qint64 end = qint64(m_nDragFrame) + m_nBarLength - 1;
        if (end > frameCount() || m_pTimeline->CheckBarRange(*row, m_nDragFrame, int(end)) != 0)
            return; // refused: the bar goes back where it was
        newFirst = m_nDragFrame;
        newLast = int(end);
    }
    // A click without a move, or a bar brought back to its place, leaves no step in the task list.
    if (newFirst == first && newLast == last)
        return;
    ApplyRange(*row, newFirst, newLast);
}

// Turns the new range into tasks. An effect gets an edit task made from the old effect and a
// changed copy; an object may first have its effects fitted to the new range, and then gets a
// property task with records from before and after.
void CWndScore::ApplyRange(CTimelineRow& row, int first, int last)
{
    CDocAnimator* document = m_pView->GetDocument();
    CAnimObject* object = row.GetObject();
    CEffect* effect = row.GetEffect();
    if (!document || !object)
        return;
    // Each step below sends hints that rebuild the rows: nothing of `row` is used after here.
    CAnimTaskList& tasks = document->GetTaskList();
    if (effect) {
        CPropRecord record;
        effect->WriteRecord(record);
        // The live effect is left alone and the range is set on a copy rebuilt from its record.
        // The copy is destroyed at the end of this block, so nothing may hold on to it afterwards.
        std::unique_ptr<CEffect> copy(object->GetTracks().CreateEffect(object, record, false));
        if (!copy)
            return;
        copy->SetStartFrame(first);
        copy->SetEndFrame(last);
        tasks.Execute(new CPageTaskEditEffect(object->GetId(), *effect, *copy));
    } else {
        const int before = tasks.GetDoneCount();
        // 2 is the user's Cancel; 0 (effects cut) and 1 (none touched) both go on.
        const int fit = m_pTimeline->FitEffectsToObjectRange(*object, first, last);
        if (fit == 2) {
            update();
            return;
        }
        // Counts the steps that fitting added: 7 before and 9 after makes 2, so JoinLast gets 3,
        // the property task included. A count that went down is taken as 0.
        const int fitted = std::max(0, tasks.GetDoneCount() - before);
        const int id = object->GetId();
        CPageTaskPropertySet::Records oldRecords = CPageTaskPropertySet::Capture(*document, id, false);
        const int oldFirst = object->GetFirstFrame();
        const int oldLast = object->GetLastFrame();
        object->SetFirstFrame(first);
        object->SetLastFrame(last);
        CPageTaskPropertySet::Records newRecords = CPageTaskPropertySet::Capture(*document, id, false);
        // The new range was set only to capture its records. The old one is put back, so the
        // object is as it was when the task runs.
        object->SetFirstFrame(oldFirst);
        object->SetLastFrame(oldLast);
        tasks.Execute(new CPageTaskPropertySet(id, std::move(newRecords), std::move(oldRecords)));
        // The cut effects and the new range are one step for Undo.
        tasks.JoinLast(fitted + 1);
    }
    m_pTimeline->GoToFrame(m_pTimeline->GetCurrentFrame());
    update();
}

// Replaces Qt's default, which would call mousePressEvent, so the second click of a pair opens the
// properties and starts no drag.
void CWndScore::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_pView && !m_bDragging)
        EditTimelineRow(*m_pView, int(e->position().x()), int(e->position().y()));
}

void CWndScore::ShowContextMenu(const QPoint& pos, const QPoint& globalPos)
{
    if (m_bDragging || !m_pView)
        return;
    const CTimelineRow* row = m_pView->RowFromPoint(pos.x(), pos.y());
    if (!row)
        return;
    // CWndRowTree passes the same two numbers for its rows, so a change here belongs there too.
    m_pView->ShowSpeedMenu(row->IsEffectRow() ? 179 : 178, globalPos);
}
