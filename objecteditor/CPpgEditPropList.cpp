/*
 * Shows the current object's properties as rows and turns an edited cell into an undoable change.
 * Loading fills the rows from the object; when a cell is stored, StoreValue normalises and checks
 * its text and hands a task to the page's undo list, or to the project's when there is no page
 * object to change. SetObjectProperty is where a value reaches the object, and the row is then
 * refreshed from the object, not from the typed text. The property's name in column 0 ties a row
 * to its property, so these steps look the property up again by that text.
 */
#include "objecteditor/CPpgEditPropList.h"

#include "editor/CEditorApp.h"
#include "objecteditor/CPshEdit.h"
#include "objecteditor/NameRules.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CPageTask.h"
#include "project/CProjItemPage.h"
#include "project/CProjectTask.h"
#include "project/UpdateHints.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("Application");
const QString kPropertyWidth = QStringLiteral("PropInsp Property Width");
const QString kValueWidth = QStringLiteral("PrpInsp Value Width");

Profile* appProfile()
{
    // The result is null while there is no application instance; callers then go on without stored
    // widths.
    CEditorApp* app = CEditorApp::instance();
    return app ? &app->profile() : nullptr;
}

// An object whose control failed to load shows nothing; the page's own object has no control.
bool showsProperties(CScriptObj* object)
{
    // The tests are alternatives, so false is left for a CDrawObj that has no control item, a
    // non-zero m_nZIndex and is not a CDrawPage. An object that is no CDrawObj at all passes at
    // once.
    auto* obj = dynamic_cast<CDrawObj*>(object);
    return !obj || obj->GetControlItem() || obj->m_nZIndex == 0 || dynamic_cast<CDrawPage*>(obj);
}
}

CPpgEditPropList::CPpgEditPropList(CPshEdit* sheet)
    : CPpgEditListCtrl(sheet, QStringLiteral("Properties")), m_list(new CWndEditList(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->SetOwner(this);
    m_list->SetSortedRows(true);
    m_list->SetSpeedMenu(IDM_PROPERTIES_MENU);
    m_list->InsertColumn(0, StringTable::text(IDS_COLUMN_PROPERTY), 120);
    m_list->InsertColumn(1, StringTable::text(IDS_COLUMN_VALUE), 120);
    m_list->installEventFilter(this);
    // The list's client area gets its size only once the list shows (a
    // hidden list keeps its first size): the columns follow it.
    m_list->viewport()->installEventFilter(this);
    onCommand(ID_EDIT_VALUE, [this] { OnEditValue(); });
    // OnEditValue passes the selected row straight to the list, so the command is enabled only
    // while there is one.
    onUpdate(ID_EDIT_VALUE, [this](CmdUI& ui) { ui.Enable(m_list->GetSelectedItem() >= 0); });
}

// The list outlives this part of the page while the page's children are
// destroyed: it must not report to a page that is already gone.
CPpgEditPropList::~CPpgEditPropList() { m_list->SetOwner(nullptr); }

void CPpgEditPropList::OnSetActive() { CPpgEditListCtrl::OnSetActive(); }

QString CPpgEditPropList::ShownValue(const CPropInfo& info)
{
    // The stored colour is a decimal number. Reading it as 64 bits and then narrowing accepts both
    // spellings of the same 32 bits: -1 and 4294967295 give one colour, where a signed 32-bit read
    // would fail on the second.
    if (info.m_helperKind == KesListCtrl::ColorEdit && !info.m_strValue.isEmpty())
        return KesListCtrl::ColorToString(quint32(info.m_strValue.toLongLong()));
    if (info.m_helperKind == KesListCtrl::FileEdit && !info.m_strValue.isEmpty())
        return KesString(info.m_strValue).GetFileName();
    return info.m_strValue;
}

bool CPpgEditPropList::SaveToObject()
{
    // Accepted edits have already gone out as tasks, so the text of a helper still open is all
    // that is left to save.
    m_list->HideCurrentHelper(true);
    return true;
}

void CPpgEditPropList::LoadFromObject()
{
    // The selection is kept by name, because the row numbers of one object mean nothing for the
    // next.
    const int selected = m_list->GetSelectedItem();
    const QString remembered = selected >= 0 ? m_list->GetItemText(selected, 0) : QString();
    // The helper must close before setCurrent below: StoreValue works on currentObject(), and the
    // text belongs to the object it was typed for.
    m_list->HideCurrentHelper(true);
    m_list->DeleteAllRows();
    const bool enabled = sheet()->IsPageEnabled(this);
    m_list->setVisible(enabled);
    showNoSelection(!enabled);
    setCurrent(sheet()->currentObject());
    CScriptObj* object = currentObject();
    if (!object || !showsProperties(object))
        return;
    CPropInfoArray infos;
    object->ListPropertyInfos(infos);
    for (const CPropInfo* info : std::as_const(infos)) {
        // Properties without the inspector flag get no row, so a later FindItem for their name
        // finds nothing and the refresh passes over them.
        if (!(info->m_usage & CPropInfo::UsageInspector))
            continue;
        // The list sorts its rows, so the returned index is used and not a running count; the data
        // and the value must land on the row just made.
        const int row = m_list->InsertItem(info->m_strName);
        auto data = std::make_unique<CListItemData>();
        data->m_target = ObjectRef(object);
        m_list->SetItemData(row, std::move(data));
        m_list->SetItemText(row, 1, ShownValue(*info));
    }
    SelectProperty(remembered, true);
}

bool CPpgEditPropList::SelectProperty(const QString& name, bool orFirst)
{
    // An empty name counts as not found. With orFirst set, the first row is taken and the result
    // is true, so true does not prove that the name was there.
    int row = name.isEmpty() ? -1 : m_list->FindItem(name);
    if (row < 0 && !orFirst)
        return false;
    if (row < 0)
        row = 0;
    m_list->SelectItem(row);
    return true;
}

void CPpgEditPropList::EditSelectedValue() { m_list->ShowHelperForItem(m_list->GetSelectedItem(), 1); }

void CPpgEditPropList::OnEditValue()
{
    // GetHelperKind reads this flag while the helper opens. It is set just around the call, since
    // left on it would turn later ordinary openings of choice cells into plain text edits too.
    m_bEditValue = true;
    m_list->ShowHelperForItem(m_list->GetSelectedItem(), 1);
    m_bEditValue = false;
}

bool CPpgEditPropList::eventFilter(QObject* watched, QEvent* e)
{
    // Returning false lets the viewport handle its own resize as well; the columns are merely
    // fitted alongside.
    if (watched == m_list->viewport() && e->type() == QEvent::Resize) {
        fitColumns();
        return false;
    }
    // With a helper open, Enter is left to the normal handling; otherwise it opens the value of
    // the selected row and goes no further.
    if (watched == m_list && e->type() == QEvent::KeyPress && !m_list->helperShown()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditSelectedValue();
            return true;
        }
    }
    return CPpgEditListCtrl::eventFilter(watched, e);
}

