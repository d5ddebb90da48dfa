/*
 * Sets up and runs the animator's main window, with its menus, toolbars, status bar and a splitter
 * holding the stage above the timeline. The constructor registers the commands and gives the
 * router its chain of targets; LoadFrame must then succeed before the window is shown, as the bars
 * and views are made there. Menu items, buttons and extra keys reach their handlers through the
 * router, whose updates also drive check marks and the clock. The document is not owned: after
 * DetachDocument the pointer is null and the document's commands drop out of the chain.
 */
#include "animator/CMainFrame.h"
#include "platform/ui/ButtonArt.h"

#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animator/AnimatorIds.h"
#include "animator/AnimatorModal.h"
#include "platform/QuitOnSignal.h"
#include "animator/AnimatorStrings.h"
#include "animator/CAnimatorApp.h"
#include "animator/CDocCommands.h"
#include "animator/CDlgSaveAnimationAs.h"
#include "animator/CDlgToolbars.h"
#include "animator/CEffectCommands.h"
#include "animator/CFlatToolBar.h"
#include "animator/CStageCommands.h"
#include "animator/CStageTool.h"
#include "animator/CViewPlaceholder.h"
#include "animator/CViewStage.h"
#include "animator/CViewTimeLine.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/PaneStatusBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>

namespace {

constexpr int kClockIntervalMs = 60000;
const QString kBarStateValue = QStringLiteral("Bar State");
// restoreState refuses a layout saved under another version, so changing this number discards the
// layouts users have stored.
constexpr int kBarStateVersion = 1;

struct WebLink {
    int command;
    // A string table id, not the address itself; the text is looked up when the command runs.
    int address;
};
const WebLink kWebLinks[] = {{33231, 263}, {33233, 264}, {33234, 265}, {33235, 266},
                             {33238, 267}, {33236, 268}, {33237, 269}, {34555, 270}};

// Keys that reach the same commands as the menu's accelerators.
struct ExtraKey {
    const char* key;
    int command;
};
const ExtraKey kExtraKeys[] = {{"Alt+Backspace", ID_EDIT_UNDO}, {"Shift+Del", ID_EDIT_CUT},
                               {"Ctrl+Ins", ID_EDIT_COPY},      {"Shift+Ins", ID_EDIT_PASTE},
                               {"F1", ID_HELP},                 {"Shift+F1", ID_CONTEXT_HELP}};

// A prompt holds the status bar text, a line break and then the tool tip. Without a line break the
// whole prompt is status text and the tip is empty.
QString promptPart(int id, bool tip)
{
    const QString prompt = StringTable::text(id);
    const int nl = prompt.indexOf(QLatin1Char('\n'));
    if (nl < 0)
        return tip ? QString() : prompt;
    return tip ? prompt.mid(nl + 1) : prompt.left(nl);
}

// The button's picture (the desktop theme's or our own); a command without
// one gets a tinted square with the first letter of its tip.
QIcon buttonIcon(int id, const QString& tip)
{
    if (const QIcon pictured = ButtonArt::icon(id); !pictured.isNull())
        return pictured;
    QPixmap pm(16, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The hue comes from the id, so a command keeps its colour between runs and neighbouring ids
    // differ clearly: id 100 gives 4700 % 360 = 20, id 101 gives 67.
    const QColor tint = QColor::fromHsv((id * 47) % 360, 110, 200);
    p.fillRect(QRect(1, 1, 14, 13), tint);
    p.setPen(tint.darker(180));
    p.drawRect(QRect(1, 1, 13, 12));
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(1, 1, 14, 13), Qt::AlignCenter, tip.left(1));
    return QIcon(pm);
}

}

