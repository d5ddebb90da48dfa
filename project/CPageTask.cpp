/*
 * Carries out and reverses edits of a page, each as a task with Do and Undo. The tasks keep object
 * ids, since a pointer need not outlive a delete and a paste, and the create, delete and rectangle
 * tasks look the objects up again on each run, passing over those that are gone. Create and delete
 * keep an image of the objects in memory, the rectangle tasks keep old and new positions, and
 * property changes go through an ObjectPropertySetter. With a document that is not a CDocPage, Do
 * and Undo change nothing on a page.
 */
#include "project/CPageTask.h"

#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"
#include "project/CDrawObjList.h"
#include "project/CDrawPage.h"
#include "project/CProjItemPage.h"
#include "project/PageStrings.h"
#include "project/UpdateHints.h"

#include <memory>

namespace {
// Gives null for a null document as well as for one of another kind, so callers test the result
// before they use it.
CDocPage* pageOf(Document* document) { return dynamic_cast<CDocPage*>(document); }

// The objects of the ids that are still on the page, in the order of the ids.
CDrawObjList objectsOf(CDocPage* page, const QList<quint32>& ids)
{
    CDrawObjList list;
    for (quint32 id : ids)
        if (CDrawObj* obj = page->objects().FindObjectById(id))
            list.append(obj);
    return list;
}

// The setter used when a change is given none. With a page, the id means an object on that page;
// without one, it must be the id of a page item in the project, and the page itself is changed.
class StandardPropertySetter : public ObjectPropertySetter
{
public:
    bool SetObjectProperty(CDocProject* project, CDocPage* page, quint32 id, const QString& property,
                           const QString& value) override
    {
        Q_UNUSED(project)
        CScriptObj* obj = nullptr;
        // Declared outside the branches because obj may point into it until SetProperty has
        // returned.
        std::unique_ptr<CDrawPage> temporary;
        if (page) {
            obj = page->objects().FindObjectById(id);
        } else if (CProjItem* item = CProjItem::FindById(id); item && item->GetKind() == CProjItem::KindPage) {
            auto* pageItem = static_cast<CProjItemPage*>(item);
            // When the page is open its live page object takes the change. Otherwise a temporary
            // one, tied to the page item, does so without opening the document.
            if (CDocPage* open = pageItem->GetDocument(); open && open->pageObject()) {
                obj = open->pageObject();
            } else {
                temporary = std::make_unique<CDrawPage>(0);
                temporary->SetPageItem(pageItem);
                obj = temporary.get();
            }
        }
        if (!obj)
            return false;
        CPropInfo info;
        if (!obj->GetPropertyInfoByName(property, info))
            return false;
        // Compared before SetProperty, while info still holds the value that was read. An equal
        // value is set all the same and counts as success, but does not mark the page as modified.
        const bool same = info.m_strValue == value;
        if (!obj->SetProperty(info, value))
            return false;
        // Applies to objects on a given page only; a change made through a page item sets no flag
        // and updates no views here.
        if (page && !same) {
            page->SetModifiedFlag(true);
            page->UpdateAllViews(nullptr, UpdateHint::General, nullptr);
            page->UpdateAllViews(nullptr, UpdateHint::NamesChanged, obj);
        }
        return true;
    }
};
}

ObjectPropertySetter& ObjectPropertySetter::standard()
{
    // One shared instance, made at the first call and kept until the program ends; callers must
    // not delete it.
    static StandardPropertySetter setter;
    return setter;
}

// A null setter selects the standard one. The pointer is only kept, not owned, so a setter passed
// in must outlive the change.
PropertyChange::PropertyChange(ObjectPropertySetter* setter, quint32 id, const QString& property, const QString& newValue,
                               const QString& oldValue)
    : m_pSetter(setter ? setter : &ObjectPropertySetter::standard()), m_nId(id), m_strProperty(property),
      m_strNew(newValue), m_strOld(oldValue), m_strName(StringTable::format(PageStrings::IDS_TASK_SET_PROPERTY, property))
{
}

void PropertyChange::Apply(CDocProject* project, CDocPage* page, bool undo) const
{
    m_pSetter->SetObjectProperty(project, page, m_nId, m_strProperty, undo ? m_strOld : m_strNew);
}

