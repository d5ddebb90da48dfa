/*
 * Holds the drawing objects of one page and keeps views, selection, project and undo tasks in step
 * as they change. AttachPage ties the document to a project item, puts the page object first in
 * m_objects and has the project's storage load the page. The order of m_objects is the drawing
 * order, and the last entry of m_selection is the primary object. Changes are announced through
 * UpdateAllViews, and through UpdateDependents to pages that use this one as background. Such
 * pages are linked by raw pointers on both sides, which are set and cut together.
 */
#include "project/CDocPage.h"

#include "container/KesControlItem.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CPageTask.h"
#include "project/CProjItemPage.h"
#include "project/PageStrings.h"
#include "project/ProjectHost.h"
#include "project/ProjectStrings.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>
#include <QWidget>

#include <memory>
#include <vector>

namespace {
const QString kDeleteMarker = QStringLiteral("~delete~");
// Margin added to each side of an object when it is tested against the clip.
constexpr int kHandleSize = 5;

QString backgroundPrefix() { return StringTable::text(PageStrings::IDS_BACKGROUND_PREFIX); }
}

CDocPage::CDocPage()
{
    // The setup for the whole program runs with the first page only. The provider looks up the
    // current project each time it is called, since projects come and go; with none open, the
    // current version is used.
    static bool once = false;
    if (!once) {
        once = true;
        ProjectStrings::load();
        KesControlItem::SetProjectFileVersionProvider([] {
            CDocProject* project = CDocProject::GetCurrent();
            return project ? project->GetFileVersion() : CDocProject::kCurrentVersion;
        });
    }
    m_tasks.SetOwner(this);
    m_tasks.AttachCommands(*this);
    registerEditCommands();
    m_objects.m_pPage = this;
    m_selection.m_pPage = this;
}

// Both directions of the background link are cut, or the background would keep a pointer to this
// page and the dependents would keep theirs to it.
CDocPage::~CDocPage()
{
    if (m_pJoined)
        m_pJoined->m_dependents.removeAll(this);
    m_pJoined = nullptr;
    for (CDocPage* dependent : std::as_const(m_dependents))
        dependent->m_pJoined = nullptr;
    m_dependents.clear();
    m_tasks.RemoveAll();
    deleteObjects();
}

bool CDocPage::OnNewDocument() { return Document::OnNewDocument() && KesContainerDoc::OnNewDocument(); }

// The sender must be a View or null, because the cast from void* checks nothing.
void CDocPage::UpdateAllViews(void* sender, int hint, void* object)
{
    Document::UpdateAllViews(static_cast<View*>(sender), hint, object);
}

// Setting the flag also marks the project; clearing it does not clear the project's flag, as other
// changes may still be unsaved there.
void CDocPage::SetModifiedFlag(bool modified)
{
    Document::SetModifiedFlag(modified);
    if (modified && m_pProject)
        m_pProject->SetModifiedFlag(true);
}

// Relies on the page object being first in the list. While SerializePage has taken it out, this
// returns null.
CDrawPage* CDocPage::pageObject() const
{
    return m_objects.isEmpty() ? nullptr : dynamic_cast<CDrawPage*>(m_objects.first());
}

bool CDocPage::isBackgroundPage() const { return m_pItem && m_pItem->m_bBackground != 0; }

// The selection and the list are emptied before any object is deleted, so code reached from
// Delete() finds no pointer to a dying object.
void CDocPage::deleteObjects()
{
    m_selection.clear();
    const CDrawObjList objects = m_objects;
    m_objects.clear();
    for (CDrawObj* obj : objects)
        obj->Delete();
}

void CDocPage::DeleteContents() { deleteObjects(); }

// --- attaching and storing ---

