/*
 * Shows the animation's stage in a scrolling, zoomable pane and turns mouse and keyboard input
 * into calls on the current stage tool. Document hints arrive in OnUpdate, which marks areas dirty
 * and may make the border stale; paintEvent then has Render compose a cached background, the
 * objects and the drag outlines into one image. A drag is handed to a tracker by BeginTracking and
 * stays there until release or cancel, when the tool's callback runs once. Stage and view
 * coordinates are joined by border, zoom and scroll position, so the border must be current before
 * a point is converted. Grid and border settings are shared by all stage views.
 */
#include "animator/CViewStage.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimPath.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animator/AnimatorIds.h"
#include "animator/CAnimatorApp.h"
#include "animator/CAnimatorOptions.h"
#include "animator/CDlgGridSettings.h"
#include "animator/CDlgPath.h"
#include "animator/CMainFrame.h"
#include "animator/CStageTool.h"
#include "animator/StageIds.h"
#include "platform/gdi/RasterOps.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/KesSpeedMenu.h"
#include "platform/ui/KesWinApp.h"

#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The scroll area never grows beyond this, whatever an object's position.
constexpr qint64 kMaxScrollExtent = 1 << 20;
// Both are in stage units. The margin is added round the outermost objects, and the result is then
// raised to the minimum, so an automatic border is at least 50 wide even when every object lies
// well inside the stage.
constexpr int kMinBorder = 50;
constexpr int kBorderMargin = 8;

// Half the int range is kept free on purpose: the difference between the largest and the smallest
// result is 1073741823 + 1073741824 = 2147483647, which still fits in an int when a rectangle's
// width is taken.
int clampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN / 2, INT_MAX / 2));
}

QList<CViewStage*>& allViews()
{
    static QList<CViewStage*> views;
    return views;
}

// The tools' key number of an arrow key, 0 for any other key.
int arrowKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return CStageTool::KeyLeft;
    case Qt::Key_Up: return CStageTool::KeyUp;
    case Qt::Key_Right: return CStageTool::KeyRight;
    case Qt::Key_Down: return CStageTool::KeyDown;
    default: return 0;
    }
}

QColor buttonFace() { return QColor(192, 192, 192); }
QColor buttonShadow() { return QColor(128, 128, 128); }
QColor buttonHighlight() { return QColor(255, 255, 255); }

}

// --- settings ---

void StageSettings::LoadFrom(const CAnimatorOptions& o)
{
    // Option values are forced into range on the way in, because the grid spacing is used as a
    // divisor and a loop step when the grid is drawn.
    gridX = std::clamp(o.m_gridX, kMinGrid, kMaxGrid);
    gridY = std::clamp(o.m_gridY, kMinGrid, kMaxGrid);
    snap = o.m_gridSnap;
    showGrid = o.m_gridShow;
    showBorder = o.m_pageBorder;
    fixedBorder = o.m_customPageBorder;
    fixedBorderSize = std::clamp(o.m_customBorderSize, 0, kMaxBorder);
}

// The page border switch is not written back, since the settings dialog that leads here does not
// edit it.
void StageSettings::StoreIn(CAnimatorOptions& o) const
{
    o.m_gridX = gridX;
    o.m_gridY = gridY;
    o.m_gridSnap = snap;
    o.m_gridShow = showGrid;
    o.m_customPageBorder = fixedBorder;
    o.m_customBorderSize = fixedBorderSize;
    o.m_changed = true;
}

// One copy serves every stage view, so a change made through one view also governs how the others
// compute their border, snap and paint. A view that is already open must be recalculated to show
// it.
StageSettings& CViewStage::Settings()
{
    static StageSettings settings;
    return settings;
}

// --- lifecycle ---

