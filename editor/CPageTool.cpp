/*
 * Turns the mouse and key events of a page view into selection changes, moves, resizes and new
 * objects. The current kind is shared by the whole process and decides which tool FindCurrentTool
 * returns; the press point, last point and pressed view are shared too. A press picks a drag mode
 * or starts a new rectangle, moves feed the view's tracker, and the release or a cancel ends the
 * drag. finishTracker then records a move or resize in the document's task list, while
 * createObject builds a control with its drawing object. Later steps read what the press stored,
 * so it has to come first.
 */
#include "editor/CPageTool.h"

#include "container/KesControlClass.h"
#include "container/KesControlItem.h"
#include "container/KesObjectManager.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "platform/MessageService.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CPageTask.h"
#include "project/PageStrings.h"

#include <QApplication>

int CPageTool::s_nCurrentKind = CPageTool::KindSelect;
QPoint CPageTool::s_ptDown;
QPoint CPageTool::s_ptLast;
int CPageTool::s_nNudgeStep = 1;
QPointer<CViewPage> CPageTool::s_pView;
int CPageToolSelect::s_nDragMode = CPageToolSelect::DragNone;

namespace {
PageRect offset(PageRect r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}
// Without an application object a drag counts as not live. In a live drag the tracker moves the
// objects while the mouse moves, so finishTracker must take the old rectangle from elsewhere.
bool liveDrag()
{
    CEditorApp* app = CEditorApp::instance();
    return app && app->options().m_bDragSolid != 0;
}
void commitEdits(CViewPage* view)
{
    if (CDocPage* doc = view->GetDocPage())
        doc->UpdateAllViews(nullptr, UpdateHint::CommitEdits);
}
} // namespace

QList<CPageTool*>& CPageTool::toolList()
{
    // The list is built on first use, inside the first tool's constructor. It is therefore
    // destroyed after that tool at exit, and the destructors can still remove themselves from it.
    static QList<CPageTool*> list;
    return list;
}

CPageTool::CPageTool(int kind) : m_nKind(kind) { toolList().append(this); }
CPageTool::~CPageTool() { toolList().removeAll(this); }

void CPageTool::CreateTools()
{
    // Static locals are built on the first call only, so repeated calls register no second pair.
    static CPageToolSelect select;
    static CPageToolCreate create;
}

CPageTool* CPageTool::FindTool(int kind)
{
    CreateTools();
    for (CPageTool* tool : toolList())
        if (tool->m_nKind == kind)
            return tool;
    return nullptr;
}

CPageTool* CPageTool::FindCurrentTool() { return FindTool(s_nCurrentKind); }

// --- base tool ---

void CPageTool::OnLButtonDown(CViewPage* view, Qt::KeyboardModifiers, const QPoint& point)
{
    commitEdits(view);
    s_pView = view;
    s_ptDown = point;
    s_ptLast = point;
}

void CPageTool::OnLButtonDblClk(CViewPage* view, Qt::KeyboardModifiers, const QPoint&) { commitEdits(view); }

// A release exactly on the press point is a click and makes the selection tool current; a release
// elsewhere leaves the kind alone.
void CPageTool::OnLButtonUp(CViewPage* view, Qt::KeyboardModifiers, const QPoint& point)
{
    Q_UNUSED(view)
    if (point == s_ptDown)
        s_nCurrentKind = KindSelect;
}

void CPageTool::OnMouseMove(CViewPage*, Qt::KeyboardModifiers, const QPoint& point) { s_ptLast = point; }

void CPageTool::OnCancel()
{
    if (CMainFrame* frame = CViewPage::mainFrame())
        frame->SelectTool(ID_TOOL_SELECT);
    // Set here as well, so the kind is reset even when there is no main frame.
    s_nCurrentKind = KindSelect;
}

