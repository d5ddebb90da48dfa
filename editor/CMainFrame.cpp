/*
 * Builds and runs the editor's main window: an MDI area with swappable menus, tool bars, a status
 * bar, a palette and an object editor around it. Commands from menus, buttons and shortcuts go
 * through one router, which offers them to a chain running from the active page out to the
 * application, and the router's update pass sets checks, enabled states and the clock. LoadFrame
 * must succeed before the window is shown, because full screen switching uses the bars unchecked.
 * The first show queues OnFirstPaint, which restores the stored bar layout and keeps the floating
 * windows beside the frame until the user acts. Closing saves that layout after the application
 * has agreed to close.
 */
#include "editor/CMainFrame.h"
#include "editor/MdiWindowMenu.h"

#include "editor/CAnimatorLink.h"
#include "editor/CDlgToolbars.h"
#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMDIProject.h"
#include "editor/CWndCustomToolBar.h"
#include "editor/CWndDialogToolBar.h"
#include "editor/CWndObjectPalette.h"
#include "editor/CWndSplash.h"
#include "editor/CommandIcons.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/ObjectPaletteSource.h"
#include "editor/ShellIds.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/StringTable.h"
#include "platform/ipc/ProgramEndpoint.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/Document.h"
#include "platform/ui/PaneStatusBar.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

namespace {

// A static inside the function exists from its first use, so a factory can be installed before any
// frame is built. It stays empty until then, which LoadFrame tests for.
CMainFrame::ObjectEditorFactory& editorFactory()
{
    static CMainFrame::ObjectEditorFactory f;
    return f;
}

CMainFrame::ControlsFactory& controlsFactory()
{
    static CMainFrame::ControlsFactory f;
    return f;
}

const QString kBarStateSection = QStringLiteral("Toolbars");
const QString kBarStateValue = QStringLiteral("Bar State");
// Goes into both saveState and restoreState. Qt refuses a state stored under a different number,
// so raising it drops layouts saved earlier.
constexpr int kBarStateVersion = 1;
constexpr int kClockIntervalMs = 60000;
const QString kPropInspSection = QStringLiteral("Application");

// Help > Pivra on the Web: each command opens the address of one string.
struct WebLink {
    int command;
    int address;
};
// The pairs must be listed because the two numbers don't run in step: 33236 opens string 268,
// while 33232 opens 270.
const WebLink kWebLinks[] = {{33231, 263}, {33233, 264}, {33234, 265}, {33235, 266},
                             {33238, 267}, {33236, 268}, {33237, 269}, {33232, 270}};

struct EditorPageCommand {
    int command;
    ObjectEditorWindow::Page page;
};
// registerCommands makes a command and an update handler from each row, so a further page of the
// object editor needs just a row here.
const EditorPageCommand kEditorPages[] = {{ID_EDIT_PROPERTIES, ObjectEditorWindow::Properties},
                                          {ID_EDIT_TODO_LIST, ObjectEditorWindow::ToDoList},
                                          {ID_EDIT_VARIABLE_LIST, ObjectEditorWindow::Variables},
                                          {ID_EDIT_NOTES, ObjectEditorWindow::Notes}};

// A prompt holds the status text, a newline, then the tip: "Adds a page\nNew Page" gives "New
// Page" for tip and "Adds a page" otherwise. Without a newline the whole string is status text and
// the tip is empty.
QString promptPart(int id, bool tip)
{
    const QString prompt = StringTable::text(id);
    const int nl = prompt.indexOf(QLatin1Char('\n'));
    if (nl < 0)
        return tip ? QString() : prompt;
    return tip ? prompt.mid(nl + 1) : prompt.left(nl);
}

}

// LoadFrame reads this factory once, so installing it later doesn't give an already loaded frame
// an object editor.
void CMainFrame::SetObjectEditorFactory(ObjectEditorFactory factory) { editorFactory() = std::move(factory); }
void CMainFrame::SetDefaultControlsFactory(ControlsFactory factory) { controlsFactory() = std::move(factory); }

CMainFrame::CMainFrame() : m_router(new CommandRouter(this)), m_mdi(new QMdiArea(this))
{
    setCentralWidget(m_mdi);
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // Held as a replaceable function, which SelectTool asks whether the chosen tool should stay
    // active.
    ctrlKeyDown = [] { return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier); };
    // Targets are listed from the most specific to the most general: command page, focused tree,
    // active view and its document, child frame, this frame, application. The chain is computed
    // from the state at the time of the call, so a change of active window needs no new
    // registration.
    m_router->setChain([this] {
        QList<CommandTarget*> chain;
        if (CommandTarget* page = commandPage())
            chain << page;
        if (auto* pageFrame = dynamic_cast<CMDIPage*>(m_mdi->activeSubWindow()))
            if (View* tree = pageFrame->focusedTree())
                chain << tree;
        if (View* v = activeView()) {
            chain << v;
            if (v->GetDocument())
                chain << v->GetDocument();
        }
        chain << activeChildFrame() << this << KesWinApp::instance();
        return chain;
    });
    connect(m_router, &CommandRouter::updated, this, [] { CWndDialogToolBar::UpdateAllVisible(); });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { onChildActivated(sub); });
    registerCommands();
    // User input is what makes the program idle afterwards: update then.
    m_router->updateAfterUserInput();
}

CMainFrame::~CMainFrame()
{
    // OnFirstPaint installs this filter on the application and the first user input removes it, so
    // it is still there if the user never acted. Removing an absent filter does nothing.
    qApp->removeEventFilter(this);
    // Child frames going with the window must not call back into a half-destroyed frame.
    m_mdi->disconnect(this);
    // Destroyed here, while the frame's other members and its child widgets still exist.
    m_objectEditor.reset();
}