CViewStage::CViewStage(CDocAnimator& document, CMainFrame* frame, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDocument(&document), m_frame(frame)
{
    CStageTool::CreateTools();
    // Moves must arrive with no button held as well, because the cursor and the path point under
    // the mouse are worked out on each of them.
    viewport()->setMouseTracking(true);
    // Qt does not erase the viewport before painting, so paintEvent has to cover every pixel of
    // the area it is given, including what lies beyond the scroll area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    m_pDocument->AddView(this);
    allViews().append(this);
    OnInitialUpdate();
}

CViewStage::~CViewStage()
{
    allViews().removeAll(this);
    Detach();
}

// The drag is cancelled while the document is still attached, because the tool's callback may work
// on it. A second call does nothing, which lets the destructor call this after an explicit Detach.
void CViewStage::Detach()
{
    CancelTracking();
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    m_pDocument = nullptr;
}

void CViewStage::OnInitialUpdate()
{
    if (CAnimatorApp* app = CAnimatorApp::instance())
        Settings().LoadFrom(app->options());
    // The order matters: the border depends on the settings just loaded, and the scroll ranges
    // depend on the border.
    ComputeBorder();
    UpdateScrollSizes();
    setEnabled(m_pDocument && m_pDocument->IsOpen());
}

// --- geometry ---

QSize CViewStage::GetTotalSize() const
{
    EnsureBorder();
    const CAnimStage* stage = m_pDocument ? m_pDocument->GetStage() : nullptr;
    const qint64 w = qint64(stage ? stage->GetWidth() : 0) + m_border[0] + m_border[2];
    const qint64 h = qint64(stage ? stage->GetHeight() : 0) + m_border[1] + m_border[3];
    return QSize(int(std::min(w, kMaxScrollExtent)), int(std::min(h, kMaxScrollExtent)));
}

void CViewStage::SetZoom(int percent)
{
    // At least 1, because ViewToStage divides by the zoom.
    m_zoom = std::max(1, percent);
    UpdateScrollSizes();
    InvalidateAll();
}

// Returns whether the scrollable size differs from the last one. During playback nothing is
// touched and the answer is true, so the bars stay still while frames run.
bool CViewStage::UpdateScrollSizes()
{
    if (m_pDocument && m_pDocument->GetTimeline().IsPlaying())
        return true;
    const QSize total = GetTotalSize();
    // The total is in stage units and is scaled here to view pixels: a 640 wide stage with borders
    // of 50 on each side is 740, which at 150 percent makes 1110. The product is formed in 64 bits
    // before it is bounded.
    const QSize device(int(std::min<qint64>(qint64(total.width()) * m_zoom / 100, kMaxScrollExtent)),
                       int(std::min<qint64>(qint64(total.height()) * m_zoom / 100, kMaxScrollExtent)));
    const QSize page = viewport()->size();
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
    horizontalScrollBar()->setRange(0, std::max(0, device.width() - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, device.height() - page.height()));
    if (device == m_scrollSize)
        return false;
    m_scrollSize = device;
    return true;
}

// Fills the four widths in the order left, top, right, bottom and tells whether they changed. With
// the border switched off they are all 0. During playback the old widths are kept and true is
// returned.
bool CViewStage::ComputeBorder()
{
    if (!m_pDocument)
        return false;
    if (m_pDocument->GetTimeline().IsPlaying())
        return true;
    const StageSettings& s = Settings();
    int b[4] = {0, 0, 0, 0};
    if (s.showBorder && s.fixedBorder) {
        std::fill(b, b + 4, s.fixedBorderSize);
    } else if (s.showBorder) {
        CRect bounds;
        bool any = false;
        // The stage is the reference for the border and a path is an editing aid, so neither
        // widens it. The first object's rectangle is taken whole and the later ones are joined to
        // it.
        for (CAnimObject* o : m_pDocument->GetLayerList()) {
            if (o == m_pDocument->GetStage() || o->IsPathClass())
                continue;
            CRect r = o->GetRect();
            r.NormalizeRect();
            if (!any)
                bounds = r;
            else {
                bounds.left = std::min(bounds.left, r.left);
                bounds.top = std::min(bounds.top, r.top);
                bounds.right = std::max(bounds.right, r.right);
                bounds.bottom = std::max(bounds.bottom, r.bottom);
            }
            any = true;
        }
        const CAnimStage* stage = m_pDocument->GetStage();
        // Positions from a file may lie anywhere an int reaches: the sums are
        // taken in 64 bits and the widths bounded.
        const qint64 l = qint64(bounds.left) - kBorderMargin;
        const qint64 t = qint64(bounds.top) - kBorderMargin;
        const qint64 r = qint64(bounds.right) + kBorderMargin;
        const qint64 bt = qint64(bounds.bottom) + kBorderMargin;
        const auto width = [](qint64 v) {
            return int(std::clamp<qint64>(v, kMinBorder, StageSettings::kMaxBorder));
        };
        // Each width is how far the objects with their margin reach past that edge of the stage.
        // An object whose left is -100 gives l = -108 and a width of 108; one at 10 gives l = 2,
        // so -2 is raised to 50. On the right, an object ending at 700 on a 640 wide stage gives
        // 708 - 640 = 68.
        b[0] = width(-l);
        b[1] = width(-t);
        b[2] = width(r - (stage ? stage->GetWidth() : 0));
        b[3] = width(bt - (stage ? stage->GetHeight() : 0));
    }
    // An unchanged border answers false, which spares EnsureBorder a full repaint each time an
    // object moves inside the stage.
    if (std::equal(b, b + 4, m_border))
        return false;
    std::copy(b, b + 4, m_border);
    return true;
}

void CViewStage::EnsureBorder() const
{
    if (!m_borderStale)
        return;
    // The mark is cleared before the work starts, because UpdateScrollSizes asks for the total
    // size and that calls EnsureBorder again. Were it still set, the two would call each other
    // without end.
    m_borderStale = false;
    auto* self = const_cast<CViewStage*>(this);
    if (self->ComputeBorder()) {
        self->UpdateScrollSizes();
        self->InvalidateAll();
    }
}

// Repaints even when the border comes out the same, unlike EnsureBorder: the stage size, its
// properties or the document itself may have changed without moving the border.
void CViewStage::RecalcBorder()
{
    m_borderStale = false;
    ComputeBorder();
    UpdateScrollSizes();
    InvalidateAll();
}

CRect CViewStage::StageRectToView(const CRect& rect) const
{
    CRect r = StageToView(rect);
    r.NormalizeRect();
    return r;
}

void CViewStage::InvalidateObject(CAnimObject* object)
{
    if (!object)
        return;
    // The border as it is now, even when it is due to be computed again: if
    // it then changes, the whole view is repainted anyway, and if it does
    // not, this is the right place. Computing it here would walk every
    // object for every object a frame change moves.
    const CPoint topLeft = StageToViewAt(CPoint(object->GetRect().left, object->GetRect().top));
    const CPoint bottomRight = StageToViewAt(CPoint(object->GetRect().right, object->GetRect().bottom));
    CRect r(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return;
    // The handles reach outside the object's rectangle, so the area grows by the handle size and
    // one more pixel on each side. With a handle size of 6 that is 7 per side, or 14 in width and
    // height.
    const int reach = object->GetTracker().m_nHandleSize + 1;
    const QRect area = QRect(r.left - reach, r.top - reach, r.Width() + 2 * reach, r.Height() + 2 * reach)
                           .intersected(viewport()->rect());
    if (area.isEmpty())
        return;
    m_dirty += area;
    viewport()->update(area);
}

void CViewStage::InvalidateAll()
{
    m_dirty += viewport()->rect();
    viewport()->update();
}

void CViewStage::RepaintNow()
{
    // While the animation plays, every hint of a frame only marks its area;
    // the frame is painted once when the playback loop lets events through.
    if (m_pDocument && m_pDocument->GetTimeline().IsPlaying())
        return;
    // A hidden view keeps its marked region, so nothing is lost if the call comes before the view
    // is shown.
    if (m_dirty.isEmpty() || !isVisible())
        return;
    // The region is copied and cleared first because repaint runs paintEvent before it returns,
    // and whatever gets marked during that paint must stay marked for the next one.
    const QRegion dirty = m_dirty;
    m_dirty = QRegion();
    viewport()->repaint(dirty);
}

void CViewStage::ShowSelectionInStatusBar()
{
    if (!m_frame || !m_pDocument)
        return;
    CRect bounds;
    if (m_pDocument->GetSelection().GetBoundingRect(bounds)) {
        const QRect r = bounds.toQRect();
        m_frame->ShowRectInStatusBar(&r);
    } else {
        m_frame->ShowRectInStatusBar(nullptr);
    }
}

// Returns false with the settings untouched when the dialog is not accepted. On true the shared
// settings and the application's options are updated, but no border is computed and nothing is
// repainted here; that is left to the caller.
bool CViewStage::EditBorderAndGridSettings()
{
    StageSettings& s = Settings();
    CDlgGridSettings dlg(this);
    dlg.m_snapToGrid = s.snap;
    dlg.m_horizontalSpacing = s.gridX;
    dlg.m_verticalSpacing = s.gridY;
    dlg.m_borderSize = s.fixedBorderSize;
    dlg.m_borderMode = s.fixedBorder ? 1 : 0;
    dlg.m_showGrid = s.showGrid;
    if (!dlg.Run())
        return false;
    s.snap = dlg.m_snapToGrid;
    s.gridX = dlg.m_horizontalSpacing;
    s.gridY = dlg.m_verticalSpacing;
    s.fixedBorderSize = dlg.m_borderSize;
    s.fixedBorder = dlg.m_borderMode == 1;
    s.showGrid = dlg.m_showGrid;
    if (CAnimatorApp* app = CAnimatorApp::instance())
        s.StoreIn(app->options());
    return true;
}

// --- conversions ---

CPoint CViewStage::ViewToStage(const CPoint& p) const
{
    EnsureBorder();
    // Scroll offset, zoom and border are undone in that order. With zoom 200, scroll 30 and a left
    // border of 50, view x 170 becomes (170 + 30) * 100 / 200 - 50 = 50. The division drops
    // fractions, so view x 171 gives 50 too and does not convert back to itself.
    const qint64 x = (qint64(p.x) + horizontalScrollBar()->value()) * 100 / m_zoom - m_border[0];
    const qint64 y = (qint64(p.y) + verticalScrollBar()->value()) * 100 / m_zoom - m_border[1];
    return CPoint(clampInt(x), clampInt(y));
}

CPoint CViewStage::StageToView(const CPoint& p) const
{
    EnsureBorder();
    return StageToViewAt(p);
}

// Uses the stored border as it is, so it can be called while the border is stale without starting
// a recalculation. For zoom 200, scroll 30 and border 50, stage x 50 becomes (50 + 50) * 200 / 100
// - 30 = 170.
CPoint CViewStage::StageToViewAt(const CPoint& p) const
{
    const qint64 x = (qint64(p.x) + m_border[0]) * m_zoom / 100 - horizontalScrollBar()->value();
    const qint64 y = (qint64(p.y) + m_border[1]) * m_zoom / 100 - verticalScrollBar()->value();
    return CPoint(clampInt(x), clampInt(y));
}

bool CViewStage::IsSelectToolCurrent() const { return CStageTool::State().currentTool == CStageTool::IdSelect; }
bool CViewStage::IsPathEditMode() const { return m_pDocument && m_pDocument->IsPathEditMode(); }
int CViewStage::GetActivePathPoint() const { return m_pDocument ? m_pDocument->GetActivePoint() : 0; }

CAnimPath* CViewStage::GetEditPath() const
{
    return m_pDocument ? dynamic_cast<CAnimPath*>(m_pDocument->GetEditPath()) : nullptr;
}

bool CViewStage::IsSnapActive() const
{
    // The comparison works as an exclusive or: Alt switches snapping off when the setting is on,
    // and on when it is off. The modifiers are those of the last input event, so each handler
    // stores them before it calls a tool.
    return Settings().snap != m_modifiers.testFlag(Qt::AltModifier);
}

CPoint CViewStage::GetGridSpacing() const { return CPoint(Settings().gridX, Settings().gridY); }

// The list is a copy, so a caller can walk it while its own edits change the document's selection.
QList<CAnimObject*> CViewStage::GetSelection() const
{
    QList<CAnimObject*> out;
    if (m_pDocument)
        for (CAnimObject* o : m_pDocument->GetSelection())
            out << o;
    return out;
}

bool CViewStage::SetObjectRect(CAnimObject* object, const CRect& rect, bool byUser)
{
    return m_pDocument && m_pDocument->SetObjectRect(object, rect, byUser);
}

void CViewStage::ShowPointInStatusBar(const CPoint& point)
{
    if (m_frame)
        m_frame->ShowPointInStatusBar(point.x, point.y, false);
}

void CViewStage::ShowRectInStatusBar(const CRect& rect)
{
    if (!m_frame)
        return;
    CRect r = rect;
    r.NormalizeRect();
    const QRect q = r.toQRect();
    m_frame->ShowRectInStatusBar(&q);
}

CPoint CViewStage::SnapPoint(const CPoint& point) const
{
    if (!IsSnapActive())
        return point;
    return CPoint(SnapToGrid(point.x, Settings().gridX), SnapToGrid(point.y, Settings().gridY));
}

// --- tool services ---

void CViewStage::SetCapture() { m_capture = true; }
// Capture is only a flag here. Qt already sends the moves of a held button to the widget that got
// the press; the flag tells OnSetCursor to skip its hit tests and the context menu to restore the
// state afterwards.
void CViewStage::ReleaseCapture() { m_capture = false; }

void CViewStage::BeginTracking(CStageTracker& tracker, const CPoint& point, bool rubberBand, bool allowInvert,
                               std::function<void(bool)> done)
{
    // A drag still running is ended first, and its callback runs before the new one starts. The
    // tracker is held by pointer and not owned, so it must outlive the drag.
    CancelTracking();
    bool started = true;
    if (rubberBand)
        tracker.BeginRubberBand(this, point, allowInvert);
    else
        started = tracker.BeginTrack(this, point, allowInvert);
    // A tracker that refuses to start still gets its callback, at once and with false, so a caller
    // can do its clean-up in one place whether or not a drag came about.
    if (!started) {
        if (done)
            done(false);
        return;
    }
    m_tracker = &tracker;
    m_trackDone = std::move(done);
}

// Ends the drag as cancelled and reports through the callback. The tracker and callback members
// are emptied before the callback runs, because it may start another drag or come back here; a
// second call then finds no tracker and returns.
void CViewStage::CancelTracking()
{
    if (!m_tracker)
        return;
    CStageTracker* tracker = m_tracker;
    m_tracker = nullptr;
    const bool changed = tracker->EndTrack(true);
    auto done = std::move(m_trackDone);
    m_trackDone = nullptr;
    if (done)
        done(changed);
    viewport()->update();
}

// The rectangle is in view coordinates, as Render draws it without conversion. Both the old and
// the new place are updated, each a pixel larger all round, so no dots of the earlier outline stay
// behind. Null hides it.
void CViewStage::SetFocusRect(const CRect* rect)
{
    const QRect before = m_focusShown ? m_focusRect.toQRect().adjusted(-1, -1, 1, 1) : QRect();
    m_focusShown = rect != nullptr;
    if (rect) {
        m_focusRect = *rect;
        m_focusRect.NormalizeRect();
    }
    viewport()->update(before);
    if (m_focusShown)
        viewport()->update(m_focusRect.toQRect().adjusted(-1, -1, 1, 1));
}

QCursor CViewStage::StageCursor(int id)
{
    // Our own 32 x 32 pictures: a cross-hair with a mark that tells the case.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(15, 2, 15, 28);
    p.drawLine(2, 15, 28, 15);
    // The white lines run one pixel beside the black ones, so the cross-hair can be seen on dark
    // and on light parts of the stage.
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(16, 2, 16, 28);
    p.drawLine(2, 16, 28, 16);
    p.setPen(QPen(Qt::black, 2));
    switch (id) {
    case 159: // dragging round an ellipse: a closed ring with a dot
        p.drawEllipse(QRect(19, 19, 10, 8));
        p.drawPoint(24, 19);
        break;
    case 160: // over the object that follows an ellipse: an open ring
        // Qt measures arcs in sixteenths of a degree: the ring starts at 30 degrees and runs for
        // 300, which leaves a gap of 60.
        p.drawArc(QRect(19, 19, 10, 8), 30 * 16, 300 * 16);
        break;
    default: // 162, over a path line: a plus to add a point
        p.drawLine(20, 25, 28, 25);
        p.drawLine(24, 21, 24, 29);
        break;
    }
    p.end();
    return QCursor(pm, 15, 15);
}

void CViewStage::SetViewCursor(const QCursor& cursor) { viewport()->setCursor(cursor); }

// --- update hints ---

void CViewStage::OnUpdate(CAnimationView*, int hint, CAnimObject* object, CEffect* effect)
{
    if (!m_pDocument)
        return;
    switch (hint) {
    case UpdateHint::NewAnimation:
        InvalidateAll();
        break;
    case UpdateHint::ObjectChanged:
    case UpdateHint::ObjectAdded:
    case UpdateHint::ObjectRemoved:
    case UpdateHint::ObjectCreated:
        InvalidateObject(object);
        [[fallthrough]];
    case UpdateHint::BorderAdjust:
        if (Settings().showBorder && m_pDocument->IsBorderAdjustEnabled()) {
            m_borderStale = true;
            // A single change shows in the border at once; a frame change,
            // which moves every object, has it computed once at its end.
            if (!m_pDocument->GetTimeline().IsChangingFrame())
                EnsureBorder();
            // A burst of hints queues a single check for when the event loop is next reached. If
            // the border has been brought up to date by then, EnsureBorder returns at once. The
            // timer is tied to this view, so it does not fire after the view is destroyed.
            if (!m_borderQueued) {
                m_borderQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_borderQueued = false;
                    EnsureBorder();
                });
            }
        }
        break;
    case UpdateHint::Selection:
        if (object) {
            InvalidateObject(object);
            object->GetTracker().SetView(this);
        } else {
            // Without an object the hint concerns the whole selection, and each selected object's
            // tracker is attached to this view so that hit tests and drags use its coordinates.
            for (CAnimObject* o : m_pDocument->GetSelection()) {
                InvalidateObject(o);
                o->GetTracker().SetView(this);
            }
        }
        RepaintNow();
        ShowSelectionInStatusBar();
        break;
    case UpdateHint::StageSize:
    case UpdateHint::Properties:
        RecalcBorder();
        break;
    case UpdateHint::Closed:
        setEnabled(m_pDocument->IsOpen());
        RecalcBorder();
        break;
    case UpdateHint::Opened:
        setEnabled(m_pDocument->IsOpen());
        if (CAnimObject* stage = m_pDocument->GetLayerList().GetHead())
            m_pDocument->SelectObject(stage);
        RecalcBorder();
        break;
    case 13: // the object's tracker now works in this view
        if (object)
            object->GetTracker().SetView(this);
        break;
    case UpdateHint::RepaintNow:
        RepaintNow();
        break;
    case UpdateHint::RedrawOn:
        // Qt ignores update requests while updates are switched off, so the whole view is marked
        // when they come back on.
        viewport()->setUpdatesEnabled(true);
        InvalidateAll();
        break;
    case UpdateHint::RedrawOff:
        viewport()->setUpdatesEnabled(false);
        break;
    // The dialog takes up the effect only while a path is being edited, no polyline menu is open
    // and the effect's type has a path class. Without an open dialog or a selected object the hint
    // is passed over.
    case UpdateHint::EffectChanged:
        if (m_pDocument->IsPathEditMode() && !m_menuOpen && effect
            && CAnimPath::ClassForEffectType(effect->GetTypeId()) != 0)
            if (CDlgPath* dlg = CDlgPath::Of(*m_pDocument))
                if (CAnimObject* first = m_pDocument->GetSelection().GetHead())
                    dlg->BeginEffectEdit(first, effect);
        break;
    case UpdateHint::FrameChanged:
        // The objects moved by a frame change only left the border stale; it is computed here once
        // for all of them, before the repaint.
        EnsureBorder();
        InvalidateAll();
        break;
    default:
        break;
    }
    if (hint == UpdateHint::NewAnimation || hint == UpdateHint::Closed || hint == UpdateHint::Opened) {
        // The objects the tools pointed to may be gone; a path tool left
        // current without a path edit would draw for nothing.
        CStageTool::ForgetAllObjects();
        StageToolState& state = CStageTool::State();
        if (state.currentTool >= CStageTool::IdFreehand && !m_pDocument->IsPathEditMode()) {
            state.currentTool = CStageTool::IdSelect;
            ReleaseCapture();
        }
    }
}

