/*
 * Builds the score pane from a navigator and a timeline window and keeps both in step with the
 * document. The constructor creates the children, registers the event commands and joins the
 * document's views; OnInitialUpdate then hands out the view and timeline and builds the rows.
 * Afterwards OnUpdate turns each handled hint into a row rebuild, a scroll or a repaint. Clicks
 * travel the other way, through SelectRowAt to the document's selection, and event edits reach the
 * document as tasks on its list. Row objects live only until the next rebuild, so drags are
 * cancelled before one.
 */
#include "animator/CViewTimeLine.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CPageTaskTimelineEventCreate.h"
#include "animation/CPageTaskTimelineEventDelete.h"
#include "animation/CPageTaskTimelineEventSet.h"
#include "animation/CPropRecord.h"
#include "animation/CMediaImporter.h"
#include "animator/AnimatorModal.h"
#include "animator/CDlgTimelineEvent.h"
#include "animator/CMainFrame.h"
#include "animator/CWndFrameRuler.h"
#include "animator/CWndRowTree.h"
#include "animator/CWndScore.h"
#include "animator/CWndScoreNav.h"
#include "animator/CWndTimeLine.h"
#include "animator/TimelineMetrics.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/KesSpeedMenu.h"
#include "platform/ui/MenuResource.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

using namespace TimelineMetrics;

namespace {

// Hints the row tree sends the view directly when it expands or collapses an object.
constexpr int kHintRowsExpanded = 19;
constexpr int kHintRowsCollapsed = 20;
constexpr int kHintRebuild = 7;

// A font whose whole cell (ascent and descent) is `cellHeight` pixels high,
// as a positive logical font height asks for.
QFont CellHeightFont(const QString& family, int cellHeight, int weight)
{
    // Tries pixel sizes downward from the cell height until the measured height fits, since a
    // font's ascent plus descent is often larger than its pixel size.
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Weight(weight));
    int size = cellHeight;
    for (; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= cellHeight)
            break;
    }
    // When the loop runs down to 1 it ends before setting that size, so it is set here.
    font.setPixelSize(size);
    return font;
}

const MenuResource& timelineMenus()
{
    // Function statics: the menu resource is loaded on the first call and shared by later ones.
    static MenuResource menus;
    static bool loaded = menus.load(QStringLiteral(":/animator/timelinemenus.txt"));
    Q_UNUSED(loaded);
    return menus;
}

}

// The row tree, ruler and score pointers stay null until they are handed in through SetRowTree and
// SetRulerAndScore, so code here tests them before use. The two direct children must exist before
// AddView, because OnUpdate and RebuildRows use the timeline window without a test.
CViewTimeLine::CViewTimeLine(CDocAnimator& document, QWidget* parent) : QWidget(parent), m_pDocument(&document)
{
    m_pNavigator = new CWndScoreNav(this);
    m_pTimeLineWnd = new CWndTimeLine(this);
    m_labelFont = CellHeightFont(QStringLiteral("Arial"), 14, 400);
    // Names at a 10-pixel cell are too small to read here; rows use a 13-pixel cell.
    m_rowFont = CellHeightFont(QStringLiteral("MS Sans Serif"), 13, 400);
    m_boldRowFont = CellHeightFont(QStringLiteral("MS Sans Serif"), 13, 700);
    setMinimumHeight(23);

    // New and Edit exclude each other: a frame that holds an event can only have it edited or
    // deleted, an empty one only gets a new one.
    onCommand(ID_TIMELINE_NEW_EVENT, [this] { OnNewEvent(); });
    onUpdate(ID_TIMELINE_NEW_EVENT, [this](CmdUI& ui) { ui.Enable(!ContextFrameHasEvent()); });
    onCommand(ID_TIMELINE_EDIT_EVENT, [this] { OnEditEvent(); });
    onUpdate(ID_TIMELINE_EDIT_EVENT, [this](CmdUI& ui) { ui.Enable(ContextFrameHasEvent()); });
    onCommand(ID_TIMELINE_DELETE_EVENT, [this] { OnDeleteEvent(); });
    onUpdate(ID_TIMELINE_DELETE_EVENT, [this](CmdUI& ui) { ui.Enable(ContextFrameHasEvent()); });

    m_pDocument->AddView(this);
    OnInitialUpdate();
}

CViewTimeLine::~CViewTimeLine()
{
    Detach();
    // The children draw from the rows: they go first.
    delete m_pTimeLineWnd;
    delete m_pNavigator;
}

