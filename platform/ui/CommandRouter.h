#pragma once

#include "platform/ui/CommandTarget.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QTimer;

// Routes numeric commands along a chain of targets, first to last: by default
// the active view, its document, the child frame, the main frame and the
// application; the main frame may put other targets in front. A command goes
// to the first target with a handler. Its items are updated by the first
// target with an update handler; a command that has a handler somewhere but
// no update handler is enabled, and one with neither is disabled.
class CommandRouter : public QObject
{
    Q_OBJECT
public:
    using Chain = std::function<QList<CommandTarget*>()>;

    explicit CommandRouter(QObject* parent = nullptr);
    ~CommandRouter() override;

    void setChain(Chain chain) { m_chain = std::move(chain); }
    QList<CommandTarget*> chain() const;

    // Runs the command; false when no target handles it or it is disabled.
    bool execute(int id);
    // Asks the chain for the command's state.
    CmdUI query(int id) const;

    // Binds an action to a command id: triggering it executes the command and
    // updates set its enabled, checked and text state.
    void bind(QAction* action, int id);
    QAction* action(int id) const;
    QList<int> boundIds() const;
    // Updates every bound action (the idle update) or those of one menu before it opens.
    void updateAll();
    void watchMenu(QMenu* menu);
    // Updates after the event loop has gone idle (coalesced).
    void scheduleUpdate();
    // Schedules an update after every key or button release and window
    // activation the program sees, the moments a command's state may change.
    void updateAfterUserInput();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

signals:
    // Sent after every update of all bound actions, so that windows with
    // items of their own (status panes, toolbars in dialogs) follow.
    void updated();

private:
    void apply(QAction* action, int id);
    Chain m_chain;
    QHash<int, QList<QPointer<QAction>>> m_actions;
    QTimer* m_idle;
};
