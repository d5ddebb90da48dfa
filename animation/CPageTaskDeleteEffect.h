#pragma once

#include "animation/CPageTask.h"
#include "animation/CPropRecord.h"

#include <QList>

class CEffect;

// Removes effects of one object, kept as their records so Undo recreates them.
class CPageTaskDeleteEffect : public CPageTask
{
public:
    CPageTaskDeleteEffect(int objectId, const QList<const CEffect*>& effects);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

private:
    int m_objectId;
    QList<CPropRecord> m_records;
};
