/*
 * Swaps an effect between two stored records. Both directions go through Apply, which finds the
 * effect by the name in the record being left and hands it the record to take on; Undo simply
 * passes the pair the other way round.
 */
#include "animation/CPageTaskEditEffect.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CObjectList.h"
#include "animation/RecordText.h"

CPageTaskEditEffect::CPageTaskEditEffect(int objectId, const CEffect& before, const CEffect& after)
    : CPageTask(IDS_TASK_EFFECT_EDIT), m_objectId(objectId)
{
    before.WriteRecord(m_before);
    after.WriteRecord(m_after);
}

CPageTaskEditEffect::CPageTaskEditEffect(int objectId, const CPropRecord& before, const CPropRecord& after)
    : CPageTask(IDS_TASK_EFFECT_EDIT), m_objectId(objectId), m_before(before), m_after(after)
{
}

void CPageTaskEditEffect::Apply(CDocAnimator& document, const CPropRecord& from, const CPropRecord& to, bool hints)
{
    CAnimObject* o = document.GetLayerList().FindObjectById(m_objectId);
    if (!o)
        return;
    // With a rename from A to B, Do looks for A and Undo for B, since B is what the effect is
    // called by then.
    RecordText::Scanner s(from.GetValue());
    QString name;
    if (!s.Word(name))
        return;
    CEffect* effect = o->GetTracks().UpdateEffect(o, name, to);
    if (effect && hints)
        document.UpdateAllViews(nullptr, UpdateHint::EffectChanged, nullptr, effect);
}

void CPageTaskEditEffect::Do(CDocAnimator& document, bool hints)
{
    Apply(document, m_before, m_after, hints);
}

void CPageTaskEditEffect::Undo(CDocAnimator& document)
{
    Apply(document, m_after, m_before, true);
}
