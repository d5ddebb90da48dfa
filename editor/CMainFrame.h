#pragma once

#include "editor/CPageViewSettings.h"
#include "editor/ObjectEditorWindow.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/MenuResource.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTime>

#include <functional>
#include <memory>

class CAnimatorLink;
class CProjItemPage;
class CommandRouter;
class LinkedAnimationObjects;
class ProgramEndpoint;
class CWndCustomToolBar;
class CWndObjectPalette;
class ObjectPaletteSource;
class PaneStatusBar;
class Profile;
class QMdiArea;
class QTimer;
class QMdiSubWindow;
class QMenu;
class QPoint;
class QRect;
class View;

// The editor's main window: an MDI frame with the menus of the menu
// resources, three customizable toolbars, the floating object palette, the
// status bar with position, size, zoom and clock panes, and the floating
// Object Editor. Commands go first to a registered Object Editor page, then
// along the usual chain (view, document, child frame, this frame, application).
class CMainFrame : public QMainWindow, public CommandTarget
{
public:
    // Indicator panes of the status bar.
    enum Pane { PaneMessage = 0, PanePosition = 1, PaneSize = 2, PaneZoom = 3, PaneClock = 4 };
    // A child frame names the menu it wants with this property (default 128).
    static constexpr const char* kMenuProperty = "menuResource";

    using ObjectEditorFactory = std::function<std::unique_ptr<ObjectEditorWindow>(QWidget* owner)>;
    using ControlsFactory = std::function<std::unique_ptr<ObjectPaletteSource>()>;
    // How the Object Editor and the default controls are made; the Object
    // Editor and the control container install theirs.
    static void SetObjectEditorFactory(ObjectEditorFactory factory);
    static void SetDefaultControlsFactory(ControlsFactory factory);

    CMainFrame();
    ~CMainFrame() override;

    // Builds the window from its resources; false when that fails.
    bool LoadFrame();
    CommandRouter* router() const { return m_router; }
    QMdiArea* mdiArea() const { return m_mdi; }

    // Puts a document's frame into the MDI area.
    QMdiSubWindow* AddChildFrame(QWidget* child);
    View* activeView() const;
    CommandTarget* activeChildFrame() const;

    // Rebuilds the object palette from the registered controls.
    void BuildObjectPalette(bool saveAndRestoreBarState);
    int paletteBuilds() const { return m_paletteBuilds; }
    // The classes the palette offers: the open project's, else the default controls.
    ObjectPaletteSource* paletteClasses() const;
    ObjectPaletteSource* defaultControls() const { return m_defaultControls.get(); }
    // How the open project's classes are found (none until projects hold them).
    void SetProjectControls(std::function<ObjectPaletteSource*()> get) { m_projectControls = std::move(get); }

    // Tools: 32848 to 32853 the page tools, 50000 upward the palette's classes.
    bool SelectTool(int commandId);
    int currentTool() const { return m_nCurrentTool; }
    bool returnToSelection() const { return m_bReturnToSelection; }
    int GetCurrentControlIndex() const;
    // Whether Ctrl is held while a tool is chosen; replaceable for tests.
    std::function<bool()> ctrlKeyDown;

    // Status panes.
    void ShowObjectRect(const QRect* rect);
    void ShowPosition(int x, int y, bool clearSize);
    void ShowZoom(int percent);
    QString paneText(int pane) const;
    // The clock pane's text for a time: "hh:mm  AM " with a 12-hour clock.
    static QString ClockText(const QTime& time);
    // The time the clock shows; replaceable for tests.
    std::function<QTime()> currentTime = [] { return QTime::currentTime(); };

    // The Object Editor.
    ObjectEditorWindow* GetObjectEditor() const { return m_objectEditor.get(); }
    void ShowObjectEditor(bool giveFocus);
    // An Object Editor page that receives commands before anything else while its window lives.
    void SetCommandPage(CommandTarget* page, QWidget* window);
    CommandTarget* commandPage() const;

    void SetRunPageInfo(const QString& page, int width, int height);
    QString runPage() const { return m_strRunPage; }
    int runWidth() const { return m_nRunWidth; }
    int runHeight() const { return m_nRunHeight; }

    // Toolbars.
    CWndCustomToolBar* standardBar() const { return m_standardBar; }
    CWndCustomToolBar* pageLayoutBar() const { return m_pageLayoutBar; }
    CWndCustomToolBar* fullScreenBar() const { return m_fullScreenBar; }
    CWndObjectPalette* objectPalette() const { return m_palette; }
    PaneStatusBar* statusPanes() const { return m_statusBar; }
    void ShowControlBar(QWidget* bar, bool show);
    void EnableBarToolTips(QWidget* bar, bool on);
    void CustomizeBar(QWidget* bar);
    void ChooseControls();
    void SaveBarLayout();
    bool RestoreBarLayout();
    void ActivateProjectFrame();

