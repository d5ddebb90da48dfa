/*
 * Adds an effect to an object from a stored record and takes it away by that same record. No
 * effect pointer is kept, so Do can build a fresh effect on each redo. Views are told only after
 * the add or the removal succeeds.
 */
#include "animation/CPageTaskCreateEffect.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CObjectList.h"
#include "animation/RecordText.h"

namespace {
// A record's value starts with the effect's name, so this yields the caption.
QString firstWord(const QString& text)
{
    RecordText::Scanner s(text);
    QString word;
    s.Word(word);
    return word;
}
}

CPageTaskCreateEffect::CPageTaskCreateEffect(int objectId, const CEffect& effect) : m_objectId(objectId)
{
    effect.WriteRecord(m_record);
    m_name = effect.GetName();
}

CPageTaskCreateEffect::CPageTaskCreateEffect(int objectId, const CPropRecord& record)
    : CPageTask(firstWord(record.GetValue())), m_objectId(objectId), m_record(record)
{
}

void CPageTaskCreateEffect::Do(CDocAnimator& document, bool hints)
{
    CAnimObject* o = document.GetLayerList().FindObjectById(m_objectId);
    if (!o || !o->GetTracks().CreateEffect(o, m_record, true))
        return;
    if (hints)
        document.UpdateAllViews(UpdateHint::EffectAdded, o);
}

void CPageTaskCreateEffect::Undo(CDocAnimator& document)
{
    CAnimObject* o = document.GetLayerList().FindObjectById(m_objectId);
    if (!o || !document.RemoveEffect(o, m_record))
        return;
    document.UpdateAllViews(UpdateHint::EffectRemoved, o);
}
