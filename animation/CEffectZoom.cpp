/*
 * Reads and writes a zoom through the three-number record helpers and interpolates its percentage
 * per frame in whole numbers.
 */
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
    return PercentAtFrame(m_fromPercent, m_toPercent, m_startFrame, m_endFrame, frame);
}

int CEffectZoom::PercentAtFrame(int from, int to, int start, int end, int frame)
{
    // A length of at least 1 avoids dividing by zero when start equals end.
    const qint64 len = std::max<qint64>(1, qint64(end) - start);
    const qint64 c = std::clamp(frame, start, std::max(start, end));
    const qint64 z0 = from;
    const qint64 z1 = to;
    // std::clamp needs its lower bound first, hence two branches. From 100 to 200 over frames
    // 0..3, frame 1 gives 100 + 100 * 1 / 3 = 133.
    if (z1 > z0)
        return int(std::clamp(z0 + (z1 - z0) * (c - start) / len, z0, z1));
    return int(std::clamp(z0 - (z0 - z1) * (c - start) / len, z1, z0));
}
