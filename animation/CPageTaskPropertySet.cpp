/*
 * Replaces an object's properties and events with a stored set, and the animation's settings and
 * events along with them when they were captured. Capture takes such a snapshot from the live
 * document. The task owns one snapshot for after the edit and one for before, and Apply puts
 * either in place.
 */
#include "animation/CPageTaskPropertySet.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimText.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/CObjectList.h"

CPageTaskPropertySet::CPageTaskPropertySet(int objectId, Records newRecords, Records oldRecords)
    : CPageTask(IDS_TASK_PROPERTY_SET), m_objectId(objectId), m_new(std::move(newRecords)), m_old(std::move(oldRecords))
{
}

CPageTaskPropertySet::Records CPageTaskPropertySet::Capture(CDocAnimator& document, int objectId, bool withAnimation)
{
    // An unknown object leaves its two arrays null, which Apply reads as nothing to set, not as an
    // empty set.
    Records r;
    if (CAnimObject* o = document.GetLayerList().FindObjectById(objectId)) {
        r.classRecords = std::make_unique<CPropRecordArray>();
        o->GetPropRecords(*r.classRecords);
        r.eventRecords = std::make_unique<CPropRecordArray>();
        o->GetEventRecords(*r.eventRecords);
    }
    if (withAnimation) {
        r.animationRecords = std::make_unique<CPropRecordArray>();
        document.GetTimeline().GetPropRecords(*r.animationRecords);
        r.timelineEvents = std::make_unique<CPropRecordArray>();
        document.GetTimeline().GetEventRecords(*r.timelineEvents);
    }
    return r;
}

void CPageTaskPropertySet::Apply(CDocAnimator& document, const Records& records)
{
    CAnimObject* o = document.GetLayerList().FindObjectById(m_objectId);
    if (!o)
        return;
    // The records are a stored state, sizes included: an object that fits
    // itself to its content when edited keeps the size they give.
    const bool wasLoading = document.IsLoading();
    // Raised for the object's records only and put back to its earlier value before the timeline
    // is touched, so a load already under way is not ended here.
    document.SetLoading(true);
    // Starts from defaults so that a property the records leave out does not linger from the other
    // state.
    o->SetDefaults();
    // The records carry the size the edit gave a text object; applying its
    // text and font must not fit it anew.
    if (o->GetClassId() == CAnimObject::ClassText)
        static_cast<CAnimText*>(o)->SetKeepSize(true);
    if (records.classRecords)
        o->SetPropRecords(*records.classRecords);
    if (records.eventRecords)
        o->SetPropRecords(*records.eventRecords);
    document.SetLoading(wasLoading);
    if (records.animationRecords)
        document.GetTimeline().SetPropRecords(*records.animationRecords);
    if (records.timelineEvents) {
        // Emptied first because events added since the snapshot would otherwise stay beside the
        // stored ones.
        document.GetTimeline().GetEvents().RemoveAll();
        document.GetTimeline().SetPropRecords(*records.timelineEvents);
    }
    document.UpdateAllViews(UpdateHint::Properties, o);
}

void CPageTaskPropertySet::Do(CDocAnimator& document, bool)
{
    Apply(document, m_new);
}

void CPageTaskPropertySet::Undo(CDocAnimator& document)
{
    Apply(document, m_old);
}