void CPpgEditPropList::hideEvent(QHideEvent* e)
{
    m_list->HideCurrentHelper(true);
    CPpgEditListCtrl::hideEvent(e);
}

void CPpgEditPropList::resizeEvent(QResizeEvent* e)
{
    // The helper lies over a cell whose place and width are about to change, so it is closed,
    // keeping its text, before the columns move.
    m_list->HideCurrentHelper(true);
    CPpgEditListCtrl::resizeEvent(e);
    fitColumns();
}

void CPpgEditPropList::fitColumns()
{
    // Widths worked out from a client area not yet laid out would be kept
    // and stored: the list is fitted when it shows.
    if (!m_list->isVisible())
        return;
    int property = -1;
    int value = -1;
    // Stored widths are read once, at the first fit of a visible list. Later fits leave both
    // locals at -1 and so start from the width the Property column has by then, which keeps a
    // width the user dragged.
    if (!m_bColumnWidthsLoaded) {
        m_bColumnWidthsLoaded = true;
        if (Profile* profile = appProfile()) {
            property = profile->GetProfileInt(kSection, kPropertyWidth, -1);
            value = profile->GetProfileInt(kSection, kValueWidth, -1);
        }
    }
    const int client = m_list->viewport()->width();
    // One missing width is enough to fall back to the column's present width, at least 20. With a
    // client width of 400 and Property at 120, Value becomes 280; with stored widths of 150 and
    // 100 it becomes 250, because the remaining space is larger than the stored 100.
    if (property <= 0 || value <= 0)
        property = qMax(20, m_list->GetColumnWidth(0));
    // Value fills the list, also after widths stored from a narrower one.
    value = qMax(qMax(20, value), client - property);
    m_list->SetColumnWidth(0, property);
    m_list->SetColumnWidth(1, value);
    SaveColumnWidths();
}