CMainFrame::CMainFrame(CDocAnimator& document, bool linked)
    : m_router(new CommandRouter(this)), m_pDocument(&document), m_bLinked(linked)
{
    setAcceptDrops(true);
    // Kept as a function member so that the Ctrl test made by SelectPaletteTool can be replaced.
    ctrlKeyDown = [] { return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier); };
    m_docCommands = new CDocCommands(document, *this);
    m_effectCommands = new CEffectCommands(document);
    // The stage handlers are added to the document commands, which must therefore exist by now.
    CStageCommands::Register(*m_docCommands, document, *this);
    // The list is made anew on each call, so the timeline view joins it once createClient has made
    // it, and the document's commands leave it after DetachDocument.
    m_router->setChain([this] {
        QList<CommandTarget*> chain;
        // The score's own commands (its ruler's event menu) come first.
        if (m_timelineView)
            chain << m_timelineView;
        if (m_pDocument && m_docCommands)
            chain << m_docCommands << m_effectCommands;
        chain << this << KesWinApp::instance();
        return chain;
    });
    registerCommands();
    m_router->updateAfterUserInput();
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    // The views are child widgets and go only later, in the base class destructor, so they are cut
    // off from the document here while everything still exists.
    DetachDocument();
    delete m_docCommands;
    delete m_effectCommands;
}

void CMainFrame::DetachDocument()
{
    if (m_stageView)
        m_stageView->Detach();
    if (m_timelineView)
        m_timelineView->Detach();
    // The commands stay until the frame goes (a command may be running now);
    // without a document they are no longer routed to.
    m_pDocument = nullptr;
}

Profile& CMainFrame::profile() const { return KesWinApp::instance()->profile(); }

// The steps build on each other: the bars take m_barMenu as their context menu, choosing the tool
// checks a button of the palette bar, and showMenu needs the menu sets. False means that a menu or
// toolbar could not be built, and the frame is then only partly set up and not fit to be shown.
bool CMainFrame::LoadFrame()
{
    setWindowTitle(StringTable::text(IDS_APP_TITLE));
    resize(900, 680);
    if (!m_menus.load(QStringLiteral(":/animator/menus.txt")))
        return false;
    m_nDocumentMenu = m_bLinked ? IDR_ANIMATION_LINKED : IDR_ANIMATION;
    // Both menu sets are built now and kept, so that showMenu only has to swap popups later.
    for (int id : {int(IDR_MAINFRAME), m_nDocumentMenu}) {
        const QList<QMenu*> popups = m_menus.build(id, m_router, this);
        if (popups.isEmpty())
            return false;
        m_menuSets.insert(id, popups);
        CEffectCommands::WatchEffectPopups(popups, *m_pDocument, m_router);
        // Two places are filled when their menu opens: the submenu whose first item is the first
        // publishing procedure, and the popup holding the first recent file item. That item is
        // marked with a property so that RefreshRecentFileMenu can find it again.
        for (QMenu* popup : popups)
            for (QAction* a : popup->actions())
                if (a->menu() && !a->menu()->actions().isEmpty()
                    && a->menu()->actions().first()->data().toInt() == ID_PUBLISHING_PROCEDURE_FIRST) {
                    QMenu* procedures = a->menu();
                    connect(procedures, &QMenu::aboutToShow, this, [procedures] {
                        if (CAnimatorApp* app = CAnimatorApp::instance())
                            app->RebuildProcedureMenu(procedures);
                    });
                } else if (a->data().toInt() == ID_FILE_MRU_FILE1) {
                    a->setProperty("recentAnchor", true);
                    connect(popup, &QMenu::aboutToShow, this, &CMainFrame::RefreshRecentFileMenu);
                }
    }
    // value(0) is null when no popup was built, and the bars then show no context menu.
    m_barMenu = m_menus.build(IDR_TOOLBAR_CONTEXT, m_router, this).value(0);
    for (const ExtraKey& k : kExtraKeys) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(QString::fromLatin1(k.key)));
        a->setShortcutContext(Qt::WindowShortcut);
        m_router->bind(a, k.command);
        // The action appears in no menu; adding it to the window is what makes its shortcut work.
        addAction(a);
    }
    if (!createBars())
        return false;
    createStatusBar();
    createClient();
    SetCurrentStageTool(ToolSelect);
    SelectPaletteTool(ID_TOOL_SELECT);
    showMenu(IDR_MAINFRAME);
    m_bFrontPageEnabled = true;
    m_router->updateAll();
    return true;
}

// The tip names the button and the first part of the prompt goes to the status bar. Binding the
// action to the id gives the button the same handler and enabled state as a menu item with that
// id.
QAction* CMainFrame::makeCommandAction(int id)
{
    const QString tip = promptPart(id, true);
    auto* a = new QAction(buttonIcon(id, tip), tip, this);
    a->setToolTip(tip);
    a->setStatusTip(promptPart(id, false));
    m_router->bind(a, id);
    return a;
}

