// The application's own windows for the new-animation wizard and the start-up dialog.
#include "animation/CDocAnimator.h"
#include "animator/AnimatorModal.h"
#include "animator/CAnimatorApp.h"
#include "animator/CDlgStartup.h"
#include "animator/CPshNewProject.h"

namespace {

// Seeds the wizard's pages from v, runs it, and writes the answers back only when it ends with
// Finish, so a cancelled run leaves v as the caller filled it.
bool runWizard(CAnimatorApp::NewAnimationValues& v)
{
    CAnimatorApp* app = CAnimatorApp::instance();
    CDocAnimator* doc = app ? app->document() : nullptr;
    CPshNewProject sheet(app ? app->mainWindow() : nullptr);
    sheet.m_page1.m_path.directory = v.folder;
    if (doc && doc->IsOpen()) {
        sheet.m_page1.m_currentAnimation = doc->GetAnimationPath();
        // The wizard can drop the open animation's modified flag before it is finished;
        // RunNewAnimationWizard puts the flag back after a cancel.
        sheet.m_page1.clearCurrentModified = [doc] { doc->SetModifiedFlag(false); };
    }
    sheet.m_page2.m_nWidth = v.width;
    sheet.m_page2.m_nHeight = v.height;
    sheet.m_page3.m_colour = v.colour;
    sheet.m_page3.m_nDrawStyle = v.drawStyleChoice;
    sheet.m_nDefaultFrames = v.frames;
    sheet.m_nDefaultFrameRate = v.frameRate;
    if (AnimatorModal::run(sheet) != KesWizardSheet::ID_WIZFINISH) {
        // A cancelled wizard leaves the folder as it found it.
        sheet.m_page3.m_importer.TakeBackImports(0);
        return false;
    }
    sheet.m_page3.m_importer.KeepImports(0);
    // The folder has to come back with its closing separator, because the caller chops one
    // character off before handing it to the document.
    v.folder = CWizProjectPath::MakePath(sheet.m_page1.m_path.directory);
    v.name = sheet.m_page1.m_path.name;
    v.width = sheet.m_page2.m_nWidth;
    v.height = sheet.m_page2.m_nHeight;
    v.drawStyleChoice = sheet.m_page3.m_nDrawStyle;
    v.colour = sheet.m_page3.m_colour;
    v.picture = sheet.m_page3.m_picture;
    v.frames = sheet.m_page4.m_nFrameCount;
    v.frameRate = sheet.m_page4.m_nFramesPerSecond;
    return true;
}

int runStartup()
{
    CDlgStartup dialog;
    return AnimatorModal::run(dialog);
}

}

// The openFile entry stays empty here, which makes OpenAnimation fall back on its own file dialog.
CAnimatorApp::Dialogs CAnimatorApp::ShellDialogs()
{
    Dialogs d;
    d.newAnimation = runWizard;
    d.startup = runStartup;
    return d;
}
