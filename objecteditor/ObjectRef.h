#pragma once

#include "container/CScriptObj.h"

#include <memory>

// A pointer to an object the Object Editor shows but does not own: it reads
// as null once the object is destroyed (deleted, cut, its creation undone,
// its page or project closed), so nothing is left dangling.
class ObjectRef
{
public:
    ObjectRef() = default;
    explicit ObjectRef(CScriptObj* object) : m_pObject(object), m_life(object ? object->LifeToken() : std::weak_ptr<const void>()) {}
    CScriptObj* get() const { return m_life.expired() ? nullptr : m_pObject; }
    bool operator==(const CScriptObj* other) const { return get() == other; }

private:
    CScriptObj* m_pObject = nullptr;
    std::weak_ptr<const void> m_life;
};
