#include "animation/CEffectRotate.h"

#include "animation/CPropRecord.h"

void CEffectRotate::WriteRecord(CPropRecord& record) const
{
    record.SetId(m_typeId);
    record.SetValue(QStringLiteral("%1 %2 %3 %4").arg(HeadText()).arg(m_smoothness).arg(m_fromAngle).arg(m_toAngle));
}

bool CEffectRotate::ReadRecord(const CPropRecord& record)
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
    m_fromAngle = from;
    m_toAngle = to;
    return true;
}