// --- drawing ---

QImage CViewStage::Render(const QRect& viewRect)
{
    EnsureBorder();
    if (!m_pDocument || !m_pDocument->GetStage() || viewRect.isEmpty()) {
        QImage image(viewRect.size(), QImage::Format_RGB32);
        image.fill(buttonFace());
        return image;
    }
    CAnimStage* stage = m_pDocument->GetStage();
    const StageSettings& s = Settings();
    const int w = stage->GetWidth();
    const int h = stage->GetHeight();

    // The clip is in stage units and is widened by one on each side, because ViewToStage drops
    // fractions and a stage pixel partly inside the area would otherwise be missed. It is then cut
    // at the outer edge of the right and bottom borders.
    CRect clip = ViewToStage(CRect::fromQRect(viewRect));
    clip.NormalizeRect();
    if (clip.left > 0)
        --clip.left;
    if (clip.top > 0)
        --clip.top;
    ++clip.right;
    ++clip.bottom;
    clip.right = std::min(clip.right, clampInt(qint64(w) + m_border[2]));
    clip.bottom = std::min(clip.bottom, clampInt(qint64(h) + m_border[3]));

    const CPoint origin = StageToView(CPoint(0, 0));
    // The shift tells where the stage's corner falls inside this image. With the corner at view x
    // 50 and an area that starts at 20, it is 30; an area that starts right of the corner gives a
    // negative shift.
    const QPoint shift(origin.x - viewRect.left(), origin.y - viewRect.top());
    const qreal scale = m_zoom / 100.0;
    const CRect borderRect(-m_border[0], -m_border[1], clampInt(qint64(w) + m_border[2]),
                           clampInt(qint64(h) + m_border[3]));

    // What lies under the objects (border, stage, grid) changes only with
    // the view, the stage and the settings; during playback it is copied
    // from the last frame's instead of being painted again.
    const BackgroundLook look{viewRect,
                              shift,
                              m_zoom,
                              borderRect,
                              clip,
                              s.showBorder,
                              s.showGrid,
                              s.gridX,
                              s.gridY,
                              w,
                              h,
                              stage->IsAnimationOpen(),
                              stage->GetBackgroundColor(),
                              stage->GetStageBitmap().GetPicture().cacheKey()};
    // The look holds what the background is painted from. Anything new that RenderBackground comes
    // to depend on has to be added to it, or an outdated background would be reused.
    if (m_background.isNull() || !(look == m_backgroundLook)) {
        m_background = RenderBackground(viewRect, clip, shift, borderRect);
        m_backgroundLook = look;
    }
    QImage& image = m_frameImage;
    // The frame buffer is reused from call to call. If an image returned earlier is still held
    // elsewhere the two share their pixels, and a new buffer is made; writing to the shared one
    // would first copy pixels that are about to be overwritten.
    if (image.size() != m_background.size() || !image.isDetached())
        image = QImage(m_background.size(), QImage::Format_RGB32);
    // A plain byte copy is possible because both images have the same size and the same 32-bit
    // format, and therefore the same line length.
    std::memcpy(image.bits(), m_background.constBits(), size_t(m_background.sizeInBytes()));

    QPainter painter;
    painter.begin(&image);
    painter.translate(shift);
    painter.scale(scale, scale);
    const bool active = m_frame && m_frame->document() == m_pDocument;
    m_pDocument->DrawObjects(painter, clip, active);
    // From here on the painter works in view pixels and only the image's corner is taken off, so
    // the frames and drag outlines stay one pixel wide at any zoom.
    painter.resetTransform();
    painter.translate(-viewRect.topLeft());
    // The fallback passes width and height less one because drawRect with a one pixel pen covers
    // one pixel more than its size: 99 paints 100 columns, the same as the direct outline's
    // rectangle.
    const auto frameRect = [&painter](const CRect& r, const QColor& c) {
        if (RasterOps::OutlineDirect(painter, QRect(r.left, r.top, r.Width(), r.Height()), c.rgba()))
            return;
        painter.setPen(c);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    };
    if (s.showBorder) {
        CRect outer = StageRectToView(borderRect);
        frameRect(outer, buttonHighlight());
        frameRect(CRect(outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1), buttonShadow());
    }
    // With a border the black frame lies just outside the stage, at 100 percent on columns -1 and
    // w. Without one the scroll area ends at the stage's edge, so the right and bottom lines are
    // drawn on the last stage pixels, where they can be seen.
    const CRect stageFrame = s.showBorder ? CRect(-1, -1, w + 1, h + 1) : CRect(-1, -1, w, h);
    frameRect(StageRectToView(stageFrame), Qt::black);

    // What a drag shows over the objects: the rubber band and the tracker's outline.
    const QPen dotted(Qt::black, 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    const auto dottedRect = [&painter, &dotted](const CRect& r) {
        if (!RasterOps::DrawRectUncut(painter, QRect(r.left, r.top, r.Width(), r.Height()), dotted))
            painter.drawRect(QRect(r.left, r.top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1)));
    };
    if (m_focusShown)
        dottedRect(m_focusRect);
    if (m_tracker && m_tracker->DrawTrackerRect())
        dottedRect(m_tracker->GetTrackingOutline());
    // A picture still being painted would be copied, not shared, on return.
    painter.end();
    return image;
}

