/*
 * Lets the user drag from a toolbar button to an object, in the object tree or on the page, and
 * marks the object under the pointer. The event filter turns a press on a find button into
 * BeginFindObject, which grabs the mouse and remembers the active page window with its tree and
 * view. Moves go to TrackFindObject, which shifts the highlight and reports through OnFindHover,
 * and the button's release goes to EndFindObject, which undoes everything and calls OnFindDrop.
 * m_bDragging marks the time between the two ends, and the other steps do nothing without it.
 */
#include "editor/CWndFindToolBar.h"

#include "editor/CMDIPage.h"
#include "editor/CMainFrame.h"
#include "editor/CViewObjectTree.h"
#include "editor/CViewPage.h"
#include "editor/CommandIcons.h"
#include "platform/StringTable.h"
#include "platform/ui/PaneStatusBar.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"

#include <QActionEvent>
#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QToolButton>

CWndFindToolBar::CWndFindToolBar(QWidget* parent) : QToolBar(parent) { setIconSize(QSize(16, 16)); }

CWndFindToolBar::~CWndFindToolBar()
{
    // Override cursors are stacked for the whole application, so a bar destroyed during a drag
    // would leave the cross cursor everywhere.
    if (m_bDragging)
        QApplication::restoreOverrideCursor();
}

// Splits a command's text at its first line break into status text and tip, the tip cut to
// kMaxTipLength. Without a line break both outputs stay untouched.
bool CWndFindToolBar::ButtonTexts(int commandId, QString& status, QString& tip)
{
    const QString text = StringTable::text(commandId);
    const int split = text.indexOf(QLatin1Char('\n'));
    if (split < 0)
        return false;
    status = text.left(split);
    tip = text.mid(split + 1).left(kMaxTipLength);
    return true;
}

QAction* CWndFindToolBar::AddButton(int commandId, const QIcon& icon)
{
    // Without a picture of the caller's the command's own picture stands on the button.
    QAction* action = addAction(icon.isNull() ? CommandIcons::icon(commandId) : icon, QString());
    // The id travels with the action, because the event filter sees only the button and gets back
    // to the command through its default action.
    action->setProperty(kCommandProperty, commandId);
    QString status, tip;
    if (ButtonTexts(commandId, status, tip)) {
        action->setText(tip);
        action->setToolTip(tip);
        action->setStatusTip(status);
    }
    return action;
}

void CWndFindToolBar::actionEvent(QActionEvent* e)
{
    // The base class has to run first: it creates the button that widgetForAction looks up.
    QToolBar::actionEvent(e);
    // A press on a find button starts the drag instead of a click.
    if (e->type() == QEvent::ActionAdded)
        if (QWidget* button = widgetForAction(e->action()))
            button->installEventFilter(this);
}

bool CWndFindToolBar::eventFilter(QObject* watched, QEvent* e)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button && button->defaultAction()) {
        const int id = button->defaultAction()->property(kCommandProperty).toInt();
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton
            && IsFindTool(id)) {
            BeginFindObject(false);
            // The press is swallowed only if a drag really began. With no page window active it
            // goes on as an ordinary click.
            return m_bDragging;
        }
        if (e->type() == QEvent::Enter)
            if (CMainFrame* frame = CViewPage::mainFrame(); frame && frame->statusPanes()) {
                QString status, tip;
                if (ButtonTexts(id, status, tip))
                    frame->statusPanes()->SetPaneText(CMainFrame::PaneMessage, status);
            }
    }
    return QToolBar::eventFilter(watched, e);
}

bool CWndFindToolBar::AcceptObject(CDrawObj*) { return true; }

void CWndFindToolBar::BeginFindObject(bool noStartHook)
{
    CMainFrame* frame = CViewPage::mainFrame();
    auto* page = frame ? dynamic_cast<CMDIPage*>(frame->mdiArea()->activeSubWindow()) : nullptr;
    // Checked before anything is changed, so without an active page window neither cursor nor
    // mouse grab has to be undone.
    if (!page)
        return;
    if (!noStartHook)
        OnFindStart();
    QApplication::setOverrideCursor(Qt::CrossCursor);
    // A selector starts the drag with no button down: the moves that follow
    // reach the toolbar only while it tracks the mouse.
    m_bWasTracking = hasMouseTracking();
    setMouseTracking(true);
    grabMouse();
    m_pPageFrame = page;
    m_pTree = page->treeView();
    m_pPageView = page->pageView();
    m_bDragging = true;
}

