/*
 * Drives the editor's page windows with synthetic mouse, key and command events and checks what
 * follows in the document, the object tree, the project list, the zoom, the undo list and the
 * printed or drawn picture. The fixture starts a real application with a new project; a test then
 * opens the first page, draws objects through the creation tool and compares the state after each
 * gesture. The current tool is a static of CPageTool shared by all windows, so it is reset before
 * each test that uses the fixture. Mouse positions are client coordinates that depend on zoom and
 * scrolling, so page points are converted just before use. Some smaller tests need no application
 * and use a view, a picture function or a string lookup directly.
 */
#include "NewProjectAnswer.h"
#include "editor/CDlgGridSettings.h"
#include "editor/CEditorApp.h"
#include "editor/EditorModal.h"
#include "editor/CMDIPage.h"
#include "editor/CMDIProject.h"
#include "editor/CMainFrame.h"
#include "editor/CPageTool.h"
#include "editor/CViewObjectTree.h"
#include "editor/CViewPage.h"
#include "editor/CWndFindToolBar.h"
#include "platform/StringTable.h"
#include "editor/EditorIds.h"
#include "editor/ObjectPaletteSource.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/UpdateHints.h"
#include "platform/storage/KesSummaryInfo.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QFile>
#include <QPrinter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>

#include <memory>

namespace {
// Sends a left-button event straight to the widget and returns when it has been handled, so its
// effects can be checked on the next line. Qt gives a move no button of its own but lists the held
// ones, and a release has a button but none held. A move sent from here is therefore a drag with
// the left button down; hovering needs an event of its own.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}
// Sends one press or, with release set, one release; a caller that wants a full keystroke has to
// send both. The event carries no text, so a handler sees only the key code and modifiers.
void key(QWidget* w, int k, bool autoRepeat = false, Qt::KeyboardModifiers mods = Qt::NoModifier, bool release = false)
{
    QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, k, mods, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}
// Takes a width and height where PageRect stores the right and bottom edges: rectOf(20, 20, 100,
// 40) is the rectangle from 20,20 to 120,60.
PageRect rectOf(int l, int t, int w, int h) { return PageRect{l, t, l + w, t + h}; }
// A local variable named doc hides this function, so a test that calls it must give its document
// another name.
CDocPage* doc(CMDIPage* window) { return window->pageView()->GetDocPage(); }
}

// The running editor with a new project whose start page is open in its page window.
class PageWindow : public ::testing::Test
{
protected:
    // A failed ASSERT leaves SetUp early and skips the test body, but TearDown still runs.
    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        // Has to be written after the wipe and before InitInstance, which would otherwise start
        // with the default of showing the splash screen.
        RegistryStore::instance().writeInteger(kProfile + "\\Application", "Show splash screen", 0);
        app = std::make_unique<CEditorApp>();
        // The two hooks return at once instead of opening a dialog, so they must be in place
        // before InitInstance.
        app->dialogs().startup = [](int&, int&) { return false; };
        app->dialogs().tipOfTheDay = [] {};
        ASSERT_TRUE(app->InitInstance());
        frame = app->mainFrame();
        frame->resize(1100, 800);
        // The answer for the new project dialog must be ready before the command that opens it.
        answerNewProject();
        ASSERT_TRUE(frame->router()->execute(ID_FILE_NEW));
        project = CDocProject::GetCurrent();
        ASSERT_NE(project, nullptr);
        list = projectList();
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 0);
        // This static outlives the application, so a test that ended with the creation tool armed
        // would otherwise pass it on to the next.
        CPageTool::s_nCurrentKind = CPageTool::KindSelect;
    }
    void TearDown() override
    {
        if (app) {
            messages.fallbackAnswer = IDNO; // the new project is not kept
            // The documents are closed while the message service can still answer their questions;
            // the application exits and is destroyed only after that.
            app->SaveAndCloseAll();
            app->ExitInstance();
        }
        app.reset();
    }

    // Returns null when there is no project window or when its view is of another type, and SetUp
    // stops on that.
    CViewProjectList* projectList() const
    {
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<CMDIProject*>(sub))
                return dynamic_cast<CViewProjectList*>(p->view());
        return nullptr;
    }
    // Returns the first visible page window in the area's list, which need not be the active one.
    // A test with two page windows keeps its own pointers.
    CMDIPage* pageWindow() const
    {
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<CMDIPage*>(sub); p && p->isVisible())
                return p;
        return nullptr;
    }
    // Opens the first entry of the project list as a user does: select it and press Enter.
    CMDIPage* openFirstPage()
    {
        list->SelectIndex(0);
        // Sends only the release of Enter, as the list opens the page when the key comes up.
        key(list, Qt::Key_Return, false, Qt::NoModifier, true);
        CMDIPage* window = pageWindow();
        if (window) {
            // Commands go to the active window, so the page window is activated before a test
            // executes any. Handling the pending events lets the layout settle before page points
            // are turned into client positions.
            frame->mdiArea()->setActiveSubWindow(window);
            window->showMaximized();
            QCoreApplication::processEvents();
        }
        return window;
    }
    // The palette command of a built-in control by its short name.
    int paletteCommand(const QString& name) const
    {
        ObjectPaletteSource* classes = frame->paletteClasses();
        for (int i = 0; classes && i < classes->classCount(); ++i)
            if (classes->classAt(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return ID_PALETTE_FIRST + i;
        return 0;
    }
    // Draws an object of the palette class with the creation tool, page coordinates.
    CDrawObj* draw(CViewPage* view, int command, QPoint from, QPoint to)
    {
        EXPECT_TRUE(frame->router()->execute(command));
        EXPECT_EQ(CPageTool::s_nCurrentKind, int(CPageTool::KindCreate));
        CDocPage* doc = view->GetDocPage();
        const int before = int(doc->objects().size());
        QWidget* vp = view->viewport();
        mouse(vp, QEvent::MouseButtonPress, view->LogicalToClient(from));
        // The stop halfway turns the press into a drag before the end point is reached: from 20,20
        // to 120,60 it goes through 70,40.
        mouse(vp, QEvent::MouseMove, view->LogicalToClient((from + to) / 2));
        mouse(vp, QEvent::MouseMove, view->LogicalToClient(to));
        mouse(vp, QEvent::MouseButtonRelease, view->LogicalToClient(to));
        // New objects are added at the end of the page's list, so the last one is the one just
        // drawn.
        return int(doc->objects().size()) == before + 1 ? doc->objects().last() : nullptr;
    }

    static inline const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");
    // Declared before app, so it is created first and destroyed last and can take messages for as
    // long as the application exists.
    RecordingMessageService messages;
    std::unique_ptr<CEditorApp> app;
    // These three point into the running application and are not owned by the fixture; they must
    // not be used once TearDown has begun.
    CMainFrame* frame = nullptr;
    CDocProject* project = nullptr;
    CViewProjectList* list = nullptr;
};

TEST_F(PageWindow, OpeningFromTheListShowsTreeAndViewThatShareTheSelection)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CDocPage* doc = window->pageView()->GetDocPage();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(window->treeView()->GetDocPage(), doc);
    EXPECT_EQ(frame->activeView(), window->pageView()) << "commands reach the page view";
    ASSERT_EQ(window->treeView()->topLevelItemCount(), 1) << "the page's own object";
    EXPECT_TRUE(doc->IsSelected(doc->pageObject())) << "an opened page selects its own object";

    CViewPage* view = window->pageView();
    CDrawObj* a = draw(view, paletteCommand("PushBtn"), {20, 20}, {120, 60});
    CDrawObj* b = draw(view, paletteCommand("Text"), {20, 100}, {140, 130});
    ASSERT_TRUE(a && b);
    CViewObjectTree* tree = window->treeView();
    // The page's own object and the two drawn ones.
    ASSERT_EQ(tree->topLevelItemCount(), 3);

    // The tree selects on the page...
    tree->FindObjectItem(a)->setSelected(false);
    // Qt reports a selection change only when something changes, so the tree is emptied first to
    // make the next line a real change that reaches the document.
    tree->clearSelection();
    tree->FindObjectItem(a)->setSelected(true);
    EXPECT_EQ(QList<CDrawObj*>(doc->selection()), QList<CDrawObj*>({a}));
    tree->FindObjectItem(b)->setSelected(true);
    EXPECT_TRUE(doc->IsSelected(a) && doc->IsSelected(b));

    // ...and clicks on the page mark the tree: on empty page area, then on an object.
    mouse(view->viewport(), QEvent::MouseButtonPress, view->LogicalToClient({400, 300}));
    mouse(view->viewport(), QEvent::MouseButtonRelease, view->LogicalToClient({400, 300}));
    EXPECT_EQ(QList<CDrawObj*>(doc->selection()), QList<CDrawObj*>({doc->pageObject()}));
    EXPECT_TRUE(tree->topLevelItem(0)->isSelected());
    // The point 60,110 lies inside the text object, which reaches from 20,100 to 140,130.
    mouse(view->viewport(), QEvent::MouseButtonPress, view->LogicalToClient({60, 110}));
    mouse(view->viewport(), QEvent::MouseButtonRelease, view->LogicalToClient({60, 110}));
    EXPECT_EQ(QList<CDrawObj*>(doc->selection()), QList<CDrawObj*>({b}));
    EXPECT_TRUE(tree->FindObjectItem(b)->isSelected());
    EXPECT_FALSE(tree->FindObjectItem(a)->isSelected());
}

