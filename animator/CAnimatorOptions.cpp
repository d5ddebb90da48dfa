/*
 * Moves the user's options between three places: the record's fields, the profile and the pages of
 * the Options sheet. Load and Save name the same keys, so an option added to one needs its line in
 * the other to survive a restart. Edit ties the parts together: it fills the sheet, runs it, takes
 * the values back on OK and saves. m_changed decides whether Save writes at all, so code that
 * alters a field has to set it as well.
 */
#include "animator/CAnimatorOptions.h"

#include "animator/AnimatorStrings.h"
#include "animator/CPpgOptionsGeneral.h"
#include "animator/CPpgOptionsRun.h"
#include "animator/CPshOptions.h"
#include "platform/MessageService.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/gdi/ColorText.h"

namespace {

constexpr int kSection = IDS_SECTION_APPLICATION;
// Read by the Java build as well.
const QString kCompilerPathKey = QStringLiteral("Compiler Path");

// Hands the field's present value to the profile as the default, so a missing key leaves the
// option as it was. Booleans are kept as integers, and a stored number other than 0 reads as true.
void readBool(const Profile& p, int key, bool& field)
{
    field = p.GetProfileInt(kSection, key, int(field)) != 0;
}
void readInt(const Profile& p, int key, int& field)
{
    field = p.GetProfileInt(kSection, key, field);
}
void readText(const Profile& p, int key, QString& field)
{
    field = p.GetProfileString(kSection, key, field);
}

}

void CAnimatorOptions::Load(const Profile& p)
{
    readBool(p, IDS_KEY_SHOW_STARTUP, m_showStartupDialog);
    readBool(p, IDS_KEY_SHOW_SPLASH, m_showSplashScreen);
    readInt(p, IDS_KEY_DEFAULT_FRAMES, m_defaultFrames);
    readInt(p, IDS_KEY_DEFAULT_FRAME_RATE, m_defaultFrameRate);
    readInt(p, IDS_KEY_DEFAULT_WIDTH, m_defaultWidth);
    readInt(p, IDS_KEY_DEFAULT_HEIGHT, m_defaultHeight);
    readText(p, IDS_KEY_ROTATE_FILL_COLOR, m_rotateFillColor);
    readBool(p, IDS_KEY_USE_APPLET_VIEWER, m_useAppletViewer);
    readText(p, IDS_KEY_BROWSER_FILENAME, m_browserFilename);
    readBool(p, IDS_KEY_DRAG_ON_MOVE, m_dragObjectOnMove);
    readInt(p, IDS_KEY_TREE_VIEW_SIZE, m_treeViewSize);
    readInt(p, IDS_KEY_TIMELINE_VIEW_SIZE, m_timelineViewSize);
    readInt(p, IDS_KEY_GRID_X, m_gridX);
    readInt(p, IDS_KEY_GRID_Y, m_gridY);
    readBool(p, IDS_KEY_GRID_SNAP, m_gridSnap);
    readBool(p, IDS_KEY_GRID_SHOW, m_gridShow);
    readBool(p, IDS_KEY_PAGE_BORDER, m_pageBorder);
    readBool(p, IDS_KEY_CUSTOM_PAGE_BORDER, m_customPageBorder);
    readInt(p, IDS_KEY_CUSTOM_BORDER_SIZE, m_customBorderSize);
    readBool(p, IDS_KEY_PATH_MOVE_WARNING, m_pathMoveWarning);
    readBool(p, IDS_KEY_LOG_COMPILER_ERRORS, m_logCompilerErrors);
    // This key is text and not a string table number, so the section has to be given as text too;
    // Save does the same, and both must name the same place.
    m_compilerPath = p.GetProfileString(StringTable::text(kSection), kCompilerPathKey, m_compilerPath);
}

