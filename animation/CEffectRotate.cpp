#include "animation/CEffectRotate.h"

#include "animation/CPropRecord.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

void CEffectRotate::WriteRecord(CPropRecord& record) const
{
    WriteThreeNumberRecord(record, m_smoothness, m_fromAngle, m_toAngle);
}

bool CEffectRotate::ReadRecord(const CPropRecord& record)
{
    return ReadThreeNumberRecord(record, m_smoothness, m_fromAngle, m_toAngle);
}

int CEffectRotate::AngleAtFrame(int from, int to, int start, int end, int frame)
{
    if (frame == start)
        return from;
    const qint64 a0 = from;
    const qint64 a1 = to;
    const qint64 span = std::abs(a1 - a0);
    const qint64 len = std::max<qint64>(1, qint64(end) - start);
    qint64 step = (qint64(frame) - start) * span / len;
    // The step is at least one degree so a slow turn moves from its
    // second frame on; a rotation between equal angles has nothing to step.
    if (step < 1 && span > 0)
        step = 1;
    return int(std::clamp<qint64>(a1 > a0 ? a0 + step : a0 - step, INT_MIN, INT_MAX));
}