// Without an application object a static profile stands in, so callers get a usable reference and
// need no null check.
Profile& CMainFrame::profile() const
{
    if (KesWinApp* app = KesWinApp::instance())
        return app->profile();
    static Profile fallback(QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex"));
    return fallback;
}

// Returns false if the menus, a tool bar or an installed object editor can't be made. Parts built
// before the failure stay in place, as children of the frame.
bool CMainFrame::LoadFrame()
{
    setWindowTitle(StringTable::text(IDS_APP_TITLE));
    QApplication::setWindowIcon(CommandIcons::appIcon());
    resize(1024, 720);
    // The splash goes up right after the frame itself exists, before its bars.
    m_bSplashShowing = CWndSplash::ShowSplash(this);
    if (!m_menus.load(QStringLiteral(":/editor/menus.txt")))
        return false;
    // Must come before createToolBars, which hands m_speedMenu to each bar.
    buildMenus();
    // The accelerators of Help and context help.
    for (const auto& [key, command] : {std::pair{QKeyCombination(Qt::Key_F1), int(ID_HELP)},
                                       std::pair{QKeyCombination(Qt::SHIFT, Qt::Key_F1), int(ID_CONTEXT_HELP)}}) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        m_router->bind(a, command);
        addAction(a);
    }
    if (!createToolBars())
        return false;
    initStatusBar();
    // Without an installed Object Editor the frame runs without one.
    if (editorFactory()) {
        // A factory that is installed but yields no editor, or one without a window, fails the
        // load. A missing factory does not.
        m_objectEditor = editorFactory()(this);
        if (!m_objectEditor || !m_objectEditor->window())
            return false;
        m_objectEditor->window()->hide();
    }
    m_settings.Load(profile());
    m_bFrontPageAvailable = true;
    openAnimatorLink();
    if (controlsFactory())
        m_defaultControls = controlsFactory()();
    // An empty list stands in for a missing default, so from here on paletteClasses has something
    // to return even without a project.
    if (!m_defaultControls)
        m_defaultControls = std::make_unique<PaletteClassList>();
    m_router->updateAll();
    return true;
}

void CMainFrame::openAnimatorLink()
{
    CAnimatorLink::Hooks hooks;
    // Gives null unless a project is open and the m_animationObjects callback is set. Both are
    // checked when the link asks, since projects come and go during its life.
    hooks.objects = [this]() -> LinkedAnimationObjects* {
        return m_animationObjects && CDocProject::GetCurrent() ? m_animationObjects() : nullptr;
    };
    hooks.showObjectEditor = [this] {
        if (m_objectEditor)
            m_objectEditor->ActivatePage(ObjectEditorWindow::Properties);
        ShowObjectEditor(true);
    };
    hooks.startCompileHelper = [](const QString& file) {
        if (CEditorApp* app = CEditorApp::instance())
            app->StartCompileHelper(file, nullptr);
    };
    // Asked through a hook because the endpoint doesn't exist yet when the link is made. The
    // answer is 0 until the endpoint is open.
    hooks.editorWindow = [this] { return endpointNumber(); };
    // Made before the endpoint, whose record handler uses m_animatorLink without a check.
    m_animatorLink = std::make_unique<CAnimatorLink>(std::move(hooks));
    // Without a safe runtime folder the editor runs on; animators then cannot report back.
    m_endpoint = std::make_unique<ProgramEndpoint>();
    if (!m_endpoint->open()) {
        m_endpoint.reset();
        return;
    }
    m_endpoint->setRecordHandler([this](quint32, const QByteArray& record) { m_animatorLink->OnCopyData(record); });
    m_endpoint->setRaiseHandler([this] {
        show();
        raise();
        activateWindow();
    });
}

quint32 CMainFrame::endpointNumber() const { return m_endpoint ? m_endpoint->number() : 0; }

QAction* CMainFrame::makeCommandAction(int id)
{
    // The tip doubles as the action's text. A prompt without a newline has no tip, and then the
    // text of the same command in the main menu is used.
    auto* a = new QAction(CommandIcons::icon(id), promptPart(id, true), this);
    if (a->text().isEmpty())
        a->setText(m_menus.find(IDR_MAINFRAME, id).text);
    a->setToolTip(promptPart(id, true));
    a->setStatusTip(promptPart(id, false));
    m_router->bind(a, id);
    return a;
}

// Builds both menu sets once and keeps them in m_menuSets. showMenu later swaps whole sets on the
// menu bar, so switching between page and project windows builds nothing.
void CMainFrame::buildMenus()
{
    for (int id : {int(IDR_MAINFRAME), int(IDR_PAGE)}) {
        const QList<QMenu*> popups = m_menus.build(id, m_router, this);
        m_menuSets.insert(id, popups);
        for (QMenu* popup : popups) {
            if (popup->title() == QLatin1String("&Window"))
                MdiWindowMenu::Attach(popup, m_mdi);
            for (QAction* a : popup->actions()) {
                if (a->data().toInt() == ID_FILE_MRU_FILE1) {
                    // Marks the place for recent files in this popup. RefreshRecentFileMenu
                    // searches for the property and inserts the file entries before this action.
                    a->setProperty("recentAnchor", true);
                    connect(popup, &QMenu::aboutToShow, this, &CMainFrame::RefreshRecentFileMenu);
                } else if (QMenu* sub = a->menu(); sub && !sub->actions().isEmpty()
                                                   && sub->actions().first()->data().toInt() == ID_PUBLISHING_PROCEDURE_FIRST) {
                    // This submenu is recognised by the command of its first item, not by title.
                    // It is rebuilt each time it opens, so it follows changes made since.
                    connect(sub, &QMenu::aboutToShow, this, [sub] {
                        if (CEditorApp* app = CEditorApp::instance())
                            app->RebuildProcedureMenu(sub);
                    });
                }
            }
        }
    }
    const QList<QMenu*> speed = m_menus.build(IDR_SPEED_TOOLBARS, m_router, this);
    m_speedMenu = speed.value(0);
    showMenu(IDR_MAINFRAME);
}

