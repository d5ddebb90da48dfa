#pragma once

#include "animation/CPageTask.h"
#include "animation/CPropRecord.h"

// Deletes the timeline event at a frame, keeping its record for Undo.
class CPageTaskTimelineEventDelete : public CPageTask
{
public:
    explicit CPageTaskTimelineEventDelete(int frame);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

private:
    int m_frame;
    CPropRecord m_record;
};
