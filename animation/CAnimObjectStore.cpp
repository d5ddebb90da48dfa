/*
 * Turns a class id into a concrete animation object and keeps the set of objects that the store
 * has to free. Creating and owning are separate steps: CreateObject numbers the object and hands
 * it back, and only an object passed to Adopt is deleted with the store. The layer list takes no
 * part in ownership, but it decides who receives notifications.
 */
#include "animation/CAnimObjectStore.h"

#include "animation/CAnimAudio.h"
#include "animation/CAnimGraphic.h"
#include "animation/CAnimImageStrip.h"
#include "animation/CAnimPath.h"
#include "animation/CAnimStage.h"
#include "animation/CAnimText.h"

CAnimObjectStore::~CAnimObjectStore()
{
    for (CAnimObject* o : m_owned)
        o->Delete();
}

CAnimObject* CAnimObjectStore::CreateObjectOfClass(int classId, int id, const CRect& rect, CMediaImporter* importer)
{
    CAnimObject* object = nullptr;
    switch (classId) {
    case CAnimObject::ClassStage:
        object = new CAnimStage(id, rect);
        break;
    case CAnimObject::ClassText:
        object = new CAnimText(id, rect);
        break;
    case CAnimObject::ClassGraphic:
        object = new CAnimGraphic(id, rect);
        break;
    case CAnimObject::ClassImageStrip:
        object = new CAnimImageStrip(id, rect);
        break;
    case CAnimObject::ClassAudio:
        object = new CAnimAudio(id, rect);
        break;
    // Three ids share one class, so the id also goes into the constructor, which picks the shape
    // from it.
    case CAnimObject::ClassFreehandPath:
    case CAnimObject::ClassEllipsePath:
    case CAnimObject::ClassPolylinePath:
        // Path objects exist only while a path effect is edited; never saved.
        object = new CAnimPath(id, classId, rect);
        break;
    default:
        return nullptr;
    }
    object->SetClassId(classId);
    object->SetMediaImporter(importer);
    return object;
}

CAnimObject* CAnimObjectStore::CreateObject(int classId, const CRect& rect, CMediaImporter* importer)
{
    CAnimObject* object = CreateObjectOfClass(classId, m_nextId, rect, importer);
    // The counter moves on only after success, so an unknown class id uses up no number.
    if (object)
        ++m_nextId;
    return object;
}

CAnimObject* CAnimObjectStore::CreateObjectInRange(int classId, const CRect& rect, CMediaImporter* importer, int first,
                                                   int last)
{
    CAnimObject* object = CreateObject(classId, rect, importer);
    if (object) {
        object->SetFirstFrame(first);
        object->SetLastFrame(last);
    }
    return object;
}

void CAnimObjectStore::NotifyClass(int classId, int code)
{
    // Walking a copy keeps the loop steady when a handler adds or removes layers.
    const CObjectList layers = m_layers;
    for (CAnimObject* o : layers)
        if (classId == -1 || o->GetClassId() == classId)
            o->OnNotify(code);
}
