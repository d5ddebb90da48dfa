/*
 * Lays out the frame ruler, the score and their scroll bars, and keeps the bars in step with the
 * view. The view owns the scroll position: a user's action on a bar becomes a relative scroll of
 * the view, and the bar is then set to the offset the view reports. UpdateScrollBars works the
 * other way, deriving ranges and pages from the score's size and the row and frame counts. The
 * halftone band used for drags is drawn here as well.
 */
#include "animator/CWndTimeLine.h"

#include "animation/CAnimationTimeline.h"
#include "animator/CViewTimeLine.h"
#include "animator/CWndFrameRuler.h"
#include "animator/CWndScore.h"
#include "animator/CWndScoreNav.h"
#include "animator/TimelineMetrics.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

using namespace TimelineMetrics;

namespace {

// A bitmap texture paints its set bits in the brush's color and leaves the others untouched, so
// what lies under the band shows through.
QBrush halftoneBrush()
{
    static const uchar rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    QBitmap pattern = QBitmap::fromData(QSize(8, 8), rows);
    QBrush brush(Qt::black);
    brush.setTexture(pattern);
    return brush;
}

// A sunken frame around a child: a 3-D edge 2 pixels out (shadow top and
// left, highlight bottom and right), and 1 pixel out black top and left,
// button face bottom and right.
void drawSunkenFrame(QPainter& painter, const QRect& child, const QPalette& palette)
{
    auto edge = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.left(), r.top(), r.right(), r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        // Drawn second, so the top right and bottom left corner pixels take this color.
        painter.setPen(bottomRight);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    };
    edge(child.adjusted(-2, -2, 1, 1), palette.color(QPalette::Dark), palette.color(QPalette::Light));
    edge(child.adjusted(-1, -1, 0, 0), Qt::black, palette.color(QPalette::Button));
}

}

CDragBand::CDragBand(QWidget* parent) : QWidget(parent)
{
    // Mouse events pass through to the widgets below, so a band under the pointer does not
    // interrupt the drag that moves it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // An explicit hide keeps the band hidden when its parent is shown; only SetBand with a
    // non-empty rectangle brings it up.
    hide();
}

void CDragBand::SetBand(const QRect& band)
{
    // Stored even when empty, so band() returns an empty rectangle once the band is hidden.
    m_band = band;
    if (band.isEmpty()) {
        hide();
        return;
    }
    setGeometry(band);
    // Siblings may have been raised or created since the last call, so the band goes back on top
    // each time.
    raise();
    show();
    update();
}

void CDragBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), halftoneBrush());
}

CWndTimeLine::CWndTimeLine(QWidget* parent)
    : QWidget(parent),
      m_pRuler(new CWndFrameRuler(this)),
      m_pScore(new CWndScore(this)),
      m_pHBar(new QScrollBar(Qt::Horizontal, this)),
      m_pVBar(new QScrollBar(Qt::Vertical, this)),
      m_pBand(new CDragBand(this))
{
    m_pRuler->setObjectName(QStringLiteral("ruler"));
    m_pScore->setObjectName(QStringLiteral("score"));
    m_pVBar->hide();
    m_pHBar->setEnabled(false);
    // actionTriggered comes from user actions, not from setValue or setRange, so UpdateScrollBars
    // can set the bars without scrolling the view a second time.
    connect(m_pHBar, &QAbstractSlider::actionTriggered, this, &CWndTimeLine::OnHScroll);
    connect(m_pVBar, &QAbstractSlider::actionTriggered, this, &CWndTimeLine::OnVScroll);
}

CWndTimeLine::~CWndTimeLine() = default;

// Call after SetView and SetTimeline: ruler and score receive the pointers held at this moment,
// and a timeline set later reaches them only through another Attach.
void CWndTimeLine::Attach()
{
    if (!m_pView)
        return;
    m_pView->SetRulerAndScore(m_pRuler, m_pScore);
    m_pRuler->SetView(m_pView);
    m_pRuler->SetTimeline(m_pTimeline);
    m_pScore->SetView(m_pView);
    m_pScore->SetTimeline(m_pTimeline);
}

void CWndTimeLine::Layout()
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // isVisibleTo gives the bar's own state even before the window is shown, when isVisible would
    // still be false.
    const int vbar = m_pVBar->isVisibleTo(this) ? bar : 0;
    const int cx = std::max(0, width() - vbar);
    // The horizontal bar's strip is reserved even while the bar is disabled. With 16-pixel bars, a
    // height of 316 gives cy 300 and a score 266 high.
    const int cy = std::max(0, height() - bar);
    m_pHBar->setGeometry(0, cy, cx, bar);
    m_pVBar->setGeometry(cx, 0, bar, cy);
    m_pRuler->setGeometry(2, 4, std::max(0, cx - 6), 23);
    m_pScore->setGeometry(2, 32, std::max(0, cx - 6), std::max(0, cy - 34));
}