bool CDocPage::AttachPage(CProjItemPage* item, CDocProject* project, bool activate)
{
    // Without an item nothing is attached; the page is only activated, if asked, and announced.
    if (item) {
        if (!GetContainer())
            KesContainerDoc::OnNewDocument();
        SetTitle(item->GetName());
        m_pItem = item;
        m_pProject = project;
        m_storage.reset();
        item->SetDocument(this);
        deleteObjects();

        // The page object keeps the id its item was given, unless a damaged
        // file gave that id to one of the page's objects too.
        quint32 id = item->m_nPageObjectId;
        if (id == 0 || id == CProjItem::kNoProjectId || item->m_objectIds.contains(id)) {
            id = project ? project->TakeNextId() : CProjItem::NextProjectId();
            // Stored in the item too, so that the page object gets the same id the next time.
            item->m_nPageObjectId = id;
        }
        auto* page = new CDrawPage(id);
        page->SetPageItem(item);
        page->SetPage(this);
        page->m_nZIndex = 0;
        // First place is where pageObject() looks for it, and it puts the page beneath all other
        // objects when drawing.
        m_objects.prepend(page);
        NameObject(page, item->GetName());
        UpdateAllViews(nullptr, UpdateHint::PageSize);

        // A failed load takes back the links between item, document and project that were made
        // above. The background is joined only after a successful load.
        if (!project || !project->storage().LoadPage(this, item)) {
            item->SetDocument(nullptr);
            deleteObjects();
            m_pItem = nullptr;
            m_pProject = nullptr;
            return false;
        }
        m_objects.UpdatePaletteIndexes();
        JoinBackground();
    }
    if (activate) {
        m_bOpenedForUser = true;
        if (QWidget* f = frame()) {
            f->activateWindow();
            f->setFocus();
        }
        // Only the page's own flag: opening a page is no edit of the project.
        Document::SetModifiedFlag(true);
    }
    UpdateAllViews(nullptr, activate ? UpdateHint::Activated : UpdateHint::OpenedHidden);
    return true;
}

// Stores the objects, or reads them back when load is set. The page object is no element of its
// own: it is taken out of the list first and put back in front at the end. The item's id list
// decides which objects are read and in what order. A failed store makes the result false, whereas
// an object that cannot be read is left out and the result stays true.
bool CDocPage::SerializePage(Storage& storage, bool load)
{
    ProjectWaitCursor wait;
    CDrawPage* page = pageObject();
    if (page)
        m_objects.removeFirst();
    bool ok = true;
    if (!load) {
        // Views hand over unfinished edits first, so that the stored objects contain them.
        UpdateAllViews(nullptr, UpdateHint::CommitEdits);
        if (page)
            page->ExchangeToDoList(true);
        // Old elements go first, or objects deleted since the last save would stay in the storage.
        for (const StorageElement& e : storage.elements())
            storage.destroyElement(e.name);
        QList<quint32> ids;
        for (CDrawObj* obj : std::as_const(m_objects)) {
            // The call stands before "&& ok", so an earlier failure does not keep the remaining
            // objects from being stored.
            ok = obj->StoreInPage(storage) && ok;
            ids << obj->GetId();
        }
        if (m_pItem)
            m_pItem->SetObjectIds(ids);
    } else {
        if (page)
            page->ExchangeToDoList(false);
        m_selection.clear();
        const CDrawObjList old = m_objects;
        // The page object is not in the list at this point and so survives the deletion.
        m_objects.clear();
        for (CDrawObj* obj : old)
            obj->Delete();
        // A damaged child id list may repeat an id: the first object keeps it.
        QSet<quint32> seen;
        if (page)
            seen.insert(page->GetId());
        const QList<quint32> ids = m_pItem ? m_pItem->m_objectIds : QList<quint32>();
        // With page id 7 and the list 8, 7, 8, 9, only 8 and 9 are loaded. An id whose object
        // fails to load is not marked as seen, so a later repeat of it is tried again.
        for (quint32 id : ids) {
            if (seen.contains(id))
                continue;
            auto* obj = new CDrawRect(id);
            obj->SetPage(this);
            if (!obj->LoadFromPage(storage)) {
                obj->Delete();
                continue;
            }
            seen.insert(id);
            m_objects.append(obj);
        }
    }
    if (page)
        m_objects.prepend(page);
    // An object whose common data could not be read has lost its name: it is
    // named as a new object would be, so that every object can be told apart.
    if (load)
        for (CDrawObj* obj : std::as_const(m_objects))
            if (obj != page && obj->m_strName.isEmpty())
                NameObject(obj, QString());
    // Done once the page object is back in front, so that the numbering counts it.
    m_objects.RenumberZOrder();
    return ok;
}

