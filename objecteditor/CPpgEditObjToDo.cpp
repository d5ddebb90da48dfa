/*
 * Edits the action lists of the current object; a list belongs to an event, a condition and its
 * THEN or ELSE branch. LoadFromObject and ReloadRows fill the rows from the object. A cell edit
 * runs through GetHelperKind and FillListHelper, then through ListCommitHelper and StoreValue.
 * CommitRows turns changed rows into a task on the page's task list, and applyToDoList shows the
 * result of an undo or redo. The edit flags are shared by these steps, so ResetEditState often
 * comes before closeHelper to keep a closing cell from opening the next one.
 */
#include "objecteditor/CPpgEditObjToDo.h"

#include "editor/CEditorApp.h"
#include "editor/CWndDialogToolBar.h"
#include "editor/EditorModal.h"
#include "editor/ObjectTypeImages.h"
#include "objecteditor/CDlgConditionBuilder.h"
#include "objecteditor/CDrawPseudo.h"
#include "objecteditor/CPshEdit.h"
#include "objecteditor/ObjectEditorIds.h"
#include "objecteditor/ToDoModel.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CExprValidator.h"
#include "project/CPageTask.h"
#include "project/CToDoList.h"
#include "project/EventStrings.h"
#include "project/UpdateHints.h"
#include "platform/storage/Storage.h"

#include <QFile>

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
QString doAlways() { return EventStrings::DoAlways(); }

bool isDoAlways(const QString& text) { return text.compare(doAlways(), Qt::CaseInsensitive) == 0; }

// Replaces `from` by `to` wherever it stands outside double quotes.
QString replaceUnquoted(const QString& text, const QString& from, const QString& to)
{
    QString out;
    // Each double quote flips the state, so after an unpaired quote the rest of the text is copied
    // unchanged. `from` must not be empty: a match of length zero would not move i forward and the
    // loop would not end.
    bool quoted = false;
    for (int i = 0; i < text.size();) {
        if (text[i] == QLatin1Char('"')) {
            quoted = !quoted;
            out += text[i++];
            continue;
        }
        if (!quoted && QStringView(text).mid(i).startsWith(from)) {
            out += to;
            i += int(from.size());
            continue;
        }
        out += text[i++];
    }
    return out;
}

CDocProject* project() { return CDocProject::GetCurrent(); }

bool quickSelectorsOn()
{
    CEditorApp* app = CEditorApp::instance();
    return app && app->options().m_bQuickSelectors != 0;
}
}

// --- the action toolbar ---

CWndToDoToolBar::CWndToDoToolBar(CPpgEditObjToDo* page) : CWndFindToolBar(page), m_pPage(page) {}

// The toolbar base runs the pointing; these overrides pass its start, hover and drop on to the
// page, which knows the row being edited.
bool CWndToDoToolBar::IsFindTool(int commandId) { return commandId == ID_TODO_FIND_OBJECT; }
void CWndToDoToolBar::OnFindStart() { m_pPage->OnFindObjectStart(); }
void CWndToDoToolBar::OnFindHover(const QString& objectName) { m_pPage->OnFindObjectHover(objectName); }
void CWndToDoToolBar::OnFindDrop(bool leftButton, const QPoint& globalPoint) { m_pPage->OnFindObjectDrop(leftButton, globalPoint); }
bool CWndToDoToolBar::AcceptObject(CDrawObj* obj) { return m_pPage->CanFindObject(obj); }

// --- construction ---

