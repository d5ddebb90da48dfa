/*
 * Shows a page document in a scrolling, zoomable viewport and hands mouse and arrow-key input to
 * the current page tool. Document changes arrive as hints in OnUpdate, which invalidates areas,
 * binds objects to this window and recomputes the layout. The layout has a fixed order: margins
 * first, then scroll sizes, then the automatic zoom, because each step reads the result of the one
 * before. Margins, zoom and scroll bar values together define the mapping between page and
 * viewport coordinates that painting and the tracker frames use. Screen, printer and thumbnail
 * share drawPage.
 */
#include "editor/CViewPage.h"

#include "editor/CDlgGridSettings.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/CPageTool.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "platform/storage/KesSummaryInfo.h"
#include "platform/ui/CommandIds.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CProjItemPage.h"

#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// Static, so one setting holds for all page windows.
bool CViewPage::s_bOutlineObjects = true;

namespace {
// Floor division, so that points left of the page map to the pixel they are in.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// The red part sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor colorOf(quint32 colorref) { return QColor(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF)); }
// Extra pixels repainted around an object, so that the handles at its edge are refreshed with it.
constexpr int kObjectMargin = CPageTracker::kHandleSize + 1;
}

CViewPage::CViewPage(QWidget* parent) : QAbstractScrollArea(parent), m_tracker(this)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button down would not arrive, and mouseMoveEvent could not
    // set the cursor.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed area
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    onCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    if (CMainFrame* frame = mainFrame()) {
        m_nZoom = frame->pageViewSettings().m_nZoom;
        m_bAutoZoom = frame->pageViewSettings().m_bAutoZoom != 0;
    }
}

CViewPage::~CViewPage()
{
    // Objects and controls must not keep a window that is gone.
    if (CDocPage* doc = GetDocPage()) {
        for (CDrawObj* obj : std::as_const(doc->objects()))
            if (obj->m_pTrackerView == this)
                obj->m_pTrackerView = nullptr;
        // Another window may have become the host meanwhile; its binding is left alone.
        if (doc->GetContainer() && doc->GetContainer()->m_hostWindow == this)
            doc->SetHostWindow(nullptr);
    }
}

// The first window to get here becomes the host and stays it while set, whereas an object's
// tracker view goes to the latest caller. A null object binds the host alone.
void CViewPage::bindHost(CDrawObj* obj)
{
    CDocPage* doc = GetDocPage();
    if (doc && doc->GetContainer() && !doc->GetContainer()->m_hostWindow)
        doc->SetHostWindow(this);
    if (obj)
        obj->m_pTrackerView = this;
}

// Null when there is no application object, so callers test the result.
CMainFrame* CViewPage::mainFrame()
{
    CEditorApp* app = CEditorApp::instance();
    return app ? app->mainFrame() : nullptr;
}

CDocPage* CViewPage::GetDocPage() const { return dynamic_cast<CDocPage*>(GetDocument()); }

// Climbs from this widget to see whether the active MDI window contains it. Without a main frame
// the view counts as active, so its selection is still drawn.
bool CViewPage::isActivePageWindow() const
{
    CMainFrame* frame = mainFrame();
    if (!frame)
        return true;
    QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (w == active)
            return true;
    return false;
}

// --- settings ---

void CViewPage::SetGridSettings(int width, int height, int snap, int showGrid, int lowZoom)
{
    // A cell of at least 1 is required: snapTo divides by it and the grid loops in drawPage
    // advance by it, so 0 would divide by zero or never end.
    m_nGridWidth = qMax(1, width);
    m_nGridHeight = qMax(1, height);
    m_bSnap = snap != 0;
    m_bShowGrid = showGrid != 0;
    m_bGridLowZoom = lowZoom != 0;
}

// Sets starting margins without measuring objects or touching the scroll bars; UpdatePageMargins
// computes the real ones later. The 50 matches the minimum used there.
void CViewPage::InitPageBorder(bool on)
{
    m_bPageBorder = on;
    const int m = on ? 50 : 0;
    m_margins = PageRect{m, m, m, m};
}

void CViewPage::SetZoom(int percent)
{
    // The lower bound of 1 also keeps ClientToLogical from dividing by zero.
    percent = qBound(1, percent, 1600);
    if (percent == m_nZoom)
        return;
    // Must be stored before UpdateScrollSizes, which scales the page by it.
    m_nZoom = percent;
    UpdateScrollSizes();
    if (CMainFrame* frame = mainFrame()) {
        frame->pageViewSettings().m_nZoom = percent;
        frame->ShowZoom(percent);
    }
    viewport()->update();
}

