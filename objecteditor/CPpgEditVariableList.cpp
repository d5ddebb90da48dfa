/*
 * Edits the project's variables as rows of name, initial value and comment, and writes the rows
 * back as a whole list. An existing row is written after each stored cell, while a new row stays a
 * draft, tracked by m_bNewRow, m_nEditRow and m_nEditColumn, until its Comment cell is stored or
 * the walk through the cells ends. m_loaded holds the names last known from the project, which
 * lets WriteBack tell a variable deleted here from one that arrived by another way. Renaming and
 * deleting also walk the pages, where the names may be in use. Steps that close the helper check
 * afterwards whether it is still open, because a refused name opens it again.
 */
#include "objecteditor/CPpgEditVariableList.h"

#include "editor/CEditorApp.h"
#include "editor/CWndDialogToolBar.h"
#include "editor/ObjectTypeImages.h"
#include "objecteditor/CPshEdit.h"
#include "objecteditor/ObjectEditorIds.h"
#include "objecteditor/ToDoModel.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CPageVisitor.h"
#include "project/CProjItem.h"
#include "project/CProjItemPage.h"
#include "project/CVariable.h"
#include "project/CToDoList.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

// Shared by all instances. It is set while a message box or the removal of a row may send further
// events, so that ValidateOnLeave, reached again from inside, returns at once.
bool CPpgEditVariableList::s_bValidating = false;

namespace {
CDocProject* project() { return CDocProject::GetCurrent(); }

// Names are compared without regard to case, so "Speed" and "SPEED" must give one key. Both the
// stored names and the name looked up have to pass through here.
QString folded(const QString& s) { return s.toCaseFolded(); }

// Every object name and family name of every page, gathered in one walk.
class CCollectNamesVisitor : public CPageVisitor
{
public:
    bool Visit(CDocPage* page) override
    {
        for (const CDrawObj* obj : page->objects())
            objects.insert(folded(obj->GetName()));
        for (const QString& family : page->GetFamilyNames())
            families.insert(folded(family));
        return true;
    }
    QSet<QString> objects;
    QSet<QString> families;
};

// A rename that also notes which pages it reached.
class CReachingRenameVisitor : public CRenameVisitor
{
public:
    bool Visit(CDocPage* page) override
    {
        // The page is noted before the rename runs, so it counts as reached whatever the base
        // class returns. A page without an item has no name to note.
        if (page->pageItem())
            reached.insert(page->pageItem()->GetName());
        return CRenameVisitor::Visit(page);
    }
    QSet<QString> reached;
};
}

CPpgEditVariableList::CPpgEditVariableList(CPshEdit* sheet)
    : CPpgEditListCtrl(sheet, QStringLiteral("Variables")), m_toolHost(new QWidget(this)),
      m_toolBar(new CWndDialogToolBar(m_toolHost, this)), m_list(new CWndEditList(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolHost);
    layout->addWidget(m_list, 1);
    // A zero in the list stands for a separator between groups of buttons.
    for (int id : std::initializer_list<int>{ID_VAR_NEW, 0, ID_VAR_CUT, ID_VAR_COPY, ID_VAR_PASTE, 0, ID_VAR_MOVE_UP, ID_VAR_MOVE_DOWN}) {
        if (id)
            m_toolBar->AddButton(id);
        else
            m_toolBar->addSeparator();
    }
    m_list->SetOwner(this);
    m_list->SetSpeedMenu(IDM_VARIABLES_MENU);
    m_list->InsertColumn(ColName, StringTable::text(IDS_COLUMN_VARIABLE), 100);
    m_list->InsertColumn(ColValue, StringTable::text(IDS_COLUMN_INITIAL_VALUE), 100);
    m_list->InsertColumn(ColComment, StringTable::text(IDS_COLUMN_COMMENT), 100);
    // The list's client area gets its size only once the list shows: the
    // Comment column follows it.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    buildCommands();
}

// The list is a child widget and is destroyed by the base class after this destructor has run;
// without the owner it cannot call back into a page that is half gone.
CPpgEditVariableList::~CPpgEditVariableList() { m_list->SetOwner(nullptr); }

bool CPpgEditVariableList::helperOpen() const { return m_list->helperShown(); }