CPpgEditObjToDo::CPpgEditObjToDo(CPshEdit* sheet)
    : CPpgEditListCtrl(sheet, QStringLiteral("To Do List")), m_events(new QComboBox(this)), m_actionBar(new CWndToDoToolBar(this)),
      m_actionRouter(new CommandRouter(this)), m_conditionLine(new QWidget(this)), m_ifLabel(new QLabel(m_conditionLine)),
      m_conditions(new QComboBox(m_conditionLine)), m_branchLabel(new QLabel(m_conditionLine)),
      m_branches(new QComboBox(m_conditionLine)), m_conditionBarHost(new QWidget(m_conditionLine)),
      m_conditionBar(new CWndDialogToolBar(m_conditionBarHost, this)), m_list(new CWndEditList(this)),
      m_pApplication(std::make_unique<CDrawApplication>()), m_pPageFamily(std::make_unique<CDrawPageRef>()),
      m_pBackgroundFamily(std::make_unique<CDrawPageRef>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto* eventLine = new QHBoxLayout;
    eventLine->addWidget(m_events, 1);
    eventLine->addSpacing(8);
    eventLine->addWidget(m_actionBar);
    layout->addLayout(eventLine);
    auto* conditionLayout = new QHBoxLayout(m_conditionLine);
    conditionLayout->setContentsMargins(0, 0, 0, 0);
    conditionLayout->setSpacing(4);
    m_ifLabel->setText(QStringLiteral("IF"));
    conditionLayout->addWidget(m_ifLabel);
    conditionLayout->addWidget(m_conditions, 1);
    conditionLayout->addWidget(m_branchLabel);
    conditionLayout->addWidget(m_branches);
    conditionLayout->addSpacing(4);
    conditionLayout->addWidget(m_conditionBarHost);
    layout->addWidget(m_conditionLine);
    layout->addWidget(m_list, 1);
    // A long condition must not push the condition buttons off the line:
    // the list takes what the line leaves, the buttons keep their size.
    m_conditions->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_conditions->setMinimumContentsLength(8);
    m_conditionBarHost->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // THEN has to stay item 0 and ELSE item 1, because thenSelected, SelectFoundCondition and
    // SelectBranch work with the index and not with the text.
    m_branches->addItem(StringTable::text(IDS_THEN));
    m_branches->addItem(StringTable::text(IDS_ELSE));
    m_conditionLine->hide();

    m_list->SetOwner(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->SetSpeedMenu(IDM_TODO_MENU);
    m_list->InsertColumn(ColObject, StringTable::text(IDS_COLUMN_OBJECT), 100);
    m_list->InsertColumn(ColMember, StringTable::text(IDS_COLUMN_WHAT_TO_DO), 100);
    m_list->InsertColumn(ColValue, StringTable::text(IDS_COLUMN_TODO_VALUE), 100);
    m_list->installEventFilter(this);
    // The list's client area gets its size only once the page is shown (a
    // hidden page's list keeps its first size): the Value column follows it.
    m_list->viewport()->installEventFilter(this);

    m_actionBar->setIconSize(QSize(16, 15));
    m_actionRouter->setChain([this] { return QList<CommandTarget*>{this}; });
    // A 0 in the list stands for a separator.
    for (int id : std::initializer_list<int>{ID_TODO_NEW_ITEM, ID_TODO_FIND_OBJECT, ID_TODO_NEW_VARIABLE_ITEM, 0, ID_TODO_NEW_CONDITION, 0, ID_TODO_CUT,
                   ID_TODO_COPY, ID_TODO_PASTE, 0, ID_TODO_MOVE_UP, ID_TODO_MOVE_DOWN}) {
        if (!id) {
            m_actionBar->addSeparator();
            continue;
        }
        QAction* a = m_actionBar->AddButton(id);
        // The find button is left unbound, as it works through OnFindStart, OnFindHover and
        // OnFindDrop and not as a plain command.
        if (id != ID_TODO_FIND_OBJECT)
            m_actionRouter->bind(a, id);
    }
    m_conditionBar->AddButton(ID_CONDITION_BUILDER);
    m_conditionBar->AddButton(ID_CONDITION_MANAGER);
    // The condition buttons have no router of their own, so they refresh whenever the action
    // router has updated.
    connect(m_actionRouter, &CommandRouter::updated, this, [this] { m_conditionBar->OnIdleUpdateCmdUI(); });
    m_actionRouter->updateAfterUserInput();

    // activated reports only choices made by the user. Code that calls setCurrentIndex on these
    // boxes has to reload the rows itself, as SelectEvent, SelectCondition and SelectBranch do.
    connect(m_events, qOverload<int>(&QComboBox::activated), this, [this](int) { OnSelChangeEvent(); });
    connect(m_conditions, qOverload<int>(&QComboBox::activated), this, [this](int) { OnSelChangeCondition(); });
    connect(m_branches, qOverload<int>(&QComboBox::activated), this, [this](int) { ReloadRows(false); });
    buildCommands();

    // The model calls back after a list or the conditions of an event have changed, for example by
    // an undo. The callback holds `this`, so the destructor has to remove it.
    ToDoListModel::instance().SetListener(this, [this](CDocPage* page, CDrawObj* obj, const QString& event, const QString& condition,
                                                       bool thenList, int row) {
        applyToDoList(page, obj, event, condition, thenList, row);
    });
}

CPpgEditObjToDo::~CPpgEditObjToDo()
{
    ToDoListModel::instance().RemoveListener(this);
    // The list is a child widget and is destroyed by the QWidget base, after this class's own
    // members are gone. Without an owner it can't call back into the page by then.
    m_list->SetOwner(nullptr);
}

void CPpgEditObjToDo::buildCommands()
{
    const auto oneRow = [this] { return valueCommandEnabled(); };
    onCommand(ID_TODO_NEW_ITEM, [this] { InsertRow(false, true); });
    onUpdate(ID_TODO_NEW_ITEM, [this](CmdUI& ui) { ui.Enable(!m_bNewRow && currentDrawObject()); });
    // Only one row at a time can be under construction; m_bNewRow stays set until its last cell is
    // stored or the row is dropped.
    onCommand(ID_TODO_FIND_OBJECT, [] {});
    // The tool stays enabled during its own drag, although OnFindObjectStart has put a new row in
    // the list by then.
    onUpdate(ID_TODO_FIND_OBJECT, [this](CmdUI& ui) { ui.Enable(!m_bNewRow || m_bFindDrag); });
    onCommand(ID_TODO_NEW_VARIABLE_ITEM, [this] { InsertRow(true, true); });
    onUpdate(ID_TODO_NEW_VARIABLE_ITEM, [this](CmdUI& ui) {
        ui.Enable(!m_bNewRow && currentDrawObject() && project() && !project()->m_variables.isEmpty());
    });
    onCommand(ID_TODO_NEW_CONDITION, [this] { OnNewCondition(); });
    onUpdate(ID_TODO_NEW_CONDITION, [this](CmdUI& ui) { ui.Enable(currentDrawObject() && m_events->count() > 0); });
    onCommand(ID_TODO_ENABLE_ITEM, [this] { OnEnableDisableItem(); });
    onUpdate(ID_TODO_ENABLE_ITEM, [this](CmdUI& ui) {
        const QList<int> rows = selectedRows();
        ui.Enable(!rows.isEmpty());
        if (rows.isEmpty())
            return;
        // The first selected row decides the wording, just as it decides the new state in
        // OnEnableDisableItem. With several rows selected the text gets a plural "s".
        auto* data = m_list->rowData(rows.first());
        QString text = StringTable::text(data && data->m_bEnabled ? IDS_UNDO_DISABLE_ITEM : IDS_UNDO_ENABLE_ITEM);
        if (rows.size() > 1)
            text += QLatin1Char('s');
        ui.SetText(text);
    });
    onCommand(ID_TODO_CUT, [this] { OnCut(); });
    onUpdate(ID_TODO_CUT, [this](CmdUI& ui) { ui.Enable(!selectedRows().isEmpty()); });
    onCommand(ID_TODO_COPY, [this] { OnCopy(); });
    onUpdate(ID_TODO_COPY, [this](CmdUI& ui) { ui.Enable(m_list->GetItemCount() > 0); });
    onCommand(ID_TODO_PASTE, [this] { OnPaste(); });
    onUpdate(ID_TODO_PASTE, [this](CmdUI& ui) { ui.Enable(currentDrawObject() && ToDoClipboard::clipboard().hasText()); });
    onCommand(ID_TODO_MOVE_UP, [this] { MoveRow(true); });
    onUpdate(ID_TODO_MOVE_UP, [this](CmdUI& ui) {
        const QList<int> rows = selectedRows();
        ui.Enable(!m_bNewRow && rows.size() == 1 && rows.first() > 0);
    });
    onCommand(ID_TODO_MOVE_DOWN, [this] { MoveRow(false); });
    onUpdate(ID_TODO_MOVE_DOWN, [this](CmdUI& ui) {
        const QList<int> rows = selectedRows();
        // With 3 rows the last index is 2, and 2 + 1 < 3 fails, so the last row can't move down.
        ui.Enable(!m_bNewRow && rows.size() == 1 && rows.first() + 1 < m_list->GetItemCount());
    });
    onCommand(ID_TODO_EDIT_VALUE, [this] { EditValue(m_list->GetSelectedItem()); });
    onUpdate(ID_TODO_EDIT_VALUE, [oneRow](CmdUI& ui) { ui.Enable(oneRow()); });
    onCommand(ID_TODO_STANDARD_HELP, [this] { StandardHelp(m_list->GetSelectedItem()); });
    onUpdate(ID_TODO_STANDARD_HELP, [oneRow](CmdUI& ui) { ui.Enable(oneRow()); });
    onCommand(ID_TODO_VARIABLE_SELECTOR, [this] { VariableSelector(m_list->GetSelectedItem()); });
    onUpdate(ID_TODO_VARIABLE_SELECTOR, [oneRow](CmdUI& ui) {
        ui.Enable(oneRow() && project() && !project()->m_variables.isEmpty());
    });
    onCommand(ID_TODO_PROPERTY_SELECTOR, [this] { PropertySelector(m_list->GetSelectedItem()); });
    onUpdate(ID_TODO_PROPERTY_SELECTOR, [oneRow](CmdUI& ui) { ui.Enable(oneRow()); });
    onCommand(ID_TODO_METHOD_SELECTOR, [this] { MethodSelector(m_list->GetSelectedItem()); });
    onUpdate(ID_TODO_METHOD_SELECTOR, [oneRow](CmdUI& ui) { ui.Enable(oneRow()); });
    onCommand(ID_CONDITION_BUILDER, [this] { OnConditionBuilder(); });
    onUpdate(ID_CONDITION_BUILDER, [this](CmdUI& ui) { ui.Enable(!isDoAlways(currentCondition()) && currentDrawObject()); });
    onCommand(ID_CONDITION_MANAGER, [this] { OnConditionManager(); });
    // With a single condition there is no order to change.
    onUpdate(ID_CONDITION_MANAGER, [this](CmdUI& ui) { ui.Enable(m_conditions->count() > 1); });
}

bool CPpgEditObjToDo::valueCommandEnabled() const
{
    const QList<int> rows = selectedRows();
    // The value commands work on one finished row. A disabled row, or one whose method takes no
    // argument, has no value to edit.
    if (m_bNewRow || rows.size() != 1)
        return false;
    auto* data = m_list->rowData(rows.first());
    return data && data->m_bEnabled && data->m_bValueEditable;
}

// --- small helpers ---

QString CPpgEditObjToDo::currentEvent() const { return m_events->currentText(); }
QString CPpgEditObjToDo::currentCondition() const { return m_conditions->currentText(); }
// Every index but 1 counts as THEN, including the -1 of a box without a selection.
bool CPpgEditObjToDo::thenSelected() const { return m_branches->currentIndex() != 1; }

int CPpgEditObjToDo::rowImage(int row) const
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void CPpgEditObjToDo::setRowImage(int row, int image)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
        item->setData(0, kImageRole, image);
        item->setIcon(0, ObjectTypeImages::icon(image));
    }
}

void CPpgEditObjToDo::setRowTarget(int row, CDrawObj* target)
{
    if (auto* data = m_list->rowData(row))
        data->m_target = ObjectRef(target);
    // The image follows the target: 0 when there is none, otherwise its palette index plus 9, so
    // palette index 4 shows image 13. Variable rows don't come through here and use image 3.
    setRowImage(row, target ? target->GetPaletteIndex() + 9 : 0);
}

CDrawObj* CPpgEditObjToDo::rowTarget(int row) const
{
    auto* data = m_list->rowData(row);
    return data ? dynamic_cast<CDrawObj*>(data->m_target.get()) : nullptr;
}

QList<int> CPpgEditObjToDo::selectedRows() const
{
    // The rows come out in ascending order. lastSelectedRow takes the last one, and
    // DeleteSelectedRows relies on the order to delete from the bottom up.
    QList<int> rows;
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

int CPpgEditObjToDo::lastSelectedRow() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.last();
}

void CPpgEditObjToDo::selectOnly(int row)
{
    m_list->clearSelection();
    if (row >= 0 && row < m_list->GetItemCount())
        m_list->SelectItem(row);
}

void CPpgEditObjToDo::markModified()
{
    // CommitRows does nothing without this flag, so a change to the rows has to be marked before
    // it is committed.
    m_bRowsChanged = true;
    if (CDocPage* doc = pageDocument())
        doc->SetProjectModified(true);
}

void CPpgEditObjToDo::closeHelper(bool keep) { m_list->HideCurrentHelper(keep); }

bool CPpgEditObjToDo::IsProjectVariable(const QString& name)
{
    CDocProject* p = project();
    return p && p->m_variables.HasVariable(name);
}