// May run twice, first when the document goes and again from the destructor: the pointers are
// tested and the document is null the second time. The drag is cancelled while its row still
// exists, and the children lose the timeline so that later paints do not reach it.
void CViewTimeLine::Detach()
{
    if (m_pScore)
        m_pScore->CancelDrag();
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    m_pDocument = nullptr;
    m_pTimeline = nullptr;
    m_rows.DeleteAll();
    if (m_pTimeLineWnd)
        m_pTimeLineWnd->SetTimeline(nullptr);
    if (m_pRuler)
        m_pRuler->SetTimeline(nullptr);
    if (m_pScore)
        m_pScore->SetTimeline(nullptr);
}

void CViewTimeLine::OnInitialUpdate()
{
    if (!m_pDocument)
        return;
    m_pTimeline = &m_pDocument->GetTimeline();
    // Each child gets its view before Attach, and the timeline window its timeline as well. The
    // rows come after that, because RebuildRows updates the scroll bars of the timeline window.
    m_pNavigator->SetView(this);
    m_pNavigator->Attach();
    m_pTimeLineWnd->SetView(this);
    m_pTimeLineWnd->SetTimeline(m_pTimeline);
    m_pTimeLineWnd->Attach();
    m_pTimeLineWnd->setEnabled(m_pDocument->IsOpen());
    RebuildRows();
    // Scrolling by the negated offset returns to the start: an offset of 12 gives a delta of -12
    // and ends at 0.
    ScrollFrames(-m_nFrameOffset);
    ScrollRows(-m_nFirstRow);
}

// Null when the top-level window is of another type, so callers test the result.
CMainFrame* CViewTimeLine::GetMainFrame() const { return dynamic_cast<CMainFrame*>(window()); }

void CViewTimeLine::resizeEvent(QResizeEvent*) { Layout(); }

void CViewTimeLine::Layout()
{
    const int cx = width();
    const int cy = height();
    // A pane wider than the window still leaves the timeline window a size of 0, never less.
    const int pane = Clamp(m_nPaneWidth, 0, std::max(0, cx - 2));
    m_pNavigator->setGeometry(2, -2, pane, cy + 2);
    m_pTimeLineWnd->setGeometry(pane + 2, 0, std::max(0, cx - pane - 2), cy);
}

void CViewTimeLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}

int CViewTimeLine::RowIndexFromPoint(int, int y) const
{
    // The position counts rows from the top of the pane. An empty list makes it -1 and the first
    // visible index is returned, so callers must be ready for an index with no row behind it.
    const int position = std::min(y / kRowHeight, m_rows.GetSize() - 1);
    return position < 0 ? m_nFirstRow : m_nFirstRow + position;
}

CTimelineRow* CViewTimeLine::SelectRowAt(int x, int y, Qt::KeyboardModifiers keys, bool keepEffects)
{
    CTimelineRow* row = RowFromPoint(x, y);
    if (!row)
        return nullptr;
    // Selecting sends hints; the row is read before any of them.
    if (row->IsEffectRow())
        SelectEffectRow(row->GetEffect(), keys, keepEffects);
    else
        SelectObjectRow(row->GetObject(), keys);
    return row;
}

void CViewTimeLine::SelectObjectRow(CAnimObject* object, Qt::KeyboardModifiers keys)
{
    if (!object || !m_pDocument)
        return;
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    // A plain click on the sole selected object changes nothing. This return comes before
    // RedrawOff, which must be paired with the RedrawOn below.
    if (object->IsSelected() && m_pDocument->GetSelection().GetCount() == 1 && !shift)
        return;
    m_pDocument->UpdateAllViews(this, UpdateHint::RedrawOff, nullptr, nullptr);
    // Effects are deselected even with Shift held; Shift only keeps the other objects.
    m_pDocument->DeselectAllEffects(this);
    if (!shift)
        m_pDocument->DeselectAllObjects(this);
    // While this is false FollowSelection repaints but does not scroll, so the clicked row stays
    // under the pointer.
    m_bFollowSelection = false;
    m_pDocument->SelectObject(object, this);
    m_bFollowSelection = true;
    m_pDocument->UpdateAllViews(this, UpdateHint::RedrawOn, nullptr, nullptr);
    if (m_pRowTree)
        m_pRowTree->update();
    if (m_pScore)
        m_pScore->update();
}

void CViewTimeLine::SelectEffectRow(CEffect* effect, Qt::KeyboardModifiers keys, bool keepEffects)
{
    if (!effect || !m_pDocument)
        return;
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    // A plain press on an effect that is already selected returns before anything is deselected,
    // so a multiple selection of effects survives it.
    if (effect->IsSelected() && !shift)
        return;
    m_pDocument->UpdateAllViews(this, UpdateHint::RedrawOff, nullptr, nullptr);
    m_pDocument->DeselectAllObjects(this);
    if (!keepEffects && !shift)
        m_pDocument->DeselectAllEffects(this);
    m_pDocument->SelectEffect(effect, this);
    m_pDocument->UpdateAllViews(this, UpdateHint::RedrawOn, nullptr, nullptr);
    if (m_pRowTree)
        m_pRowTree->update();
}

