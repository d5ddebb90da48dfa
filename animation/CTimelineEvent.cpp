/*
 * Converts timeline events to and from record text and keeps the list of them that playback frames
 * are looked up in. Insertion clears the frame first and then seeks the position, while lookup and
 * removal scan by frame. SetFrame does not move an event within the list, so one whose frame
 * changes has to go through InsertSorted again.
 */
#include "animation/CTimelineEvent.h"

#include "animation/CPropRecord.h"
#include "animation/RecordText.h"

void CTimelineEvent::WriteRecord(CPropRecord& record) const
{
    record.SetId(EventTimeline);
    // The data goes in last: text inserted by the final arg is not searched for place markers.
    record.SetValue(QStringLiteral("%1 %2 %3").arg(m_frame).arg(m_actionId).arg(m_data));
}

bool CTimelineEvent::ReadRecord(const CPropRecord& record)
{
    RecordText::Scanner s(record.GetValue());
    int frame = 0;
    if (!s.Int(frame) || frame < 1)
        return false;
    if (!ReadActionText(s.Rest(), EventTimeline))
        return false;
    // Stored only once the action has read too, so a failed read keeps the old frame.
    m_frame = frame;
    return true;
}

void CTimelineEvent::CopyFrom(const CEventAction& other)
{
    CEventAction::CopyFrom(other);
    if (auto* event = dynamic_cast<const CTimelineEvent*>(&other))
        m_frame = event->m_frame;
}

void CTimelineEventList::InsertSorted(CTimelineEvent* event)
{
    m_events.removeOne(event); // re-inserting an event of the list must not delete it
    RemoveEventAtFrame(event->GetFrame());
    int at = 0;
    // With 1, 5, 9 stored, a new 5 deletes the old one, passes 1 and lands before 9.
    while (at < m_events.size() && m_events[at]->GetFrame() <= event->GetFrame())
        ++at;
    m_events.insert(at, event);
}

void CTimelineEventList::PutEvent(CTimelineEvent* event)
{
    if (event->GetActionId() != CEventAction::ActionNone) {
        InsertSorted(event);
        return;
    }
    m_events.removeOne(event);
    RemoveEventAtFrame(event->GetFrame());
    delete event;
}

CTimelineEvent* CTimelineEventList::FindEvent(int frame) const
{
    for (CTimelineEvent* e : m_events)
        if (e->GetFrame() == frame)
            return e;
    return nullptr;
}

bool CTimelineEventList::RemoveEvent(const CTimelineEvent* event)
{
    // The match is by frame, not by pointer.
    return event && RemoveEventAtFrame(event->GetFrame());
}

bool CTimelineEventList::RemoveEventAtFrame(int frame)
{
    for (int i = 0; i < m_events.size(); ++i) {
        if (m_events[i]->GetFrame() == frame) {
            delete m_events.takeAt(i);
            return true;
        }
    }
    return false;
}

void CTimelineEventList::RemoveAll()
{
    qDeleteAll(m_events);
    m_events.clear();
}
