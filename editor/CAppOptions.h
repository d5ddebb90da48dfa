#pragma once

#include <QString>

class Profile;
class QWidget;

// The editor's user options, read at start-up and written at exit when changed.
class CAppOptions
{
public:
    bool m_bChanged = false;
    int m_bShowSplash = 1;
    int m_bOpenPrevious = 0;
    int m_bQuickHelpers = 1;
    int m_bQuickSelectors = 0;
    int m_bShowStartupDialog = 1;
    int m_nMaxMRU = 4;
    int m_bPromptOnSave = 1;
    int m_bUseAppletViewer = 1;
    QString m_strBrowser;
    int m_bDragSolid = 0;
    int m_bAutoExpand = 0;
    int m_bShowDefaultProperty = 1;
    int m_bLaunchAnimator = 1;
    int m_nObjectTreeSize = 0;

    // Reads every stored member (current values are the defaults), then
    // clamps the recent-file maximum: above 9 as unsigned (negatives too) is 9.
    void LoadProfile(const Profile& profile);
    // Writes every member, only when the changed flag is set.
    void SaveProfile(Profile& profile) const;
    static int ClampMaxMRU(int value) { return unsigned(value) > 9u ? 9 : value; }
    // Runs the Options sheet; on OK takes every value back, marks the options
    // changed and rebuilds the recent-file list. Returns the sheet's result.
    int Edit(QWidget* parent = nullptr);
    QString GetBrowserFilename() const { return m_strBrowser; }
};
