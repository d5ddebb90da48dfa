#pragma once

#include "animation/CPageTask.h"

#include <QByteArray>
#include <QList>

class CObjectList;

// Deletes objects, keeping them in the object copy format so that Undo
// restores them with their ids, as the selection, on top of the others.
class CPageTaskDeleteObj : public CPageTask
{
public:
    explicit CPageTaskDeleteObj(const QList<int>& objectIds);
    explicit CPageTaskDeleteObj(const CObjectList& objects);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }

private:
    QList<int> m_ids;
    QByteArray m_archive;
};
