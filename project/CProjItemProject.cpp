/*
 * Creates the folders of the project tree, with a fresh id for a new one or the stored id for one
 * that is read back, and keeps the root's section in the Application storage.
 */
#include "project/CProjItemProject.h"

#include "project/CProjItemWindow.h"
#include "project/CProjectStorage.h"

CProjItemProject::CProjItemProject() : CProjItem(KindProject) { SetStyleBits(Style2, true); }

CProjItemProject::~CProjItemProject() = default;

CProjItemWindow* CProjItemProject::AddNewWindow(const QString& name, bool atHead)
{
    auto* window = new CProjItemWindow(NextProjectId());
    AddChild(window, name, atHead);
    return window;
}

CProjItem* CProjItemProject::CreateChild(quint32 id, CProjectStorage& storage, bool loading)
{
    auto* window = new CProjItemWindow(id);
    AddChild(window, QString(), false);
    // The folder is already in the tree here and brings in its own pages.
    window->SerializeItem(storage, loading);
    return window;
}

bool CProjItemProject::SerializeItem(CProjectStorage& storage, bool loading)
{
    return SerializeSection(storage, loading, m_propSet, storage.application().get());
}