bool CMainFrame::createBars()
{
    struct BarSpec {
        CFlatToolBar** bar;
        int id;
        int caption;
        Qt::ToolBarArea area;
    };
    const BarSpec specs[] = {{&m_standardBar, IDR_TOOLBAR_STANDARD, IDS_TOOLBAR_STANDARD, Qt::TopToolBarArea},
                             {&m_layoutBar, IDR_TOOLBAR_LAYOUT, IDS_TOOLBAR_LAYOUT, Qt::TopToolBarArea},
                             {&m_paletteBar, IDR_TOOLBAR_PALETTE, IDS_TOOLBAR_PALETTE, Qt::LeftToolBarArea},
                             {&m_vcrBar, IDR_TOOLBAR_VCR, IDS_TOOLBAR_VCR, Qt::TopToolBarArea}};
    for (const BarSpec& s : specs) {
        auto* bar = new CFlatToolBar(StringTable::text(s.caption), this);
        // The member pointer is set only after the buttons are loaded. A bar that fails is deleted
        // here, and LoadFrame gives up in turn.
        if (!bar->LoadToolBar(s.id, [this](int id) { return makeCommandAction(id); })) {
            delete bar;
            return false;
        }
        // saveState and restoreState know a bar by its object name, so changing the name would
        // lose its saved place.
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(s.id));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->SetSpeedMenu(m_barMenu);
        addToolBar(s.area, bar);
        *s.bar = bar;
    }
    // The tool-tip choice of the Toolbars dialog holds from the start.
    const bool tips = profile().GetProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_TOOL_TIPS, 1);
    for (CFlatToolBar* bar : {m_standardBar, m_layoutBar, m_paletteBar, m_vcrBar})
        bar->SetToolTips(tips);
    // Select to Audio, and the three path tools, each act as one radio group.
    for (int id : {ID_TOOL_SELECT, ID_INSERT_TEXT, ID_INSERT_IMAGESTRIP, ID_INSERT_GRAPHIC, ID_INSERT_AUDIO,
                   ID_PATH_FREEHAND, ID_PATH_ELLIPSE, ID_PATH_POLYLINE})
        if (QAction* a = m_paletteBar->actionFor(id))
            a->setCheckable(true);
    return true;
}

void CMainFrame::createStatusBar()
{
    m_statusBar = new PaneStatusBar(this);
    setStatusBar(m_statusBar);
    m_statusBar->SetIndicators({StringTable::text(IDS_INDICATOR_FRAME), StringTable::text(IDS_INDICATOR_POSITION),
                                StringTable::text(IDS_INDICATOR_SIZE), StringTable::text(IDS_INDICATOR_CLOCK)});
    // The clock pane is left out because the clock action below fills it at the first command
    // update.
    for (int pane : {PanePosition, PaneSize, PaneFrame})
        m_statusBar->SetPaneText(pane, QStringLiteral(" "));
    // The clock follows the idle update this timer provokes every minute.
    auto* timer = new QTimer(m_statusBar);
    timer->setInterval(kClockIntervalMs);
    connect(timer, &QTimer::timeout, m_router, &CommandRouter::scheduleUpdate);
    timer->start();
    // This action is never shown and only receives the clock text: the bound update handler sets
    // it, and the changed signal carries it to the pane. The signal also fires for other
    // properties, hence the comparison before the pane is touched.
    m_clockAction = new QAction(this);
    m_router->bind(m_clockAction, IDS_INDICATOR_CLOCK);
    connect(m_clockAction, &QAction::changed, this, [this] {
        const QString text = m_clockAction->text();
        if (m_statusBar->GetPaneText(PaneClock) == text)
            return;
        m_statusBar->FitPaneToText(PaneClock, text);
        m_statusBar->SetPaneText(PaneClock, text);
    });
    m_statusBar->showMessage(tr("Ready"));
}