// --- drawing and hit testing ---

void CDocPage::DrawObjects(QPainter* painter, const PageRect& clip)
{
    const CDrawObj* primary = m_selection.isEmpty() ? nullptr : m_selection.last();
    for (CDrawObj* obj : std::as_const(m_objects)) {
        if (!obj->m_bShown)
            continue;
        // The selection frame's handles reach outside the object.
        PageRect r = NormalizedRect(obj->m_rect);
        r.left -= kHandleSize;
        r.top -= kHandleSize;
        r.right += kHandleSize;
        r.bottom += kHandleSize;
        const PageRect c = NormalizedRect(clip);
        // Areas that merely touch do not overlap: an object from 10 to 20 grows to 5 to 25, so a
        // clip starting at 24 draws it and one starting at 25 does not.
        if (qMax(r.left, c.left) < qMin(r.right, c.right) && qMax(r.top, c.top) < qMin(r.bottom, c.bottom))
            obj->Draw(painter, m_bSelectionFeedback, obj == primary);
    }
}

CDrawObj* CDocPage::ObjectAt(const QPoint& point) const
{
    // Intersects takes an area, so the point becomes a square of one unit.
    const PageRect pixel{point.x(), point.y(), point.x() + 1, point.y() + 1};
    // Runs backwards because later objects are drawn over earlier ones; the topmost is hit first
    // and the page object last.
    for (auto it = m_objects.crbegin(); it != m_objects.crend(); ++it)
        if ((*it)->m_bShown && (*it)->Intersects(pixel))
            return *it;
    return nullptr;
}

// --- adding, naming and removing ---

QString CDocPage::ApplyBackgroundPrefix(const QString& name) const
{
    // Makes the prefix fit the kind of page. If it were "B_", "Rect1" would become "B_Rect1" on a
    // background page and "B_Rect1" would become "Rect1" on any other. A name that already fits is
    // unchanged, so applying this twice does no harm, and an empty name stays empty so that
    // callers still see that none was given.
    if (name.isEmpty())
        return name;
    const QString prefix = backgroundPrefix();
    const bool hasPrefix = name.startsWith(prefix, Qt::CaseInsensitive);
    if (isBackgroundPage() && !hasPrefix)
        return prefix + name;
    if (!isBackgroundPage() && hasPrefix)
        return name.mid(prefix.size());
    return name;
}

// Takes over an object that is not on the page yet. It is named before it is appended, because the
// searches for a free name go through m_objects and would otherwise meet the object itself.
void CDocPage::AddObject(CDrawObj* obj)
{
    QString name = ApplyBackgroundPrefix(obj->m_strName);
    // A name taken by an object, variable, page or family loses its trailing number and gets a
    // free one: a second "Box3" is named anew from "Box".
    if (!name.isEmpty() && (IsObjectName(name) || IsVariableName(name) || IsPageName(name) || HasFamilyName(name))) {
        QString base;
        CDocProject::StripTrailingNumber(name, base);
        name = m_objects.MakeUniqueName(base, false);
    }
    NameObject(obj, name);
    // Counted before the append: with the page object and two others in the list this is 3, the
    // position the object is about to take.
    obj->m_nZIndex = int(m_objects.size());
    obj->SetPage(this);
    obj->UpdatePaletteIndex();
    m_objects.append(obj);
    SetProjectModified(true);
    UpdateAllViews(nullptr, UpdateHint::ObjectAdded, obj);
    UpdateDependents(UpdateHint::RedrawObject, obj);
}

void CDocPage::NameObject(CDrawObj* obj, const QString& proposed)
{
    QString name = proposed;
    // The prefix is part of the base, so that the search for a free name compares names in their
    // final form.
    auto typeBase = [this, obj] {
        const QString type = obj->GetTypeName();
        return isBackgroundPage() ? backgroundPrefix() + type : type;
    };
    if (name.isEmpty()) {
        name = m_objects.MakeUniqueName(typeBase(), obj->IsAnimationObject());
    } else if (obj->IsAnimationObject() && m_pProject && m_pProject->IsAnimationNameUsed(name, this)) {
        // The animation file is named after the object: the name must be free
        // in the whole project. One search suffices, it checks the other pages.
        name = m_objects.MakeUniqueName(typeBase(), true);
    }
    obj->m_strName = ApplyBackgroundPrefix(name);
}

