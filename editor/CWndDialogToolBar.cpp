/*
 * Puts a toolbar into a placeholder widget and routes its buttons' commands to the window around
 * it. Each bar has its own router, whose chain asks target() for the receiver. A shared list, kept
 * by constructor and destructor, lets UpdateAllVisible reach every living bar.
 */
#include "editor/CWndDialogToolBar.h"

#include "editor/CommandIcons.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandRouter.h"

#include <QAction>
#include <QLayout>

namespace {
QList<CWndDialogToolBar*>& instances()
{
    static QList<CWndDialogToolBar*> list;
    return list;
}
}

CWndDialogToolBar::CWndDialogToolBar(QWidget* placeholder, CommandTarget* target)
    : QToolBar(placeholder), m_target(target), m_router(new CommandRouter(this))
{
    setIconSize(QSize(16, 16));
    if (placeholder) {
        if (!placeholder->layout()) {
            auto* layout = new QHBoxLayout(placeholder);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        // Adding the bar to the layout makes the placeholder its parent, which target() relies on.
        placeholder->layout()->addWidget(this);
    }
    // The chain is a function, so the target is looked up on use and the holder may be settled
    // after construction.
    m_router->setChain([this] { return QList<CommandTarget*>{this->target()}; });
    instances().append(this);
}

CWndDialogToolBar::~CWndDialogToolBar() { instances().removeAll(this); }

CommandTarget* CWndDialogToolBar::target() const
{
    if (m_target)
        return m_target;
    // Two levels up: the placeholder, then its holder. The result is null if the holder is missing
    // or is no command target.
    QWidget* holder = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    return dynamic_cast<CommandTarget*>(holder);
}

QAction* CWndDialogToolBar::AddButton(int commandId)
{
    const QString prompt = StringTable::text(commandId);
    const int nl = prompt.indexOf(QLatin1Char('\n'));
    QAction* a = addAction(CommandIcons::icon(commandId), nl >= 0 ? prompt.mid(nl + 1) : prompt);
    if (nl >= 0)
        a->setStatusTip(prompt.left(nl));
    m_router->bind(a, commandId);
    return a;
}

void CWndDialogToolBar::OnIdleUpdateCmdUI()
{
    if (isVisible())
        m_router->updateAll();
}

void CWndDialogToolBar::UpdateAllVisible()
{
    for (CWndDialogToolBar* bar : instances())
        bar->OnIdleUpdateCmdUI();
}