QImage CViewStage::RenderBackground(const QRect& viewRect, const CRect& clip, const QPoint& shift,
                                    const CRect& borderRect) const
{
    CAnimStage* stage = m_pDocument->GetStage();
    const StageSettings& s = Settings();
    const int w = stage->GetWidth();
    const int h = stage->GetHeight();
    const qreal scale = m_zoom / 100.0;
    QImage image(viewRect.size(), QImage::Format_RGB32);
    image.fill(buttonFace());
    QPainter painter(&image);
    painter.translate(shift);
    painter.scale(scale, scale);
    // The hatching lies on the same view pixels however little is repainted.
    // Pattern brushes are not scaled: the raster engine puts the pattern at
    // the painter's translation divided by the scale plus the brush origin,
    // to the nearest pixel. The origin is chosen so that this comes to the
    // view pixel a whole render puts it at, moved into this picture.
    const auto hatchOrigin = [scale](int stageAt, int viewAt) {
        // Traced with scale 2, stage corner 20 and area start 10: the pixel wanted is 20 + 4 - 10
        // = 14, and the origin returned is 14 - 10 / 2 = 9. The engine adds the translation 10 / 2
        // = 5 and arrives at 14 again.
        const int pixel = stageAt + stageAt % 8 - viewAt;
        return pixel - (stageAt - viewAt) / scale;
    };
    painter.setBrushOrigin(QPointF(hatchOrigin(shift.x() + viewRect.left(), viewRect.left()),
                                   hatchOrigin(shift.y() + viewRect.top(), viewRect.top())));
    if (s.showBorder) {
        QRect area = borderRect.toQRect().intersected(clip.toQRect());
        painter.fillRect(area, buttonFace());
        painter.fillRect(area, QBrush(buttonShadow(), Qt::BDiagPattern));
    }
    stage->Draw(painter, false, false);
    // The painter has to be finished here, as the grid below writes straight into the image's scan
    // lines.
    painter.end();

    if (s.showGrid && s.gridX > 0 && s.gridY > 0) {
        // Only the grid points inside the freshly drawn area are visited, and
        // each is inverted once in this image, so repaints never cancel out.
        const int x0 = std::max(0, clip.left);
        const int y0 = std::max(0, clip.top);
        const int x1 = std::min(w, clip.right);
        const int y1 = std::min(h, clip.bottom);
        // Rounds up to the first grid line at or after the clip. With a spacing of 10, a start of
        // 13 gives (13 + 9) / 10 = 2 and so 20, while a start of 20 stays at 20.
        const int firstX = ((x0 + s.gridX - 1) / s.gridX) * s.gridX;
        const int firstY = ((y0 + s.gridY - 1) / s.gridY) * s.gridY;
        for (int y = firstY; y < y1; y += s.gridY) {
            const int iy = shift.y() + int(y * scale);
            if (iy < 0 || iy >= image.height())
                continue;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(iy));
            for (int x = firstX; x < x1; x += s.gridX) {
                const int ix = shift.x() + int(x * scale);
                // The exclusive or inverts red, green and blue and leaves the top byte alone, so a
                // dot on white turns black and one on black turns white.
                if (ix >= 0 && ix < image.width())
                    line[ix] ^= 0x00FFFFFF;
            }
        }
    }
    return image;
}

