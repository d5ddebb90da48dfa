#include "animation/CDocAnimator.h"

#include "animation/CAnimObject.h"
#include "animation/CObjectList.h"

CDocAnimator::CDocAnimator() : m_timeline(this) {}

CDocAnimator::~CDocAnimator() = default;

void CDocAnimator::SetFolder(const QString& folder)
{
    m_folder = folder;
    m_importer.SetFolder(folder);
}

void CDocAnimator::SetModifiedFlag(bool modified)
{
    m_modified = modified;
    m_changedSinceBuild = modified;
}

void CDocAnimator::UpdateAllViews(int hint, CAnimObject* object)
{
    if (m_viewListener)
        m_viewListener(hint, object);
}

CAnimObject* CDocAnimator::NewObject(int classId, const CRect& rect)
{
    CAnimObject* object = m_store.CreateObject(classId, rect, &m_importer);
    if (object) {
        object->SetFirstFrame(m_timeline.GetCurrentFrame());
        object->SetLastFrame(m_timeline.GetFrameCount());
    }
    return object;
}

void CDocAnimator::AddObject(CAnimObject* object)
{
    object->SetLayerIndex(GetLayerList().GetCount());
    GetLayerList().AddTail(object);
    GetBaseList().AddTail(object);
    m_store.Adopt(object);
    object->SetDocument(this);
    m_currentObject = object;
    SetModifiedFlag(true);
}