// Brings the first selected object row into view by making it the top row, as far as the scroll
// limit allows. With first row 5 and 8 rows fitting, index 3 scrolls by -2 and index 20 by 15,
// while 5 to 13 stay put.
void CViewTimeLine::FollowSelection()
{
    int index = -1;
    for (int i = 0; i < m_rows.GetSize(); ++i) {
        const CTimelineRow* row = m_rows.GetAt(i);
        if (row->IsObjectRow() && row->IsSelected()) {
            index = i;
            break;
        }
    }
    if (index >= 0 && m_bFollowSelection && m_pRowTree) {
        const int n = m_pRowTree->height() / kRowHeight;
        if (index < m_nFirstRow || index > m_nFirstRow + n)
            ScrollRows(index - m_nFirstRow);
    }
    if (m_pRowTree)
        m_pRowTree->update();
    if (m_pScore)
        m_pScore->update();
}

void CViewTimeLine::OnUpdate(CAnimationView* sender, int hint, CAnimObject*, CEffect*)
{
    if (!m_pDocument)
        return;
    switch (hint) {
    case UpdateHint::Selection:
        // Selections made by this view are skipped here; the Select methods repaint for
        // themselves.
        if (sender != this)
            FollowSelection();
        break;
    case UpdateHint::LayerOrder:
    case UpdateHint::ObjectAdded:
    case UpdateHint::ObjectRemoved:
    case kHintRebuild:
    case kHintRowsExpanded:
    case kHintRowsCollapsed:
        RebuildRows();
        break;
    case UpdateHint::Closed:
    case UpdateHint::Opened:
        m_pTimeLineWnd->setEnabled(hint == UpdateHint::Opened);
        RebuildRows();
        update();
        break;
    case UpdateHint::Properties:
    case UpdateHint::EffectAdded:
    case UpdateHint::EffectRemoved:
    case UpdateHint::EffectChanged:
        RebuildRows();
        // Going to the current frame again runs the timeline's frame change without moving the
        // marker to another frame.
        if (m_pTimeline)
            m_pTimeline->GoToFrame(m_pTimeline->GetCurrentFrame());
        break;
    case UpdateHint::PathEditBegins:
    case UpdateHint::PathEditEnds:
        setEnabled(hint == UpdateHint::PathEditEnds);
        break;
    case UpdateHint::FrameChanged:
        // The flag decides whether the score's old marker column is wiped during playback:
        // ordinary frame changes leave it, the start of playback and the first frame wipe it.
        if (m_pRuler && m_pTimeline)
            m_pRuler->MoveFrameMarker(m_pTimeline->GetCurrentFrame(), false);
        break;
    case UpdateHint::PlaybackStarts:
    case UpdateHint::FirstFrame:
        if (m_pRuler && m_pTimeline)
            m_pRuler->MoveFrameMarker(m_pTimeline->GetCurrentFrame(), true);
        break;
    case UpdateHint::EventAdded:
    case UpdateHint::EventRemoved:
        if (m_pRuler)
            m_pRuler->update();
        break;
    case UpdateHint::CollapseAll:
    case UpdateHint::ExpandAll:
        // All flags are set first, so one rebuild covers the whole layer list.
        for (CAnimObject* object : m_pDocument->GetLayerList())
            object->SetExpanded(hint == UpdateHint::ExpandAll);
        RebuildRows();
        break;
    default:
        break;
    }
}

// Replaces the row list, so a CTimelineRow pointer from GetRow or RowFromPoint must not be kept
// across this call. The scroll bars are updated after the list, when the new row count is known.
void CViewTimeLine::RebuildRows()
{
    // A drag holds a row of the old list: it ends before the list goes.
    if (m_pScore)
        m_pScore->CancelDrag();
    if (m_pDocument)
        m_rows.Rebuild(m_pDocument->GetLayerList());
    else
        m_rows.DeleteAll();
    m_pTimeLineWnd->UpdateScrollBars();
    if (m_pRowTree)
        m_pRowTree->update();
    if (m_pScore)
        m_pScore->update();
    if (m_pRuler)
        m_pRuler->update();
}

