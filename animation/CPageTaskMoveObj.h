#pragma once

#include "animation/CPageTask.h"
#include "platform/gdi/GdiTypes.h"

// Gives one object a new rectangle; Undo gives back the old one.
class CPageTaskMoveObj : public CPageTask
{
public:
    CPageTaskMoveObj(int objectId, const CRect& oldRect, const CRect& newRect);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    // A move that ends where it started, or that started nowhere.
    bool IsEmpty(CDocAnimator&, const CTask*) const override;

protected:
    CPageTaskMoveObj(int captionId, int objectId, const CRect& oldRect, const CRect& newRect);

private:
    void Apply(CDocAnimator& document, const CRect& rect);

    int m_objectId;
    CRect m_oldRect;
    CRect m_newRect;
};