// Takes the object off the page without deleting it; the caller then has to delete it or keep it.
// When the user cancels, false is returned and the page is unchanged.
bool CDocPage::RemoveObject(CDrawObj* obj)
{
    const QString family = obj->m_strFamilyName;
    // The question comes up only if this is the last object of its family and something on the
    // page still refers to that family.
    if (!family.isEmpty() && !IsFamilyUsedByOther(obj, family) && IsNameReferenced(family) && !ConfirmRemoveFamily(family))
        return false;
    m_objects.removeOne(obj);
    m_selection.removeOne(obj);
    obj->SetSelected(false);
    m_objects.RenumberZOrder();
    SetProjectModified(true);
    // The object travels with the hint, so it must still be alive here; DeleteObjects deletes it
    // only after this method returns.
    UpdateAllViews(nullptr, UpdateHint::ObjectRemoved, obj);
    UpdateDependents(UpdateHint::RedrawObject, obj);
    return true;
}

bool CDocPage::DeleteObjects(const CDrawObjList& list)
{
    // The caller may pass m_selection itself, which RemoveObject shrinks during the loop.
    const CDrawObjList copy = list;
    CDrawPage* page = pageObject();
    for (CDrawObj* obj : copy) {
        // The page object is never deleted this way, and objects no longer on the page are passed
        // over, so a repeated entry is not deleted twice.
        if (obj == page || !m_objects.contains(obj))
            continue;
        // A refusal ends the loop: objects before it stay deleted, those after it stay on the
        // page, and the result is still true.
        if (!RemoveObject(obj))
            break;
        obj->Delete();
    }
    UpdateAllViews(nullptr, UpdateHint::RedrawNow);
    UpdateDependents(UpdateHint::RedrawNow);
    m_selection.MarkSelectionDirty(m_objects);
    return true;
}

bool CDocPage::SetObjectRect(CDrawObj* obj, const PageRect& rect)
{
    // Sent before and after the change, so that dependent pages redraw both the area the object
    // leaves and the one it takes.
    UpdateDependents(UpdateHint::RedrawObject, obj);
    const bool result = obj->SetRect(rect);
    UpdateDependents(UpdateHint::RedrawObject, obj);
    return result;
}

