#pragma once

#include "animation/CEventAction.h"

// An action that fires when playback reaches a frame.
class CTimelineEvent : public CEventAction
{
public:
    CTimelineEvent() { m_eventId = EventTimeline; }

    // "frame action data"
    void WriteRecord(CPropRecord& record) const override;
    // True when the frame and the action read; the frame must be at least 1.
    bool ReadRecord(const CPropRecord& record) override;
    void CopyFrom(const CEventAction& other) override;

    int GetFrame() const { return m_frame; }
    void SetFrame(int frame) { m_frame = frame; }

private:
    int m_frame = 0;
};

// The timeline's events, owned, sorted by frame, at most one per frame.
class CTimelineEventList
{
public:
    CTimelineEventList() = default;
    CTimelineEventList(const CTimelineEventList&) = delete;
    CTimelineEventList& operator=(const CTimelineEventList&) = delete;
    ~CTimelineEventList() { RemoveAll(); }

    // Takes the event, replacing (and deleting) one at the same frame.
    void InsertSorted(CTimelineEvent* event);
    // An event with an action is inserted; one with action 0 removes the event
    // at its frame and is deleted itself.
    void PutEvent(CTimelineEvent* event);
    CTimelineEvent* FindEvent(int frame) const;
    bool RemoveEvent(const CTimelineEvent* event);
    bool RemoveEventAtFrame(int frame);
    void RemoveAll();
    int GetCount() const { return int(m_events.size()); }
    CTimelineEvent* GetAt(int index) const { return index >= 0 && index < m_events.size() ? m_events[index] : nullptr; }
    QList<CTimelineEvent*>::const_iterator begin() const { return m_events.cbegin(); }
    QList<CTimelineEvent*>::const_iterator end() const { return m_events.cend(); }

private:
    QList<CTimelineEvent*> m_events;
};
