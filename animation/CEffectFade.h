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

private:
    int m_smoothness = 100;
    bool m_fadeOut = false;
};