// Builds a popup the first time its id is asked for and reuses it afterwards. A failed build isn't
// remembered, so the next call tries again.
void CMainFrame::ShowSpeedMenu(int menuId, const QPoint& global)
{
    QMenu* menu = m_speedMenus.value(menuId);
    if (!menu) {
        menu = m_menus.build(menuId, m_router, this).value(0);
        if (!menu)
            return;
        m_speedMenus.insert(menuId, menu);
    }
    // Waiting events are delivered before the menu appears, so other handlers can run inside this
    // call.
    QCoreApplication::processEvents();
    // When set, speedMenuShower takes over the display and popup isn't called.
    if (speedMenuShower)
        speedMenuShower(menuId, menu, global);
    else
        menu->popup(global);
}

// Does nothing for the set already shown or for an id that buildMenus didn't build, so callers may
// pass a child's menu id without checking it.
void CMainFrame::showMenu(int menuId)
{
    if (menuId == m_nCurrentMenu || !m_menuSets.contains(menuId))
        return;
    // Takes the popups off the bar without deleting them: addMenu(QMenu*) doesn't give the bar
    // ownership. That is why a set can be put back later.
    menuBar()->clear();
    for (QMenu* popup : m_menuSets.value(menuId))
        menuBar()->addMenu(popup);
    m_nCurrentMenu = menuId;
    // Each set has popups of its own, so the recent files must move to the one now showing.
    RefreshRecentFileMenu();
}

// Looks just in the set now on the bar and compares the full title, ampersand included, as in
// "&Window".
QMenu* CMainFrame::menuNamed(const QString& title) const
{
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

void CMainFrame::RefreshRecentFileMenu()
{
    // m_recentMenu is the popup that received the old entries, which may belong to the other menu
    // set. They are taken out of it before being deleted.
    if (m_recentMenu)
        for (QAction* a : m_recentActions)
            m_recentMenu->removeAction(a);
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    QMenu* file = nullptr;
    QAction* anchor = nullptr;
    for (QMenu* popup : m_menuSets.value(m_nCurrentMenu))
        for (QAction* a : popup->actions())
            if (a->property("recentAnchor").toBool()) {
                file = popup;
                anchor = a;
            }
    m_recentMenu = file;
    if (!file)
        return;
    KesWinApp* app = KesWinApp::instance();
    const QStringList files = app ? app->recentFiles() : QStringList();
    // The placeholder shows just while there are no recent files, but stays in the menu as the
    // insertion point.
    anchor->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), file);
        file->insertAction(anchor, a);
        // Entries are numbered from 1 for the user and from 0 for the command: the third file
        // reads "&3 ..." and runs ID_FILE_MRU_FILE1 + 2.
        connect(a, &QAction::triggered, this, [this, i] { m_router->execute(ID_FILE_MRU_FILE1 + i); });
        m_recentActions.append(a);
    }
}

bool CMainFrame::createToolBars()
{
    const bool tips = profile().GetProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_TOOL_TIPS, 1) != 0;
    auto make = [this](const CustomizableToolBar::Button& b) { return makeCommandAction(b.id); };
    // Holds the address of a frame member, so the loop can store each finished bar in its own
    // pointer. The pointer is set last, after loading has succeeded.
    struct BarSpec {
        CWndCustomToolBar** bar;
        int id;
        int title;
        Qt::ToolBarArea area;
    };
    const BarSpec specs[] = {{&m_standardBar, IDR_TOOLBAR_STANDARD, IDS_TOOLBAR_STANDARD, Qt::TopToolBarArea},
                             {&m_pageLayoutBar, IDR_TOOLBAR_PAGE_LAYOUT, IDS_TOOLBAR_PAGE_LAYOUT, Qt::BottomToolBarArea},
                             {&m_fullScreenBar, IDR_TOOLBAR_FULL_SCREEN, IDS_TOOLBAR_FULL_SCREEN, Qt::RightToolBarArea}};
    for (const BarSpec& s : specs) {
        auto* bar = new CWndCustomToolBar(StringTable::text(s.title), this);
        if (!bar->LoadToolBar(s.id, make)) {
            delete bar;
            return false;
        }
        // QMainWindow matches bars by object name when it saves and restores a layout. The name
        // comes from the resource id and must stay the same between runs, or the bar loses its
        // stored place.
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(s.id));
        bar->setToolTipsEnabled(tips);
        bar->SetSpeedMenu(m_speedMenu);
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setMovable(true);
        addToolBar(s.area, bar);
        *s.bar = bar;
    }
    // This bar is meant for full screen; ToggleFullScreen shows it, and RestoreBarLayout hides it
    // again if a stored layout brought it up.
    m_fullScreenBar->hide();
    return true;
}

