#pragma once

#include "animation/CEffect.h"

// Fades its object in or out over the range; record "name start end smoothness I|O".
class CEffectFade : public CEffect
{
public:
    CEffectFade() : CEffect(TypeFade) {}
    void WriteRecord(CPropRecord& record) const override;
    bool ReadRecord(const CPropRecord& record) override;

    int GetSmoothness() const { return m_smoothness; }
    void SetSmoothness(int value) { m_smoothness = value; }
    bool IsFadeOut() const { return m_fadeOut; }
    void SetFadeOut(bool fadeOut) { m_fadeOut = fadeOut; }

    // Fade levels run from 0 (not drawn) to kLevels (opaque).
    static constexpr int kLevels = 20;
    // The level a fade over frames start..end shows at a frame it covers:
    // one step of kLevels / length per frame, at least one step in the
    // first frame, so a fade in ends opaque and a fade out gone. The stage
    // and the applet's tables both take it from here, so they fade alike.
    static int LevelAtFrame(bool fadeOut, int start, int end, int frame);

private:
    int m_smoothness = 100;
    bool m_fadeOut = false;
};