void CPageTool::OnKeyDown(CViewPage* view, int key, int repeatCount, Qt::KeyboardModifiers flags)
{
    CDocPage* doc = view->GetDocPage();
    if (!doc)
        return;
    // The step grows from 1 to 10 page units once a key repeats, and stays at 10 until OnKeyUp
    // sets it back.
    if (repeatCount > 1)
        s_nNudgeStep = 10;
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -s_nNudgeStep; break;
    case Qt::Key_Up: dy = -s_nNudgeStep; break;
    case Qt::Key_Right: dx = s_nNudgeStep; break;
    case Qt::Key_Down: dy = s_nNudgeStep; break;
    default: return;
    }
    // The loop runs over a copy, so it does not depend on the selection staying unchanged while
    // SetObjectRect runs. The page object is passed over.
    for (CDrawObj* obj : CDrawObjList(doc->selection())) {
        if (obj == doc->pageObject())
            continue;
        PageRect r = obj->m_rect;
        // Shift moves just the right and bottom edges. An object 10 wide would reach width 0 with
        // Shift+Left at step 10, so it is skipped and keeps its size.
        if (flags.testFlag(Qt::ShiftModifier)) {
            r.right += dx;
            r.bottom += dy;
            if (r.width() <= 0 || r.height() <= 0)
                continue;
        } else {
            r = offset(r, dx, dy);
        }
        doc->SetObjectRect(obj, r);
    }
    PageRect box;
    if (doc->selection().GetBoundingRect(box))
        view->ShowObjectRect(&box);
}

void CPageTool::OnKeyUp(CViewPage*, int, int, Qt::KeyboardModifiers) { s_nNudgeStep = 1; }

// --- selection tool ---

QRect CPageToolSelect::rubberBand()
{
    // The two-point QRect counts both end pixels: a band from (10, 10) to (14, 12) is 5 by 3, and
    // one that has not moved is 1 by 1. In other drag modes the result is an empty rectangle.
    return s_nDragMode == DragRubberBand ? QRect(s_ptDown, s_ptLast).normalized() : QRect();
}

// Tries three things in order: a handle of the single selected object, then an object under the
// point, then a rubber band. The selection is settled before the tracker starts, because the
// tracker is set up from what is selected at that moment.
void CPageToolSelect::OnLButtonDown(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point)
{
    CDocPage* doc = view->GetDocPage();
    if (!doc)
        return;
    commitEdits(view);
    const QPoint p = view->ClientToLogical(point);
    s_nDragMode = DragNone;
    CDrawObjList& sel = doc->selection();
    CDrawPage* pageObj = doc->pageObject();
    auto firstRect = [&] { return sel.isEmpty() ? PageRect{0, 0, 0, 0} : sel.first()->m_rect; };

    m_rectOld = firstRect();
    if (sel.size() == 1 && sel.first() != static_cast<CDrawObj*>(pageObj)) {
        CDrawObj* obj = sel.first();
        // A separate tracker does the hit test, so the view's own stays untouched until a drag
        // begins. A hit in the middle is not taken here, which leaves it to ObjectAt to say which
        // object lies at the point.
        CPageTracker probe(view);
        probe.m_rect = view->LogicalRectToClient(NormalizedRect(obj->m_rect));
        probe.m_bResizable = obj->m_bResizable;
        const int hit = probe.HitTest(point);
        if (hit != CPageTracker::HitNothing && hit != CPageTracker::HitMiddle)
            s_nDragMode = obj->m_bResizable ? DragResize : DragMove;
    }
    if (s_nDragMode == DragNone) {
        if (CDrawObj* obj = doc->ObjectAt(p)) {
            s_nDragMode = DragMove;
            // Shift on a selected object takes it out of the selection and ends the press there,
            // so no drag starts.
            if (doc->IsSelected(obj) && flags.testFlag(Qt::ShiftModifier)) {
                doc->UpdateAllViews(nullptr, UpdateHint::BeginMultipleSelection);
                doc->DeselectObject(obj, nullptr, true);
                doc->UpdateAllViews(nullptr, UpdateHint::EndMultipleSelection);
                s_nDragMode = DragNone;
                m_rectOld = firstRect();
                return;
            }
            if (!doc->IsSelected(obj)) {
                doc->UpdateAllViews(nullptr, UpdateHint::BeginMultipleSelection);
                // Shift adds to the selection, but drops the page object first so that it does not
                // stay selected beside ordinary objects.
                if (flags.testFlag(Qt::ShiftModifier))
                    doc->DeselectObject(pageObj, nullptr, true);
                else
                    doc->DeselectAll(nullptr, true);
                doc->SelectObject(obj, nullptr, flags.testFlag(Qt::ShiftModifier));
                doc->UpdateAllViews(nullptr, UpdateHint::EndMultipleSelection);
                m_rectOld = firstRect();
            }
            // The list of objects to move is gathered further down, so the drag works on the
            // selection as DuplicateSelection leaves it.
            if (flags.testFlag(Qt::ControlModifier))
                doc->DuplicateSelection();
        } else {
            s_nDragMode = DragRubberBand;
            const PageRect r{p.x(), p.y(), p.x(), p.y()};
            view->ShowObjectRect(&r);
        }
    }
    // Stores the press point that rubberBand measures from and the view that OnCancel needs to end
    // the drag.
    CPageTool::OnLButtonDown(view, flags, point);

    QList<CDrawObj*> moving;
    for (CDrawObj* obj : std::as_const(sel))
        if (obj != static_cast<CDrawObj*>(pageObj))
            moving << obj;
    if (s_nDragMode == DragResize || (s_nDragMode == DragMove && moving.size() == 1)) {
        CDrawObj* obj = moving.isEmpty() ? sel.first() : moving.first();
        CPageTracker& t = view->tracker();
        // The start is kept in page units beside the tracker's client rectangle, and finishTracker
        // uses it as the old position.
        m_rectDragStart = NormalizedRect(obj->m_rect);
        t.m_rect = view->LogicalRectToClient(m_rectDragStart);
        t.m_bResizable = obj->m_bResizable;
        // Feedback stays off for the length of the drag; finishTracker turns it on again however
        // the drag ends.
        doc->EnableSelectionFeedback(false);
        t.Track(point, liveDrag());
        if (s_nDragMode == DragMove)
            t.m_bMoving = true;
    } else if (s_nDragMode == DragMove && moving.size() > 1) {
        // Several objects are dragged as one box around them. The box is not resizable, because a
        // group can be moved but not sized.
        PageRect box;
        sel.GetBoundingRect(box);
        m_rectDragStart = box;
        CPageTracker& t = view->tracker();
        t.m_rect = view->LogicalRectToClient(box);
        t.m_bResizable = false;
        doc->EnableSelectionFeedback(false);
        t.Track(point, liveDrag());
        t.m_bMoving = true;
    } else if (s_nDragMode == DragMove) {
        // Reached when the page object is all that is selected: it cannot be dragged, so the mode
        // is dropped.
        s_nDragMode = DragNone;
    }
}

