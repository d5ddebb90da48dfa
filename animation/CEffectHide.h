#pragma once

#include "animation/CEffect.h"

// Hides its object over the range; record "name start end".
class CEffectHide : public CEffect
{
public:
    CEffectHide() : CEffect(TypeHide) {}
    void WriteRecord(CPropRecord& record) const override;
    bool ReadRecord(const CPropRecord& record) override;
};
