#pragma once

#include "objecteditor/CPpgEdit.h"
#include "project/CTask.h"

class CWndEditList;

// The Properties page: the current object's properties in two columns,
// Property and Value, rows sorted by name. A changed value is checked, a
// chosen file is copied into the project, and the change goes to the page's
// or the project's undo list as one task whose Do and Undo come back here
// (SetObjectProperty), which refreshes the row and every other property the
// control reports changed.
class CPpgEditPropList : public CPpgEditListCtrl, public ObjectPropertySetter
{
public:
    explicit CPpgEditPropList(CPshEdit* sheet);
    ~CPpgEditPropList() override;

    bool SaveToObject() override;
    void LoadFromObject() override;
    void OnSetActive() override;

    bool SetObjectProperty(CDocProject* project, CDocPage* page, quint32 id, const QString& property,
                           const QString& value) override;
    bool SelectProperty(const QString& name, bool orFirst);
    void EditSelectedValue();
    // Command 33137: the selected value opens as a plain helper.
    void OnEditValue();

    bool SetFontColor(quint32 colour) override;
    bool CanEditColumn(int column) override { return column != 0; }
    int GetHelperKind(KesListCtrl& list, int row, int column, CPropInfo& info) override;
    void FillListHelper(int row, int column, QComboBox* box) override;
    void FillTwoChoiceHelper(const QString& name, int row, QRadioButton* first, QRadioButton* second) override;
    bool StoreValue(KesListCtrl& list, int& row, int& column, qintptr itemData, const QString& value) override;
    void AfterObjectSelection(const QString& names) override;
    void OnCellCount(CDrawObj* target, int cells) override;
    bool usesValueTextForText() const override { return true; }

    bool ListIsRowDisabled(KesListCtrl& list, int row) override;
    bool ListCanOpenHelper(KesListCtrl&) override { return true; }
    bool ListSelectCell(KesListCtrl& list, int row, int column) override;

    CWndEditList* list() const { return m_list; }
    // The value text as the list shows it: colours as "r, g, b", files by their name.
    static QString ShownValue(const CPropInfo& info);
    void SaveColumnWidths();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Fits the two columns to the list's client area, Value taking the rest.
    void fitColumns();
    // Shows the message of a refused name and opens the value cell again.
    bool refuseName(int messageId, const QString& message, int row);
    void refreshRow(CScriptObj* obj, const QString& property, KesControlItem* item);
    CWndEditList* m_list;
};
