#include "animation/CEffectRotate.h"

#include "animation/CPropRecord.h"

void CEffectRotate::WriteRecord(CPropRecord& record) const
{
    WriteThreeNumberRecord(record, m_smoothness, m_fromAngle, m_toAngle);
}

bool CEffectRotate::ReadRecord(const CPropRecord& record)
{
    return ReadThreeNumberRecord(record, m_smoothness, m_fromAngle, m_toAngle);
}
