/*
 * Applies a batch of rectangles, each object with its own stored pair, so Do and Undo need no
 * arithmetic and either can be repeated.
 */
#include "animation/CPageTaskAlignObj.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"

CPageTaskAlignObj::CPageTaskAlignObj(const QList<CAlignObjData>& records) : CPageTask(IDS_TASK_ALIGNMENT), m_records(records) {}

void CPageTaskAlignObj::Do(CDocAnimator& document, bool)
{
    // An id that no longer resolves is skipped and the rest still move.
    for (const CAlignObjData& d : m_records)
        if (CAnimObject* o = document.GetLayerList().FindObjectById(d.objectId))
            document.SetObjectRect(o, d.newRect, true);
}

void CPageTaskAlignObj::Undo(CDocAnimator& document)
{
    for (const CAlignObjData& d : m_records)
        if (CAnimObject* o = document.GetLayerList().FindObjectById(d.objectId))
            document.SetObjectRect(o, d.oldRect, true);
}
