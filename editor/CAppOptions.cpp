/*
 * Moves the user options between the profile, the CAppOptions members and the Options sheet.
 * LoadProfile and SaveProfile walk one shared table for the integers and treat the browser string
 * separately. Edit copies the members into the sheet's pages, runs it and copies them back on OK,
 * setting the m_bChanged flag that SaveProfile depends on.
 */
#include "editor/CAppOptions.h"

#include "editor/CEditorApp.h"
#include "editor/CPshOptions.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "platform/Profile.h"

#include <QDialog>

namespace {

// Ties a stored value to its CAppOptions field through a pointer to member, so loading and saving
// use the same section and key. A new integer option needs a row in the table to be stored at all.
struct IntOption {
    int CAppOptions::*member;
    int section;
    int key;
};

// Every stored integer option with its section and key, in reading order.
const IntOption kIntOptions[] = {
    {&CAppOptions::m_bShowSplash, IDS_SECTION_APPLICATION, IDS_KEY_SHOW_SPLASH},
    {&CAppOptions::m_bOpenPrevious, IDS_SECTION_APPLICATION, IDS_KEY_OPEN_PREVIOUS},
    {&CAppOptions::m_bQuickHelpers, IDS_SECTION_PAGE, IDS_KEY_QUICK_HELPERS},
    {&CAppOptions::m_bQuickSelectors, IDS_SECTION_PAGE, IDS_KEY_QUICK_SELECTORS},
    {&CAppOptions::m_bShowStartupDialog, IDS_SECTION_SETTINGS, IDS_KEY_SHOW_STARTUP_DIALOG},
    {&CAppOptions::m_nMaxMRU, IDS_SECTION_APPLICATION, IDS_KEY_MAXIMUM_MRU},
    {&CAppOptions::m_bPromptOnSave, IDS_SECTION_PROJECT, IDS_KEY_PROMPT_ON_SAVE},
    {&CAppOptions::m_bUseAppletViewer, IDS_SECTION_PROJECT, IDS_KEY_USE_APPLET_VIEWER},
    {&CAppOptions::m_bDragSolid, IDS_SECTION_PAGE, IDS_KEY_DRAG_SOLID},
    {&CAppOptions::m_bAutoExpand, IDS_SECTION_PAGE, IDS_KEY_AUTO_EXPAND},
    {&CAppOptions::m_bShowDefaultProperty, IDS_SECTION_PAGE, IDS_KEY_SHOW_DEFAULT_PROPERTY},
    {&CAppOptions::m_bLaunchAnimator, IDS_SECTION_PAGE, IDS_KEY_LAUNCH_ANIMATOR},
    {&CAppOptions::m_nObjectTreeSize, IDS_SECTION_PAGE, IDS_KEY_OBJECT_TREE_SIZE},
};

}

void CAppOptions::LoadProfile(const Profile& profile)
{
    // The member's present value is passed as the default, so the initial values in the class
    // serve for keys the profile lacks.
    for (const IntOption& o : kIntOptions)
        this->*o.member = profile.GetProfileInt(o.section, o.key, this->*o.member);
    m_strBrowser = profile.GetProfileString(IDS_SECTION_APPLICATION, IDS_KEY_BROWSER, m_strBrowser);
    // Must follow the loop, which stores the raw number: 12 becomes 9, while 4 stays 4.
    m_nMaxMRU = ClampMaxMRU(m_nMaxMRU);
}

void CAppOptions::SaveProfile(Profile& profile) const
{
    // The flag is not cleared here, as the method is const, so a later call writes everything
    // again.
    if (!m_bChanged)
        return;
    for (const IntOption& o : kIntOptions)
        profile.WriteProfileInt(o.section, o.key, this->*o.member);
    profile.WriteProfileString(IDS_SECTION_APPLICATION, IDS_KEY_BROWSER, m_strBrowser);
}

int CAppOptions::Edit(QWidget* parent)
{
    CPshOptions sheet(parent);
    // The start-up radio index is 1 for opening the previous project and 0 for the start-up
    // dialog.
    sheet.m_general.m_nStartup = m_bOpenPrevious ? 1 : 0;
    sheet.m_general.m_bShowSplash = m_bShowSplash;
    sheet.m_general.m_bQuickHelpers = m_bQuickHelpers;
    sheet.m_general.m_bQuickSelectors = m_bQuickSelectors;
    sheet.m_general.m_nMaxMRU = m_nMaxMRU;
    sheet.m_run.m_bConfirmSave = m_bPromptOnSave;
    // The radio index runs opposite to the flag: 0 is the applet viewer, 1 the other choice. The
    // way back below inverts it again.
    sheet.m_run.m_nRunWith = m_bUseAppletViewer ? 0 : 1;
    sheet.m_run.m_strBrowser = m_strBrowser;
    sheet.m_page.m_bDragSolid = m_bDragSolid;
    sheet.m_page.m_bShowDefaultProperty = m_bShowDefaultProperty;
    sheet.m_page.m_bLaunchAnimator = m_bLaunchAnimator;
    sheet.m_page.m_bAutoExpand = m_bAutoExpand;
    sheet.InitPages();
    const int result = EditorModal::run(sheet);
    // Anything but OK leaves before a member is touched, so the options and the changed flag stay
    // as they were.
    if (result != QDialog::Accepted)
        return result;
    m_bChanged = true;
    m_bOpenPrevious = sheet.m_general.m_nStartup;
    // The two start-up choices are one radio pair.
    m_bShowStartupDialog = m_bOpenPrevious ? 0 : 1;
    m_bShowSplash = sheet.m_general.m_bShowSplash;
    m_bQuickHelpers = sheet.m_general.m_bQuickHelpers;
    m_bQuickSelectors = sheet.m_general.m_bQuickSelectors;
    m_nMaxMRU = sheet.m_general.m_nMaxMRU;
    m_bPromptOnSave = sheet.m_run.m_bConfirmSave;
    m_bUseAppletViewer = sheet.m_run.m_nRunWith ? 0 : 1;
    m_strBrowser = sheet.m_run.m_strBrowser;
    m_bDragSolid = sheet.m_page.m_bDragSolid;
    m_bShowDefaultProperty = sheet.m_page.m_bShowDefaultProperty;
    m_bLaunchAnimator = sheet.m_page.m_bLaunchAnimator;
    m_bAutoExpand = sheet.m_page.m_bAutoExpand;
    // The new maximum is passed on at once when there is an application object; without one only
    // the member changes.
    if (CEditorApp* app = CEditorApp::instance())
        app->SetMaximumMRU(m_nMaxMRU);
    return result;
}
