#pragma once

#include "container/KesObjectManager.h"
#include "editor/ObjectPaletteSource.h"
#include "project/ProjectControlList.h"

// A project's control classes as the editor uses them: the object manager is
// both what the project file stores as its control list and what the object
// palette offers. The main frame's default controls are one of these too.
class CProjectControls : public ProjectControlList, public ObjectPaletteSource
{
public:
    KesObjectManager& manager() { return m_manager; }

    bool SerializeControlList(Storage* storage, bool load) override;
    void LoadDefaultControls() override { m_manager.LoadDefaultControls(); }
    bool LoadClassServers() override { return m_manager.LoadClassServers(); }

    int classCount() const override { return m_manager.m_classes.GetCount(); }
    PaletteClass classAt(int index) const override;
    bool ChooseControls(QWidget* parent) override;

    // The controls of the open project, or null when none is open.
    static CProjectControls* OfCurrentProject();

private:
    KesObjectManager m_manager;
};
