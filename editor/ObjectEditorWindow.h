#pragma once

#include <QString>

class CScriptObj;
class QWidget;

// What the main frame and the page windows need of the floating Object
// Editor: its window, its four pages, whether each page can be shown now,
// the object being edited and the properties shown. The objecteditor
// library implements it; the program installs it through
// CMainFrame::SetObjectEditorFactory.
class ObjectEditorWindow
{
public:
    enum Page { Properties, ToDoList, Variables, Notes };
    // Where the To Do List page is to stand: an event, one of its conditions
    // and a branch (0 Then, 1 Else, -1 none), and a row of that branch.
    struct ToDoPosition {
        QString event;
        QString condition;
        int branch = -1;
        int row = -1;
    };

    virtual ~ObjectEditorWindow() = default;
    virtual QWidget* window() = 0;
    virtual void ActivatePage(Page page) = 0;
    virtual Page activePage() const = 0;
    // The page's tab rule: Properties and Notes need a current object, the
    // To Do List also an active page window, Variables an open project.
    virtual bool IsPageEnabled(Page page) const = 0;
    // Enables or disables the page's tab by its rule and returns the rule's answer.
    virtual bool UpdateTab(Page page) = 0;
    // Shows the no-selection state with the text of a string id.
    virtual void ShowNoSelection(int stringId) = 0;

    // The object being edited (not owned; the editor lets go of it when it is destroyed).
    virtual void SetCurrentObject(CScriptObj* object) = 0;
    virtual CScriptObj* currentObject() const = 0;
    // The active page reloads from the current object.
    virtual void RefreshActivePage() = 0;
    // The active page writes pending edits into the current object.
    virtual void CommitEdits() = 0;
    // The Properties page selects a property (row 0 when absent and `orFirst`)
    // and opens its value for editing.
    virtual bool SelectProperty(const QString& name, bool orFirst) = 0;
    virtual void EditSelectedValue() = 0;
    // Positions the To Do List page; a page that cannot yet takes no action.
    virtual void PositionToDoPage(const ToDoPosition& position) = 0;
};