TEST_F(PageWindow, CreationToolPlacesASnappedControlThatUndoRemoves)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    const int command = paletteCommand("PushBtn");
    const QString clsid = frame->paletteClasses()->classAt(command - ID_PALETTE_FIRST).clsid;
    const int tasks = doc->taskList().count();
    // Read before drawing, because creating the object uses up this number.
    const quint32 nextId = project->PeekNextId();

    // Each corner is snapped separately: 23,17 becomes 20,20 and 118,64 becomes 120,60, which
    // leaves a size of 100 by 40.
    CDrawObj* obj = draw(view, command, {23, 17}, {118, 64});
    ASSERT_NE(obj, nullptr) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(obj->m_rect, rectOf(20, 20, 100, 40)) << "start and end snapped to the 10-pixel grid";
    EXPECT_EQ(obj->GetId(), nextId);
    ASSERT_NE(obj->GetControlItem(), nullptr);
    // Both texts are put in upper case because a class id may be written with hex digits in either
    // case.
    EXPECT_EQ(obj->GetClassIdText().toUpper(), clsid.toUpper());
    EXPECT_EQ(QList<CDrawObj*>(doc->selection()), QList<CDrawObj*>({obj}));
    EXPECT_EQ(doc->taskList().count(), tasks + 1);
    EXPECT_EQ(CPageTool::s_nCurrentKind, int(CPageTool::KindSelect)) << "one object, then the selection tool";
    EXPECT_EQ(frame->currentTool(), int(ID_TOOL_SELECT));

    // The name is copied while the object is still on the page; after Undo the page is searched by
    // name and obj is not touched again.
    const QString name = obj->GetName();
    doc->taskList().Undo();
    EXPECT_EQ(doc->FindObject(name), nullptr);
    // What remains is the page's own object, which is on the page from the start.
    EXPECT_EQ(doc->objects().size(), 1);
    EXPECT_EQ(window->treeView()->topLevelItemCount(), 1) << "the tree follows the removal";

    // A click without dragging creates nothing and leaves the tool armed for a drag.
    ASSERT_TRUE(frame->router()->execute(command));
    QWidget* vp = view->viewport();
    const QPoint at = view->LogicalToClient({300, 300});
    mouse(vp, QEvent::MouseButtonPress, at);
    mouse(vp, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(doc->objects().size(), 1);
    EXPECT_EQ(CPageTool::s_nCurrentKind, int(CPageTool::KindCreate));
    EXPECT_EQ(frame->currentTool(), command);
    // draw() chooses the command again before dragging, and the tool has to go back to selection
    // after this one object.
    EXPECT_NE(draw(view, command, {300, 300}, {360, 340}), nullptr);
    EXPECT_EQ(frame->currentTool(), int(ID_TOOL_SELECT)) << "one object, then the selection tool";
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
}

TEST_F(PageWindow, SelectionToolMovesAndSizesWithThresholdSnapAndUndo)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    CDrawObj* obj = draw(view, paletteCommand("PushBtn"), {20, 20}, {120, 60});
    ASSERT_NE(obj, nullptr);
    QWidget* vp = view->viewport();
    const int tasks = doc->taskList().count();

    // Two pixels are no drag.
    QPoint p = view->LogicalToClient({50, 40});
    mouse(vp, QEvent::MouseButtonPress, p);
    // A move of two pixels stays under the drag threshold, so neither the rectangle nor the undo
    // list may change.
    mouse(vp, QEvent::MouseMove, p + QPoint(2, 2));
    mouse(vp, QEvent::MouseButtonRelease, p + QPoint(2, 2));
    EXPECT_EQ(obj->m_rect, rectOf(20, 20, 100, 40));
    EXPECT_EQ(doc->taskList().count(), tasks);

    // A move keeps the size and snaps the corner.
    mouse(vp, QEvent::MouseButtonPress, p);
    // The first move starts the drag and the second sets the end. An offset of 33,28 takes the
    // corner from 20,20 to 53,48, which snaps to 50,50 while the size stays 100 by 40.
    mouse(vp, QEvent::MouseMove, p + QPoint(10, 5));
    mouse(vp, QEvent::MouseMove, p + QPoint(33, 28));
    mouse(vp, QEvent::MouseButtonRelease, p + QPoint(33, 28));
    EXPECT_EQ(obj->m_rect, rectOf(50, 50, 100, 40));
    EXPECT_EQ(doc->taskList().count(), tasks + 1);
    EXPECT_EQ(frame->paneText(CMainFrame::PanePosition), "50,50") << "the drag shows where the object goes";

    // The bottom-right handle sizes it.
    const QRect client = view->LogicalRectToClient(obj->m_rect);
    // The handle sits just outside the frame, so the press is placed a few pixels beyond the
    // corner; inside the frame it would start a move.
    const QPoint handle = client.bottomRight() + QPoint(4, 4);
    mouse(vp, QEvent::MouseButtonPress, handle);
    mouse(vp, QEvent::MouseMove, handle + QPoint(20, 20));
    // The right edge goes from 150 by 41 to 191 and snaps to 190, the bottom from 90 by 19 to 109
    // and snaps to 110. That gives a width of 140 and a height of 60.
    mouse(vp, QEvent::MouseMove, handle + QPoint(41, 19));
    mouse(vp, QEvent::MouseButtonRelease, handle + QPoint(41, 19));
    EXPECT_EQ(obj->m_rect, rectOf(50, 50, 140, 60));
    EXPECT_EQ(doc->taskList().count(), tasks + 2);
    EXPECT_EQ(frame->paneText(CMainFrame::PaneSize), "140x60");
    EXPECT_TRUE(obj->m_bResizable) << "the control took the new size and stays resizable";

    // The tasks come back in reverse order: first the sizing, then the move.
    doc->taskList().Undo();
    EXPECT_EQ(obj->m_rect, rectOf(50, 50, 100, 40));
    EXPECT_EQ(frame->paneText(CMainFrame::PaneSize), "100x40") << "the size pane follows Undo";
    doc->taskList().Undo();
    EXPECT_EQ(obj->m_rect, rectOf(20, 20, 100, 40));

    // Esc during a drag commits nothing.
    mouse(vp, QEvent::MouseButtonPress, p);
    mouse(vp, QEvent::MouseMove, p + QPoint(40, 40));
    // With the outline drag used here the object has not moved yet, so Esc can simply drop the
    // gesture. The release that follows must find no drag to finish. During a live drag Esc
    // behaves differently, as a test further down shows.
    key(view, Qt::Key_Escape);
    mouse(vp, QEvent::MouseButtonRelease, p + QPoint(40, 40));
    EXPECT_EQ(obj->m_rect, rectOf(20, 20, 100, 40));
}

