#pragma once

#include <QToolBar>

class CommandRouter;
class CommandTarget;

// A toolbar inside a dialog or an Object Editor page. Its buttons follow the
// update rules of the window that holds it: the parent of the placeholder
// the toolbar sits in, unless a target is given. While visible it is updated
// with every idle update of the main frame.
class CWndDialogToolBar : public QToolBar
{
public:
    explicit CWndDialogToolBar(QWidget* placeholder, CommandTarget* target = nullptr);
    ~CWndDialogToolBar() override;

    // Adds a button for a command: its picture and tip from the command's resources.
    QAction* AddButton(int commandId);
    CommandTarget* target() const;
    CommandRouter* router() const { return m_router; }

    // Updates the buttons when the toolbar is visible.
    void OnIdleUpdateCmdUI();
    static void UpdateAllVisible();

private:
    CommandTarget* m_target;
    CommandRouter* m_router;
};