void CViewStage::paintEvent(QPaintEvent* e)
{
    ++m_paints;
    // What Qt paints by itself is taken off the dirty region, so a later RepaintNow does not paint
    // it a second time.
    m_dirty -= e->region();
    QPainter painter(viewport());
    const QRect area = e->rect();
    if (!m_pDocument || !m_pDocument->IsOpen()) {
        painter.fillRect(area, buttonShadow());
        return;
    }
    // Outside the scroll area only the face colour shows.
    const QSize total(std::max(0, m_scrollSize.width() - horizontalScrollBar()->value()),
                      std::max(0, m_scrollSize.height() - verticalScrollBar()->value()));
    // The part of the scroll area still to the right of and below the scroll position is what
    // counts as inside: 1000 pixels wide and scrolled by 300 leaves 700. Only that part is
    // rendered; a larger window shows the face colour beyond it.
    const QRect inside = area.intersected(QRect(QPoint(0, 0), total));
    const QRegion outside = QRegion(area) - QRegion(inside);
    for (const QRect& r : outside)
        painter.fillRect(r, buttonFace());
    if (!inside.isEmpty())
        painter.drawImage(inside.topLeft(), Render(inside));
}

void CViewStage::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    m_scrollSize = QSize();
    UpdateScrollSizes();
}

