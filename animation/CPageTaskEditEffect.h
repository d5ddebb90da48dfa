#pragma once

#include "animation/CPageTask.h"
#include "animation/CPropRecord.h"

class CEffect;

// Changes an effect from one record to another; the effect is found by the
// name the record it leaves starts with, so renaming undoes cleanly.
class CPageTaskEditEffect : public CPageTask
{
public:
    CPageTaskEditEffect(int objectId, const CEffect& before, const CEffect& after);
    CPageTaskEditEffect(int objectId, const CPropRecord& before, const CPropRecord& after);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

private:
    void Apply(CDocAnimator& document, const CPropRecord& from, const CPropRecord& to, bool hints);

    int m_objectId;
    CPropRecord m_before;
    CPropRecord m_after;
};