// A running tracker takes the event first, then a rubber band. What is left is plain hovering,
// which updates the position pane just when nothing or only the page object is selected, so a
// selected object's figures are not overwritten.
void CPageToolSelect::OnMouseMove(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point)
{
    CDocPage* doc = view->GetDocPage();
    if (view->tracker().tracking()) {
        view->tracker().MouseMove(point);
        return;
    }
    if (s_nDragMode == DragRubberBand) {
        s_ptLast = point;
        view->setRubberBand(rubberBand());
        const PageRect r = view->ClientRectToLogical(rubberBand());
        view->ShowObjectRect(&r);
        return;
    }
    Q_UNUSED(flags)
    if (doc && view->isActivePageWindow()
        && (doc->selection().isEmpty()
            || (doc->selection().size() == 1 && doc->selection().first() == static_cast<CDrawObj*>(doc->pageObject())))) {
        const QPoint p = view->SnapPoint(view->ClientToLogical(point));
        view->ShowPosition(p.x(), p.y(), true);
    }
    // The creation tool borrows this method for hovering, and the shared last point is then left
    // as it was.
    if (s_nCurrentKind == KindSelect)
        s_ptLast = point;
}

// Ends a drag for both release and cancel. The committed flag is what the tracker's Finish or
// Cancel returned; when it is false no task is added, but feedback and drag mode are still reset.
void CPageToolSelect::finishTracker(CViewPage* view, bool committed)
{
    CDocPage* doc = view->GetDocPage();
    CPageTracker& t = view->tracker();
    if (doc && committed) {
        const bool live = liveDrag();
        QList<CDrawObj*> moving;
        for (CDrawObj* obj : std::as_const(doc->selection()))
            if (obj != static_cast<CDrawObj*>(doc->pageObject()))
                moving << obj;
        PageRect now = view->ClientRectToLogical(t.m_rect);
        now = NormalizedRect(now);
        if (moving.size() == 1) {
            CDrawObj* obj = moving.first();
            // After a live drag the object already stands at its new place, so its own rectangle
            // can no longer serve as the old one.
            const PageRect old = live ? m_rectDragStart : NormalizedRect(obj->m_rect);
            // A move must not change the size, yet the trip through client pixels can round it.
            // With an old width of 101 and a new left of 40, the right edge becomes 141 whatever
            // the tracker's width says.
            if (t.moving()) {
                now.right = now.left + old.width();
                now.bottom = now.top + old.height();
            }
            if (!(now == old)) {
                CPageTask* task = s_nDragMode == DragResize
                                      ? static_cast<CPageTask*>(new CPageTaskResizeObj(obj->GetId(), old, now))
                                      : new CPageTaskMoveObj(obj->GetId(), old, now);
                // The flag is true only when the objects have not already followed the mouse.
                doc->taskList().AddTask(task, !live);
            }
        } else if (moving.size() > 1) {
            const PageRect old = m_rectDragStart;
            // Objects that followed the mouse are where they are; their box
            // is what moved, whatever the tracker's frame rounds to.
            if (live)
                doc->selection().GetBoundingRect(now);
            // Tasks name objects by id and hold no pointers to them.
            QList<quint32> ids;
            for (CDrawObj* obj : std::as_const(moving))
                ids << obj->GetId();
            if (!(now == old))
                doc->taskList().AddTask(new CPageTaskMoveMultipleObj(ids, old, now), !live);
        }
    }
    if (doc) {
        doc->EnableSelectionFeedback(true);
        if (!doc->selection().isEmpty())
            m_rectOld = doc->selection().first()->m_rect;
    }
    s_nDragMode = DragNone;
    view->viewport()->update();
}

