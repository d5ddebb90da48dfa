#include "animation/CPageTaskCreateObj.h"
#include "animation/DocStringIds.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CObjectList.h"

CPageTaskCreateObj::CPageTaskCreateObj(int objectId) : CPageTask(IDS_TASK_CREATE), m_objectId(objectId) {}

void CPageTaskCreateObj::Do(CDocAnimator& document, bool)
{
    if (m_firstRun) {
        m_firstRun = false;
        return;
    }
    if (!m_archive.isEmpty() && !document.GetLayerList().FindObjectById(m_objectId))
        document.PasteObjects(m_archive, false);
}

void CPageTaskCreateObj::Undo(CDocAnimator& document)
{
    // Recorded without being run, the task never had its first Do; the next
    // Do must bring the object back all the same.
    m_firstRun = false;
    CAnimObject* object = document.GetLayerList().FindObjectById(m_objectId);
    if (!object)
        return;
    CObjectList list;
    list.AddTail(object);
    m_archive = document.CopyObjects(list);
    document.DeleteObjects(list, true);
}