    // Shows the first popup of a speed menu at a screen point, after pending
    // messages have run. How it is shown is replaceable for tests.
    void ShowSpeedMenu(int menuId, const QPoint& global);
    std::function<void(int menuId, QMenu* menu, const QPoint& global)> speedMenuShower;

    // Full-screen mode: the bars and the status bar give way to the full-screen bar.
    void ToggleFullScreen();
    bool IsFullScreen() const { return m_bFullScreen; }

    // The first showing restores the bar layout and brings up the Object Editor.
    void OnFirstPaint();
    // Leaves full-screen mode and saves the bar layout and page-view settings.
    void SaveWindowState();

    CPageViewSettings& pageViewSettings() { return m_settings; }
    int currentMenu() const { return m_nCurrentMenu; }
    const MenuResource& menus() const { return m_menus; }
    // The menu-bar popup with this title, in the menu now shown.
    QMenu* menuNamed(const QString& title) const;
    // Rebuilds the recent-file items of the File menu.
    void RefreshRecentFileMenu();
    bool frontPageAvailable() const { return m_bFrontPageAvailable; }

    // The animators started for animation objects, and the endpoint they
    // report to (its number stands for this window on their command lines).
    CAnimatorLink* animatorLink() const { return m_animatorLink.get(); }
    quint32 endpointNumber() const;
    // How the link finds animation objects; the page objects install theirs.
    void SetAnimationObjects(std::function<LinkedAnimationObjects*()> find) { m_animationObjects = std::move(find); }

    // Opens a page item just added, unless the project's page list is the active window.
    void OpenNewPage(CProjItemPage* item);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void registerCommands();
    void buildMenus();
    void showMenu(int menuId);
    bool createToolBars();
    void initStatusBar();
    void updateClock(const QString& text);
    void onChildActivated(QMdiSubWindow* sub);
    QAction* makeCommandAction(int id);
    Profile& profile() const;
    void toggleBar(QWidget* bar);
    void openWebLink(int commandId);
    void openAnimatorLink();
    // The palette and the Object Editor, where the program put them, go to
    // their places beside the frame as it is now.
    void placeFloatingWindows();

    CommandRouter* m_router;
    QMdiArea* m_mdi;
    MenuResource m_menus;
    QHash<int, QList<QMenu*>> m_menuSets;
    int m_nCurrentMenu = 0;
    QList<QAction*> m_recentActions;
    QPointer<QMenu> m_recentMenu;

    std::unique_ptr<ObjectPaletteSource> m_defaultControls;
    std::function<ObjectPaletteSource*()> m_projectControls;
    std::unique_ptr<ObjectEditorWindow> m_objectEditor;
    CommandTarget* m_commandPage = nullptr;
    QPointer<QWidget> m_commandPageWindow;
    bool m_bSplashShowing = false;
    bool m_bFrontPageAvailable = false;
    bool m_bReturnToSelection = true;
    CPageViewSettings m_settings;
    CWndCustomToolBar* m_standardBar = nullptr;
    CWndCustomToolBar* m_pageLayoutBar = nullptr;
    CWndCustomToolBar* m_fullScreenBar = nullptr;
    CWndObjectPalette* m_palette = nullptr;
    PaneStatusBar* m_statusBar = nullptr;
    QAction* m_clockAction = nullptr;
    QMenu* m_speedMenu = nullptr;
    QHash<int, QMenu*> m_speedMenus;
    QString m_strRunPage;
    int m_nRunWidth = 0;
    int m_nRunHeight = 0;
    int m_nCurrentTool = -1;
    int m_paletteBuilds = 0;
    bool m_bFirstPaintDone = false;
    bool m_bObjectEditorPlaced = false;
    // Where the program itself put the floating windows, and whether they
    // still stand there. Until the user's first click or key the window
    // manager may still place the frame; they follow it while they stand
    // where they were put. The manager answers each placing late and frames
    // a window by its frame or by its client area, so every place asked for
    // during the follow counts as ours.
    QList<QPoint> m_palettePlacedAt;
    bool m_bPalettePlacedByUs = false;
    QList<QPoint> m_editorPlacedAt;
    bool m_bEditorPlacedByUs = false;
    bool m_bFloatersFollow = false;
    // Checks a few times a second at first: the manager frames a window
    // without telling it that it moved.
    QTimer* m_followCheck = nullptr;
    int m_followChecks = 0;
    bool m_bStateSaved = false;
    bool m_bFullScreen = false;
    QPointer<QMdiSubWindow> m_lastActiveChild;
    std::unique_ptr<ProgramEndpoint> m_endpoint;
    std::unique_ptr<CAnimatorLink> m_animatorLink;
    std::function<LinkedAnimationObjects*()> m_animationObjects;
    struct FullScreenRestore {
        bool standard = true, layout = true, palette = true, status = true, maximized = false;
    } m_restore;
};
