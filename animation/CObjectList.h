#pragma once

#include <QList>
#include <QString>

class CAnimObject;

// A list of objects that does not own them: the layer order, the base order
// and the selection.
class CObjectList
{
public:
    void AddTail(CAnimObject* object) { m_objects.append(object); }
    bool RemoveObject(CAnimObject* object) { return m_objects.removeOne(object); }
    void RemoveAll() { m_objects.clear(); }
    bool Contains(const CAnimObject* object) const { return IndexOf(object) >= 0; }
    int IndexOf(const CAnimObject* object) const { return int(m_objects.indexOf(const_cast<CAnimObject*>(object))); }
    int GetCount() const { return int(m_objects.size()); }
    CAnimObject* GetAt(int index) const { return index >= 0 && index < m_objects.size() ? m_objects[index] : nullptr; }
    QList<CAnimObject*>::const_iterator begin() const { return m_objects.cbegin(); }
    QList<CAnimObject*>::const_iterator end() const { return m_objects.cend(); }

    CAnimObject* FindObjectById(int id) const;
    // Compared without regard to case.
    CAnimObject* FindObjectByName(const QString& name) const;
    // Every object's layer index becomes its position, from 0 at the head.
    void RenumberLayers();
    // Takes the other list's order when it differs anywhere, and renumbers.
    void SyncOrder(const CObjectList& other);
    // The same objects in the same order, without renumbering.
    void CopyOrder(const CObjectList& other) { m_objects = other.m_objects; }
    // Puts the object right after the one named `name`, or at the tail when
    // none has the name; the head (the stage) is never moved.
    void MoveAbove(CAnimObject* object, const QString& name);

private:
    QList<CAnimObject*> m_objects;
};
