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

    // The angle a turn from `from` to `to` over frames start..end shows at a
    // frame it covers: `from` at the start frame, then in proportion to the
    // frame's place in the range, at least one degree on from the second
    // frame; equal angles stay put. The stage and the applet's tables both
    // take it from here, so they turn alike.
    static int AngleAtFrame(int from, int to, int start, int end, int frame);

private:
    int m_smoothness = 100;
    int m_fromAngle = 0;
    int m_toAngle = 360;
};
