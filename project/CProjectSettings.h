#pragma once

#include <QString>

class Profile;
class CProjectSettings;

// Shows the project settings to a user and takes edited values back; the
// editor's Project Settings sheet implements it.
class ProjectSettingsEditor
{
public:
    virtual ~ProjectSettingsEditor() = default;
    // Edits `values` in place; false when the user cancelled.
    virtual bool EditProjectSettings(CProjectSettings& values) = 0;
};

// Page size and applet settings of new projects and of the open project.
class CProjectSettings
{
public:
    int m_nWidth = 640;
    int m_nHeight = 480;
    // Where the applet finds its class files: 0 the default folder,
    // 1 relative to it, 2 a full address; the path is the CODEBASE value.
    int m_nCodeBase = 0;
    QString m_strCodeBasePath;
    int m_bProgressive = 0;
    int m_nFPS = 15;
    QString m_strStatusMessage;
    QString m_strStartupMessage;
    QString m_strStartupColor = QStringLiteral("192, 192, 192");

    // Reads the values from the profile's "Project" section, current values as defaults.
    void LoadProfile(const Profile& profile);
    void SaveProfile(Profile& profile) const;
    // Edits the values; on OK takes them back, the page size through SetPageSize.
    bool EditSettings(ProjectSettingsEditor& editor);
    // Stores the page size; an open project applies it to its pages.
    void SetPageSize(int width, int height);
};
