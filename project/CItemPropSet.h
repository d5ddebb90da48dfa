#pragma once

#include "project/CPropSet.h"

// The section of an item of the project tree: the base properties plus the
// item's to-do text, the ids of its children (or of a page's objects, in
// z-order) and one word of user data. The children flag tells whether the
// child ids name items stored and loaded with this one.
class CItemPropSet : public CPropSet {
public:
    static constexpr quint32 PID_TODO_LIST = 256;
    static constexpr quint32 PID_CHILD_IDS = 257;
    static constexpr quint32 PID_USER_DATA = 258;

    explicit CItemPropSet(const Guid& formatId);
    ~CItemPropSet() override;

    // Writes the names of the section's properties into the dictionary;
    // called again after a read so that the next write carries them.
    virtual void SetNames();

    bool HasChildren() const { return m_hasChildren; }

    bool ReadChildIds(QList<quint32>& ids) const { return GetDWordVector(PID_CHILD_IDS, ids); }
    void WriteChildIds(const QList<quint32>& ids) { SetDWordVector(PID_CHILD_IDS, ids); }
    bool GetChildIds(QList<quint32>& ids) const { return ReadChildIds(ids); }
    bool GetToDoList(QStringList& lines) const { return GetStringVector(PID_TODO_LIST, lines); }
    void SetToDoList(const QStringList& lines) { SetStringVector(PID_TODO_LIST, lines); }
    void SetEmptyToDoList() { SetStringVector(PID_TODO_LIST, {}); }
    quint32 GetUserData() const { return GetUInt(PID_USER_DATA); }
    void SetUserData(quint32 value) { SetUInt(PID_USER_DATA, value); }

protected:
    void SetItemNames();
    bool m_hasChildren = false;
};
