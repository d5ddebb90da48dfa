/*
 * Turns a list of actions into a grid of tool buttons and keeps them exclusive through an action
 * group. SetButtons fills the list that the lookups then search, matching on the integer kept in
 * an action's data. It checks no button itself, so the starting tool has to be set with
 * CheckButton. The buttons' events pass through the palette's filter, which can hold back tips and
 * redirect status texts.
 */
#include "editor/CWndObjectPalette.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QToolButton>

CWndObjectPalette::CWndObjectPalette(const QString& title, QWidget* parent)
    : QDockWidget(title, parent), m_body(new QWidget(this)), m_grid(new QGridLayout(m_body))
{
    setObjectName(QStringLiteral("ObjectPalette"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    m_grid->setContentsMargins(2, 2, 2, 2);
    m_grid->setSpacing(1);
    setWidget(m_body);
}

void CWndObjectPalette::SetButtons(const QList<QAction*>& actions)
{
    // takeAt only unlinks an item from the layout, so the button and its layout item are deleted
    // separately.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The earlier actions belong to the palette and die here, so the new list must not contain any
    // of them.
    qDeleteAll(m_actions);
    m_actions = actions;
    delete m_group;
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (int i = 0; i < m_actions.size(); ++i) {
        QAction* a = m_actions[i];
        a->setParent(this);
        a->setCheckable(true);
        m_group->addAction(a);
        auto* button = new QToolButton(m_body);
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->installEventFilter(this);
        // Fills row by row: with three columns, button 7 goes to row 2, column 1.
        m_grid->addWidget(button, i / kColumns, i % kColumns);
    }
    m_grid->setRowStretch(m_grid->rowCount(), 1);
}

int CWndObjectPalette::CommandToIndex(int commandId) const
{
    // Data that is not a number reads as 0.
    for (int i = 0; i < m_actions.size(); ++i)
        if (m_actions[i]->data().toInt() == commandId)
            return i;
    return -1;
}

bool CWndObjectPalette::CheckButton(int commandId)
{
    const int index = CommandToIndex(commandId);
    if (index < 0)
        return false;
    // The group unchecks the previous button. setChecked does not emit triggered, so choosing a
    // tool from code does not run its command.
    m_actions[index]->setChecked(true);
    return true;
}

int CWndObjectPalette::checkedCommand() const
{
    for (QAction* a : m_actions)
        if (a->isChecked())
            return a->data().toInt();
    return -1;
}

bool CWndObjectPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !m_toolTips)
        return true;
    // A floating palette is a window of its own: its buttons' descriptions go to the frame's status bar.
    if (event->type() == QEvent::StatusTip && isFloating() && parentWidget()) {
        QCoreApplication::sendEvent(parentWidget(), event);
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}
