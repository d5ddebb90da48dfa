#pragma once

struct ProjectSettingsValues;

// Connects the publish-on-save step to the project model: the step reads the
// open project (CDocProject::GetCurrent) through the storages its save has
// just written, the application's project settings (ProjectHost), and turns
// stored to-do lists into their applet form through a page object attached
// to no page. The editor installs it once at start-up; `Uninstall` is for
// tests.
namespace ProjectPublishing {
void Install();
void Uninstall();
}
