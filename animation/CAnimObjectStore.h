#pragma once

#include "animation/CObjectList.h"
#include "platform/gdi/GdiTypes.h"

#include <QSet>

class CAnimObject;
class CMediaImporter;

// Owns every object of a document and creates objects by class id with ids
// from one counter that only grows, so an id is never given twice.
class CAnimObjectStore
{
public:
    CAnimObjectStore() = default;
    CAnimObjectStore(const CAnimObjectStore&) = delete;
    CAnimObjectStore& operator=(const CAnimObjectStore&) = delete;
    virtual ~CAnimObjectStore();

    // A new object with the next id, or null for a class id without a class.
    CAnimObject* CreateObject(int classId, const CRect& rect, CMediaImporter* importer);
    CAnimObject* CreateObjectInRange(int classId, const CRect& rect, CMediaImporter* importer, int first, int last);
    // The same without a store (id given), for scratch objects.
    static CAnimObject* CreateObjectOfClass(int classId, int id, const CRect& rect, CMediaImporter* importer);

    // Takes ownership of an object added to the document.
    void Adopt(CAnimObject* object) { m_owned.insert(object); }
    // Gives up ownership of an object about to be deleted by the document.
    void Release(CAnimObject* object) { m_owned.remove(object); }
    bool Owns(const CAnimObject* object) const { return m_owned.contains(const_cast<CAnimObject*>(object)); }
    // Passes a notification code to every object of the class in the layer
    // list from the bottom, or to every object for class -1.
    void NotifyClass(int classId, int code);
    int GetNextId() const { return m_nextId; }
    CObjectList& GetLayerList() { return m_layers; }
    const CObjectList& GetLayerListConst() const { return m_layers; }
    CObjectList& GetBaseList() { return m_base; }
    const CObjectList& GetBaseList() const { return m_base; }

private:
    int m_nextId = 0;
    CObjectList m_layers;
    CObjectList m_base;
    QSet<CAnimObject*> m_owned;
};