void CViewStage::scrollContentsBy(int, int)
{
    // Nothing is shifted on the screen; the whole viewport is marked, because the drag outlines
    // are kept in view coordinates and do not scroll with the stage.
    InvalidateAll();
}

// --- input ---

unsigned CViewStage::keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const
{
    // The flags are combined as bits, so the left button held with Ctrl gives 1 + 8 = 9.
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= CStageTool::KeyLButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= CStageTool::KeyShift;
    if (modifiers & Qt::ControlModifier)
        flags |= CStageTool::KeyControl;
    return flags;
}

void CViewStage::mousePressEvent(QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    if (!m_pDocument)
        return;
    setFocus(Qt::MouseFocusReason);
    if (m_tracker) {
        // The right button cancels a drag, and its menu does not follow.
        if (e->button() == Qt::RightButton) {
            CancelTracking();
            // Read and cleared by contextMenuEvent, so it suppresses the one menu request that
            // belongs to this press.
            m_menuSwallowed = true;
        }
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    m_buttonDown = true;
    const CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
    if (CStageTool* tool = CStageTool::FindCurrentTool())
        tool->OnLButtonDown(*this, keyFlags(e->buttons(), e->modifiers()), p);
}

void CViewStage::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    // Qt sends this in place of the second press, so the button state is set here as in
    // mousePressEvent, and the release that follows goes through mouseReleaseEvent.
    if (!m_pDocument || m_tracker || e->button() != Qt::LeftButton)
        return;
    m_buttonDown = true;
    const CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
    if (CStageTool* tool = CStageTool::FindCurrentTool())
        tool->OnLButtonDblClk(*this, keyFlags(e->buttons(), e->modifiers()), p);
}

