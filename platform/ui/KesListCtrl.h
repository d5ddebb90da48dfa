#pragma once

#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class KesListCtrl;

// What a row carries besides its texts; the list owns it and deletes it with the row.
class KesListItemData
{
public:
    virtual ~KesListItemData() = default;
};

// The list's notifications to its owner. The codes name the messages as the
// owner pages know them; each has a typed call below.
namespace KesListNotify {
enum : int {
    PrepareHelper = 0x1000, // a cell is about to be edited: which helper kind (-1 none)
    CommitHelper = 0x1001,  // the open helper closes and its value is kept
    DropHelper = 0x1002,    // the open helper closes and its value is dropped
    IsRowDisabled = 0x1003,
    HelperButton = 0x1004,  // the button of the open helper was pressed
    IsNewRow = 0x1005,
    CanOpenHelper = 0x1006,
    SelectCell = 0x1007,    // a click on a cell: may it be edited (the owner selects the row)
};
}

class KesListCtrlOwner
{
public:
    virtual ~KesListCtrlOwner() = default;
    virtual int ListPrepareHelper(KesListCtrl& list, int row, int column, const QString& text) = 0;
    virtual int ListCommitHelper(KesListCtrl& list, int row, int column) = 0;
    virtual void ListDropHelper(KesListCtrl&, int, int) {}
    virtual bool ListIsRowDisabled(KesListCtrl&, int) { return false; }
    virtual void ListHelperButton(KesListCtrl& list, int row, int column) = 0;
    virtual bool ListIsNewRow(KesListCtrl&) { return false; }
    virtual bool ListCanOpenHelper(KesListCtrl&) { return true; }
    virtual bool ListSelectCell(KesListCtrl&, int, int column) { return column > 0; }
    // Tab and Shift+Tab close the helper (keeping its value) and leave the next cell to the owner.
    virtual bool ListWalksColumns(KesListCtrl&) { return false; }
};

// A report list whose cells are edited in place by small helper windows laid
// over the cell: an edit (with or without a button), drop-down lists, two
// radio buttons, check boxes and a password edit. Which helper a cell gets
// and what becomes of its value is the owner's business; the list opens,
// places and closes the helpers and tells the owner. Enter and a click
// elsewhere keep a helper's value, Escape drops it, Tab keeps it and moves on
// to the next row's cell.
class KesListCtrl : public QTreeWidget
{
public:
    // Helper kinds: which window edits a cell.
    enum HelperKind {
        NoHelper = -1, Edit = 0, FileEdit = 1, ColorEdit = 2, FontEdit = 3, TwoChoice = 4, DropList = 5,
        DropCombo = 6, NumberEdit = 7, NameEdit = 8, Check = 9, TriCheck = 10, DialogEdit = 11, ObjectsEdit = 12,
        TextEdit = 13, Password = 14
    };

    explicit KesListCtrl(QWidget* parent = nullptr);
    ~KesListCtrl() override;

    void SetOwner(KesListCtrlOwner* owner) { m_pOwner = owner; }
    KesListCtrlOwner* owner() const { return m_pOwner; }
    // Rows inserted with InsertItem keep ascending order of their first column (ignoring case).
    void SetSortedRows(bool on) { m_bSorted = on; }

    int InsertColumn(int column, const QString& title, int width);
    int GetColumnWidth(int column) const { return columnWidth(column); }
    void SetColumnWidth(int column, int width) { setColumnWidth(column, width); }
    // The row index of the new row (at its sorted place when rows are sorted).
    int InsertItem(const QString& text);
    // A row at a place of the caller's choosing (sorting aside).
    int InsertItemAt(int row, const QString& text);
    // Moves a row with its texts and record.
    bool MoveItem(int from, int to);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }
    QString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);
    void SetItemData(int row, std::unique_ptr<KesListItemData> data);
    KesListItemData* GetItemData(int row) const;
    // The first row whose first column equals the text ignoring case; -1 when none.
    int FindItem(const QString& text) const;
    int GetSelectedItem() const;
    // Selects and focuses the row and scrolls it into view.
    void SelectItem(int row);
    QRect cellRect(int row, int column) const;

    // Opens the helper of a cell as if the user had started editing it.
    void ShowHelperForItem(int row, int column);
    // Closes the open helper; with `commit` its value goes to the owner. False when none was open.
    bool HideCurrentHelper(bool commit);
    // Lays the plain edit, emptied, over a cell without asking the owner (an
    // edit the owner fills itself, such as a selector's); it closes as any
    // helper does.
    void ShowEditOver(int row, int column);
    // Closes the open helper without telling the owner, which has read it.
    void DismissHelper();
    bool helperShown() const { return m_nShownKind != NoHelper; }
    // The kind of the helper shown, or of the one that is closing while the owner reads it.
    int currentHelperKind() const { return m_nLastKind; }
    int helperRow() const { return m_nRow; }
    int helperColumn() const { return m_nColumn; }
    // While the owner takes a value closed by Tab: 9, by Shift+Tab: -9, else 0.
    int closeKey() const { return m_nCloseKey; }

    // The helper windows, for the owner to fill before and read after.
    QLineEdit* editHelper();
    QLineEdit* passwordHelper();
    QComboBox* dropListHelper();
    QComboBox* dropComboHelper();
    QRadioButton* firstRadio();
    QRadioButton* secondRadio();
    QCheckBox* checkHelper();
    QCheckBox* triCheckHelper();
    QToolButton* helperButton();
    // Hides the helper on show, its kind remembered as the last one.
    void putHelperAway();
    // The widget now laid over the cell (null when none).
    QWidget* shownHelperWindow() const;

    // Colour texts "r, g, b"; empty text is black.
    static quint32 StringToColor(const QString& text);
    static QString ColorToString(quint32 colour);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;
    // A press of the right button; by default the row under the mouse is selected.
    virtual void OnRightButton(QMouseEvent* e);

private:
    void ensureHelpers();
    void placeHelper();
    bool helperHasButton(int kind) const;
    bool isHelperWidget(QObject* o) const;
    void moveToNextCell(int step);

    KesListCtrlOwner* m_pOwner = nullptr;
    bool m_bSorted = false;
    int m_nShownKind = NoHelper;
    int m_nLastKind = NoHelper;
    int m_nRow = -1;
    int m_nColumn = -1;
    bool m_bInButton = false;
    bool m_bClosing = false;
    int m_nCloseKey = 0;

    QWidget* m_editBox = nullptr;  // edit (or password edit) with the optional button
    QLineEdit* m_edit = nullptr;
    QLineEdit* m_password = nullptr;
    QToolButton* m_button = nullptr;
    QComboBox* m_dropList = nullptr;
    QComboBox* m_dropCombo = nullptr;
    QWidget* m_radioBox = nullptr;
    QRadioButton* m_radio1 = nullptr;
    QRadioButton* m_radio2 = nullptr;
    QCheckBox* m_check = nullptr;
    QCheckBox* m_triCheck = nullptr;
};
