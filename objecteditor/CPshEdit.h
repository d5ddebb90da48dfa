#pragma once

#include "objecteditor/ObjectRef.h"

#include <QWidget>

class CPpgEdit;
class CPpgEditNotes;
class CPpgEditObjToDo;
class CPpgEditPropList;
class CPpgEditVariableList;
class CScriptObj;
class QTabWidget;

// The Object Editor's sheet: four pages in tabs (Properties, To Do List,
// Variables, Notes), the current object, the tab rules and the caption.
// The current object changes only through SetCurrentObject and
// ShowNoSelection; both let the active page write its edits back to the old
// object first and then load from the new one.
class CPshEdit : public QWidget
{
public:
    explicit CPshEdit(QWidget* parent);
    ~CPshEdit() override;

    void SetCurrentObject(CScriptObj* object);
    void ShowNoSelection(int stringId);
    void RefreshActivePage();
    // The object being edited; null when none, or once it has been destroyed.
    CScriptObj* currentObject() const { return m_current.get(); }
    QString noSelectionText() const { return m_strNoSelection; }

    void ShowPropertiesPage();
    void ShowToDoPage();
    void ShowVariablesPage();
    void ShowNotesPage();
    void ActivatePage(CPpgEdit* page);
    CPpgEdit* activePage() const;
    int activeIndex() const;
    CPpgEdit* page(int index) const;

    void UpdateTabs();
    bool UpdatePropertiesTab();
    bool UpdateToDoTab();
    bool EnableVariablesTab();
    bool UpdateNotesTab();
    // "Global Variables" while the Variables page is given, else the object's name, else "Object Editor".
    void UpdateCaption(CPpgEdit* page);
    bool IsPageEnabled(const CPpgEdit* page) const;
    // The active page writes its pending edits into the current object.
    bool CommitEdits();

    CPpgEditPropList* propertiesPage() const { return m_pProperties; }
    CPpgEditObjToDo* toDoPage() const { return m_pToDo; }
    CPpgEditVariableList* variablesPage() const { return m_pVariables; }
    CPpgEditNotes* notesPage() const { return m_pNotes; }
    QTabWidget* tabs() const { return m_tabs; }

    // Writes the list pages' column widths to the profile.
    void SaveColumnWidths();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool enableTab(CPpgEdit* page, bool on);
    void onTabChanged(int index);

    QTabWidget* m_tabs;
    CPpgEditPropList* m_pProperties;
    CPpgEditObjToDo* m_pToDo;
    CPpgEditVariableList* m_pVariables;
    CPpgEditNotes* m_pNotes;
    ObjectRef m_current;
    QString m_strNoSelection;
    int m_nActive = 0;
    bool m_enabled[4] = {false, false, false, false};
    bool m_bTabStateKnown[4] = {false, false, false, false};
    bool m_bSwitching = false;
};
