#pragma once

#include "platform/ui/CommandTarget.h"
#include "platform/ui/MenuResource.h"

#include <QHash>
#include <QMainWindow>
#include <QTime>

#include <functional>

class CDocAnimator;
class CDocCommands;
class CFlatToolBar;
class CViewPlaceholder;
class CViewStage;
class CViewTimeLine;
class CommandRouter;
class PaneStatusBar;
class Profile;
class QMenu;
class QSplitter;

// The animator's one top-level window: the stage above the timeline in a
// splitter, the Standard, Layout, Object Palette and VCR bars, a status bar
// with frame, position, size and clock panes, and two menus it switches
// between (no animation open, animation open). Commands go to the document's
// commands, then this frame, then the application; a command nothing handles
// yet shows disabled.
class CMainFrame : public QMainWindow, public CommandTarget
{
public:
    enum Pane { PaneMessage = 0, PaneFrame = 1, PanePosition = 2, PaneSize = 3, PaneClock = 4 };
    // Stage tool ids, as the stage's tools number them.
    enum StageTool { ToolSelect = 0, ToolCreate = 1, ToolFreehand = 2, ToolEllipse = 3, ToolPolyline = 4 };

    CMainFrame(CDocAnimator& document, bool linked);
    ~CMainFrame() override;

    // Builds the window from its resources; false when a part cannot be made.
    bool LoadFrame();
    CommandRouter* router() const { return m_router; }
    CDocAnimator* document() const { return m_pDocument; }
    // The document goes before the frame: its views leave it first.
    void DetachDocument();

    // Shows the document menu (full) or the no-document menu and sets the
    // document's open flag to match.
    void SwitchMenu(bool full);
    int currentMenu() const { return m_nCurrentMenu; }
    const MenuResource& menus() const { return m_menus; }
    QMenu* menuNamed(const QString& title) const;
    void RefreshRecentFileMenu();

    void ShowFrameInStatusBar(int frame);
    void ShowRectInStatusBar(const QRect* rect);
    void ShowPointInStatusBar(int x, int y, bool clearSize);
    QString paneText(int pane) const;
    static QString ClockText(const QTime& time);
    std::function<QTime()> currentTime = [] { return QTime::currentTime(); };

    // Palette tools: 32848 Select, 32774 to 32777 the object kinds.
    bool SelectPaletteTool(int commandId);
    int GetCurrentToolIndex() const;
    int currentPaletteTool() const { return m_nCurrentPaletteTool; }
    bool oneShotTool() const { return m_bOneShotTool; }
    // The stage tools' one current tool id.
    int currentStageTool() const;
    void SetCurrentStageTool(int tool);
    std::function<bool()> ctrlKeyDown;

    CFlatToolBar* standardBar() const { return m_standardBar; }
    CFlatToolBar* layoutBar() const { return m_layoutBar; }
    CFlatToolBar* paletteBar() const { return m_paletteBar; }
    CFlatToolBar* vcrBar() const { return m_vcrBar; }
    PaneStatusBar* statusPanes() const { return m_statusBar; }
    CViewStage* stageView() const { return m_stageView; }
    CViewTimeLine* timelineView() const { return m_timelineView; }
    QSplitter* splitter() const { return m_splitter; }
    void ShowControlBar(QWidget* bar, bool show);
    void SaveBarState();
    bool LoadBarState();

    // Runs the start-up dialog once after the first showing, unless a file
    // was named, the animator is linked, or the option is off.
    void OnStartupDialog();
    bool startupDialogUp() const { return m_bStartupDialogUp; }

    // Save As: the new path (empty: cancelled) and whether to copy the media files.
    std::function<QString(const QString& current, bool& copyFiles)> saveAsDialog;
    void OnFileSaveAs();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void registerCommands();
    bool createBars();
    void createStatusBar();
    void createClient();
    void showMenu(int menuId);
    QAction* makeCommandAction(int id);
    Profile& profile() const;

    CommandRouter* m_router;
    CDocAnimator* m_pDocument;
    CDocCommands* m_docCommands = nullptr;
    class CEffectCommands* m_effectCommands = nullptr;
    bool m_bLinked;
    MenuResource m_menus;
    QHash<int, QList<QMenu*>> m_menuSets;
    int m_nCurrentMenu = 0;
    int m_nDocumentMenu = 0;
    QMenu* m_barMenu = nullptr;
    QList<QAction*> m_recentActions;
    CFlatToolBar* m_standardBar = nullptr;
    CFlatToolBar* m_layoutBar = nullptr;
    CFlatToolBar* m_paletteBar = nullptr;
    CFlatToolBar* m_vcrBar = nullptr;
    PaneStatusBar* m_statusBar = nullptr;
    QAction* m_clockAction = nullptr;
    QSplitter* m_splitter = nullptr;
    CViewStage* m_stageView = nullptr;
    CViewTimeLine* m_timelineView = nullptr;
    bool m_bOneShotTool = false;
    bool m_bFrontPageEnabled = false;
    bool m_bStartupDialogUp = false;
    bool m_bFirstShowDone = false;
    int m_nCurrentPaletteTool = 0;
    int m_nStageIdeal = 0;
};
