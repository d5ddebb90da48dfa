#pragma once

#include <QString>

class Profile;

// The nine project-wide settings: the defaults of new projects (kept in the
// profile's "Project" section) and the values of the open project, which the
// project document copies from and into the project section of the file.
struct ProjectSettingsValues {
    int m_nWidth = 640;
    int m_nHeight = 480;
    int m_nCodeBase = 0;
    QString m_strCodeBasePath;
    int m_nProgressiveRendering = 0;
    int m_nFramesPerSecond = 15;
    QString m_strStatusMessage;
    QString m_strStartupMessage;
    QString m_strStartupColor = QStringLiteral("192, 192, 192");

    static const QString kSection; // "Project"

    // Read and written in the order width, height, progressive rendering,
    // frames per second, code base, code base path, startup message,
    // startup colour, status message.
    void LoadProfile(const Profile& profile);
    void SaveProfile(Profile& profile) const;

    friend bool operator==(const ProjectSettingsValues& a, const ProjectSettingsValues& b);
};