void CPageToolSelect::OnLButtonUp(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point)
{
    CDocPage* doc = view->GetDocPage();
    if (view->tracker().tracking()) {
        // The tracker is brought to the release point first, so Finish judges the final rectangle
        // and not that of the last move event.
        view->tracker().MouseMove(point);
        finishTracker(view, view->tracker().Finish());
    } else if (s_nDragMode == DragRubberBand) {
        s_ptLast = point;
        // The band must be read before the mode is cleared, since rubberBand returns an empty
        // rectangle in other modes.
        const QRect band = rubberBand();
        view->setRubberBand(QRect());
        s_nDragMode = DragNone;
        // A band without area is replaced by one pixel at the release point, so a plain click
        // still tests a spot.
        if (doc)
            doc->SelectObjectsInRect(view->ClientRectToLogical(band.isEmpty() ? QRect(point, QSize(1, 1)) : band),
                                     flags.testFlag(Qt::ShiftModifier));
    }
    CPageTool::OnLButtonUp(view, flags, point);
}

void CPageToolSelect::OnLButtonDblClk(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point)
{
    CPageTool::OnLButtonDblClk(view, flags, point);
    CDocPage* doc = view->GetDocPage();
    if (!doc || doc->selection().size() != 1)
        return;
    CDrawObj* obj = doc->selection().first();
    if (obj->IsAnimationObject())
        obj->EditAnimation();
    else
        obj->OnDoubleClick(false);
}

void CPageToolSelect::OnCancel()
{
    // Cancel returns true when a live drag has already moved the objects; finishTracker then
    // records that move as a task instead of losing it.
    if (CViewPage* view = s_pView; view && view->tracker().tracking())
        finishTracker(view, view->tracker().Cancel());
    if (s_nDragMode == DragRubberBand && s_pView)
        s_pView->setRubberBand(QRect());
    s_nDragMode = DragNone;
    CPageTool::OnCancel();
}

// --- creation tool ---

namespace {
// The view where a creation drag began, null when none runs. Moves and releases in another view do
// not belong to that drag.
CViewPage* s_pCreatingView = nullptr;
}

void CPageToolCreate::OnLButtonDown(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point)
{
    CPageTool::OnLButtonDown(view, flags, point);
    // Only the tracker gets the snapped point. The shared press point stays unsnapped, because
    // OnLButtonUp compares it with the raw release point.
    const QPoint snapped = view->LogicalToClient(view->SnapPoint(view->ClientToLogical(point)));
    view->tracker().TrackRubberBand(snapped);
    s_pCreatingView = view;
}

void CPageToolCreate::OnMouseMove(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point)
{
    if (view->tracker().tracking() && s_pCreatingView == view) {
        view->tracker().MouseMove(point);
        return;
    }
    // The hover position shows as with the selection tool.
    if (CPageTool* select = FindTool(KindSelect))
        select->OnMouseMove(view, flags, point);
}

void CPageToolCreate::OnLButtonDblClk(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point)
{
    CPageTool::OnLButtonDblClk(view, flags, point);
}

