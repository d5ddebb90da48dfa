#pragma once

#include <QHash>
#include <QList>
#include <QToolBar>

#include <functional>

class QAction;

// A toolbar whose buttons a user can rearrange. It knows every button it may
// show (the buttons it was loaded with) and shows a layout of them: command
// ids in order, kSeparator for a separator. The layout is saved to and
// restored from a registry value as an array of 32-bit ids; a stored layout
// that cannot be read gives way to the default layout. Customizing runs our
// own dialog (ToolBarCustomizeDialog); the hooks below are told what happens
// there, so a derived bar can keep the layout from before customizing for
// Reset or answer Help.
class CustomizableToolBar : public QToolBar
{
public:
    static constexpr int kSeparator = -1;

    struct Button {
        int id = 0;
        QString text;    // shown in the customize dialog
        QString toolTip;
        QIcon icon;
    };

    explicit CustomizableToolBar(const QString& title, QWidget* parent = nullptr);

    // The buttons the bar offers, in resource order; `makeAction` gives the
    // action of a command (bound to the command routing by the caller).
    void setButtons(const QList<Button>& buttons, const std::function<QAction*(const Button&)>& makeAction);
    const QList<Button>& buttons() const { return m_buttons; }
    bool offers(int id) const;

    // Shows a layout; ids the bar does not offer are left out.
    void setButtonLayout(const QList<int>& ids);
    QList<int> buttonLayout() const { return m_layout; }
    void setDefaultLayout(const QList<int>& ids) { m_defaultLayout = ids; }
    QList<int> defaultLayout() const { return m_defaultLayout; }
    QAction* actionFor(int id) const { return m_actions.value(id); }

    static QByteArray encodeLayout(const QList<int>& ids);
    // False when the bytes are not a whole number of ids, or name a button the bar does not offer.
    bool decodeLayout(const QByteArray& bytes, QList<int>& ids) const;

    // Writes the shown layout under the registry key's value; false when it cannot be written.
    bool saveLayout(const QString& key, const QString& valueName) const;
    // Reads and shows the stored layout. A missing value writes the default
    // first; a value that cannot be read shows the default and gives false.
    bool restoreLayout(const QString& key, const QString& valueName);

    // Tooltips of the bar's buttons on or off.
    void setToolTipsEnabled(bool on);
    bool toolTipsEnabled() const { return m_toolTips; }

    // Customizing: what the dialog offers and what it asks.
    virtual QString buttonInfoText(const Button& b) const;
    virtual void onBeginAdjust() {}
    virtual void onEndAdjust() {}
    virtual bool queryInsert(int) const { return true; }
    virtual bool queryDelete(int) const { return true; }
    virtual void onReset() { setButtonLayout(m_defaultLayout); }
    virtual void onToolBarChange() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<Button> m_buttons;
    QHash<int, QAction*> m_actions;
    QList<int> m_layout;
    QList<int> m_defaultLayout;
    bool m_toolTips = true;
};
