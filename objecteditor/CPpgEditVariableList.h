#pragma once

#include "objecteditor/CPpgEdit.h"

#include <QSet>
#include <QStringList>

class CDocProject;
class CWndDialogToolBar;

// The Variables page of the Object Editor: the project's global variables
// as rows of Variable, Initial Value and Comment. Its edits are not
// undoable: they go straight into the project's list, and renaming or
// deleting a variable changes the references to it on every page.
class CPpgEditVariableList : public CPpgEditListCtrl
{
public:
    enum Column { ColName = 0, ColValue = 1, ColComment = 2 };

    explicit CPpgEditVariableList(CPshEdit* sheet);
    ~CPpgEditVariableList() override;

    void LoadFromObject() override;
    bool SaveToObject() override;
    void OnKillActive() override;

    int InsertRow(bool edit);
    void DeleteVariable();
    void MoveRow(bool up);
    void OnCopy();
    void OnCut();
    void OnPaste();
    // The message id that refuses `name` for `row`, 0 when it is valid.
    int ValidateName(int row, const QString& name, QString* message = nullptr);
    // Leaving the page with a name still open: a refused name removes its row (once told).
    void ValidateOnLeave(bool forced, bool withMessage);
    void WriteBack();

    bool CanEditColumn(int column) override { return !m_bNewRow || column == m_nEditColumn; }
    void ResetEditState() override;
    int GetHelperKind(KesListCtrl&, int, int, CPropInfo&) override { return KesListCtrl::NameEdit; }
    bool StoreValue(KesListCtrl& list, int& row, int& column, qintptr itemData, const QString& text) override;
    int ListCommitHelper(KesListCtrl& list, int row, int column) override;
    void ListDropHelper(KesListCtrl& list, int row, int column) override;
    bool ListIsNewRow(KesListCtrl&) override { return m_bNewRow; }
    bool ListSelectCell(KesListCtrl& list, int row, int column) override;
    bool ListWalksColumns(KesListCtrl&) override { return true; }

    CWndEditList* list() const { return m_list; }
    CWndDialogToolBar* toolBar() const { return m_toolBar; }

    bool m_bRowsChanged = false;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;

protected:
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fitColumns();
    void buildCommands();
    int insertRowAt(int position);
    bool pasteLine(const QString& line, int position);
    // Runs a rename over every page and says which pages it could not open.
    void renameOnPages(const QString& oldName, const QString& newName, int kind);
    bool helperOpen() const;
    int ruleFor(int row, const QString& name, const QSet<QString>* objectNames, const QSet<QString>* familyNames);

    QWidget* m_toolHost;
    CWndDialogToolBar* m_toolBar;
    CWndEditList* m_list;
    // The names the rows were loaded with: a write-back keeps variables added elsewhere meanwhile.
    QSet<QString> m_loaded;
    // The pages' object and family names (case folded), gathered once per paste.
    QSet<QString> m_pastedObjects;
    QSet<QString> m_pastedFamilies;
    static bool s_bValidating;
};
