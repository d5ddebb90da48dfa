/*
 * Turns the effects into records up front, then removes and recreates them by record. The object
 * is looked up by id on each run, and a missing object ends the run before any view hint goes out.
 */
#include "animation/CPageTaskDeleteEffect.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CObjectList.h"

CPageTaskDeleteEffect::CPageTaskDeleteEffect(int objectId, const QList<const CEffect*>& effects)
    : CPageTask(IDS_TASK_EFFECT_EDIT), m_objectId(objectId)
{
    // The effect pointers are used only here; the effects they name may be gone once Do has run.
    for (const CEffect* e : effects) {
        CPropRecord r;
        e->WriteRecord(r);
        m_records.append(r);
    }
}

void CPageTaskDeleteEffect::Do(CDocAnimator& document, bool hints)
{
    CAnimObject* o = document.GetLayerList().FindObjectById(m_objectId);
    if (!o)
        return;
    for (const CPropRecord& r : m_records)
        document.RemoveEffect(o, r);
    if (hints)
        document.UpdateAllViews(UpdateHint::EffectRemoved, o);
}

void CPageTaskDeleteEffect::Undo(CDocAnimator& document)
{
    CAnimObject* o = document.GetLayerList().FindObjectById(m_objectId);
    if (!o)
        return;
    for (const CPropRecord& r : m_records)
        o->GetTracks().CreateEffect(o, r, true);
    document.UpdateAllViews(UpdateHint::EffectAdded, o);
}