void CMainFrame::initStatusBar()
{
    m_statusBar = new PaneStatusBar(this);
    setStatusBar(m_statusBar);
    QString zoomSizing = StringTable::text(IDS_INDICATOR_ZOOM);
    // The string carries its percent sign doubled, while ShowZoom writes a single one. "100%%"
    // becomes "100%", so the sizing text matches what the pane will show.
    zoomSizing.replace(QStringLiteral("%%"), QStringLiteral("%"));
    m_statusBar->SetIndicators({StringTable::text(IDS_INDICATOR_POSITION), StringTable::text(IDS_INDICATOR_SIZE),
                                zoomSizing, StringTable::text(IDS_INDICATOR_CLOCK)});
    // Blanks replace the sizing samples, which would otherwise show as if they were real values.
    for (int pane : {PanePosition, PaneSize, PaneZoom})
        m_statusBar->SetPaneText(pane, QStringLiteral(" "));
    // The clock follows the idle update that this timer provokes every minute.
    auto* timer = new QTimer(m_statusBar);
    timer->setInterval(kClockIntervalMs);
    connect(timer, &QTimer::timeout, m_router, &CommandRouter::scheduleUpdate);
    timer->start();
    // This action appears in no menu. The router's update pass runs the clock handler from
    // registerCommands, which sets the action's text; the change signal then carries that text to
    // updateClock.
    m_clockAction = new QAction(this);
    m_router->bind(m_clockAction, IDS_INDICATOR_CLOCK);
    connect(m_clockAction, &QAction::changed, this, [this] { updateClock(m_clockAction->text()); });
    m_statusBar->showMessage(tr("Ready"));
}

void CMainFrame::updateClock(const QString& text)
{
    // The update pass runs far more often than the minute changes, so equal text is dropped before
    // the pane is resized and redrawn.
    if (!m_statusBar || m_statusBar->GetPaneText(PaneClock) == text)
        return;
    m_statusBar->FitPaneToText(PaneClock, text);
    m_statusBar->SetPaneText(PaneClock, text);
}

