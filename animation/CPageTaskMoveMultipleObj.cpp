/*
 * Adds the change of each reference edge to the same edge of an object, so a plain shift keeps
 * sizes and a stretched reference alters them.
 */
#include "animation/CPageTaskMoveMultipleObj.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CObjectList.h"

CPageTaskMoveMultipleObj::CPageTaskMoveMultipleObj(const QList<int>& objectIds, const CRect& oldReference,
                                                   const CRect& newReference, bool byUser)
    : CPageTask(IDS_TASK_MOVE), m_ids(objectIds), m_oldReference(oldReference), m_newReference(newReference), m_byUser(byUser)
{
}

void CPageTaskMoveMultipleObj::Shift(CDocAnimator& document, const CRect& from, const CRect& to, bool byUser)
{
    for (int id : m_ids) {
        CAnimObject* o = document.GetLayerList().FindObjectById(id);
        if (!o)
            return;
        // Reference 0,0,100,50 going to 10,0,130,50 gives left +10 and right +30, so an object at
        // 20,20,60,40 lands at 30,20,90,40.
        CRect r = o->GetRect();
        r.left += to.left - from.left;
        r.top += to.top - from.top;
        r.right += to.right - from.right;
        r.bottom += to.bottom - from.bottom;
        document.SetObjectRect(o, r, byUser);
    }
}

void CPageTaskMoveMultipleObj::Do(CDocAnimator& document, bool)
{
    Shift(document, m_oldReference, m_newReference, m_byUser);
}

void CPageTaskMoveMultipleObj::Undo(CDocAnimator& document)
{
    // Exchanging the references negates each edge's difference: left -10 and right -30 in the
    // example in Shift.
    Shift(document, m_newReference, m_oldReference, true);
}
