/*
 * Saves and restores a layer change, looking up the owner's layer afresh at each write.
 */
#include "animation/CEffectLayerChange.h"

#include "animation/CAnimObject.h"
#include "animation/CPropRecord.h"

void CEffectLayerChange::WriteRecord(CPropRecord& record) const
{
    // An effect without an owner writes -1.
    const int layer = m_owner ? m_owner->GetLayerAtFrame(m_startFrame) : -1;
    record.SetId(m_typeId);
    record.SetValue(QStringLiteral("%1 %2 %3").arg(HeadText()).arg(layer).arg(m_targetName));
}

bool CEffectLayerChange::ReadRecord(const CPropRecord& record)
{
    if (record.GetId() != m_typeId)
        return false;
    RecordText::Scanner s(record.GetValue());
    QString name, target;
    int start = 0, end = 0, layer = 0;
    // The layer must still parse, because the target word follows it; a record lacking either is
    // refused.
    if (!ReadHead(s, name, start, end) || !s.Int(layer) || !s.Word(target))
        return false;
    m_name = name;
    SetRange(start, end);
    m_targetName = target;
    return true;
}