void CPpgEditPropList::SaveColumnWidths()
{
    if (Profile* profile = appProfile()) {
        profile->WriteProfileInt(kSection, kPropertyWidth, m_list->GetColumnWidth(0));
        profile->WriteProfileInt(kSection, kValueWidth, m_list->GetColumnWidth(1));
    }
}

int CPpgEditPropList::GetHelperKind(KesListCtrl& list, int row, int column, CPropInfo& info)
{
    const int kind = CPpgEditListCtrl::GetHelperKind(list, row, column, info);
    // The base class chooses the kind; only during OnEditValue are the four choice kinds replaced
    // by a text field. Other kinds, such as colour and file, keep their own helper there too.
    if (m_bEditValue
        && (kind == KesListCtrl::TwoChoice || kind == KesListCtrl::DropList || kind == KesListCtrl::Check
            || kind == KesListCtrl::TriCheck))
        return KesListCtrl::NameEdit;
    return kind;
}

void CPpgEditPropList::FillListHelper(int row, int, QComboBox* box)
{
    auto* data = m_list->rowData(row);
    if (!data)
        return;
    // FillChoiceCombo is not given the box itself, so the box has to be in the row's data before
    // the call.
    data->m_pHelperWindow = box;
    FillChoiceCombo(m_list->GetItemText(row, 0), *data);
    const QString text = m_list->GetItemText(row, 1);
    // MatchFixedString ignores case, so a value of "true" selects the entry "True". A box that
    // cannot be typed in falls back to its first entry when nothing matches.
    const int index = box->findText(text, Qt::MatchFixedString);
    if (index < 0 && box->isEditable()) {
        // A combo keeps a value that is none of its entries (an empty family
        // name stays empty), so opening and closing the cell changes nothing.
        box->setCurrentIndex(-1);
        box->setEditText(text);
        return;
    }
    box->setCurrentIndex(index >= 0 ? index : 0);
}

void CPpgEditPropList::FillTwoChoiceHelper(const QString& name, int, QRadioButton* first, QRadioButton* second)
{
    CPropInfo info;
    if (CScriptObj* object = currentObject(); object && object->GetPropertyInfoByName(name, info)) {
        // value() gives an empty text for an index outside the list, so a property with fewer than
        // two names leaves a button blank and reads nothing out of range.
        first->setText(info.m_valueNames.value(0));
        second->setText(info.m_valueNames.value(1));
    }
}

bool CPpgEditPropList::ListIsRowDisabled(KesListCtrl& list, int row)
{
    CScriptObj* object = currentObject();
    CPropInfo background;
    // Rows are disabled only while the object names a background page. Then the background
    // property and the name stay open, the first so that the background can be taken away again; a
    // row whose property the object no longer knows is disabled as well.
    if (!object || !object->GetPropertyInfo(kPropBackgroundPage, background) || background.m_strValue.isEmpty())
        return false;
    CPropInfo info;
    if (!object->GetPropertyInfoByName(list.GetItemText(row, 0), info))
        return true;
    return info.m_id != kPropBackgroundPage && info.m_id != ScriptIds::Name;
}

bool CPpgEditPropList::ListSelectCell(KesListCtrl& list, int row, int column)
{
    // Cells in the Property column are refused, so a click there neither selects a row nor leads
    // to an edit.
    if (column != 1)
        return false;
    list.SelectItem(row);
    return true;
}

bool CPpgEditPropList::refuseName(int messageId, const QString& message, int row)
{
    // The old pointer is only compared after the message, not followed. The cell reopens if the
    // page and the sheet both still show that object and the row still exists.
    CScriptObj* before = currentObject();
    if (messageId)
        Messages::box(messageId);
    else
        Messages::boxText(message);
    // The message box pumps events: the row is found again before it opens.
    if (currentObject() == before && before && sheet()->currentObject() == before && row >= 0 && row < m_list->GetItemCount())
        m_list->ShowHelperForItem(row, 1);
    // The result is false in every case, so StoreValue can return it directly as "nothing stored".
    return false;
}