void CViewPage::SetAutoZoom(bool on)
{
    if (on == m_bAutoZoom)
        return;
    m_bAutoZoom = on;
    if (CMainFrame* frame = mainFrame())
        frame->pageViewSettings().m_bAutoZoom = on;
    // Switching off keeps the zoom as it stands.
    if (on)
        FitZoom();
}

// Shrinks a page that is too large for the viewport and shows one that fits at 100 percent. It
// does nothing while automatic zoom is off, so callers need not check.
void CViewPage::FitZoom()
{
    CDocPage* doc = GetDocPage();
    if (!m_bAutoZoom || !doc || !doc->pageItem())
        return;
    const int w = viewport()->width(), h = viewport()->height();
    const QSize total = GetTotalLogicalSize();
    int z = 100;
    if (total.width() > 0 && total.height() > 0 && (w < total.width() || h < total.height())) {
        // Rounded down so that the page does not outgrow the viewport. A 600 by 400 viewport and
        // an 800 by 600 total give 75 and 66, so the zoom becomes 66. Below 10 percent the page
        // scrolls instead.
        const int zx = int(w * 100.0 / total.width());
        const int zy = int(h * 100.0 / total.height());
        z = qBound(10, qMin(zx, zy), 100);
    }
    SetZoom(z);
}

void CViewPage::SetPageBorder(bool on)
{
    m_bPageBorder = on;
    UpdatePageMargins();
    // Needed besides FitZoom, which leaves the scroll bars alone when automatic zoom is off or the
    // zoom does not change.
    UpdateScrollSizes();
    FitZoom();
    viewport()->update();
}

bool CViewPage::EditGridSettings()
{
    CDlgGridSettings dlg(this);
    dlg.m_nSnap = m_bSnap;
    dlg.m_nWidth = m_nGridWidth;
    dlg.m_nHeight = m_nGridHeight;
    dlg.m_nShowGrid = m_bShowGrid;
    dlg.m_nLowZoom = m_bGridLowZoom;
    dlg.DoDataExchange(false);
    // Cancelling leaves the view and the stored settings as they were, since the dialog works on
    // copies.
    if (EditorModal::run(dlg) != QDialog::Accepted)
        return false;
    SetGridSettings(dlg.m_nWidth, dlg.m_nHeight, dlg.m_nSnap, dlg.m_nShowGrid, dlg.m_nLowZoom);
    if (CMainFrame* frame = mainFrame())
        frame->pageViewSettings().SetGrid(dlg.m_nWidth, dlg.m_nHeight, dlg.m_nSnap, dlg.m_nShowGrid, dlg.m_nLowZoom);
    viewport()->update();
    return true;
}

// The view merely tells which document's windows to refresh; with a null view the setting is
// stored and nothing is repainted.
void CViewPage::SetOutlineObjects(CViewPage* view, bool on)
{
    s_bOutlineObjects = on;
    if (view && view->GetDocPage())
        view->GetDocPage()->UpdateAllViews(nullptr, UpdateHint::General);
}

// Widens the border until objects lying outside the page can be scrolled to. Returns true when the
// margins changed, which tells the caller that scroll sizes and the whole picture are out of date.
bool CViewPage::UpdatePageMargins()
{
    PageRect m{0, 0, 0, 0};
    CDocPage* doc = GetDocPage();
    if (m_bPageBorder) {
        PageRect box{0, 0, 0, 0};
        // With nothing to measure the box falls back to the page origin, and the minimum margins
        // result.
        if (doc && !doc->objects().GetBoundingRect(box))
            box = PageRect{0, 0, 0, 0};
        box.left -= 8;
        box.top -= 8;
        box.right += 8;
        box.bottom += 8;
        const int w = doc && doc->pageItem() ? doc->pageItem()->m_nWidth : 0;
        const int h = doc && doc->pageItem() ? doc->pageItem()->m_nHeight : 0;
        // No side goes below 50. An object starting at -100 gives a box edge of -108 and a left
        // margin of 108; one ending at 660 on a page 640 wide needs 28 and gets 50.
        m = PageRect{qMax(50, -box.left), qMax(50, -box.top), qMax(50, box.right - w), qMax(50, box.bottom - h)};
    }
    if (m == m_margins)
        return false;
    m_margins = m;
    return true;
}

