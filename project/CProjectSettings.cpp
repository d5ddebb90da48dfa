/*
 * Edits a copy of the settings and takes it over only on OK, so a cancelled edit changes nothing.
 */
#include "project/CProjectSettings.h"

#include "project/CDocProject.h"

bool CProjectSettings::EditSettings(ProjectSettingsEditor& editor)
{
    CProjectSettings edited = *this;
    if (!editor.EditProjectSettings(edited))
        return false;
    m_nCodeBase = edited.m_nCodeBase;
    m_strCodeBasePath = edited.m_strCodeBasePath;
    m_nProgressiveRendering = edited.m_nProgressiveRendering;
    m_nFramesPerSecond = edited.m_nFramesPerSecond;
    m_strStatusMessage = edited.m_strStatusMessage;
    m_strStartupMessage = edited.m_strStartupMessage;
    m_strStartupColor = edited.m_strStartupColor;
    // Runs on each OK, even with an unchanged size, so an open project's pages get the size again.
    SetPageSize(edited.m_nWidth, edited.m_nHeight);
    return true;
}

void CProjectSettings::SetPageSize(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
    // With no project open, only the stored values change.
    if (CDocProject* project = CDocProject::GetCurrent())
        project->SetAllPagesSize(width, height);
}
