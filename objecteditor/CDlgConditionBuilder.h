#pragma once

#include "editor/CWndFindToolBar.h"

#include <QDialog>
#include <QStringList>

class CDlgConditionBuilder;
class CPpgEditObjToDo;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The find toolbar of one parameter of the Condition Builder: Find Object
// picks an object's property, Variable List a variable.
class CWndConditionToolBar : public CWndFindToolBar
{
public:
    CWndConditionToolBar(CDlgConditionBuilder* dialog, int findId, int variableId);

protected:
    bool IsFindTool(int commandId) override;
    void OnFindStart() override;
    void OnFindHover(const QString& objectName) override;
    void OnFindDrop(bool leftButton, const QPoint& globalPoint) override;

private:
    CDlgConditionBuilder* m_pDialog;
    int m_nFindId;
};

// Composes a condition from clauses "first operator second" joined with
// "&&" or "||". It works on the text only; the To Do page applies it.
class CDlgConditionBuilder : public QDialog
{
public:
    CDlgConditionBuilder(CPpgEditObjToDo* owner, QWidget* centre);

    // Set by the caller before it runs the dialog; read back after OK.
    QString m_strCondition;
    QStringList m_existing;
    int m_nEditedIndex = -1;

    // Fills the lists and the condition text; the caller runs it before the dialog.
    void OnInitDialog();
    void UpdateButtons();
    void OnAndIntoCondition() { addClause(false); }
    void OnOrIntoCondition() { addClause(true); }
    void OnVariableList(bool second);
    void OnCloseUpVariableList(int index);
    void OnFindParam(bool second);
    void OnFindDragStart() { m_bDragging = true; }
    void SetActiveParamText(const QString& text);
    void OnFindDrop(bool leftButton, const QPoint& globalPoint);
    // The object's to-do properties for a drop; false when there is nothing to offer.
    bool FillPropertyList(const QString& objectName);
    void OnSelChangeProperty(int index);

    void accept() override;
    void reject() override;

    QLineEdit* firstParam() const { return m_first; }
    QComboBox* operatorList() const { return m_operator; }
    QLineEdit* secondParam() const { return m_second; }
    QPlainTextEdit* conditionEdit() const { return m_condition; }
    QPushButton* andButton() const { return m_and; }
    QPushButton* orButton() const { return m_or; }
    QPushButton* okButton() const { return m_ok; }
    QComboBox* variableList() const { return m_variables; }
    QComboBox* propertyList() const { return m_properties; }
    CWndConditionToolBar* findBar(bool second) const { return second ? m_bar2 : m_bar1; }
    bool m_bDragging = false;

private:
    void addClause(bool orClause);
    QLineEdit* active() const { return m_bSecondActive ? m_second : m_first; }

    CPpgEditObjToDo* m_pOwner;
    QWidget* m_pCentre;
    QLineEdit* m_first;
    QComboBox* m_operator;
    QLineEdit* m_second;
    CWndConditionToolBar* m_bar1;
    CWndConditionToolBar* m_bar2;
    QPushButton* m_and;
    QPushButton* m_or;
    QPlainTextEdit* m_condition;
    QComboBox* m_variables;
    QComboBox* m_properties;
    QPushButton* m_ok;
    bool m_bSecondActive = false;
};

// Orders an event's conditions and removes all but "Do Always".
class CDlgConditionManager : public QDialog
{
public:
    explicit CDlgConditionManager(QWidget* centre);
    // Filled by the caller; the list's order when the dialog closes, OK or not.
    QStringList m_texts;

    void OnInitDialog();
    void UpdateButtons();
    void OnMoveUp() { moveSelected(-1); }
    void OnMoveDown() { moveSelected(1); }
    void OnRemove();
    void done(int result) override;

    QListWidget* conditionList() const { return m_list; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* removeButton() const { return m_remove; }

private:
    void moveSelected(int step);
    QWidget* m_pCentre;
    QListWidget* m_list;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_remove;
};
