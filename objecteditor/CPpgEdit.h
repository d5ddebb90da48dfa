#pragma once

#include "container/CPropInfo.h"
#include "objecteditor/ObjectRef.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/KesListCtrl.h"

#include <QPointer>
#include <QWidget>

class CDocPage;
class CDrawObj;
class CPshEdit;
class CScriptObj;
class QComboBox;
class QLabel;
class QRadioButton;

// One page of the Object Editor's sheet. A page loads itself from the
// sheet's current object when it becomes active or the object changes, and
// writes its edits back when it is left or the object changes. While it is
// active it receives commands before anything else in the main frame.
class CPpgEdit : public QWidget, public CommandTarget
{
public:
    CPpgEdit(CPshEdit* sheet, const QString& title);

    QString title() const { return m_title; }
    CPshEdit* sheet() const { return m_pSheet; }

    virtual bool SaveToObject() { return true; }
    virtual void LoadFromObject() {}
    // The sheet switches pages through these.
    virtual void OnSetActive();
    virtual void OnKillActive();

protected:
    // The text the sheet shows while the page's tab is disabled; it covers
    // the page at every size.
    void showNoSelection(bool on);
    void resizeEvent(QResizeEvent* e) override;
    // Records this page as the main frame's first command target.
    void becomeCommandPage();

private:
    CPshEdit* m_pSheet;
    QString m_title;
    QLabel* m_noSelection;
};

// The record each row of a list page carries.
class CListItemData : public KesListItemData
{
public:
    QPointer<QWidget> m_pHelperWindow;
    bool m_bVariable = false;
    bool m_bEnabled = true;
    bool m_bMethod = false;
    bool m_bValueEditable = true;
    QString m_strCompiled;
    // The object the row's member belongs to, and an object a selector picked.
    ObjectRef m_target;
    ObjectRef m_picked;

    int GetTargetPaletteIndex() const;
};

// The list of the list pages: a right-button menu of its own.
class CWndEditList : public KesListCtrl
{
public:
    explicit CWndEditList(QWidget* parent = nullptr) : KesListCtrl(parent) {}
    void SetSpeedMenu(int menuId) { m_nSpeedMenu = menuId; }
    int speedMenu() const { return m_nSpeedMenu; }
    void DeleteAllRows() { DeleteAllItems(); }
    CListItemData* rowData(int row) const { return static_cast<CListItemData*>(GetItemData(row)); }

protected:
    void OnRightButton(QMouseEvent* e) override;

private:
    int m_nSpeedMenu = 0;
};

// The base of the pages that edit rows of cells: which helper a cell gets,
// how a dialog helper fills it, and how a committed value reaches StoreValue.
class CPpgEditListCtrl : public CPpgEdit, public KesListCtrlOwner
{
public:
    CPpgEditListCtrl(CPshEdit* sheet, const QString& title);

    // The page's view of the current object; null once it is destroyed.
    CScriptObj* currentObject() const { return m_current.get(); }
    CDrawObj* currentDrawObject() const;
    CDocPage* pageDocument() const;

    // The list notifications.
    int ListPrepareHelper(KesListCtrl& list, int row, int column, const QString& text) override;
    int ListCommitHelper(KesListCtrl& list, int row, int column) override;
    void ListHelperButton(KesListCtrl& list, int row, int column) override;
    void ListDropHelper(KesListCtrl& list, int row, int column) override;

    virtual bool BrowseFile(KesListCtrl& list, int row);
    virtual bool ChooseColor(KesListCtrl& list);
    virtual bool ChooseFont(KesListCtrl& list, int row);
    virtual int GetFontColor(KesListCtrl& list, int row);
    virtual bool SetFontColor(quint32) { return false; }
    virtual void ShowPropertyFrame(KesListCtrl&, int, int, CPropInfo&) {}
    virtual bool EditHowToDisplay(KesListCtrl& list, const QString& member, int memberId);
    virtual bool SelectObjects(KesListCtrl& list, int row);
    virtual bool EditMoveAndSize(KesListCtrl& list);
    virtual bool EditSlideTo(KesListCtrl& list);
    virtual bool EditText(KesListCtrl& list);
    virtual bool EnterPassword(KesListCtrl& list);
    virtual bool CanEditColumn(int) { return true; }
    virtual void ResetEditState() {}
    virtual int GetHelperKind(KesListCtrl& list, int row, int column, CPropInfo& info);
    virtual void FillListHelper(int, int, QComboBox*) {}
    virtual void FillTwoChoiceHelper(const QString&, int, QRadioButton*, QRadioButton*) {}
    void FillChoiceCombo(const QString& member, CListItemData& data);
    virtual bool StoreValue(KesListCtrl&, int&, int&, qintptr, const QString&) { return false; }
    virtual void AfterObjectSelection(const QString&) {}
    // The file helper turned an animated picture into a strip of `cells` cells.
    virtual void OnCellCount(CDrawObj*, int) {}
    // The Properties page's text helper edits the description's value, not the cell's.
    virtual bool usesValueTextForText() const { return false; }
    virtual bool isToDoPage() const { return false; }

    static bool IsTrueText(const QString& text);
    static int ParseTriState(const QString& text);
    // Dialogs open at once: not through Edit Value, and only with quick helpers on.
    bool CanOpenDialogNow() const;

    bool m_bNewRow = false;
    bool m_bEditValue = false;
    bool m_bConvertedFile = false;
    // The converted copy the file helper made, which only it may delete.
    QString m_strConvertedFile;
    bool m_bColumnWidthsLoaded = false;

protected:
    void setCurrent(CScriptObj* object) { m_current = ObjectRef(object); }
    // Opens the dialog of a cell's member; true when it wrote the helper.
    bool dispatchDialog(KesListCtrl& list, int row, int kind, const CPropInfo& info);
    // The window dialogs centre on: the Object Editor's frame.
    QWidget* centreWindow() const;
    // Ends an open helper's hint 27 with its 28 once, however the edit ends.
    void sendHelperOpened();
    void sendHelperClosed();

private:
    ObjectRef m_current;
    ObjectRef m_helperPage; // the page object of the document that holds hint 27
    bool m_bHintOpen = false;
};
