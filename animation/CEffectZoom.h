#pragma once

#include "animation/CEffect.h"

// Zooms its object from one percentage toward another; record
// "name start end smoothness from to".
class CEffectZoom : public CEffect
{
public:
    CEffectZoom() : CEffect(TypeZoom) {}
    void WriteRecord(CPropRecord& record) const override;
    bool ReadRecord(const CPropRecord& record) override;

    int GetSmoothness() const { return m_smoothness; }
    void SetSmoothness(int value) { m_smoothness = value; }
    int GetFromPercent() const { return m_fromPercent; }
    int GetToPercent() const { return m_toPercent; }
    void SetPercents(int from, int to) { m_fromPercent = from; m_toPercent = to; }
    // The percentage at a frame clamped into the range.
    int PercentAt(int frame) const;
    // The percentage a zoom from `from` to `to` over frames start..end shows
    // at a frame clamped into the range: `from` at the start frame, `to` at
    // the end frame, in proportion between. The stage and the applet's
    // tables both take it from here, so they zoom alike.
    static int PercentAtFrame(int from, int to, int start, int end, int frame);

private:
    int m_toPercent = 200;
    int m_fromPercent = 100;
    int m_smoothness = 100;
};
