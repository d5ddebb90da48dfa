/*
 * Gives a new item section its property names and empty starting values.
 */
#include "project/CItemPropSet.h"

CItemPropSet::CItemPropSet(const Guid& formatId) : CPropSet(formatId)
{
    // Not the virtual SetNames, because an override in a derived class would not run during
    // construction.
    SetItemNames();
    SetUserData(0);
    SetEmptyToDoList();
    WriteChildIds({});
}

CItemPropSet::~CItemPropSet() = default;

void CItemPropSet::SetItemNames()
{
    SetBaseNames();
    SetPropertyName(PID_TODO_LIST, QStringLiteral("ToDo List"));
    SetPropertyName(PID_CHILD_IDS, QStringLiteral("Child Object ID's"));
    SetPropertyName(PID_USER_DATA, QStringLiteral("User Data"));
}

void CItemPropSet::SetNames()
{
    SetItemNames();
}