void CMainFrame::createClient()
{
    CAnimatorApp* app = CAnimatorApp::instance();
    // In spite of its name, this option is used as the height of the stage pane. 0 means that no
    // size is set, and four tenths of the screen height are taken.
    const int timelineSize = app ? app->options().m_timelineViewSize : 0;
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_stageView = new CViewStage(*m_pDocument, this, m_splitter);
    m_timelineView = new CViewTimeLine(*m_pDocument, m_splitter);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A tenth of the screen height: 1080 gives the stage a minimum of 108 and, without a size in
    // the options, an ideal height of 432. A height of 768 is assumed when there is no screen.
    const int e = (screen ? screen->size().height() : 768) / 10;
    m_stageView->setMinimumHeight(e);
    m_timelineView->setMinimumHeight(23);
    m_splitter->addWidget(m_stageView);
    m_splitter->addWidget(m_timelineView);
    m_nStageIdeal = timelineSize ? timelineSize : 4 * e;
    // With these factors, resizing the window changes the timeline's height and leaves the stage's
    // alone as far as the minimum heights allow.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // QSplitter scales these sizes to the room it has, so they only set a proportion for now;
    // showEvent sets the heights again after layout.
    m_splitter->setSizes({m_nStageIdeal, e * 10});
    setCentralWidget(m_splitter);
}

void CMainFrame::registerCommands()
{
    onUpdate(IDS_INDICATOR_CLOCK, [this](CmdUI& ui) { ui.SetText(ClockText(currentTime())); });
    onCommand(ID_APP_EXIT, [this] { close(); });
    onCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    onUpdate(ID_FILE_SAVE_AS, [this](CmdUI& ui) { ui.Enable(m_pDocument && m_pDocument->IsOpen()); });

    struct BarToggle {
        int command;
        CFlatToolBar* CMainFrame::*bar;
    };
    for (const BarToggle& t : {BarToggle{ID_VIEW_TOOLBAR, &CMainFrame::m_standardBar},
                               BarToggle{ID_VIEW_LAYOUT_BAR, &CMainFrame::m_layoutBar},
                               BarToggle{ID_VIEW_PALETTE_BAR, &CMainFrame::m_paletteBar},
                               BarToggle{ID_VIEW_VCR_BAR, &CMainFrame::m_vcrBar}}) {
        // The constructor runs this before createBars, when there are no bars yet. The pointer to
        // member lets the handlers look up the bar at the time they run.
        const auto bar = t.bar;
        onCommand(t.command, [this, bar] {
            // isHidden tells whether the bar itself was hidden; isVisible would also be false
            // while the frame is not on screen.
            if (QWidget* w = this->*bar)
                ShowControlBar(w, w->isHidden());
        });
        onUpdate(t.command, [this, bar](CmdUI& ui) {
            QWidget* w = this->*bar;
            ui.Enable(w != nullptr);
            ui.SetCheck(w && !w->isHidden());
        });
    }
    onCommand(ID_VIEW_TOOLBARS_DIALOG, [this] {
        CDlgToolbars dialog(*this);
        AnimatorModal::run(dialog);
    });
    onCommand(ID_VIEW_STATUS_BAR, [this] { ShowControlBar(m_statusBar, m_statusBar->isHidden()); });
    onUpdate(ID_VIEW_STATUS_BAR, [this](CmdUI& ui) { ui.SetCheck(m_statusBar && !m_statusBar->isHidden()); });

    onCommand(ID_TOOL_SELECT, [this] {
        SetCurrentStageTool(ToolSelect);
        SelectPaletteTool(ID_TOOL_SELECT);
    });
    onUpdate(ID_TOOL_SELECT, [this](CmdUI& ui) { ui.SetRadio(currentStageTool() == ToolSelect); });
    // The insert tools share the stage tool ToolCreate, and the palette id tells them apart. This
    // is why the check mark below tests m_nCurrentPaletteTool, while Select can test the stage
    // tool.
    onCommandRange(ID_INSERT_TEXT, ID_INSERT_AUDIO, [this](int id) {
        SetCurrentStageTool(ToolCreate);
        SelectPaletteTool(id);
    });
    onUpdateRange(ID_INSERT_TEXT, ID_INSERT_AUDIO, [this](CmdUI& ui) {
        ui.Enable(m_pDocument && m_pDocument->IsOpen() && !m_pDocument->IsBusy() && !m_pDocument->IsPathEditMode());
        ui.SetCheck(m_nCurrentPaletteTool == ui.id());
    });

    for (const WebLink& w : kWebLinks) {
        const int address = w.address;
        onCommand(w.command, [address] {
            // When the desktop cannot open the address, the message carries it, so the user still
            // gets to see it.
            if (!ProcessLauncher::current()->openWithDesktop(StringTable::text(address)))
                Messages::box(IDS_NO_BROWSER, MB_OK | MB_ICONEXCLAMATION, StringTable::text(address));
        });
    }
}