// Converts to a twelve-hour clock with two digits: 00:05 gives "12:05  AM " and 13:07 gives "01:07
// PM ". Hours 0 and 12 both leave remainder 0 and are shown as 12.
QString CMainFrame::ClockText(const QTime& time)
{
    int hour = time.hour() % 12;
    if (hour == 0)
        hour = 12;
    return QStringLiteral("%1:%2  %3 ")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString CMainFrame::paneText(int pane) const { return m_statusBar ? m_statusBar->GetPaneText(pane) : QString(); }

// A null rect empties both panes. A rect at 10,20 that is 30 wide and 40 high shows "10,20" and
// "30x40".
void CMainFrame::ShowObjectRect(const QRect* rect)
{
    if (!m_statusBar)
        return;
    m_statusBar->SetPaneText(PanePosition, rect ? QStringLiteral("%1,%2").arg(rect->left()).arg(rect->top()) : QString());
    m_statusBar->SetPaneText(PaneSize, rect ? QStringLiteral("%1x%2").arg(rect->width()).arg(rect->height()) : QString());
    // Paints at once instead of waiting for the event loop, so the numbers keep up while the mouse
    // is dragging something.
    m_statusBar->repaint();
}

// With clearSize false the size pane keeps its last text, so a caller can report a move without
// losing the size.
void CMainFrame::ShowPosition(int x, int y, bool clearSize)
{
    if (!m_statusBar)
        return;
    m_statusBar->SetPaneText(PanePosition, QStringLiteral("%1,%2").arg(x).arg(y));
    if (clearSize)
        m_statusBar->SetPaneText(PaneSize, QString());
    m_statusBar->repaint();
}

// Zero means there is no zoom to show and empties the pane.
void CMainFrame::ShowZoom(int percent)
{
    if (m_statusBar)
        m_statusBar->SetPaneText(PaneZoom, percent ? QStringLiteral("%1%").arg(percent) : QString());
}

// Runs in the constructor, before the bars, palette and object editor exist. The handlers
// therefore read the members when they run and cope with null.
void CMainFrame::registerCommands()
{
    onUpdate(IDS_INDICATOR_CLOCK, [this](CmdUI& ui) { ui.SetText(ClockText(currentTime())); });
    onCommand(ID_APP_EXIT, [this] { close(); });
    onCommand(ID_VIEW_CUSTOMIZE_TOOLBARS, [this] {
        CDlgToolbars dlg(this);
        EditorModal::run(dlg);
    });

    // The bar is fetched by a function because its pointer is still unset at registration, and the
    // palette may be created much later.
    struct BarToggle {
        int command;
        std::function<QWidget*()> bar;
    };
    const BarToggle toggles[] = {{ID_VIEW_TOOLBAR, [this] { return static_cast<QWidget*>(m_standardBar); }},
                                 {ID_VIEW_PAGE_LAYOUT_BAR, [this] { return static_cast<QWidget*>(m_pageLayoutBar); }},
                                 {ID_VIEW_OBJECT_PALETTE, [this] { return static_cast<QWidget*>(m_palette); }}};
    for (const BarToggle& t : toggles) {
        auto bar = t.bar;
        onCommand(t.command, [this, bar] { toggleBar(bar()); });
        onUpdate(t.command, [bar](CmdUI& ui) {
            QWidget* w = bar();
            ui.Enable(w != nullptr);
            // isHidden tells whether the bar itself was hidden. isVisible would also be false
            // while the frame isn't on screen, and the check mark would be wrong.
            ui.SetCheck(w && !w->isHidden());
        });
    }
    onCommand(ID_VIEW_STATUS_BAR, [this] { toggleBar(m_statusBar); });
    onUpdate(ID_VIEW_STATUS_BAR, [this](CmdUI& ui) {
        // Disabled in full screen, since leaving that mode sets the status bar back to its
        // remembered state and would undo the user's choice.
        ui.Enable(!m_bFullScreen);
        ui.SetCheck(m_statusBar && !m_statusBar->isHidden());
    });
    onCommand(ID_VIEW_FULL_SCREEN, [this] { ToggleFullScreen(); });
    onUpdate(ID_VIEW_FULL_SCREEN, [this](CmdUI& ui) { ui.SetCheck(m_bFullScreen); });
    onCommand(ID_VIEW_PROJECT, [this] { ActivateProjectFrame(); });
    onUpdate(ID_VIEW_PROJECT, [](CmdUI& ui) { ui.Enable(CDocProject::GetCurrent() != nullptr); });
    onCommand(ID_PROJECT_NEW_PAGE, [this] {
        if (CDocProject* project = CDocProject::GetCurrent())
            OpenNewPage(project->AddNewPage());
    });
    onCommand(ID_PROJECT_NEW_BACKGROUND, [this] {
        if (CDocProject* project = CDocProject::GetCurrent())
            OpenNewPage(project->AddNewBackground());
    });
    for (int id : {ID_PROJECT_NEW_PAGE, ID_PROJECT_NEW_BACKGROUND})
        onUpdate(id, [](CmdUI& ui) { ui.Enable(CDocProject::GetCurrent() != nullptr); });

    for (const EditorPageCommand& c : kEditorPages) {
        const ObjectEditorWindow::Page page = c.page;
        onCommand(c.command, [this, page] {
            if (!m_objectEditor)
                return;
            m_objectEditor->ActivatePage(page);
            ShowObjectEditor(true);
        });
        // The page itself decides through UpdateTab whether its command is available; without an
        // object editor the command is disabled.
        onUpdate(c.command, [this, page](CmdUI& ui) { ui.Enable(m_objectEditor && m_objectEditor->UpdateTab(page)); });
    }

    // A pointer to member lets one pair of handlers serve both options. It is applied to the
    // application's options when the command runs.
    struct QuickSwitch {
        int command;
        int CAppOptions::*option;
    };
    for (const QuickSwitch& q : {QuickSwitch{ID_QUICK_HELPERS, &CAppOptions::m_bQuickHelpers},
                                 QuickSwitch{ID_QUICK_SELECTORS, &CAppOptions::m_bQuickSelectors}}) {
        const auto option = q.option;
        onCommand(q.command, [option] {
            if (CEditorApp* app = CEditorApp::instance()) {
                CAppOptions& o = app->options();
                o.*option = o.*option ? 0 : 1;
                // Tells the options object that it differs from what was stored.
                o.m_bChanged = true;
            }
        });
        onUpdate(q.command, [option](CmdUI& ui) {
            CEditorApp* app = CEditorApp::instance();
            ui.Enable(app != nullptr);
            ui.SetCheck(app && app->options().*option);
        });
    }

    onCommandRange(ID_HELP_WEB_FIRST, ID_HELP_WEB_LAST, [this](int id) { openWebLink(id); });

    // The MDI window arrangement of the class library.
    auto anyChild = [this](CmdUI& ui) { ui.Enable(!m_mdi->subWindowList().isEmpty()); };
    onCommand(ID_WINDOW_CASCADE, [this] { m_mdi->cascadeSubWindows(); });
    onUpdate(ID_WINDOW_CASCADE, anyChild);
    onCommand(ID_WINDOW_TILE_HORZ, [this] { m_mdi->tileSubWindows(); });
    onUpdate(ID_WINDOW_TILE_HORZ, anyChild);
    onCommand(ID_WINDOW_ARRANGE, [this] { m_mdi->tileSubWindows(); });
    onUpdate(ID_WINDOW_ARRANGE, anyChild);
}

// An id in the range without a table row does nothing. If the desktop can't open the address, the
// message shows it so the user can copy it by hand.
void CMainFrame::openWebLink(int commandId)
{
    for (const WebLink& w : kWebLinks)
        if (w.command == commandId && !ProcessLauncher::current()->openWithDesktop(StringTable::text(w.address)))
            Messages::box(IDS_NO_BROWSER, MB_OK | MB_ICONEXCLAMATION, StringTable::text(w.address));
}

void CMainFrame::toggleBar(QWidget* bar)
{
    if (bar)
        ShowControlBar(bar, bar->isHidden());
}

void CMainFrame::ShowControlBar(QWidget* bar, bool show)
{
    if (bar)
        bar->setVisible(show);
    // The View menu's check marks come from the bars' hidden state, so they need a new update pass
    // after a change.
    m_router->scheduleUpdate();
}

// Tool bars and the palette take the setting through separate calls. The extra test of m_palette
// keeps a null bar from matching a palette that doesn't exist yet.
void CMainFrame::EnableBarToolTips(QWidget* bar, bool on)
{
    if (auto* custom = dynamic_cast<CustomizableToolBar*>(bar))
        custom->setToolTipsEnabled(on);
    else if (bar == m_palette && m_palette)
        m_palette->setToolTipsEnabled(on);
}

// The palette is tested first because its content is chosen from a list of classes, not by
// arranging buttons.
void CMainFrame::CustomizeBar(QWidget* bar)
{
    if (bar && bar == m_palette)
        ChooseControls();
    else if (auto* custom = dynamic_cast<CWndCustomToolBar*>(bar))
        custom->Customize();
}

void CMainFrame::ChooseControls()
{
    ObjectPaletteSource* classes = paletteClasses();
    if (!classes || !classes->ChooseControls(this))
        return;
    // Passing true saves the layout first and restores it afterwards, since the rebuild would
    // otherwise leave the palette hidden and floating at its default place.
    BuildObjectPalette(true);
    SelectTool(ID_TOOL_SELECT);
    if (CDocProject* project = CDocProject::GetCurrent())
        project->SetModifiedFlag();
}

// An open project's own list wins over the default one. Without a project, or when the project
// supplies none, the default is used, which is null until LoadFrame has run.
ObjectPaletteSource* CMainFrame::paletteClasses() const
{
    if (CDocProject::GetCurrent() && m_projectControls)
        if (ObjectPaletteSource* own = m_projectControls())
            return own;
    return m_defaultControls.get();
}

// Fills the palette with the fixed tools first and then one button for each class. The dock is
// created on the first call; later calls replace its buttons. With false the palette stays hidden
// until something else shows it.
void CMainFrame::BuildObjectPalette(bool saveAndRestoreBarState)
{
    ++m_paletteBuilds;
    if (saveAndRestoreBarState)
        SaveBarLayout();
    if (!m_palette) {
        m_palette = new CWndObjectPalette(StringTable::text(IDS_TOOLBAR_OBJECT_PALETTE), this);
        addDockWidget(Qt::RightDockWidgetArea, m_palette);
    }
    QList<QAction*> actions;
    for (int id : CWndCustomToolBar::ResourceButtons(IDR_TOOLBAR_PALETTE)) {
        auto* a = new QAction(CommandIcons::icon(id), promptPart(id, true), this);
        a->setToolTip(promptPart(id, true));
        a->setStatusTip(promptPart(id, false));
        m_router->bind(a, id);
        actions << a;
    }
    if (ObjectPaletteSource* classes = paletteClasses()) {
        // Both ends of the id range are usable, hence the + 1. Classes beyond it get no button, so
        // their commands can't run into ids that mean something else.
        const int count = qMin(classes->classCount(), ID_PALETTE_LAST - ID_PALETTE_FIRST + 1);
        for (int i = 0; i < count; ++i) {
            const PaletteClass c = classes->classAt(i);
            const QImage image = c.image.isNull() ? CommandIcons::controlPlaceholder(i) : c.image;
            auto* a = new QAction(QIcon(QPixmap::fromImage(image)), c.name, this);
            // Tips of palette buttons hold at most 79 characters.
            a->setToolTip(c.name.left(79));
            a->setStatusTip(c.description);
            // The class's position in the list is encoded in its command id, so the order of the
            // list must match the order of the buttons.
            m_router->bind(a, ID_PALETTE_FIRST + i);
            actions << a;
        }
    }
    m_palette->SetButtons(actions);
    m_palette->setToolTipsEnabled(profile().GetProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_TOOL_TIPS, 1) != 0);
    // A new palette floats at the frame's right edge until a stored layout places it.
    m_palette->hide();
    m_palette->setFloating(true);
    const QRect frame = geometry();
    // A frame at 0,0 and 1024 wide has its right edge at 1023, which puts the palette at 928,74.
    // placeFloatingWindows repeats these offsets, so change both together.
    m_palette->setGeometry(frame.right() - 95, frame.top() + 74, 95, 205);
    // Starts a new list of places the palette was asked to stand at. A palette found elsewhere
    // counts as moved by the user.
    m_palettePlacedAt = {m_palette->geometry().topLeft()};
    m_bPalettePlacedByUs = true;
    // The new buttons may stand for other classes than before, so the old choice of tool can't be
    // kept.
    SelectTool(ID_TOOL_SELECT);
    if (saveAndRestoreBarState)
        RestoreBarLayout();
    // Open pages show their objects' class pictures again.
    if (CDocProject* project = CDocProject::GetCurrent())
        project->UpdateAllPages();
    m_router->scheduleUpdate();
}