void CPpgEditVariableList::buildCommands()
{
    // The buttons share this condition, worked out anew at each update: there must be a project,
    // and no cell may be open whose text is still undecided.
    const auto idle = [this] { return project() && !helperOpen(); };
    onCommand(ID_VAR_NEW, [this] { InsertRow(true); });
    onUpdate(ID_VAR_NEW, [this, idle](CmdUI& ui) { ui.Enable(!m_bNewRow && idle()); });
    onCommand(ID_VAR_CUT, [this] { OnCut(); });
    onUpdate(ID_VAR_CUT, [this, idle](CmdUI& ui) { ui.Enable(idle() && m_list->GetSelectedItem() >= 0); });
    onCommand(ID_VAR_COPY, [this] { OnCopy(); });
    onUpdate(ID_VAR_COPY, [this, idle](CmdUI& ui) { ui.Enable(idle() && m_list->GetSelectedItem() >= 0); });
    onCommand(ID_VAR_PASTE, [this] { OnPaste(); });
    onUpdate(ID_VAR_PASTE, [idle](CmdUI& ui) { ui.Enable(idle() && ToDoClipboard::clipboard().hasText()); });
    onCommand(ID_VAR_MOVE_UP, [this] { MoveRow(true); });
    onUpdate(ID_VAR_MOVE_UP, [this, idle](CmdUI& ui) { ui.Enable(!m_bNewRow && idle() && m_list->GetSelectedItem() > 0); });
    onCommand(ID_VAR_MOVE_DOWN, [this] { MoveRow(false); });
    onUpdate(ID_VAR_MOVE_DOWN, [this, idle](CmdUI& ui) {
        const int s = m_list->GetSelectedItem();
        // Moving down needs a row below: with three rows, row 1 may move since 2 < 3, row 2 may
        // not.
        ui.Enable(!m_bNewRow && idle() && s >= 0 && s + 1 < m_list->GetItemCount());
    });
}

void CPpgEditVariableList::ResetEditState()
{
    // This forgets which row is being entered but removes nothing; a caller that wants the draft
    // gone has to delete the row itself.
    m_bNewRow = false;
    m_nEditRow = -1;
    m_nEditColumn = -1;
}

// --- loading and writing back ---

void CPpgEditVariableList::LoadFromObject()
{
    setCurrent(sheet()->currentObject());
    // The draft state goes first, so that closing the helper is not taken for a step of the
    // new-row walk, which would open the next cell.
    ResetEditState();
    m_list->HideCurrentHelper(true);
    // The closing can be refused and the cell opened again; the rows then stay, as the open helper
    // belongs to one of them.
    if (helperOpen())
        return;
    m_list->DeleteAllRows();
    const bool enabled = sheet()->IsPageEnabled(this);
    m_toolHost->setVisible(enabled);
    m_list->setVisible(enabled);
    showNoSelection(!enabled);
    m_loaded.clear();
    m_bRowsChanged = false;
    CDocProject* p = project();
    if (!p)
        return;
    for (const CVariable* v : std::as_const(p->m_variables)) {
        const int row = InsertRow(false);
        m_list->SetItemText(row, ColName, v->m_strName);
        m_list->SetItemText(row, ColValue, v->m_strValue);
        m_list->SetItemText(row, ColComment, v->m_strComment);
        m_loaded.insert(v->m_strName);
        // InsertRow puts a row below the selected one and appends when nothing is selected.
        // Clearing the selection on each round therefore keeps the project's order.
        m_list->clearSelection();
    }
    if (m_list->verticalScrollBar()->isVisible()) {
        // Name and Value each take a third of the client width left beside the scroll bar: 290
        // gives 96 each.
        const int width = m_list->viewport()->width() / 3;
        m_list->SetColumnWidth(ColName, width);
        m_list->SetColumnWidth(ColValue, width);
    }
}