// An id without a menu set is ignored. If the set is already up, the menu bar is left alone and
// only the recent files and the command states are refreshed.
void CMainFrame::showMenu(int menuId)
{
    if (!m_menuSets.contains(menuId))
        return;
    if (menuId != m_nCurrentMenu) {
        // Clearing takes the popups off the bar without deleting them; m_menuSets keeps them for
        // the next switch.
        menuBar()->clear();
        for (QMenu* popup : m_menuSets.value(menuId))
            menuBar()->addMenu(popup);
        m_nCurrentMenu = menuId;
    }
    RefreshRecentFileMenu();
    m_router->scheduleUpdate();
}

// The document's open state follows the menu, and Save As and the insert tools are enabled only
// while IsOpen says so. Calling showMenu alone would change the menu without them.
void CMainFrame::SwitchMenu(bool full)
{
    showMenu(full ? m_nDocumentMenu : int(IDR_MAINFRAME));
    if (m_pDocument)
        m_pDocument->SetOpen(full);
}

QMenu* CMainFrame::menuNamed(const QString& title) const
{
    // The title must equal the action's text exactly, including an & that marks the mnemonic.
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

void CMainFrame::RefreshRecentFileMenu()
{
    // Deleting an action also takes it out of its popup, so the items of the last refresh are gone
    // before new ones are added. Only the set now on the menu bar is filled, which is why showMenu
    // calls this after a switch.
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    KesWinApp* app = KesWinApp::instance();
    const QStringList files = app ? app->recentFiles() : QStringList();
    for (QMenu* popup : m_menuSets.value(m_nCurrentMenu))
        for (QAction* anchor : popup->actions())
            if (anchor->property("recentAnchor").toBool()) {
                // The anchor shows only while there are no recent files. New items go in directly
                // before it one after the other, so they keep the order of the list.
                anchor->setVisible(files.isEmpty());
                for (int i = 0; i < files.size(); ++i) {
                    // The file name is filled in last, so that a percent sign and digit inside it
                    // are not taken for a place marker. The first file is labelled &1 and runs
                    // ID_FILE_MRU_FILE1, the second &2 and the id after it.
                    auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), popup);
                    popup->insertAction(anchor, a);
                    connect(a, &QAction::triggered, this, [this, i] { m_router->execute(ID_FILE_MRU_FILE1 + i); });
                    m_recentActions.append(a);
                }
            }
}

// Frame 0 stands for no frame and blanks the pane. repaint draws at once instead of queueing, so
// the text shows even while the caller keeps the event loop waiting.
void CMainFrame::ShowFrameInStatusBar(int frame)
{
    m_statusBar->SetPaneText(PaneFrame, frame ? StringTable::format(IDS_FRAME_FORMAT, QString::number(frame))
                                              : QStringLiteral(" "));
    m_statusBar->repaint();
}

// A rectangle at 10,20 that is 100 wide and 50 high reads 10,20 and 100x50; null blanks both
// panes.
void CMainFrame::ShowRectInStatusBar(const QRect* rect)
{
    m_statusBar->SetPaneText(PanePosition, rect ? QStringLiteral("%1,%2").arg(rect->left()).arg(rect->top())
                                                : QStringLiteral(" "));
    m_statusBar->SetPaneText(PaneSize, rect ? QStringLiteral("%1x%2").arg(rect->width()).arg(rect->height())
                                            : QStringLiteral(" "));
    m_statusBar->repaint();
}