TEST_F(PageWindow, ArrowKeysNudgeBySteppingUpWhileRepeatedAndShiftSizes)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDrawObj* obj = draw(view, paletteCommand("PushBtn"), {20, 20}, {40, 40});
    ASSERT_NE(obj, nullptr);
    // A fresh press moves by one, and the first repeat raises the step to ten. No real release
    // comes before Down, so Down moves by ten as well: 21,20 becomes 31,20 and then 31,30.
    key(view, Qt::Key_Right);
    EXPECT_EQ(obj->m_rect, rectOf(21, 20, 20, 20));
    key(view, Qt::Key_Right, true);
    key(view, Qt::Key_Right, true, Qt::NoModifier, true); // a repeat's release keeps the step
    key(view, Qt::Key_Down);
    EXPECT_EQ(obj->m_rect, rectOf(31, 30, 20, 20));
    // Only a real release, without the repeat flag, brings the step back to one, so Up then goes
    // from 30 to 29.
    key(view, Qt::Key_Down, false, Qt::NoModifier, true);
    key(view, Qt::Key_Up);
    EXPECT_EQ(obj->m_rect, rectOf(31, 29, 20, 20));
    // The width is only 20, so 25 presses are far more than it can give; the later ones must run
    // into the lower limit.
    for (int i = 0; i < 25; ++i)
        key(view, Qt::Key_Left, i > 0, Qt::ShiftModifier);
    EXPECT_GT(obj->m_rect.width(), 0) << "Shift+Left shrinks but never to nothing";
    EXPECT_LE(obj->m_rect.width(), 10);
}

// snap is the grid switch and alt the key held during the drag. The value is snapped when exactly
// one of them is on.
struct SnapCase {
    int value;
    bool snap;
    bool alt;
    int expected;
};
class Snapping : public ::testing::TestWithParam<SnapCase>
{
};
TEST_P(Snapping, NearestGridMultipleWithAltInvertingTheSwitch)
{
    // A view without a document is enough here, as snapping needs just the grid settings and the
    // modifier keys.
    CViewPage view;
    view.SetGridSettings(10, 10, GetParam().snap, 1, 0);
    view.setModifiers(GetParam().alt ? Qt::AltModifier : Qt::NoModifier);
    EXPECT_EQ(view.SnapX(GetParam().value), GetParam().expected);
    EXPECT_EQ(view.SnapY(GetParam().value), GetParam().expected);
}
// With a spacing of 10, a value halfway between two lines goes away from zero: 15 becomes 20 and
// -5 becomes -10, while 14 and -4 go to 10 and 0. Where switch and key cancel out, 14 and -5 come
// back unchanged.
INSTANTIATE_TEST_SUITE_P(Grid10, Snapping,
                         ::testing::Values(SnapCase{14, true, false, 10}, SnapCase{15, true, false, 20},
                                           SnapCase{-5, true, false, -10}, SnapCase{-4, true, false, 0},
                                           SnapCase{14, true, true, 14}, SnapCase{-5, true, true, -5},
                                           SnapCase{14, false, true, 10}, SnapCase{14, false, false, 14}));

TEST_F(PageWindow, MarginsFollowObjectsAndZoomCommandsFitTheView)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    doc->pageItem()->m_nWidth = 640;
    doc->pageItem()->m_nHeight = 480;
    // The fields were set directly on the page item, so the view has to be told before it measures
    // again.
    doc->UpdateAllViews(nullptr, UpdateHint::PageSize);
    // A margin of 50 on each side is added to the page: 640 + 100 and 480 + 100.
    EXPECT_EQ(view->GetTotalLogicalSize(), QSize(740, 580));

    CDrawObj* obj = draw(view, paletteCommand("PushBtn"), {20, 20}, {60, 60});
    ASSERT_NE(obj, nullptr);
    doc->SetObjectRect(obj, rectOf(-120, 20, 40, 40));
    // The object starts 120 units left of the page, and the margin grows to 128 to leave 8 units
    // beyond it. Once the object is back on the page, the margin returns to its usual 50.
    EXPECT_EQ(view->m_margins.left, 128);
    doc->SetObjectRect(obj, rectOf(20, 20, 40, 40));
    EXPECT_EQ(view->m_margins.left, 50);

    CommandRouter* router = frame->router();
    ASSERT_TRUE(router->execute(ID_VIEW_ZOOM_200));
    EXPECT_EQ(view->m_nZoom, 200);
    // Adding the scroll positions gives the place on the whole scrolled area, whatever part is
    // showing. The margin of 50 units at 200 percent makes 100 pixels.
    EXPECT_EQ(view->LogicalToClient({0, 0}) + QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()),
              QPoint(100, 100)) << "the page corner lies one zoomed margin inside";
    for (int id : {ID_VIEW_ZOOM_25, ID_VIEW_ZOOM_50, ID_VIEW_ZOOM_100, ID_VIEW_ZOOM_200, ID_VIEW_ZOOM_400}) {
        const CmdUI ui = router->query(id);
        EXPECT_EQ(ui.check(), id == ID_VIEW_ZOOM_200 ? 1 : 0) << id;
    }
    EXPECT_EQ(frame->pageViewSettings().m_nZoom, 200);

    ASSERT_TRUE(router->execute(ID_VIEW_ZOOM_FIT));
    const QSize client = view->viewport()->size();
    // Takes the tighter of the two directions in whole percent, kept between 10 and 100. A client
    // area of 592 by 580 gives 80 across and 100 down, so the zoom is 80. A larger area never
    // enlarges the page beyond 100.
    const int expected = qBound(10, qMin(client.width() * 100 / 740, client.height() * 100 / 580), 100);
    EXPECT_EQ(view->m_nZoom, client.width() < 740 || client.height() < 580 ? expected : 100);
    const CmdUI zoom200 = router->query(ID_VIEW_ZOOM_200);
    EXPECT_EQ(zoom200.check(), 0) << "after Fit To View no percentage is checked";

    // A page without background page cannot open or show one.
    const CmdUI back = router->query(ID_VIEW_BACKGROUND);
    EXPECT_FALSE(back.enabled());
    EXPECT_EQ(back.check(), 0);

    // Rename has nothing to do in the page window (objects are renamed
    // through their Name property), so it is not offered, even for one object.
    doc->SelectObject(obj, nullptr, false);
    ASSERT_EQ(doc->selection().size(), 1);
    EXPECT_FALSE(router->query(ID_PAGE_RENAME).enabled());
}

