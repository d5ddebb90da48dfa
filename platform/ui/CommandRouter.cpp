/*
 * Routes command ids from bound actions to a chain of targets, and carries the targets' state back
 * to the actions. A triggered action goes through execute, which queries the state before offering
 * the command along the chain. Successful commands and user input start a zero-length timer, whose
 * timeout refreshes every bound action; watched menus refresh their own actions just before they
 * show.
 */
#include "platform/ui/CommandRouter.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>

CommandRouter::CommandRouter(QObject* parent) : QObject(parent), m_idle(new QTimer(this))
{
    m_idle->setSingleShot(true);
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, &CommandRouter::updateAll);
}

CommandRouter::~CommandRouter() = default;

// Asks m_chain afresh on each call, dropping nulls and repeats; a target listed twice keeps its
// first, higher-priority place.
QList<CommandTarget*> CommandRouter::chain() const
{
    QList<CommandTarget*> out;
    if (m_chain)
        for (CommandTarget* t : m_chain())
            if (t && !out.contains(t))
                out.append(t);
    return out;
}

CmdUI CommandRouter::query(int id) const
{
    CmdUI ui(id);
    const QList<CommandTarget*> targets = chain();
    // The first target to answer decides the state, even if a later one has the handler. If none
    // answers, the command is enabled only when some target handles it.
    for (CommandTarget* t : targets)
        if (t->OnUpdateCmdUI(ui))
            return ui;
    bool handled = false;
    for (CommandTarget* t : targets)
        handled = handled || t->HasCommandHandler(id);
    ui.Enable(handled);
    return ui;
}

bool CommandRouter::execute(int id)
{
    // Asked again here because the action's shown state may be out of date.
    if (!query(id).enabled())
        return false;
    for (CommandTarget* t : chain())
        if (t->OnCmdMsg(id)) {
            scheduleUpdate();
            return true;
        }
    return false;
}

void CommandRouter::bind(QAction* action, int id)
{
    m_actions[id].append(action);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { execute(id); });
}

QAction* CommandRouter::action(int id) const
{
    // The pointers turn null when an action is deleted, so dead entries are passed over.
    for (const QPointer<QAction>& a : m_actions.value(id))
        if (a)
            return a;
    return nullptr;
}

QList<int> CommandRouter::boundIds() const { return m_actions.keys(); }

void CommandRouter::apply(QAction* action, int id)
{
    const CmdUI ui = query(id);
    action->setEnabled(ui.enabled());
    if (ui.checkSet()) {
        action->setCheckable(true);
        // setChecked emits toggled, not triggered, so a refresh does not run the command.
        action->setChecked(ui.check() != 0);
    }
    if (ui.textSet())
        action->setText(ui.text());
}

void CommandRouter::updateAll()
{
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        for (const QPointer<QAction>& a : it.value())
            if (a)
                apply(a, it.key());
    emit updated();
}

void CommandRouter::watchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* a : menu->actions()) {
            bool ok = false;
            const int id = a->data().toInt(&ok);
            // Separators and actions without a numeric, non-zero id are left as they are.
            if (ok && id)
                apply(a, id);
        }
    });
}

// Starting a pending timer restarts it, so a burst of requests ends in one updateAll.
void CommandRouter::scheduleUpdate() { m_idle->start(); }

void CommandRouter::updateAfterUserInput()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::WindowActivate:
        // The filter sees the event before its receiver does; the timer delays the refresh until
        // the event has been handled.
        scheduleUpdate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}