// Without clearSize the size pane keeps the text it had, so a point can be shown next to the size
// of an earlier rectangle.
void CMainFrame::ShowPointInStatusBar(int x, int y, bool clearSize)
{
    m_statusBar->SetPaneText(PanePosition, QStringLiteral("%1,%2").arg(x).arg(y));
    if (clearSize)
        m_statusBar->SetPaneText(PaneSize, QStringLiteral(" "));
    m_statusBar->repaint();
}

QString CMainFrame::paneText(int pane) const { return m_statusBar ? m_statusBar->GetPaneText(pane) : QString(); }

// Turns the 24 hour time into a 12 hour one in which 0 is written as 12: 00:05 gives 12:05 AM and
// 13:07 gives 01:07 PM. The hour and minute are padded to two digits, and the text ends in a
// space.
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

bool CMainFrame::SelectPaletteTool(int commandId)
{
    // The flag is set before the id is tested, so it changes even for an id that then returns
    // false. Holding Ctrl clears it, except for Select, which sets it regardless.
    m_bOneShotTool = commandId == ID_TOOL_SELECT || !ctrlKeyDown();
    const bool tool = commandId == ID_TOOL_SELECT || (commandId >= ID_INSERT_TEXT && commandId <= ID_INSERT_AUDIO);
    if (!tool)
        return false;
    m_nCurrentPaletteTool = commandId;
    if (m_paletteBar) {
        // Checks the chosen button and unchecks the rest, the path tools included, since the
        // actions are in no QActionGroup that would do so.
        for (int id : {ID_TOOL_SELECT, ID_INSERT_TEXT, ID_INSERT_IMAGESTRIP, ID_INSERT_GRAPHIC, ID_INSERT_AUDIO,
                       ID_PATH_FREEHAND, ID_PATH_ELLIPSE, ID_PATH_POLYLINE})
            if (QAction* a = m_paletteBar->actionFor(id))
                a->setChecked(id == commandId);
    }
    return true;
}

// The tool is kept in the state CStageTool shares, not in the frame, so a change made elsewhere to
// that state shows here at once.
int CMainFrame::currentStageTool() const { return CStageTool::State().currentTool; }
void CMainFrame::SetCurrentStageTool(int tool) { CStageTool::State().currentTool = tool; }

int CMainFrame::GetCurrentToolIndex() const
{
    if (!m_paletteBar)
        return -1;
    const QList<int> ids = m_paletteBar->buttonIds();
    // The position counts separators, because buttonIds keeps their zeros. One is then taken off:
    // the second entry gives 0 and the first gives -1, the same value as without a palette bar.
    return int(ids.indexOf(m_nCurrentPaletteTool)) - 1;
}

void CMainFrame::ShowControlBar(QWidget* bar, bool show)
{
    if (bar)
        bar->setVisible(show);
    // The View commands take their check marks from isHidden, so they need an update after the
    // change.
    m_router->scheduleUpdate();
}

void CMainFrame::SaveBarState()
{
    profile().WriteProfileBinary(StringTable::text(IDS_TOOLBARS_SECTION), kBarStateValue, saveState(kBarStateVersion));
}

// The bars must exist by now, as restoreState can only place bars it finds by name. False means
// that nothing was stored or that the stored state was refused.
bool CMainFrame::LoadBarState()
{
    const QByteArray state = profile().GetProfileBinary(StringTable::text(IDS_TOOLBARS_SECTION), kBarStateValue);
    // A layout that cannot be read leaves the bars where they start.
    return !state.isEmpty() && restoreState(state, kBarStateVersion);
}

void CMainFrame::OnStartupDialog()
{
    CAnimatorApp* app = CAnimatorApp::instance();
    // The dialog is left out when a file was already opened, in linked mode, or when the option is
    // off.
    if (!app || !m_pDocument || app->openedFile() || app->linkedMode() || !app->options().m_showStartupDialog)
        return;
    if (!app->dialogs().startup)
        return; // the start-up dialog itself comes with its own window
    KesWinApp::ProcessMessages();
    for (;;) {
        m_bStartupDialogUp = true;
        const int result = app->dialogs().startup();
        // Lowered before the result is acted on, so the wizard and the open command run with the
        // flag down.
        m_bStartupDialogUp = false;
        // Once the session asked the program to end, every dialog returns at
        // once: showing this one again would never stop.
        if (result == IDCANCEL || QuitOnSignal::requested())
            return;
        // If the wizard or the open command returns false, the loop goes round and the start-up
        // dialog comes back. Success tells the views about the new animation and ends the loop.
        if (result == 1033 && app->RunNewAnimationWizard()) {
            m_pDocument->UpdateAllViews(UpdateHint::NewAnimation, nullptr);
            return;
        }
        if (result == 1034 && app->OpenAnimation()) {
            m_pDocument->UpdateAllViews(UpdateHint::NewAnimation, nullptr);
            return;
        }
    }
}