void CViewStage::mouseReleaseEvent(QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    if (!m_pDocument || e->button() != Qt::LeftButton)
        return;
    m_buttonDown = false;
    const CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
    if (m_tracker) {
        CStageTracker* tracker = m_tracker;
        // The tracker is taken to the release point before it ends, so the result does not depend
        // on a last move event having arrived. The members are then emptied before the callback,
        // for the same reason as in CancelTracking.
        tracker->TrackTo(p);
        m_tracker = nullptr;
        const bool changed = tracker->EndTrack(false);
        auto done = std::move(m_trackDone);
        m_trackDone = nullptr;
        if (done)
            done(changed);
        viewport()->update();
        // The drag took this release: the tool has done its own ending.
        return;
    }
    if (CStageTool* tool = CStageTool::FindCurrentTool())
        tool->OnLButtonUp(*this, keyFlags(e->buttons(), e->modifiers()), p);
    AfterButtonUp();
}

// With the one-shot setting a tool goes back to Select after one use. The polyline tool is
// excepted because its path takes several clicks. A release that ended a tracker drag does not
// come through here.
void CViewStage::AfterButtonUp()
{
    StageToolState& state = CStageTool::State();
    if (state.currentTool != CStageTool::IdPolyline && m_frame && m_frame->oneShotTool()
        && state.currentTool != CStageTool::IdSelect) {
        state.currentTool = CStageTool::IdSelect;
        m_frame->router()->execute(ID_TOOL_SELECT);
    }
}

void CViewStage::mouseMoveEvent(QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    if (!m_pDocument)
        return;
    const CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
    if (m_tracker) {
        m_tracker->TrackTo(p);
        viewport()->update();
        return;
    }
    if (m_frame)
        m_frame->ShowFrameInStatusBar(0);
    // The cursor comes before the tool: in path editing it sets the document's active point,
    // insert index and followed-object flag for this position, and they are up to date when the
    // tool gets the move.
    OnSetCursor(p);
    if (CStageTool* tool = CStageTool::FindCurrentTool())
        tool->OnMouseMove(*this, keyFlags(e->buttons(), e->modifiers()), p);
}

void CViewStage::keyPressEvent(QKeyEvent* e)
{
    m_modifiers = e->modifiers();
    CStageTool* tool = m_pDocument ? CStageTool::FindCurrentTool() : nullptr;
    if (e->key() == Qt::Key_Escape) {
        CancelTracking();
        if (tool)
            tool->OnCancel(*this);
        e->accept();
        return;
    }
    const int vk = arrowKey(e->key());
    if (!vk) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // Arrows nudge the selection; they never scroll the view.
    e->accept();
    // The first press passes 1 and the repeats of a held key pass 2, which lets the tool tell them
    // apart. During a drag arrows are dropped, as they would move objects under the tracker.
    if (tool && !m_tracker)
        tool->OnKeyDown(*this, vk, e->isAutoRepeat() ? 2 : 1, keyFlags(Qt::NoButton, e->modifiers()));
}

void CViewStage::keyReleaseEvent(QKeyEvent* e)
{
    m_modifiers = e->modifiers();
    // A held key sends releases between its repeats; only the real release
    // ends the repeat, so the step can reach 10.
    if (e->isAutoRepeat()) {
        e->accept();
        return;
    }
    CStageTool* tool = m_pDocument ? CStageTool::FindCurrentTool() : nullptr;
    // Escape reaches OnCancel on the press and again on the release, so a tool must cope with
    // being cancelled twice in a row.
    if (e->key() == Qt::Key_Escape) {
        if (tool)
            tool->OnCancel(*this);
        e->accept();
        return;
    }
    const int vk = arrowKey(e->key());
    if (!vk) {
        QAbstractScrollArea::keyReleaseEvent(e);
        return;
    }
    e->accept();
    if (tool)
        tool->OnKeyUp(*this, vk, 1, keyFlags(Qt::NoButton, e->modifiers()));
}

bool CViewStage::event(QEvent* e)
{
    // A shortcut that arrives in the middle of a drag (Undo, Delete) would
    // change the objects under the tracker: the drag is cancelled first.
    if (e->type() == QEvent::ShortcutOverride && m_tracker)
        CancelTracking();
    return QAbstractScrollArea::event(e);
}

void CViewStage::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // Only another pane of this window taking over ends a drag; a menu, the
    // Path dialog or another program's window coming up does not.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason
        || (QApplication::focusWidget() && QApplication::focusWidget()->window() != window()))
        return;
    // When another pane takes over, the drag ends first, and a path tool in the middle of an edit
    // is then cancelled too. An open polyline menu is the exception, since the drawing goes on
    // after it.
    CancelTracking();
    if (m_pDocument && m_pDocument->IsPathEditMode() && !m_menuOpen)
        if (CStageTool* tool = CStageTool::FindCurrentTool(); tool && tool->GetId() >= CStageTool::IdFreehand)
            tool->OnCancel(*this);
}

// --- cursor ---