bool CPpgEditObjToDo::methodTakesNoArgument(int row) const
{
    auto* data = m_list->rowData(row);
    CDrawObj* target = rowTarget(row);
    // Properties and rows without a known target count as taking a value, so their Value cell
    // stays open for editing.
    if (!data || !data->m_bMethod || !target)
        return false;
    // A helper kind of -1 means that there is nothing to enter. StoreValue, PasteLine and FillRows
    // use the answer to lock the Value cell.
    CPropInfo info;
    target->GetMethodInfoByName(m_list->GetItemText(row, ColMember), info);
    return info.m_helperKind == -1;
}

// --- targets ---

CDrawObj* CPpgEditObjToDo::FindTargetObject(const QString& name) const
{
    // Names are compared without regard to case, and the first match wins: the application, the
    // page's family names, the background's family names, the background's objects, then the
    // page's own objects. The application and family targets are owned by this page and must not
    // be deleted by a caller.
    if (name.compare(m_pApplication->GetName(), Qt::CaseInsensitive) == 0)
        return m_pApplication.get();
    CDocPage* doc = pageDocument();
    if (!doc || name.isEmpty())
        return nullptr;
    if (doc->HasFamilyName(name))
        return m_pPageFamily.get();
    CDocPage* background = doc->GetBackgroundDoc();
    if (background) {
        if (background->HasFamilyName(name))
            return m_pBackgroundFamily.get();
        for (CDrawObj* obj : background->objects())
            if (obj->GetName().compare(name, Qt::CaseInsensitive) == 0)
                return obj;
    }
    for (CDrawObj* obj : doc->objects()) {
        // With a background page, this page's own page object is no target. FillListHelper leaves
        // it out of the Object list in the same way.
        if (background && obj == doc->pageObject())
            continue;
        if (obj->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return obj;
    }
    return nullptr;
}

bool CPpgEditObjToDo::CanFindObject(CDrawObj* obj) const
{
    CDocPage* doc = pageDocument();
    // A page can't be picked by pointing while the document has a background, since
    // FindTargetObject would not return this page's own page object.
    return !(dynamic_cast<CDrawPage*>(obj) && doc && doc->GetBackgroundDoc());
}

// --- loading ---

void CPpgEditObjToDo::LoadFromObject()
{
    // Read before the box is cleared, so that moving from one object to another keeps the same
    // event in view when both have it.
    const QString remembered = m_events->currentText();
    // The edit flags go first. With m_bNewRow still set, ListCommitHelper would treat the closing
    // cell as a step of a walk and open the next one on rows that are about to go.
    ResetEditState();
    closeHelper(true);
    m_list->DeleteAllRows();
    const bool enabled = sheet()->IsPageEnabled(this);
    m_events->setVisible(enabled);
    m_actionBar->setVisible(enabled);
    m_list->setVisible(enabled);
    showNoSelection(!enabled);
    if (!enabled)
        ShowConditionControls(false);
    // Only now does the page switch objects; a cell stored by closeHelper above still belongs to
    // the old one.
    setCurrent(sheet()->currentObject());
    m_events->clear();
    m_conditions->clear();
    CDrawObj* obj = currentDrawObject();
    if (!obj || (!obj->GetControlItem() && obj->m_nZIndex != 0 && !dynamic_cast<CDrawPage*>(obj))) {
        ShowConditionControls(false);
        return;
    }
    m_bLoading = true;
    QStringList names;
    obj->ListEventNames(names);
    // The event list is a sorted list: built-in and control events by name.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : std::as_const(names)) {
        m_events->addItem(name);
        obj->AddEvent(name);
    }
    QString condition;
    bool thenBranch = true;
    CToDoList* found = nullptr;
    const int rememberedIndex = m_events->findText(remembered);
    // A remembered event is shown even if it has no actions. Otherwise the first event in the
    // sorted order that has a list is chosen, and the first event of all if none has one.
    if (rememberedIndex >= 0) {
        m_events->setCurrentIndex(rememberedIndex);
        found = obj->GetFirstActionList(remembered, condition, thenBranch);
    } else {
        m_events->setCurrentIndex(0);
        for (int i = 0; i < m_events->count() && !found; ++i) {
            found = obj->GetFirstActionList(m_events->itemText(i), condition, thenBranch);
            if (found)
                m_events->setCurrentIndex(i);
        }
    }
    // The search may have written to thenBranch without finding a list, so an empty page starts on
    // THEN.
    if (!found)
        thenBranch = true;
    FillConditionList();
    SelectFoundCondition(condition, thenBranch);
    UpdateEventFonts();
    m_bLoading = false;
    if (found)
        FillRows(found);
    if (m_list->verticalScrollBar()->isVisible()) {
        // The scroll bar takes width from the viewport, so Object and What to do get a third each.
        // A viewport 300 wide gives them 100 each and leaves 100 for Value.
        const int width = (m_list->viewport()->width()) / 3;
        m_list->SetColumnWidth(ColObject, width);
        m_list->SetColumnWidth(ColMember, width);
    }
}

void CPpgEditObjToDo::SelectFoundCondition(const QString& condition, bool thenBranch)
{
    // A condition that isn't in the list falls back to the first entry.
    const int index = m_conditions->findText(condition);
    m_conditions->setCurrentIndex(index >= 0 ? index : 0);
    m_branches->setCurrentIndex(thenBranch ? 0 : 1);
    // The "do always" entry has no ELSE, so the label and the branch box are disabled for it.
    const bool always = isDoAlways(currentCondition());
    m_ifLabel->setEnabled(!always);
    m_branchLabel->setEnabled(!always);
    m_branches->setEnabled(!always);
}

void CPpgEditObjToDo::FillConditionList()
{
    m_conditions->clear();
    CDrawObj* obj = currentDrawObject();
    QStringList names;
    if (obj)
        obj->GetConditionNames(currentEvent(), names);
    m_conditions->addItems(names);
    // The condition line appears only when there is something to choose, that is from the second
    // condition on.
    ShowConditionControls(names.size() > 1);
}

void CPpgEditObjToDo::ShowConditionControls(bool show)
{
    m_conditionLine->setVisible(show);
    // A hidden line must not leave a condition or ELSE selected that the user can't see, because
    // the rows are read and stored under the current choice.
    if (!show && m_conditions->count() > 0) {
        m_conditions->setCurrentIndex(0);
        m_branches->setCurrentIndex(0);
    }
}

void CPpgEditObjToDo::UpdateEventFonts()
{
    CDrawObj* obj = currentDrawObject();
    for (int i = 0; i < m_events->count(); ++i) {
        QFont font = m_events->font();
        // Bold marks the events that have actions. The result is stored per item, so this has to
        // run again after a change that can add or remove actions.
        font.setBold(obj && obj->EventHasActions(m_events->itemText(i)));
        m_events->setItemData(i, font, Qt::FontRole);
    }
}

void CPpgEditObjToDo::OnSelChangeEvent()
{
    // The conditions belong to the event, so they are refilled before ReloadRows looks for a list
    // among them.
    FillConditionList();
    ReloadRows(true);
}

void CPpgEditObjToDo::OnSelChangeCondition()
{
    if (isDoAlways(currentCondition()))
        m_branches->setCurrentIndex(0);
    ReloadRows(false);
}

void CPpgEditObjToDo::ReloadRows(bool eventChanged)
{
    ResetEditState();
    closeHelper(true);
    m_list->DeleteAllRows();
    CDrawObj* obj = currentDrawObject();
    if (!obj)
        return;
    CToDoList* list = nullptr;
    // A new event shows the first list it has, whichever condition and branch that is. A change of
    // condition or branch asks for exactly the list chosen and leaves the rows empty if there is
    // none.
    if (eventChanged) {
        QString condition;
        bool thenBranch = true;
        list = obj->GetFirstActionList(currentEvent(), condition, thenBranch);
        SelectFoundCondition(condition, list ? thenBranch : true);
    } else {
        SelectFoundCondition(currentCondition(), thenSelected());
        list = obj->GetActionList(currentEvent(), currentCondition(), thenSelected());
    }
    if (list)
        FillRows(list);
}

