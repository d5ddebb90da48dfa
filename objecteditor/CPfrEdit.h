#pragma once

#include "editor/ObjectEditorWindow.h"

#include <QWidget>

class CPshEdit;

// The floating Object Editor window: a small resizable tool window owned by
// the main frame that holds the sheet. Closing it only hides it (after the
// active page saved its edits); its place and size are kept in the profile.
class CPfrEdit : public QWidget, public ObjectEditorWindow
{
public:
    explicit CPfrEdit(QWidget* owner);
    ~CPfrEdit() override;

    CPshEdit* sheet() const { return m_pSheet; }

    // ObjectEditorWindow
    QWidget* window() override { return this; }
    void ActivatePage(Page page) override;
    Page activePage() const override;
    bool IsPageEnabled(Page page) const override;
    bool UpdateTab(Page page) override;
    void ShowNoSelection(int stringId) override;
    void SetCurrentObject(CScriptObj* object) override;
    CScriptObj* currentObject() const override;
    void RefreshActivePage() override;
    void CommitEdits() override;
    bool SelectProperty(const QString& name, bool orFirst) override;
    void EditSelectedValue() override;
    void PositionToDoPage(const ToDoPosition& position) override;

    // A stored place that is usable: at least the window's minimum size and on a visible screen.
    static QRect ClampToScreens(const QRect& stored, const QSize& minimum);

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void restorePlace();
    void savePlace();
    CPshEdit* m_pSheet;
};
