#pragma once

#include "animation/CPageTask.h"
#include "animation/CPropRecord.h"

class CEffect;

// Adds an effect, kept as its record, to an object; its caption is the effect's name.
class CPageTaskCreateEffect : public CPageTask
{
public:
    CPageTaskCreateEffect(int objectId, const CEffect& effect);
    CPageTaskCreateEffect(int objectId, const CPropRecord& record);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

private:
    int m_objectId;
    CPropRecord m_record;
};
