/*
 * Builds a rectangle object for a page, gives it a control of the requested class and records the
 * creation for undo. The control is made before the object is added to the page, so a failure
 * never reaches AddObject or the undo list.
 */
#include "project/CreateControlObject.h"

#include "container/KesControlItem.h"
#include "platform/MessageService.h"
#include "platform/storage/Guid.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CPageTask.h"
#include "project/CProjItem.h"
#include "project/PageStrings.h"

#include <memory>

CDrawObj* CreateControlObject(const QString& classId, CDocPage* page)
{
    if (!page)
        return nullptr;
    CDocProject* project = page->project();
    const quint32 id = project ? project->TakeNextId() : CProjItem::NextProjectId();
    const PageRect start{0, 0, 10, 10};
    auto* obj = new CDrawRect(id, &start);
    obj->SetPage(page);
    auto item = std::make_unique<KesControlItem>(page, obj);
    QRect rect(0, 0, 10, 10);
    bool ok = false;
    const Guid clsid = Guid::fromString(classId, &ok);
    if (!ok || clsid.isNull() || !item->CreateControl(clsid, rect)) {
        // The item was built with a pointer to the object, so it goes first.
        item.reset();
        obj->Delete();
        Messages::box(PageStrings::IDS_FAILED_TO_CREATE_OBJECT, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    obj->SetControlItem(std::move(item));
    // QRect::right() is left + width - 1, which is 9 for the starting square; adding the width
    // gives 10, the edge as PageRect holds it.
    obj->m_rect = PageRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    page->AddObject(obj);
    // A class that is not in the project's list counts as visible at run time.
    obj->m_bVisibleAtRuntime = true;
    obj->m_bVisible = obj->UpdateVisibleAtRuntime();
    obj->m_bVisibleAtRuntime = obj->m_bVisible;
    page->taskList().AddTask(new CPageTaskCreateObj(id), true);
    return obj;
}
