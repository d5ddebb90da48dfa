#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

class QAction;
class QMenu;

// A toolbar loaded from the animator's toolbar resource: its buttons in
// order, 0 for a separator. It draws its buttons flat: no border until the
// mouse is over one (raised), checked ones sunken on the light colour,
// disabled ones embossed. Its context menu is the toolbars' menu, and its
// tool tips can be switched off.
class CFlatToolBar : public QToolBar
{
public:
    explicit CFlatToolBar(const QString& title, QWidget* parent = nullptr);
    ~CFlatToolBar() override;

    // The buttons of a toolbar resource, 0 for a separator; empty when unknown.
    static QList<int> ResourceButtons(int id);
    bool LoadToolBar(int id, const std::function<QAction*(int)>& makeAction);
    QList<int> buttonIds() const { return m_ids; }
    QAction* actionFor(int id) const;
    QToolButton* buttonFor(int id) const;
    void SetSpeedMenu(QMenu* menu) { m_speedMenu = menu; }

    void SetToolTips(bool show) { m_showTips = show; }
    bool toolTipsShown() const { return m_showTips; }

    // The button under the mouse, null when none.
    QToolButton* hotButton() const { return m_hot; }
    // How often the bar looks whether the mouse has left it.
    static constexpr int kHotTimerMs = 250;

    // The colours the buttons are drawn with.
    QColor faceColour() const;
    QColor highlightColour() const;
    QColor shadowColour() const;
    QColor lightColour() const;

protected:
    void actionEvent(QActionEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setHot(QToolButton* button);
    void checkHot();

    QList<int> m_ids;
    QList<QAction*> m_actions;
    QMenu* m_speedMenu = nullptr;
    bool m_showTips = true;
    QPointer<QToolButton> m_hot;
    QTimer m_hotTimer;
    class Style;
    Style* m_style;
};
