/*
 * Carries a list of object ids with old and new rectangles, from which both directions of the edit
 * are served.
 */
#pragma once

#include "animation/CObjectList.h"
#include "animation/CPageTask.h"

#include <QList>

// The rectangles of every object an alignment command moved.
class CPageTaskAlignObj : public CPageTask
{
public:
    explicit CPageTaskAlignObj(const QList<CAlignObjData>& records);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }
    // The reference is good only while the task lives.
    const QList<CAlignObjData>& GetRecords() const { return m_records; }

private:
    QList<CAlignObjData> m_records;
};
