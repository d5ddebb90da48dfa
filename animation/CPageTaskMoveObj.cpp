/*
 * Sets one object's rectangle outright, the new one for Do and the old one for Undo, through a
 * shared Apply that does nothing when the id finds no object.
 */
#include "animation/CPageTaskMoveObj.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CObjectList.h"

CPageTaskMoveObj::CPageTaskMoveObj(int objectId, const CRect& oldRect, const CRect& newRect)
    : CPageTaskMoveObj(IDS_TASK_MOVE, objectId, oldRect, newRect)
{
}

// Derived tasks come in here with their own caption.
CPageTaskMoveObj::CPageTaskMoveObj(int captionId, int objectId, const CRect& oldRect, const CRect& newRect)
    : CPageTask(captionId), m_objectId(objectId), m_oldRect(oldRect), m_newRect(newRect)
{
}

void CPageTaskMoveObj::Apply(CDocAnimator& document, const CRect& rect)
{
    if (CAnimObject* o = document.GetLayerList().FindObjectById(m_objectId))
        document.SetObjectRect(o, rect, true);
}

void CPageTaskMoveObj::Do(CDocAnimator& document, bool)
{
    Apply(document, m_newRect);
}

void CPageTaskMoveObj::Undo(CDocAnimator& document)
{
    Apply(document, m_oldRect);
}

bool CPageTaskMoveObj::IsEmpty(CDocAnimator&, const CTask*) const
{
    // An old rectangle without area means there was no earlier position to go back to.
    return m_oldRect.IsRectEmpty() || m_oldRect == m_newRect;
}