void CPageToolCreate::OnCancel()
{
    if (s_pCreatingView)
        s_pCreatingView->tracker().Cancel();
    s_pCreatingView = nullptr;
    CPageTool::OnCancel();
}

void CPageToolCreate::OnLButtonUp(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point)
{
    CPageTracker& t = view->tracker();
    if (!t.tracking() || s_pCreatingView != view) {
        CPageTool::OnLButtonUp(view, flags, point);
        return;
    }
    s_pCreatingView = nullptr;
    if (point == s_ptDown) {
        // A click without a drag draws nothing and leaves the tool armed.
        t.Cancel();
        view->viewport()->update();
        return;
    }
    t.MouseMove(point);
    t.Finish();
    // The drag may have gone up or left, so the edges are put in order before snapping and the
    // size check.
    PageRect r = NormalizedRect(view->ClientRectToLogical(t.m_rect));
    view->SnapRect(r, CPageTracker::HitMiddle);
    // createObject runs only for a rectangle with area. One that snaps to nothing raises no
    // message and simply goes on to the tool choice below.
    if (!IsRectEmpty(r) && r.width() > 0 && r.height() > 0 && !createObject(view, r)) {
        // The click acts as a selection click.
        if (CDocPage* doc = view->GetDocPage())
            doc->DeselectAll(nullptr, true);
        if (CPageTool* select = FindTool(KindSelect)) {
            select->OnLButtonDown(view, flags, point);
            select->OnLButtonUp(view, flags, point);
        }
        Messages::box(PageStrings::IDS_FAILED_TO_CREATE_OBJECT, MB_OK);
    }
    CMainFrame* frame = CViewPage::mainFrame();
    // Without a frame the selection tool returns; with one, its setting can keep the creation tool
    // armed for another object.
    if (!frame || frame->returnToSelection()) {
        s_nCurrentKind = KindSelect;
        if (frame)
            frame->SelectTool(ID_TOOL_SELECT);
    }
}

bool CPageToolCreate::createObject(CViewPage* view, const PageRect& rect)
{
    CDocPage* doc = view->GetDocPage();
    if (!doc)
        return false;
    const CDrawObj::PaletteChoice choice = CDrawObj::CurrentPaletteChoice();
    if (choice.clsid.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CDocProject* project = CDocProject::GetCurrent();
    // Without a project the id is the largest 32-bit value, 4294967295.
    const quint32 id = project ? project->TakeNextId() : quint32(-1);
    auto* obj = new CDrawRect(id, &rect);
    obj->SetPage(doc);
    obj->m_pTrackerView = view;
    auto item = std::make_unique<KesControlItem>(doc, obj);
    QRect r(rect.left, rect.top, rect.width(), rect.height());
    const bool made = item->CreateControl(Guid::fromString(choice.clsid), r);
    if (!made) {
        // The item was built with a pointer to the object, so it goes first. The object is not yet
        // in the document and can be deleted directly.
        item.reset();
        delete obj;
        QApplication::restoreOverrideCursor();
        return false;
    }
    // The edges come from r as it stands after CreateControl. Adding the width matters because
    // QRect::right() is one less: left 10 and width 20 must give 30, not 29.
    obj->m_rect = PageRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    // The object owns its control item from here on, and is complete before the document receives
    // it.
    obj->SetControlItem(std::move(item));
    obj->m_nPaletteIndex = choice.index;
    doc->AddObject(obj);
    // Controls without presence at run time keep the size of their icon.
    if (KesObjectManager* manager = GetProjectObjectManager())
        if (KesControlClass* cls = manager->FindClass(choice.clsid)) {
            obj->m_bSizable = cls->m_visibleAtRunTime;
            obj->m_bResizable = cls->m_visibleAtRunTime;
        }
    doc->taskList().AddTask(new CPageTaskCreateObj(obj->GetId()), true);
    doc->UpdateAllViews(nullptr, UpdateHint::BeginMultipleSelection);
    doc->DeselectAll(nullptr, true);
    doc->SelectObject(obj, nullptr, false);
    doc->UpdateAllViews(nullptr, UpdateHint::EndMultipleSelection);
    // Sent after the selection has settled, so views hear of the new object when it is already the
    // one selected.
    doc->UpdateAllViews(nullptr, UpdateHint::ObjectCreated, obj);
    QApplication::restoreOverrideCursor();
    return true;
}
