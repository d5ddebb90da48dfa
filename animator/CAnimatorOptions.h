#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QString>

#include <functional>

class CPshOptions;
class Profile;
class QWidget;

// The animator's record of user options, kept in the profile's "Application"
// section. The application object owns one, loads it at start-up, and saves
// it when the Options sheet is confirmed and at exit once it changed.
class CAnimatorOptions
{
public:
    CAnimatorOptions() = default;

    // Reads every keyed field; each field's current value is its default.
    void Load(const Profile& profile);
    // Writes every keyed field when the record changed; nothing otherwise.
    // The changed flag stays set.
    void Save(Profile& profile) const;
    // Runs the Options sheet; on OK takes its values, marks the record
    // changed and saves at once. Returns the sheet's result (IDOK or IDCANCEL).
    int Edit(Profile& profile, QWidget* parent = nullptr);
    // The sheet's pages filled from the record, and the record from the pages.
    void FillSheet(CPshOptions& sheet) const;
    void TakeSheet(const CPshOptions& sheet);

    COLORREF GetRotateFillColor() const;
    // Called when the user tries to move an object held by a path: while the
    // warning is on `showNotice` runs, and when it reports that the user
    // asked not to see it again the option goes off (saved at exit).
    void ShowPathMoveWarning(const std::function<bool()>& showNotice);

    bool m_changed = false;
    bool m_dragObjectOnMove = true;
    bool m_showSplashScreen = true;
    bool m_showStartupDialog = true;
    bool m_useAppletViewer = true;
    int m_treeViewSize = 0;
    int m_timelineViewSize = 0;
    int m_gridX = 10;
    int m_gridY = 10;
    bool m_gridSnap = true;
    bool m_gridShow = true;
    bool m_pageBorder = true;
    bool m_customPageBorder = false;
    int m_customBorderSize = 50;
    bool m_pathMoveWarning = true;
    bool m_logCompilerErrors = false;
    QString m_compilerPath; // empty: javac from the search path
    int m_defaultFrames = 50;
    int m_defaultFrameRate = 10;
    int m_defaultWidth = 640;
    int m_defaultHeight = 480;
    QString m_browserFilename;
    QString m_rotateFillColor = QStringLiteral("0, 255, 0");
};