TEST_F(PageWindow, TreeFollowsAddRemoveRenameAndReorder)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    CViewObjectTree* tree = window->treeView();
    CDrawObj* a = draw(view, paletteCommand("PushBtn"), {20, 20}, {60, 60});
    CDrawObj* b = draw(view, paletteCommand("PushBtn"), {100, 20}, {160, 60});
    ASSERT_TRUE(a && b);
    // Reads the top level from first to last row, which is the stacking order from back to front,
    // with the page's own object first.
    auto names = [tree] {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    };
    const QString page = doc->pageObject()->GetName();
    EXPECT_EQ(names(), QStringList({page, a->GetName(), b->GetName()}));

    // The name is changed behind the document's back, so the tree learns of it only through the
    // update on the next line.
    a->m_strName = QStringLiteral("OkButton");
    doc->UpdateAllViews(nullptr, UpdateHint::NamesChanged, a);
    EXPECT_EQ(names(), QStringList({page, "OkButton", b->GetName()}));

    // The front object is the last in the list, so bringing a to the front moves its row below
    // that of b.
    doc->objects().BringToFront(a);
    doc->UpdateAllViews(nullptr, UpdateHint::ZOrderChanged, a);
    EXPECT_EQ(names(), QStringList({page, b->GetName(), "OkButton"}));

    CDrawObjList doomed;
    doomed << b;
    ASSERT_TRUE(doc->DeleteObjects(doomed));
    EXPECT_EQ(names(), QStringList({page, "OkButton"}));
}

TEST_F(PageWindow, ProjectListFollowsPagesAndOrdersBackgroundsLast)
{
    CProjItemPage* start = project->pagesFolder()->GetPage(0);
    CProjItemPage* second = project->pagesFolder()->AddNewPage(QStringLiteral("Page2"));
    // The list is brought up to date by this update, and the page passed along with it becomes the
    // selected entry.
    project->UpdateAllViews(nullptr, UpdateHint::SelectionChanged, second);
    CProjItemPage* back = project->backgroundsFolder()->AddNewPage(QStringLiteral("Back1"));
    // Must be set before the update, because it decides the brackets round the name and the place
    // after the ordinary pages.
    back->m_bBackground = 1;
    project->UpdateAllViews(nullptr, UpdateHint::SelectionChanged, back);
    auto texts = [this] {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    EXPECT_EQ(texts(), QStringList({start->GetName(), "Page2", "(Back1)"}));
    EXPECT_EQ(list->GetSelectedItem(), back) << "an added page is selected";

    second->SetName(QStringLiteral("Renamed"));
    project->UpdateAllViews(nullptr, UpdateHint::General);
    EXPECT_EQ(texts(), QStringList({start->GetName(), "Renamed", "(Back1)"}));

    // Moving the second page ahead of the first.
    second->m_nIndex = -2;
    project->UpdateAllViews(nullptr, UpdateHint::ZOrderChanged, second);
    EXPECT_EQ(texts(), QStringList({"Renamed", start->GetName(), "(Back1)"}));
    // No update follows, so the list keeps showing the old order; the check after the removal
    // still expects "Renamed" first.
    second->m_nIndex = 1;

    // The last entry removed: the new last one is selected.
    back->m_nIndex = -1;
    project->UpdateAllViews(nullptr, UpdateHint::RedrawObject, back);
    EXPECT_EQ(texts(), QStringList({"Renamed", start->GetName()}));
    EXPECT_EQ(list->currentRow(), 1);
    back->m_nIndex = 0;
}

TEST(ProjectListPicture, ThumbnailIsCentredInItsBox)
{
    CProjItemPage item(900001);
    // A picture of 90 by 90 is narrower than its box, so it is centred with 15 pixels free on
    // either side.
    QImage thumb(90, 90, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    item.m_thumbnail = thumb;
    const QImage picture = CViewProjectList::FramePicture(&item, false).toImage();
    EXPECT_EQ(picture.size(), CViewProjectList::kFrameSize);
    const QRect box = CViewProjectList::kBox;
    EXPECT_EQ(QColor(picture.pixel(box.left() + 2, box.top() + 45)), QColor(192, 192, 192)) << "grey left of the picture";
    // 15 pixels of free space and half of the picture's 90 lead to its middle.
    EXPECT_EQ(QColor(picture.pixel(box.left() + 15 + 45, box.top() + 45)), QColor(Qt::red));
    EXPECT_EQ(QColor(picture.pixel(box.right() - 2, box.top() + 45)), QColor(192, 192, 192));
}

TEST_F(PageWindow, ThumbnailAndScreenshotOfAPageWithObjects)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    ASSERT_NE(draw(view, paletteCommand("PushBtn"), {30, 30}, {150, 70}), nullptr);
    ASSERT_NE(draw(view, paletteCommand("Text"), {30, 100}, {250, 130}), nullptr);
    ASSERT_NE(draw(view, paletteCommand("CheckBox"), {300, 40}, {420, 160}), nullptr);
    // The thumbnail is made on request: this hint has it drawn with the objects that are on the
    // page now.
    doc->UpdateAllViews(nullptr, UpdateHint::RenderThumbnail);
    const QImage& thumb = doc->pageItem()->m_thumbnail;
    const int w = doc->pageItem()->m_nWidth, h = doc->pageItem()->m_nHeight;
    // The longer side decides the scale. A page of 640 by 480 gives 120 by 90, one of 480 by 640
    // gives 67 by 90 with the fraction cut off, and a square one gives 90 by 90.
    const QSize expected = w > h ? QSize(120, h * 120 / w) : (w < h ? QSize(w * 90 / h, 90) : QSize(90, 90));
    EXPECT_EQ(thumb.size(), expected);

    frame->show();
    QCoreApplication::processEvents();
    const QString path = TestEnv::artefactDir() + "/pagewindow.png";
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
}

TEST_F(PageWindow, LiveDragFollowsTheMouseAndEscStillRecordsTheMove)
{
    // Switches dragging from an outline to the object itself. It is set after the application has
    // started and must take effect without reloading.
    app->options().m_bDragSolid = 1;
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    CDrawObj* obj = draw(view, paletteCommand("PushBtn"), {20, 20}, {120, 60});
    ASSERT_NE(obj, nullptr);
    const int tasks = doc->taskList().count();
    QWidget* vp = view->viewport();
    const QPoint p = view->LogicalToClient({50, 40});
    mouse(vp, QEvent::MouseButtonPress, p);
    mouse(vp, QEvent::MouseMove, p + QPoint(20, 10));
    mouse(vp, QEvent::MouseMove, p + QPoint(40, 30));
    // The rectangle is checked before the button is released. The offset of 40,30 from 20,20 gives
    // 60,50.
    EXPECT_EQ(obj->m_rect, rectOf(60, 50, 100, 40)) << "the object follows during the drag";
    // The object has already been moved at this point, so Esc ends the drag where it is and the
    // move is still recorded as a single task, however many steps it took.
    key(view, Qt::Key_Escape);
    mouse(vp, QEvent::MouseButtonRelease, p + QPoint(40, 30));
    EXPECT_EQ(obj->m_rect, rectOf(60, 50, 100, 40));
    ASSERT_EQ(doc->taskList().count(), tasks + 1) << "one undoable move";
    doc->taskList().Undo();
    EXPECT_EQ(obj->m_rect, rectOf(20, 20, 100, 40));
}

TEST_F(PageWindow, RubberBandShiftClickAndMultipleMove)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    // With Ctrl held while choosing, the creation tool stays armed.
    frame->ctrlKeyDown = [] { return true; };
    CDrawObj* a = draw(view, paletteCommand("PushBtn"), {20, 20}, {60, 60});
    ASSERT_EQ(CPageTool::s_nCurrentKind, int(CPageTool::KindCreate));
    frame->ctrlKeyDown = [] { return false; };
    // draw() chooses the command again, this time without Ctrl, so the tool is no longer kept
    // after the object.
    CDrawObj* b = draw(view, paletteCommand("PushBtn"), {100, 20}, {140, 60});
    CDrawObj* c = draw(view, paletteCommand("PushBtn"), {300, 300}, {340, 340});
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(CPageTool::s_nCurrentKind, int(CPageTool::KindSelect));
    QWidget* vp = view->viewport();

    // The drag starts on empty page area, so it opens a selection band. From 10,10 to 150,70 it
    // encloses a and b, while c at 300,300 stays outside. The page's own object is never picked up
    // by the band.
    mouse(vp, QEvent::MouseButtonPress, view->LogicalToClient({10, 10}));
    mouse(vp, QEvent::MouseMove, view->LogicalToClient({80, 50}));
    mouse(vp, QEvent::MouseMove, view->LogicalToClient({150, 70}));
    mouse(vp, QEvent::MouseButtonRelease, view->LogicalToClient({150, 70}));
    EXPECT_TRUE(doc->IsSelected(a) && doc->IsSelected(b));
    EXPECT_FALSE(doc->IsSelected(c) || doc->IsSelected(doc->pageObject()));
    EXPECT_TRUE(window->treeView()->FindObjectItem(a)->isSelected() && window->treeView()->FindObjectItem(b)->isSelected());

    // Shift+click on a selected object drops it without a drag; on another adds it.
    const QPoint onA = view->LogicalToClient({30, 30});
    mouse(vp, QEvent::MouseButtonPress, onA, Qt::ShiftModifier);
    mouse(vp, QEvent::MouseButtonRelease, onA, Qt::ShiftModifier);
    EXPECT_FALSE(doc->IsSelected(a));
    mouse(vp, QEvent::MouseButtonPress, onA, Qt::ShiftModifier);
    mouse(vp, QEvent::MouseButtonRelease, onA, Qt::ShiftModifier);
    EXPECT_TRUE(doc->IsSelected(a) && doc->IsSelected(b));

    // Dragging one of them moves both as one task.
    const int tasks = doc->taskList().count();
    // A press without Shift on an object that is already selected keeps the whole selection, which
    // lets the drag take b along.
    mouse(vp, QEvent::MouseButtonPress, onA);
    mouse(vp, QEvent::MouseMove, onA + QPoint(10, 10));
    mouse(vp, QEvent::MouseMove, onA + QPoint(20, 30));
    mouse(vp, QEvent::MouseButtonRelease, onA + QPoint(20, 30));
    // The offset of 20,30 is applied to both objects, so the 80 units between their left edges
    // stay the same.
    EXPECT_EQ(a->m_rect, rectOf(40, 50, 40, 40));
    EXPECT_EQ(b->m_rect, rectOf(120, 50, 40, 40));
    EXPECT_EQ(doc->taskList().count(), tasks + 1);
    // One Undo has to bring back both objects, as they were moved by one task.
    doc->taskList().Undo();
    EXPECT_EQ(a->m_rect, rectOf(20, 20, 40, 40));
    EXPECT_EQ(b->m_rect, rectOf(100, 20, 40, 40));
}

