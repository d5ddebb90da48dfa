#pragma once

#include <QString>

class Profile;

// Page size and applet settings of new projects and of the open project.
class CProjectSettings
{
public:
    int m_nWidth = 640;
    int m_nHeight = 480;

    void LoadProfile(const Profile& profile);
    void SaveProfile(Profile& profile) const;
};
