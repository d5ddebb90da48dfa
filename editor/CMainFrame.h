#pragma once

#include "platform/ui/CommandTarget.h"

#include <QMainWindow>

class CommandRouter;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class View;

// The editor's main window: an MDI frame with menus, toolbars, the object
// palette and the status bar. Commands are routed through its router.
class CMainFrame : public QMainWindow, public CommandTarget
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the window from its resources; false when that fails.
    bool LoadFrame();
    CommandRouter* router() const { return m_router; }
    QMdiArea* mdiArea() const { return m_mdi; }

    // Puts a document's frame into the MDI area.
    QMdiSubWindow* AddChildFrame(QWidget* child);
    // The view of the active child frame, if any.
    View* activeView() const;
    CommandTarget* activeChildFrame() const;

    // Rebuilds the object palette from the registered controls.
    void BuildObjectPalette(bool saveAndRestoreBarState);
    int paletteBuilds() const { return m_paletteBuilds; }

    // Rebuilds the recent-file items of the File menu.
    void RefreshRecentFileMenu();
    QMenu* menuNamed(const QString& title) const;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    CommandRouter* m_router;
    QMdiArea* m_mdi;
    QMenu* m_fileMenu = nullptr;
    QList<QAction*> m_recentActions;
    QAction* m_recentAnchor = nullptr;
    int m_paletteBuilds = 0;
};
