/*
 * Resolves ids to objects at each Do, archives those it finds, then deletes them as one group;
 * Undo pastes the archive back.
 */
#include "animation/CPageTaskDeleteObj.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CObjectList.h"

CPageTaskDeleteObj::CPageTaskDeleteObj(const QList<int>& objectIds) : CPageTask(IDS_TASK_DELETE), m_ids(objectIds) {}

CPageTaskDeleteObj::CPageTaskDeleteObj(const CObjectList& objects) : CPageTask(IDS_TASK_DELETE)
{
    for (const CAnimObject* o : objects)
        m_ids.append(o->GetId());
}

void CPageTaskDeleteObj::Do(CDocAnimator& document, bool)
{
    CObjectList list;
    for (int id : m_ids)
        if (CAnimObject* o = document.GetLayerList().FindObjectById(id))
            list.AddTail(o);
    if (list.IsEmpty())
        return;
    // The copy must come first: it is all Undo has to restore from, and a redo refreshes it with
    // the objects' current state.
    m_archive = document.CopyObjects(list);
    document.DeleteObjects(list, true);
}

void CPageTaskDeleteObj::Undo(CDocAnimator& document)
{
    if (!m_archive.isEmpty())
        document.PasteObjects(m_archive, false);
}
