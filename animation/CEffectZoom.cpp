#include "animation/CEffectZoom.h"

#include "animation/CPropRecord.h"

#include <algorithm>

void CEffectZoom::WriteRecord(CPropRecord& record) const
{
    WriteThreeNumberRecord(record, m_smoothness, m_fromPercent, m_toPercent);
}

bool CEffectZoom::ReadRecord(const CPropRecord& record)
{
    return ReadThreeNumberRecord(record, m_smoothness, m_fromPercent, m_toPercent);
}

int CEffectZoom::PercentAt(int frame) const
{
    const qint64 len = std::max(1, m_endFrame - m_startFrame);
    const qint64 c = std::clamp(frame, m_startFrame, std::max(m_startFrame, m_endFrame));
    const qint64 z0 = m_fromPercent;
    const qint64 z1 = m_toPercent;
    if (z1 > z0)
        return int(std::clamp(z0 + (z1 - z0) * (c - m_startFrame) / len, z0, z1));
    return int(std::clamp(z0 - (z0 - z1) * (c - m_startFrame) / len, z1, z0));
}