// --- create ---

CPageTaskCreateObj::CPageTaskCreateObj(quint32 id) : m_strName(StringTable::text(PageStrings::IDS_TASK_CREATE)), m_nId(id) {}

void CPageTaskCreateObj::Do(Document* document)
{
    // At the first call the object already exists and m_image is still empty. Later calls paste
    // the image that Undo has filled.
    if (m_bFirstRun) {
        m_bFirstRun = false;
        return;
    }
    if (CDocPage* page = pageOf(document); page && !m_image.isEmpty())
        page->PasteObjects(m_image, false);
}

void CPageTaskCreateObj::Undo(Document* document)
{
    CDocPage* page = pageOf(document);
    CDrawObj* obj = page ? page->objects().FindObjectById(m_nId) : nullptr;
    if (!obj)
        return;
    CDrawObjList list;
    list.append(obj);
    // The image has to be taken before the deletion. It is taken anew at each Undo, so a later Do
    // brings the object back as it was just then.
    m_image = page->CopyObjectsToMemory(list);
    page->DeleteObjects(list);
}

// --- delete ---

CPageTaskDeleteObj::CPageTaskDeleteObj(const CDrawObjList& selection) : m_strName(StringTable::text(PageStrings::IDS_TASK_DELETE))
{
    // Only the ids are copied, so the selection list may change or go away once the task is made.
    for (CDrawObj* obj : selection)
        m_ids.append(obj->GetId());
}

void CPageTaskDeleteObj::Do(Document* document)
{
    CDocPage* page = pageOf(document);
    if (!page)
        return;
    const CDrawObjList list = objectsOf(page, m_ids);
    // Taken again at each Do, so that Undo restores the objects as they were just before this
    // deletion. Ids no longer on the page are left out of both the image and the deletion.
    m_image = page->CopyObjectsToMemory(list);
    page->DeleteObjects(list);
}

void CPageTaskDeleteObj::Undo(Document* document)
{
    if (CDocPage* page = pageOf(document); page && !m_image.isEmpty())
        page->PasteObjects(m_image, false);
}

// --- move and resize ---

CPageTaskRectObj::CPageTaskRectObj(int nameId, quint32 id, const PageRect& oldRect, const PageRect& newRect)
    : m_nId(id), m_old(oldRect), m_new(newRect), m_strName(StringTable::text(nameId))
{
}

CPageTaskMoveObj::CPageTaskMoveObj(quint32 id, const PageRect& oldRect, const PageRect& newRect)
    : CPageTaskRectObj(PageStrings::IDS_TASK_MOVE, id, oldRect, newRect)
{
}

CPageTaskResizeObj::CPageTaskResizeObj(quint32 id, const PageRect& oldRect, const PageRect& newRect)
    : CPageTaskRectObj(PageStrings::IDS_TASK_RESIZE, id, oldRect, newRect)
{
}

bool CPageTaskRectObj::IsEmpty(Document*) { return IsRectEmpty(m_old) || m_old == m_new; }

void CPageTaskRectObj::Do(Document* document)
{
    CDocPage* page = pageOf(document);
    if (CDrawObj* obj = page ? page->objects().FindObjectById(m_nId) : nullptr)
        page->SetObjectRect(obj, m_new);
}

void CPageTaskRectObj::Undo(Document* document)
{
    CDocPage* page = pageOf(document);
    if (CDrawObj* obj = page ? page->objects().FindObjectById(m_nId) : nullptr)
        page->SetObjectRect(obj, m_old);
}

CPageTaskMoveMultipleObj::CPageTaskMoveMultipleObj(const QList<quint32>& ids, const PageRect& oldBounds, const PageRect& newBounds)
    : m_ids(ids), m_old(oldBounds), m_new(newBounds), m_strName(StringTable::text(PageStrings::IDS_TASK_MOVE))
{
}