TEST_F(PageWindow, PrintsThePageToPdf)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    ASSERT_NE(draw(view, paletteCommand("PushBtn"), {20, 20}, {120, 60}), nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = TestEnv::scratchDir() + "/page.pdf";
    // Removes the result of an earlier run, so that a file found afterwards must come from this
    // one.
    QFile::remove(path);
    printer.setOutputFileName(path);
    ASSERT_TRUE(view->PrintPage(printer));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these four characters; the page content is not examined.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_TRUE(project->summaryInfo()->GetLastPrintDateTime().isValid()) << "the print date is recorded";
}

// A grid of 0 from a damaged profile would divide by zero when snapping and
// never end the grid loop; the view takes 1 instead.
TEST(PageViewGrid, ZeroSpacingIsTakenAsOne)
{
    CViewPage view;
    // Snapping is switched on here, because the spacing is not used for a division otherwise.
    view.SetGridSettings(0, 0, 1, 1, 1);
    EXPECT_EQ(view.m_nGridWidth, 1);
    EXPECT_EQ(view.SnapX(14), 14);
    EXPECT_EQ(view.SnapY(-3), -3);
}

// A find toolbar that records what the drag reports.
class RecordingFindBar : public CWndFindToolBar
{
public:
    // A name is added when the highlight goes to another object or tree item; moving over empty
    // page area adds none.
    QStringList hovers;
    QList<bool> drops;
    int starts = 0;

protected:
    // Makes 41000 the only id that this bar treats as a find tool.
    bool IsFindTool(int id) override { return id == 41000; }
    void OnFindStart() override { ++starts; }
    void OnFindHover(const QString& name) override { hovers << name; }
    void OnFindDrop(bool left, const QPoint&) override { drops << left; }
};