void CPpgEditVariableList::WriteBack()
{
    CDocProject* p = project();
    if (!p)
        return;
    // Variables that came into the project by another way since the rows were loaded stay.
    QList<CVariable> others;
    // A name missing from m_loaded was added elsewhere and is kept. A name that is in m_loaded but
    // has no row any more was removed here and must not come back. The values are copied, because
    // DeleteAll below empties the list the pointers come from.
    for (const CVariable* v : std::as_const(p->m_variables))
        if (!m_loaded.contains(v->m_strName))
            others << *v;
    p->m_variables.DeleteAll();
    QSet<QString> written;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const QString name = m_list->GetItemText(row, ColName);
        // A row without a name is not yet a variable and stays in the list alone.
        if (name.isEmpty())
            continue;
        p->m_variables.AddVariable(name, m_list->GetItemText(row, ColValue), m_list->GetItemText(row, ColComment));
        written.insert(folded(name));
    }
    for (const CVariable& v : std::as_const(others)) {
        // A row wins over a variable from elsewhere with the same name in any case. For example,
        // with A and B loaded, C added elsewhere and the rows now A and D, the project ends up
        // with A, D and C, and C gets a row at the end.
        if (written.contains(folded(v.m_strName)))
            continue;
        p->m_variables.AddVariable(v.m_strName, v.m_strValue, v.m_strComment);
        const int row = insertRowAt(m_list->GetItemCount());
        m_list->SetItemText(row, ColName, v.m_strName);
        m_list->SetItemText(row, ColValue, v.m_strValue);
        m_list->SetItemText(row, ColComment, v.m_strComment);
    }
    // The names are taken again from the project, so the next write compares against what is
    // really there now.
    m_loaded.clear();
    for (const CVariable* v : std::as_const(p->m_variables))
        m_loaded.insert(v->m_strName);
}

bool CPpgEditVariableList::SaveToObject()
{
    m_list->HideCurrentHelper(true);
    // A refused name leaves its cell open, and false tells the caller that the page could not be
    // saved.
    if (helperOpen())
        return false;
    // Moved rows, for example, are marked as changed but not written at once; this is where they
    // reach the project.
    if (m_bRowsChanged) {
        m_bRowsChanged = false;
        WriteBack();
    }
    ResetEditState();
    return true;
}

void CPpgEditVariableList::OnKillActive()
{
    ValidateOnLeave(false, true);
    CPpgEditListCtrl::OnKillActive();
}

// --- rows ---

int CPpgEditVariableList::InsertRow(bool edit)
{
    if (edit) {
        // There can be one draft at a time. A second request, or a helper that will not close,
        // gives -1 and inserts nothing.
        if (m_bNewRow)
            return -1;
        m_list->HideCurrentHelper(true);
        if (helperOpen())
            return -1;
        setFocus();
    }
    const int selected = m_list->GetSelectedItem();
    // With row 2 selected the new row becomes row 3; with no selection it goes to the end.
    const int position = selected >= 0 ? selected + 1 : m_list->GetItemCount();
    const int row = insertRowAt(position);
    if (edit) {
        m_list->clearSelection();
        m_list->SelectItem(row);
        // The draft state must stand before the helper opens, since the storing, committing and
        // dropping of its cell all depend on it.
        m_bNewRow = true;
        m_nEditRow = row;
        m_nEditColumn = ColName;
        m_bRowsChanged = true;
        if (CDocProject* p = project())
            p->SetModifiedFlag(true);
        m_list->ShowHelperForItem(row, ColName);
    }
    return row;
}

bool CPpgEditVariableList::ListSelectCell(KesListCtrl&, int, int column) { return CanEditColumn(column); }

void CPpgEditVariableList::renameOnPages(const QString& oldName, const QString& newName, int kind)
{
    CDocProject* p = project();
    if (!p)
        return;
    CReachingRenameVisitor visitor;
    visitor.m_strOldName = oldName;
    visitor.m_strNewName = newName;
    visitor.m_nKind = kind;
    // The visitor notes the pages it gets to, and the difference from the project's own page names
    // is reported in one message. References on those pages still use the old name.
    p->VisitPages(visitor);
    QStringList pages;
    CProjItem::GetPageNames(pages, true, true);
    QStringList missed;
    for (const QString& page : std::as_const(pages))
        if (!visitor.reached.contains(page))
            missed << page;
    if (!missed.isEmpty())
        Messages::box(IDS_RENAME_NOT_REACHED, MB_OK | MB_ICONEXCLAMATION, missed.join(QStringLiteral(", ")));
}