void CViewStage::OnSetCursor(const CPoint& point)
{
    // The document is used without a check, so callers must have made sure that one is attached.
    CDocAnimator& d = *m_pDocument;
    bool set = false;
    const auto hitsTracker = [this, &point](CAnimObject* o, bool handles) {
        return CStageTool::HitTestTracker(*this, o, point, handles);
    };
    if (!m_capture) {
        CObjectList& selection = d.GetSelection();
        if (selection.GetCount() == 1) {
            CAnimObject* o = selection.GetHead();
            // A zoomed or rotated object offers no handles, so it can only be moved here.
            const bool resizable = o->IsResizable() && !o->IsZoomed() && !o->IsRotated();
            const int hit = hitsTracker(o, resizable);
            // Indexed by the hit code: 0 to 3 are the corners clockwise from the top left, 4 to 7
            // the sides clockwise from the top, and 8 the middle. Code 1, the top right corner,
            // gives the rising diagonal. The order must stay in step with CRectTracker.
            static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                                     Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                                     Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
            if (hit >= 0 && (resizable || hit == CRectTracker::HitMiddle)) {
                SetViewCursor(QCursor(shapes[hit]));
                set = true;
            } else if (hit >= 0) {
                SetViewCursor(QCursor(Qt::SizeAllCursor));
                set = true;
            }
        } else {
            CAnimPath* path = GetEditPath();
            if (d.IsPathEditMode() && !m_menuOpen) {
                // The three values are reset on every move and set again only for what is under
                // the mouse now. The earlier active point is kept to notice, further down, that
                // the mouse has just left a point.
                const int before = d.GetActivePoint();
                d.SetActivePoint(0);
                d.SetInsertIndex(0);
                d.SetOverFollowedObject(false);
                const CPoint p = ViewToStage(point);
                if (path && hitsTracker(path, false) >= 0) {
                    // Points are tried before lines: a point lies on the path's line, so the other
                    // order would offer to insert a point where an existing one should be grabbed.
                    // Zero means no hit in both tests.
                    if (const int handle = path->HitTest(p, this, true)) {
                        SetViewCursor(QCursor(Qt::SizeAllCursor));
                        d.SetActivePoint(handle);
                    } else if (const int index = path->HitTestLine(p)) {
                        SetViewCursor(StageCursor(162));
                        d.SetInsertIndex(index);
                    }
                }
                if (path && d.GetActivePoint() == 0) {
                    CAnimObject* first = selection.GetHead();
                    if (first && first != path && path->IsEllipse() && hitsTracker(first, false) >= 0) {
                        SetViewCursor(StageCursor(160));
                        d.SetOverFollowedObject(true);
                    }
                    // The mouse has left a point and the path was changed meanwhile, so the dialog
                    // applies it now. The changed mark is cleared first, which keeps the next
                    // moves from applying the same edit again.
                    if (before != 0 && path->IsChanged()) {
                        path->SetChanged(false);
                        if (CDlgPath* dlg = CDlgPath::Of(d))
                            dlg->ApplyPath(true, false);
                    }
                }
                // A path hit has already chosen its cursor, and returning here keeps the default
                // below from replacing it.
                if (d.GetActivePoint() || d.GetInsertIndex() || d.IsOverFollowedObject())
                    return;
            }
            if (selection.GetCount() >= 2)
                for (CAnimObject* o : selection)
                    if (hitsTracker(o, false) >= 0) {
                        SetViewCursor(QCursor(Qt::SizeAllCursor));
                        set = true;
                        break;
                    }
        }
    }
    // Reached with nothing under the mouse and also during capture, when all hit tests are
    // skipped: an arrow for the Select tool, a cross for the others.
    if (!set)
        SetViewCursor(QCursor(IsSelectToolCurrent() ? Qt::ArrowCursor : Qt::CrossCursor));
}

// --- context menu ---

void CViewStage::contextMenuEvent(QContextMenuEvent* e)
{
    m_modifiers = e->modifiers();
    // The flag is cleared on every request, even when the menu is refused for another reason, so
    // it cannot swallow a later one.
    const bool swallowed = m_menuSwallowed;
    m_menuSwallowed = false;
    if (!m_pDocument || m_tracker || swallowed)
        return;
    OnContextMenu(e->pos(), e->globalPos());
}

void CViewStage::OnContextMenu(const QPoint& viewPoint, const QPoint& globalPos)
{
    CDocAnimator& d = *m_pDocument;
    CAnimPath* path = GetEditPath();
    // Another tool is current in path editing but there is no path yet that a menu could act on,
    // so the click is refused with a beep.
    if (!IsSelectToolCurrent() && d.IsPathEditMode() && !path && !m_menuOpen) {
        QApplication::beep();
        return;
    }
    if (m_frame)
        m_frame->activateWindow();
    const CPoint p = ViewToStage(CPoint(viewPoint.x(), viewPoint.y()));
    d.SetRememberedPoint(p);
    if (d.IsPathEditMode() && path && !m_menuOpen) {
        CDlgPath* dlg = CDlgPath::Of(d);
        if (path->GetKind() == CAnimPath::KindPolyline && path->GetPointCount() >= 1 && dlg
            && dlg->IsDrawingPolyline()) {
            // While this is set, losing the focus does not cancel the path tool and moves do not
            // reset the active point. Capture is given up for the menu and taken back only if the
            // path edit is still on, since a chosen command may have ended it.
            m_menuOpen = true;
            const bool captured = m_capture;
            ReleaseCapture();
            KesWinApp::ProcessMessages();
            ShowMenu(IDR_MENU_POLYLINE, globalPos);
            if (d.IsPathEditMode() && captured)
                SetCapture();
            m_menuOpen = false;
        } else if ((d.GetActivePoint() || d.GetInsertIndex()) && !path->IsEllipse()) {
            ShowMenu(IDR_MENU_PATH_POINT, globalPos);
        } else {
            ShowMenu(IDR_MENU_STAGE, globalPos);
        }
        return;
    }
    if (CAnimObject* hit = d.HitTestObject(p); hit && hit != d.GetStage()) {
        // A right click on an object that is already selected keeps the whole selection, so the
        // menu works on all of it; a click on any other object selects that one alone.
        if (!d.IsObjectSelected(hit)) {
            d.DeselectAllObjects();
            d.SelectObject(hit);
            RepaintNow();
        }
        ShowMenu(IDR_MENU_OBJECT, globalPos);
        return;
    }
    // A click beside the objects selects the stage itself, so that the stage menu has it as its
    // subject.
    d.DeselectAllObjects();
    d.SelectObject(d.GetStage());
    RepaintNow();
    ShowMenu(IDR_MENU_STAGE, globalPos);
}

void CViewStage::ShowMenu(int menuId, const QPoint& globalPos)
{
    if (!m_frame)
        return;
    KesWinApp::ProcessMessages();
    const QList<QMenu*> popups = m_frame->menus().build(menuId, m_frame->router(), this);
    if (popups.isEmpty())
        return;
    QMenu* menu = popups.first();
    // The command states are refreshed just before the menu shows, after the selection has
    // settled, so its items match what is selected.
    m_frame->router()->updateAll();
    // The items are bound to the commands: choosing one runs it.
    menu->setObjectName(QString::number(menuId));
    KesSpeedMenu::Track(*menu, globalPos);
    // Every menu that was built is released, though only the first was shown. Deletion waits for
    // the event loop, because the chosen item's command may still be unwinding through the menu.
    for (QMenu* m : popups)
        m->deleteLater();
}