void CPpgEditObjToDo::FillRows(const CToDoList* list)
{
    for (const CToDoItem* item : *list) {
        // InsertRow is called without editing, so filling neither marks the page modified nor
        // opens a cell.
        const int row = InsertRow(item->m_bVariable, false);
        auto* data = m_list->rowData(row);
        data->m_bEnabled = item->m_bEnabled;
        data->m_bVariable = item->m_bVariable;
        data->m_bMethod = item->m_bMethod;
        m_list->SetItemText(row, ColObject, item->m_strObject);
        m_list->SetItemText(row, ColMember, item->m_strMember);
        m_list->SetItemText(row, ColValue, item->m_strValue);
        // A variable that is not in the project gets image 0, the same as an object name that
        // finds no target. The row keeps its text either way.
        if (item->m_bVariable)
            setRowImage(row, IsProjectVariable(item->m_strObject) ? 3 : 0);
        else
            setRowTarget(row, FindTargetObject(item->m_strObject));
        // This has to follow setRowTarget, the member text and m_bMethod, since
        // methodTakesNoArgument reads all three.
        data->m_bValueEditable = !methodTakesNoArgument(row);
        data->m_strCompiled = item->m_strCompiled;
        // InsertRow places a row after the last selected one, so selecting the new row keeps the
        // items in list order.
        selectOnly(row);
    }
    m_list->clearSelection();
}

void CPpgEditObjToDo::ReplaceRows(const CToDoList* list, int row)
{
    ResetEditState();
    closeHelper(true);
    m_list->DeleteAllRows();
    if (list)
        FillRows(list);
    SelectItemRow(row);
}

bool CPpgEditObjToDo::applyToDoList(CDocPage*, CDrawObj* obj, const QString& event, const QString& condition, bool thenList, int row)
{
    // m_bApplying is up while this page adds its own task. The rows already show that change, and
    // reloading them would lose the selection.
    if (obj != currentDrawObject() || m_bApplying)
        return false;
    UpdateEventFonts();
    if (event.isEmpty()) {
        // The conditions changed by an undo or redo: the lists follow, keeping the condition shown when it is still there.
        const QString shown = currentCondition();
        const bool thenBranch = thenSelected();
        closeHelper(true);
        FillConditionList();
        SelectFoundCondition(shown, thenBranch);
        ReloadRows(false);
        return true;
    }
    // Another event, condition or branch changed. The rows on screen stay as they are, and only
    // the bold marks above needed an update.
    if (event != currentEvent() || condition != currentCondition() || thenList != thenSelected())
        return false;
    ReplaceRows(obj->GetActionList(event, condition, thenList), row);
    return true;
}

// --- positioning ---

void CPpgEditObjToDo::SelectEvent(const QString& name)
{
    if (!currentDrawObject())
        return;
    const int found = m_events->findText(name);
    // An unknown name selects the first event. The handler is called by hand because
    // setCurrentIndex does not emit activated.
    const int index = found >= 0 ? found : 0;
    if (index != m_events->currentIndex()) {
        m_events->setCurrentIndex(index);
        OnSelChangeEvent();
    }
}

void CPpgEditObjToDo::SelectCondition(const QString& text)
{
    if (!currentDrawObject())
        return;
    const int found = m_conditions->findText(text);
    const int index = found >= 0 ? found : 0;
    if (index != m_conditions->currentIndex()) {
        m_conditions->setCurrentIndex(index);
        OnSelChangeCondition();
    }
}

void CPpgEditObjToDo::SelectBranch(bool thenBranch)
{
    if (!currentDrawObject())
        return;
    const int index = thenBranch ? 0 : 1;
    if (index != m_branches->currentIndex()) {
        m_branches->setCurrentIndex(index);
        ReloadRows(false);
    }
}

void CPpgEditObjToDo::SelectItemRow(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    m_list->topLevelItem(row)->setSelected(true);
    // The Select flag makes the row current without clearing the rows already selected; the
    // default would leave only this one selected.
    m_list->setCurrentItem(m_list->topLevelItem(row), 0, QItemSelectionModel::Select);
    m_list->scrollToItem(m_list->topLevelItem(row));
}

// --- saving ---

bool CPpgEditObjToDo::SaveToObject()
{
    CommitRows(IDS_UNDO_INSERT_ITEM, -1, -1);
    ResetEditState();
    closeHelper(true);
    return true;
}

void CPpgEditObjToDo::CommitRows(int undoNameId, int rowBefore, int rowAfter, bool several)
{
    UpdateEventFonts();
    // This comes before the test of m_bRowsChanged, because storing the open cell can be what sets
    // the flag.
    closeHelper(true);
    CDrawObj* obj = currentDrawObject();
    CDocPage* doc = pageDocument();
    if (!obj || !doc || !m_bRowsChanged)
        return;
    // Cleared before the task is built, so a second call without a further change adds no empty
    // undo step.
    m_bRowsChanged = false;
    CToDoList list;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        auto* data = m_list->rowData(row);
        auto* item = new CToDoItem;
        item->m_bVariable = data->m_bVariable;
        item->m_bMethod = data->m_bMethod;
        item->m_bEnabled = data->m_bEnabled;
        item->m_nImage = data->GetTargetPaletteIndex();
        item->m_strObject = m_list->GetItemText(row, ColObject);
        item->m_strMember = m_list->GetItemText(row, ColMember);
        item->m_strValue = m_list->GetItemText(row, ColValue);
        item->m_strCompiled = data->m_strCompiled;
        CDrawObj* target = rowTarget(row);
        KesControlItem* control = target ? target->GetControlItem() : nullptr;
        // A target without a control item, or no target at all, is stored with the class id "{}".
        item->m_strClassId = control ? control->GetClsidText() : QStringLiteral("{}");
        list.append(item);
    }
    const QString event = currentEvent();
    const QString condition = currentCondition();
    const bool thenList = thenSelected();
    // The old lines are read before the task is added. The task carries both versions, each with
    // the row to select after an undo or a redo.
    const QStringList oldLines = ToDoListLines(obj->GetBranchActions(event, condition, thenList));
    QString name = StringTable::text(undoNameId);
    if (several)
        name += QLatin1Char('s');
    // The flag keeps applyToDoList from refilling the rows while the task is added, and must come
    // down again or later undos would not show.
    m_bApplying = true;
    doc->taskList().AddTask(new CPageTaskToDoList(&ToDoListModel::instance(), obj->GetId(), event, condition, thenList,
                                                  ToDoListLines(&list), rowAfter, oldLines, rowBefore, name),
                            true);
    m_bApplying = false;
    UpdateEventFonts();
}

// --- rows ---

int CPpgEditObjToDo::InsertRow(bool variable, bool edit)
{
    // A second row can't be started while one is unfinished; -1 tells that nothing was inserted.
    if (edit && m_bNewRow)
        return -1;
    const int last = lastSelectedRow();
    // The row goes after the last selected one, or to the end. With rows 1 and 3 selected it
    // becomes row 4. The position is taken before the selection is cleared.
    const int position = last >= 0 ? last + 1 : m_list->GetItemCount();
    m_list->clearSelection();
    const int row = m_list->InsertItemAt(position, StringTable::text(variable ? IDS_VARIABLE_ROW : IDS_OBJECT_ROW));
    auto data = std::make_unique<CListItemData>();
    data->m_bVariable = variable;
    m_list->SetItemData(row, std::move(data));
    setRowImage(row, variable ? 3 : 0);
    // Only a row the user adds starts an edit and counts as a change. FillRows and PasteLine pass
    // false and set the cells themselves.
    if (edit) {
        selectOnly(row);
        // The edit state is complete before the cell opens, because CanEditColumn and
        // FillListHelper read it to decide what may open and what is preselected.
        m_bNewRow = true;
        m_nEditRow = row;
        m_nEditColumn = ColObject;
        m_bRowsChanged = true;
        if (CDocPage* doc = pageDocument())
            doc->SetModifiedFlag(true);
        m_list->ShowHelperForItem(row, ColObject);
    }
    UpdateEventFonts();
    return row;
}

void CPpgEditObjToDo::MoveRow(bool up)
{
    if (m_bNewRow)
        return;
    closeHelper(true);
    setFocus();
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const int from = rows.first();
    const int to = up ? from - 1 : from + 1;
    // MoveItem may refuse, and then no undo step is made.
    if (!m_list->MoveItem(from, to))
        return;
    selectOnly(to);
    markModified();
    // Moving row 2 up passes 2 and 1: an undo selects row 2 again, and a redo selects row 1.
    CommitRows(up ? IDS_UNDO_MOVE_UP : IDS_UNDO_MOVE_DOWN, from, to);
}

void CPpgEditObjToDo::OnEnableDisableItem()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // One state is applied to the whole selection, the opposite of the first row's. An enabled and
    // a disabled row together both end up disabled.
    const bool enable = !m_list->rowData(rows.first())->m_bEnabled;
    for (int row = rows.first(); row <= rows.last(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            m_list->rowData(row)->m_bEnabled = enable;
    m_list->viewport()->update();
    markModified();
    CommitRows(enable ? IDS_UNDO_ENABLE_ITEM : IDS_UNDO_DISABLE_ITEM, -1, -1, rows.size() > 1);
}

void CPpgEditObjToDo::DeleteSelectedRows()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // Deleting from the bottom keeps the remaining indexes valid. With rows 1 and 3, row 3 goes
    // first and row 1 is still row 1.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        m_list->DeleteItem(rows[i]);
    // The row above the first deleted one is selected, or row 0. Deleting 1 and 3 selects 0; an
    // empty list is committed with -1.
    const int select = rows.first() > 0 ? rows.first() - 1 : 0;
    selectOnly(select);
    m_bNewRow = false;
    markModified();
    CommitRows(IDS_UNDO_DELETE_ITEM, -1, m_list->GetItemCount() ? select : -1);
}

