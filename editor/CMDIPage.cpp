/*
 * Builds the window around one page document, with two views in a splitter that are both
 * registered with the document. Settings start as a copy of the main frame's, are pushed into the
 * page view, change together with the view when a command runs, and go back to the frame on
 * activation changes, where the next window picks them up. The tree pane's width takes another
 * path, through an event filter into the application options. On closing, the document is asked
 * first and then cut loose from the window before it is told to close.
 */
#include "editor/CMDIPage.h"

#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/CPageTool.h"
#include "editor/CViewObjectTree.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

CMDIPage::CMDIPage(Document* doc, QWidget* parent)
    : QMdiSubWindow(parent), m_doc(doc), m_pSplitter(new QSplitter(Qt::Horizontal)), m_pPageView(new CViewPage),
      m_pTreeView(new CViewObjectTree)
{
    setProperty(CMainFrame::kMenuProperty, int(IDR_PAGE));
    // Qt must not delete the window on close: closeEvent schedules the deletion itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_pSplitter->addWidget(m_pTreeView);
    m_pSplitter->addWidget(m_pPageView);
    m_pSplitter->setChildrenCollapsible(true);
    m_pSplitter->setStretchFactor(1, 1);
    CEditorApp* app = CEditorApp::instance();
    const int stored = app ? app->options().m_nObjectTreeSize : 0;
    // Zero means no width has been stored. It is kept as it is, while the pane opens at 120, so
    // the first visible resize records a real width.
    m_nTreeWidth = stored;
    const int screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().width() : 1024;
    m_pSplitter->setSizes({stored ? stored : 120, screen});
    setWidget(m_pSplitter);
    // Moving the splitter resizes the tree, so its resize events, seen in eventFilter, tell when
    // the pane's width changes.
    m_pTreeView->installEventFilter(this);

    if (CMainFrame* frame = CViewPage::mainFrame())
        m_settings.CopyFrom(frame->pageViewSettings());
    m_pPageView->SetGridSettings(m_settings.m_nGridX, m_settings.m_nGridY, m_settings.m_bSnap, m_settings.m_bShowGrid,
                                 m_settings.m_bGridLowZoom);
    m_pPageView->InitPageBorder(m_settings.m_bPageBorder != 0);
    // A stored zoom of 0 would leave the view without a usable scale, so 1 is the least it gets.
    m_pPageView->m_nZoom = qMax(1, m_settings.m_nZoom);
    m_pPageView->m_bAutoZoom = m_settings.m_bAutoZoom != 0;
    doc->AddView(m_pTreeView);
    doc->AddView(m_pPageView);
    setWindowTitle(doc->GetTitle());
    resize(640, 480);
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // The signal also comes for changes such as maximising; only a flip of the active bit
        // counts as activation.
        if (before.testFlag(Qt::WindowActive) != now.testFlag(Qt::WindowActive))
            onActivation(now.testFlag(Qt::WindowActive));
    });
    registerCommands();
}

CMDIPage::~CMDIPage() = default;

View* CMDIPage::activeView() const { return m_pPageView; }

View* CMDIPage::focusedTree() const
{
    // The main window's focus, even while a tool window such as the Object Editor is the active one.
    QWidget* top = m_pTreeView->window();
    return top && top->focusWidget() == m_pTreeView ? m_pTreeView : nullptr;
}

// Null when the document is of another type, and also once closeEvent has cleared m_doc, so
// callers test the result.
CDocPage* CMDIPage::page() const { return dynamic_cast<CDocPage*>(m_doc); }

void CMDIPage::onActivation(bool active)
{
    // While this flag is set, an activation changes no title, tool or settings.
    if (CDocProject::s_bOpenHidden)
        return;
    CMainFrame* frame = CViewPage::mainFrame();
    if (active) {
        if (CDocPage* doc = page())
            setWindowTitle(doc->GetTitle());
        m_pPageView->UpdateStatusPanes();
        // A page pane dragged shut opens again beside the tree.
        if (m_pPageView->OnActivateView(true))
            m_pSplitter->setSizes({120, 10000});
    } else if (CPageTool::s_nCurrentKind != CPageTool::KindSelect) {
        // The tool kind is static and so shared by the page windows: leaving one with a creation
        // tool chosen falls back to selecting, in the static and in the frame's palette alike.
        CPageTool::s_nCurrentKind = CPageTool::KindSelect;
        if (frame)
            frame->SelectTool(ID_TOOL_SELECT);
    }
    m_pPageView->viewport()->update();
    // Done in both directions, so the frame holds the settings of the window last activated or
    // left.
    if (frame)
        frame->pageViewSettings().CopyFrom(m_settings);
}