bool CPpgEditPropList::StoreValue(KesListCtrl& list, int& row, int&, qintptr, const QString& text)
{
    CScriptObj* object = currentObject();
    if (!object || row < 0 || row >= list.GetItemCount())
        return false;
    const QString property = list.GetItemText(row, 0);
    CPropInfo info;
    if (!object->GetPropertyInfoByName(property, info))
        return false;
    const QString old = info.m_strValue;
    QString value = text;
    // The old value is a number in text form, so the shown colour text is turned into the same
    // form before the comparison; otherwise an untouched colour would look changed and add an
    // empty undo step.
    if (info.m_helperKind == KesListCtrl::ColorEdit)
        value = QString::number(KesListCtrl::StringToColor(value));
    if (value == old)
        return false;
    auto* obj = dynamic_cast<CDrawObj*>(object);
    CDocPage* page = pageDocument();
    CDocProject* project = page && page->project() ? page->project() : CDocProject::GetCurrent();
    // The property is to name the project's own copy, so the chosen file is copied first and the
    // new path replaces the typed one. The edit ends here if the copy fails or if there is no
    // project or drawn object to copy for.
    if (info.m_helperKind == KesListCtrl::FileEdit && !value.isEmpty()) {
        QString newPath;
        const bool copied = project && obj && project->storage().CopyContentFile(value, obj, &newPath, QString());
        // Only the copy the file helper made is ever deleted, whatever the value names.
        if (m_bConvertedFile && !m_strConvertedFile.isEmpty())
            QFile::remove(m_strConvertedFile);
        m_bConvertedFile = false;
        m_strConvertedFile.clear();
        if (!copied)
            return false;
        value = newPath;
        // The copy may end up under the path the property already holds, which is no change for
        // the undo list.
        if (value == old)
            return false;
    }
    // Three cases follow: the first object of the page takes the page's name rules, another object
    // of the page takes the object rules, and without a page document the page rules apply again.
    // The background prefix goes on before the check, so the name is judged as it will be stored.
    if (info.m_id == ScriptIds::Name) {
        if (page && !page->objects().isEmpty() && page->objects().first() == obj) {
            // The open page's own object: its name is the page's, under the
            // page list's rules; the rename is an undo step of the page.
            if (const int id = NameRules::CheckPageName(project, value))
                return refuseName(id, QString(), row);
        } else if (page) {
            value = page->ApplyBackgroundPrefix(value);
            if (const int id = NameRules::CheckObjectName(page, value, obj))
                return refuseName(id, QString(), row);
        } else if (const int id = NameRules::CheckPageName(project, value)) {
            return refuseName(id, QString(), row);
        }
        // The prefix can turn the typed text back into the present name, hence this second
        // comparison.
        if (value == old)
            return false;
    }
    if (page && obj) {
        // The task carries the object's id and the two texts, not a pointer, so the object is
        // looked up afresh each time the value is set.
        page->taskList().AddTask(new CPageTaskSetProperty(this, obj->GetId(), property, value, old), true);
        return true;
    }
    // Without a page object, only a CDrawPage that has its page item can be changed; the step then
    // belongs to the project's list and carries the item's id.
    auto* ref = dynamic_cast<CDrawPage*>(object);
    if (!project || !ref || !ref->GetPageItem())
        return false;
    project->taskList().AddTask(new CProjTaskSetProperty(this, ref->GetPageItem()->GetId(), property, value, old), true);
    return true;
}

bool CPpgEditPropList::SetObjectProperty(CDocProject* project, CDocPage* page, quint32 id, const QString& property,
                                         const QString& text)
{
    if (!project)
        project = page && page->project() ? page->project() : CDocProject::GetCurrent();
    CScriptObj* object = nullptr;
    // The id has two meanings: with a page it is an object of that page, without one it is a
    // project item, which must be of the page kind before the cast below is valid.
    if (page) {
        object = page->objects().FindObjectById(id);
    } else if (CProjItem* item = project ? project->FindItemById(id) : CProjItem::FindById(id);
               item && item->GetKind() == CProjItem::KindPage) {
        object = static_cast<CProjItemPage*>(item)->GetRefObject();
    }
    if (!object)
        return false;
    CPropInfo info;
    if (!object->GetPropertyInfoByName(property, info))
        return false;
    QString value = text;
    // Text that names a choice is replaced by that choice's id, ignoring case: with the names
    // False and True and the ids 0 and -1, "true" becomes "-1". Other text goes on unchanged, and
    // the loop stops at the shorter list.
    for (int i = 0; i < info.m_valueNames.size() && i < info.m_valueIds.size(); ++i)
        if (info.m_valueNames[i].compare(value, Qt::CaseInsensitive) == 0) {
            value = QString::number(qint32(info.m_valueIds[i]));
            break;
        }
    auto* obj = dynamic_cast<CDrawObj*>(object);
    KesControlItem* item = obj ? obj->GetControlItem() : nullptr;
    // Changes noted earlier are thrown away first, so the ones refreshRow reads afterwards come
    // from this setting alone.
    if (item)
        item->ClearPropertyChanges();
    const QString old = info.m_strValue;
    if (!object->SetProperty(info, value))
        return false;
    if (obj)
        obj->SyncControlExtent();
    if (item)
        item->UpdateAllViews(nullptr);
    if (info.m_id == ScriptIds::Name) {
        // The name is read back from a drawn object because it is the object that decides what it
        // is called in the end; references must be changed to that name. The old name came from
        // info, read before the set.
        const QString now = obj ? obj->GetName() : value;
        if (page) {
            page->RenameReferences(1, old, now);
            page->UpdateAllViews(nullptr, UpdateHint::NamesChanged, obj);
        }
        if (project)
            project->UpdateAllViews(nullptr, UpdateHint::NamesChanged, obj);
    }
    // An undo step can reach an object that is not on show. Its value is set all the same, but the
    // rows belong to another object and stay as they are.
    if (object == currentObject())
        refreshRow(object, property, item);
    if (page)
        page->SetProjectModified(true);
    else if (project)
        project->SetModifiedFlag(true);
    if (object == sheet()->currentObject())
        sheet()->UpdateCaption(nullptr);
    return true;
}