bool CPpgEditObjToDo::ListIsRowDisabled(KesListCtrl&, int row)
{
    auto* data = m_list->rowData(row);
    return data && !data->m_bEnabled;
}

bool CPpgEditObjToDo::ListSelectCell(KesListCtrl&, int row, int column)
{
    // A click on an unselected row only selects it. A cell opens when its row is the sole selected
    // one.
    if (!m_list->topLevelItem(row) || !m_list->topLevelItem(row)->isSelected())
        return false;
    return CanEditColumn(column) && selectedRows().size() == 1;
}

// --- keys, layout ---

bool CPpgEditObjToDo::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_list->viewport() && e->type() == QEvent::Resize) {
        fitColumns();
        // Returning false lets the viewport handle its resize as well.
        return false;
    }
    if (watched == m_list && IsListEditKey(e)) {
        // The list's own keys, before the main frame's shortcuts of the same keys.
        e->accept();
        return true;
    }
    // While a helper is open these keys belong to it, so that Delete removes a character and not
    // the row.
    if (watched == m_list && e->type() == QEvent::KeyPress && !m_list->helperShown()) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (ListKeyOf(e)) {
        case ListKey::Insert:
            // Shift with Insert adds a variable row, plain Insert an object row.
            if (!m_bNewRow && currentDrawObject())
                InsertRow(k->modifiers() & Qt::ShiftModifier, true);
            return true;
        case ListKey::Delete: DeleteSelectedRows(); return true;
        case ListKey::Copy: OnCopy(); return true;
        case ListKey::Paste: OnPaste(); return true;
        case ListKey::Cut: OnCut(); return true;
        case ListKey::Taken: return true;
        case ListKey::None: break;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter opens the Value cell of a single selected row. With none or several selected
            // the key is still used up here.
            const QList<int> rows = selectedRows();
            if (rows.size() == 1)
                m_list->ShowHelperForItem(rows.first(), ColValue);
            return true;
        }
    }
    return CPpgEditListCtrl::eventFilter(watched, e);
}

void CPpgEditObjToDo::resizeEvent(QResizeEvent* e)
{
    // The helper lies over a cell that is about to move, so it is stored and closed before the
    // columns change.
    closeHelper(true);
    CPpgEditListCtrl::resizeEvent(e);
    fitColumns();
}

void CPpgEditObjToDo::fitColumns()
{
    FitListColumns(*m_list, m_bColumnWidthsLoaded,
                   {QStringLiteral("ToDo Object Width"), QStringLiteral("ToDo What To Do Width"), QStringLiteral("ToDo Value Width")});
}

void CPpgEditObjToDo::hideEvent(QHideEvent* e)
{
    closeHelper(true);
    CPpgEditListCtrl::hideEvent(e);
}

// --- conditions ---

QString CPpgEditObjToDo::openedConditionText(const QString& text)
{
    // The operators start new lines in the builder: "a=1 && b=2" becomes "a=1 ", a line break and
    // "&& b=2". Operators inside quotes are left alone.
    return replaceUnquoted(replaceUnquoted(text, QStringLiteral("&&"), QStringLiteral("\r\n&&")), QStringLiteral("||"),
                           QStringLiteral("\r\n||"));
}

// Undoes openedConditionText. The blank before a break goes first, so "a=1 ", break, "&& b=2"
// returns to one blank before "&&". Text written as "a&&b" comes back as "a &&b", which is why
// OnConditionBuilder compares with the opened text first.
QString CPpgEditObjToDo::closedConditionText(const QString& text)
{
    // A line break stands for the one blank the opening took away.
    return replaceUnquoted(replaceUnquoted(text, QStringLiteral(" \r\n"), QStringLiteral("\r\n")), QStringLiteral("\r\n"),
                           QStringLiteral(" "));
}

void CPpgEditObjToDo::OnNewCondition()
{
    CDrawObj* obj = currentDrawObject();
    CDocPage* doc = pageDocument();
    if (!obj || !doc)
        return;
    CDlgConditionBuilder builder(this, centreWindow());
    for (int i = 0; i < m_conditions->count(); ++i)
        builder.m_existing << m_conditions->itemText(i);
    // With -1 no entry of m_existing is the one being edited, unlike in OnConditionBuilder, which
    // passes the current index.
    builder.m_nEditedIndex = -1;
    builder.OnInitDialog();
    if (EditorModal::run(builder) != QDialog::Accepted)
        return;
    ResetEditState();
    closeHelper(true);
    // Changed rows are stored under the condition they were entered for, before the new one is
    // selected. The rows are deleted only after that, since CommitRows reads them from the list.
    CommitRows(IDS_UNDO_INSERT_ITEM, -1, -1);
    m_list->DeleteAllRows();
    const QString text = closedConditionText(builder.m_strCondition);
    const QString event = currentEvent();
    m_bApplying = true;
    // The old text is empty because the condition is new; the edit in OnConditionBuilder passes
    // the text it replaces.
    doc->taskList().AddTask(
        new CPageTaskCondition(obj->GetId(), event, QString(), text, currentCondition(), StringTable::text(IDS_UNDO_NEW_CONDITION)),
        true);
    m_bApplying = false;
    // The task's hint has reloaded nothing here: the lists follow the model.
    FillConditionList();
    SelectFoundCondition(text, true);
    UpdateEventFonts();
}

void CPpgEditObjToDo::OnConditionBuilder()
{
    CDrawObj* obj = currentDrawObject();
    CDocPage* doc = pageDocument();
    const QString old = currentCondition();
    if (!obj || !doc || isDoAlways(old))
        return;
    // The rows are stored under the old text now, because the task below changes the condition
    // they are found by.
    CommitRows(IDS_UNDO_INSERT_ITEM, -1, -1);
    CDlgConditionBuilder builder(this, centreWindow());
    for (int i = 0; i < m_conditions->count(); ++i)
        builder.m_existing << m_conditions->itemText(i);
    builder.m_nEditedIndex = m_conditions->currentIndex();
    const QString opened = openedConditionText(old);
    builder.m_strCondition = opened;
    builder.OnInitDialog();
    if (EditorModal::run(builder) != QDialog::Accepted)
        return;
    // Untouched, the condition stays exactly as it was written.
    const QString text = builder.m_strCondition == opened ? old : closedConditionText(builder.m_strCondition);
    if (text == old)
        return;
    // The branch is read before FillConditionList, which can reset it to THEN, so the user stays
    // on ELSE after editing a condition.
    const bool thenBranch = thenSelected();
    m_bApplying = true;
    doc->taskList().AddTask(
        new CPageTaskCondition(obj->GetId(), currentEvent(), old, text, QString(), StringTable::text(IDS_UNDO_EDIT_CONDITION)), true);
    m_bApplying = false;
    FillConditionList();
    SelectFoundCondition(text, thenBranch);
    ReloadRows(false);
}

void CPpgEditObjToDo::OnConditionManager()
{
    CDrawObj* obj = currentDrawObject();
    CDocPage* doc = pageDocument();
    if (!obj || !doc)
        return;
    CommitRows(IDS_UNDO_INSERT_ITEM, -1, -1);
    CDlgConditionManager manager(centreWindow());
    for (int i = 0; i < m_conditions->count(); ++i)
        manager.m_texts << m_conditions->itemText(i);
    manager.OnInitDialog();
    if (EditorModal::run(manager) != QDialog::Accepted)
        return;
    // The selection is remembered by text, as its index can differ after the reordering.
    const QString selected = currentCondition();
    // The order is written straight to the object and not through a task, so the page is marked
    // modified and the views are told below.
    obj->ReorderConditions(currentEvent(), manager.m_texts);
    FillConditionList();
    const int index = m_conditions->findText(selected);
    m_conditions->setCurrentIndex(index >= 0 ? index : 0);
    OnSelChangeCondition();
    doc->SetProjectModified(true);
    doc->UpdateAllViews(nullptr, UpdateHint::ObjectEventsChanged, obj);
    UpdateEventFonts();
}

// --- clipboard ---

