#pragma once

#include "animation/CPageTask.h"
#include "animation/CPropRecord.h"

// Puts a new timeline event, kept as its record, at a frame.
class CPageTaskTimelineEventCreate : public CPageTask
{
public:
    CPageTaskTimelineEventCreate(int frame, const CPropRecord& record);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

private:
    int m_frame;
    CPropRecord m_record;
};
