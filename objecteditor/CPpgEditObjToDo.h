#pragma once

#include "editor/CWndFindToolBar.h"
#include "objecteditor/CPpgEdit.h"

#include <functional>
#include <memory>

class CDocProject;
class CDrawApplication;
class CDrawPageRef;
class CPpgEditObjToDo;
class CommandRouter;
class CToDoList;
class CWndDialogToolBar;
class QComboBox;
class QLabel;

// The action toolbar of the To Do page: its Find Object button picks the
// target of a new row, or an object whose members the Value cell offers.
class CWndToDoToolBar : public CWndFindToolBar
{
public:
    explicit CWndToDoToolBar(CPpgEditObjToDo* page);

protected:
    bool IsFindTool(int commandId) override;
    void OnFindStart() override;
    void OnFindHover(const QString& objectName) override;
    void OnFindDrop(bool leftButton, const QPoint& globalPoint) override;
    bool AcceptObject(CDrawObj* obj) override;

private:
    CPpgEditObjToDo* m_pPage;
};

// The To Do List page: one event of the current object, one of its
// conditions and one branch (Then or Else) at a time, the branch's actions
// as rows of Object, What to do and Value. Every change of the rows goes to
// the page document's undo list as one task; the task installs the list in
// the model and this page follows when it shows that branch.
class CPpgEditObjToDo : public CPpgEditListCtrl
{
public:
    enum Column { ColObject = 0, ColMember = 1, ColValue = 2 };
    static constexpr int kImageRole = Qt::UserRole + 20;

    explicit CPpgEditObjToDo(CPshEdit* sheet);
    ~CPpgEditObjToDo() override;

    bool SaveToObject() override;
    void LoadFromObject() override;

    // Positioning from the object tree.
    void SelectEvent(const QString& name);
    void SelectCondition(const QString& text);
    void SelectBranch(bool thenBranch);
    void SelectItemRow(int row);

    // The target an Object cell names: the Application, a family of the page
    // or its background, an object of the background, an object of the page.
    CDrawObj* FindTargetObject(const QString& name) const;
    static bool IsProjectVariable(const QString& name);

    int InsertRow(bool variable, bool edit);
    void CommitRows(int undoNameId, int rowBefore, int rowAfter, bool several = false);
    void MoveRow(bool up);
    void OnEnableDisableItem();
    void DeleteSelectedRows();
    void OnNewCondition();
    void OnConditionBuilder();
    void OnConditionManager();
    void OnCopy();
    void OnPaste();
    void OnCut();
    void PasteLine(const QString& line);
    QStringList GetRowLines() const;

    // The Value cell opened in a chosen way.
    void EditValue(int row);
    void StandardHelp(int row);
    void VariableSelector(int row);
    void PropertySelector(int row);
    void MethodSelector(int row);

    // The find tool's hooks.
    void OnFindObjectStart();
    void OnFindObjectHover(const QString& name);
    void OnFindObjectDrop(bool leftButton, const QPoint& globalPoint);
    bool CanFindObject(CDrawObj* obj) const;

    // Cell editing.
    bool CanEditColumn(int column) override;
    void ResetEditState() override;
    int GetHelperKind(KesListCtrl& list, int row, int column, CPropInfo& info) override;
    void FillListHelper(int row, int column, QComboBox* box) override;
    void FillTwoChoiceHelper(const QString& member, int row, QRadioButton* first, QRadioButton* second) override;
    bool StoreValue(KesListCtrl& list, int& row, int& column, qintptr itemData, const QString& text) override;
    void ShowPropertyFrame(KesListCtrl& list, int row, int column, CPropInfo& info) override;
    bool isToDoPage() const override { return true; }
    // The control's own property page for one property, as a modal frame;
    // true when the user closed it with OK. None is installed while no
    // control of ours has such a page.
    using PropertyFrameRunner = std::function<bool(KesControlItem*, const CPropInfo&, QWidget*)>;
    static void SetPropertyFrameRunner(PropertyFrameRunner runner);

    int ListCommitHelper(KesListCtrl& list, int row, int column) override;
    void ListDropHelper(KesListCtrl& list, int row, int column) override;
    bool ListIsRowDisabled(KesListCtrl& list, int row) override;
    bool ListIsNewRow(KesListCtrl&) override { return m_bNewRow; }
    bool ListCanOpenHelper(KesListCtrl&) override { return !m_bFindDrag; }
    bool ListSelectCell(KesListCtrl& list, int row, int column) override;
    bool ListWalksColumns(KesListCtrl&) override { return true; }

    CWndEditList* list() const { return m_list; }
    QComboBox* eventList() const { return m_events; }
    QComboBox* conditionList() const { return m_conditions; }
    QComboBox* branchList() const { return m_branches; }
    QLabel* ifLabel() const { return m_ifLabel; }
    CWndToDoToolBar* actionBar() const { return m_actionBar; }
    CWndDialogToolBar* conditionBar() const { return m_conditionBar; }
    QWidget* conditionLine() const { return m_conditionLine; }
    CommandRouter* actionRouter() const { return m_actionRouter; }
    int rowImage(int row) const;
    QString currentEvent() const;
    QString currentCondition() const;
    bool thenSelected() const;
    CDrawApplication* applicationTarget() const { return m_pApplication.get(); }

    bool m_bRowsChanged = false;
    bool m_bFindDrag = false;
    bool m_bVariableSelector = false;
    bool m_bPropertySelector = false;
    bool m_bMethodSelector = false;
    bool m_bCommand = false;
    bool m_bSpeedList = false;
    bool m_bPickMade = false;
    bool m_bApplying = false;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildCommands();
    // Object and What to do as they are, Value the rest of the list's client width.
    void fitColumns();
    void FillConditionList();
    void ShowConditionControls(bool show);
    void OnSelChangeEvent();
    void OnSelChangeCondition();
    void ReloadRows(bool eventChanged);
    void FillRows(const CToDoList* list);
    void ReplaceRows(const CToDoList* list, int row);
    void SelectFoundCondition(const QString& condition, bool thenBranch);
    void UpdateEventFonts();
    void setRowImage(int row, int image);
    void setRowTarget(int row, CDrawObj* target);
    QList<int> selectedRows() const;
    int lastSelectedRow() const;
    void selectOnly(int row);
    void markModified();
    void closeHelper(bool keep);
    // Opens the edit over the Value cell and starts the find drag without its start hook.
    void startSelector(int row, bool& selectorFlag);
    CDrawObj* rowTarget(int row) const;
    bool methodTakesNoArgument(int row) const;
    void runValueCommand(int command, int row);
    // The column walk after a stored cell: the next cell's helper, or the end of the edit.
    int walkFrom(int row, int column, int key);
    bool valueCommandEnabled() const;
    bool applyToDoList(CDocPage* page, CDrawObj* obj, const QString& event, const QString& condition, bool thenList, int row);
    static QString openedConditionText(const QString& text);
    static QString closedConditionText(const QString& text);

    QComboBox* m_events;
    CWndToDoToolBar* m_actionBar;
    CommandRouter* m_actionRouter;
    QWidget* m_conditionLine;
    QLabel* m_ifLabel;
    QComboBox* m_conditions;
    QLabel* m_branchLabel;
    QComboBox* m_branches;
    QWidget* m_conditionBarHost;
    CWndDialogToolBar* m_conditionBar;
    CWndEditList* m_list;
    std::unique_ptr<CDrawApplication> m_pApplication;
    std::unique_ptr<CDrawPageRef> m_pPageFamily;
    std::unique_ptr<CDrawPageRef> m_pBackgroundFamily;
    bool m_bLoading = false;
};