void CWndFindToolBar::EndFindObject(bool leftButton, const QPoint& point)
{
    if (!m_bDragging)
        return;
    releaseMouse();
    setMouseTracking(m_bWasTracking);
    removeTreeHighlight();
    removeObjectHighlight();
    // Grab, highlights, flag and cursor are all undone before OnFindDrop, so it runs in the normal
    // state. By then the highlighted object is forgotten too, leaving it the drop point and
    // whatever OnFindHover reported.
    m_bDragging = false;
    QApplication::restoreOverrideCursor();
    OnFindDrop(leftButton, mapToGlobal(point));
    // The buttons drop their hot state.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setDown(false);
}

void CWndFindToolBar::removeTreeHighlight()
{
    // An invalid variant removes the colour, so the item falls back to the tree's own. The item is
    // touched only while there is a tree, but the pointer is cleared in either case.
    if (m_hHighlightItem && m_pTree)
        m_hHighlightItem->setData(0, Qt::BackgroundRole, QVariant());
    if (m_hHighlightItem && m_pTree)
        m_hHighlightItem->setData(0, Qt::ForegroundRole, QVariant());
    m_hHighlightItem = nullptr;
}

void CWndFindToolBar::removeObjectHighlight()
{
    if (m_pPageView)
        m_pPageView->setFindHighlight(QRect());
    m_pHighlightObject = nullptr;
}

void CWndFindToolBar::TrackFindObject(const QPoint& global)
{
    if (!m_bDragging || !m_pPageFrame)
        return;
    auto globalRect = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    // Outside the page window the last highlight simply stays, as it does over tree items that are
    // refused.
    if (!globalRect(m_pPageFrame).contains(global))
        return;
    if (m_pTree && globalRect(m_pTree).contains(global)) {
        removeObjectHighlight();
        QTreeWidgetItem* item = m_pTree->itemAt(m_pTree->viewport()->mapFromGlobal(global));
        // Staying on the same item ends here, so OnFindHover is called once per item and not for
        // each mouse move.
        if (!item || item == m_hHighlightItem)
            return;
        CDrawObj* obj = CViewObjectTree::GetItemObject(item);
        if (!obj || !AcceptObject(obj))
            return;
        removeTreeHighlight();
        item->setData(0, Qt::BackgroundRole, QBrush(Qt::black));
        item->setData(0, Qt::ForegroundRole, QBrush(Qt::white));
        m_hHighlightItem = item;
        OnFindHover(m_pTree->GetItemObjectName(item, true));
        return;
    }
    if (!m_pPageView || !globalRect(m_pPageView->viewport()).contains(global))
        return;
    CDocPage* doc = m_pPageView->GetDocPage();
    if (!doc)
        return;
    const QPoint p = m_pPageView->ClientToLogical(m_pPageView->viewport()->mapFromGlobal(global));
    CDrawObj* obj = doc->ObjectAt(p);
    if (obj && !AcceptObject(obj))
        return;
    // The background page is asked only where the page itself has no object, so the page's own
    // objects win.
    if (!obj)
        if (CDocPage* back = doc->GetBackgroundDoc())
            obj = back->ObjectAt(p);
    // Over the page the tree's highlight goes at once, even above an empty spot, whereas the
    // page's highlight stays until a different object is found.
    removeTreeHighlight();
    if (!obj || obj == m_pHighlightObject)
        return;
    removeObjectHighlight();
    m_pPageView->setFindHighlight(m_pPageView->LogicalRectToClient(NormalizedRect(obj->m_rect)));
    m_pHighlightObject = obj;
    OnFindHover(obj->GetName());
}

void CWndFindToolBar::mouseMoveEvent(QMouseEvent* e)
{
    if (m_bDragging)
        TrackFindObject(e->globalPosition().toPoint());
    QToolBar::mouseMoveEvent(e);
}

void CWndFindToolBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_bDragging && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
        // A click with no move before it still takes the object under it.
        if (e->button() == Qt::LeftButton)
            TrackFindObject(e->globalPosition().toPoint());
        // A right click ends the drag as well, without a last look for an object, and OnFindDrop
        // is told which button it was.
        EndFindObject(e->button() == Qt::LeftButton, e->position().toPoint());
    }
    QToolBar::mouseReleaseEvent(e);
}
