#pragma once

#include "animation/CPageTask.h"
#include "animation/CPropRecord.h"

#include <memory>

// What a property sheet changed: an object's class and event records and,
// for the animation's own sheet, the animation settings and the timeline
// events. Any array may be absent.
class CPageTaskPropertySet : public CPageTask
{
public:
    struct Records {
        std::unique_ptr<CPropRecordArray> classRecords;
        std::unique_ptr<CPropRecordArray> eventRecords;
        std::unique_ptr<CPropRecordArray> animationRecords;
        // When present, the whole list of timeline events.
        std::unique_ptr<CPropRecordArray> timelineEvents;
    };
    CPageTaskPropertySet(int objectId, Records newRecords, Records oldRecords);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

    // The object's and the animation's records as they are now.
    static Records Capture(CDocAnimator& document, int objectId, bool withAnimation);

private:
    void Apply(CDocAnimator& document, const Records& records);

    int m_objectId;
    Records m_new;
    Records m_old;
};
