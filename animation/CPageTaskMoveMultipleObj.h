/*
 * Stores ids and two reference rectangles instead of a rectangle per object, so each move is
 * relative to where the object stands when the task runs.
 */
#pragma once

#include "animation/CPageTask.h"
#include "platform/gdi/GdiTypes.h"

#include <QList>

// Moves several objects edge by edge by the change of a reference rectangle.
class CPageTaskMoveMultipleObj : public CPageTask
{
public:
    CPageTaskMoveMultipleObj(const QList<int>& objectIds, const CRect& oldReference, const CRect& newReference,
                             bool byUser);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

private:
    void Shift(CDocAnimator& document, const CRect& from, const CRect& to, bool byUser);

    QList<int> m_ids;
    CRect m_oldReference;
    CRect m_newReference;
    // Passed on to SetObjectRect by Do only; Undo passes true.
    bool m_byUser;
};
