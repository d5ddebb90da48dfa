/*
 * Builds the pane left of the score and lets the user change its width. Attach links the row tree
 * and the view once a view is set. A left press in the right-hand strip starts a splitter drag,
 * moves shift only a band drawn over the parent, and the release hands the band's left edge to the
 * view. The pane keeps its size until then, and the band itself holds the position between the
 * events.
 */
#include "animator/CWndScoreNav.h"

#include "animation/CDocAnimator.h"
#include "animator/CFlatToolBar.h"
#include "animator/CViewTimeLine.h"
#include "animator/CWndRowTree.h"
#include "animator/CWndTimeLine.h"
#include "animator/TimelineMetrics.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

// Wide enough to be found with the mouse; the row tree stops short of it.
constexpr int kSplitterWidth = 6;
constexpr int kMinimumPane = 90;

// A white box with a horizontal stroke; expand adds the vertical one, turning the minus into a
// plus.
QIcon expandIcon(bool expand)
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 9, 9);
    p.drawLine(5, 7, 10, 7);
    if (expand)
        p.drawLine(7, 5, 7, 10);
    return QIcon(pixmap);
}

// The band is a child of the view, not of this pane, so it can be drawn beyond the pane's edge. It
// is made on first use and found again by its object name, so both names here must stay equal.
CDragBand* viewBand(QWidget* view)
{
    auto* band = view->findChild<CDragBand*>(QStringLiteral("splitterBand"), Qt::FindDirectChildrenOnly);
    if (!band) {
        band = new CDragBand(view);
        band->setObjectName(QStringLiteral("splitterBand"));
    }
    return band;
}

}

CWndScoreNav::CWndScoreNav(QWidget* parent)
    : QWidget(parent), m_pAnchor(new QWidget(this)), m_pRowTree(new CWndRowTree(this)),
      m_pButtons(new CFlatToolBar(QString(), m_pAnchor))
{
    // Without tracking, moves arrive only while a button is held and the splitter cursor would not
    // show on hover.
    setMouseTracking(true);
    m_pRowTree->setObjectName(QStringLiteral("rowTree"));
    m_pAnchor->setGeometry(2, 5, 50, 24);
    // Two bare buttons in a bar that neither moves nor floats, so both fit the anchor.
    m_pButtons->setMovable(false);
    m_pButtons->setFloatable(false);
    m_pButtons->setContentsMargins(0, 0, 0, 0);
    m_pButtons->setStyleSheet(QStringLiteral("QToolBar { border: 0; padding: 0; spacing: 1px; } QToolButton { padding: 1px; }"));
    m_pButtons->setGeometry(0, 0, 50, 24);
    struct Button {
        int id;
        bool expand;
        const char* tip;
    };
    for (const Button& b : {Button{ID_EXPAND_ALL, true, "Expand All"}, Button{ID_COLLAPSE_ALL, false, "Collapse All"}}) {
        QAction* a = m_pButtons->addAction(expandIcon(b.expand), QString::fromLatin1(b.tip));
        a->setData(b.id);
        // Captured by value, because b is gone when the button is clicked. The view is read at the
        // click, so it may be set after construction.
        const int hint = b.expand ? UpdateHint::ExpandAll : UpdateHint::CollapseAll;
        connect(a, &QAction::triggered, this, [this, hint] {
            if (m_pView && m_pView->GetDocument())
                m_pView->GetDocument()->UpdateAllViews(nullptr, hint, nullptr, nullptr);
        });
    }
}

void CWndScoreNav::Attach()
{
    if (!m_pView)
        return;
    m_pView->SetRowTree(m_pRowTree);
    m_pRowTree->SetView(m_pView);
}

void CWndScoreNav::resizeEvent(QResizeEvent*)
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The tree ends where the splitter strip begins: at a width of 200 it covers x 2 to 193 and
    // the strip starts at 194.
    m_pRowTree->setGeometry(2, 34, std::max(0, width() - 2 - kSplitterWidth), std::max(0, height() - 36 - bar));
}

void CWndScoreNav::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QRect tree = m_pRowTree->geometry().adjusted(-1, -1, 0, 0);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(tree.topLeft(), tree.topRight());
    painter.drawLine(tree.topLeft(), tree.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(tree.bottomLeft(), tree.bottomRight());
    painter.drawLine(tree.topRight(), tree.bottomRight());
}

void CWndScoreNav::mouseMoveEvent(QMouseEvent* e)
{
    const int x = int(e->position().x());
    if (!m_bDragging) {
        setCursor(x >= width() - kSplitterWidth ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    MoveBand(x);
}

void CWndScoreNav::MoveBand(int x)
{
    if (!m_pView || !parentWidget())
        return;
    // The limit is the right edge of the timeline window in this pane's coordinates, less one
    // scroll bar; without that window the band is pinned at the minimum.
    int high = kMinimumPane;
    if (CWndTimeLine* wnd = m_pView->GetTimeLineWnd()) {
        const int right = mapFrom(parentWidget(), QPoint(wnd->geometry().right() + 1, 0)).x();
        high = right - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    // In a window too narrow for both limits the lower one holds.
    x = TimelineMetrics::Clamp(x, kMinimumPane, high);
    const int vx = mapToParent(QPoint(x, 0)).x();
    viewBand(parentWidget())->SetBand(QRect(vx, 0, kSplitterWidth, parentWidget()->height()));
}

void CWndScoreNav::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !parentWidget() || int(e->position().x()) < width() - kSplitterWidth)
        return;
    m_bDragging = true;
    const QPoint topLeft = mapToParent(QPoint(width() - kSplitterWidth, 0));
    viewBand(parentWidget())->SetBand(QRect(topLeft.x(), 0, kSplitterWidth, parentWidget()->height()));
}

void CWndScoreNav::EndDrag(bool apply)
{
    if (!m_bDragging || !parentWidget())
        return;
    CDragBand* band = viewBand(parentWidget());
    // Read before the band is hidden, since SetBand replaces the stored rectangle with the empty
    // one.
    const int left = band->band().left();
    band->SetBand(QRect());
    m_bDragging = false;
    if (apply && m_pView)
        m_pView->SetPaneWidth(left);
}

void CWndScoreNav::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing any other button during a drag ends it too, but leaves the width as it was.
    EndDrag(e->button() == Qt::LeftButton);
}