// Changes view and settings together, because the zoom commands take their check marks from
// m_settings and not from the view.
void CMDIPage::zoom(int percent)
{
    m_pPageView->SetAutoZoom(false);
    m_settings.m_bAutoZoom = 0;
    m_pPageView->SetZoom(percent);
    m_settings.m_nZoom = percent;
}

void CMDIPage::registerCommands()
{
    // Sent before the tool changes. The handlers capture it by value, as this local is gone by the
    // time they run.
    auto commit = [this] {
        if (CDocPage* doc = page())
            doc->UpdateAllViews(nullptr, UpdateHint::CommitEdits);
    };
    onCommand(ID_TOOL_SELECT, [this, commit] {
        commit();
        CPageTool::s_nCurrentKind = CPageTool::KindSelect;
        if (CMainFrame* frame = CViewPage::mainFrame())
            frame->SelectTool(ID_TOOL_SELECT);
    });
    onUpdate(ID_TOOL_SELECT, [](CmdUI& ui) { ui.SetRadio(CPageTool::s_nCurrentKind == CPageTool::KindSelect); });
    onCommandRange(ID_PALETTE_FIRST, ID_PALETTE_LAST, [commit](int id) {
        commit();
        CPageTool::s_nCurrentKind = CPageTool::KindCreate;
        if (CMainFrame* frame = CViewPage::mainFrame())
            frame->SelectTool(id);
    });
    onCommand(ID_LAYOUT_GRID_SETTINGS, [this] {
        // After an accepted edit the new values are read from the frame's settings, not from the
        // view.
        if (m_pPageView->EditGridSettings())
            if (CMainFrame* frame = CViewPage::mainFrame())
                m_settings.CopyFrom(frame->pageViewSettings());
    });
    onCommand(ID_LAYOUT_SNAP_TO_GRID, [this] {
        m_pPageView->m_bSnap = !m_pPageView->m_bSnap;
        m_settings.m_bSnap = m_pPageView->m_bSnap;
    });
    onUpdate(ID_LAYOUT_SNAP_TO_GRID, [this](CmdUI& ui) { ui.SetCheck(m_pPageView->m_bSnap); });
    onCommand(ID_LAYOUT_SHOW_GRID, [this] {
        m_pPageView->m_bShowGrid = !m_pPageView->m_bShowGrid;
        // Showing the grid alters what is drawn and needs a repaint; the snap switch above does
        // not.
        m_pPageView->viewport()->update();
        m_settings.m_bShowGrid = m_pPageView->m_bShowGrid;
    });
    onUpdate(ID_LAYOUT_SHOW_GRID, [this](CmdUI& ui) { ui.SetCheck(m_pPageView->m_bShowGrid); });
    const QList<QPair<int, int>> zooms = {{ID_VIEW_ZOOM_25, 25}, {ID_VIEW_ZOOM_50, 50}, {ID_VIEW_ZOOM_100, 100},
                                          {ID_VIEW_ZOOM_200, 200}, {ID_VIEW_ZOOM_400, 400}};
    for (const auto& [id, percent] : zooms) {
        // A plain copy, because lambdas could not capture a structured binding before C++20.
        const int p = percent;
        onCommand(id, [this, p] { zoom(p); });
        // With automatic zoom on, no fixed entry is checked, even if the fitted zoom happens to be
        // 100.
        onUpdate(id, [this, p](CmdUI& ui) { ui.SetCheck(!m_settings.m_bAutoZoom && m_settings.m_nZoom == p); });
    }
    onCommand(ID_VIEW_ZOOM_FIT, [this] {
        m_pPageView->SetAutoZoom(true);
        m_settings.m_bAutoZoom = 1;
        // Read after the switch to automatic zoom, so the settings take the view's zoom and not
        // the earlier fixed one.
        m_settings.m_nZoom = m_pPageView->m_nZoom;
    });
    onUpdate(ID_VIEW_ZOOM_FIT, [this](CmdUI& ui) { ui.SetCheck(m_settings.m_bAutoZoom != 0); });
    onCommand(ID_VIEW_OUTLINE_OBJECTS, [this] { CViewPage::SetOutlineObjects(m_pPageView, !CViewPage::s_bOutlineObjects); });
    onUpdate(ID_VIEW_OUTLINE_OBJECTS, [](CmdUI& ui) { ui.SetCheck(CViewPage::s_bOutlineObjects); });
    // Rename has no target here: an object is renamed through its Name
    // property. Without a handler the command stays disabled.
    onCommandRange(ID_VIEW_TREE_EXPAND_ALL, ID_VIEW_TREE_COLLAPSE_ALL, [this](int id) { m_pTreeView->ExpandByCommand(id); });
    // The tree's speed menu: its current item and everything below it.
    for (int id : {int(CViewObjectTree::ID_SPEED_EXPAND_ITEM), int(CViewObjectTree::ID_SPEED_COLLAPSE_ITEM)}) {
        const bool expand = id == CViewObjectTree::ID_SPEED_EXPAND_ITEM;
        onCommand(id, [this, expand] { m_pTreeView->ExpandItem(expand); });
        onUpdate(id, [this, expand](CmdUI& ui) {
            QTreeWidgetItem* item = m_pTreeView->currentItem();
            // Expanding needs children to show; collapsing needs an item that is open now.
            ui.Enable(item && (expand ? item->childCount() > 0 : item->isExpanded()));
        });
    }
    // A background id of 0 means the page has none. The chain is tested anew on each call, since
    // page() can become null.
    auto hasBackground = [this] { return page() && page()->pageItem() && page()->pageItem()->m_nBackgroundId != 0; };
    onCommand(ID_WINDOW_OPEN_BACKGROUND, [this, hasBackground] {
        if (hasBackground() && page()->project())
            page()->project()->OpenPage(page()->pageItem()->m_nBackgroundId, false);
    });
    onUpdate(ID_WINDOW_OPEN_BACKGROUND, [hasBackground](CmdUI& ui) { ui.Enable(hasBackground()); });
    onCommand(ID_VIEW_BACKGROUND, [this, hasBackground] {
        if (!hasBackground())
            return;
        // Not mirrored in m_settings, so this choice stays with this window's view.
        m_pPageView->m_bShowBackground = !m_pPageView->m_bShowBackground;
        m_pPageView->viewport()->update();
    });
    onUpdate(ID_VIEW_BACKGROUND, [this, hasBackground](CmdUI& ui) {
        ui.Enable(hasBackground());
        ui.SetCheck(hasBackground() && m_pPageView->m_bShowBackground);
    });
    onCommand(ID_VIEW_PAGE_BORDER, [this] {
        m_pPageView->SetPageBorder(!m_pPageView->m_bPageBorder);
        m_settings.m_bPageBorder = m_pPageView->m_bPageBorder;
    });
    onUpdate(ID_VIEW_PAGE_BORDER, [this](CmdUI& ui) { ui.SetCheck(m_pPageView->m_bPageBorder); });
}

