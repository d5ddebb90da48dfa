#pragma once

#include "project/CApplicationPropSet.h"
#include "project/CProjItem.h"

class CProjItemWindow;

// The root of the project tree; its children are the folders. Its section
// is the "Contents" stream of the project file's "Application" storage.
class CProjItemProject : public CProjItem
{
public:
    CProjItemProject();
    ~CProjItemProject() override;

    // A new folder with the next project id, added under `name`.
    CProjItemWindow* AddNewWindow(const QString& name, bool atHead = false);
    CProjItem* CreateChild(quint32 id, CProjectStorage& storage, bool loading) override;
    bool SerializeItem(CProjectStorage& storage, bool loading) override;

    CApplicationPropSet m_propSet;
};
