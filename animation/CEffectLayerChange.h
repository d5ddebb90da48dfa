#pragma once

#include "animation/CEffect.h"

// Places its object directly above a named object in the layer order while it
// runs; record "name start end layer target", the layer being the owner's
// position at the start frame (written for the generated output, ignored on reading).
class CEffectLayerChange : public CEffect
{
public:
    CEffectLayerChange() : CEffect(TypeLayerChange) {}
    void WriteRecord(CPropRecord& record) const override;
    bool ReadRecord(const CPropRecord& record) override;

    const QString& GetTargetName() const { return m_targetName; }
    void SetTargetName(const QString& name) { m_targetName = name; }

private:
    QString m_targetName;
};