TEST_F(PageWindow, FindDragHighlightsAndReportsObjectsOfTheActivePageWindow)
{
    RecordingFindBar bar;
    bar.show();
    // A find drag needs an active page window, so with the project window in front it must not
    // even start.
    frame->ActivateProjectFrame();
    bar.BeginFindObject(false);
    EXPECT_FALSE(bar.dragging()) << "the project window is active: nothing to pick from";
    EXPECT_EQ(bar.starts, 0);

    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDrawObj* obj = draw(view, paletteCommand("PushBtn"), {20, 20}, {120, 60});
    ASSERT_NE(obj, nullptr);
    // The bar gets screen positions and looks up what lies under them, so the window has to be
    // visible and laid out first.
    frame->show();
    QCoreApplication::processEvents();

    // Sends the move to the bar, not to the widget below, because the bar receives the mouse for
    // the whole drag. The same screen point is given in the bar's own coordinates as well, and the
    // left button is reported as held.
    auto moveTo = [&bar](QWidget* over, QPoint local) {
        const QPoint global = over->mapToGlobal(local);
        QMouseEvent e(QEvent::MouseMove, QPointF(bar.mapFromGlobal(global)), QPointF(global), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&bar, &e);
    };
    bar.BeginFindObject(false);
    ASSERT_TRUE(bar.dragging());
    EXPECT_EQ(bar.starts, 1);
    moveTo(view->viewport(), view->LogicalToClient({50, 40}));
    EXPECT_EQ(bar.highlightedObject(), obj);
    EXPECT_FALSE(view->findHighlight().isNull());
    moveTo(view->viewport(), view->LogicalToClient({400, 300}));
    EXPECT_EQ(bar.highlightedObject(), obj) << "empty page area keeps the last highlight";

    CViewObjectTree* tree = window->treeView();
    QTreeWidgetItem* item = tree->FindObjectItem(doc(window)->pageObject());
    moveTo(tree->viewport(), tree->visualItemRect(item).center());
    EXPECT_EQ(bar.highlightedObject(), nullptr) << "the tree takes the highlight";
    EXPECT_EQ(bar.highlightedTreeItem(), item);
    // Three moves lead to two names, since the move over empty page area reports nothing.
    EXPECT_EQ(bar.hovers, QStringList({obj->GetName(), doc(window)->pageObject()->GetName()}));

    // The button comes up over the bar itself, away from any object. That still ends the drag,
    // reports a drop with the left button and clears both highlights.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(bar.mapToGlobal(QPoint(1, 1))), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &up);
    EXPECT_FALSE(bar.dragging());
    EXPECT_EQ(bar.drops, QList<bool>({true}));
    EXPECT_EQ(bar.highlightedTreeItem(), nullptr);
    EXPECT_TRUE(view->findHighlight().isNull());
}

// status and tipLength count only when hasTip is true; a text without a line break yields neither.
struct TipCase {
    QString text;
    bool hasTip;
    QString status;
    int tipLength;
};
class FindBarTips : public ::testing::TestWithParam<TipCase>
{
};
TEST_P(FindBarTips, StatusBeforeTheLineBreakAndATipOfAtMost79Characters)
{
    // The three cases share one id, so each of them puts its own text there before asking for it.
    StringTable::add(41001, GetParam().text);
    QString status, tip;
    EXPECT_EQ(CWndFindToolBar::ButtonTexts(41001, status, tip), GetParam().hasTip);
    if (GetParam().hasTip) {
        EXPECT_EQ(status, GetParam().status);
        EXPECT_EQ(tip.size(), GetParam().tipLength);
    }
}
// The text is split at the line break: "Pick an object\nFind" gives the status "Pick an object"
// and a tip of 4 characters. A tip of 100 characters is cut to 79.
INSTANTIATE_TEST_SUITE_P(Texts, FindBarTips,
                         ::testing::Values(TipCase{"Pick an object", false, {}, 0},
                                           TipCase{"Pick an object\nFind", true, "Pick an object", 4},
                                           TipCase{"Pick\n" + QString(100, 'x'), true, "Pick", 79}));

TEST_F(PageWindow, GridSettingsRefuseSpacingsOutsideThreeTo200)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    struct Step {
        QString width;
        bool accepted;
    };
    // Tries the values just outside and exactly on both limits, and a text that is no number. The
    // refused ones come first, so they cannot leave a changed grid behind for the accepted ones.
    const QList<Step> steps = {{"2", false}, {"201", false}, {"abc", false}, {"3", true}, {"200", true}};
    for (const Step& step : steps) {
        messages.shown.clear();
        // Both flags start at values that fail at least one check below, so a dialog that never
        // opened would not go unnoticed.
        bool lowZoomEnabledWithoutGrid = true;
        bool acceptedNow = false;
        // The lambda names no return type, so all its returns must have the same one; that is why
        // the dialog codes are converted to int.
        EditorModal::setRunner([&](QDialog& d) {
            auto* dlg = dynamic_cast<CDlgGridSettings*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            // The low zoom box depends on the grid being shown. Its state is noted while the grid
            // is off, and the grid is switched on again before the spacing is confirmed.
            dlg->showGridBox()->setChecked(false);
            lowZoomEnabledWithoutGrid = dlg->lowZoomBox()->isEnabled();
            dlg->showGridBox()->setChecked(true);
            dlg->widthEdit()->setText(step.width);
            dlg->accept();
            acceptedNow = dlg->result() == QDialog::Accepted;
            return acceptedNow ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        ASSERT_TRUE(frame->router()->execute(ID_LAYOUT_GRID_SETTINGS));
        // The runner refers to variables of this loop pass, so it is taken away before they go out
        // of scope.
        EditorModal::setRunner({});
        EXPECT_FALSE(lowZoomEnabledWithoutGrid);
        EXPECT_EQ(acceptedNow, step.accepted) << step.width.toStdString();
        // A message appears exactly when the spacing is refused.
        EXPECT_EQ(messages.shown.isEmpty(), step.accepted) << step.width.toStdString();
        if (step.accepted) {
            // An accepted spacing has to arrive in three places: the view that draws it, the main
            // frame's current settings and the settings the window keeps for itself.
            EXPECT_EQ(window->pageView()->m_nGridWidth, step.width.toInt());
            EXPECT_EQ(frame->pageViewSettings().m_nGridX, step.width.toInt());
            EXPECT_EQ(window->m_settings.m_nGridX, step.width.toInt());
        }
    }
}

TEST_F(PageWindow, RightClicksSelectAndShowTheMenuOfWhatIsUnderTheMouse)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* page = doc(window);
    CDrawObj* a = draw(view, paletteCommand("PushBtn"), {20, 20}, {60, 60});
    CDrawObj* b = draw(view, paletteCommand("PushBtn"), {100, 20}, {140, 60});
    ASSERT_TRUE(a && b);
    QList<int> shown;
    // Notes the menu id in place of opening the menu, which would wait for a user.
    frame->speedMenuShower = [&shown](int id, QMenu*, const QPoint&) { shown << id; };
    // The event needs the position both in the viewport and on the screen, so the page point is
    // converted twice.
    auto rightClick = [view](QPoint logical) {
        const QPoint at = view->LogicalToClient(logical);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &e);
    };
    rightClick({300, 300});
    EXPECT_EQ(QList<CDrawObj*>(page->selection()), QList<CDrawObj*>({page->pageObject()}));
    rightClick({30, 30});
    EXPECT_EQ(QList<CDrawObj*>(page->selection()), QList<CDrawObj*>({a}));
    // Passing true adds b to the selection and keeps a.
    page->SelectObject(b, nullptr, true);
    rightClick({110, 30});
    EXPECT_EQ(page->selection().size(), 2) << "a selected object keeps the selection";
    // The menu depends on the selection after the click: the page's own object, a single object,
    // or several.
    EXPECT_EQ(shown, QList<int>({CViewPage::kMenuPage, CViewPage::kMenuObject, CViewPage::kMenuObjects}));

    shown.clear();
    page->DeselectAll(nullptr, true);
    CViewObjectTree* tree = window->treeView();
    // The rectangle is in viewport coordinates, which is why the event goes to the tree's viewport
    // and not to the tree.
    const QPoint onB = tree->visualItemRect(tree->FindObjectItem(b)).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(onB), QPointF(tree->viewport()->mapToGlobal(onB)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    EXPECT_EQ(QList<CDrawObj*>(page->selection()), QList<CDrawObj*>({b}));

    // Climbs two parents up from the list to its sub-window. If that widget is of another kind the
    // cast gives null.
    frame->mdiArea()->setActiveSubWindow(list->parentWidget() ? qobject_cast<QMdiSubWindow*>(list->parentWidget()->parentWidget()) : nullptr);
    // Two pixels above the lower edge, which is free area below the few entries of this project.
    const QPoint below(10, list->viewport()->height() - 2);
    // The list acts when the right button is released, the tree when it is pressed, so a single
    // event is enough for either.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(below), QPointF(list->viewport()->mapToGlobal(below)), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &up);
    EXPECT_EQ(list->currentRow(), list->count() - 1) << "below the last entry the last one is nearest";
    EXPECT_EQ(shown, QList<int>({CViewObjectTree::kMenuTree, CViewProjectList::kSpeedMenu}));
}

