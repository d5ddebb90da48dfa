#pragma once

class Profile;

// Grid, zoom and page-border settings of page windows. The main frame keeps
// the copy that is stored in the profile and that new page windows start from.
class CPageViewSettings
{
public:
    virtual ~CPageViewSettings() = default;

    int m_nZoom = 100;
    int m_bAutoZoom = 0;
    int m_nGridX = 10;
    int m_nGridY = 10;
    int m_bSnap = 1;
    int m_bShowGrid = 1;
    int m_bGridLowZoom = 0;
    int m_bPageBorder = 1;

    // Reads every member from the profile's "Profile" section, current values as defaults.
    void Load(const Profile& profile);
    void Save(Profile& profile) const;
    void CopyFrom(const CPageViewSettings& other) { *this = other; }
    void SetGrid(int width, int height, int snap, int showGrid, int lowZoom);
    void GetGrid(int& width, int& height, int& snap, int& showGrid, int& lowZoom) const;
};
