#pragma once

#include <QString>

class QWidget;

// What the main frame needs of the floating Object Editor: its window, its
// four pages and whether each page can be shown now. The Object Editor
// proper implements it; until then DefaultObjectEditor stands in.
class ObjectEditorWindow
{
public:
    enum Page { Properties, ToDoList, Variables, Notes };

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
    // Selects a property's row on the Properties page (no fallback to the first
    // row); with `openValueEditor` also opens its value helper. False when the
    // row is not there.
    virtual bool SelectProperty(const QString& property, bool openValueEditor)
    {
        Q_UNUSED(property) Q_UNUSED(openValueEditor)
        return false;
    }
};