bool CMDIPage::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_pTreeView && e->type() == QEvent::Resize)
        OnTreeResized();
    return QMdiSubWindow::eventFilter(watched, e);
}

void CMDIPage::OnTreeResized()
{
    const QList<int> sizes = m_pSplitter->sizes();
    // Sizes taken while the window is hidden are ignored, so they cannot replace the remembered
    // width.
    if (sizes.isEmpty() || !isVisible())
        return;
    if (sizes.first() != m_nTreeWidth) {
        m_nTreeWidth = sizes.first();
        if (CEditorApp* app = CEditorApp::instance())
        {
            app->options().m_nObjectTreeSize = m_nTreeWidth;
            app->options().m_bChanged = true;
        }
    }
}

void CMDIPage::closeEvent(QCloseEvent* e)
{
    // Skipped when the document is already closing or a first close has cleared m_doc; the window
    // then just closes.
    if (m_doc && !m_doc->isClosing()) {
        if (!m_doc->CanCloseFrame(this)) {
            e->ignore();
            return;
        }
        Document* doc = m_doc;
        // Both links are cut before OnCloseDocument, so the document no longer finds this window
        // as its frame while closing. Deletion waits for the event loop because this handler is
        // still running.
        m_doc = nullptr;
        doc->setFrame(nullptr);
        doc->OnCloseDocument();
        deleteLater();
    }
    QMdiSubWindow::closeEvent(e);
}