void CMainFrame::OnFileSaveAs()
{
    if (!m_pDocument)
        return;
    CAnimatorApp* app = CAnimatorApp::instance();
    const QString current = app ? app->pathName() : m_pDocument->GetAnimationPath();
    bool copyFiles = false;
    QString chosen;
    // When saveAsDialog is set it replaces the real dialog and has to set copyFiles itself. From
    // either one an empty path means that nothing is saved.
    if (saveAsDialog)
        chosen = saveAsDialog(current, copyFiles);
    else
        chosen = CDlgSaveAnimationAs::Run(this, current, copyFiles);
    if (chosen.isEmpty())
        return;
    // Choosing the present file is a plain save, with no files to copy and nothing to reopen.
    // Paths that differ only in case count as the same file.
    if (KesString::PathsEqual(chosen, current, Qt::CaseInsensitive)) {
        if (!m_pDocument->OnSaveDocument(m_pDocument->GetAnimationPath()))
            Messages::box(709, MB_OK | MB_ICONEXCLAMATION, m_pDocument->GetAnimationPath());
        return;
    }
    // Read before the save, so that it is still the source folder whatever OnSaveDocument does to
    // the document's path.
    const QString oldFolder = m_pDocument->GetFolder();
    if (!m_pDocument->OnSaveDocument(chosen)) {
        Messages::box(709, MB_OK | MB_ICONEXCLAMATION, chosen);
        return;
    }
    QString newFolder = KesString(chosen).GetPath();
    // The closing slash is cut for the comparison with oldFolder: /work/new/ becomes /work/new.
    if (newFolder.endsWith(QLatin1Char('/')))
        newFolder.chop(1);
    const QString saved = KesString(chosen).ReplaceExt(QStringLiteral("pva"));
    // Copying comes before reopening, so the files are in the new folder when the animation is
    // loaded from there. Within the same folder there is nothing to copy.
    if (copyFiles && newFolder != oldFolder)
        CDlgSaveAnimationAs::CopyAnimationFiles(oldFolder, newFolder, saved);
    if (app)
        app->OpenAnimationFile(saved);
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // A refusal from the document keeps the window open, and neither the bar layout is written nor
    // the application told.
    if (m_pDocument && !m_pDocument->CanCloseFrame()) {
        e->ignore();
        return;
    }
    SaveBarState();
    QMainWindow::closeEvent(e);
    // The application hears of the close last, when the layout has been written and the base class
    // has handled the event.
    if (CAnimatorApp* app = CAnimatorApp::instance())
        app->OnMainFrameClosed();
}

void CMainFrame::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // A window gets a show event each time it is shown again, but the sizes and the start-up
    // dialog belong to the first one alone.
    if (m_bFirstShowDone)
        return;
    m_bFirstShowDone = true;
    // Once laid out, the stage gets its ideal height and the timeline the rest;
    // the start-up dialog comes after the window has painted.
    QTimer::singleShot(0, this, [this] {
        // With an ideal of 432, a splitter 600 high leaves the timeline 168. One only 440 high
        // would leave 8, so the timeline's minimum of 23 is used instead.
        m_splitter->setSizes({m_nStageIdeal, qMax(23, m_splitter->height() - m_nStageIdeal)});
        OnStartupDialog();
    });
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    // Anything with URLs is let in at this stage; dropEvent then decides whether it can be used.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    // Only the first URL counts, and it must be a local file. Further files in the same drop are
    // ignored.
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    e->acceptProposedAction();
    if (CAnimatorApp* app = CAnimatorApp::instance())
        app->OpenAnimationFile(urls.first().toLocalFile());
}