QStringList CPpgEditObjToDo::GetRowLines() const
{
    QList<int> rows = selectedRows();
    // Without a selection the whole list is copied. Each line has the form Object.Member=Value,
    // which PasteLine takes apart again.
    if (rows.isEmpty())
        for (int i = 0; i < m_list->GetItemCount(); ++i)
            rows << i;
    QStringList lines;
    for (int row : std::as_const(rows))
        lines << m_list->GetItemText(row, ColObject) + QLatin1Char('.') + m_list->GetItemText(row, ColMember) + QLatin1Char('=')
                     + m_list->GetItemText(row, ColValue);
    return lines;
}

void CPpgEditObjToDo::OnCopy()
{
    ResetEditState();
    closeHelper(true);
    setFocus();
    ToDoClipboard::PutLinesOnClipboard(GetRowLines());
}

void CPpgEditObjToDo::OnCut()
{
    OnCopy();
    // Only selected rows are deleted, although OnCopy takes the whole list when nothing is
    // selected.
    DeleteSelectedRows();
}

void CPpgEditObjToDo::OnPaste()
{
    if (!currentDrawObject())
        return;
    // Read first, because pasting moves the selection to the rows it adds.
    const int remembered = lastSelectedRow();
    ResetEditState();
    closeHelper(true);
    setFocus();
    int dropped = 0;
    const QStringList lines = ToDoClipboard::ReadClipboardLines(&dropped);
    const int before = m_list->GetItemCount();
    for (const QString& line : lines)
        PasteLine(line);
    const int added = m_list->GetItemCount() - before;
    // Lines the reader dropped and lines that gave no row are reported together. With 1 dropped, 5
    // read and 4 rows added, the count is 1 + 5 - 4 = 2.
    ToDoClipboard::ReportSkippedLines(dropped + int(lines.size()) - added);
    if (added == 0)
        return;
    markModified();
    CommitRows(IDS_UNDO_PASTE_ITEM, remembered, remembered);
    // The first pasted row gets the selection if they went in after a selected row, otherwise the
    // last row of the list.
    selectOnly(remembered >= 0 ? remembered + 1 : m_list->GetItemCount() - 1);
}

void CPpgEditObjToDo::PasteLine(const QString& line)
{
    // The first dot ends the object name, so dots in the member or value do no harm. A line
    // without one adds no row and is counted by OnPaste as skipped.
    const int dot = int(line.indexOf(QLatin1Char('.')));
    if (dot < 0)
        return;
    const int row = InsertRow(false, false);
    auto* data = m_list->rowData(row);
    const QString object = line.left(dot);
    m_list->SetItemText(row, ColObject, object);
    CDrawObj* target = FindTargetObject(object);
    if (!target) {
        // A name that is no target may still be a project variable. If it is neither, the row is
        // kept with its text and without a target.
        if (IsProjectVariable(object)) {
            data->m_bVariable = true;
            setRowImage(row, 3);
        }
    } else {
        setRowTarget(row, target);
    }
    const QString rest = line.mid(dot + 1);
    const int eq = int(rest.indexOf(QLatin1Char('=')));
    // Only the part before "=" is searched, so Box.Width=Max(1,2) stays a property although its
    // value holds a bracket.
    data->m_bMethod = (eq < 0 ? rest : rest.left(eq)).contains(QLatin1Char('('));
    if (eq < 0) {
        m_list->SetItemText(row, ColMember, rest);
    } else {
        m_list->SetItemText(row, ColMember, rest.left(eq));
        const QString value = rest.mid(eq + 1);
        if (!value.isEmpty()) {
            QString display;
            NormalizeToDoValue(value, data->m_bMethod, data->m_strCompiled, display);
            // The cell shows the normalized form when there is one and the pasted text otherwise.
            // The compiled form is kept beside it in the row data.
            m_list->SetItemText(row, ColValue, display.isEmpty() ? value : display);
        }
    }
    // This needs the target, the member text and m_bMethod, all set above.
    if (methodTakesNoArgument(row)) {
        data->m_strCompiled.clear();
        data->m_bValueEditable = false;
    }
    // The next pasted line goes in after this row. Pasting X and Y after A in the list A, B gives
    // A, X, Y, B; without this, Y would land at the end.
    selectOnly(row);
}

// --- cell editing ---

bool CPpgEditObjToDo::CanEditColumn(int column) { return !m_bNewRow || column == m_nEditColumn; }

// Ends a cell edit and the building of a new row. The property and method selector flags are not
// touched, as they belong to the find drag and are cleared where it ends.
void CPpgEditObjToDo::ResetEditState()
{
    m_nEditRow = -1;
    m_nEditColumn = -1;
    m_bNewRow = false;
    m_bVariableSelector = false;
    m_bCommand = false;
    m_bSpeedList = false;
}

int CPpgEditObjToDo::GetHelperKind(KesListCtrl& list, int row, int column, CPropInfo& info)
{
    if (column == ColObject || column == ColMember)
        return KesListCtrl::DropList;
    if (column != ColValue)
        return 0;
    // The selectors put a list of names over the Value cell, whatever kind the member itself has.
    if (m_bVariableSelector || m_bPropertySelector || m_bMethodSelector)
        return KesListCtrl::DropList;
    int kind = CPpgEditListCtrl::GetHelperKind(list, row, column, info);
    // With quick selectors on, the first opening of a value shows a short list of commands. The
    // chosen command opens the cell again with m_bCommand set, which leads past this test to the
    // real helper.
    if (kind != -1 && !m_bCommand && !m_bSpeedList && quickSelectorsOn()) {
        m_bSpeedList = true;
        kind = KesListCtrl::DropList;
    }
    // "Edit value" allows free text such as an expression, so the kinds that offer only fixed
    // choices are replaced by a plain edit.
    if (m_bEditValue && (kind == KesListCtrl::TwoChoice || kind == KesListCtrl::DropList || kind == KesListCtrl::Check
                         || kind == KesListCtrl::TriCheck))
        kind = KesListCtrl::NameEdit;
    return kind;
}

void CPpgEditObjToDo::FillListHelper(int row, int column, QComboBox* box)
{
    auto* data = m_list->rowData(row);
    if (!data)
        return;
    data->m_pHelperWindow = box;
    CDocPage* doc = pageDocument();
    const auto addTarget = [box](const QString& name) { box->addItem(name, qintptr(0)); };
    if (column == ColObject && !data->m_bVariable) {
        addTarget(m_pApplication->GetName());
        if (doc)
            for (const QString& family : doc->GetFamilyNames())
                addTarget(family);
        CDocPage* background = doc ? doc->GetBackgroundDoc() : nullptr;
        if (background) {
            for (CDrawObj* obj : background->objects())
                addTarget(obj->GetName());
            for (const QString& family : background->GetFamilyNames())
                addTarget(family);
        }
        if (doc)
            for (CDrawObj* obj : doc->objects())
                if (!(background && obj == doc->pageObject()))
                    addTarget(obj->GetName());
        // A new row starts with the object being edited, as the row has no useful text to look for
        // yet.
        if (m_bNewRow) {
            CDrawObj* current = currentDrawObject();
            const int index = current ? box->findText(current->GetName()) : -1;
            box->setCurrentIndex(index >= 0 ? index : 0);
            return;
        }
    } else if (column == ColObject) {
        if (CDocProject* p = project())
            for (const CVariable* v : std::as_const(p->m_variables))
                box->addItem(v->m_strName, qintptr(0));
    } else if (column == ColMember) {
        if (data->m_bVariable) {
            box->addItem(StringTable::text(IDS_ASSIGN), qintptr(0));
        } else if (CDrawObj* target = rowTarget(row)) {
            QStringList methods;
            target->ListMethodNames(methods);
            // The item data tells methods from properties: 1 here and 0 for the properties below.
            // StoreValue turns it into m_bMethod.
            for (const QString& m : std::as_const(methods))
                box->addItem(m + QStringLiteral("()"), qintptr(1));
            for (const QString& name : ToDoTargetProperties(*target))
                box->addItem(name, qintptr(0));
        }
    } else if (column == ColValue) {
        // The object pointed at in the find drag, kept by OnFindObjectDrop. It differs from the
        // row's own target, whose value is being set.
        CDrawObj* picked = dynamic_cast<CDrawObj*>(data->m_picked.get());
        if (m_bVariableSelector) {
            if (CDocProject* p = project())
                for (const CVariable* v : std::as_const(p->m_variables))
                    box->addItem(v->m_strName, qintptr(0));
        } else if (m_bPropertySelector) {
            if (picked) {
                for (const QString& name : ToDoTargetProperties(*picked))
                    box->addItem(name, qintptr(0));
            }
        } else if (m_bMethodSelector) {
            if (picked) {
                QStringList methods;
                picked->ListMethodNames(methods);
                for (const QString& m : std::as_const(methods))
                    box->addItem(m + QStringLiteral("()"), qintptr(0));
            }
        } else if (m_bSpeedList) {
            // The item data is the command number that StoreValue hands to runValueCommand, so the
            // numbers here and there must agree. The variable entry may be missing, so the
            // position in the list can't be used.
            box->addItem(StringTable::text(IDS_SPEED_EDIT_VALUE), qintptr(0));
            box->addItem(StringTable::text(IDS_SPEED_STANDARD_HELP), qintptr(1));
            if (project() && !project()->m_variables.isEmpty())
                box->addItem(StringTable::text(IDS_SPEED_VARIABLE_SELECTOR), qintptr(2));
            box->addItem(StringTable::text(IDS_SPEED_PROPERTY_SELECTOR), qintptr(3));
        } else {
            FillChoiceCombo(m_list->GetItemText(row, ColMember), *data);
        }
    }
    // An existing row starts on the text in its cell, compared without regard to case. If the text
    // is not in the list, the first item is selected.
    if (!m_bNewRow) {
        const int index = box->findText(m_list->GetItemText(row, column), Qt::MatchFixedString);
        box->setCurrentIndex(index >= 0 ? index : 0);
    } else if (box->count() > 0 && box->currentIndex() < 0) {
        box->setCurrentIndex(0);
    }
}