void CAnimatorOptions::Save(Profile& p) const
{
    // The test covers the whole record: one changed option writes them all, and an unchanged
    // record leaves the profile untouched.
    if (!m_changed)
        return;
    p.WriteProfileInt(kSection, IDS_KEY_SHOW_SPLASH, m_showSplashScreen);
    p.WriteProfileInt(kSection, IDS_KEY_SHOW_STARTUP, m_showStartupDialog);
    p.WriteProfileInt(kSection, IDS_KEY_DEFAULT_FRAMES, m_defaultFrames);
    p.WriteProfileInt(kSection, IDS_KEY_DEFAULT_FRAME_RATE, m_defaultFrameRate);
    p.WriteProfileInt(kSection, IDS_KEY_DEFAULT_WIDTH, m_defaultWidth);
    p.WriteProfileInt(kSection, IDS_KEY_DEFAULT_HEIGHT, m_defaultHeight);
    p.WriteProfileString(kSection, IDS_KEY_ROTATE_FILL_COLOR, m_rotateFillColor);
    p.WriteProfileInt(kSection, IDS_KEY_USE_APPLET_VIEWER, m_useAppletViewer);
    p.WriteProfileString(kSection, IDS_KEY_BROWSER_FILENAME, m_browserFilename);
    p.WriteProfileInt(kSection, IDS_KEY_DRAG_ON_MOVE, m_dragObjectOnMove);
    p.WriteProfileInt(kSection, IDS_KEY_TREE_VIEW_SIZE, m_treeViewSize);
    p.WriteProfileInt(kSection, IDS_KEY_TIMELINE_VIEW_SIZE, m_timelineViewSize);
    p.WriteProfileInt(kSection, IDS_KEY_GRID_X, m_gridX);
    p.WriteProfileInt(kSection, IDS_KEY_GRID_Y, m_gridY);
    p.WriteProfileInt(kSection, IDS_KEY_GRID_SNAP, m_gridSnap);
    p.WriteProfileInt(kSection, IDS_KEY_GRID_SHOW, m_gridShow);
    p.WriteProfileInt(kSection, IDS_KEY_PAGE_BORDER, m_pageBorder);
    p.WriteProfileInt(kSection, IDS_KEY_CUSTOM_PAGE_BORDER, m_customPageBorder);
    p.WriteProfileInt(kSection, IDS_KEY_CUSTOM_BORDER_SIZE, m_customBorderSize);
    p.WriteProfileInt(kSection, IDS_KEY_PATH_MOVE_WARNING, m_pathMoveWarning);
    p.WriteProfileInt(kSection, IDS_KEY_LOG_COMPILER_ERRORS, m_logCompilerErrors);
    p.WriteProfileString(StringTable::text(kSection), kCompilerPathKey, m_compilerPath);
}

// Covers only the options that the sheet shows. A field added here needs its counterpart in
// TakeSheet, or the user's edit is lost on OK.
void CAnimatorOptions::FillSheet(CPshOptions& sheet) const
{
    CPpgOptionsGeneral& general = sheet.General();
    general.m_framesPerSecond = m_defaultFrameRate;
    general.m_frameCount = m_defaultFrames;
    general.m_colorText = m_rotateFillColor;
    general.m_showStartupDialog = m_showStartupDialog;
    general.m_logCompilerErrors = m_logCompilerErrors;
    CPpgOptionsRun& run = sheet.Run();
    run.m_browserPath = m_browserFilename;
    // The page holds a choice index: 0 is the applet viewer, 1 the browser. TakeSheet turns it
    // back, and an index other than 0 counts as the browser.
    run.m_runIndex = m_useAppletViewer ? 0 : 1;
    run.m_compilerPath = m_compilerPath;
    sheet.UpdatePages();
}

// Options without a place on the sheet, such as the grid and the default width and height, keep
// their values, and the Save that follows in Edit writes those along with the rest.
void CAnimatorOptions::TakeSheet(const CPshOptions& sheet)
{
    const CPpgOptionsGeneral& general = sheet.General();
    m_defaultFrameRate = general.m_framesPerSecond;
    m_defaultFrames = general.m_frameCount;
    m_rotateFillColor = general.m_colorText;
    m_showStartupDialog = general.m_showStartupDialog;
    m_logCompilerErrors = general.m_logCompilerErrors;
    m_browserFilename = sheet.Run().m_browserPath;
    m_useAppletViewer = sheet.Run().m_runIndex == 0;
    m_compilerPath = sheet.Run().m_compilerPath;
}

int CAnimatorOptions::Edit(Profile& profile, QWidget* parent)
{
    CPshOptions sheet(StringTable::text(IDS_OPTIONS_CAPTION), parent);
    FillSheet(sheet);
    const int result = sheet.DoModal();
    // On Cancel the record, its changed flag and the profile all stay as they were, since the
    // edits live only in the sheet.
    if (result != IDOK)
        return result;
    TakeSheet(sheet);
    // Must come before Save, which returns without writing while the flag is off.
    m_changed = true;
    Save(profile);
    return result;
}

COLORREF CAnimatorOptions::GetRotateFillColor() const
{
    return ColorFromText(m_rotateFillColor);
}

void CAnimatorOptions::ShowPathMoveWarning(const std::function<bool()>& showNotice)
{
    // Calling an empty std::function would throw, so a missing notice is treated like a warning
    // that is switched off.
    if (!m_pathMoveWarning || !showNotice)
        return;
    if (showNotice()) {
        // Nothing is written here because no profile is at hand; the flag makes a later Save store
        // the choice.
        m_pathMoveWarning = false;
        m_changed = true;
    }
}
