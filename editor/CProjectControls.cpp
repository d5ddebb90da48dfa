/*
 * Adapts one object manager to both the control list a project stores and the class list the
 * object palette offers.
 */
#include "editor/CProjectControls.h"

#include "platform/MessageService.h"
#include "project/CDocProject.h"

bool CProjectControls::SerializeControlList(Storage* storage, bool load)
{
    if (!storage)
        return false;
    m_manager.SerializeControlList(storage, load);
    return true;
}

PaletteClass CProjectControls::classAt(int index) const
{
    PaletteClass out;
    if (const KesControlClass* c = m_manager.GetClassAt(index)) {
        out.clsid = c->m_strClsid;
        // The full name stands in when there is no short one.
        out.name = c->m_strShortName.isEmpty() ? c->m_strName : c->m_strShortName;
        out.description = c->m_strName;
        out.image = c->m_toolboxBitmap;
    }
    return out;
}

bool CProjectControls::ChooseControls(QWidget*) { return m_manager.ChooseControls() == IDOK; }

CProjectControls* CProjectControls::OfCurrentProject()
{
    CDocProject* project = CDocProject::GetCurrent();
    // The result is also null when the project's list is of another class, so callers must check
    // it even while a project is open.
    return project ? dynamic_cast<CProjectControls*>(&project->controlList()) : nullptr;
}
