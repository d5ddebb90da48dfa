#pragma once

#include "project/ProjectSettingsValues.h"

#include <QString>

class Profile;
class CProjectSettings;

// Shows the project settings to a user and takes edited values back; the
// editor's Project Settings sheet implements it.
class ProjectSettingsEditor
{
public:
    virtual ~ProjectSettingsEditor() = default;
    // Edits `values` in place; false when the user cancelled.
    virtual bool EditProjectSettings(CProjectSettings& values) = 0;
};

// Page size and applet settings of new projects and of the open project.
class CProjectSettings : public ProjectSettingsValues
{
public:
    // Edits the values; on OK takes them back, the page size through SetPageSize.
    bool EditSettings(ProjectSettingsEditor& editor);
    // Stores the page size; an open project applies it to its pages.
    void SetPageSize(int width, int height);
};