TEST_F(PageWindow, MainFrameSettingsFollowTheLastActivePageWindow)
{
    CMDIPage* first = openFirstPage();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(frame->router()->execute(ID_VIEW_ZOOM_200));
    CProjItemPage* item = project->pagesFolder()->AddNewPage(QStringLiteral("Page2"));
    ASSERT_TRUE(project->OpenPage(item->GetId(), false));
    auto* second = dynamic_cast<CMDIPage*>(item->GetDocument()->GetPageFrame());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // The second window must be active before the zoom command, which acts on the active page
    // window.
    frame->mdiArea()->setActiveSubWindow(second);
    ASSERT_TRUE(frame->router()->execute(ID_VIEW_ZOOM_50));
    EXPECT_EQ(second->pageView()->m_nZoom, 50);
    EXPECT_EQ(first->pageView()->m_nZoom, 200) << "each window keeps its own zoom";

    frame->mdiArea()->setActiveSubWindow(first);
    // The main frame holds one set of page view settings and refreshes it from whichever page
    // window becomes active.
    EXPECT_EQ(frame->pageViewSettings().m_nZoom, 200);
    frame->mdiArea()->setActiveSubWindow(second);
    EXPECT_EQ(frame->pageViewSettings().m_nZoom, 50);

    // Leaving a page window with the creation tool armed returns to the selection tool.
    ASSERT_TRUE(frame->router()->execute(paletteCommand("PushBtn")));
    frame->mdiArea()->setActiveSubWindow(first);
    EXPECT_EQ(CPageTool::s_nCurrentKind, int(CPageTool::KindSelect));
    EXPECT_EQ(frame->currentTool(), int(ID_TOOL_SELECT));
}

TEST_F(PageWindow, CtrlDragMovesACopyAndLeavesTheOriginal)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* page = doc(window);
    CDrawObj* a = draw(view, paletteCommand("PushBtn"), {20, 20}, {60, 60});
    ASSERT_NE(a, nullptr);
    QWidget* vp = view->viewport();
    const QPoint p = view->LogicalToClient({30, 30});
    // Ctrl is held from the press to the release, so each event of the gesture carries it.
    mouse(vp, QEvent::MouseButtonPress, p, Qt::ControlModifier);
    mouse(vp, QEvent::MouseMove, p + QPoint(20, 0), Qt::ControlModifier);
    mouse(vp, QEvent::MouseMove, p + QPoint(100, 0), Qt::ControlModifier);
    mouse(vp, QEvent::MouseButtonRelease, p + QPoint(100, 0), Qt::ControlModifier);
    // The page's own object, the original and the copy.
    ASSERT_EQ(page->objects().size(), 3);
    EXPECT_EQ(a->m_rect, rectOf(20, 20, 40, 40));
    CDrawObj* copy = page->objects().last();
    EXPECT_NE(copy, a);
    // The copy is moved by the full offset of 100 from the original's position, 20 + 100, and
    // keeps its size.
    EXPECT_EQ(copy->m_rect, rectOf(120, 20, 40, 40));
    EXPECT_EQ(window->treeView()->topLevelItemCount(), 3);
}

TEST_F(PageWindow, ExpandCommandsOpenTheTreeToEventsConditionsOrEverything)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDrawObj* obj = draw(view, paletteCommand("PushBtn"), {20, 20}, {120, 60});
    ASSERT_NE(obj, nullptr);
    // An event below the object, a condition below it and an action below that.
    QTreeWidgetItem* item = window->treeView()->FindObjectItem(obj);
    ASSERT_NE(item, nullptr);
    // The items are put into the tree by hand, as the commands work on its levels and not on what
    // the rows mean. Each item is owned by the parent it is given.
    auto* event = new QTreeWidgetItem(item, QStringList("Click"));
    auto* condition = new QTreeWidgetItem(event, QStringList("Do Always"));
    new QTreeWidgetItem(condition, QStringList("Text = \"hi\""));

    struct Case {
        int command;
        bool object, event, condition;
    };
    // The fields tell which levels must be open after the command. Expanding everything comes
    // first, so the next command, which opens only as far as the events, has to close the deeper
    // levels as well. The third opens one level more and the last closes all.
    for (const Case& c : {Case{ID_VIEW_TREE_EXPAND_ALL, true, true, true}, Case{ID_VIEW_TREE_EXPAND_ALL + 1, true, false, false},
                          Case{ID_VIEW_TREE_EXPAND_ALL + 2, true, true, false},
                          Case{ID_VIEW_TREE_COLLAPSE_ALL, false, false, false}}) {
        ASSERT_TRUE(frame->router()->execute(c.command)) << c.command;
        EXPECT_EQ(item->isExpanded(), c.object) << c.command;
        EXPECT_EQ(event->isExpanded(), c.event) << c.command;
        EXPECT_EQ(condition->isExpanded(), c.condition) << c.command;
    }
}