void CViewTimeLine::ScrollFrames(int delta)
{
    // The limits are differences from the present offset, in 64 bits so that they cannot overflow.
    // At offset 10 with a maximum of 50, a delta of 100 becomes 40 and -30 becomes -10. If the
    // maximum has dropped below the offset, even a delta of 0 scrolls back.
    const qint64 wanted = Clamp64(delta, -qint64(m_nFrameOffset), qint64(m_nMaxFrameOffset) - m_nFrameOffset);
    if (wanted == 0)
        return;
    const int d = int(wanted);
    m_nFrameOffset += d;
    // A larger offset moves the picture left, hence the minus sign.
    const int dx = Cap(-qint64(kFrameWidth) * d);
    if (m_pRuler)
        m_pRuler->scroll(dx, 0);
    if (m_pScore)
        m_pScore->scroll(dx, 0);
    m_pTimeLineWnd->horizontalBar()->setValue(m_nFrameOffset);
}

void CViewTimeLine::ScrollRows(int delta)
{
    // Same limiting as in ScrollFrames. The row tree and score move together; the ruler has no
    // rows and stays.
    const qint64 wanted = Clamp64(delta, -qint64(m_nFirstRow), qint64(m_nMaxFirstRow) - m_nFirstRow);
    if (wanted == 0)
        return;
    const int d = int(wanted);
    m_nFirstRow += d;
    const int dy = Cap(-qint64(kRowHeight) * d);
    if (m_pRowTree)
        m_pRowTree->scroll(0, dy);
    if (m_pScore)
        m_pScore->scroll(0, dy);
    m_pTimeLineWnd->verticalBar()->setValue(m_nFirstRow);
}

void CViewTimeLine::SetPaneWidth(int width)
{
    // The wanted width is stored uncut apart from negatives. Layout fits it to the window each
    // time, so a pane squeezed by a small window gets its width back when the window grows.
    m_nPaneWidth = std::max(0, width);
    Layout();
    update();
}

void CViewTimeLine::ShowSpeedMenu(int menuId, const QPoint& globalPos)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    frame->activateWindow();
    const QList<QMenu*> popups = timelineMenus().build(menuId, frame->router(), this);
    if (popups.isEmpty())
        return;
    QPointer<QMenu> menu = popups.first();
    // The enabled states depend on the ruler's context frame, so they are refreshed just before
    // the menu opens.
    frame->router()->updateAll();
    KesSpeedMenu::Track(*menu, globalPos);
    // Deletion waits for the event loop, so no popup is destroyed while its own code may still be
    // running.
    for (QMenu* popup : popups)
        popup->deleteLater();
}

bool CViewTimeLine::ContextFrameHasEvent() const
{
    return m_pTimeline && m_pRuler && m_pTimeline->GetEvents().FindEvent(m_pRuler->GetContextFrame());
}

void CViewTimeLine::RunEventDialog(bool edit)
{
    if (!m_pDocument || !m_pTimeline || !m_pRuler)
        return;
    // The frame is read once, before the dialog runs, and serves for the lookup, the dialog and
    // the task alike.
    const int frame = m_pRuler->GetContextFrame();
    const CTimelineEvent* present = m_pTimeline->GetEvents().FindEvent(frame);
    if (edit && !present)
        return;
    CDlgTimelineEvent dlg(this);
    dlg.SetFrame(frame);
    dlg.SetTimeline(m_pTimeline);
    dlg.SetMediaImporter(&m_pDocument->GetMediaImporter());
    if (present)
        dlg.SetEvent(*present);
    CMediaImporter& importer = m_pDocument->GetMediaImporter();
    // The mark separates media imported during this dialog from earlier imports: cancelling takes
    // back what came after it, accepting keeps it.
    const int imports = importer.ImportMark();
    if (AnimatorModal::run(dlg) != QDialog::Accepted) {
        importer.TakeBackImports(imports);
        return;
    }
    importer.KeepImports(imports);
    CPropRecord record;
    dlg.GetEvent().WriteRecord(record);
    // Found again: nothing the dialog left running may keep the event.
    present = m_pTimeline->GetEvents().FindEvent(frame);
    // The edit task needs the old values beside the new, so they are recorded before it executes.
    // If the event vanished while the dialog was open, the edit becomes a create.
    if (edit && present) {
        CPropRecord old;
        present->WriteRecord(old);
        m_pDocument->GetTaskList().Execute(new CPageTaskTimelineEventSet(frame, record, old));
    } else {
        m_pDocument->GetTaskList().Execute(new CPageTaskTimelineEventCreate(frame, record));
    }
}

void CViewTimeLine::OnNewEvent() { RunEventDialog(false); }
void CViewTimeLine::OnEditEvent() { RunEventDialog(true); }

void CViewTimeLine::OnDeleteEvent()
{
    // Tested again here, so the command does nothing on a frame without an event even if it
    // arrives by a route other than the menu.
    if (m_pDocument && m_pRuler && ContextFrameHasEvent())
        m_pDocument->GetTaskList().Execute(new CPageTaskTimelineEventDelete(m_pRuler->GetContextFrame()));
}
