#pragma once

#include <QList>
#include <QToolBar>

#include <functional>

class QAction;
class QMenu;

// A toolbar loaded from the animator's toolbar resource: its buttons in
// order, 0 for a separator. Its context menu is the toolbars' menu.
class CFlatToolBar : public QToolBar
{
public:
    explicit CFlatToolBar(const QString& title, QWidget* parent = nullptr);

    // The buttons of a toolbar resource, 0 for a separator; empty when unknown.
    static QList<int> ResourceButtons(int id);
    bool LoadToolBar(int id, const std::function<QAction*(int)>& makeAction);
    QList<int> buttonIds() const { return m_ids; }
    QAction* actionFor(int id) const;
    void SetSpeedMenu(QMenu* menu) { m_speedMenu = menu; }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QList<int> m_ids;
    QList<QAction*> m_actions;
    QMenu* m_speedMenu = nullptr;
};