void CPpgEditObjToDo::FillTwoChoiceHelper(const QString& member, int row, QRadioButton* first, QRadioButton* second)
{
    CDrawObj* target = rowTarget(row);
    CPropInfo info;
    // The buttons keep their text unless the property names at least two values.
    if (!target || !target->GetPropertyInfoByName(member, info) || info.m_valueNames.size() < 2)
        return;
    first->setText(info.m_valueNames.at(0));
    second->setText(info.m_valueNames.at(1));
}

bool CPpgEditObjToDo::StoreValue(KesListCtrl&, int& row, int& column, qintptr itemData, const QString& value)
{
    auto* data = m_list->rowData(row);
    if (!data)
        return false;
    QString text = value;
    // The text goes into the column that was edited, even if `column` is moved on below to steer
    // the walk.
    const int storedColumn = column;
    if (column == ColObject) {
        if (!data->m_bVariable) {
            setRowTarget(row, FindTargetObject(text));
        } else {
            setRowImage(row, 3);
            if (m_bNewRow) {
                m_list->SetItemText(row, ColMember, StringTable::text(IDS_ASSIGN));
                // The walk goes on past What to do, which has only the one choice.
                column = ColMember;
                m_nEditColumn = ColMember;
            }
        }
    } else if (column == ColMember) {
        data->m_bMethod = itemData != 0;
    } else if (column == ColValue) {
        // The list held commands, not values. The flag comes down before the command opens the
        // cell again, and false tells the caller that nothing was stored.
        if (m_bSpeedList) {
            m_bSpeedList = false;
            runValueCommand(int(itemData), row);
            return false;
        }
        bool quote = false;
        CDrawObj* target = rowTarget(row);
        CPropInfo info;
        if (target && !text.isEmpty() && target->GetPropertyInfoByName(m_list->GetItemText(row, ColMember), info)
            && info.m_helperKind == KesListCtrl::FileEdit) {
            QString copied;
            CDocProject* p = project();
            // The chosen file is copied into the project and the cell gets just the quoted name: a
            // copy ending in logo.gif is stored as "logo.gif" with its quotes. If the copy fails,
            // the text stays as entered.
            if (p && p->storage().CopyContentFile(text, target, &copied, QString())) {
                text = KesString(copied).GetFileName();
                quote = true;
            }
            if (m_bConvertedFile && !m_strConvertedFile.isEmpty())
                QFile::remove(m_strConvertedFile);
            m_bConvertedFile = false;
            m_strConvertedFile.clear();
        }
        if (quote && text.contains(QLatin1Char('"'))) {
            // A quote in a file name would end the quoted value early.
            Messages::box(IDS_FILE_NAME_HAS_QUOTE, MB_OK | MB_ICONSTOP, text);
            ResetEditState();
            return false;
        }
        // The value is the last cell of a row, so a new row is finished here and no longer counts
        // as new.
        ResetEditState();
        // After a pick by pointing, the list gave only the member name. Picking Width of the
        // object Box stores Box.Width.
        if (m_bPickMade) {
            CDrawObj* picked = dynamic_cast<CDrawObj*>(data->m_picked.get());
            text = (picked ? picked->GetName() : m_list->editHelper()->text()) + QLatin1Char('.') + text;
            m_bPickMade = false;
        }
        if (quote)
            text = QLatin1Char('"') + text + QLatin1Char('"');
        QString display;
        NormalizeToDoValue(text, data->m_bMethod, data->m_strCompiled, display);
        if (!display.isEmpty())
            text = display;
    }
    m_list->SetItemText(row, storedColumn, text);
    // The second test covers a new variable row, where the Object cell was edited and What to do
    // was filled in along with it.
    if (storedColumn == ColMember || column == ColMember) {
        data->m_bValueEditable = true;
        if (methodTakesNoArgument(row)) {
            data->m_bValueEditable = false;
            m_list->SetItemText(row, ColValue, QString());
            data->m_strCompiled.clear();
            // With no value to enter, the new row is finished early. Clearing m_bNewRow also makes
            // the test below commit it.
            ResetEditState();
        }
    }
    markModified();
    // The first cells of a new row are not committed one by one, so adding a row makes one undo
    // step. A change in a finished row is committed at once.
    if (!m_bNewRow || column == ColValue)
        CommitRows(IDS_UNDO_INSERT_ITEM, row, row);
    return true;
}

int CPpgEditObjToDo::ListCommitHelper(KesListCtrl& list, int row, int column)
{
    if (m_bFindDrag && (m_bPropertySelector || m_bMethodSelector)) {
        // Enter in a selector's edit takes the object it names, as a click does.
        m_actionBar->EndFindObject(true, QPoint());
        return 0;
    }
    const int key = list.closeKey();
    // A new row leads on to its next cell, and so does a cell closed with a walking key. These
    // values are read before the store because StoreValue can reset the edit state.
    const bool walking = m_bNewRow || key != 0;
    const int editedRow = m_nEditRow >= 0 ? m_nEditRow : row;
    int c = column;
    // The base's store; for the walk, the column the store ended in.
    sendHelperClosed();
    QString value;
    qintptr itemData = 0;
    const int kind = list.currentHelperKind();
    if (kind == KesListCtrl::DropList || kind == KesListCtrl::DropCombo) {
        QComboBox* box = kind == KesListCtrl::DropList ? list.dropListHelper() : list.dropComboHelper();
        const int index = box->currentIndex();
        // A drop combo also accepts typed text. The item data counts only if the text is that of
        // the selected item; otherwise it stays 0.
        if (index >= 0 && (kind == KesListCtrl::DropList || box->currentText() == box->itemText(index))) {
            value = box->itemText(index);
            itemData = box->itemData(index).value<qintptr>();
        } else {
            value = box->currentText();
        }
    } else {
        // Every other helper reads as the base reads it.
        if (!CPpgEditListCtrl::ListCommitHelper(list, row, column))
            return 0;
        value.clear();
        if (!walking)
            return 1;
        return walkFrom(editedRow, c, key);
    }
    // StoreValue takes row and column by reference. For a new variable row it moves c on to What
    // to do, so the walk continues at Value.
    int r = row;
    const bool stored = StoreValue(list, r, c, itemData, value);
    if (!stored || !walking)
        return stored ? 1 : 0;
    return walkFrom(editedRow, c, key);
}

int CPpgEditObjToDo::walkFrom(int row, int column, int key)
{
    if (row < 0 || column < 0) {
        ResetEditState();
        return 1;
    }
    // A negative key goes one column back, anything else one forward; a new row closed without a
    // key therefore goes forward.
    const int next = column + (key < 0 ? -1 : 1);
    // The walk ends past either edge, or after a method without an argument, as its Value cell has
    // nothing to enter.
    if ((column == ColMember && methodTakesNoArgument(row)) || next < ColObject || next > ColValue || row >= m_list->GetItemCount()) {
        ResetEditState();
        return 1;
    }
    m_nEditRow = row;
    m_nEditColumn = next;
    m_list->ShowHelperForItem(row, next);
    return 1;
}