void CWndTimeLine::resizeEvent(QResizeEvent*)
{
    Layout();
    UpdateScrollBars();
}

void CWndTimeLine::UpdateScrollBars()
{
    const int rows = m_pView ? m_pView->GetRowCount() : 0;
    const int h = m_pScore->height();
    // Whole rows only, so the last row can be scrolled fully into sight. A height of 266 holds 14
    // rows: 14 rows need no bar, 20 rows give a largest first row of 6.
    const int rowPage = h / kRowHeight;
    // Widened because the product can exceed an int.
    const bool vertical = qint64(h) < qint64(rows) * kRowHeight;
    if (vertical != m_pVBar->isVisibleTo(this)) {
        m_pVBar->setVisible(vertical);
        Layout();
    }
    if (m_pView) {
        if (vertical) {
            const int maxRow = std::max(0, rows - rowPage);
            m_pView->SetMaxFirstRow(maxRow);
            m_pVBar->setRange(0, maxRow);
            m_pVBar->setPageStep(std::max(1, rowPage));
            // A list that shrank below the rows scrolled off scrolls back, so
            // the box and the rows drawn never disagree.
            if (m_pView->GetFirstRow() > maxRow)
                m_pView->ScrollRows(maxRow - m_pView->GetFirstRow());
            m_pVBar->setValue(std::min(m_pView->GetFirstRow(), maxRow));
        } else {
            // Everything fits, so the rows scrolled off are brought back: a first row of 5 scrolls
            // by -5.
            m_pView->ScrollRows(-m_pView->GetFirstRow());
            m_pView->SetMaxFirstRow(0);
        }
    }

    // Read only now, because showing or hiding the vertical bar has just changed the score's
    // width. Its height does not depend on that bar, so the row figures above still hold.
    const int w = m_pScore->width();
    const int framePage = w / kFrameWidth;
    const int frames = m_pTimeline ? m_pTimeline->GetFrameCount() : 0;
    if (m_pTimeline && qint64(w) < qint64(frames) * kFrameWidth) {
        // A width of 584 shows 73 frames, so 100 frames leave a largest offset of 27.
        const int maxOffset = std::max(0, frames - framePage);
        m_pHBar->setEnabled(true);
        m_pHBar->setRange(0, maxOffset);
        m_pHBar->setPageStep(std::max(1, framePage));
        if (m_pView) {
            m_pView->SetMaxFrameOffset(maxOffset);
            if (m_pView->GetFrameOffset() > maxOffset)
                m_pView->ScrollFrames(maxOffset - m_pView->GetFrameOffset());
            m_pHBar->setValue(std::min(m_pView->GetFrameOffset(), maxOffset));
        }
    } else {
        m_pHBar->setRange(0, 0);
        m_pHBar->setEnabled(false);
        if (m_pView) {
            m_pView->ScrollFrames(-m_pView->GetFrameOffset());
            m_pView->SetMaxFrameOffset(0);
        }
    }
}

namespace {

// The scroll of one action, in frames or rows: a step, a page of at least
// one, or the thumb's distance from where the view stands.
int scrollDelta(int action, int page, int thumb, int current)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return -1;
    case QAbstractSlider::SliderSingleStepAdd: return 1;
    case QAbstractSlider::SliderPageStepSub: return -std::max(1, page);
    case QAbstractSlider::SliderPageStepAdd: return std::max(1, page);
    case QAbstractSlider::SliderMove: return thumb - current;
    // Other actions do not scroll; the handlers then put the thumb back at the view's position.
    default: return 0;
    }
}

}

void CWndTimeLine::OnHScroll(int action)
{
    if (!m_pView)
        return;
    // Qt has already moved sliderPosition by the action but not yet value, so the thumb's target
    // is read from sliderPosition.
    m_pView->ScrollFrames(scrollDelta(action, m_pScore->width() / kFrameWidth, m_pHBar->sliderPosition(),
                                      m_pView->GetFrameOffset()));
    // The slider applies its own step after this; it is told the offset the view took.
    m_pHBar->setSliderPosition(m_pView->GetFrameOffset());
}

void CWndTimeLine::OnVScroll(int action)
{
    if (!m_pView)
        return;
    m_pView->ScrollRows(scrollDelta(action, m_pScore->height() / kRowHeight, m_pVBar->sliderPosition(),
                                    m_pView->GetFirstRow()));
    m_pVBar->setSliderPosition(m_pView->GetFirstRow());
}

void CWndTimeLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // The frames lie in the margins Layout leaves around the children; the 2 pixels at the left
    // are just the frame's width.
    drawSunkenFrame(painter, m_pRuler->geometry(), palette());
    drawSunkenFrame(painter, m_pScore->geometry(), palette());
}

void CWndTimeLine::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The navigator is a separate widget, so it is enabled and disabled along with this window by
    // hand.
    if (e->type() == QEvent::EnabledChange && m_pView && m_pView->GetNavigator())
        m_pView->GetNavigator()->setEnabled(isEnabled());
}
