#pragma once

#include "platform/ui/CustomizableToolBar.h"

#include <functional>

class QMenu;

// A toolbar of the main frame that the user may rearrange: loaded from the
// toolbar resources, its layout saved per user in the registry under
// "Software\Morvane\Pivra" with its id in decimal as the value name, and a
// speed menu on the right button.
class CWndCustomToolBar : public CustomizableToolBar
{
public:
    static QString RegistryKey();

    explicit CWndCustomToolBar(const QString& title, QWidget* parent = nullptr);

    // Loads the buttons of a toolbar resource and its default layout;
    // `makeAction` gives each command's action. False when there is no such resource.
    bool LoadToolBar(int id, const std::function<QAction*(const Button&)>& makeAction);
    int toolBarId() const { return m_nToolBarId; }
    // The buttons a toolbar resource offers and its built-in default layout.
    static QList<int> ResourceButtons(int id);
    static QList<int> DefaultButtons(int id);

    bool SaveState();
    bool RestoreState();
    // Opens the customize dialog (modal, through EditorModal).
    void Customize();
    // Whether the user may rearrange it.
    void SetAdjustable(bool on) { m_bAdjustable = on; }
    bool IsAdjustable() const { return m_bAdjustable; }

    void SetSpeedMenu(QMenu* menu) { m_speedMenu = menu; }
    QMenu* speedMenu() const { return m_speedMenu; }

    QString buttonInfoText(const Button& b) const override;
    void onBeginAdjust() override;
    void onReset() override;
    void onToolBarChange() override;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int m_nToolBarId = 0;
    bool m_bAdjustable = true;
    QMenu* m_speedMenu = nullptr;
};
