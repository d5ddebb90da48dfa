/*
 * Takes the event at a frame out of the timeline after writing it to a record, from which Undo
 * adds it again.
 */
#include "animation/CPageTaskTimelineEventDelete.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"

CPageTaskTimelineEventDelete::CPageTaskTimelineEventDelete(int frame) : CPageTask(IDS_TASK_EVENT_DELETE), m_frame(frame) {}

void CPageTaskTimelineEventDelete::Do(CDocAnimator& document, bool)
{
    CTimelineEventList& events = document.GetTimeline().GetEvents();
    CTimelineEvent* event = events.FindEvent(m_frame);
    if (!event)
        return;
    // Written on each Do, so a redo keeps the event as it stands then.
    event->WriteRecord(m_record);
    events.RemoveEventAtFrame(m_frame);
    document.SetModifiedFlag(true);
    document.UpdateAllViews(UpdateHint::EventRemoved, nullptr);
}

void CPageTaskTimelineEventDelete::Undo(CDocAnimator& document)
{
    // An id of -1 is taken as no event kept.
    if (m_record.GetId() != -1 && document.GetTimeline().AddEventFromRecord(m_record))
        document.UpdateAllViews(UpdateHint::EventAdded, nullptr);
}