// Undo puts a dragged object back exactly where it was, whatever the zoom
// rounded its frame to on screen.
TEST_F(PageWindow, UndoOfADragRestoresTheExactRectangleAtAnyZoom)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    CDrawObj* a = draw(view, paletteCommand("PushBtn"), {20, 20}, {120, 60});
    CDrawObj* b = draw(view, paletteCommand("PushBtn"), {200, 20}, {300, 60});
    ASSERT_TRUE(a && b);
    // The third argument switches snapping off; otherwise the moved position would be rounded to
    // the grid and not by the zoom alone.
    view->SetGridSettings(10, 10, 0, 0, 0);
    QWidget* vp = view->viewport();
    // At 50 and 75 percent an odd edge does not fall on a whole pixel: 21 units are 10.5 and 15.75
    // pixels. Turning the frame on screen back into units could not give 21 again, so Undo must
    // use the stored rectangle.
    for (int zoom : {50, 75, 200}) {
        for (bool live : {false, true}) {
            for (bool both : {false, true}) {
                app->options().m_bDragSolid = live;
                // Automatic zoom is turned off first so that the view stays at the percentage set
                // next.
                view->SetAutoZoom(false);
                view->SetZoom(zoom);
                // Both objects start each pass from the same place, whatever the pass before did
                // to them.
                doc->SetObjectRect(a, rectOf(21, 23, 61, 31));
                doc->SetObjectRect(b, rectOf(203, 25, 57, 29));
                // Select a (and b), then drag a by 30 client pixels.
                const QPoint onA = view->LogicalToClient({40, 35});
                mouse(vp, QEvent::MouseButtonPress, onA);
                // A plain click first leaves a as the only selected object, since a selection of
                // both may remain from the previous pass.
                mouse(vp, QEvent::MouseButtonRelease, onA);
                if (both) {
                    const QPoint onB = view->LogicalToClient({220, 35});
                    mouse(vp, QEvent::MouseButtonPress, onB, Qt::ShiftModifier);
                    mouse(vp, QEvent::MouseButtonRelease, onB, Qt::ShiftModifier);
                }
                mouse(vp, QEvent::MouseButtonPress, onA);
                mouse(vp, QEvent::MouseMove, onA + QPoint(10, 10));
                // The 30 pixels are 60 units at 50 percent and 15 at 200 percent, so the left edge
                // must have changed at each zoom.
                mouse(vp, QEvent::MouseMove, onA + QPoint(30, 30));
                mouse(vp, QEvent::MouseButtonRelease, onA + QPoint(30, 30));
                const std::string what = "zoom " + std::to_string(zoom) + (live ? " live" : "") + (both ? " both" : "");
                ASSERT_NE(a->m_rect.left, 21) << what << ": it moved";
                // One Undo has to restore both rectangles; when only a was dragged, b must simply
                // not have moved.
                doc->taskList().Undo();
                EXPECT_EQ(a->m_rect, rectOf(21, 23, 61, 31)) << what;
                EXPECT_EQ(b->m_rect, rectOf(203, 25, 57, 29)) << what;
            }
        }
    }
}

// The page's picture in its draw style, on screen, in print and in the thumbnail.
TEST_F(PageWindow, BackgroundPictureIsDrawnInItsStyleEverywhere)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    CProjItemPage* item = doc->pageItem();
    const QString picture = TestEnv::scratchDir() + "/red.png";
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    item->m_backgroundColor = 0x00FF00; // green page (0x00BBGGRR)
    item->m_strFileName = picture;
    view->SetAutoZoom(false);
    view->SetZoom(100);

    // red and green are page points where that colour must show. A negative green point means that
    // no page colour is expected.
    struct Case {
        int style;
        QPoint red, green;
    };
    const int w = item->m_nWidth, h = item->m_nHeight;
    // The picture is 30 by 20. Style 0 draws it once in the corner, so 5,5 is red and 40,25 shows
    // the page. In style 1 the point 43,25, beyond that corner, must be red too. Style 3 centres
    // it, so the middle is red and the corner green.
    for (const Case& c : {Case{0, {5, 5}, {40, 25}}, Case{1, {43, 25}, {-1, -1}},
                          Case{3, {w / 2 + 3, h / 2 + 3}, {5, 5}}}) {
        item->m_nDrawStyle = c.style;
        QImage printed(w, h, QImage::Format_RGB32);
        // Black is neither of the expected colours, so an area that was never painted cannot pass.
        printed.fill(Qt::black);
        {
            // The painter lives in a block of its own because it must have finished before the
            // image is read.
            QPainter p(&printed);
            view->DrawForPrint(&p, QRect(0, 0, w, h));
        }
        EXPECT_EQ(QColor(printed.pixel(c.red)), QColor(Qt::red)) << "print, style " << c.style;
        if (c.green.x() >= 0) {
            EXPECT_EQ(QColor(printed.pixel(c.green)), QColor(Qt::green)) << "print, style " << c.style;
        }

        // Draws the view now instead of at the next event, so the picture uses the style just set.
        view->viewport()->repaint();
        const QImage screen = view->viewport()->grab().toImage();
        EXPECT_EQ(QColor(screen.pixel(view->LogicalToClient(c.red))), QColor(Qt::red)) << "screen, style " << c.style;
    }
    // The last pass left style 3 in place, so the thumbnail has to show the picture in the middle.
    doc->UpdateAllViews(nullptr, UpdateHint::RenderThumbnail);
    ASSERT_FALSE(item->m_thumbnail.isNull());
    const QImage thumb = item->m_thumbnail;
    EXPECT_EQ(QColor(thumb.pixel(thumb.width() / 2, thumb.height() / 2)), QColor(Qt::red)) << "thumbnail, centred";
    EXPECT_EQ(QColor(thumb.pixel(1, 1)), QColor(Qt::green)) << "thumbnail, centred";
}

TEST_F(PageWindow, CursorShowsSizeMoveOrCrossOverWhatIsUnderIt)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDrawObj* obj = draw(view, paletteCommand("PushBtn"), {100, 100}, {200, 160});
    ASSERT_NE(obj, nullptr);
    const QRect client = view->LogicalRectToClient(obj->m_rect);
    // Three pixels beyond the corner is on its handle, and so is the same distance to the right of
    // the middle of the edge; each gives the cursor for its direction.
    EXPECT_EQ(view->OnSetCursor(client.bottomRight() + QPoint(3, 3)), Qt::SizeFDiagCursor);
    EXPECT_EQ(view->OnSetCursor(QPoint(client.right() + 3, client.center().y())), Qt::SizeHorCursor);
    EXPECT_EQ(view->OnSetCursor(client.center()), Qt::SizeAllCursor);
    EXPECT_EQ(view->OnSetCursor(client.bottomRight() + QPoint(60, 60)), Qt::ArrowCursor);
    obj->m_bResizable = false;
    EXPECT_EQ(view->OnSetCursor(client.center()), Qt::SizeAllCursor) << "a fixed-size object only moves";
    ASSERT_TRUE(frame->router()->execute(paletteCommand("PushBtn")));
    const QPoint hover = client.bottomRight() + QPoint(60, 60);
    // Built here because the mouse helper reports the left button as held during a move, and this
    // is a plain hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(hover), QPointF(view->viewport()->mapToGlobal(hover)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor) << "placing an object";
    ASSERT_TRUE(frame->router()->execute(ID_TOOL_SELECT));
}

TEST_F(PageWindow, ActivatingAPageWindowReopensACollapsedPageAndResynchronises)
{
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    // Gives all the width to the first pane, which is the same as a user dragging the splitter
    // shut over the page view.
    window->splitter()->setSizes({window->width(), 0});
    QCoreApplication::processEvents();
    ASSERT_EQ(window->pageView()->width(), 0);
    // Notes each hint the document sends out, so the refresh on activation can be seen from
    // outside.
    struct Spy : View {
        void OnUpdate(View*, int hint, void*) override { hints << hint; }
        QList<int> hints;
    } spy;
    CDocPage* doc = window->pageView()->GetDocPage();
    doc->AddView(&spy);
    // The page window must lose its active state first; activating it while it is still active
    // would change nothing.
    frame->ActivateProjectFrame();
    QCoreApplication::processEvents();
    frame->mdiArea()->setActiveSubWindow(window);
    QCoreApplication::processEvents();
    // The spy lives on the stack, so the document has to let go of it before the test ends.
    doc->RemoveView(&spy);
    EXPECT_TRUE(spy.hints.contains(UpdateHint::Resynchronise));
    EXPECT_GT(window->splitter()->sizes().value(1), 0) << "the page pane is back";
}