// Page plus margins, unscaled. Without a page item just the margins remain.
QSize CViewPage::GetTotalLogicalSize() const
{
    CDocPage* doc = GetDocPage();
    const int w = doc && doc->pageItem() ? doc->pageItem()->m_nWidth : 0;
    const int h = doc && doc->pageItem() ? doc->pageItem()->m_nHeight : 0;
    return QSize(w + m_margins.left + m_margins.right, h + m_margins.top + m_margins.bottom);
}

// Ranges are set even when the size stays the same, because they also depend on the viewport. A
// total 740 wide at 50 percent is 370 pixels; in a viewport 300 wide the bar runs from 0 to 70.
bool CViewPage::UpdateScrollSizes()
{
    const QSize total = GetTotalLogicalSize();
    const QSize size(total.width() * m_nZoom / 100, total.height() * m_nZoom / 100);
    const bool changed = size != m_scrollSize;
    m_scrollSize = size;
    horizontalScrollBar()->setRange(0, qMax(0, size.width() - viewport()->width()));
    verticalScrollBar()->setRange(0, qMax(0, size.height() - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    return changed;
}

void CViewPage::UpdateStatusPanes()
{
    CMainFrame* frame = mainFrame();
    CDocPage* doc = GetDocPage();
    if (!frame || !doc)
        return;
    frame->ShowZoom(m_nZoom);
    PageRect box;
    // Several selected objects are shown by their common bounding rectangle; with nothing to bound
    // the pane is cleared.
    if (doc->selection().GetBoundingRect(box))
        ShowObjectRect(&box);
    else
        ShowObjectRect(nullptr);
}

void CViewPage::ShowPosition(int x, int y, bool clearSize)
{
    if (CMainFrame* frame = mainFrame())
        frame->ShowPosition(x, y, clearSize);
}

void CViewPage::ShowObjectRect(const PageRect* rect)
{
    CMainFrame* frame = mainFrame();
    if (!frame)
        return;
    if (!rect) {
        frame->ShowObjectRect(nullptr);
        return;
    }
    // A rectangle dragged past its opposite edge has left greater than right and would show a
    // negative width.
    const PageRect n = NormalizedRect(*rect);
    const QRect r(n.left, n.top, n.width(), n.height());
    frame->ShowObjectRect(&r);
}

// --- coordinates ---

QPoint CViewPage::LogicalToClient(const QPoint& p) const
{
    // Margin first, then zoom, then scrolling. With margin 50, zoom 200 and scroll 30, page x 10
    // becomes 60 * 2 - 30 = 90.
    return QPoint((p.x() + m_margins.left) * m_nZoom / 100 - horizontalScrollBar()->value(),
                  (p.y() + m_margins.top) * m_nZoom / 100 - verticalScrollBar()->value());
}

QPoint CViewPage::ClientToLogical(const QPoint& p) const
{
    // Undoes LogicalToClient in reverse order: 90 + 30 = 120, halved to 60, less 50 gives 10.
    // Below 100 percent several page points share a pixel, so the round trip can lose some: at
    // zoom 50, x 11 comes back as 10.
    return QPoint(floorDiv((p.x() + horizontalScrollBar()->value()) * 100, m_nZoom) - m_margins.left,
                  floorDiv((p.y() + verticalScrollBar()->value()) * 100, m_nZoom) - m_margins.top);
}

PageRect CViewPage::ClientRectToLogical(const QRect& r) const
{
    const QPoint a = ClientToLogical(QPoint(r.x(), r.y()));
    // Uses x plus width, not QRect::right(), which is one less; PageRect edges are exclusive.
    const QPoint b = ClientToLogical(QPoint(r.x() + r.width(), r.y() + r.height()));
    return PageRect{a.x(), a.y(), b.x(), b.y()};
}

QRect CViewPage::LogicalRectToClient(const PageRect& r) const
{
    // Both corners are converted and the size taken from the difference, so rectangles that touch
    // on the page still touch after rounding.
    const QPoint a = LogicalToClient(QPoint(r.left, r.top));
    const QPoint b = LogicalToClient(QPoint(r.right, r.bottom));
    return QRect(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
}

// --- snapping ---

bool CViewPage::IsSnapActive() const { return m_bSnap != m_modifiers.testFlag(Qt::AltModifier); }

namespace {
// The multiple of g nearest to v, halves going away from zero.
int snapTo(int v, int g)
{
    // With a grid of 10, 14 goes to 10 and 15 to 20.
    const int half = g >> 1;
    if (v >= 0)
        return (v + half) - ((v + half) % g);
    // Mirrors the positive case while keeping the operand of % positive: -14 becomes -19, plus 9
    // gives -10, and -15 becomes -20 and stays.
    const int t = v - half;
    return t + ((-t) % g);
}
}

// Alt reverses the snap setting while held. It is read from m_modifiers, which the mouse and key
// handlers store before they call a tool.
int CViewPage::SnapX(int x) const { return IsSnapActive() ? snapTo(x, m_nGridWidth) : x; }
int CViewPage::SnapY(int y) const { return IsSnapActive() ? snapTo(y, m_nGridHeight) : y; }
QPoint CViewPage::SnapPoint(const QPoint& p) const { return QPoint(SnapX(p.x()), SnapY(p.y())); }

// Snaps just the edges that the grabbed handle moves, so the opposite side stays put. An unknown
// hit leaves the rectangle alone.
void CViewPage::SnapRect(PageRect& r, int hit) const
{
    switch (hit) {
    case CPageTracker::HitTopLeft: r.left = SnapX(r.left); r.top = SnapY(r.top); break;
    case CPageTracker::HitTopRight: r.top = SnapY(r.top); r.right = SnapX(r.right); break;
    case CPageTracker::HitBottomRight: r.right = SnapX(r.right); r.bottom = SnapY(r.bottom); break;
    case CPageTracker::HitBottomLeft: r.bottom = SnapY(r.bottom); r.left = SnapX(r.left); break;
    case CPageTracker::HitTop: r.top = SnapY(r.top); break;
    case CPageTracker::HitRight: r.right = SnapX(r.right); break;
    case CPageTracker::HitBottom: r.bottom = SnapY(r.bottom); break;
    case CPageTracker::HitLeft: r.left = SnapX(r.left); break;
    case CPageTracker::HitMiddle: {
        // A move shifts all edges by the snap distance of the top left corner, which keeps the
        // size. With a grid of 10, 13 to 43 becomes 10 to 40. Both distances are taken before any
        // edge changes.
        const int dx = SnapX(r.left) - r.left, dy = SnapY(r.top) - r.top;
        r.left += dx; r.right += dx; r.top += dy; r.bottom += dy;
        break;
    }
    default: break;
    }
}

// --- hints ---

void CViewPage::OnInitialUpdate()
{
    // The page is attached later; hint 16 or 7 sets margins and sizes.
}

// Called after objects changed. Margins follow the objects while the border is shown and the
// document gives selection feedback.
void CViewPage::pageChanged(bool invalidateAll)
{
    CDocPage* doc = GetDocPage();
    if (m_bPageBorder && doc && doc->selectionFeedback() && UpdatePageMargins()) {
        UpdateScrollSizes();
        FitZoom();
        // New margins move the page origin, so a partial repaint would leave old pixels behind.
        invalidateAll = true;
    }
    if (invalidateAll)
        viewport()->update();
}

void CViewPage::OnUpdate(View* sender, int hint, void* object)
{
    Q_UNUSED(sender)
    CDocPage* doc = GetDocPage();
    // The pointer is cast for whatever hint comes in, so it may be used just in cases whose hint
    // carries an object.
    auto* obj = static_cast<CDrawObj*>(object);
    switch (hint) {
    case UpdateHint::General:
    case 14:
    case UpdateHint::BackgroundChanged: viewport()->update(); break;
    case UpdateHint::RedrawObject:
    case UpdateHint::ObjectRemoved:
        // Reads the object's rectangle, so a removed object must still exist when this hint is
        // sent.
        InvalidateObject(obj);
        pageChanged(false);
        // Undo and Redo move and size objects without a new selection: the
        // panes show the selection as it now is.
        UpdateStatusPanes();
        break;
    case UpdateHint::SelectionChanged:
        // A null object stands for the whole selection.
        if (obj) {
            InvalidateObject(obj);
            bindHost(obj);
        } else if (doc) {
            for (CDrawObj* o : std::as_const(doc->selection())) {
                InvalidateObject(o);
                bindHost(o);
            }
        }
        UpdateStatusPanes();
        break;
    case UpdateHint::RedrawNow: viewport()->update(); break;
    case UpdateHint::ObjectLoaded: bindHost(obj); break;
    case UpdateHint::ObjectCreated:
        // A new object opens in the animator or on its default property.
        if (obj)
            obj->OnDoubleClick(true);
        break;
    case UpdateHint::ObjectAdded:
        bindHost(obj);
        InvalidateObject(obj);
        pageChanged(false);
        break;
    case UpdateHint::PageSize:
        // Takes the host role if no window has it yet.
        bindHost(nullptr);
        UpdatePageMargins();
        UpdateScrollSizes();
        FitZoom();
        viewport()->update();
        break;
    case UpdateHint::RenderThumbnail: RenderThumbnail(); break;
    case UpdateHint::Activated:
        bindHost(nullptr);
        // The page's own object becomes the starting selection.
        if (doc && doc->pageObject())
            doc->SelectObject(doc->pageObject(), this, false);
        UpdatePageMargins();
        UpdateScrollSizes();
        FitZoom();
        viewport()->update();
        break;
    case UpdateHint::OpenedHidden: pageChanged(false); break;
    case UpdateHint::EndMultipleSelection:
        // Pairs with BeginMultipleSelection. Without this hint the window would stay frozen; the
        // update call then catches up on what was not painted.
        setUpdatesEnabled(true);
        viewport()->update();
        break;
    case UpdateHint::BeginMultipleSelection: setUpdatesEnabled(false); break;
    default: break;
    }
}

// Covers the object where it is now. When an object moves, its old place needs a call before the
// change and its new one after it.
void CViewPage::InvalidateObject(CDrawObj* obj)
{
    if (!obj)
        return;
    const QRect r = LogicalRectToClient(NormalizedRect(obj->m_rect));
    if (r.isEmpty())
        return;
    viewport()->update(r.adjusted(-kObjectMargin, -kObjectMargin, kObjectMargin, kObjectMargin));
}

bool CViewPage::IsSelected(const CDrawObj* obj) const
{
    CDocPage* doc = GetDocPage();
    return doc && doc->IsSelected(obj);
}

// --- drawing ---

CDocPage* CViewPage::shownBackground() const
{
    CDocPage* doc = GetDocPage();
    // A null result means that no background page is drawn: it is switched off, not set, or has no
    // project to be looked up in.
    if (!m_bShowBackground || !doc || !doc->pageItem() || doc->pageItem()->m_nBackgroundId == 0 || !doc->project())
        return nullptr;
    CDocPage* back = doc->project()->GetPageDoc(doc->pageItem()->m_nBackgroundId);
    // A page that names itself as background would otherwise be drawn twice.
    return back == doc ? nullptr : back;
}

// Expects a painter already set to page coordinates with the origin at the page's top left corner.
// The order is back to front: border, page colour, picture, grid, background page objects, own
// objects, outlines.
void CViewPage::drawPage(QPainter* painter, bool printing, bool selectionFeedback)
{
    CDocPage* doc = GetDocPage();
    if (!doc || !doc->pageItem())
        return;
    CProjItemPage* item = doc->pageItem();
    CDocPage* back = shownBackground();
    // Colour, picture and drawing style come from the background page when it is shown, otherwise
    // from the page itself.
    CProjItemPage* look = back && back->pageItem() ? back->pageItem() : item;
    const int w = item->m_nWidth, h = item->m_nHeight;
    // Includes the margins, so that objects reaching into the border are drawn too.
    const PageRect clip{-m_margins.left, -m_margins.top, w + m_margins.right, h + m_margins.bottom};

    // The picture shows when the page has no background page of its own, or
    // that background is drawn underneath.
    const bool picture = (printing || item->m_nBackgroundId == 0 || back) && !look->m_strFileName.isEmpty()
                         && LoadBackgroundImage(look->m_strFileName);
    if (printing) {
        painter->fillRect(QRect(0, 0, w, h), colorOf(look->m_backgroundColor));
        if (picture)
            DrawBackgroundImage(painter, QSize(w, h), look->m_nDrawStyle);
    } else {
        if (m_bPageBorder) {
            const QRect area(clip.left, clip.top, clip.width(), clip.height());
            painter->fillRect(area, palette().color(QPalette::Button));
            painter->fillRect(area, QBrush(palette().color(QPalette::Dark), Qt::BDiagPattern));
        }
        QColor page = colorOf(look->m_backgroundColor);
        // The page has a background page that is not being shown; plain white is used instead of
        // its own colour.
        if (item->m_nBackgroundId != 0 && !back)
            page = Qt::white;
        painter->fillRect(QRect(0, 0, w, h), page);
        if (picture)
            DrawBackgroundImage(painter, QSize(w, h), look->m_nDrawStyle);
        // Below 100 percent the dots appear only if the low zoom option is on.
        if (m_bShowGrid && (m_bGridLowZoom || m_nZoom >= 100)) {
            painter->save();
            painter->setPen(Qt::NoPen);
            // Dots start at the page origin, so they lie on the multiples that snapTo yields. They
            // are black on a light page and white on a dark one.
            for (int x = 0; x < w; x += m_nGridWidth)
                for (int y = 0; y < h; y += m_nGridHeight)
                    painter->fillRect(QRect(x, y, 1, 1), page.lightness() > 128 ? Qt::black : Qt::white);
            painter->restore();
        }
    }
    if (back) {
        const bool feedback = back->selectionFeedback();
        // Objects of the background page are not to look selected here. The previous state is
        // restored because that document may have windows of its own.
        back->EnableSelectionFeedback(false);
        back->DrawObjects(painter, clip);
        back->EnableSelectionFeedback(feedback);
    }
    const bool feedback = doc->selectionFeedback();
    if (printing || !selectionFeedback)
        doc->EnableSelectionFeedback(false);
    doc->DrawObjects(painter, clip);
    doc->EnableSelectionFeedback(feedback);
    if (!printing && s_bOutlineObjects) {
        painter->save();
        // A pen of width 0 is cosmetic and stays one pixel wide at any zoom.
        painter->setPen(QPen(QColor(128, 128, 128), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        for (CDrawObj* obj : std::as_const(doc->objects())) {
            if (obj == doc->pageObject() || !obj->m_bShown)
                continue;
            const PageRect r = NormalizedRect(obj->m_rect);
            // drawRect covers one unit more than the width and height, hence the minus 1.
            painter->drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
        }
        painter->restore();
    }
}

// Draws in viewport coordinates, so the painter must no longer carry the page's scaling.
void CViewPage::drawSelection(QPainter* painter)
{
    CDocPage* doc = GetDocPage();
    if (!doc || !doc->selectionFeedback())
        return;
    const bool dragging = m_tracker.tracking();
    for (CDrawObj* obj : std::as_const(doc->selection())) {
        if (obj == doc->pageObject())
            continue;
        // A temporary tracker serves as the frame of one object; m_tracker itself is left to the
        // running drag.
        CPageTracker frame(this);
        frame.m_rect = LogicalRectToClient(NormalizedRect(obj->m_rect));
        // Resizing is offered for a single selected object and not for a group.
        frame.m_bResizable = obj->m_bResizable && doc->selection().size() == 1;
        frame.m_bShowHandles = false;
        frame.Draw(painter);
    }
    // Drawn last, so that the rectangle being dragged lies over the frames.
    if (dragging)
        m_tracker.Draw(painter);
}

void CViewPage::paintEvent(QPaintEvent* e)
{
    QPainter painter(viewport());
    painter.fillRect(e->rect(), palette().color(QPalette::Button));
    CDocPage* doc = GetDocPage();
    if (!doc || !doc->pageItem())
        return;
    painter.save();
    const QPoint origin = LogicalToClient(QPoint(0, 0));
    // Translation and scale repeat the mapping of LogicalToClient; the origin already contains
    // margins and scrolling.
    painter.translate(origin);
    painter.scale(m_nZoom / 100.0, m_nZoom / 100.0);
    // Objects in an inactive window are drawn without selection feedback, and drawSelection is
    // skipped below for the same reason.
    drawPage(&painter, false, isActivePageWindow());
    painter.restore();
    if (m_bPageBorder) {
        const QRect area = LogicalRectToClient(PageRect{-m_margins.left, -m_margins.top, doc->pageItem()->m_nWidth + m_margins.right,
                                                        doc->pageItem()->m_nHeight + m_margins.bottom});
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(area.adjusted(1, 1, -2, -2));
    }
    // The page's own edge.
    const QRect edge = LogicalRectToClient(PageRect{0, 0, doc->pageItem()->m_nWidth, doc->pageItem()->m_nHeight});
    painter.setPen(Qt::black);
    // Shifted by one so that the line runs just outside the page and hides none of its pixels.
    painter.drawRect(edge.adjusted(-1, -1, 0, 0));
    if (isActivePageWindow())
        drawSelection(&painter);
    if (!m_findHighlight.isNull()) {
        // XOR with white inverts the pixels underneath, which stays visible on any colour. The
        // normal mode has to return before the rubber band is drawn.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(m_findHighlight, Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!m_rubberBand.isNull()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_rubberBand);
    }
}

// Stretches the page to the target, with its own factor for each axis. The size check above the
// scaling keeps it from dividing by zero.
void CViewPage::DrawForPrint(QPainter* painter, const QRect& target)
{
    CDocPage* doc = GetDocPage();
    if (!doc || !doc->pageItem() || doc->pageItem()->m_nWidth <= 0 || doc->pageItem()->m_nHeight <= 0)
        return;
    const bool showBack = m_bShowBackground;
    // The background page belongs in the output even when hidden on screen; the window's setting
    // is put back at the end.
    m_bShowBackground = true;
    painter->save();
    painter->translate(target.topLeft());
    painter->scale(double(target.width()) / doc->pageItem()->m_nWidth, double(target.height()) / doc->pageItem()->m_nHeight);
    // Objects sticking out over the page edge are cut off there.
    painter->setClipRect(QRect(0, 0, doc->pageItem()->m_nWidth, doc->pageItem()->m_nHeight));
    drawPage(painter, true, false);
    painter->restore();
    m_bShowBackground = showBack;
}

// Returns false without a page or when painting on the device cannot begin or end.
bool CViewPage::PrintPage(QPagedPaintDevice& printer)
{
    CDocPage* doc = GetDocPage();
    if (!doc || !doc->pageItem())
        return false;
    if (doc->project() && doc->project()->summaryInfo())
        doc->project()->summaryInfo()->RecordPrintDate();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Takes 100 page pixels as one inch: at 600 dpi the factor is 6, and a page 640 wide prints
    // 3840 device pixels wide.
    const double perPixelX = printer.logicalDpiX() / 100.0;
    const double perPixelY = printer.logicalDpiY() / 100.0;
    const QRect target(0, 0, int(doc->pageItem()->m_nWidth * perPixelX), int(doc->pageItem()->m_nHeight * perPixelY));
    DrawForPrint(&painter, target);
    return painter.end();
}

void CViewPage::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // A page document prints as one page, so the dialog offers no larger range.
    dialog.setMinMax(1, 1);
    if (EditorModal::run(dialog) == QDialog::Accepted)
        PrintPage(printer);
}

void CViewPage::RenderThumbnail()
{
    CDocPage* doc = GetDocPage();
    if (!doc || !doc->pageItem())
        return;
    const int W = doc->pageItem()->m_nWidth, H = doc->pageItem()->m_nHeight;
    if (W <= 0 || H <= 0)
        return;
    QSize box(120, 90);
    // A tall page gets height 90, a wide one width 120, and the other side follows in proportion:
    // 640 by 480 becomes 120 by 90, and 300 by 600 becomes 45 by 90.
    if (W < H)
        box = QSize(W * 90 / H, 90);
    else if (W > H)
        box = QSize(120, H * 120 / W);
    else
        box = QSize(90, 90);
    // Integer division can bring a very narrow side down to 0, and an image without pixels cannot
    // be painted on.
    QImage image(box.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawForPrint(&painter, QRect(QPoint(0, 0), box));
    painter.end();
    doc->pageItem()->m_thumbnail = image;
}

// --- size and scrolling ---

void CViewPage::resizeEvent(QResizeEvent* e)
{
    FitZoom();
    QAbstractScrollArea::resizeEvent(e);
    // Repeated after FitZoom because the scroll ranges depend on the viewport size even when the
    // zoom stays the same.
    UpdateScrollSizes();
}

// The contents are drawn from the scroll bar values, so a scroll is a full repaint rather than a
// shift of pixels.
void CViewPage::scrollContentsBy(int, int) { viewport()->update(); }

// --- input ---

void CViewPage::mousePressEvent(QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    // The right button during a drag cancels it and opens no tool action of its own.
    if (e->button() == Qt::RightButton && m_tracker.tracking()) {
        OnCancelTool();
        return;
    }
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    if (CPageTool* tool = CPageTool::FindCurrentTool())
        tool->OnLButtonDown(this, e->modifiers(), e->position().toPoint());
}

void CViewPage::mouseMoveEvent(QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    // While a button is down the cursor is left as it was when the drag began.
    if (e->buttons() == Qt::NoButton)
        viewport()->setCursor(OnSetCursor(e->position().toPoint()));
    if (CPageTool* tool = CPageTool::FindCurrentTool())
        tool->OnMouseMove(this, e->modifiers(), e->position().toPoint());
}

void CViewPage::mouseReleaseEvent(QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(e);
    if (CPageTool* tool = CPageTool::FindCurrentTool())
        tool->OnLButtonUp(this, e->modifiers(), e->position().toPoint());
    else
        return;
    // A tool that fell back to selection shows so on the palette.
    CMainFrame* frame = mainFrame();
    // The frame is told only when its current command is one of the palette's, so other tools
    // chosen there are not disturbed.
    if (frame && CPageTool::s_nCurrentKind == CPageTool::KindSelect && frame->currentTool() >= ID_PALETTE_FIRST
        && frame->currentTool() <= ID_PALETTE_LAST)
        frame->SelectTool(ID_TOOL_SELECT);
}

void CViewPage::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    if (e->button() != Qt::LeftButton)
        return;
    if (CPageTool* tool = CPageTool::FindCurrentTool())
        tool->OnLButtonDblClk(this, e->modifiers(), e->position().toPoint());
}

void CViewPage::keyPressEvent(QKeyEvent* e)
{
    m_modifiers = e->modifiers();
    if (e->key() == Qt::Key_Escape) {
        OnCancelTool();
        return;
    }
    // Relies on Qt numbering Left, Up, Right and Down consecutively. The keys are consumed even
    // without a tool, so they do not scroll the view.
    if (e->key() >= Qt::Key_Left && e->key() <= Qt::Key_Down) {
        // The tool receives 1 for the first press and 2 for any automatic repeat.
        if (CPageTool* tool = CPageTool::FindCurrentTool())
            tool->OnKeyDown(this, e->key(), e->isAutoRepeat() ? 2 : 1, e->modifiers());
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void CViewPage::keyReleaseEvent(QKeyEvent* e)
{
    m_modifiers = e->modifiers();
    // An auto-repeated key sends releases too; only the real one ends the repeat.
    if (e->key() >= Qt::Key_Left && e->key() <= Qt::Key_Down && !e->isAutoRepeat()) {
        if (CPageTool* tool = CPageTool::FindCurrentTool())
            tool->OnKeyUp(this, e->key(), 1, e->modifiers());
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(e);
}

// The cancel goes to the tool that is current now, so it comes before the switch to selection.
void CViewPage::OnCancelTool()
{
    if (CPageTool* tool = CPageTool::FindCurrentTool())
        tool->OnCancel();
    CPageTool::s_nCurrentKind = CPageTool::KindSelect;
}

void CViewPage::contextMenuEvent(QContextMenuEvent* e)
{
    CDocPage* doc = GetDocPage();
    if (!doc)
        return;
    // The viewport's events reach here with viewport coordinates.
    CDrawObj* obj = doc->ObjectAt(ClientToLogical(e->pos()));
    // A click beside all objects selects the page's own object. A click on an object outside the
    // selection makes it the sole one, while a click inside keeps a multiple selection, so that
    // the menu applies to the whole group.
    if (!obj) {
        doc->DeselectAll(nullptr, true);
        doc->SelectObject(doc->pageObject(), nullptr, false);
    } else if (!doc->IsSelected(obj)) {
        doc->DeselectAll(nullptr, true);
        doc->SelectObject(obj, nullptr, false);
    }
    e->accept();
    // Chosen after the selection was adjusted, because its size decides between the menu for one
    // object and that for several.
    if (CMainFrame* frame = mainFrame())
        frame->ShowSpeedMenu(!obj ? kMenuPage : (doc->selection().size() <= 1 ? kMenuObject : kMenuObjects), e->globalPos());
}