int CPpgEditVariableList::ruleFor(int row, const QString& name, const QSet<QString>* objectNames, const QSet<QString>* familyNames)
{
    // The result is 0 for an allowed name, otherwise the id of the message to show. A name left as
    // it is passes before any other rule, so an existing row can be closed unchanged. The
    // comparison is exact: "Speed" to "speed" goes on to the rules below, where the row itself is
    // skipped.
    if (!name.isEmpty() && row >= 0 && row < m_list->GetItemCount() && m_list->GetItemText(row, ColName) == name)
        return 0;
    if (name.isEmpty())
        return IDS_NAME_EMPTY;
    QString ignored;
    // The length picks the message: a refused name of 129 characters gives 602, a refused shorter
    // one the general text.
    if (!CheckVariableName(name, &ignored))
        return name.size() > 128 ? 602 : IDS_BAD_VARIABLE_NAME;
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (i != row && m_list->GetItemText(i, ColName).compare(name, Qt::CaseInsensitive) == 0)
            return IDS_NAME_USED_BY_VARIABLE;
    CDocProject* p = project();
    if (!p)
        return 0;
    if (p->IsPageName(name))
        return IDS_NAME_USED_BY_PAGE;
    // A paste brings sets gathered beforehand, which replace a walk over the pages for each name
    // tried. Both sets must be given, otherwise the pages are searched below.
    if (objectNames && familyNames) {
        if (objectNames->contains(folded(name)))
            return IDS_NAME_USED_BY_OBJECT;
        if (familyNames->contains(folded(name)))
            return IDS_NAME_USED_BY_FAMILY;
        return 0;
    }
    bool asFamily = false;
    bool asObject = false;
    // If the name is used both by an object and by a family, the object is the one reported.
    if (p->FindNameOnPages(name, &asFamily, &asObject))
        return asObject ? IDS_NAME_USED_BY_OBJECT : IDS_NAME_USED_BY_FAMILY;
    return 0;
}

int CPpgEditVariableList::ValidateName(int row, const QString& name, QString* message)
{
    const int id = ruleFor(row, name, nullptr, nullptr);
    // The text is filled in just for a refused name, so callers go by the returned id and not by
    // the message.
    if (id && message)
        *message = StringTable::text(id);
    return id;
}

bool CPpgEditVariableList::StoreValue(KesListCtrl&, int& row, int& column, qintptr, const QString& text)
{
    if (column == ColName) {
        QString message;
        if (ValidateName(row, text, &message)) {
            Messages::boxText(message);
            // The name opens again for the correction (the box has given the
            // keyboard back to this window). Escape, or leaving the page,
            // still drops a new row.
            if (isVisible() && row >= 0 && row < m_list->GetItemCount()) {
                if (m_bNewRow) {
                    m_nEditRow = row;
                    m_nEditColumn = ColName;
                }
                m_list->ShowHelperForItem(row, ColName);
                return false;
            }
            if (m_bNewRow) {
                // The page is no longer visible, so there is no cell to correct: the draft goes.
                // An existing row keeps its old name, because the cell's text has not been touched
                // yet.
                s_bValidating = true;
                m_list->DeleteItem(row);
                s_bValidating = false;
            }
            ResetEditState();
            return false;
        }
        const QString old = m_list->GetItemText(row, ColName);
        CDocProject* p = project();
        // A draft has no variable to rename yet. For an existing row the pages follow only when
        // the project accepted the new name, so references do not move to a variable that is not
        // there.
        if (!m_bNewRow && p && old != text && p->m_variables.RenameVariable(old, text)) {
            m_loaded.remove(old);
            m_loaded.insert(text);
            renameOnPages(old, text, 1);
        }
    }
    // The cell changes last, since both the check and the rename above read the old name from it.
    m_list->SetItemText(row, column, text);
    m_bRowsChanged = true;
    if (CDocProject* p = project())
        p->SetModifiedFlag(true);
    // An existing row is written after each cell, a draft only once its Comment is stored. Until
    // then its name and value live in the rows alone, with m_bRowsChanged set.
    if (!m_bNewRow || column == ColComment) {
        m_bRowsChanged = false;
        WriteBack();
    }
    return true;
}