// The item is already part of the project; this decides just whether to open it. While the project
// window is active, new items are left closed.
void CMainFrame::OpenNewPage(CProjItemPage* item)
{
    CDocProject* project = CDocProject::GetCurrent();
    if (!item || !project || dynamic_cast<CMDIProject*>(activeChildFrame()))
        return;
    project->OpenPage(item->GetId(), false);
}

bool CMainFrame::SelectTool(int commandId)
{
    // Holding Ctrl while picking a tool keeps it for repeated use. Choosing the selection tool
    // sets the flag whatever the keyboard state.
    m_bReturnToSelection = commandId == ID_TOOL_SELECT || !ctrlKeyDown();
    const bool pageTool = commandId >= ID_TOOL_SELECT && commandId <= ID_TOOL_LAST_FIXED;
    const bool paletteTool = commandId >= ID_PALETTE_FIRST && commandId <= ID_PALETTE_LAST;
    // An id outside both ranges leaves the current tool and the checked button as they were.
    if (!pageTool && !paletteTool)
        return false;
    m_nCurrentTool = commandId;
    if (m_palette)
        m_palette->CheckButton(commandId);
    return true;
}

// Gives the position of the chosen class, or -1 for a page tool or a missing button. Button 0 is
// the fixed tool ahead of the classes, so button 3 is class 2; a second fixed button in the
// palette resource would shift the result.
int CMainFrame::GetCurrentControlIndex() const
{
    if (m_nCurrentTool >= ID_TOOL_SELECT && m_nCurrentTool <= ID_TOOL_LAST_FIXED)
        return -1;
    const int button = m_palette ? m_palette->CommandToIndex(m_nCurrentTool) : -1;
    return button > 0 ? button - 1 : -1;
}

// The layout is stored in two parts: the custom bars save their own state, and Qt's binary state
// records where bars and docks stand. RestoreBarLayout reads both.
void CMainFrame::SaveBarLayout()
{
    for (CWndCustomToolBar* bar : {m_standardBar, m_pageLayoutBar, m_fullScreenBar})
        if (bar)
            bar->SaveState();
    profile().WriteProfileBinary(kBarStateSection, kBarStateValue, saveState(kBarStateVersion));
}

bool CMainFrame::RestoreBarLayout()
{
    for (CWndCustomToolBar* bar : {m_standardBar, m_pageLayoutBar, m_fullScreenBar})
        if (bar)
            bar->RestoreState();
    // Shown before the stored state is applied, so the palette is visible when there is no layout,
    // while a stored one can still hide it.
    if (m_palette)
        m_palette->show();
    const QByteArray state = profile().GetProfileBinary(kBarStateSection, kBarStateValue);
    // A stored layout that cannot be read leaves the bars where they are by default.
    const bool restored = !state.isEmpty() && restoreState(state, kBarStateVersion);
    if (restored)
        m_bPalettePlacedByUs = false; // the stored layout places it
    // A stored layout can include this bar as visible, so it is hidden again outside full screen.
    if (m_fullScreenBar && !m_bFullScreen)
        m_fullScreenBar->hide();
    m_router->scheduleUpdate();
    // False means no stored layout was applied; the bars' own states have been read all the same.
    return restored;
}

