#pragma once

#include "animation/CPageTask.h"
#include "animation/CPropRecord.h"

// Changes the timeline event at a frame from one record to another.
class CPageTaskTimelineEventSet : public CPageTask
{
public:
    CPageTaskTimelineEventSet(int frame, const CPropRecord& newRecord, const CPropRecord& oldRecord);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

private:
    void Apply(CDocAnimator& document, int frame, const CPropRecord& record);

    int m_frame;
    CPropRecord m_new;
    CPropRecord m_old;
};
