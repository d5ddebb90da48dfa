#pragma once

class CEditorApp;

// The Publishing Wizard the program installs (Project/Publishing Wizard):
// the wizard, then, once the application has saved and closed the project,
// the distribution and the project opened again.
void InstallPublishingWizard();
void UninstallPublishingWizard();

// Tools: the FTP and web server lists.
void InstallServerCommands(CEditorApp& app);
