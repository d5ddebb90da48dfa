#include "project/CProjectSettings.h"

#include "platform/Profile.h"
#include "project/CDocProject.h"

namespace {
const QString kSection = QStringLiteral("Project");
}

void CProjectSettings::LoadProfile(const Profile& profile)
{
    auto readInt = [&](int CProjectSettings::*m, const char* key) {
        this->*m = profile.GetProfileInt(kSection, QString::fromLatin1(key), this->*m);
    };
    auto readText = [&](QString CProjectSettings::*m, const char* key) {
        this->*m = profile.GetProfileString(kSection, QString::fromLatin1(key), this->*m);
    };
    readInt(&CProjectSettings::m_nWidth, "Page Width");
    readInt(&CProjectSettings::m_nHeight, "Page Height");
    readInt(&CProjectSettings::m_bProgressive, "Progressive Rendering");
    readInt(&CProjectSettings::m_nFPS, "FPS");
    readInt(&CProjectSettings::m_nCodeBase, "Code Base");
    readText(&CProjectSettings::m_strCodeBasePath, "Code Base Path");
    readText(&CProjectSettings::m_strStartupMessage, "Startup Message");
    readText(&CProjectSettings::m_strStartupColor, "Startup Color");
    readText(&CProjectSettings::m_strStatusMessage, "Status Message");
}

void CProjectSettings::SaveProfile(Profile& profile) const
{
    auto writeInt = [&](int value, const char* key) {
        profile.WriteProfileInt(kSection, QString::fromLatin1(key), value);
    };
    auto writeText = [&](const QString& value, const char* key) {
        profile.WriteProfileString(kSection, QString::fromLatin1(key), value);
    };
    writeInt(m_nWidth, "Page Width");
    writeInt(m_nHeight, "Page Height");
    writeInt(m_bProgressive, "Progressive Rendering");
    writeInt(m_nFPS, "FPS");
    writeInt(m_nCodeBase, "Code Base");
    writeText(m_strCodeBasePath, "Code Base Path");
    writeText(m_strStartupMessage, "Startup Message");
    writeText(m_strStartupColor, "Startup Color");
    writeText(m_strStatusMessage, "Status Message");
}

bool CProjectSettings::EditSettings(ProjectSettingsEditor& editor)
{
    CProjectSettings edited = *this;
    if (!editor.EditProjectSettings(edited))
        return false;
    m_nCodeBase = edited.m_nCodeBase;
    m_strCodeBasePath = edited.m_strCodeBasePath;
    m_bProgressive = edited.m_bProgressive;
    m_nFPS = edited.m_nFPS;
    m_strStatusMessage = edited.m_strStatusMessage;
    m_strStartupMessage = edited.m_strStartupMessage;
    m_strStartupColor = edited.m_strStartupColor;
    SetPageSize(edited.m_nWidth, edited.m_nHeight);
    return true;
}

void CProjectSettings::SetPageSize(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
    if (CDocProject* project = CDocProject::GetCurrent())
        project->SetAllPagesSize(width, height);
}
