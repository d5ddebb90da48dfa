/*
 * Rewrites a timeline event in place from a record, looking it up by frame. Since the record can
 * carry a different frame, Do and Undo may have to search at different places.
 */
#include "animation/CPageTaskTimelineEventSet.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/RecordText.h"

CPageTaskTimelineEventSet::CPageTaskTimelineEventSet(int frame, const CPropRecord& newRecord,
                                                     const CPropRecord& oldRecord)
    : CPageTask(IDS_TASK_EVENT_EDIT), m_frame(frame), m_new(newRecord), m_old(oldRecord)
{
}

void CPageTaskTimelineEventSet::Apply(CDocAnimator& document, int frame, const CPropRecord& record)
{
    CTimelineEventList& events = document.GetTimeline().GetEvents();
    CTimelineEvent* event = events.FindEvent(frame);
    if (!event || !event->ReadRecord(record))
        return;
    // A record that moves the event keeps the list sorted, one event per frame.
    if (event->GetFrame() != frame)
        events.InsertSorted(event);
    document.SetModifiedFlag(true);
}

void CPageTaskTimelineEventSet::Do(CDocAnimator& document, bool)
{
    Apply(document, m_frame, m_new);
}

void CPageTaskTimelineEventSet::Undo(CDocAnimator& document)
{
    // For an event moved from frame 10 to 25, the new record's value starts with 25, so Undo
    // searches there; without a positive number it falls back to the original frame.
    const int at = RecordText::LeadingInt(m_new.GetValue());
    Apply(document, at > 0 ? at : m_frame, m_old);
}