// Adds the change of each bounding edge to the same edge of each object, without scaling. If the
// bounds go from left 0, right 100 to left 0, right 150, an object from 10 to 40 ends up from 10
// to 90.
void CPageTaskMoveMultipleObj::shift(Document* document, const PageRect& from, const PageRect& to)
{
    CDocPage* page = pageOf(document);
    if (!page)
        return;
    for (CDrawObj* obj : objectsOf(page, m_ids)) {
        PageRect r = obj->m_rect;
        r.left += to.left - from.left;
        r.top += to.top - from.top;
        r.right += to.right - from.right;
        r.bottom += to.bottom - from.bottom;
        page->SetObjectRect(obj, r);
    }
}

// Do and Undo work from the objects' current rectangles, so they must alternate: two calls of Do
// in a row would shift the objects twice. The tasks that store a rectangle for each object do not
// have this condition.
void CPageTaskMoveMultipleObj::Do(Document* document) { shift(document, m_old, m_new); }
void CPageTaskMoveMultipleObj::Undo(Document* document) { shift(document, m_new, m_old); }

// --- alignment ---

CPageTaskAlignObj::CPageTaskAlignObj(const QList<CAlignObjData*>& records)
    : m_records(records), m_strName(StringTable::text(PageStrings::IDS_TASK_ALIGNMENT))
{
}

// The constructor copies the list but not the records in it, so the caller must neither delete the
// records nor give them to a second task.
CPageTaskAlignObj::~CPageTaskAlignObj() { qDeleteAll(m_records); }

void CPageTaskAlignObj::Do(Document* document)
{
    CDocPage* page = pageOf(document);
    if (!page)
        return;
    // Each record holds full rectangles, so the result does not depend on where the object is now
    // or on the order of the records.
    for (const CAlignObjData* r : std::as_const(m_records))
        if (CDrawObj* obj = page->objects().FindObjectById(r->m_nId))
            page->SetObjectRect(obj, r->m_new);
}

void CPageTaskAlignObj::Undo(Document* document)
{
    CDocPage* page = pageOf(document);
    if (!page)
        return;
    for (const CAlignObjData* r : std::as_const(m_records))
        if (CDrawObj* obj = page->objects().FindObjectById(r->m_nId))
            page->SetObjectRect(obj, r->m_old);
}

// --- properties and to-do lists ---

CPageTaskSetProperty::CPageTaskSetProperty(ObjectPropertySetter* setter, quint32 id, const QString& property,
                                           const QString& newValue, const QString& oldValue)
    : m_change(setter, id, property, newValue, oldValue)
{
}

void CPageTaskSetProperty::Do(Document* document)
{
    // The test for a page matters: with a null page the standard setter would take the object's id
    // for that of a page item in the project. The project may be null because that setter does not
    // use it.
    if (CDocPage* page = pageOf(document))
        m_change.Apply(nullptr, page, false);
}

void CPageTaskSetProperty::Undo(Document* document)
{
    if (CDocPage* page = pageOf(document))
        m_change.Apply(nullptr, page, true);
}

// The applier is not owned and must outlive the task. It may be null, in which case Do and Undo
// have no effect.
CPageTaskToDoList::CPageTaskToDoList(ToDoListApplier* applier, quint32 id, const QString& event, const QString& condition,
                                     bool thenList, const QStringList& newList, int rowAfter, const QStringList& oldList,
                                     int rowBefore, const QString& name)
    : m_pApplier(applier), m_nId(id), m_nRowAfter(rowAfter), m_nRowBefore(rowBefore), m_strEvent(event),
      m_strCondition(condition), m_bThen(thenList), m_newList(newList), m_oldList(oldList), m_strName(name)
{
}

void CPageTaskToDoList::Do(Document* document)
{
    // Hands over the whole new list, not the difference, together with the row that belongs to it;
    // Undo does the same with the old list and its row.
    if (CDocPage* page = pageOf(document); page && m_pApplier)
        m_pApplier->ApplyToDoList(page, m_nId, m_strEvent, m_strCondition, m_bThen, m_newList, m_nRowAfter);
}

void CPageTaskToDoList::Undo(Document* document)
{
    if (CDocPage* page = pageOf(document); page && m_pApplier)
        m_pApplier->ApplyToDoList(page, m_nId, m_strEvent, m_strCondition, m_bThen, m_oldList, m_nRowBefore);
}