int CPpgEditVariableList::ListCommitHelper(KesListCtrl& list, int row, int column)
{
    // The key and the draft state are read before the base class commits the cell, because that
    // leads to StoreValue, which can reset the state.
    const int key = list.closeKey();
    const bool walking = m_bNewRow || key != 0;
    if (!CPpgEditListCtrl::ListCommitHelper(list, row, column))
        return 0;
    if (!walking)
        return 1;
    // A negative key walks back, anything else forward: from Value to Name, or from Value to
    // Comment. An existing row walks only if a key closed the cell; a draft walks however it was
    // closed.
    const int next = column + (key < 0 ? -1 : 1);
    if (row < 0 || next < ColName || next > ColComment || row >= m_list->GetItemCount()) {
        // Walking past Comment completes the draft, so the rows are written here even if that last
        // cell had no new text to store.
        if (m_bNewRow && next > ColComment) {
            m_bRowsChanged = false;
            WriteBack();
        }
        ResetEditState();
        return 1;
    }
    m_nEditRow = row;
    m_nEditColumn = next;
    m_list->ShowHelperForItem(row, next);
    return 1;
}

void CPpgEditVariableList::ListDropHelper(KesListCtrl& list, int row, int column)
{
    CPpgEditListCtrl::ListDropHelper(list, row, column);
    if (m_bNewRow && m_nEditRow >= 0 && m_nEditRow < m_list->GetItemCount()) {
        // ResetEditState sets the row to -1, so the number is kept first. Clearing the state
        // before the deletion also ends the draft for whatever the deletion sets off.
        const int r = m_nEditRow;
        ResetEditState();
        // A new row was never a variable of the project: it only goes away.
        if (m_list->GetItemText(r, ColName).isEmpty())
            m_list->DeleteItem(r);
        else {
            // DeleteVariable works on the selected row, which need not be the draft, so the draft
            // is selected first. This case is a draft dropped after its name was already stored.
            m_list->SelectItem(r);
            DeleteVariable();
        }
    }
    ResetEditState();
}

void CPpgEditVariableList::DeleteVariable()
{
    const int row = m_list->GetSelectedItem();
    CDocProject* p = project();
    if (row < 0 || !p)
        return;
    const QString name = m_list->GetItemText(row, ColName);
    if (!name.isEmpty()) {
        // The pages are searched before anything changes, so Cancel leaves everything as it was.
        // Yes puts the delete marker in place of the references; No deletes the variable and
        // leaves them standing.
        CFindReferenceVisitor find;
        find.m_strName = name;
        p->VisitPages(find);
        if (find.m_bFound) {
            const int answer = Messages::box(IDS_CONFIRM_DELETE_REFERENCES, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL)
                return;
            if (answer == IDYES)
                renameOnPages(name, DeleteMarker(), 0);
        }
    }
    m_list->DeleteItem(row);
    // The row above is selected next: after row 3 it is row 2, and after row 0 the row that moved
    // up into its place.
    if (m_list->GetItemCount() > 0)
        m_list->SelectItem(row > 0 ? row - 1 : 0);
    m_bRowsChanged = true;
    // The variable leaves the project and m_loaded together. If the name stayed in m_loaded, a
    // variable of that name added later by another way would look deleted and be lost at the next
    // write.
    p->m_variables.RemoveVariable(name);
    m_loaded.remove(name);
    p->SetModifiedFlag(true);
}

void CPpgEditVariableList::MoveRow(bool up)
{
    if (m_bNewRow)
        return;
    m_list->HideCurrentHelper(true);
    if (helperOpen())
        return;
    setFocus();
    const int row = m_list->GetSelectedItem();
    if (row < 0)
        return;
    const int to = up ? row - 1 : row + 1;
    // MoveItem decides whether the target exists, so a request past either end returns before
    // anything is marked as changed.
    if (!m_list->MoveItem(row, to))
        return;
    m_list->clearSelection();
    m_list->SelectItem(to);
    // The new order is only marked here; the project's list takes it over at the next write of the
    // rows.
    m_bRowsChanged = true;
    if (CDocProject* p = project())
        p->SetModifiedFlag(true);
}

