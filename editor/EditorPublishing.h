#pragma once

#include <QStringList>

class CEditorApp;

// The editor's Publishing Wizard and server maintenance commands.
void InstallPublishingCommands(CEditorApp& app);

// The files a project publishes when the wizard chooses them automatically:
// the applet data file, the page, the files of its sub-folders except the
// player classes (they go in their own package) and its own class files.
QStringList DefaultDistributionFiles(const QString& projectPath);
