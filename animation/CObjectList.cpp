#include "animation/CObjectList.h"

#include "animation/CAnimObject.h"

CAnimObject* CObjectList::FindObjectById(int id) const
{
    for (CAnimObject* o : m_objects)
        if (o->GetId() == id)
            return o;
    return nullptr;
}

CAnimObject* CObjectList::FindObjectByName(const QString& name) const
{
    for (CAnimObject* o : m_objects)
        if (o->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

void CObjectList::RenumberLayers()
{
    for (int i = 0; i < m_objects.size(); ++i)
        m_objects[i]->SetLayerIndex(i);
}

void CObjectList::SyncOrder(const CObjectList& other)
{
    if (m_objects != other.m_objects) {
        m_objects = other.m_objects;
        RenumberLayers();
    }
}

void CObjectList::MoveAbove(CAnimObject* object, const QString& name)
{
    const int at = IndexOf(object);
    if (at <= 0)
        return;
    m_objects.removeAt(at);
    for (int i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i]->GetName().compare(name, Qt::CaseInsensitive) == 0) {
            m_objects.insert(i + 1, object);
            return;
        }
    }
    m_objects.append(object);
}