CDrawObj* CDocPage::FindObject(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    // The background is searched first, so its object wins when both pages use a name.
    CDocPage* background = GetBackgroundDoc();
    if (background)
        if (CDrawObj* obj = background->m_objects.FindObjectByName(name))
            return obj;
    const CDrawPage* own = pageObject();
    for (CDrawObj* obj : m_objects) {
        // With a background, this page's own page object cannot be found by name; the background's
        // can.
        if (background && obj == own)
            continue;
        if (obj->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return obj;
    }
    return nullptr;
}

// --- selection ---

bool CDocPage::IsSelected(const CDrawObj* obj) const { return m_selection.contains(const_cast<CDrawObj*>(obj)); }

void CDocPage::SelectObject(CDrawObj* obj, View* sender, bool adding)
{
    // The list and the object's own flag both count as selected, so an object is never appended
    // twice.
    if (!obj || IsSelected(obj) || obj->m_bSelected)
        return;
    if (!m_selection.isEmpty()) {
        CDrawObj* primary = m_selection.last();
        UpdateAllViews(nullptr, UpdateHint::RedrawObject, primary);
        UpdateAllViews(nullptr, UpdateHint::RedrawNow, primary);
    }
    // Being last makes this object the primary one in place of the former.
    m_selection.append(obj);
    obj->SetSelected(true);
    m_selection.MarkSelectionDirty(m_objects);
    UpdateAllViews(sender, adding ? UpdateHint::SelectionAdded : UpdateHint::SelectionChanged, obj);
}

void CDocPage::DeselectObject(CDrawObj* obj, View* sender, bool notify)
{
    // With notify, views hear SelectionChanged even if the object is null or was not selected.
    // Without it only the object is redrawn, which suits callers that announce the whole change
    // themselves.
    if (obj && (IsSelected(obj) || obj->m_bSelected)) {
        UpdateAllViews(nullptr, UpdateHint::RedrawObject, obj);
        obj->SetSelected(false);
        m_selection.removeOne(obj);
        m_selection.MarkSelectionDirty(m_objects);
        if (!notify)
            UpdateAllViews(nullptr, UpdateHint::RedrawNow, obj);
    }
    if (notify)
        UpdateAllViews(sender, UpdateHint::SelectionChanged, obj);
}

void CDocPage::DeselectAll(View* sender, bool notify)
{
    // A copy, because DeselectObject takes each object out of m_selection.
    const CDrawObjList selected = m_selection;
    for (CDrawObj* obj : selected)
        DeselectObject(obj, sender, notify);
}

void CDocPage::SelectObjectsInRect(const PageRect& rect, bool keep)
{
    UpdateAllViews(nullptr, UpdateHint::BeginMultipleSelection);
    CDrawPage* page = pageObject();
    // With keep, the new objects join the old selection and only the page object is dropped from
    // it.
    if (!keep)
        DeselectAll(nullptr, false);
    else if (page)
        DeselectObject(page, nullptr, false);
    bool any = false;
    for (CDrawObj* obj : std::as_const(m_objects)) {
        if (obj->m_bShown && obj->Intersects(rect)) {
            SelectObject(obj, nullptr, true);
            any = true;
        }
    }
    // An area that hits nothing selects the page itself, unless the old selection was to be kept.
    if (!any && !keep && page)
        SelectObject(page, nullptr, false);
    UpdateAllViews(nullptr, UpdateHint::SelectionAdded);
    UpdateAllViews(nullptr, UpdateHint::EndMultipleSelection);
}

void CDocPage::SelectAll(View* sender)
{
    CDrawPage* page = pageObject();
    // Clearing the list does not reset the page object's selected flag, so it is deselected
    // properly first. The others need no such step: they are all selected again below.
    if (page)
        DeselectObject(page, nullptr, false);
    m_selection.clear();
    for (CDrawObj* obj : std::as_const(m_objects))
        if (obj != page)
            m_selection.append(obj);
    // Flags are set for the whole list at once, so views get one hint and not one for each object.
    m_selection.SetSelectedAll(true);
    m_selection.MarkSelectionDirty(m_objects);
    UpdateAllViews(sender, UpdateHint::SelectionAdded);
}

void CDocPage::EnableSelectionFeedback(bool on)
{
    m_bSelectionFeedback = on;
    if (on)
        UpdateAllViews(nullptr, UpdateHint::OpenedHidden);
}

// --- names ---

bool CDocPage::IsObjectName(const QString& name) const { return !name.isEmpty() && m_objects.FindObjectByName(name); }

bool CDocPage::HasFamilyName(const QString& name) const
{
    return !name.isEmpty() && m_familyNames.contains(name, Qt::CaseInsensitive);
}

bool CDocPage::IsVariableName(const QString& name) const
{
    return !name.isEmpty() && m_pProject && m_pProject->IsVariableName(name);
}

bool CDocPage::IsPageName(const QString& name) const { return !name.isEmpty() && m_pProject && m_pProject->IsPageName(name); }

// Leaves obj itself out, so that RemoveObject can tell whether the family would lose its last
// object.
bool CDocPage::IsFamilyUsedByOther(const CDrawObj* obj, const QString& family) const
{
    if (family.isEmpty())
        return false;
    for (const CDrawObj* other : m_objects)
        if (other != obj && other->m_strFamilyName.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns whether the name was known already, not whether it was added: the first call with
// "Lamps" adds it and returns false, the second returns true. An empty name gives false and is not
// added.
bool CDocPage::AddFamilyName(const QString& name)
{
    if (HasFamilyName(name))
        return true;
    if (!name.isEmpty())
        m_familyNames.append(name);
    return false;
}

bool CDocPage::ValidateFamilyName(const QString& name, QString& message) const
{
    // A known family is valid at once, since several objects may share it; the syntax and the
    // clashes matter only for a new name.
    if (name.isEmpty() || HasFamilyName(name))
        return true;
    if (!CheckObjectNameSyntax(name, &message))
        return false;
    int id = 0;
    if (IsVariableName(name))
        id = PageStrings::IDS_NAME_USED_BY_VARIABLE;
    else if (IsPageName(name))
        id = PageStrings::IDS_NAME_USED_BY_PAGE;
    else if (IsObjectName(name))
        id = PageStrings::IDS_NAME_USED_BY_OBJECT;
    if (id == 0)
        return true;
    message = StringTable::text(id);
    return false;
}

// Cancel keeps everything and returns false. Yes replaces the references with the delete marker,
// No leaves them as they are, and in both cases the family name is removed.
bool CDocPage::ConfirmRemoveFamily(const QString& family)
{
    if (!HasFamilyName(family))
        return true;
    const int answer = Messages::box(PageStrings::IDS_CONFIRM_REMOVE_FAMILY, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        for (CDrawObj* obj : std::as_const(m_objects))
            if (obj->ReplaceReferences(0, family, kDeleteMarker))
                UpdateAllViews(nullptr, UpdateHint::ObjectEventsChanged, obj);
    // Goes backwards so that removing an entry does not shift those still to be looked at.
    for (int i = int(m_familyNames.size()) - 1; i >= 0; --i)
        if (m_familyNames[i].compare(family, Qt::CaseInsensitive) == 0)
            m_familyNames.removeAt(i);
    return true;
}

bool CDocPage::HasAnimationObject(const QString& name) const
{
    for (const CDrawObj* obj : m_objects)
        if (obj->IsAnimationObject() && obj->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CDocPage::UpgradeObjects()
{
    for (CDrawObj* obj : std::as_const(m_objects))
        obj->RefreshActions(this);
}

// Returns whether any object changed. The kind is passed on as given; elsewhere in this class 0
// goes with family names and 1 with object names.
bool CDocPage::RenameReferences(int kind, const QString& oldName, const QString& newName)
{
    QSet<quint32> changed;
    for (CDrawObj* obj : std::as_const(m_objects)) {
        if (obj->ReplaceReferences(kind, oldName, newName)) {
            changed.insert(obj->GetId());
            UpdateAllViews(nullptr, UpdateHint::ObjectEventsChanged, obj);
        }
    }
    // Earlier steps of those objects' conditions and actions hold the old
    // name and would find nothing to undo or redo: they go with the rename.
    m_tasks.RemoveTasksKeepingEventTextsOf(changed);
    return !changed.isEmpty();
}

// Looks only at the objects of this page; references from other pages do not count.
bool CDocPage::IsNameReferenced(const QString& name) const
{
    if (name.isEmpty())
        return false;
    for (const CDrawObj* obj : m_objects)
        if (obj->ReferencesName(name))
            return true;
    return false;
}

bool CDocPage::IsSelectionReferenced() const
{
    for (const CDrawObj* obj : m_selection)
        if (IsNameReferenced(obj->GetName()))
            return true;
    return false;
}

// --- backgrounds ---

CDocPage* CDocPage::GetBackgroundDoc() const
{
    if (!m_pItem || m_pItem->m_nBackgroundId == 0 || !m_pProject)
        return nullptr;
    CDocPage* doc = m_pProject->GetPageDoc(m_pItem->m_nBackgroundId);
    // A page that names itself yields no background, so it can never become its own dependent.
    return doc == this ? nullptr : doc;
}

void CDocPage::JoinBackground()
{
    // Needs the background's document, so that page has to be open already. Repeated calls do
    // nothing, and a page joined to another background is moved from the old list to the new.
    CDocPage* background = GetBackgroundDoc();
    if (!background || background == m_pJoined)
        return;
    if (m_pJoined)
        m_pJoined->m_dependents.removeAll(this);
    if (!background->m_dependents.contains(this))
        background->m_dependents.append(this);
    m_pJoined = background;
}

void CDocPage::LeaveBackground()
{
    CDocPage* background = m_pJoined;
    if (!background)
        return;
    // Both ends are cut before the background may be closed, so its closing finds no trace of this
    // page.
    m_pJoined = nullptr;
    background->m_dependents.removeAll(this);
    // A background opened hidden only for its dependents goes with the last of them.
    const bool shown = background->frame() ? background->frame()->isVisible() : background->m_bOpenedForUser;
    // A background stays open if other pages use it or the user has it in view; while the whole
    // project closes it is left alone here.
    if (background->m_dependents.isEmpty() && !shown && !CDocProject::s_bProjectClosing)
        ProjectHost::current().closePageDocument(background);
}

void CDocPage::SetBackground(const QString& pageName)
{
    LeaveBackground();
    if (!m_pItem)
        return;
    m_pItem->SetBackgroundByName(pageName);
    // A page cannot be its own background, nor the background of its own background.
    for (quint32 id = m_pItem->m_nBackgroundId, steps = 0; id != 0; ++steps) {
        CProjItem* item = CProjItem::FindById(id);
        // If this page A takes B while B's background is A, the walk goes from B to A, meets its
        // own id and resets the choice to none. The step limit ends chains that loop without
        // passing through this page.
        if (id == m_pItem->GetId() || steps > 10000) {
            m_pItem->m_nBackgroundId = 0;
            break;
        }
        id = item && item->GetKind() == CProjItem::KindPage ? static_cast<CProjItemPage*>(item)->m_nBackgroundId : 0;
    }
    if (m_pItem->m_nBackgroundId != 0 && m_pProject) {
        // Comes before JoinBackground, which can only link to a page whose document exists.
        m_pProject->OpenPage(m_pItem->m_nBackgroundId, true);
        JoinBackground();
    }
    SetProjectModified(true);
    UpdateAllViews(nullptr, UpdateHint::BackgroundChanged);
}

void CDocPage::UpdateDependents(int hint, void* object)
{
    // A copy, so that a page leaving the background in answer to the hint does not disturb the
    // loop.
    const QList<CDocPage*> dependents = m_dependents;
    for (CDocPage* page : dependents)
        page->UpdateAllViews(nullptr, hint, object);
}

// --- the page ---

void CDocPage::SetPageSize(int width, int height)
{
    if (m_pItem) {
        m_pItem->m_nWidth = width;
        m_pItem->m_nHeight = height;
    }
    UpdateAllViews(nullptr, UpdateHint::PageSize);
}

void CDocPage::SetProjectModified(bool modified)
{
    if (m_pProject)
        m_pProject->SetModifiedFlag(modified);
}

void CDocPage::NotifyClassesChanged() { UpdateAllViews(nullptr, UpdateHint::ClassesChanged); }

void CDocPage::CloseFrame()
{
    if (QWidget* f = frame())
        f->close();
}

// --- the object image ---

QByteArray CDocPage::CopyObjectsToMemory(const CDrawObjList& list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The image is a count followed by id, length and data for each object, all numbers being 32
    // bits in little-endian order. Two objects of 10 and 20 bytes give 4 + 18 + 28 = 50 bytes.
    out << quint32(list.size());
    for (CDrawObj* obj : list) {
        const QByteArray image = obj->StoreFlat();
        out << quint32(obj->GetId()) << quint32(image.size());
        out.writeRawData(image.constData(), int(image.size()));
    }
    return bytes;
}

// Reads an image made by CopyObjectsToMemory. With newIds the objects are copies, each with an id
// of its own and a task for its creation; without it they come back under their old ids. False is
// returned only while the page is still unchanged.
bool CDocPage::PasteObjects(const QByteArray& image, bool newIds)
{
    QDataStream in(image);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 count = 0;
    in >> count;
    // Every object takes at least its id and its length.
    if (in.status() != QDataStream::Ok || count > quint32(image.size() / 8))
        return false;
    // Everything is read before anything reaches the page, so that a damaged
    // image leaves the page as it was.
    std::vector<std::unique_ptr<CDrawRect>> read;
    for (quint32 i = 0; i < count; ++i) {
        quint32 id = 0;
        quint32 length = 0;
        in >> id >> length;
        // Compares with the bytes left, since adding a huge length to the position could wrap
        // around. In an image of 50 bytes the first data starts at 12, so a length up to 38
        // passes.
        if (in.status() != QDataStream::Ok || length > quint32(image.size()) - quint32(in.device()->pos()))
            return false;
        QByteArray flat(int(length), Qt::Uninitialized);
        if (in.readRawData(flat.data(), int(length)) != int(length))
            return false;
        // Held by unique_ptr, so the objects read so far are freed if a later one fails.
        auto obj = std::make_unique<CDrawRect>(id);
        obj->SetPage(this);
        if (!obj->LoadFlat(flat))
            return false;
        read.push_back(std::move(obj));
    }
    DeselectAll(nullptr, false);
    CDrawObjList pasted;
    for (std::unique_ptr<CDrawRect>& obj : read) {
        if (newIds) {
            const quint32 id = m_pProject ? m_pProject->TakeNextId() : CProjItem::NextProjectId();
            obj->SetId(id);
            m_tasks.AddTask(new CPageTaskCreateObj(id), true);
        } else if (m_objects.FindObjectById(obj->GetId()) || pasted.FindObjectById(obj->GetId())) {
            continue; // still on the page (its removal was refused): never two objects of one id
        }
        // Ownership passes to the raw list here and to the page in AddObject; an object skipped
        // above is freed along with read.
        pasted.append(obj.release());
    }
    m_selection = pasted;
    // The selection must keep pointing to this page, so this is set again after the whole list is
    // replaced.
    m_selection.m_pPage = this;
    m_selection.UpdatePaletteIndexes();
    m_selection.SetSelectedAll(true);
    for (CDrawObj* obj : std::as_const(pasted)) {
        const QString old = obj->m_strName;
        AddObject(obj);
        // AddObject may have renamed the object. If "Box1" became "Box2", its own references
        // follow to "Box2", while other objects keep referring to the original. Case counts, so a
        // change in letters' case is carried over too.
        if (old.compare(obj->m_strName, Qt::CaseSensitive) != 0)
            obj->ReplaceReferences(1, old, obj->m_strName);
    }
    m_selection.MarkSelectionDirty(m_objects);
    UpdateAllViews(nullptr, UpdateHint::SelectionChanged);
    return true;
}

void CDocPage::DuplicateSelection()
{
    // The page object itself cannot be duplicated, so it leaves the selection first. PasteObjects
    // then leaves the copies selected in place of the originals.
    if (CDrawPage* page = pageObject())
        DeselectObject(page, nullptr, false);
    UpdateAllViews(nullptr, UpdateHint::CommitEdits);
    const QByteArray image = CopyObjectsToMemory(m_selection);
    PasteObjects(image, true);
}

// --- closing ---

bool CDocPage::SaveModified()
{
    // Asks the user nothing: the page goes to the project, and closing may continue.
    UpdateAllViews(nullptr, UpdateHint::RenderThumbnail);
    if (m_pProject)
        m_pProject->SavePage(this);
    return true;
}

bool CDocPage::CanCloseFrame(QWidget* frame)
{
    if (m_dependents.isEmpty() || CDocProject::s_bProjectClosing)
        return Document::CanCloseFrame(frame);
    // Pages that show this background keep it: the window hides instead.
    Document::CanCloseFrame(frame);
    if (frame) {
        if (frame->isMaximized())
            frame->showNormal();
        frame->hide();
    }
    // False keeps the document, since the pages in m_dependents still draw it; the window is
    // merely hidden.
    return false;
}

// The order matters: background links are cut first, the project is told while the item is still
// set, and views commit their edits before the objects go. The base call comes last because
// closing can destroy the document, so no member may be used after it.
void CDocPage::OnCloseDocument()
{
    LeaveBackground();
    for (CDocPage* dependent : std::as_const(m_dependents))
        dependent->m_pJoined = nullptr;
    m_dependents.clear();
    if (m_pProject)
        m_pProject->OnPageClosed(this);
    m_storage.reset();
    UpdateAllViews(nullptr, UpdateHint::CommitEdits);
    m_tasks.RemoveAll();
    deleteObjects();
    m_pItem = nullptr;
    m_pProject = nullptr;
    Document::OnCloseDocument();
}

// Cuts the links between page, item and project in both directions while keeping the objects and
// views. The item must still exist when this is called, as it is told first.
void CDocPage::ForgetProject()
{
    if (m_pItem)
        m_pItem->SetDocument(nullptr);
    if (CDrawPage* page = pageObject())
        page->SetPageItem(nullptr);
    m_pItem = nullptr;
    m_pProject = nullptr;
    m_storage.reset();
}
