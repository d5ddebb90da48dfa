#pragma once

#include <QString>

class CDocPage;
class CEditorApp;

// The editor's side of File/Pivra Wizard once the wizard library's
// "StartWizard" entry has returned: the wizard's exchange file is read into
// the project as Vux text. The wizard entry calls Run with what it handed
// the wizard and what it got back; for a new project (context 0) it has
// created the project first (CEditorApp::CreateNewProject).
namespace CVuxWizardImport {

constexpr int kWizardFinish = 12325;
constexpr int kWizardForDocument = 2;

// `result` the wizard's answer; `context` 0 (new project), 1 (the page list
// was active) or 2 (a page window was active, `activePage` its page);
// `wizardLibrary` the library's path, whose folder content may come from.
// Finish imports (a new project loses its empty start page afterwards), the
// second answer imports into the active document, any other does nothing.
// The exchange file is deleted in every case. True when text was imported.
bool Run(CEditorApp& app, int result, const QString& exchangeFile, int context, CDocPage* activePage,
         const QString& wizardLibrary);

// Installed by the editor's start-up: after an import the active page's
// object tree is rebuilt and expanded and the Object Editor shows no object.
void InstallRefresh(CEditorApp& app);
void RemoveRefresh();

}
