#pragma once

#include "animation/CEffect.h"

// Turns its object from one angle toward another; record
// "name start end smoothness from to".
class CEffectRotate : public CEffect
{
public:
    CEffectRotate() : CEffect(TypeRotate) {}
    void WriteRecord(CPropRecord& record) const override;
    bool ReadRecord(const CPropRecord& record) override;

    int GetSmoothness() const { return m_smoothness; }
    void SetSmoothness(int value) { m_smoothness = value; }
    int GetFromAngle() const { return m_fromAngle; }
    int GetToAngle() const { return m_toAngle; }
    void SetAngles(int from, int to) { m_fromAngle = from; m_toAngle = to; }

private:
    int m_smoothness = 100;
    int m_fromAngle = 0;
    int m_toAngle = 360;
};