// --- clipboard ---

void CPpgEditVariableList::OnCopy()
{
    ResetEditState();
    m_list->HideCurrentHelper(true);
    if (helperOpen())
        return;
    setFocus();
    const int selected = m_list->GetSelectedItem();
    QStringList lines;
    // Without a selection all rows are copied. A row with the name Speed, the value 5 and the
    // comment start becomes "Speed=5//start", the form pasteLine takes apart again.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (selected < 0 || row == selected)
            lines << m_list->GetItemText(row, ColName) + QLatin1Char('=') + m_list->GetItemText(row, ColValue) + QStringLiteral("//")
                         + m_list->GetItemText(row, ColComment);
    ToDoClipboard::PutLinesOnClipboard(lines);
}

void CPpgEditVariableList::OnCut()
{
    // The copy needs the row, so it comes first. If the question about references is cancelled,
    // the text stays on the clipboard and the row in the list.
    OnCopy();
    DeleteVariable();
}

void CPpgEditVariableList::OnPaste()
{
    CDocProject* p = project();
    if (!p)
        return;
    // The selection is noted before the helper closes, so the lines go below the row that was
    // selected when the paste began.
    const int remembered = m_list->GetSelectedItem();
    ResetEditState();
    m_list->HideCurrentHelper(true);
    if (helperOpen())
        return;
    setFocus();
    int dropped = 0;
    const QStringList lines = ToDoClipboard::ReadClipboardLines(&dropped);
    if (lines.isEmpty()) {
        ToDoClipboard::ReportSkippedLines(dropped);
        return;
    }
    // One walk over the pages for all the names tried, not one per try.
    CCollectNamesVisitor names;
    p->VisitPages(names);
    // The sets cover objects and families. Names given out during this paste are not in them but
    // are still noticed, because ruleFor compares with the rows, where each new name is entered at
    // once.
    m_pastedObjects = names.objects;
    m_pastedFamilies = names.families;
    int position = remembered >= 0 ? remembered + 1 : m_list->GetItemCount();
    int skipped = dropped;
    for (const QString& line : lines) {
        // The position moves on only after a success, so the pasted rows stay together in the
        // order of their lines. Refused lines add to those already dropped while reading: 2
        // dropped and 1 refused are reported as 3.
        if (pasteLine(line, position))
            ++position;
        else
            ++skipped;
    }
    ToDoClipboard::ReportSkippedLines(skipped);
    m_bRowsChanged = false;
    // One write covers the whole paste instead of one for each row.
    WriteBack();
    p->SetModifiedFlag(true);
    m_list->clearSelection();
    // With a selection, the row below it is chosen, held within the list; without one, the last
    // row.
    m_list->SelectItem(remembered >= 0 ? qMin(remembered + 1, m_list->GetItemCount() - 1) : m_list->GetItemCount() - 1);
}

int CPpgEditVariableList::insertRowAt(int position)
{
    // Every row shows the variable's picture, however it came in.
    const int row = m_list->InsertItemAt(position, QString());
    m_list->topLevelItem(row)->setIcon(0, ObjectTypeImages::icon(3));
    return row;
}

bool CPpgEditVariableList::pasteLine(const QString& line, int position)
{
    const int eq = int(line.indexOf(QLatin1Char('=')));
    // A line without "=" is no variable; nothing has been inserted yet, so there is nothing to
    // undo.
    if (eq < 0)
        return false;
    const QString name = line.left(eq);
    if (!CheckVariableName(name, nullptr))
        return false;
    int digit = 0;
    // The name is cut at its first digit and numbered anew: "Speed7" gives the base "Speed",
    // "A1B2" gives "A". If Speed1 and Speed2 are taken, the row becomes Speed3, even when Speed7
    // itself would have been free.
    while (digit < name.size() && !name[digit].isDigit())
        ++digit;
    const QString base = name.left(digit);
    // The row exists before its name is chosen so that ruleFor can be told which row to skip; if
    // all 999 numbers are refused, it is removed again.
    const int row = insertRowAt(position);
    QString chosen;
    for (int n = 1; n <= 999 && chosen.isEmpty(); ++n) {
        const QString candidate = base + QString::number(n);
        if (ruleFor(row, candidate, &m_pastedObjects, &m_pastedFamilies) == 0)
            chosen = candidate;
    }
    if (chosen.isEmpty()) {
        m_list->DeleteItem(row);
        return false;
    }
    m_list->SetItemText(row, ColName, chosen);
    const QString rest = line.mid(eq + 1);
    // The first "//" ends the value: "5//start" splits at position 1 into the value "5" and the
    // comment "start". Any further "//" stays in the comment.
    const int comment = int(rest.indexOf(QStringLiteral("//")));
    m_list->SetItemText(row, ColValue, comment < 0 ? rest : rest.left(comment));
    if (comment >= 0)
        m_list->SetItemText(row, ColComment, rest.mid(comment + 2));
    return true;
}

