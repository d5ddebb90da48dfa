/*
 * Saves and restores an effect that has no values beyond its name and frame range.
 */
#include "animation/CEffectHide.h"

#include "animation/CPropRecord.h"

void CEffectHide::WriteRecord(CPropRecord& record) const
{
    record.SetId(m_typeId);
    record.SetValue(HeadText());
}

bool CEffectHide::ReadRecord(const CPropRecord& record)
{
    if (record.GetId() != m_typeId)
        return false;
    RecordText::Scanner s(record.GetValue());
    QString name;
    int start = 0, end = 0;
    if (!ReadHead(s, name, start, end))
        return false;
    // Nothing is assigned until the head has parsed, so a bad record leaves the effect unchanged.
    m_name = name;
    SetRange(start, end);
    return true;
}
