#include "animation/CEffectZoom.h"

#include "animation/CPropRecord.h"

#include <algorithm>

void CEffectZoom::WriteRecord(CPropRecord& record) const
{
    record.SetId(m_typeId);
    record.SetValue(QStringLiteral("%1 %2 %3 %4").arg(HeadText()).arg(m_smoothness).arg(m_fromPercent).arg(m_toPercent));
}

bool CEffectZoom::ReadRecord(const CPropRecord& record)
{
    if (record.GetId() != m_typeId)
        return false;
    RecordText::Scanner s(record.GetValue());
    QString name;
    int start = 0, end = 0, smoothness = 0, from = 0, to = 0;
    if (!ReadHead(s, name, start, end) || !s.Int(smoothness) || !s.Int(from) || !s.Int(to))
        return false;
    m_name = name;
    SetRange(start, end);
    m_smoothness = smoothness;
    m_fromPercent = from;
    m_toPercent = to;
    return true;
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