// Entering remembers which bars are shown and whether the window is maximized; leaving puts
// exactly that back. Needs the bars and status bar from LoadFrame.
void CMainFrame::ToggleFullScreen()
{
    if (!m_bFullScreen) {
        m_restore.standard = !m_standardBar->isHidden();
        m_restore.layout = !m_pageLayoutBar->isHidden();
        m_restore.palette = m_palette && !m_palette->isHidden();
        m_restore.status = !m_statusBar->isHidden();
        m_restore.maximized = isMaximized();
        m_bFullScreen = true;
        for (QWidget* w : {static_cast<QWidget*>(m_standardBar), static_cast<QWidget*>(m_pageLayoutBar),
                           static_cast<QWidget*>(m_palette), static_cast<QWidget*>(m_statusBar)})
            if (w)
                w->hide();
        m_fullScreenBar->show();
        showFullScreen();
    } else {
        m_bFullScreen = false;
        m_fullScreenBar->hide();
        m_standardBar->setVisible(m_restore.standard);
        m_pageLayoutBar->setVisible(m_restore.layout);
        if (m_palette)
            m_palette->setVisible(m_restore.palette);
        m_statusBar->setVisible(m_restore.status);
        if (m_restore.maximized)
            showMaximized();
        else
            showNormal();
    }
    m_router->scheduleUpdate();
}

void CMainFrame::ShowObjectEditor(bool giveFocus)
{
    if (!m_objectEditor)
        return;
    QWidget* w = m_objectEditor->window();
    // Placement is tried once per run, so reopening the editor later leaves it where the user put
    // it.
    if (!m_bObjectEditorPlaced) {
        // The value -999 stands for a missing width entry, which means no place was remembered.
        m_bObjectEditorPlaced = true;
        // With no remembered place the editor starts at the frame's lower right.
        if (profile().GetProfileInt(kPropInspSection, QStringLiteral("PropInsp W"), -999) == -999) {
            // Its frame's size is known once it has a window.
            w->show();
            const QRect f = frameGeometry();
            const QSize size = w->frameGeometry().size();
            // right() and bottom() name the last pixel inside, hence the + 1. With the frame's
            // corner at 1023,719 and an editor of 300 by 400, the result is 718,266, which leaves
            // 6 pixels at the right and 54 below.
            w->move(f.right() - 6 - size.width() + 1, f.bottom() - 54 - size.height() + 1);
            m_editorPlacedAt = {w->pos()};
            m_bEditorPlacedByUs = true;
        }
    }
    w->show();
    if (giveFocus) {
        w->raise();
        w->activateWindow();
    }
}

void CMainFrame::SetCommandPage(CommandTarget* page, QWidget* window)
{
    m_commandPage = page;
    m_commandPageWindow = window;
}

// The page counts just while its window pointer is set, so a page whose window is gone drops out
// of the command chain.
CommandTarget* CMainFrame::commandPage() const { return m_commandPageWindow ? m_commandPage : nullptr; }

void CMainFrame::SetRunPageInfo(const QString& page, int width, int height)
{
    m_strRunPage = page;
    m_nRunWidth = width;
    m_nRunHeight = height;
}

// Does nothing without a project or when its frame isn't an MDI child. The window is shown first,
// since it may be hidden rather than closed.
void CMainFrame::ActivateProjectFrame()
{
    CDocProject* project = CDocProject::GetCurrent();
    auto* sub = project ? qobject_cast<QMdiSubWindow*>(project->frame()) : nullptr;
    if (!sub)
        return;
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

// A ready MDI child is added as it is; another widget gets wrapped in a new one. Callers should go
// on with the returned window, not with the child they passed.
QMdiSubWindow* CMainFrame::AddChildFrame(QWidget* child)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(child);
    if (sub)
        m_mdi->addSubWindow(sub);
    else
        sub = m_mdi->addSubWindow(child);
    return sub;
}

// A page window holds several views and names the active one itself. Other children count as a
// view through their content widget, and give null if that isn't one.
View* CMainFrame::activeView() const
{
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    if (!sub)
        return nullptr;
    if (auto* page = dynamic_cast<CMDIPage*>(sub))
        return page->activeView();
    return dynamic_cast<View*>(sub->widget());
}

CommandTarget* CMainFrame::activeChildFrame() const { return dynamic_cast<CommandTarget*>(m_mdi->activeSubWindow()); }

void CMainFrame::onChildActivated(QMdiSubWindow* sub)
{
    if (sub) {
        // Children name their menu set through this property; those without it get the main menu.
        const QVariant menu = sub->property(kMenuProperty);
        showMenu(menu.isValid() ? menu.toInt() : int(IDR_MAINFRAME));
        if (dynamic_cast<CMDIProject*>(sub)) {
            // The project window has no object or zoom to report, so values left by a page are
            // cleared.
            ShowObjectRect(nullptr);
            ShowZoom(0);
        }
    } else {
        // Having no active child doesn't mean there are no children, so the menu falls back just
        // when the area is empty.
        if (m_mdi->subWindowList().isEmpty())
            showMenu(IDR_MAINFRAME);
        // m_lastActiveChild still names the child that was active before this signal. If that was
        // the project window, the editor would go on showing an item no longer selected.
        if (dynamic_cast<CMDIProject*>(m_lastActiveChild.data()) && m_objectEditor)
            m_objectEditor->ShowNoSelection(IDS_NO_ITEMS_SELECTED);
        // The last window went (Close All, the project closed): nothing is
        // shown whose zoom, place or properties the panes and the editor could name.
        bool anyShown = false;
        // Hidden children remain in the list, so their number alone can't tell whether something
        // is on screen.
        for (QMdiSubWindow* w : m_mdi->subWindowList())
            anyShown |= w->isVisible();
        if (!anyShown) {
            ShowObjectRect(nullptr);
            ShowZoom(0);
            if (m_objectEditor)
                m_objectEditor->ShowNoSelection(IDS_NO_ITEMS_SELECTED);
        }
    }
    // Set last, because the branch above compares against the previous child.
    m_lastActiveChild = sub;
    m_router->scheduleUpdate();
}

