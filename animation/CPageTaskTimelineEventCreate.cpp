/*
 * Adds an event from its record and removes whatever event sits at the stored frame to undo that.
 */
#include "animation/CPageTaskTimelineEventCreate.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"

// `frame` serves Undo alone and has to match the frame the record holds.
CPageTaskTimelineEventCreate::CPageTaskTimelineEventCreate(int frame, const CPropRecord& record)
    : CPageTask(IDS_TASK_EVENT_CREATE), m_frame(frame), m_record(record)
{
}

void CPageTaskTimelineEventCreate::Do(CDocAnimator& document, bool)
{
    if (document.GetTimeline().AddEventFromRecord(m_record))
        document.UpdateAllViews(UpdateHint::EventAdded, nullptr);
}

void CPageTaskTimelineEventCreate::Undo(CDocAnimator& document)
{
    if (document.GetTimeline().GetEvents().RemoveEventAtFrame(m_frame))
        document.UpdateAllViews(UpdateHint::EventRemoved, nullptr);
}