// --- leaving, keys, layout ---

void CPpgEditVariableList::ValidateOnLeave(bool forced, bool withMessage)
{
    // Normally an open helper is the reason to check; forced checks the selected row without one.
    if (s_bValidating || (!forced && !helperOpen()))
        return;
    const int row = m_list->GetSelectedItem();
    if (row < 0)
        return;
    QString name = m_list->GetItemText(row, ColName);
    // A name still being typed is not in the cell yet, so it is taken from the open editor.
    if (name.isEmpty() && m_list->helperShown() && m_list->helperColumn() == ColName)
        name = m_list->editHelper()->text();
    QString message;
    // A name already in the cell passes ruleFor as unchanged, so a refusal, and the deletion
    // below, can only meet a row whose Name cell is empty. For a good name the draft state is
    // cleared before the save, so that closing the helper does not open the next cell.
    if (!ValidateName(row, name, &message)) {
        ResetEditState();
        SaveToObject();
        return;
    }
    if (withMessage) {
        s_bValidating = true;
        Messages::boxText(message);
        s_bValidating = false;
    }
    // The row goes here, once: the helper's own cancel must not take another one with it.
    ResetEditState();
    s_bValidating = true;
    m_list->HideCurrentHelper(false);
    s_bValidating = false;
    // The row count is tested again, as the message and the closing helper may have changed the
    // list in the meantime.
    if (row < m_list->GetItemCount())
        m_list->DeleteItem(row);
    ResetEditState();
}

void CPpgEditVariableList::hideEvent(QHideEvent* e)
{
    // The check needs the helper still open, so it runs before the base class handles the hiding.
    ValidateOnLeave(false, true);
    CPpgEditListCtrl::hideEvent(e);
}

bool CPpgEditVariableList::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_list->viewport() && e->type() == QEvent::Resize) {
        fitColumns();
        return false;
    }
    if (watched == m_list && IsListEditKey(e)) {
        // The list's own keys, before the main frame's shortcuts of the same keys.
        e->accept();
        return true;
    }
    // While a cell is open these keys belong to its editor: Delete there removes a character, not
    // the variable.
    if (watched == m_list && e->type() == QEvent::KeyPress && !m_list->helperShown()) {
        switch (ListKeyOf(e)) {
        case ListKey::Insert: InsertRow(true); return true;
        case ListKey::Delete: DeleteVariable(); return true;
        case ListKey::Copy: OnCopy(); return true;
        case ListKey::Paste: OnPaste(); return true;
        case ListKey::Cut: OnCut(); return true;
        // A key marked as taken has no action here but must not travel further; None goes on to
        // the base class.
        case ListKey::Taken: return true;
        case ListKey::None: break;
        }
    }
    return CPpgEditListCtrl::eventFilter(watched, e);
}

void CPpgEditVariableList::resizeEvent(QResizeEvent* e)
{
    // The open helper would be left lying over the wrong place once the columns move, so it is
    // closed first, keeping its text.
    m_list->HideCurrentHelper(true);
    CPpgEditListCtrl::resizeEvent(e);
    fitColumns();
}

void CPpgEditVariableList::fitColumns()
{
    // The three keys stand in the order of the columns, so each width is stored under its own
    // column's key.
    FitListColumns(*m_list, m_bColumnWidthsLoaded,
                   {QStringLiteral("VarLst Variable Width"), QStringLiteral("VarLst Value Width"), QStringLiteral("VarLst Comment Width")});
}