void CPpgEditPropList::refreshRow(CScriptObj* object, const QString& property, KesControlItem* item)
{
    // The information is fetched again after the set, so the row shows the value the object really
    // took.
    CPropInfo info;
    if (!object->GetPropertyInfoByName(property, info))
        return;
    const int row = m_list->FindItem(property);
    if (row >= 0)
        m_list->SetItemText(row, 1, ShownValue(info));
    // ListIsRowDisabled depends on this property, so all visible rows have to be drawn again, not
    // just the changed one.
    if (info.m_id == kPropBackgroundPage)
        m_list->viewport()->update();
    DISPID changed = 0;
    // Each call yields the next changed property until it returns false; an object without a
    // control skips the loop. The property just set is passed over, since its row is already up to
    // date.
    while (item && item->GetNextPropertyChange(changed)) {
        CPropInfo other;
        if (int(changed) == info.m_id || !object->GetPropertyInfo(int(changed), other))
            continue;
        const int otherRow = m_list->FindItem(other.m_strName);
        if (otherRow >= 0)
            m_list->SetItemText(otherRow, 1, other.m_strValue);
    }
}

bool CPpgEditPropList::SetFontColor(quint32 colour)
{
    auto* obj = currentDrawObject();
    CPropInfo info;
    if (!obj || !obj->GetPropertyInfo(kDispidForeColor, info))
        return false;
    const QString value = QString::number(colour);
    // Choosing the colour already in use counts as success but adds no undo step.
    if (value == info.m_strValue)
        return true;
    // Through the undo list like every other change, so it is undone and saved too.
    if (CDocPage* page = pageDocument()) {
        page->taskList().AddTask(new CPageTaskSetProperty(this, obj->GetId(), info.m_strName, value, info.m_strValue), true);
        return true;
    }
    return false;
}

void CPpgEditPropList::AfterObjectSelection(const QString& names)
{
    CDocPage* page = pageDocument();
    if (names.isEmpty() || !page)
        return;
    // The names arrive in one text, so "Box1;Box2" sets the property on two objects. Case is
    // ignored, a name that matches no object is passed over, and the search stops at the first
    // match.
    for (const QString& name : names.split(QLatin1Char(';'))) {
        for (CDrawObj* obj : std::as_const(page->objects()))
            if (obj->GetName().compare(name, Qt::CaseInsensitive) == 0) {
                SetObjectProperty(nullptr, page, obj->GetId(), StringTable::text(IDS_DRAG_DROP_TARGET),
                                  StringTable::text(IDS_TRUE));
                break;
            }
    }
}

void CPpgEditPropList::OnCellCount(CDrawObj* target, int cells)
{
    CDocPage* page = target ? target->GetPage() : nullptr;
    if (!page)
        return;
    // Both properties get the same number: 3 cells give NumberOfCells 3 and NumberOfRows 3. A
    // target that lacks one of them is left alone for that one, because SetObjectProperty returns
    // before setting anything.
    SetObjectProperty(nullptr, page, target->GetId(), QStringLiteral("NumberOfCells"), QString::number(cells));
    SetObjectProperty(nullptr, page, target->GetId(), QStringLiteral("NumberOfRows"), QString::number(cells));
}
