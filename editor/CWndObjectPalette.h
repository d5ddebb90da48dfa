#pragma once

#include <QDockWidget>
#include <QList>

class QAction;
class QActionGroup;
class QGridLayout;

// The floating object palette: the selection tool, then one button per
// control class. Exactly one button is checked, the frame's current tool.
class CWndObjectPalette : public QDockWidget
{
public:
    static constexpr int kColumns = 3;

    explicit CWndObjectPalette(const QString& title, QWidget* parent = nullptr);

    // Replaces the buttons by these actions (the palette takes them).
    void SetButtons(const QList<QAction*>& actions);
    QList<QAction*> buttons() const { return m_actions; }
    int buttonCount() const { return int(m_actions.size()); }
    // The button index of a command, -1 when none.
    int CommandToIndex(int commandId) const;
    // Checks the button of a command (the others lose their check).
    bool CheckButton(int commandId);
    int checkedCommand() const;

    void setToolTipsEnabled(bool on) { m_toolTips = on; }
    bool toolTipsEnabled() const { return m_toolTips; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_body;
    QGridLayout* m_grid;
    QActionGroup* m_group = nullptr;
    QList<QAction*> m_actions;
    bool m_toolTips = true;
};
