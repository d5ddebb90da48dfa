#pragma once

#include "animation/CPageTask.h"

#include <QByteArray>

// Records an object that was created and added before the task ran. Undo
// keeps the object in the object copy format and deletes it; Redo restores
// it with its id.
class CPageTaskCreateObj : public CPageTask
{
public:
    explicit CPageTaskCreateObj(int objectId);
    void Do(CDocAnimator& document, bool hints) override;
    void Undo(CDocAnimator& document) override;
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }
    int GetObjectId() const { return m_objectId; }

private:
    int m_objectId;
    bool m_firstRun = true;
    QByteArray m_archive;
};