void CMainFrame::OnFirstPaint()
{
    if (m_bFirstPaintDone)
        return;
    // Several shows may each have queued this call; the flag lets one through.
    m_bFirstPaintDone = true;
    RestoreBarLayout();
    ShowObjectEditor(false);
    // The window manager places the frame when it maps it, which may come
    // after this: the floating windows follow until the user first acts.
    m_bFloatersFollow = true;
    qApp->installEventFilter(this);
    placeFloatingWindows();
    if (!m_followCheck) {
        m_followCheck = new QTimer(this);
        m_followCheck->setInterval(100);
        connect(m_followCheck, &QTimer::timeout, this, [this] {
            // At 100 ms a check this gives up after 50 placements, about five seconds, or sooner
            // once the user acts. Frame moves and resizes still trigger placement after that until
            // there is input.
            if (!m_bFloatersFollow || ++m_followChecks > 50)
                m_followCheck->stop();
            else
                placeFloatingWindows();
        });
    }
    m_followChecks = 0;
    m_followCheck->start();
    m_router->execute(ID_EDIT_VARIABLE_LIST);
    // Runs after the variable list, so Properties is the page left in front.
    m_router->execute(ID_EDIT_PROPERTIES);
}

void CMainFrame::placeFloatingWindows()
{
    // A reparenting window manager frames a window where it was asked to
    // stand, putting either its frame or its client area there, and may
    // give it its own least size: that is still where we put it. Anywhere
    // else the user has moved it.
    const auto standsAt = [](QWidget* w, const QList<QPoint>& asked) {
        return asked.contains(w->frameGeometry().topLeft()) || asked.contains(w->geometry().topLeft());
    };
    if (m_palette && m_palette->isFloating() && m_bPalettePlacedByUs) {
        // Once found elsewhere, the palette is left alone until BuildObjectPalette places it anew.
        // The object editor is judged separately, so moving one doesn't release the other.
        if (!standsAt(m_palette, m_palettePlacedAt)) {
            m_bPalettePlacedByUs = false;
        } else {
            const QRect frame = geometry();
            const QPoint at(frame.right() - 95, frame.top() + 74);
            // Placed again only to move: the checks while following must not resize it.
            if (m_palette->geometry().topLeft() != at)
                m_palette->setGeometry(QRect(at, m_palette->size()));
            // Earlier places are kept too, so a palette still standing at an older one isn't taken
            // for moved by the user.
            if (!m_palettePlacedAt.contains(at))
                m_palettePlacedAt << at;
        }
    }
    QWidget* w = m_objectEditor ? m_objectEditor->window() : nullptr;
    if (w && m_bEditorPlacedByUs) {
        if (!standsAt(w, m_editorPlacedAt)) {
            m_bEditorPlacedByUs = false;
        } else {
            const QRect f = frameGeometry();
            const QSize size = w->frameGeometry().size();
            // Must match the formula in ShowObjectEditor, or the editor would jump on the first
            // check.
            w->move(f.right() - 6 - size.width() + 1, f.bottom() - 54 - size.height() + 1);
            if (!m_editorPlacedAt.contains(w->pos()))
                m_editorPlacedAt << w->pos();
        }
    }
}

void CMainFrame::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    if (m_bFloatersFollow)
        placeFloatingWindows();
}

void CMainFrame::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (m_bFloatersFollow)
        placeFloatingWindows();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* e)
{
    // Spontaneous events come from the window system. Input events sent by the program itself
    // don't count as the user acting and leave the following on.
    if (m_bFloatersFollow && e->spontaneous()
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress || e->type() == QEvent::NonClientAreaMouseButtonPress)) {
        m_bFloatersFollow = false;
        qApp->removeEventFilter(this);
    }
    // The event is passed on after the check, so the press that ends the following still reaches
    // its widget.
    return QMainWindow::eventFilter(watched, e);
}

void CMainFrame::SaveWindowState()
{
    // Full screen is left first; otherwise the layout would be stored with the normal bars hidden
    // and the next start would come up without them.
    if (m_bFullScreen)
        ToggleFullScreen();
    SaveBarLayout();
    m_settings.Save(profile());
}

void CMainFrame::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Queued rather than called, so the layout is restored after this show has been handled and
    // control is back in the event loop.
    if (!m_bFirstPaintDone)
        QTimer::singleShot(0, this, [this] { OnFirstPaint(); });
}


bool CMainFrame::event(QEvent* e)
{
    // Startup work that must wait for the splash begins here, when its closing event arrives. The
    // event is used up and doesn't reach the base class.
    if (e->type() == CWndSplash::SplashGoneEvent) {
        m_bSplashShowing = false;
        if (auto* app = CEditorApp::instance())
            app->DeferredStartup();
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    auto* app = CEditorApp::instance();
    // If saving or closing is refused, the window stays open and nothing of its state has been
    // stored yet.
    if (app && !app->SaveAndCloseAll()) {
        e->ignore();
        return;
    }
    SaveWindowState();
    // The object editor has a window of its own, which could otherwise stay on screen after the
    // frame has closed.
    if (m_objectEditor)
        m_objectEditor->window()->hide();
    QMainWindow::closeEvent(e);
}