void CPpgEditObjToDo::ListDropHelper(KesListCtrl& list, int row, int column)
{
    CPpgEditListCtrl::ListDropHelper(list, row, column);
    // A new row that is given up disappears again. m_bNewRow is cleared before the deletion, and
    // the row above gets the selection.
    if (m_bNewRow) {
        const int r = m_nEditRow;
        m_bNewRow = false;
        if (r >= 0 && r < m_list->GetItemCount()) {
            m_list->DeleteItem(r);
            selectOnly(r > 0 ? r - 1 : 0);
        }
    }
    if (m_bFindDrag) {
        m_bFindDrag = false;
        m_actionBar->EndFindObject(false, QPoint());
    }
    ResetEditState();
}

void CPpgEditObjToDo::runValueCommand(int command, int row)
{
    // Numbers 0 to 3 are the item data that FillListHelper gives the command list, so both places
    // have to change together.
    switch (command) {
    case 0: EditValue(row); break;
    case 1: StandardHelp(row); break;
    case 2: VariableSelector(row); break;
    case 3: PropertySelector(row); break;
    case 4: MethodSelector(row); break;
    default: break;
    }
}

void CPpgEditObjToDo::EditValue(int row)
{
    if (row < 0)
        return;
    // The flags hold only while the helper opens, which is when GetHelperKind reads them. Left up,
    // they would change the kind of the next cell.
    m_bCommand = true;
    m_bEditValue = true;
    m_list->ShowHelperForItem(row, ColValue);
    m_bCommand = false;
    m_bEditValue = false;
}

void CPpgEditObjToDo::StandardHelp(int row)
{
    if (row < 0)
        return;
    // Only m_bCommand is set, so the command list is passed over and the cell opens with the
    // helper that suits its member.
    m_bCommand = true;
    m_list->ShowHelperForItem(row, ColValue);
    m_bCommand = false;
}

void CPpgEditObjToDo::VariableSelector(int row)
{
    if (row < 0)
        return;
    m_bCommand = true;
    // GetHelperKind and FillListHelper both read this flag during the call below, the one to get a
    // list and the other to fill it with variables.
    m_bVariableSelector = true;
    m_list->ShowHelperForItem(row, ColValue);
    m_bCommand = false;
    m_bVariableSelector = false;
}

void CPpgEditObjToDo::PropertySelector(int row) { startSelector(row, m_bPropertySelector); }

void CPpgEditObjToDo::MethodSelector(int row) { startSelector(row, m_bMethodSelector); }

// Starts picking an object with the mouse; OnFindObjectDrop ends it and opens the list of members.
// `selectorFlag` is the page's own flag and tells which members that list shows.
void CPpgEditObjToDo::startSelector(int row, bool& selectorFlag)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // The edit over the Value cell shows the name of the object under the
    // mouse until a click takes it.
    m_list->ShowEditOver(row, ColValue);
    if (!m_list->helperShown())
        return;
    // The flags go up only once the edit is open. ListCommitHelper takes a cell that closes with
    // both of them set as the pick itself.
    selectorFlag = true;
    m_bFindDrag = true;
    m_actionBar->BeginFindObject(true);
    if (!m_actionBar->dragging()) {
        // No page window to pick from.
        m_bPropertySelector = false;
        m_bMethodSelector = false;
        m_bFindDrag = false;
        m_list->DismissHelper();
    }
}

// --- the find tool ---

void CPpgEditObjToDo::OnFindObjectStart()
{
    m_bFindDrag = true;
    if (m_bNewRow) {
        const int row = m_nEditRow;
        // m_bNewRow is lowered for the close, so that the cell is stored without walking to the
        // next column. The row number is kept and put back, and the Object cell is opened again
        // for the drag.
        m_bNewRow = false;
        closeHelper(true);
        m_bNewRow = true;
        m_nEditRow = row;
        m_nEditColumn = ColObject;
        m_bFindDrag = false;
        m_list->ShowHelperForItem(row, ColObject);
        m_bFindDrag = true;
    } else {
        // The drag flag is down while the cell opens, since ListDropHelper would end the whole
        // drag if a helper were dropped with it set.
        m_bFindDrag = false;
        InsertRow(false, true);
        m_bFindDrag = true;
    }
    markModified();
}

void CPpgEditObjToDo::OnFindObjectHover(const QString& name)
{
    if (m_bPropertySelector || m_bMethodSelector) {
        m_list->editHelper()->setText(name);
    } else if (m_nEditRow >= 0) {
        // With an Object list open, the object under the mouse is selected in it, so an ordinary
        // close of the list stores it. A name that is not in the list selects the first item.
        if (auto* box = qobject_cast<QComboBox*>(m_list->shownHelperWindow())) {
            const int index = box->findText(name, Qt::MatchFixedString);
            box->setCurrentIndex(index >= 0 ? index : 0);
        }
    } else {
        m_list->editHelper()->setText(name);
    }
}

void CPpgEditObjToDo::OnFindObjectDrop(bool leftButton, const QPoint& globalPoint)
{
    Q_UNUSED(globalPoint)
    m_bFindDrag = false;
    const bool selector = m_bPropertySelector || m_bMethodSelector;
    const int row = m_list->GetSelectedItem();
    // An ordinary drag ends here: the left button stores the object shown in the list, and another
    // ending drops it. A selector goes on only after a left click with a row selected.
    if (!leftButton || !selector || row < 0) {
        m_bPropertySelector = false;
        m_bMethodSelector = false;
        closeHelper(leftButton);
        return;
    }
    // The object under the mouse names the picked object; its members fill the Value list.
    CDrawObj* picked = FindTargetObject(m_list->editHelper()->text());
    // The picked object is kept in the row data, where FillListHelper finds it when the Value list
    // opens below.
    if (auto* data = m_list->rowData(row))
        data->m_picked = ObjectRef(picked);
    // The edit's name has been read; the Value list of the picked object takes its place.
    m_list->DismissHelper();
    m_list->ShowHelperForItem(row, ColValue);
    // Tells StoreValue to put the object's name before the chosen member. The selector flags are
    // cleared only after the list has opened, because they decide its kind and content.
    m_bPickMade = true;
    m_bPropertySelector = false;
    m_bMethodSelector = false;
}

namespace {
CPpgEditObjToDo::PropertyFrameRunner& frameRunner()
{
    // One runner serves all pages and lives as long as the program. It is empty until
    // SetPropertyFrameRunner is called, and ShowPropertyFrame tests for that.
    static CPpgEditObjToDo::PropertyFrameRunner runner;
    return runner;
}

// Keeps a control's state and gives it back when the scope ends, however it ends.
class ControlStateKeeper
{
public:
    explicit ControlStateKeeper(KesControlItem* item) : m_item(item), m_storage(Storage::create())
    {
        m_item->SerializeState(false, m_storage.get());
    }
    // The control item is not owned and has to outlive the keeper. Copying is ruled out, as a
    // second keeper would give the state back twice.
    ~ControlStateKeeper() { m_item->SerializeState(true, m_storage.get()); }
    ControlStateKeeper(const ControlStateKeeper&) = delete;
    ControlStateKeeper& operator=(const ControlStateKeeper&) = delete;

private:
    KesControlItem* m_item;
    StoragePtr m_storage;
};
}

void CPpgEditObjToDo::SetPropertyFrameRunner(PropertyFrameRunner runner) { frameRunner() = std::move(runner); }

void CPpgEditObjToDo::ShowPropertyFrame(KesListCtrl& list, int row, int column, CPropInfo& info)
{
    Q_UNUSED(column)
    CDrawObj* target = rowTarget(row);
    KesControlItem* item = target ? target->GetControlItem() : nullptr;
    if (!item)
        return;
    // The control is used to try out the row's value. The keeper returns it to its own state on
    // each way out below, so the project's object does not take on the value meant for the action.
    ControlStateKeeper keeper(item);
    // The cell may hold a quoted text, while the property takes the bare one.
    target->SetProperty(info, KesString(m_list->GetItemText(row, ColValue)).Unquote());
    const QString member = m_list->GetItemText(row, ColMember);
    CPropInfo now;
    // The changed value is read back from the target after the frame closes. An empty runner, a
    // frame that reports false or an unknown member leaves the cell as it was.
    if (!frameRunner() || !frameRunner()(item, info, centreWindow()) || !target->GetPropertyInfoByName(member, now))
        return;
    if (CanOpenDialogNow()) {
        // The helper is closed without keeping its text, so that the old text can't overwrite the
        // value stored next. StoreValue wants references, hence the local copies.
        list.HideCurrentHelper(false);
        int r = row;
        int c = ColValue;
        StoreValue(list, r, c, 0, now.m_strValue);
    } else {
        // Here the value takes the way of typed text: it is put into the edit, and closing the
        // helper with true stores it.
        list.editHelper()->setText(now.m_strValue);
        list.HideCurrentHelper(true);
        ResetEditState();
        markModified();
    }
}
