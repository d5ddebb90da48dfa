#pragma once

#include <QString>

#include <functional>

// The publish-on-save step, run by each successful project save after the
// project data are written and before the file is committed. With flag 1 it
// writes the applet data file and the HTML page and regenerates the cabinet
// directive file; any other flag does nothing. Its result is not used.
int PublishOnSave(const QString& projectPath, int flag);

// Replaces the step (tests watch when and how often a save runs it); an
// empty function restores the step itself.
using PublishOnSaveHook = std::function<int(const QString& projectPath, int flag)>;
void SetPublishOnSaveHook(PublishOnSaveHook hook);
