#pragma once

#include "editor/ObjectEditorWindow.h"

#include <QWidget>

class QLabel;
class QTabWidget;

// The Object Editor window with its four tabs and no object to edit yet.
class DefaultObjectEditor : public QWidget, public ObjectEditorWindow
{
public:
    explicit DefaultObjectEditor(QWidget* owner);

    QWidget* window() override { return this; }
    void ActivatePage(Page page) override;
    Page activePage() const override;
    bool IsPageEnabled(Page page) const override;
    bool UpdateTab(Page page) override;
    void ShowNoSelection(int stringId) override;

    // The object being edited, if any; set by whoever selects.
    void setHasCurrentObject(bool on);

private:
    void updateTabs();
    QTabWidget* m_tabs;
    QLabel* m_noSelection;
    bool m_hasObject = false;
};
